/*
 * Reads skeleton files and hands their decoded records to the armature registry, either at once on
 * the caller's thread or through one loading thread. An asynchronous request goes as an
 * _AsyncStruct into a locked queue; the loading thread pops it, reads the file under the file-data
 * lock, and decodes it into a _DataInfo that collects records instead of registering them, then
 * pushes that onto the result deque. A per-frame main-thread callback, scheduled while requests
 * are pending, takes one _DataInfo per frame, registers its records under the registry lock, loads
 * its sprite sheets, reports progress and releases the requester. The thread's state is created by
 * the first request and freed only after the destructor joins the thread; when the thread cannot
 * start, requests are served synchronously instead.
 */
#include "Studio/Armature/utils/VXDataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "Studio/Armature/utils/VXDataReaderKeys.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXThread.h"

namespace vexa {
namespace extension {

namespace {

// The first three codes match _AsyncStruct::configType (0 XML, 1 JSON, 2 binary); the asynchronous
// path turns kUnknown into kXML, while addDataFromFile refuses it.
enum { kXML = 0, kJSON = 1, kBinary = 2, kUnknown = -1 };
VXDataReaderHelper* s_DataReaderHelper = nullptr;
// Every path asked for, loaded or still queued, including those with unknown extensions; a listed
// path is not read again until removeConfigFile drops it.
std::vector<std::string> s_arrConfigFileList;

// The loading thread's state is created by the first asynchronous request and only freed once
// the thread has been joined: nothing a running thread waits on is ever destroyed under it,
// not even at process exit.
std::queue<_AsyncStruct*>* s_pAsyncStructQueue = nullptr;
std::deque<_DataInfo*>* s_pDataQueue = nullptr;  // a deque: the loading thread searches it
// Requests submitted but not yet completed on the main thread.
uint64_t s_nAsyncRefCount = 0;
// Requests in the current batch, reset when none is pending; progress is (total - pending) /
// total, so with 3 queued and 1 done it is (3 - 2) / 3, about 0.33.
uint64_t s_nAsyncRefTotalCount = 0;
std::thread* s_loadingThread = nullptr;
// The thread tests it before waiting and the destructor sets it before notifying, both under the
// same lock, so the wake-up cannot fall between the test and the wait.
bool need_quit = false;  // under s_SleepMutex
std::condition_variable* s_SleepCondition = nullptr;
std::mutex* s_SleepMutex = nullptr;
std::mutex* s_asyncStructQueueMutex = nullptr;
std::mutex* s_DataInfoMutex = nullptr;
// Serialises file reads on the loading thread against sprite-sheet loading on the main thread,
// since both go through the file utilities.
std::mutex* s_GetFileDataMutex = nullptr;

// "assets/hero.json" gives "assets/"; "hero.json" gives "".
std::string basePathOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only the text after the last dot counts and it is compared exactly, so "hero.JSON" and
// "hero.json.bak" are unknown.
int configTypeOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return kUnknown;
    const std::string ext = path.substr(dot);
    if (ext == ".xml") return kXML;
    if (ext == ".json" || ext == ".ExportJson") return kJSON;
    if (ext == ".csb") return kBinary;
    return kUnknown;
}

bool isListed(const std::string& path) {
    return std::find(s_arrConfigFileList.begin(), s_arrConfigFileList.end(), path) != s_arrConfigFileList.end();
}

/** The whole file through the file utilities; empty when it cannot be read. */
std::string readFile(const std::string& path, int configType) {
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path.c_str());
    unsigned long size = 0;
    // Binary files are opened with "rb" so that no newline translation alters their bytes; the
    // text formats use "r".
    unsigned char* bytes = files->getFileData(fullPath.c_str(), configType == kBinary ? "rb" : "r", &size);
    std::string content;
    // A null result leaves content empty, which decode treats as nothing to register.
    if (bytes) content.assign(reinterpret_cast<char*>(bytes), size);
    delete[] bytes;
    if (content.empty()) VXLog("skeleton file \"%s\" could not be read", path.c_str());
    return content;
}

// An unreadable or empty file decodes nothing and registers nothing.
void decode(std::string& content, int configType, _DataInfo* dataInfo) {
    if (content.empty()) return;
    switch (configType) {
        case kXML:
            VXDataReaderHelper::addDataFromCache(content.c_str(), dataInfo);
            break;
        case kJSON:
            VXDataReaderHelper::addDataFromJsonCache(content.c_str(), dataInfo);
            break;
        case kBinary:
            // The binary decoder writes into the buffer, so it gets the string's own mutable
            // bytes; content is non-empty here, so &content[0] is valid.
            VXDataReaderHelper::addDataFromBinaryCache(&content[0], content.size(), dataInfo);
            break;
        default:
            break;
    }
}

// Set when the loading thread cannot be started (a system at its limit of threads): the files are
// read on the main thread as they are asked for, until the helper is purged.
bool s_noLoadingThread = false;

// Called only when no thread runs, either because it never started or after join; the null
// pointers let a later request start a new thread.
void freeLoadingState() {
    delete s_pAsyncStructQueue;
    delete s_pDataQueue;
    delete s_SleepCondition;
    delete s_SleepMutex;
    delete s_asyncStructQueueMutex;
    delete s_DataInfoMutex;
    delete s_GetFileDataMutex;
    s_pAsyncStructQueue = nullptr;
    s_pDataQueue = nullptr;
    s_SleepCondition = nullptr;
    s_SleepMutex = nullptr;
    s_asyncStructQueueMutex = nullptr;
    s_DataInfoMutex = nullptr;
    s_GetFileDataMutex = nullptr;
    s_nAsyncRefCount = 0;
    s_nAsyncRefTotalCount = 0;
}

// Every shared object exists before the thread starts, because loadData uses them without checks;
// need_quit is cleared so that a restarted thread does not end at once.
void startLoadingThread() {
    s_pAsyncStructQueue = new std::queue<_AsyncStruct*>();
    s_pDataQueue = new std::deque<_DataInfo*>();
    s_SleepCondition = new std::condition_variable();
    s_SleepMutex = new std::mutex();
    s_asyncStructQueueMutex = new std::mutex();
    s_DataInfoMutex = new std::mutex();
    s_GetFileDataMutex = new std::mutex();
    need_quit = false;
    try {
        // std::thread reports a thread it cannot start by throwing std::system_error.
        s_loadingThread = new std::thread(loadData, nullptr);
    } catch (const std::system_error& error) {
        VXLog("skeleton files: no thread to load them (%s); they are read as they are asked for", error.what());
        // Nothing of the thread's is kept for a run that will not have it.
        freeLoadingState();
        // Stays set until the helper is destroyed, so that later requests do not try the thread
        // again.
        s_noLoadingThread = true;
    }
}

// With no thread there is nothing to join, and a failed start has already freed its state.
void stopLoadingThread() {
    if (!s_loadingThread) return;
    {
        std::lock_guard<std::mutex> sleep(*s_SleepMutex);
        need_quit = true;
    }
    // The thread tests need_quit only once its request queue is empty, so it drains that queue
    // before ending.
    s_SleepCondition->notify_one();
    // Once the thread has joined, every request has become a _DataInfo in s_pDataQueue.
    s_loadingThread->join();
    delete s_loadingThread;
    s_loadingThread = nullptr;
    // The thread served every request before it ended; what it handed back is dropped.
    while (!s_pDataQueue->empty()) {
        _DataInfo* dataInfo = s_pDataQueue->front();
        s_pDataQueue->pop_front();
        if (dataInfo->asyncStruct && dataInfo->asyncStruct->target) dataInfo->asyncStruct->target->release();
        delete dataInfo->asyncStruct;
        delete dataInfo;
    }
    freeLoadingState();
}

/** A private copy of an armature's bone names and parents, for a decode on the loading thread
 *  that must not hold on to a record the main thread may release. */
VXArmatureData* copyBoneTree(VXArmatureData* source) {
    // The copy carries the one reference from new, which findArmatureData hands to its caller.
    VXArmatureData* copy = new VXArmatureData();
    copy->init();
    copy->name = source->name;
    copy->dataVersion = source->dataVersion;
    VXDictElement* element = nullptr;
    VXDICT_FOREACH(&source->boneDataDic, element) {
        VXBoneData* bone = static_cast<VXBoneData*>(element->getObject());
        VXBoneData* boneCopy = new VXBoneData();
        boneCopy->init();
        boneCopy->name = bone->name;
        boneCopy->parentName = bone->parentName;
        copy->addBoneData(boneCopy);
        boneCopy->release();
    }
    return copy;
}

/** The newest armature of that name among records decoded but not yet registered. */
VXArmatureData* findDecodedArmature(const _DataInfo* dataInfo, const std::string& name) {
    // Searched from the back, so when a file decodes two armatures of one name, the later one is
    // found.
    for (auto it = dataInfo->decodedRecords.rbegin(); it != dataInfo->decodedRecords.rend(); ++it)
        if (it->kind == _DataInfo::DecodedRecord::ARMATURE && it->name == name)
            return static_cast<VXArmatureData*>(it->record);
    return nullptr;
}

// Does not take over the DecodedRecord's reference; each caller releases it after this call.
void addToRegistry(VXArmatureDataManager* manager, const _DataInfo::DecodedRecord& decoded, const char* file) {
    const char* name = decoded.name.c_str();
    switch (decoded.kind) {
        case _DataInfo::DecodedRecord::ARMATURE:
            manager->addArmatureData(name, static_cast<VXArmatureData*>(decoded.record), file);
            break;
        case _DataInfo::DecodedRecord::ANIMATION:
            manager->addAnimationData(name, static_cast<VXAnimationData*>(decoded.record), file);
            break;
        case _DataInfo::DecodedRecord::TEXTURE:
            manager->addTextureData(name, static_cast<VXTextureData*>(decoded.record), file);
            break;
    }
}

}  // namespace

// A null asyncStruct marks a synchronous load; the scale and versions stay zero until a decoder
// sets them.
_DataInfo::_DataInfo() : asyncStruct(nullptr), contentScale(0.0f), xmlVersion(0.0f), dataVersion(0.0f) {}

_DataInfo::~_DataInfo() {
    // Records still held here were never registered, because the callback clears the vector after
    // registering, so each one's single reference is released here.
    for (DecodedRecord& decoded : decodedRecords) decoded.record->release();
}

VXDataReaderHelper* VXDataReaderHelper::sharedDataReaderHelper() {
    // The destructor clears this pointer, so a call after it creates a new helper.
    if (!s_DataReaderHelper) s_DataReaderHelper = new VXDataReaderHelper();
    return s_DataReaderHelper;
}

VXDataReaderHelper::VXDataReaderHelper() {}

VXDataReaderHelper::~VXDataReaderHelper() {
    // Joins the thread before anything it uses is freed; results not yet taken are dropped.
    stopLoadingThread();
    // A later helper tries to start the loading thread again.
    s_noLoadingThread = false;
    if (s_DataReaderHelper == this) s_DataReaderHelper = nullptr;
}

void VXDataReaderHelper::addDataFromFile(const char* filePath) {
    if (!filePath) return;
    const std::string path = filePath;
    // The path is listed before the extension test, so an unknown file is refused again until
    // removeConfigFile.
    if (isListed(path)) return;
    s_arrConfigFileList.push_back(path);

    const int configType = configTypeOf(path);
    if (configType == kUnknown) {
        VXLog("skeleton file \"%s\": unknown extension, nothing read", filePath);
        return;
    }

    // A stack _DataInfo with no asyncStruct: registerRecord registers each record at once and
    // addSpriteSheet loads sheets at once.
    _DataInfo dataInfo;
    dataInfo.filename = path;
    dataInfo.baseFilePath = basePathOf(path);
    std::string content = readFile(path, configType);
    decode(content, configType, &dataInfo);
}

void VXDataReaderHelper::addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath,
                                              VXObject* target, SEL_SCHEDULE selector) {
    if (!filePath) return;
    const std::string path = filePath;
    // A path already read or still queued is not queued twice; the requester gets the batch's
    // current progress at once, 1 when nothing is pending, and 0.75 with 1 of 4 left.
    if (isListed(path)) {
        if (target && selector) {
            float percent = 1.0f;
            if (s_nAsyncRefCount != 0 || s_nAsyncRefTotalCount != 0)
                percent = static_cast<float>(s_nAsyncRefTotalCount - s_nAsyncRefCount) / s_nAsyncRefTotalCount;
            (target->*selector)(percent);
        }
        return;
    }
    s_arrConfigFileList.push_back(path);

    // Created here, on the main thread, before the loading thread can ask for them.
    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
    DictionaryHelper::shareHelper();

    // The first request creates the thread's state; after a failed start, s_noLoadingThread sends
    // every request down the synchronous path below.
    if (!s_pAsyncStructQueue && !s_noLoadingThread) startLoadingThread();
    if (s_noLoadingThread) {
        // Read here and registered at once; the requester is answered at once, as for a file read
        // before.
        _DataInfo dataInfo;
        dataInfo.filename = path;
        dataInfo.baseFilePath = basePathOf(path);
        const int configType = configTypeOf(path);
        // As on the thread path, an unknown extension is read as XML here.
        std::string content = readFile(path, configType == kUnknown ? kXML : configType);
        decode(content, configType == kUnknown ? kXML : configType, &dataInfo);
        // The sheet is loaded only when both names are non-empty.
        if (imagePath && *imagePath && plistPath && *plistPath && manager) {
            manager->addSpriteFrameFromFile(plistPath, imagePath, "");
        }
        if (target && selector) (target->*selector)(1.0f);
        return;
    }

    // The callback is scheduled once per batch, by the first pending request, with interval 0, so
    // it runs every frame.
    if (s_nAsyncRefCount == 0) {
        VXDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(VXDataReaderHelper::addDataAsyncCallBack), this, 0, false);
    }
    ++s_nAsyncRefCount;
    ++s_nAsyncRefTotalCount;

    // Released when the request completes in the callback, or dropped in stopLoadingThread.
    if (target) target->retain();

    _AsyncStruct* request = new _AsyncStruct();
    request->filename = path;
    request->baseFilePath = basePathOf(path);
    request->target = target;
    request->selector = selector;
    // The flag is captured now so that the loading thread does not ask the manager for it.
    request->autoLoadSpriteFile = manager ? manager->isAutoLoadSpriteFile() : false;
    request->imagePath = imagePath ? imagePath : "";
    request->plistPath = plistPath ? plistPath : "";
    const int configType = configTypeOf(path);
    request->configType = configType == kUnknown ? kXML : configType;

    {
        std::lock_guard<std::mutex> queue(*s_asyncStructQueueMutex);
        s_pAsyncStructQueue->push(request);
    }
    // The notify happens under the sleep lock, which the thread holds from its second queue test
    // until it waits, so this push is either seen by that test or its notify wakes the wait.
    std::lock_guard<std::mutex> sleep(*s_SleepMutex);
    s_SleepCondition->notify_one();
}

void* loadData(void*) {
    for (;;) {
        VXThread thread;
        thread.createAutoreleasePool();

        _AsyncStruct* request = nullptr;
        {
            std::lock_guard<std::mutex> queue(*s_asyncStructQueueMutex);
            if (!s_pAsyncStructQueue->empty()) {
                request = s_pAsyncStructQueue->front();
                s_pAsyncStructQueue->pop();
            }
        }
        // A file is read and decoded with no queue lock held, so requesters can keep pushing
        // meanwhile.
        if (request) {
            addData(request);
            continue;
        }

        // The queue is tested again under the sleep lock, which a requester takes to signal:
        // a request pushed after the test above is either seen here or wakes the wait.
        std::unique_lock<std::mutex> sleep(*s_SleepMutex);
        bool empty;
        {
            std::lock_guard<std::mutex> queue(*s_asyncStructQueueMutex);
            empty = s_pAsyncStructQueue->empty();
        }
        // A request pushed between the two tests is served before quitting is considered.
        if (!empty) continue;
        if (need_quit) break;
        // The wait releases the sleep lock; any wake-up, spurious or not, loops back to the queue.
        s_SleepCondition->wait(sleep);
    }
    return nullptr;
}

void addData(_AsyncStruct* pAsyncStruct) {
    {
        std::lock_guard<std::mutex> files(*s_GetFileDataMutex);
        pAsyncStruct->fileContent = readFile(pAsyncStruct->filename, pAsyncStruct->configType);
    }

    // With asyncStruct set, the decoders collect records and sprite-sheet names instead of
    // touching the registry or loading files.
    _DataInfo* dataInfo = new _DataInfo();
    dataInfo->asyncStruct = pAsyncStruct;
    dataInfo->filename = pAsyncStruct->filename;
    dataInfo->baseFilePath = pAsyncStruct->baseFilePath;
    decode(pAsyncStruct->fileContent, pAsyncStruct->configType, dataInfo);
    // The bytes are no longer needed; the request waits in the result queue until a frame takes it.
    std::string().swap(pAsyncStruct->fileContent);

    // Pushed only after decoding ends, so the main thread never sees a half-filled _DataInfo.
    std::lock_guard<std::mutex> results(*s_DataInfoMutex);
    s_pDataQueue->push_back(dataInfo);
}

void VXDataReaderHelper::addDataAsyncCallBack(float) {
    // Null before the first asynchronous request and after the state is freed.
    if (!s_pDataQueue) return;
    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();

    _DataInfo* dataInfo = nullptr;
    {
        // Taken and registered under the registry's lock, so that a lookup on the loading thread
        // finds the records either still in the queue or already in the registry.
        std::lock_guard<std::recursive_mutex> registry(manager->m_registryMutex);
        {
            std::lock_guard<std::mutex> results(*s_DataInfoMutex);
            // With no result ready this frame, the guards release both locks and the callback
            // waits for the next frame.
            if (s_pDataQueue->empty()) return;
            dataInfo = s_pDataQueue->front();
            s_pDataQueue->pop_front();
        }
        for (_DataInfo::DecodedRecord& decoded : dataInfo->decodedRecords) {
            addToRegistry(manager, decoded, dataInfo->filename.c_str());
            // Registration does not take the decoded reference, so it is released here; the clear
            // below keeps the destructor from releasing it again.
            decoded.record->release();
        }
        dataInfo->decodedRecords.clear();
    }

    _AsyncStruct* request = dataInfo->asyncStruct;
    if (!request->imagePath.empty() && !request->plistPath.empty()) {
        std::lock_guard<std::mutex> files(*s_GetFileDataMutex);
        manager->addSpriteFrameFromFile(request->plistPath.c_str(), request->imagePath.c_str(), "");
    }
    // Sprite sheets named inside the file are resolved here, on the main thread, against the
    // file's folder; a name that does not resolve is skipped.
    while (!dataInfo->configFileQueue.empty()) {
        const std::string path = dataInfo->configFileQueue.front();
        dataInfo->configFileQueue.pop();
        const std::string stem = VXFileUtils::sharedFileUtils()->fullPathForReferencedName(path, dataInfo->baseFilePath);
        if (stem.empty()) continue;
        const std::string plist = stem + ".plist";
        const std::string image = stem + ".png";
        std::lock_guard<std::mutex> files(*s_GetFileDataMutex);
        manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), "");
    }

    // Decremented before progress is reported, so the file just completed counts: with a batch of
    // 2, the first completion reports (2 - 1) / 2 = 0.5.
    --s_nAsyncRefCount;
    if (request->target && request->selector) {
        const float percent = static_cast<float>(s_nAsyncRefTotalCount - s_nAsyncRefCount) / s_nAsyncRefTotalCount;
        (request->target->*request->selector)(percent);
    }
    if (request->target) request->target->release();

    delete request;
    delete dataInfo;

    // The batch is over: the total restarts from zero and the callback is unscheduled until the
    // next first request.
    if (s_nAsyncRefCount == 0) {
        s_nAsyncRefTotalCount = 0;
        VXDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(VXDataReaderHelper::addDataAsyncCallBack), this);
    }
}

void VXDataReaderHelper::removeConfigFile(const char* configFile) {
    if (!configFile) return;
    // Only the latest listing is removed; std::next(it).base() is the forward iterator to the
    // element it points at.
    for (auto it = s_arrConfigFileList.rbegin(); it != s_arrConfigFileList.rend(); ++it) {
        if (*it == configFile) {
            s_arrConfigFileList.erase(std::next(it).base());
            return;
        }
    }
}

void VXDataReaderHelper::registerRecord(_DataInfo* dataInfo, _DataInfo::DecodedRecord::Kind kind,
                                        const std::string& name, VXObject* record) {
    // On the loading thread the caller's reference moves into the vector; on a synchronous load it
    // is released after registration.
    if (dataInfo->asyncStruct) {
        dataInfo->decodedRecords.push_back({kind, name, record});
        return;
    }
    addToRegistry(VXArmatureDataManager::sharedArmatureDataManager(), {kind, name, record}, dataInfo->filename.c_str());
    record->release();
}

bool VXDataReaderHelper::isAutoLoading(_DataInfo* dataInfo) {
    // Asynchronous loads use the flag captured at submission, so the loading thread does not read
    // the manager.
    if (dataInfo->asyncStruct) return dataInfo->asyncStruct->autoLoadSpriteFile;
    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
    return manager && manager->isAutoLoadSpriteFile();
}

// "skin/arm.png" gives the stem "skin/arm", which resolves to a sheet "<resolved>.plist" with
// "<resolved>.png"; on the loading thread only the stem is queued for the callback.
void VXDataReaderHelper::addSpriteSheet(const std::string& path, _DataInfo* dataInfo) {
    const size_t dot = path.find_last_of('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    if (dataInfo->asyncStruct) {
        dataInfo->configFileQueue.push(stem);
        return;
    }
    const std::string sheet = VXFileUtils::sharedFileUtils()->fullPathForReferencedName(stem, dataInfo->baseFilePath);
    if (sheet.empty()) return;
    const std::string plist = sheet + ".plist";
    const std::string image = sheet + ".png";
    VXArmatureDataManager::sharedArmatureDataManager()->addSpriteFrameFromFile(plist.c_str(), image.c_str(),
                                                                               dataInfo->filename.c_str());
}

VXArmatureData* VXDataReaderHelper::findArmatureData(const std::string& name, _DataInfo* dataInfo) {
    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
    if (!dataInfo->asyncStruct) {
        VXArmatureData* registered = manager ? manager->getArmatureData(name.c_str()) : nullptr;
        // On a synchronous load the registered record is retained, so the caller gets its own
        // reference as findArmatureData promises.
        if (registered) registered->retain();
        return registered;
    }

    // Loading thread: this file's own records first, then files decoded before it and not yet
    // taken by the main thread, then the registry; what belongs to others is copied under lock.
    if (VXArmatureData* own = findDecodedArmature(dataInfo, name)) {
        own->retain();
        return own;
    }
    if (!manager) return nullptr;
    // The registry lock is taken before the result lock, as in the callback, so a file moving from
    // the queue to the registry is found in exactly one place.
    std::lock_guard<std::recursive_mutex> registry(manager->m_registryMutex);
    {
        std::lock_guard<std::mutex> results(*s_DataInfoMutex);
        for (auto it = s_pDataQueue->rbegin(); it != s_pDataQueue->rend(); ++it)
            if (VXArmatureData* pending = findDecodedArmature(*it, name)) return copyBoneTree(pending);
    }
    VXArmatureData* registered = manager->getArmatureData(name.c_str());
    return registered ? copyBoneTree(registered) : nullptr;
}

void VXDataReaderHelper::unrollSkews(VXMovementBoneData* movBoneData) {
    const unsigned int count = movBoneData->frameList.count();
    // Walks j from the last frame down to 1, moving frame j-1 against the already-moved frame j;
    // fewer than two frames run no step. With skews 3.0 then -3.0, the difference -6.0 is below
    // -pi, so the first becomes 3.0 - 2pi, about -3.28.
    for (unsigned int j = count > 0 ? count - 1 : 0; j > 0; --j) {
        VXFrameData* frame = movBoneData->getFrameData(static_cast<int>(j));
        VXFrameData* previous = movBoneData->getFrameData(static_cast<int>(j) - 1);
        const float differenceX = frame->skewX - previous->skewX;
        if (differenceX < -M_PI || differenceX > M_PI)
            previous->skewX =
                static_cast<float>(differenceX < 0 ? previous->skewX - 2 * M_PI : previous->skewX + 2 * M_PI);
        const float differenceY = frame->skewY - previous->skewY;
        if (differenceY < -M_PI || differenceY > M_PI)
            previous->skewY =
                static_cast<float>(differenceY < 0 ? previous->skewY - 2 * M_PI : previous->skewY + 2 * M_PI);
    }
}

void VXDataReaderHelper::appendClosingFrame(VXMovementBoneData* movBoneData) {
    VXFrameData* last = static_cast<VXFrameData*>(movBoneData->frameList.lastObject());
    // An empty track gets no closing frame.
    if (!last) return;
    VXFrameData* closing = new VXFrameData();
    closing->copy(last);
    // The copy sits at the track's duration, so a last key frame at 20 in a track of 30 holds its
    // pose until frame 30.
    closing->frameIndex = boundedFileInt(static_cast<double>(movBoneData->duration));
    movBoneData->addFrameData(closing);
    closing->release();
}

}  // namespace extension
}  // namespace vexa
