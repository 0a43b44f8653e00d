/*
 * Shows one picture in a sprite behind the subviews. setTexture swaps the retained texture;
 * setImageURL asks the downloader for a texture sized to the frame and keeps a ticket until the
 * callback runs; cancelPicture drops the pending request. relayoutPicture scales or crops the
 * sprite for the content mode on every texture change, mode change and layout.
 */
#include "UI/SarvoImageView.h"

#include <cmath>

#include "SarvoNetwork/SarvoImageDownloader.h"
#include "VXDirector.h"
#include "platform/VXEGLViewProtocol.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;

SarvoImageView* SarvoImageView::create() {
    SarvoImageView* view = new SarvoImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

SarvoImageView::~SarvoImageView() {
    // Cancelling matters because the downloader's callback captures this raw pointer.
    cancelPicture();
    VX_SAFE_RELEASE(m_texture);
}

void SarvoImageView::cancelPicture() {
    if (m_ticket) SarvoImageDownloader::sharedInstance()->cancelTexture(m_ticket);
    m_ticket = 0;
}

void SarvoImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    relayoutPicture();
}

void SarvoImageView::setTexture(VXTexture2D* texture) {
    // Retaining before releasing keeps a texture alive when it is set again.
    VX_SAFE_RETAIN(texture);
    VX_SAFE_RELEASE(m_texture);
    m_texture = texture;
    if (!texture) {
        if (m_sprite) m_sprite->removeFromParentAndCleanup(true);
        m_sprite = nullptr;
        return;
    }
    if (!m_sprite) {
        m_sprite = VXSprite::createWithTexture(texture);
        m_sprite->setAnchorPoint(VXPoint(0.5f, 0.5f));
        // At depth -1, the picture is drawn behind the view's other children.
        addChild(m_sprite, -1);
    } else {
        m_sprite->setTexture(texture);
    }
    relayoutPicture();
}

void SarvoImageView::setImageNamed(const std::string& name) {
    cancelPicture();
    // Clearing the address keeps sharePictureOf from matching a named image.
    m_url.clear();
    setTexture(VXTextureCache::sharedTextureCache()->addImage(name.c_str()));
}

void SarvoImageView::setImageURL(const std::string& url, bool toDisk) {
    cancelPicture();
    m_url = url;
    // The old picture is removed at once, so nothing shows while the new one loads.
    setTexture(nullptr);
    // The box in the screen's pixels; before the view has a size, a bounded one.
    float scale = 1;
    if (vexa::VXEGLViewProtocol* view = VXDirector::sharedDirector()->getOpenGLView()) {
        scale = std::max(1.f, std::max(view->getScaleX(), view->getScaleY()));
    }
    const VXSize box = m_frame.size;
    const bool sized = box.width >= 1 && box.height >= 1;
    const unsigned largest = SarvoImageDownloader::kLargestBox;
    auto pixels = [&](float points) {
        // Example: a frame of 100 by 50 points at scale 2 asks for 200 by 100 pixels, each side
        // capped at kLargestBox.
        return static_cast<unsigned>(std::min<float>(static_cast<float>(largest), std::ceil(points * scale)));
    };
    const unsigned wide = sized ? pixels(box.width) : largest / 2;
    const unsigned high = sized ? pixels(box.height) : largest / 2;
    SarvoImageDownloader::TextureFit fit = SarvoImageDownloader::kFitInside;
    // Without a size, the request is always made to fit inside half the largest box, whatever the
    // mode.
    if (sized && m_mode == kScaleAspectFill) fit = SarvoImageDownloader::kFillBox;
    if (sized && m_mode == kScaleToFill) fit = SarvoImageDownloader::kStretch;
    m_ticket = SarvoImageDownloader::sharedInstance()->loadTexture(url, wide, high, fit, toDisk, [this](VXTexture2D* texture) {
        m_ticket = 0;
        // A null texture leaves the view empty; the ticket is cleared either way.
        if (texture) setTexture(texture);
    });
}

bool SarvoImageView::sharePictureOf(SarvoImageView* other) {
    // Shares a picture only when the other view has a texture loaded for the same non-empty
    // address.
    if (!other || other == this || !other->m_texture || other->m_url.empty() || other->m_url != m_url) return false;
    cancelPicture();
    setTexture(other->m_texture);
    return true;
}

void SarvoImageView::relayoutPicture() {
    if (!m_sprite || !m_texture) return;
    const VXSize box = m_frame.size;
    const VXSize tex = m_texture->getContentSize();
    // Hidden when either size is zero or less, so the scale is never divided by zero.
    if (tex.width <= 0 || tex.height <= 0 || box.width <= 0 || box.height <= 0) {
        m_sprite->setVisible(false);
        return;
    }
    m_sprite->setVisible(true);
    VXRect rect(0, 0, tex.width, tex.height);
    float sx = box.width / tex.width, sy = box.height / tex.height;
    if (m_mode == kScaleAspectFill) {
        // Cut the picture to the box's proportions instead of clipping its overflow.
        const float s = std::max(sx, sy);
        const float w = box.width / s, h = box.height / s;
        // Example: a 200 by 200 texture in a 100 by 50 box gives s = max(0.5, 0.25) = 0.5, so the
        // rect is 200 by 100 at y 50, which shows as exactly 100 by 50.
        rect = VXRect((tex.width - w) * 0.5f, (tex.height - h) * 0.5f, w, h);
        sx = sy = s;
    } else if (m_mode == kScaleAspectFit) {
        // In the same example, fit uses 0.25, giving 50 by 50 centred with empty sides.
        sx = sy = std::min(sx, sy);
    }
    m_sprite->setTextureRect(rect);
    m_sprite->setScaleX(sx);
    m_sprite->setScaleY(sy);
    m_sprite->setPosition(VXPoint(box.width * 0.5f, box.height * 0.5f));
}
