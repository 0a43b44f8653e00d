/*
 * A button widget drawn by three image renderers, one per state (normal, pressed, disabled), plus
 * a title label, all added as children at negative z-orders. Each load records the file name and
 * texture type, so setScale9Enabled and copySpecialProperties can rebuild the renderers and load
 * the same images again. Size changes set a scale for each renderer. The press-state callbacks
 * switch which renderer is visible, zoom it by a fixed step and undo the zoom on release.
 */
#include "Studio/GUI/UIButton.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "Studio/GUI/uiImageRenderers.h"
#include "actions/VXActionInterval.h"
#include "label_nodes/VXLabelTTF.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

namespace {

// Both z-orders are negative, so the images draw before the title, and both draw before children
// at z-order 0 or above.
const int kImageZ = -2;
const int kTitleZ = -1;
const int kRendererTag = -1;
// Length of the scale action that animates the press and release zoom.
const float kZoomDuration = 0.05f;
// Added to a fitted scale while pressed: an image fitted at 1.0 grows to 1.1, and one fitted at
// 0.5 grows to 0.6.
const float kZoomScale = 0.1f;

}  // namespace

Button::Button()
    : m_pButtonNormalRenderer(nullptr),
      m_pButtonClickedRenderer(nullptr),
      m_pButtonDisableRenderer(nullptr),
      m_pTitleRenderer(nullptr),
      m_bPrevIgnoreSize(true),
      m_bScale9Enabled(false),
      m_capInsetsNormal(VXRectZero),
      m_capInsetsPressed(VXRectZero),
      m_capInsetsDisabled(VXRectZero),
      m_eNormalTexType(UI_TEX_TYPE_LOCAL),
      m_ePressedTexType(UI_TEX_TYPE_LOCAL),
      m_eDisabledTexType(UI_TEX_TYPE_LOCAL),
      m_normalTextureSize(m_size),
      m_pressedTextureSize(VXSizeZero),
      m_disabledTextureSize(VXSizeZero),
      m_bPressedActionEnabled(false),
      m_titleColor(vxWHITE),
      m_fNormalTextureScaleXInSize(1.0f),
      m_fNormalTextureScaleYInSize(1.0f),
      m_fPressedTextureScaleXInSize(1.0f),
      m_fPressedTextureScaleYInSize(1.0f),
      m_bNormalTextureLoaded(false),
      m_bPressedTextureLoaded(false),
      m_bDisabledTextureLoaded(false) {}

Button::~Button() {}

Button* Button::create() {
    Button* widget = new Button();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// Registers the name "Button" with the object factory so it can make a button by that name; being
// static, it is built during static initialisation.
extension::ObjectFactory::TInfo Button::Type("Button", &Button::createInstance);

VXObject* Button::createInstance() { return create(); }

bool Button::init() {
    if (!Widget::init()) return false;
    // Buttons take touches from the start.
    setTouchEnabled(true);
    return true;
}

void Button::initRenderer() {
    m_pButtonNormalRenderer = VXSprite::create();
    m_pButtonClickedRenderer = VXSprite::create();
    m_pButtonDisableRenderer = VXSprite::create();
    m_pTitleRenderer = VXLabelTTF::create();
    // The call is qualified to VXNodeRGBA, so any addChild override in the widget classes is
    // bypassed and the renderers go in as plain nodes. The title is created last, which
    // setAnchorPoint relies on.
    VXNodeRGBA::addChild(m_pButtonNormalRenderer, kImageZ, kRendererTag);
    VXNodeRGBA::addChild(m_pButtonClickedRenderer, kImageZ, kRendererTag);
    VXNodeRGBA::addChild(m_pButtonDisableRenderer, kImageZ, kRendererTag);
    VXNodeRGBA::addChild(m_pTitleRenderer, kTitleZ, kRendererTag);
}

// Nine-slice mode.

void Button::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) return;
    // Forgotten, so that the last step shows the look on the new renderers.
    m_eBrightStyle = BRIGHT_NONE;
    m_bScale9Enabled = able;

    // The old renderers leave with cleanup and are replaced by ones of the new kind from
    // createImageRenderer.
    VXNodeRGBA::removeChild(m_pButtonNormalRenderer, true);
    VXNodeRGBA::removeChild(m_pButtonClickedRenderer, true);
    VXNodeRGBA::removeChild(m_pButtonDisableRenderer, true);
    m_pButtonNormalRenderer = createImageRenderer(able);
    m_pButtonClickedRenderer = createImageRenderer(able);
    m_pButtonDisableRenderer = createImageRenderer(able);

    // Reloaded from the stored names because the new renderers are empty; a state never given an
    // image has an empty name, which the loaders ignore, so that state stays blank.
    loadTextureNormal(m_strNormalFileName.c_str(), m_eNormalTexType);
    loadTexturePressed(m_strClickedFileName.c_str(), m_ePressedTexType);
    loadTextureDisabled(m_strDisabledFileName.c_str(), m_eDisabledTexType);
    // Added after loading, at the same z-order and tag as in initRenderer.
    VXNodeRGBA::addChild(m_pButtonNormalRenderer, kImageZ, kRendererTag);
    VXNodeRGBA::addChild(m_pButtonClickedRenderer, kImageZ, kRendererTag);
    VXNodeRGBA::addChild(m_pButtonDisableRenderer, kImageZ, kRendererTag);

    followScale9Switch(this, able, &m_bPrevIgnoreSize);
    // Insets are stored even while nine-slice is off, so they can be applied to the new renderers
    // here.
    setCapInsetsNormalRenderer(m_capInsetsNormal);
    setCapInsetsPressedRenderer(m_capInsetsPressed);
    setCapInsetsDisabledRenderer(m_capInsetsDisabled);
    setBright(m_bBright);
}

bool Button::isScale9Enabled() const { return m_bScale9Enabled; }

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // While nine-slice is on, a request to ignore the size is dropped and the stored value is
    // kept: ignoreContentAdaptWithSize(true) changes neither the widget nor the previous value,
    // while false passes through.
    if (m_bScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    // Remembered so that setScale9Enabled and copySpecialProperties can hand the last accepted
    // value to followScale9Switch.
    m_bPrevIgnoreSize = ignore;
}

// Images.

void Button::loadTextures(const char* normal, const char* selected, const char* disabled, TextureResType texType) {
    // A null or empty name leaves that state's image as it was, so passing one name and two empty
    // ones changes one state.
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* normal, TextureResType texType) {
    // A null or empty name is ignored, and the previous image, name and type stay.
    if (!normal || normal[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string name(normal);
    m_strNormalFileName = name;
    m_eNormalTexType = texType;
    loadImageRenderer(m_pButtonNormalRenderer, m_bScale9Enabled, name.c_str(), texType);
    // Loading replaced the renderer's content, so the stored insets are applied again.
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonNormalRenderer)->setCapInsets(m_capInsetsNormal);
    // This size is what getContentSize reports for the whole button, and while the size is ignored
    // it also becomes the widget size; the pressed and disabled sizes only drive their own scales.
    m_normalTextureSize = m_pButtonNormalRenderer->getContentSize();
    normalTextureScaleChangedWithSize();
    // Loading reset the sprite's anchor, flips, colour and opacity.
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_pButtonNormalRenderer);
    m_bNormalTextureLoaded = true;
}

void Button::loadTexturePressed(const char* selected, TextureResType texType) {
    if (!selected || selected[0] == '\0') return;
    const std::string name(selected);
    m_strClickedFileName = name;
    m_ePressedTexType = texType;
    loadImageRenderer(m_pButtonClickedRenderer, m_bScale9Enabled, name.c_str(), texType);
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonClickedRenderer)->setCapInsets(m_capInsetsPressed);
    m_pressedTextureSize = m_pButtonClickedRenderer->getContentSize();
    pressedTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_pButtonClickedRenderer);
    m_bPressedTextureLoaded = true;
}

void Button::loadTextureDisabled(const char* disabled, TextureResType texType) {
    if (!disabled || disabled[0] == '\0') return;
    const std::string name(disabled);
    m_strDisabledFileName = name;
    m_eDisabledTexType = texType;
    loadImageRenderer(m_pButtonDisableRenderer, m_bScale9Enabled, name.c_str(), texType);
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonDisableRenderer)->setCapInsets(m_capInsetsDisabled);
    m_disabledTextureSize = m_pButtonDisableRenderer->getContentSize();
    disabledTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_pButtonDisableRenderer);
    m_bDisabledTextureLoaded = true;
}

void Button::setCapInsets(const VXRect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const VXRect& capInsets) {
    m_capInsetsNormal = capInsets;
    // Stored in every mode, but pushed to the renderer only when it is a nine-slice sprite, as the
    // cast requires.
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonNormalRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const VXRect& capInsets) {
    m_capInsetsPressed = capInsets;
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonClickedRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const VXRect& capInsets) {
    m_capInsetsDisabled = capInsets;
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pButtonDisableRenderer)->setCapInsets(capInsets);
}

// Size.

const VXSize& Button::getContentSize() { return m_normalTextureSize; }

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    normalTextureScaleChangedWithSize();
    pressedTextureScaleChangedWithSize();
    disabledTextureScaleChangedWithSize();
}

void Button::normalTextureScaleChangedWithSize() {
    // With the size ignored and nine-slice off, the image is drawn at its own size and the widget
    // takes that size; with nine-slice on, nothing changes here.
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_pButtonNormalRenderer->setScale(1.0f);
            m_fNormalTextureScaleXInSize = m_fNormalTextureScaleYInSize = 1.0f;
            m_size = m_normalTextureSize;
        }
    } else if (m_bScale9Enabled) {
        // A nine-slice sprite stretches itself to the widget size, so its scale factors stay at 1.
        static_cast<VXScale9Sprite*>(m_pButtonNormalRenderer)->setPreferredSize(m_size);
        m_fNormalTextureScaleXInSize = m_fNormalTextureScaleYInSize = 1.0f;
    } else {
        // Otherwise fitRendererToSize scales the image to the widget size and stores the factors
        // that the press zoom starts from.
        fitRendererToSize(m_pButtonNormalRenderer, m_normalTextureSize, m_size, &m_fNormalTextureScaleXInSize,
                          &m_fNormalTextureScaleYInSize);
    }
}

void Button::pressedTextureScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_pButtonClickedRenderer->setScale(1.0f);
            m_fPressedTextureScaleXInSize = m_fPressedTextureScaleYInSize = 1.0f;
        }
    } else if (m_bScale9Enabled) {
        static_cast<VXScale9Sprite*>(m_pButtonClickedRenderer)->setPreferredSize(m_size);
        m_fPressedTextureScaleXInSize = m_fPressedTextureScaleYInSize = 1.0f;
    } else {
        fitRendererToSize(m_pButtonClickedRenderer, m_pressedTextureSize, m_size, &m_fPressedTextureScaleXInSize,
                          &m_fPressedTextureScaleYInSize);
    }
}

void Button::disabledTextureScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) m_pButtonDisableRenderer->setScale(1.0f);
    } else if (m_bScale9Enabled) {
        static_cast<VXScale9Sprite*>(m_pButtonDisableRenderer)->setPreferredSize(m_size);
    } else {
        // No factors are kept for the disabled image; onPressStateChangedToDisabled resets only
        // the normal and pressed scales.
        fitRendererToSize(m_pButtonDisableRenderer, m_disabledTextureSize, m_size);
    }
}

void Button::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    // The title is created last in initRenderer, so a non-null title means all four renderers
    // exist; before that, only the node's own anchor changes.
    if (!m_pTitleRenderer) return;
    m_pButtonNormalRenderer->setAnchorPoint(pt);
    m_pButtonClickedRenderer->setAnchorPoint(pt);
    m_pButtonDisableRenderer->setAnchorPoint(pt);
    // The renderers sit at the anchor; the title goes to the rectangle's centre.
    m_pTitleRenderer->setPosition(
        VXPoint(m_size.width * (0.5f - m_obAnchorPoint.x), m_size.height * (0.5f - m_obAnchorPoint.y)));
}

// Looks.

void Button::onPressStateChangedToNormal() {
    m_pButtonNormalRenderer->setVisible(true);
    m_pButtonClickedRenderer->setVisible(false);
    m_pButtonDisableRenderer->setVisible(false);
    if (m_bPressedTextureLoaded) {
        // With a pressed image and the action on, the normal image shrinks back to its fitted
        // scale over the zoom time, while the hidden pressed image snaps to its own fitted scale.
        if (m_bPressedActionEnabled) {
            m_pButtonNormalRenderer->stopAllActions();
            m_pButtonClickedRenderer->stopAllActions();
            m_pButtonNormalRenderer->runAction(
                VXScaleTo::create(kZoomDuration, m_fNormalTextureScaleXInSize, m_fNormalTextureScaleYInSize));
            m_pButtonClickedRenderer->setScaleX(m_fPressedTextureScaleXInSize);
            m_pButtonClickedRenderer->setScaleY(m_fPressedTextureScaleYInSize);
        }
    } else if (m_bScale9Enabled) {
        // Without a pressed image, this undoes what the pressed state did: the gray tint on a
        // nine-slice image, by reapplying the widget's colour and opacity, or the zoom on a plain
        // sprite, by snapping back to its fitted scale.
        updateTextureRGBA();
    } else {
        m_pButtonNormalRenderer->stopAllActions();
        m_pButtonNormalRenderer->setScaleX(m_fNormalTextureScaleXInSize);
        m_pButtonNormalRenderer->setScaleY(m_fNormalTextureScaleYInSize);
    }
}

void Button::onPressStateChangedToPressed() {
    if (m_bPressedTextureLoaded) {
        m_pButtonNormalRenderer->setVisible(false);
        m_pButtonClickedRenderer->setVisible(true);
        m_pButtonDisableRenderer->setVisible(false);
        if (m_bPressedActionEnabled) {
            // A pressed image fitted at 1.0 animates to 1.1, and the hidden normal image takes the
            // same scale at once.
            const float sx = m_fPressedTextureScaleXInSize + kZoomScale;
            const float sy = m_fPressedTextureScaleYInSize + kZoomScale;
            m_pButtonNormalRenderer->stopAllActions();
            m_pButtonClickedRenderer->stopAllActions();
            m_pButtonClickedRenderer->runAction(VXScaleTo::create(kZoomDuration, sx, sy));
            m_pButtonNormalRenderer->setScaleX(sx);
            m_pButtonNormalRenderer->setScaleY(sy);
        }
    } else {
        // The pressed renderer has no image and shows nothing.
        m_pButtonNormalRenderer->setVisible(true);
        m_pButtonClickedRenderer->setVisible(true);
        m_pButtonDisableRenderer->setVisible(false);
        if (m_bScale9Enabled) {
            // Without a pressed image, the normal image marks the press itself: gray when it is
            // nine-slice, otherwise an immediate zoom by the fixed step.
            static_cast<VXScale9Sprite*>(m_pButtonNormalRenderer)->setColor(vxGRAY);
        } else {
            m_pButtonNormalRenderer->stopAllActions();
            m_pButtonNormalRenderer->setScaleX(m_fNormalTextureScaleXInSize + kZoomScale);
            m_pButtonNormalRenderer->setScaleY(m_fNormalTextureScaleYInSize + kZoomScale);
        }
    }
}

void Button::onPressStateChangedToDisabled() {
    m_pButtonNormalRenderer->setVisible(false);
    m_pButtonClickedRenderer->setVisible(false);
    m_pButtonDisableRenderer->setVisible(true);
    // Scales go back to their fitted values so that a zoom left over from a press does not carry
    // into the disabled look.
    m_pButtonNormalRenderer->setScaleX(m_fNormalTextureScaleXInSize);
    m_pButtonNormalRenderer->setScaleY(m_fNormalTextureScaleYInSize);
    m_pButtonClickedRenderer->setScaleX(m_fPressedTextureScaleXInSize);
    m_pButtonClickedRenderer->setScaleY(m_fPressedTextureScaleYInSize);
}

VXNode* Button::getVirtualRenderer() {
    // When not bright, the disabled renderer is returned whatever the style; a style other than
    // normal or highlight, such as the BRIGHT_NONE left by setScale9Enabled, gives null.
    if (!m_bBright) return m_pButtonDisableRenderer;
    switch (m_eBrightStyle) {
        case BRIGHT_NORMAL: return m_pButtonNormalRenderer;
        case BRIGHT_HIGHLIGHT: return m_pButtonClickedRenderer;
        default: return nullptr;
    }
}

void Button::updateTextureColor() {
    updateColorToRenderer(m_pButtonNormalRenderer);
    updateColorToRenderer(m_pButtonClickedRenderer);
    updateColorToRenderer(m_pButtonDisableRenderer);
}

void Button::updateTextureOpacity() {
    updateOpacityToRenderer(m_pButtonNormalRenderer);
    updateOpacityToRenderer(m_pButtonClickedRenderer);
    updateOpacityToRenderer(m_pButtonDisableRenderer);
}

void Button::updateTextureRGBA() {
    updateRGBAToRenderer(m_pButtonNormalRenderer);
    updateRGBAToRenderer(m_pButtonClickedRenderer);
    updateRGBAToRenderer(m_pButtonDisableRenderer);
}

void Button::updateFlippedX() {
    // The title flips with the images; each image flips through flipImageRendererX, which is given
    // the nine-slice flag.
    m_pTitleRenderer->setFlipX(m_bFlipX);
    flipImageRendererX(m_pButtonNormalRenderer, m_bScale9Enabled, m_bFlipX);
    flipImageRendererX(m_pButtonClickedRenderer, m_bScale9Enabled, m_bFlipX);
    flipImageRendererX(m_pButtonDisableRenderer, m_bScale9Enabled, m_bFlipX);
}

void Button::updateFlippedY() {
    m_pTitleRenderer->setFlipY(m_bFlipY);
    flipImageRendererY(m_pButtonNormalRenderer, m_bScale9Enabled, m_bFlipY);
    flipImageRendererY(m_pButtonClickedRenderer, m_bScale9Enabled, m_bFlipY);
    flipImageRendererY(m_pButtonDisableRenderer, m_bScale9Enabled, m_bFlipY);
}

// Title.

void Button::setPressedActionEnabled(bool enabled) { m_bPressedActionEnabled = enabled; }

void Button::setTitleText(const std::string& text) { m_pTitleRenderer->setString(text.c_str()); }

const char* Button::getTitleText() { return m_pTitleRenderer->getString(); }

void Button::setTitleColor(const vxColor3B& color) {
    m_titleColor = color;
    // The label's own colour stays white; the tint is its displayed colour.
    m_pTitleRenderer->updateDisplayedColor(color);
}

const vxColor3B& Button::getTitleColor() { return m_titleColor; }

void Button::setTitleFontSize(float size) { m_pTitleRenderer->setFontSize(size); }

float Button::getTitleFontSize() { return m_pTitleRenderer->getFontSize(); }

void Button::setTitleFontName(const char* fontName) { m_pTitleRenderer->setFontName(fontName); }

const char* Button::getTitleFontName() { return m_pTitleRenderer->getFontName(); }

std::string Button::getDescription() const { return "Button"; }

// Cloning.

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* widget) {
    Button* model = dynamic_cast<Button*>(widget);
    if (!model) return;
    // Copied before the switch, because setScale9Enabled hands this value to followScale9Switch.
    m_bPrevIgnoreSize = model->m_bPrevIgnoreSize;
    // The model's mode is set before loading so that its images land on renderers of the matching
    // kind; the loaders skip the model's empty names, which keeps this button's own images for
    // those states.
    setScale9Enabled(model->m_bScale9Enabled);
    loadTextureNormal(model->m_strNormalFileName.c_str(), model->m_eNormalTexType);
    loadTexturePressed(model->m_strClickedFileName.c_str(), model->m_ePressedTexType);
    loadTextureDisabled(model->m_strDisabledFileName.c_str(), model->m_eDisabledTexType);
    // Insets are copied after the images, and each is stored even when nine-slice is off.
    setCapInsetsNormalRenderer(model->m_capInsetsNormal);
    setCapInsetsPressedRenderer(model->m_capInsetsPressed);
    setCapInsetsDisabledRenderer(model->m_capInsetsDisabled);
    // The title properties come through the model's getters, so they are read from its label.
    setTitleText(model->getTitleText());
    setTitleFontName(model->getTitleFontName());
    setTitleFontSize(model->getTitleFontSize());
    setTitleColor(model->getTitleColor());
    setPressedActionEnabled(model->m_bPressedActionEnabled);
}

}  // namespace ui
}  // namespace vexa
