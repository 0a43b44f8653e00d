/*
 * Resolves every name to a full path through VXFileUtils and uses that path as the key in a
 * dictionary, which holds the cache's reference to each texture. addImage picks a loader from
 * lowercase substrings of the path. It sends ".pvr" and ".pkm" files to addFileTexture and decodes
 * the rest into a VXImage first. addUIImage makes a texture from an image already in memory.
 * Entries leave only through removeTextureForKey or when the whole cache is purged.
 */
#include "textures/VXTextureCache.h"

#include <cctype>
#include <string>

#include "foundation/VXDictionary.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXImage.h"
#include "textures/VXTexture2D.h"

NS_VX_BEGIN

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

VXImage::EImageFormat imageFormatForPath(const std::string& lower) {
    // The tests run in order on substrings anywhere in the path, so "a.png.jpg" counts as PNG. The
    // ".tiff" test never decides, since any ".tiff" name already contains ".tif". kFmtUnknown
    // leaves the format to VXImage.
    if (contains(lower, ".png")) return VXImage::kFmtPng;
    if (contains(lower, ".jpg") || contains(lower, ".jpeg")) return VXImage::kFmtJpg;
    if (contains(lower, ".tif") || contains(lower, ".tiff")) return VXImage::kFmtTiff;
    if (contains(lower, ".webp")) return VXImage::kFmtWebp;
    return VXImage::kFmtUnknown;
}

std::string fullPath(const char* name) { return VXFileUtils::sharedFileUtils()->fullPathForFilename(name); }

}  // namespace

VXTextureCache* VXTextureCache::s_sharedTextureCache = nullptr;

VXTextureCache* VXTextureCache::sharedTextureCache() {
    // Created lazily; after purgeSharedTextureCache sets the pointer to null, the next call makes
    // a new, empty cache.
    if (!s_sharedTextureCache) s_sharedTextureCache = new VXTextureCache();
    return s_sharedTextureCache;
}

void VXTextureCache::purgeSharedTextureCache() { VX_SAFE_RELEASE_NULL(s_sharedTextureCache); }

VXTextureCache::VXTextureCache() : m_pTextures(new VXDictionary()) {}

VXTextureCache::~VXTextureCache() { VX_SAFE_RELEASE(m_pTextures); }

VXTexture2D* VXTextureCache::addImage(const char* path) {
    if (!path) return nullptr;
    const std::string key = fullPath(path);
    // A name that resolves to nothing is neither loaded nor cached.
    if (key.empty()) return nullptr;
    if (VXTexture2D* cached = static_cast<VXTexture2D*>(m_pTextures->objectForKey(key))) return cached;

    // The loader is chosen by substrings anywhere in the path, in this order.
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A name containing ".pvr" goes to the PVR loader even if it also contains ".pkm".
    if (contains(lower, ".pvr")) return addPVRImage(key.c_str());
    if (contains(lower, ".pkm")) return addETCImage(key.c_str());

    VXImage* image = new VXImage();
    VXTexture2D* texture = nullptr;
    if (image->initWithImageFile(key.c_str(), imageFormatForPath(lower))) {
        texture = new VXTexture2D();
        if (texture->initWithImage(image)) {
            m_pTextures->setObject(texture, key);
            texture->release();  // the cache holds the lasting reference
        } else {
            VXLog("VXTextureCache: cannot make a texture of %s", key.c_str());
            // This drops the only reference, so a texture that failed is not kept.
            texture->release();
            texture = nullptr;
        }
    } else {
        VXLog("VXTextureCache: cannot load %s", key.c_str());
    }
    image->release();
    return texture;
}

VXTexture2D* VXTextureCache::addFileTexture(const char* path, bool pvr) {
    if (!path) return nullptr;
    const std::string key = fullPath(path);
    if (key.empty()) return nullptr;
    if (VXTexture2D* cached = static_cast<VXTexture2D*>(m_pTextures->objectForKey(key))) return cached;

    VXTexture2D* texture = new VXTexture2D();
    // PVR and ETC textures share the dictionary with addImage, so a file loaded through either
    // path is returned by the other.
    if (pvr ? texture->initWithPVRFile(key.c_str()) : texture->initWithETCFile(key.c_str())) {
        m_pTextures->setObject(texture, key);
        texture->release();
        return texture;
    }
    texture->release();
    return nullptr;
}

VXTexture2D* VXTextureCache::addPVRImage(const char* path) { return addFileTexture(path, true); }

VXTexture2D* VXTextureCache::addETCImage(const char* path) { return addFileTexture(path, false); }

VXTexture2D* VXTextureCache::addUIImage(VXImage* image, const char* key) {
    std::string fullKey;
    if (key) {
        fullKey = fullPath(key);
        if (VXTexture2D* cached = static_cast<VXTexture2D*>(m_pTextures->objectForKey(fullKey))) return cached;
    }
    VXTexture2D* texture = new VXTexture2D();
    if (!texture->initWithImage(image)) {
        VXLog("VXTextureCache: cannot make a texture of the image for %s", key ? key : "(no key)");
        texture->release();
        return nullptr;
    }
    if (key) {
        m_pTextures->setObject(texture, fullKey);
        // The dictionary keeps one reference and the autorelease gives back the creation
        // reference, so with a key the caller does not own the texture. Without a key, the
        // creation reference goes to the caller.
        texture->autorelease();
    }
    return texture;
}

VXTexture2D* VXTextureCache::textureForKey(const char* key) {
    if (!key) return nullptr;
    return static_cast<VXTexture2D*>(m_pTextures->objectForKey(fullPath(key)));
}

void VXTextureCache::removeTextureForKey(const char* key) {
    if (!key) return;
    m_pTextures->removeObjectForKey(fullPath(key));
}

NS_VX_END
