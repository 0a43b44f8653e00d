// The process-wide registry of loaded skeleton data, and the entry through which skeleton files
// are registered: armature, animation and texture descriptions by name, and for each skeleton
// file what it registered, so that a file's data can be removed in one call.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDATAMANAGER_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDATAMANAGER_H

#include <map>
#include <mutex>
#include <string>

#include "Studio/Armature/utils/VXRelativeData.h"
#include "foundation/VXDictionary.h"

namespace vexa {
namespace extension {

class VXArmatureData;
class VXAnimationData;
class VXTextureData;

/**
 * Used on the main thread. The skeleton-loading thread only looks armatures up while it decodes
 * an XML file; every change to the three tables holds the registry's lock so that such a lookup
 * never sees a table half-changed, while lookups on the main thread need no lock.
 */
class VXArmatureDataManager : public VXObject {
public:
    /** The single instance, created and initialised on first use; null if `init` fails. */
    static VXArmatureDataManager* sharedArmatureDataManager();

    virtual ~VXArmatureDataManager();

    /** Creates the three tables; true. */
    virtual bool init();

    /** Stores `data` under `id` (replacing what was there) and lists `id` among what
     *  `configFilePath` registered; "" collects what comes from no file. */
    void addArmatureData(const char* id, VXArmatureData* data, const char* configFilePath = "");
    /** The armature description of that name, or null. */
    VXArmatureData* getArmatureData(const char* id);
    /** Removes the entry; the file lists are not touched. */
    void removeArmatureData(const char* id);

    void addAnimationData(const char* id, VXAnimationData* data, const char* configFilePath = "");
    VXAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);

    void addTextureData(const char* id, VXTextureData* data, const char* configFilePath = "");
    VXTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    /** Reads a skeleton file now, loading the sprite sheets it names itself. */
    void addArmatureFileInfo(const char* configFilePath);
    /** Reads a skeleton file now and loads the one sprite sheet given with it. */
    void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
    /** Reads a skeleton file on the loading thread, loading the sprite sheets it names itself;
     *  `selector` is later called on `target` on the main thread with the batch's progress. */
    void addArmatureFileInfoAsync(const char* configFilePath, VXObject* target, SEL_SCHEDULE selector);

    /** Loads a sprite sheet and lists its property list among what `configFilePath` loaded. */
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");

    /** Removes every description, and the sprite frames of every sheet, that the file
     *  registered, and lets the file be read again. */
    virtual void removeArmatureFileInfo(const char* configFilePath);

    /** Adds an empty entry for the file unless it has one. */
    void addRelativeData(const char* configFilePath);
    /** The file's entry, created empty when missing. */
    VXRelativeData* getRelativeData(const char* configFilePath);

    /** Whether the file reader loads the sprite sheets a skeleton file names; set by the last
     *  registration call. */
    bool isAutoLoadSpriteFile();

private:
    friend class VXDataReaderHelper;

    VXArmatureDataManager();
    VXArmatureDataManager(const VXArmatureDataManager&) = delete;
    VXArmatureDataManager& operator=(const VXArmatureDataManager&) = delete;

    void addData(VXDictionary* table, std::vector<std::string> VXRelativeData::*list, const char* id, VXObject* data,
                 const char* configFilePath);
    void removeData(VXDictionary* table, const char* id);

    VXDictionary* m_pArmarureDatas;
    VXDictionary* m_pAnimationDatas;
    VXDictionary* m_pTextureDatas;
    bool m_bAutoLoadSpriteFile;
    std::map<std::string, VXRelativeData> m_sRelativeDatas;

    // Held by every change of the three tables, and by the loading thread around its lookups.
    std::recursive_mutex m_registryMutex;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDATAMANAGER_H
