/*
 * A loading sign made of one white 4 by 18 spoke turning about the view's centre. It is shown only
 * between startAnimating and stopAnimating.
 */
#include "UI/SarvoActivityIndicator.h"

#include "actions/VXActionInterval.h"

using namespace vexa;

SarvoActivityIndicator* SarvoActivityIndicator::create() {
    SarvoActivityIndicator* view = new SarvoActivityIndicator();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    VXLayerColor* spoke = VXLayerColor::create(vxColor4B{255, 255, 255, 255}, 4, 18);
    spoke->ignoreAnchorPointForPosition(false);
    // With the anchor at the bottom middle, the spoke turns about its foot, which layoutSubviews
    // puts at the view's centre.
    spoke->setAnchorPoint(VXPoint(0.5f, 0));
    view->m_spoke = spoke;
    view->addChild(spoke);
    view->setVisible(false);
    return view;
}

void SarvoActivityIndicator::layoutSubviews() {
    if (m_spoke) m_spoke->setPosition(VXPoint(m_frame.size.width * 0.5f, m_frame.size.height * 0.5f));
}

void SarvoActivityIndicator::startAnimating() {
    m_animating = true;
    setVisible(true);
    // Stopping first keeps repeated calls from stacking rotations. The new action makes one full
    // turn per second.
    m_spoke->stopAllActions();
    m_spoke->runAction(VXRepeatForever::create(VXRotateBy::create(1.0f, 360)));
}

void SarvoActivityIndicator::stopAnimating() {
    m_animating = false;
    m_spoke->stopAllActions();
    setVisible(false);
}
