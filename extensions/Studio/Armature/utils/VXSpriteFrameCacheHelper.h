// Loads a sprite sheet's frames with an explicitly named image into the sprite-frame cache.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXSPRITEFRAMECACHEHELPER_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXSPRITEFRAMECACHEHELPER_H

namespace vexa {
namespace extension {

class VXSpriteFrameCacheHelper {
public:
    /** The single instance, created on first use and kept for the life of the process. */
    static VXSpriteFrameCacheHelper* sharedSpriteFrameCacheHelper();

    /** Loads `imagePath` as a texture (nothing when it cannot be loaded) and adds the frames of
     *  `plistPath` with it, unless that property list was loaded before. Main thread only. */
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);

private:
    VXSpriteFrameCacheHelper() {}
    VXSpriteFrameCacheHelper(const VXSpriteFrameCacheHelper&) = delete;
    VXSpriteFrameCacheHelper& operator=(const VXSpriteFrameCacheHelper&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXSPRITEFRAMECACHEHELPER_H
