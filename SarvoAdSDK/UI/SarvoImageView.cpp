#include "UI/SarvoImageView.h"

#include "SarvoNetwork/SarvoImageDownloader.h"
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

SarvoImageView::~SarvoImageView() { VX_SAFE_RELEASE(m_texture); }

void SarvoImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    relayoutPicture();
}

void SarvoImageView::setTexture(VXTexture2D* texture) {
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
        addChild(m_sprite, -1);
    } else {
        m_sprite->setTexture(texture);
    }
    relayoutPicture();
}

void SarvoImageView::setImageNamed(const std::string& name) {
    m_url.clear();
    setTexture(VXTextureCache::sharedTextureCache()->addImage(name.c_str()));
}

void SarvoImageView::setImageURL(const std::string& url, bool toDisk) {
    m_url = url;
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    if (SarvoImageDownloader::Picture held = downloader->isImageCached(url) ? downloader->cachedImage(url) : nullptr) {
        setTexture(SarvoImageDownloader::textureFromPicture(held));
        return;
    }
    setTexture(nullptr);
    retain();  // until the picture arrives
    downloader->downloadImage(
        url,
        [this](const SarvoImageDownloader::Picture& picture, const SarvoError*, const std::string& asked) {
            if (picture && asked == m_url) setTexture(SarvoImageDownloader::textureFromPicture(picture));
            release();
        },
        toDisk);
}

void SarvoImageView::relayoutPicture() {
    if (!m_sprite || !m_texture) return;
    const VXSize box = m_frame.size;
    const VXSize tex = m_texture->getContentSize();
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
        rect = VXRect((tex.width - w) * 0.5f, (tex.height - h) * 0.5f, w, h);
        sx = sy = s;
    } else if (m_mode == kScaleAspectFit) {
        sx = sy = std::min(sx, sy);
    }
    m_sprite->setTextureRect(rect);
    m_sprite->setScaleX(sx);
    m_sprite->setScaleY(sy);
    m_sprite->setPosition(VXPoint(box.width * 0.5f, box.height * 0.5f));
}
