#include "Load/LoadScene.h"

namespace Tamber {

LoadScene* LoadScene::create() {
    LoadScene* layer = new LoadScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

vexa::VXScene* LoadScene::createScene() {
    vexa::VXScene* scene = vexa::VXScene::create();
    LoadScene* layer = LoadScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

}  // namespace Tamber
