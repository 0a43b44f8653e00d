/*
 * Shows progress through one renderer child, either a plain sprite or a nine-slice sprite, placed
 * at one end of the bar and shrunk toward that end. The plain sprite shrinks by cutting its
 * texture rectangle, the nine-slice one through its preferred width. The bar's full length comes
 * from barRendererScaleChangedWithSize, as either the image width or the widget width, and
 * setPercent does nothing while it is not positive. Switching nine-slice mode rebuilds the
 * renderer, then replays the stored texture name, cap insets and percent onto it.
 */
#include "Studio/GUI/UILoadingBar.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "Studio/GUI/uiImageRenderers.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

namespace {

// The renderer is drawn behind the widget's other children.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

// The bar starts full at 100 but with no length, so a percent takes effect only after a texture
// load or size change gives it a length.
LoadingBar::LoadingBar()
    : m_eBarType(LoadingBarTypeLeft),
      m_nPercent(100),
      m_fTotalLength(0.0f),
      m_pBarRenderer(nullptr),
      m_eRenderBarTexType(UI_TEX_TYPE_LOCAL),
      m_barRendererTextureSize(VXSizeZero),
      m_bScale9Enabled(false),
      m_bPrevIgnoreSize(true),
      m_capInsets(VXRectZero) {}

LoadingBar::~LoadingBar() {}

LoadingBar* LoadingBar::create() {
    LoadingBar* widget = new LoadingBar();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo LoadingBar::Type("LoadingBar", &LoadingBar::createInstance);

VXObject* LoadingBar::createInstance() { return create(); }

void LoadingBar::initRenderer() {
    m_pBarRenderer = VXSprite::create();
    VXNodeRGBA::addChild(m_pBarRenderer, kRendererZ, kRendererTag);
    // Anchored at its left middle to match the default left direction.
    m_pBarRenderer->setAnchorPoint(VXPoint(0.0f, 0.5f));
}

void LoadingBar::setDirection(LoadingBarType dir) {
    if (m_eBarType == dir) return;
    m_eBarType = dir;
    switch (m_eBarType) {
        case LoadingBarTypeLeft:
            // This is the left end of a full bar centred on the widget: a length of 200 puts the
            // renderer at x -100.
            m_pBarRenderer->setPosition(VXPoint(-m_fTotalLength * 0.5f, 0.0f));
            break;
        case LoadingBarTypeRight:
            // The right-anchored renderer sits at the right end, +half the length.
            m_pBarRenderer->setPosition(VXPoint(m_fTotalLength * 0.5f, 0.0f));
            break;
        default:
            // The new value is already stored; nothing else changes.
            return;
    }
    applyDirection();
}

LoadingBarType LoadingBar::getDirection() const { return m_eBarType; }

void LoadingBar::applyDirection() {
    switch (m_eBarType) {
        case LoadingBarTypeLeft:
            m_pBarRenderer->setAnchorPoint(VXPoint(0.0f, 0.5f));
            // Flipping is a plain-sprite operation, so it is skipped in nine-slice mode.
            if (!m_bScale9Enabled) static_cast<VXSprite*>(m_pBarRenderer)->setFlipX(false);
            break;
        case LoadingBarTypeRight:
            m_pBarRenderer->setAnchorPoint(VXPoint(1.0f, 0.5f));
            // A right-filling plain bar is mirrored so that the image reads from the right end.
            if (!m_bScale9Enabled) static_cast<VXSprite*>(m_pBarRenderer)->setFlipX(true);
            break;
        default:
            break;
    }
}

void LoadingBar::loadTexture(const char* texture, TextureResType texType) {
    if (!texture || texture[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string name(texture);
    m_eRenderBarTexType = texType;
    m_strTextureFile = name;
    loadImageRenderer(m_pBarRenderer, m_bScale9Enabled, name.c_str(), texType);
    // Cap insets are pushed to the renderer only for local and plist images.
    if (m_bScale9Enabled && (texType == UI_TEX_TYPE_LOCAL || texType == UI_TEX_TYPE_PLIST)) {
        static_cast<VXScale9Sprite*>(m_pBarRenderer)->setCapInsets(m_capInsets);
    }
    updateRGBAToRenderer(m_pBarRenderer);
    // The renderer's content size becomes the bar's content size and the full width that
    // percentages are cut from.
    m_barRendererTextureSize = m_pBarRenderer->getContentSize();
    applyDirection();
    // Refits the length and position to the new image.
    barRendererScaleChangedWithSize();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (m_bScale9Enabled == enabled) return;
    m_bScale9Enabled = enabled;
    // The old renderer is removed before its replacement of the other kind is created.
    VXNodeRGBA::removeChild(m_pBarRenderer, true);
    m_pBarRenderer = createImageRenderer(enabled);
    // Reloads the stored name into the new renderer before it is attached; an empty name loads
    // nothing.
    loadTexture(m_strTextureFile.c_str(), m_eRenderBarTexType);
    VXNodeRGBA::addChild(m_pBarRenderer, kRendererZ, kRendererTag);
    followScale9Switch(this, enabled, &m_bPrevIgnoreSize);
    setCapInsets(m_capInsets);
    // Re-applies the stored percentage to the new renderer.
    setPercent(m_nPercent);
}

bool LoadingBar::isScale9Enabled() const { return m_bScale9Enabled; }

void LoadingBar::setCapInsets(const VXRect& capInsets) {
    m_capInsets = capInsets;
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
}

void LoadingBar::setPercent(int percent) {
    if (percent < 0 || percent > 100) return;
    // Without a length the percent is not even stored.
    if (m_fTotalLength <= 0.0f) return;
    m_nPercent = percent;
    const float fraction = percent / 100.0f;
    if (m_bScale9Enabled) {
        // In nine-slice mode the width is fraction × length: 40 percent of a length of 200 gives
        // 80, at the widget's full height.
        static_cast<VXScale9Sprite*>(m_pBarRenderer)->setPreferredSize(VXSize(fraction * m_fTotalLength, m_size.height));
    } else {
        // The sprite keeps the scale that fits it; its rectangle is cut from the anchored end.
        VXSprite* sprite = static_cast<VXSprite*>(m_pBarRenderer);
        VXRect rect = sprite->getTextureRect();
        // The cut starts from the full texture width, not the current rectangle, so lowering and
        // then raising the percent restores the image. For example, 40 percent of a 150-wide
        // texture leaves 60.
        rect.size.width = m_barRendererTextureSize.width * fraction;
        // The content size is set to the cut rectangle so the remaining part is not stretched.
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

int LoadingBar::getPercent() const { return m_nPercent; }

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    // In nine-slice mode ignoring the size is refused, and m_bPrevIgnoreSize is left unchanged as
    // well.
    if (m_bScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    m_bPrevIgnoreSize = ignore;
}

// Reports the image's size, not the widget's.
const VXSize& LoadingBar::getContentSize() { return m_barRendererTextureSize; }

VXNode* LoadingBar::getVirtualRenderer() { return m_pBarRenderer; }

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
}

void LoadingBar::barRendererScaleChangedWithSize() {
    // When the size is ignored, a plain bar takes the image width as its length, scale 1 and the
    // image's size. A nine-slice bar changes only its position here.
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_fTotalLength = m_barRendererTextureSize.width;
            m_pBarRenderer->setScale(1.0f);
            m_size = m_barRendererTextureSize;
        }
    } else {
        // With a custom size, the length follows the widget's width.
        m_fTotalLength = m_size.width;
        if (m_bScale9Enabled) {
            const float fraction = m_nPercent / 100.0f;
            static_cast<VXScale9Sprite*>(m_pBarRenderer)
                ->setPreferredSize(VXSize(fraction * m_fTotalLength, m_size.height));
        } else if (!fitRendererToSize(m_pBarRenderer, m_barRendererTextureSize, m_size)) {
            // When fitRendererToSize returns false, the renderer is not repositioned.
            return;
        }
    }
    // Re-centres the full bar with the same positions that setDirection uses.
    switch (m_eBarType) {
        case LoadingBarTypeLeft: m_pBarRenderer->setPosition(VXPoint(-m_fTotalLength * 0.5f, 0.0f)); break;
        case LoadingBarTypeRight: m_pBarRenderer->setPosition(VXPoint(m_fTotalLength * 0.5f, 0.0f)); break;
        default: break;
    }
}

void LoadingBar::updateTextureColor() { updateColorToRenderer(m_pBarRenderer); }

void LoadingBar::updateTextureOpacity() { updateOpacityToRenderer(m_pBarRenderer); }

void LoadingBar::updateTextureRGBA() { updateRGBAToRenderer(m_pBarRenderer); }

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* widget) {
    LoadingBar* model = dynamic_cast<LoadingBar*>(widget);
    if (!model) return;
    // Copied before setScale9Enabled, which passes it on when it switches mode.
    m_bPrevIgnoreSize = model->m_bPrevIgnoreSize;
    setScale9Enabled(model->m_bScale9Enabled);
    // The explicit reload covers the case where the mode already matched and setScale9Enabled
    // returned early.
    loadTexture(model->m_strTextureFile.c_str(), model->m_eRenderBarTexType);
    setCapInsets(model->m_capInsets);
    // Applied after the texture so the cut uses the new texture width; it is ignored if the bar
    // still has no length.
    setPercent(model->m_nPercent);
    setDirection(static_cast<LoadingBarType>(model->m_eBarType));
}

}  // namespace ui
}  // namespace vexa
