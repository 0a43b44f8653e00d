// The process-wide store of sprite frames by name, filled from sprite-sheet property lists.
#ifndef VEXA_SPRITE_NODES_VXSPRITEFRAMECACHE_H
#define VEXA_SPRITE_NODES_VXSPRITEFRAMECACHE_H

#include <set>
#include <string>

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXDictionary;
class VXSpriteFrame;
class VXTexture2D;

/** Sheets are property lists whose root holds "frames" (frame name to frame dictionary) and
 *  optionally "metadata" ("format" 0 to 3, "textureFileName"). The first frame loaded under a
 *  name stays until its sheet is removed or the cache is purged. Main thread only. */
class VXSpriteFrameCache : public VXObject {
public:
    /** The cache, created on first use. */
    static VXSpriteFrameCache* sharedSpriteFrameCache();
    /** Releases the cache and its frames. */
    static void purgeSharedSpriteFrameCache();

    VXSpriteFrameCache();
    virtual ~VXSpriteFrameCache();
    bool init();

    /** Loads a sheet once per name. Its texture is "metadata"."textureFileName" taken relative
     *  to the sheet, else the sheet's name with ".png" for its extension; when the texture does
     *  not load, no frame is added and the sheet stays unloaded. */
    void addSpriteFramesWithFile(const char* plist);
    /** Loads a sheet once per name with frames of `texture`. */
    void addSpriteFramesWithFile(const char* plist, VXTexture2D* texture);
    /** Loads the texture through the texture cache, then the sheet with it; nothing when the
     *  texture does not load. */
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    /** Adds the frames of a sheet's root dictionary, skipping names already held. */
    void addSpriteFramesWithDictionary(VXDictionary* dictionary, VXTexture2D* texture);

    /** Removes the frames the sheet names, and the aliases of those frames, and forgets that the
     *  sheet was loaded. */
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(VXDictionary* dictionary);

    /** The frame stored under `name`, else the frame an alias of that name points to, else null.
     *  The caller does not own it. */
    VXSpriteFrame* spriteFrameByName(const char* name);

private:
    VXDictionary* m_pSpriteFrames;
    VXDictionary* m_pSpriteFramesAliases;
    std::set<std::string> m_loadedFileNames;

    static VXSpriteFrameCache* s_sharedSpriteFrameCache;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXSPRITEFRAMECACHE_H
