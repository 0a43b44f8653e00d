/*
 * Implements the image widget around one renderer that is either a plain or a nine-slice sprite.
 * loadTexture stores the file and type, loads, records the image size and refits; setScale9Enabled
 * swaps the renderer kind and reloads the stored file into it. imageTextureScaleChangedWithSize,
 * run on load and in onSizeChanged, picks between following the image size, scaling and nine-slice
 * stretching.
 */
#include "Studio/GUI/UIImageView.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "Studio/GUI/uiImageRenderers.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

namespace {

const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

// m_imageTextureSize starts as the base widget's size, which is already built; m_bPrevIgnoreSize
// starts true, matching the default of ignoring.
ImageView::ImageView()
    : m_bScale9Enabled(false),
      m_bPrevIgnoreSize(true),
      m_capInsets(VXRectZero),
      m_pImageRenderer(nullptr),
      m_eImageTexType(UI_TEX_TYPE_LOCAL),
      m_imageTextureSize(m_size) {}

ImageView::~ImageView() {}

ImageView* ImageView::create() {
    ImageView* widget = new ImageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo ImageView::Type("ImageView", &ImageView::createInstance);

VXObject* ImageView::createInstance() { return create(); }

void ImageView::initRenderer() {
    m_pImageRenderer = VXSprite::create();
    VXNodeRGBA::addChild(m_pImageRenderer, kRendererZ, kRendererTag);
}

void ImageView::loadTexture(const char* fileName, TextureResType texType) {
    if (!fileName || fileName[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string name(fileName);
    m_strTextureFile = name;
    m_eImageTexType = texType;
    loadImageRenderer(m_pImageRenderer, m_bScale9Enabled, name.c_str(), texType);
    // Only the LOCAL and PLIST types get the stored insets here.
    if (m_bScale9Enabled && (texType == UI_TEX_TYPE_LOCAL || texType == UI_TEX_TYPE_PLIST)) {
        static_cast<VXScale9Sprite*>(m_pImageRenderer)->setCapInsets(m_capInsets);
    }
    // Recorded after loading so ignore mode copies the new image's size.
    m_imageTextureSize = m_pImageRenderer->getContentSize();
    imageTextureScaleChangedWithSize();
    // Loading reset the sprite's anchor, flips, colour and opacity.
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_pImageRenderer);
}

// The old renderer is removed with cleanup, the stored file is loaded into a new renderer of the
// other kind, and only then is it added; with no stored file the new renderer stays empty.
void ImageView::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) return;
    m_bScale9Enabled = able;
    VXNodeRGBA::removeChild(m_pImageRenderer, true);
    m_pImageRenderer = createImageRenderer(able);
    loadTexture(m_strTextureFile.c_str(), m_eImageTexType);
    VXNodeRGBA::addChild(m_pImageRenderer, kRendererZ, kRendererTag);
    followScale9Switch(this, able, &m_bPrevIgnoreSize);
    // Insets are reapplied after the switch so a nine-slice renderer gets them whatever type the
    // image was.
    setCapInsets(m_capInsets);
}

bool ImageView::isScale9Enabled() const { return m_bScale9Enabled; }

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // In nine-slice mode true is refused and not recorded; false passes and is recorded.
    if (m_bScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    m_bPrevIgnoreSize = ignore;
}

void ImageView::setCapInsets(const VXRect& capInsets) {
    m_capInsets = capInsets;
    if (m_bScale9Enabled) static_cast<VXScale9Sprite*>(m_pImageRenderer)->setCapInsets(capInsets);
}

void ImageView::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    if (m_pImageRenderer) m_pImageRenderer->setAnchorPoint(pt);
}

const VXSize& ImageView::getContentSize() { return m_imageTextureSize; }

VXNode* ImageView::getVirtualRenderer() { return m_pImageRenderer; }

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    imageTextureScaleChangedWithSize();
}

// With a 50x30 image: ignoring makes the size 50x30 (in nine-slice mode nothing changes);
// otherwise, at 100x100, a plain image is scaled to fill it and a nine-slice one is stretched with
// its cap insets.
void ImageView::imageTextureScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_pImageRenderer->setScale(1.0f);
            m_size = m_imageTextureSize;
        }
    } else if (m_bScale9Enabled) {
        static_cast<VXScale9Sprite*>(m_pImageRenderer)->setPreferredSize(m_size);
    } else {
        fitRendererToSize(m_pImageRenderer, m_pImageRenderer->getContentSize(), m_size);
    }
}

void ImageView::updateTextureColor() { updateColorToRenderer(m_pImageRenderer); }

void ImageView::updateTextureOpacity() { updateOpacityToRenderer(m_pImageRenderer); }

void ImageView::updateTextureRGBA() { updateRGBAToRenderer(m_pImageRenderer); }

void ImageView::updateFlippedX() { flipImageRendererX(m_pImageRenderer, m_bScale9Enabled, m_bFlipX); }

void ImageView::updateFlippedY() { flipImageRendererY(m_pImageRenderer, m_bScale9Enabled, m_bFlipY); }

std::string ImageView::getDescription() const { return "ImageView"; }

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

// The model's earlier ignore setting is copied first so the mode switch restores that one; the
// image is then loaded into the renderer of the right kind and the insets applied.
void ImageView::copySpecialProperties(Widget* widget) {
    ImageView* model = dynamic_cast<ImageView*>(widget);
    if (!model) return;
    m_bPrevIgnoreSize = model->m_bPrevIgnoreSize;
    setScale9Enabled(model->m_bScale9Enabled);
    loadTexture(model->m_strTextureFile.c_str(), model->m_eImageTexType);
    setCapInsets(model->m_capInsets);
}

}  // namespace ui
}  // namespace vexa
