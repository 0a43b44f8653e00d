/*
 * A lazily created singleton that holds three name-keyed dictionaries, of armature, animation and
 * texture data. It also keeps a map from each skeleton file path to the names and sprite sheets
 * that file registered. The add methods go through addData, which records the name under the file
 * and then stores the data under the lock. Removing by file copies that file's record, removes
 * each listed entry and sheet, erases the record and tells the reader helper to forget the file.
 * The addArmatureFileInfo variants set the auto-load flag and then hand the file to the reader
 * helper, either at once or on its loading thread.
 */
#include "Studio/Armature/utils/VXArmatureDataManager.h"

#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/utils/VXDataReaderHelper.h"
#include "Studio/Armature/utils/VXSpriteFrameCacheHelper.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

namespace vexa {
namespace extension {

namespace {
// Set only by sharedArmatureDataManager, and cleared by the destructor of that same instance.
VXArmatureDataManager* s_sharedArmatureDataManager = nullptr;

// Null file paths map to the "" key, the bucket for data registered without a file.
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

VXArmatureDataManager* VXArmatureDataManager::sharedArmatureDataManager() {
    if (!s_sharedArmatureDataManager) {
        VXArmatureDataManager* manager = new VXArmatureDataManager();
        // On failure nothing is stored, so the next call tries again.
        if (!manager->init()) {
            delete manager;
            return nullptr;
        }
        s_sharedArmatureDataManager = manager;
    }
    return s_sharedArmatureDataManager;
}

VXArmatureDataManager::VXArmatureDataManager()
    : m_pArmarureDatas(nullptr), m_pAnimationDatas(nullptr), m_pTextureDatas(nullptr), m_bAutoLoadSpriteFile(false) {}

VXArmatureDataManager::~VXArmatureDataManager() {
    {
        // The lock is held while the tables are emptied, so the loading thread never looks up in a
        // half-cleared table.
        std::lock_guard<std::recursive_mutex> guard(m_registryMutex);
        if (m_pAnimationDatas) m_pAnimationDatas->removeAllObjects();
        if (m_pArmarureDatas) m_pArmarureDatas->removeAllObjects();
        if (m_pTextureDatas) m_pTextureDatas->removeAllObjects();
        m_sRelativeDatas.clear();
        VX_SAFE_RELEASE_NULL(m_pAnimationDatas);
        VX_SAFE_RELEASE_NULL(m_pArmarureDatas);
        VX_SAFE_RELEASE_NULL(m_pTextureDatas);
    }
    // Only the registered instance clears the static pointer, so a later sharedArmatureDataManager
    // builds a new one.
    if (s_sharedArmatureDataManager == this) s_sharedArmatureDataManager = nullptr;
}

bool VXArmatureDataManager::init() {
    std::lock_guard<std::recursive_mutex> guard(m_registryMutex);
    // Releasing first lets init be called again, replacing the tables with empty ones.
    VX_SAFE_RELEASE(m_pArmarureDatas);
    VX_SAFE_RELEASE(m_pAnimationDatas);
    VX_SAFE_RELEASE(m_pTextureDatas);
    m_pArmarureDatas = new VXDictionary();
    m_pAnimationDatas = new VXDictionary();
    m_pTextureDatas = new VXDictionary();
    return true;
}

void VXArmatureDataManager::addData(VXDictionary* table, std::vector<std::string> VXRelativeData::*list, const char* id,
                                    VXObject* data, const char* configFilePath) {
    // A null table, name or data stores nothing and records nothing.
    if (!table || !id || !data) return;
    (m_sRelativeDatas[orEmpty(configFilePath)].*list).push_back(id);
    std::lock_guard<std::recursive_mutex> guard(m_registryMutex);
    // setObject under an existing key replaces the stored object.
    table->setObject(data, id);
}

void VXArmatureDataManager::removeData(VXDictionary* table, const char* id) {
    if (!table || !id) return;
    std::lock_guard<std::recursive_mutex> guard(m_registryMutex);
    table->removeObjectForKey(id);
}

void VXArmatureDataManager::addArmatureData(const char* id, VXArmatureData* data, const char* configFilePath) {
    addData(m_pArmarureDatas, &VXRelativeData::armatures, id, data, configFilePath);
}

VXArmatureData* VXArmatureDataManager::getArmatureData(const char* id) {
    if (!m_pArmarureDatas || !id) return nullptr;
    // The cast relies on this table being filled only through addArmatureData.
    return static_cast<VXArmatureData*>(m_pArmarureDatas->objectForKey(id));
}

void VXArmatureDataManager::removeArmatureData(const char* id) { removeData(m_pArmarureDatas, id); }

void VXArmatureDataManager::addAnimationData(const char* id, VXAnimationData* data, const char* configFilePath) {
    addData(m_pAnimationDatas, &VXRelativeData::animations, id, data, configFilePath);
}

VXAnimationData* VXArmatureDataManager::getAnimationData(const char* id) {
    if (!m_pAnimationDatas || !id) return nullptr;
    return static_cast<VXAnimationData*>(m_pAnimationDatas->objectForKey(id));
}

void VXArmatureDataManager::removeAnimationData(const char* id) { removeData(m_pAnimationDatas, id); }

void VXArmatureDataManager::addTextureData(const char* id, VXTextureData* data, const char* configFilePath) {
    addData(m_pTextureDatas, &VXRelativeData::textures, id, data, configFilePath);
}

VXTextureData* VXArmatureDataManager::getTextureData(const char* id) {
    if (!m_pTextureDatas || !id) return nullptr;
    return static_cast<VXTextureData*>(m_pTextureDatas->objectForKey(id));
}

void VXArmatureDataManager::removeTextureData(const char* id) { removeData(m_pTextureDatas, id); }

void VXArmatureDataManager::addArmatureFileInfo(const char* configFilePath) {
    // A null path registers nothing and leaves the auto-load flag unchanged.
    if (!configFilePath) return;
    addRelativeData(configFilePath);
    // Set before reading so that the reader loads the sheets named in the file.
    m_bAutoLoadSpriteFile = true;
    VXDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void VXArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath) {
    if (!configFilePath) return;
    addRelativeData(configFilePath);
    // Cleared so that the reader skips sheets named in the file; the one given sheet is loaded
    // after the data and listed under the file.
    m_bAutoLoadSpriteFile = false;
    VXDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void VXArmatureDataManager::addArmatureFileInfoAsync(const char* configFilePath, VXObject* target,
                                                     SEL_SCHEDULE selector) {
    if (!configFilePath) return;
    addRelativeData(configFilePath);
    m_bAutoLoadSpriteFile = true;
    // Only the file path is given; the image and plist paths are passed as empty strings.
    VXDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync("", "", configFilePath, target, selector);
}

void VXArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath) {
    // Both paths are required; if either is missing, nothing is loaded or recorded.
    if (!plistPath || !imagePath) return;
    // Recorded before loading, so removeArmatureFileInfo will remove this sheet's frames.
    m_sRelativeDatas[orEmpty(configFilePath)].plistFiles.push_back(plistPath);
    VXSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()->addSpriteFrameFromFile(plistPath, imagePath);
}

void VXArmatureDataManager::removeArmatureFileInfo(const char* configFilePath) {
    if (!configFilePath) return;
    // A copy: the removals below may run destructors that register or remove again.
    const VXRelativeData data = m_sRelativeDatas[configFilePath];
    for (const std::string& name : data.armatures) removeArmatureData(name.c_str());
    for (const std::string& name : data.animations) removeAnimationData(name.c_str());
    for (const std::string& name : data.textures) removeTextureData(name.c_str());
    for (const std::string& plist : data.plistFiles)
        VXSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
    m_sRelativeDatas.erase(configFilePath);
    VXDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void VXArmatureDataManager::addRelativeData(const char* configFilePath) {
    // emplace leaves an existing record, with its lists, untouched.
    m_sRelativeDatas.emplace(orEmpty(configFilePath), VXRelativeData());
}

VXRelativeData* VXArmatureDataManager::getRelativeData(const char* configFilePath) {
    // The returned pointer stays valid until this file's record is erased, since std::map nodes do
    // not move on insertion.
    return &m_sRelativeDatas[orEmpty(configFilePath)];
}

bool VXArmatureDataManager::isAutoLoadSpriteFile() { return m_bAutoLoadSpriteFile; }

}  // namespace extension
}  // namespace vexa
