#include "layers_scenes_transitions_nodes/VXScene.h"

#include "VXDirector.h"

NS_VX_BEGIN

VXScene::VXScene() {
    m_bIgnoreAnchorPointForPosition = true;
    // The content size is still zero here, so the anchor in points stays (0, 0) until init.
    VXNode::setAnchorPoint(VXPoint(0.5f, 0.5f));
}

VXScene::~VXScene() {}

VXScene* VXScene::create() {
    VXScene* pRet = new VXScene();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXScene::init() {
    VXDirector* pDirector = VXDirector::sharedDirector();
    if (pDirector == nullptr) {
        return false;
    }
    setContentSize(pDirector->getWinSize());
    return true;
}

NS_VX_END
