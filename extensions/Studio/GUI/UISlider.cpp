/*
 * Builds a horizontal slider from a track sprite, a progress sprite anchored at its left edge and
 * a ball node holding three state images, drawn in the order track, progress, ball. Textures are
 * loaded by name, and each name and resource type is kept, so switching nine-slice mode or cloning
 * can rebuild the renderers from them. Any change of size or track texture refits the track first,
 * which sets the bar length, then the progress, which is placed at the bar's left end. Both refits
 * end by re-applying the stored percent through setPercent. Touches turn the finger's x into a
 * percent with percentAtNodeX and call the listener.
 */
#include "Studio/GUI/UISlider.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "Studio/GUI/uiImageRenderers.h"
#include "sprite_nodes/VXSprite.h"
#include "touch_dispatcher/VXTouch.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

namespace {

// Negative z values keep the three renderers in a fixed order among themselves: the track is
// lowest and the ball is on top.
const int kBarZ = -3;
const int kProgressZ = -2;
const int kBallZ = -1;
// Every renderer gets this one tag.
const int kRendererTag = -1;

}  // namespace

Slider::Slider()
    : m_pBarRenderer(nullptr),
      m_pProgressBarRenderer(nullptr),
      m_progressBarTextureSize(VXSizeZero),
      m_pSlidBallNormalRenderer(nullptr),
      m_pSlidBallPressedRenderer(nullptr),
      m_pSlidBallDisabledRenderer(nullptr),
      m_pSlidBallRenderer(nullptr),
      m_fBarLength(0.0f),
      m_nPercent(0),
      m_bScale9Enabled(false),
      m_bPrevIgnoreSize(true),
      m_capInsetsBarRenderer(VXRectZero),
      m_capInsetsProgressBarRenderer(VXRectZero),
      m_pSliderEventListener(nullptr),
      m_pfnSliderEventSelector(nullptr),
      m_eBarTexType(UI_TEX_TYPE_LOCAL),
      m_eProgressBarTexType(UI_TEX_TYPE_LOCAL),
      m_eBallNTexType(UI_TEX_TYPE_LOCAL),
      m_eBallPTexType(UI_TEX_TYPE_LOCAL),
      m_eBallDTexType(UI_TEX_TYPE_LOCAL) {}

Slider::~Slider() {
    // Only the references are dropped; the listener was never retained, so nothing is released.
    m_pSliderEventListener = nullptr;
    m_pfnSliderEventSelector = nullptr;
}

Slider* Slider::create() {
    Slider* widget = new Slider();
    // A failed init deletes the widget at once instead of autoreleasing it, and the caller gets
    // nullptr.
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo Slider::Type("Slider", &Slider::createInstance);

VXObject* Slider::createInstance() { return create(); }

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::initRenderer() {
    m_pBarRenderer = VXSprite::create();
    m_pProgressBarRenderer = VXSprite::create();
    // With the anchor at (0, 0.5), the progress image grows rightward from its position as
    // setPercent widens it.
    m_pProgressBarRenderer->setAnchorPoint(VXPoint(0.0f, 0.5f));
    VXNodeRGBA::addChild(m_pBarRenderer, kBarZ, kRendererTag);
    VXNodeRGBA::addChild(m_pProgressBarRenderer, kProgressZ, kRendererTag);
    m_pSlidBallNormalRenderer = VXSprite::create();
    m_pSlidBallPressedRenderer = VXSprite::create();
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer = VXSprite::create();
    m_pSlidBallDisabledRenderer->setVisible(false);
    m_pSlidBallRenderer = VXNode::create();
    m_pSlidBallRenderer->addChild(m_pSlidBallNormalRenderer);
    m_pSlidBallRenderer->addChild(m_pSlidBallPressedRenderer);
    // Only the normal ball image starts visible; the press-state handlers switch which of the
    // three shows.
    m_pSlidBallRenderer->addChild(m_pSlidBallDisabledRenderer);
    VXNodeRGBA::addChild(m_pSlidBallRenderer, kBallZ, kRendererTag);
}

// Images.

void Slider::loadBarTexture(const char* fileName, TextureResType texType) {
    if (!fileName || fileName[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string name(fileName);
    m_strTextureFile = name;
    m_eBarTexType = texType;
    // The scale9 flag picks the renderer kind, so this runs correctly in either mode once
    // setScale9Enabled has swapped the renderers.
    loadImageRenderer(m_pBarRenderer, m_bScale9Enabled, name.c_str(), texType);
    updateRGBAToRenderer(m_pBarRenderer);
    // The track refit sets m_fBarLength, which the progress refit then uses to place the progress
    // at the left end, so this order matters.
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadProgressBarTexture(const char* fileName, TextureResType texType) {
    if (!fileName || fileName[0] == '\0') return;
    const std::string name(fileName);
    m_strProgressBarTextureFile = name;
    m_eProgressBarTexType = texType;
    loadImageRenderer(m_pProgressBarRenderer, m_bScale9Enabled, name.c_str(), texType);
    updateRGBAToRenderer(m_pProgressBarRenderer);
    // Set again after loading, so the renderer keeps its left anchor.
    m_pProgressBarRenderer->setAnchorPoint(VXPoint(0.0f, 0.5f));
    // Recorded before the refit: setPercent cuts the progress image as a fraction of this full
    // width.
    m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                                  TextureResType texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const char* normal, TextureResType texType) {
    if (!normal || normal[0] == '\0') return;
    const std::string name(normal);
    m_strSlidBallNormalTextureFile = name;
    m_eBallNTexType = texType;
    // The ball images are always plain sprites, whatever the nine-slice mode, and loading them
    // does not refit anything.
    loadImageRenderer(m_pSlidBallNormalRenderer, false, name.c_str(), texType);
    updateRGBAToRenderer(m_pSlidBallNormalRenderer);
}

void Slider::loadSlidBallTexturePressed(const char* pressed, TextureResType texType) {
    if (!pressed || pressed[0] == '\0') return;
    const std::string name(pressed);
    m_strSlidBallPressedTextureFile = name;
    m_eBallPTexType = texType;
    loadImageRenderer(m_pSlidBallPressedRenderer, false, name.c_str(), texType);
    updateRGBAToRenderer(m_pSlidBallPressedRenderer);
}

void Slider::loadSlidBallTextureDisabled(const char* disabled, TextureResType texType) {
    if (!disabled || disabled[0] == '\0') return;
    const std::string name(disabled);
    m_strSlidBallDisabledTextureFile = name;
    m_eBallDTexType = texType;
    loadImageRenderer(m_pSlidBallDisabledRenderer, false, name.c_str(), texType);
    updateRGBAToRenderer(m_pSlidBallDisabledRenderer);
}

// Nine-slice mode.

void Slider::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) return;
    m_bScale9Enabled = able;
    // The old renderers are removed with cleanup, and new ones of the other kind take their place.
    VXNodeRGBA::removeChild(m_pBarRenderer, true);
    VXNodeRGBA::removeChild(m_pProgressBarRenderer, true);
    m_pBarRenderer = createImageRenderer(able);
    m_pProgressBarRenderer = createImageRenderer(able);
    // Reloads from the stored names. An empty name is skipped, so a renderer with no stored
    // texture stays blank.
    loadBarTexture(m_strTextureFile.c_str(), m_eBarTexType);
    loadProgressBarTexture(m_strProgressBarTextureFile.c_str(), m_eProgressBarTexType);
    VXNodeRGBA::addChild(m_pBarRenderer, kBarZ, kRendererTag);
    VXNodeRGBA::addChild(m_pProgressBarRenderer, kProgressZ, kRendererTag);
    // Gets the ignore-size setting that ignoreContentAdaptWithSize last accepted.
    followScale9Switch(this, able, &m_bPrevIgnoreSize);
    // The new renderers do not carry the stored insets, so they are applied again here.
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(m_capInsetsProgressBarRenderer);
}

bool Slider::isScale9Enabled() const { return m_bScale9Enabled; }

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    // In nine-slice mode a request to ignore the size is dropped, and m_bPrevIgnoreSize keeps its
    // old value.
    if (m_bScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    m_bPrevIgnoreSize = ignore;
}

void Slider::setCapInsetsBarRenderer(const VXRect& capInsets) {
    m_capInsetsBarRenderer = capInsets;
    // The cast holds because setScale9Enabled only sets the flag after putting nine-slice
    // renderers in place.
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const VXRect& capInsets) {
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pProgressBarRenderer)->setCapInsets(capInsets);
}

// Value.

void Slider::setPercent(int percent) {
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    m_nPercent = percent;
    const float fraction = percent / 100.0f;
    // With L = 200 and 25 percent, dis is 50, so the ball sits at -100 + 50 = -50.
    const float dis = m_fBarLength * fraction;
    m_pSlidBallRenderer->setPosition(VXPoint(-m_fBarLength / 2.0f + dis, 0.0f));
    if (m_bScale9Enabled) {
        // Nine-slice: the progress is stretched to width dis, keeping the recorded texture height.
        static_cast<VXScale9Sprite*>(m_pProgressBarRenderer)
            ->setPreferredSize(VXSize(dis, m_progressBarTextureSize.height));
    } else {
        VXSprite* sprite = static_cast<VXSprite*>(m_pProgressBarRenderer);
        VXRect rect = sprite->getTextureRect();
        // Plain: the texture rect is cut to show only the left part of the image. A texture 180
        // wide at 25 percent keeps 45.
        rect.size.width = m_progressBarTextureSize.width * fraction;
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

int Slider::getPercent() const { return m_nPercent; }

float Slider::getPercentWithBallPos(float x) {
    if (m_fBarLength <= 0.0f) return 0.0f;
    // With L = 200: x = -100 gives 0, x = 0 gives 50 and x = 100 gives 100. The result is not
    // clamped.
    return ((x + m_fBarLength / 2.0f) / m_fBarLength) * 100.0f;
}

int Slider::percentAtNodeX(float x) {
    // Clamping before the truncation gives what clamping after it would, without converting a
    // value that no int holds.
    const float percent = getPercentWithBallPos(x);
    // The negated test also sends NaN to 0. With L = 200, x = -150 gives -25 and so 0, and x = 30
    // gives 65.
    if (!(percent > 0.0f)) return 0;
    if (percent >= 100.0f) return 100;
    return static_cast<int>(percent);
}

void Slider::addEventListenerSlider(VXObject* target, SEL_SlidPercentChangedEvent selector) {
    m_pSliderEventListener = target;
    m_pfnSliderEventSelector = selector;
}

void Slider::percentChangedEvent() {
    // Nothing is called unless both a target and a selector are set.
    if (m_pSliderEventListener && m_pfnSliderEventSelector) {
        (m_pSliderEventListener->*m_pfnSliderEventSelector)(this, SLIDER_PERCENTCHANGED);
    }
}

// Touch.

bool Slider::onTouchBegan(VXTouch* touch, VXEvent* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    // m_bHitted and m_touchStartPos are read only after the widget's own touch-began handling has
    // run. The listener is called even when the percent does not change.
    if (m_bHitted) {
        const VXPoint nsp = convertToNodeSpace(m_touchStartPos);
        setPercent(percentAtNodeX(nsp.x));
        percentChangedEvent();
    }
    return pass;
}

void Slider::onTouchMoved(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    m_touchMovePos = touch->getLocation();
    const VXPoint nsp = convertToNodeSpace(m_touchMovePos);
    // The raw placement is overwritten by setPercent. With L = 200, x = 31 gives 65.5, truncated
    // to 65, so the ball ends at 30. A finger past an end leaves the ball at that end.
    m_pSlidBallRenderer->setPosition(VXPoint(nsp.x, 0.0f));
    setPercent(percentAtNodeX(nsp.x));
    percentChangedEvent();
}

// Size and looks.

const VXSize& Slider::getContentSize() { return m_pBarRenderer->getContentSize(); }

VXNode* Slider::getVirtualRenderer() { return m_pBarRenderer; }

void Slider::onSizeChanged() {
    // The track refit goes first, because the progress refit reads the m_fBarLength it sets.
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::barRendererScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        // Ignoring the size makes the track's own texture size become the widget size and the bar
        // length.
        m_pBarRenderer->setScale(1.0f);
        m_size = m_pBarRenderer->getContentSize();
        m_fBarLength = m_size.width;
    } else {
        m_fBarLength = m_size.width;
        if (m_bScale9Enabled) {
            static_cast<VXScale9Sprite*>(m_pBarRenderer)->setPreferredSize(m_size);
        } else if (!fitRendererToSize(m_pBarRenderer, m_pBarRenderer->getContentSize(), m_size)) {
            // When a plain fit reports false, this returns before the percent is re-applied.
            return;
        }
    }
    setPercent(m_nPercent);
}

void Slider::progressBarRendererScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        // The result of this fit is not checked. In nine-slice mode with the size ignored, the
        // progress is left as it is.
        if (!m_bScale9Enabled) fitRendererToSize(m_pProgressBarRenderer, m_progressBarTextureSize, m_size);
    } else if (m_bScale9Enabled) {
        static_cast<VXScale9Sprite*>(m_pProgressBarRenderer)->setPreferredSize(m_size);
        // Re-read so that setPercent's nine-slice height follows the new preferred size.
        m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    } else if (!fitRendererToSize(m_pProgressBarRenderer, m_progressBarTextureSize, m_size)) {
        return;
    }
    // Placed at the left end of the bar, -L/2, so that with its left anchor it starts where the
    // track starts.
    m_pProgressBarRenderer->setPosition(VXPoint(-m_fBarLength * 0.5f, 0.0f));
    setPercent(m_nPercent);
}

void Slider::onPressStateChangedToNormal() {
    // Only one of the three ball images is visible in any press state.
    m_pSlidBallNormalRenderer->setVisible(true);
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed() {
    m_pSlidBallNormalRenderer->setVisible(false);
    m_pSlidBallPressedRenderer->setVisible(true);
    m_pSlidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    m_pSlidBallNormalRenderer->setVisible(false);
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer->setVisible(true);
}

void Slider::updateTextureColor() {
    updateColorToRenderer(m_pBarRenderer);
    updateColorToRenderer(m_pProgressBarRenderer);
    updateColorToRenderer(m_pSlidBallNormalRenderer);
    updateColorToRenderer(m_pSlidBallPressedRenderer);
    updateColorToRenderer(m_pSlidBallDisabledRenderer);
}

void Slider::updateTextureOpacity() {
    updateOpacityToRenderer(m_pBarRenderer);
    updateOpacityToRenderer(m_pProgressBarRenderer);
    updateOpacityToRenderer(m_pSlidBallNormalRenderer);
    updateOpacityToRenderer(m_pSlidBallPressedRenderer);
    updateOpacityToRenderer(m_pSlidBallDisabledRenderer);
}

void Slider::updateTextureRGBA() {
    updateRGBAToRenderer(m_pBarRenderer);
    updateRGBAToRenderer(m_pProgressBarRenderer);
    updateRGBAToRenderer(m_pSlidBallNormalRenderer);
    updateRGBAToRenderer(m_pSlidBallPressedRenderer);
    updateRGBAToRenderer(m_pSlidBallDisabledRenderer);
}

std::string Slider::getDescription() const { return "Slider"; }

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* widget) {
    Slider* model = dynamic_cast<Slider*>(widget);
    if (!model) return;
    // Copied before the nine-slice switch so that the switch restores the model's ignore-size
    // setting, not this widget's.
    m_bPrevIgnoreSize = model->m_bPrevIgnoreSize;
    setScale9Enabled(model->m_bScale9Enabled);
    // Each name the model has empty is skipped, so the clone keeps whatever it had for that image.
    loadBarTexture(model->m_strTextureFile.c_str(), model->m_eBarTexType);
    loadProgressBarTexture(model->m_strProgressBarTextureFile.c_str(), model->m_eProgressBarTexType);
    loadSlidBallTextureNormal(model->m_strSlidBallNormalTextureFile.c_str(), model->m_eBallNTexType);
    loadSlidBallTexturePressed(model->m_strSlidBallPressedTextureFile.c_str(), model->m_eBallPTexType);
    loadSlidBallTextureDisabled(model->m_strSlidBallDisabledTextureFile.c_str(), model->m_eBallDTexType);
    // The percent is applied last, after the track and progress have been refitted to the new
    // textures.
    setPercent(model->m_nPercent);
}

}  // namespace ui
}  // namespace vexa
