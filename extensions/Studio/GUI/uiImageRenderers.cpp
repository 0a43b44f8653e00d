/*
 * Helpers for widgets whose image renderer is either a plain sprite or a nine-slice sprite: create
 * it, load a file path or cached frame name into it, scale it to a size, flip it, and keep the
 * widget's ignore-size setting in step with nine-slice. Each scale9 argument must match the
 * renderer's real kind, as the casts rely on it.
 */
#include "Studio/GUI/uiImageRenderers.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

VXNode* createImageRenderer(bool scale9) {
    if (scale9) return VXScale9Sprite::create();
    return VXSprite::create();
}

// A null renderer or name, or an unknown type, loads nothing.
void loadImageRenderer(VXNode* renderer, bool scale9, const char* name, TextureResType type) {
    if (!renderer || !name) return;
    if (scale9) {
        VXScale9Sprite* sprite = static_cast<VXScale9Sprite*>(renderer);
        switch (type) {
            case UI_TEX_TYPE_LOCAL: sprite->initWithFile(name); break;
            case UI_TEX_TYPE_PLIST: sprite->initWithSpriteFrameName(name); break;
            default: break;
        }
    } else {
        VXSprite* sprite = static_cast<VXSprite*>(renderer);
        switch (type) {
            case UI_TEX_TYPE_LOCAL: sprite->initWithFile(name); break;
            case UI_TEX_TYPE_PLIST: sprite->initWithSpriteFrameName(name); break;
            default: break;
        }
    }
}

// For example, a 50×20 texture fitted to 100×40 gets scales 2 and 2. An empty texture resets the
// scale to 1, leaves sx and sy untouched and returns false.
bool fitRendererToSize(VXNode* renderer, const VXSize& textureSize, const VXSize& size, float* sx, float* sy) {
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
        return false;
    }
    const float scaleX = size.width / textureSize.width;
    const float scaleY = size.height / textureSize.height;
    renderer->setScaleX(scaleX);
    renderer->setScaleY(scaleY);
    if (sx) *sx = scaleX;
    if (sy) *sy = scaleY;
    return true;
}

// A nine-slice renderer flips by setting its X scale to -1 or 1.
void flipImageRendererX(VXNode* renderer, bool scale9, bool flipped) {
    if (scale9) {
        renderer->setScaleX(flipped ? -1.0f : 1.0f);
    } else {
        static_cast<VXSprite*>(renderer)->setFlipX(flipped);
    }
}

void flipImageRendererY(VXNode* renderer, bool scale9, bool flipped) {
    if (scale9) {
        renderer->setScaleY(flipped ? -1.0f : 1.0f);
    } else {
        static_cast<VXSprite*>(renderer)->setFlipY(flipped);
    }
}

// Enabling nine-slice saves the current ignore-size setting in *prevIgnoreSize, then turns it off.
// Disabling restores the saved value.
void followScale9Switch(Widget* widget, bool scale9, bool* prevIgnoreSize) {
    if (scale9) {
        const bool ignoreBefore = widget->isIgnoreContentAdaptWithSize();
        widget->ignoreContentAdaptWithSize(false);
        *prevIgnoreSize = ignoreBefore;
    } else {
        widget->ignoreContentAdaptWithSize(*prevIgnoreSize);
    }
}

}  // namespace ui
}  // namespace vexa
