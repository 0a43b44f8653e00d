/*
 * Turns sprite-sheet property lists into named VXSpriteFrame objects held by a single cache. A
 * sheet is read whole by readSheet, then addSpriteFramesWithDictionary builds one frame per entry
 * through newFrame and stores it under the entry's name; format 3 entries also map each alias name
 * to that frame name. m_loadedFileNames records the sheet names passed in, so repeat loads stop
 * early and removal lets a sheet load again. Lookups try the frame name first and then one alias
 * hop. The constructor leaves both dictionaries null, so init must run before any other call,
 * which sharedSpriteFrameCache does.
 */
#include "sprite_nodes/VXSpriteFrameCache.h"

#include <cstdlib>

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXFileProblem.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

namespace {

// Property lists are outside input: a key may hold any kind of value.
VXDictionary* dictionaryAt(VXDictionary* dictionary, const char* key) {
    // dynamic_cast yields null for a value of another type, so callers treat a wrong-typed value
    // like a missing key.
    return dictionary ? dynamic_cast<VXDictionary*>(dictionary->objectForKey(key)) : nullptr;
}

// The sheet at `path` (one reference for the caller); null, with a line of its own, when no
// property list could be read from it.
VXDictionary* readSheet(const std::string& path) {
    VXDictionary* dictionary = VXDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    // A file that is there but refused was named in the reader's own line already.
    if (!dictionary && !vxReadRefusalLogged(path)) {
        // An empty reason falls back to the generic wording on the next line.
        const std::string why = vxWhyUnreadable(path);
        VXLog("VXSpriteFrameCache: no sprite frames read from %s: %s", path.c_str(),
              why.empty() ? "not a property list of frames" : why.c_str());
    }
    return dictionary;
}

const char* text(VXDictionary* dictionary, const char* key) { return dictionary->valueForKey(key)->getCString(); }

float number(VXDictionary* dictionary, const char* key) { return dictionary->valueForKey(key)->floatValue(); }

// One frame dictionary of a sheet in `format` (0 to 3), as a new frame of `texture`.
VXSpriteFrame* newFrame(VXDictionary* entry, int format, VXTexture2D* texture) {
    VXRect rect;
    bool rotated = false;
    VXPoint offset;
    VXSize originalSize;
    // Formats 0 to 3 differ only in which keys hold the rectangle, rotation, offset and untrimmed
    // size.
    switch (format) {
        case 0:
            rect = VXRect(number(entry, "x"), number(entry, "y"), number(entry, "width"), number(entry, "height"));
            offset = VXPoint(number(entry, "offsetX"), number(entry, "offsetY"));
            // Some packers write the untrimmed size negated.
            originalSize = VXSize(static_cast<float>(std::abs(entry->valueForKey("originalWidth")->intValue())),
                                  static_cast<float>(std::abs(entry->valueForKey("originalHeight")->intValue())));
            break;
        case 1:
        case 2:
            rect = VXRectFromString(text(entry, "frame"));
            // Format 1 never reads "rotated", so its frames stay unrotated even when the key is
            // present.
            rotated = format == 2 && entry->valueForKey("rotated")->boolValue();
            offset = VXPointFromString(text(entry, "offset"));
            originalSize = VXSizeFromString(text(entry, "sourceSize"));
            break;
        default: {  // 3
            const VXSize spriteSize = VXSizeFromString(text(entry, "spriteSize"));
            const VXRect textureRect = VXRectFromString(text(entry, "textureRect"));
            // The origin comes from textureRect and the size from spriteSize: textureRect
            // (10,20,30,40) with spriteSize (32,48) gives the rect (10,20,32,48).
            rect = VXRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            rotated = entry->valueForKey("textureRotated")->boolValue();
            offset = VXPointFromString(text(entry, "spriteOffset"));
            originalSize = VXSizeFromString(text(entry, "spriteSourceSize"));
            break;
        }
    }
    // The frame keeps the reference from new; addSpriteFramesWithDictionary releases it once the
    // frame is stored.
    VXSpriteFrame* frame = new VXSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    return frame;
}

// The sheet's name with its extension replaced by ".png" (appended when it has none).
std::string defaultTexturePath(const std::string& plist) {
    const size_t dot = plist.rfind('.');
    const size_t slash = plist.rfind('/');
    // The dot counts only after the last slash: "a.b/hero" has no extension and becomes
    // "a.b/hero.png", while "sheets/hero.plist" becomes "sheets/hero.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

}  // namespace

VXSpriteFrameCache* VXSpriteFrameCache::s_sharedSpriteFrameCache = nullptr;

VXSpriteFrameCache* VXSpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new VXSpriteFrameCache();
        // init creates the two dictionaries; without it every lookup would go through null
        // pointers.
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void VXSpriteFrameCache::purgeSharedSpriteFrameCache() { VX_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

VXSpriteFrameCache::VXSpriteFrameCache() : m_pSpriteFrames(nullptr), m_pSpriteFramesAliases(nullptr) {}

VXSpriteFrameCache::~VXSpriteFrameCache() {
    VX_SAFE_RELEASE(m_pSpriteFrames);
    VX_SAFE_RELEASE(m_pSpriteFramesAliases);
}

// Calling init again also resets the cache, dropping every frame, alias and loaded sheet name.
bool VXSpriteFrameCache::init() {
    VX_SAFE_RELEASE(m_pSpriteFrames);
    VX_SAFE_RELEASE(m_pSpriteFramesAliases);
    m_pSpriteFrames = new VXDictionary();
    m_pSpriteFramesAliases = new VXDictionary();
    m_loadedFileNames.clear();
    return true;
}

void VXSpriteFrameCache::addSpriteFramesWithDictionary(VXDictionary* dictionary, VXTexture2D* texture) {
    VXDictionary* metadata = dictionaryAt(dictionary, "metadata");
    VXDictionary* frames = dictionaryAt(dictionary, "frames");
    // A sheet without metadata is read as format 0.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    // A sheet with no frames, or a format outside 0 to 3, adds nothing.
    if (!frames || frames->count() == 0 || format < 0 || format > 3) return;

    VXDictElement* element = nullptr;
    VXDICT_FOREACH(frames, element) {
        VXDictionary* entry = dynamic_cast<VXDictionary*>(element->getObject());
        const char* name = element->getStrKey();
        if (!entry || !name || m_pSpriteFrames->objectForKey(name)) continue;  // the first loaded wins

        // Aliases map an alias name to the frame name as a string. They are recorded before the
        // frame is stored, and only for entries that were not skipped.
        if (format == 3) {
            VXArray* aliases = dynamic_cast<VXArray*>(entry->objectForKey("aliases"));
            VXObject* alias = nullptr;
            VXARRAY_FOREACH(aliases, alias) {
                if (VXString* aliasName = dynamic_cast<VXString*>(alias)) {
                    m_pSpriteFramesAliases->setObject(VXString::create(name), aliasName->getCString());
                }
            }
        }
        VXSpriteFrame* frame = newFrame(entry, format, texture);
        m_pSpriteFrames->setObject(frame, name);
        frame->release();
    }
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const char* plist, VXTexture2D* texture) {
    // Sheets are recognised by the name as passed, not by the resolved path, so two spellings of
    // one file both load; the second adds no frames because the first-loaded name wins.
    if (!plist || m_loadedFileNames.count(plist)) return;
    const std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    VXDictionary* dictionary = readSheet(path);
    // An unreadable sheet is not recorded, so a later call tries it again.
    if (!dictionary) return;
    addSpriteFramesWithDictionary(dictionary, texture);
    // The sheet counts as loaded once it was read, even if its format or frames made it add
    // nothing.
    m_loadedFileNames.insert(plist);
    dictionary->release();
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
    // The texture is loaded before the loaded-sheet check, so an already-loaded sheet still puts
    // its texture in the texture cache.
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture) addSpriteFramesWithFile(plist, texture);
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    if (!plist || m_loadedFileNames.count(plist)) return;
    VXFileUtils* fileUtils = VXFileUtils::sharedFileUtils();
    const std::string path = fileUtils->fullPathForFilename(plist);
    VXDictionary* dictionary = readSheet(path);
    if (!dictionary) return;

    std::string texturePath;
    VXDictionary* metadata = dictionaryAt(dictionary, "metadata");
    const char* textureFileName = metadata ? text(metadata, "textureFileName") : "";
    // With no metadata or an empty "textureFileName", the texture path is derived from the sheet's
    // name instead.
    if (textureFileName[0] != '\0') {
        texturePath = fileUtils->fullPathFromRelativeFile(textureFileName, plist);
    } else {
        // This uses the name as passed, not the resolved full path.
        texturePath = defaultTexturePath(plist);
    }

    // A sheet whose texture does not load adds no frames and stays unrecorded, so a later call
    // retries it.
    if (VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
        addSpriteFramesWithDictionary(dictionary, texture);
        m_loadedFileNames.insert(plist);
    }
    dictionary->release();
}

void VXSpriteFrameCache::removeSpriteFramesFromDictionary(VXDictionary* dictionary) {
    VXDictionary* frames = dictionaryAt(dictionary, "frames");
    if (!frames) return;

    // Holds the names actually removed, so that aliases pointing at them can be dropped
    // afterwards.
    std::set<std::string> removed;
    VXArray* keys = VXArray::create();
    VXDictElement* element = nullptr;
    VXDICT_FOREACH(frames, element) {
        const char* name = element->getStrKey();
        // Removal goes by name, so a frame of that name loaded from another sheet is removed too.
        if (name && m_pSpriteFrames->objectForKey(name)) {
            keys->addObject(VXString::create(name));
            removed.insert(name);
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);

    // An alias must not outlive its frame: a later sheet could reuse the name for another image.
    VXDICT_FOREACH(m_pSpriteFramesAliases, element) {
        VXString* target = dynamic_cast<VXString*>(element->getObject());
        // For example, an alias "idle" pointing at "hero_0.png" goes when "hero_0.png" is removed.
        if (target && removed.count(target->getCString())) m_pSpriteFramesAliases->removeObjectForElememt(element);
    }
}

void VXSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (!plist) return;
    const std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // Unlike loading, this goes straight to the reader, so a failed read adds no log line of its
    // own.
    VXDictionary* dictionary = VXDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    if (dictionary) {
        removeSpriteFramesFromDictionary(dictionary);
        dictionary->release();
    }
    // The name is forgotten even when the file could not be read, so the next add rereads it.
    m_loadedFileNames.erase(plist);
}

VXSpriteFrame* VXSpriteFrameCache::spriteFrameByName(const char* name) {
    if (!name) return nullptr;
    // A real frame name wins over an alias with the same name.
    if (VXSpriteFrame* frame = static_cast<VXSpriteFrame*>(m_pSpriteFrames->objectForKey(name))) return frame;
    VXString* target = dynamic_cast<VXString*>(m_pSpriteFramesAliases->objectForKey(name));
    // An alias whose target frame is gone yields null.
    return target ? static_cast<VXSpriteFrame*>(m_pSpriteFrames->objectForKey(target->getCString())) : nullptr;
}

NS_VX_END
