/*
 * Builds the tutorial veil as a window-sized render texture. init leaves it transparent. Each
 * SetHighLightRect call fills it with half-transparent black, then draws the step's sprite with a
 * blend that keeps destination × (1 − sprite alpha), clearing a hole where the sprite is opaque.
 * The same rectangle is kept for vxTouchBegan, which claims touches outside it, so only taps in
 * the hole reach the widgets below. A pointing hand, found again by its tag, is replaced on each
 * step.
 */
#include "Public/OperationGuideLayer.h"

#include "Public/Tools.h"
#include "vexa.h"

using namespace vexa;

namespace Tamber {

namespace {

struct GuideStep {
    const char* frame;  // sprite frame of the hole
    float x, y;         // its centre in window coordinates
};

// Steps 1 to 8 of the first-run flow.
const GuideStep kSteps[8] = {
    {"moshi/ms_18.png", 632, 344},         {"xuanguan/xuanguan2.png", 405, 40},
    {"pet/pet_5.png", 330, 220},           {"moshi/ms_14.png", 37, 445},
    {"xuanguan/xuanguan1.png", 282, 40},   {"role_up/role_up31.png", 510, 139},
    {"moshi/ms_14.png", 37, 445},          {"xuanguan/levelBox.png", 80, 355},
};

}  // namespace

OperationGuideLayer::OperationGuideLayer()
    : mRenderTexture(nullptr), mHighLightRect(0, 0, 0, 0), mHighLightSprite(nullptr) {}

OperationGuideLayer::~OperationGuideLayer() {}

OperationGuideLayer* OperationGuideLayer::create() {
    OperationGuideLayer* layer = new OperationGuideLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool OperationGuideLayer::init() {
    if (!ui::TouchGroup::init()) return false;
    VXSize win = VXDirector::sharedDirector()->getWinSize();
    // Sized from the window in whole pixels, so the veil covers it from the origin set below.
    mRenderTexture = VXRenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (mRenderTexture) {
        mRenderTexture->setPosition(VXPointZero);
        mRenderTexture->clear(0, 0, 0, 0);
        mRenderTexture->begin();
        mRenderTexture->end();
        addChild(mRenderTexture);
    } else {
        // Without a veil the overlay still guards touches; nothing is drawn.
        VXLog("OperationGuideLayer: the veil could not be made");
    }
    setTouchEnabled(true);
    return true;
}

void OperationGuideLayer::SetHighLightRect(int step) {
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    // The saved step rises on every call, before the range check, so an out-of-range step still
    // counts: a saved 3 becomes 4.
    prefs->setIntegerForKey("TeacherStep", prefs->getIntegerForKey("TeacherStep", 0) + 1);
    if (step < 1 || step > 8) {
        VXLog("OperationGuideLayer: no guide step %d", step);
        return;
    }
    // Steps count from 1: step 1 reads kSteps[0], the first frame at (632, 344).
    const GuideStep& s = kSteps[step - 1];
    mHighLightSprite = VXSprite::createWithSpriteFrameName(s.frame);
    if (step == 1) Tools::Event_Statistical(Enumerate::kStatGuideStart);
    // Only the last step marks the tutorial as done and reports its end.
    if (step == 8) {
        Tools::Event_Statistical(Enumerate::kStatGuideEnd);
        prefs->setBoolForKey("Teacher", true);
    }
    if (mHighLightSprite) {
        mHighLightSprite->setPosition(VXPoint(s.x, s.y));
        mHighLightSprite->setAnchorPoint(VXPoint(0.5f, 0.5f));
        const VXSize size = mHighLightSprite->getContentSize();
        // The hole is the frame's own size around the centre: a 100 × 40 frame at (405, 40) gives
        // x 355 to 455 and y 20 to 60.
        mHighLightRect = VXRect(s.x - size.width / 2, s.y - size.height / 2, size.width, size.height);
        vxBlendFunc cut = {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        mHighLightSprite->setBlendFunc(cut);
    } else {
        // A missing frame still moves the hand; the hole stays shut rather than guessed.
        VXLog("OperationGuideLayer: frame \"%s\" is missing", s.frame);
        // An empty rectangle at the origin replaces the previous step's hole, so that hole no
        // longer lets touches through.
        mHighLightRect = VXRect(0, 0, 0, 0);
    }
    if (mRenderTexture) {
        // Cleared even when the sprite is missing, so the previous hole is never left open.
        mRenderTexture->clear(0, 0, 0, 0.5f);
        if (mHighLightSprite) {
            mRenderTexture->begin();
            mHighLightSprite->visit();
            mRenderTexture->end();
        }
    }
    // Only the autoreleased sprite's drawing into the texture is kept, so the pointer is dropped.
    mHighLightSprite = nullptr;  // autoreleased; used only here

    if (getChildByTag(kHandTag)) removeChildByTag(kHandTag, true);
    VXSprite* hand = VXSprite::create("shou.png");
    if (!hand) {
        VXLog("OperationGuideLayer: the hand image is missing");
        return;
    }
    VXSize win = VXDirector::sharedDirector()->getWinSize();
    hand->setTag(kHandTag);
    hand->setAnchorPoint(VXPoint(0, 1));
    // The layer's origin sits at the window's centre, so half the window is subtracted. With a 960
    // × 640 window, step 1's (632, 344) becomes (152, 24). The (0, 1) anchor puts the hand's
    // top-left corner on the hole's centre.
    hand->setPosition(VXPoint(s.x - win.width / 2, s.y - win.height / 2));
    addChild(hand, 1);
}

bool OperationGuideLayer::vxTouchBegan(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    // True claims the touch, which happens outside the hole; inside it the touch passes to what
    // lies below.
    return !mHighLightRect.containsPoint(touch->getLocation());
}

}  // namespace Tamber
