// The process-wide owner of textures made from files: each file is decoded and uploaded once,
// and every later request for it, under any name resolving to the same full path, gets the
// same texture.
#ifndef VEXA_TEXTURES_VXTEXTURECACHE_H
#define VEXA_TEXTURES_VXTEXTURECACHE_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXDictionary;
class VXImage;
class VXTexture2D;

/** Main thread only. Textures are kept under the full path of their file; the caller of the
 *  add functions does not own the result unless stated. */
class VXTextureCache : public VXObject {
public:
    /** The cache, created on first use. */
    static VXTextureCache* sharedTextureCache();
    /** Releases the cache and with it every texture nothing else retains. */
    static void purgeSharedTextureCache();

    VXTextureCache();
    virtual ~VXTextureCache();

    /** The texture of an image file, loaded on first request. The loader follows the name:
     *  ".pvr" anywhere in it (also ".pvr.gz", ".pvr.ccz") reads a PVR file, ".pkm" an ETC file;
     *  other names are decoded as PNG (".png"), JPEG (".jpg", ".jpeg"), TIFF (".tif", ".tiff"),
     *  WebP (".webp") or whatever the bytes are. Null, with nothing cached, when the file is
     *  missing or does not load. */
    VXTexture2D* addImage(const char* path);

    /** A PVR file's texture, loaded on first request; null when it does not load. */
    VXTexture2D* addPVRImage(const char* path);

    /** An ETC1 PKM file's texture, loaded on first request; null when it does not load. */
    VXTexture2D* addETCImage(const char* path);

    /** A texture made from `image`. With a key: the texture cached under the key's full path,
     *  else a new one cached there (the image is not looked at when one is cached). Without a
     *  key: a new texture owned by the caller and not cached. Null when the image does not
     *  become a texture. */
    VXTexture2D* addUIImage(VXImage* image, const char* key);

    /** The texture cached under the key's full path, or null. */
    VXTexture2D* textureForKey(const char* key);

    /** Drops the entry under the key's full path; nodes using the texture keep it alive. A null
     *  key does nothing. */
    void removeTextureForKey(const char* key);

private:
    VXTexture2D* addFileTexture(const char* path, bool pvr);

    VXDictionary* m_pTextures;

    static VXTextureCache* s_sharedTextureCache;
};

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTURECACHE_H
