/*
 * Draws the scrolling backdrop. initBackground places the picture "background<type>.jpg" at the
 * origin and builds five decoration layers under it. It fills each layer k with
 * "background<type>_<k>_<i>.png" for i = 1, 2, and so on, stopping at the first file that is
 * missing. updateBackGround runs every frame and shifts layer k left by k pixels, wrapping each
 * decoration to the right once it leaves the screen. toChangeScene picks a random type and fades a
 * full-screen light in. changeScene then rebuilds everything under the light and fades it out.
 * isChanging blocks a second change while one is pending.
 */
#include "BackgroundLayer.h"

#include <cstdio>
#include <cstdlib>

#include "Game/Player.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "foundation/VXArray.h"
#include "platform/VXFileUtils.h"
#include "sprite_nodes/VXSprite.h"

USING_NS_VX;

namespace {

/** A picture file of the bundle, or null without a log line when it does not exist: a missing
 *  decoration ends its layer. */
VXSprite* optionalPicture(const char* file) {
    // Checking that the file exists first lets a missing file end its layer quietly instead of
    // going through a failed sprite load.
    std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(file);
    if (!VXFileUtils::sharedFileUtils()->isFileExist(path)) return nullptr;
    return VXSprite::create(file);
}

VXSprite* lightSprite() {
    VXSprite* light = VXSprite::create("map/BackGround/light.jpg");
    // The empty-sprite fallback means callers always get a node to position and fade.
    if (!light) light = VXSprite::create();
    light->setAnchorPoint(VXPoint(0.5f, 0.5f));
    light->setScale(100);
    return light;
}

}  // namespace

BackgroundLayer::BackgroundLayer() : backGroundType(Enumerate::kBackGround1), isChanging(false) {}

BackgroundLayer* BackgroundLayer::create() {
    BackgroundLayer* layer = new BackgroundLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool BackgroundLayer::init() {
    if (!VXLayer::init()) return false;
    backGroundType = Enumerate::kBackGround1;
    isChanging = false;
    initBackground();
    return true;
}

void BackgroundLayer::initBackground() {
    char file[96];
    // The type goes into the file name as a number from 0 to 4; for example, type 3 loads
    // "background3.jpg".
    snprintf(file, sizeof file, "map/BackGround/background%d.jpg", (int)backGroundType);
    VXSprite* picture = VXSprite::create(file);
    if (!picture) {
        VXLog("Tamber: background picture %s is missing", file);
        // An empty picture keeps the node tree intact, so the decoration layers can still attach
        // and be found by tag.
        picture = VXSprite::create();
    }
    picture->setAnchorPoint(VXPointZero);
    picture->setPosition(VXPointZero);
    addChild(picture, 0, kTagPicture);
    VXSize pictureSize = picture->getContentSize();

    for (int k = 1; k <= 5; ++k) {
        VXNode* layer = VXNode::create();
        layer->setPosition(VXPointZero);
        // Layer k uses 10085 + k as both its z order and its tag, giving 10086 to 10090;
        // updateBackGround looks the layers up by these tags.
        picture->addChild(layer, kTagFirstDecorationLayer - 1 + k, kTagFirstDecorationLayer - 1 + k);
        // Narrow decorations start at x 300, and each layer sits 32 pixels lower than the one
        // before. For example, with a 480-pixel picture, layer 2 sits at y 176.
        VXPoint p(300, pictureSize.height / 2 - 32 * k);
        for (int i = 1;; ++i) {
            snprintf(file, sizeof file, "map/BackGround/background%d_%d_%d.png", (int)backGroundType, k, i);
            VXSprite* decoration = optionalPicture(file);
            if (!decoration) break;
            VXSize size = decoration->getContentSize();
            if (size.width >= 800) {
                // A strip: two copies edge to edge, leapfrogging as they drift.
                decoration->setPosition(VXPoint(size.width / 2, size.height / 2));
                layer->addChild(decoration, i);
                VXSprite* twin = VXSprite::create(file);
                // The twin is centred at 1.5 times the width, so its left edge meets the first
                // copy's right edge. For example, a 1000-pixel strip gives centres at 500 and
                // 1500.
                twin->setPosition(VXPoint(decoration->getPositionX() + size.width / 2 + size.width / 2, size.height / 2));
                layer->addChild(twin, i);
            } else {
                decoration->setPosition(p);
                layer->addChild(decoration, 0, i);
                // The next narrow decoration moves right by half this one's width plus a third of
                // the picture width. For example, a 100-pixel decoration on an 800-pixel picture
                // adds about 317.
                p.x += size.width / 2 + pictureSize.width / 3;
            }
        }
    }
    schedule(schedule_selector(BackgroundLayer::updateBackGround));
}

void BackgroundLayer::updateBackGround(float) {
    Player* runner = Player::sharePlayer();
    // Scrolling stops while the runner is absent or dying.
    if (!runner || runner->isInDie()) return;
    VXNode* picture = getChildByTag(kTagPicture);
    if (!picture) return;
    for (int k = 1; k <= 5; ++k) {
        VXNode* layer = picture->getChildByTag(kTagFirstDecorationLayer - 1 + k);
        if (!layer || !layer->getChildren()) continue;
        VXArray* decorations = layer->getChildren();
        for (unsigned int i = 0; i < decorations->count(); ++i) {
            VXNode* d = static_cast<VXNode*>(decorations->objectAtIndex(i));
            float width = d->getContentSize().width;
            // The step is k pixels per frame and does not use dt, so layer 5 moves fastest and the
            // speed follows the frame rate.
            d->setPositionX(d->getPositionX() - k);
            // A decoration wraps only once its centre is more than half its width off the left
            // edge, which means it is fully off-screen.
            if (d->getPositionX() < -width / 2) {
                // A strip jumps two widths ahead, to just behind its twin. A narrow piece restarts
                // just past the 800-pixel right edge.
                if (width >= 800)
                    d->setPositionX(d->getPositionX() + 2 * width);
                else
                    d->setPositionX(width / 2 + 800);
            }
        }
    }
}

void BackgroundLayer::toChangeScene() {
    if (isChanging) return;
    // rand() % 5 gives 0 to 4, and the new type can be the same as the current one.
    backGroundType = Enumerate::BackGroundIndex(rand() % 5);
    isChanging = true;
    VXSprite* light = lightSprite();
    light->setOpacity(0);
    addChild(light, 9999);
    // The light is fully in after 0.5 s, and changeScene runs 0.5 s after that.
    light->runAction(VXSequence::create(VXFadeIn::create(0.5f), VXDelayTime::create(0.5f),
                                        VXCallFunc::create(this, callfunc_selector(BackgroundLayer::changeScene)), nullptr));
}

void BackgroundLayer::changeScene() {
    unscheduleAllSelectors();
    // This also removes the old light, which is why a new light is added for the fade-out.
    removeAllChildrenWithCleanup(true);
    initBackground();
    VXSprite* light = lightSprite();
    addChild(light, 9999);
    light->runAction(VXSequence::create(VXFadeOut::create(0.5f), VXRemoveSelf::create(true), nullptr));
    // The flag clears as soon as the rebuild is done, while the new light is still fading, so
    // another change can begin during the fade-out.
    isChanging = false;
}
