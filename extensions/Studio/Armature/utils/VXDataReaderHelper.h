// Reads skeleton files (XML, JSON, binary) into armature records and registers them with the
// armature data registry, synchronously or on a loading thread with per-file progress.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERHELPER_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERHELPER_H

#include <rapidjson/document.h>

#include <queue>
#include <string>
#include <vector>

#include "foundation/VXObject.h"

namespace tinyxml2 {
class XMLElement;
}

namespace vexa {
namespace extension {

class VXArmatureData;
class VXBoneData;
class VXDisplayData;
class VXAnimationData;
class VXMovementData;
class VXMovementBoneData;
class VXFrameData;
class VXTextureData;
class VXContourData;
class VXBaseData;
class DocLoader;
struct stExpDocNode;

/** One asynchronous request, from submission on the main thread to its completion there. */
struct _AsyncStruct {
    std::string filename;
    /** The file's bytes, read on the loading thread. */
    std::string fileContent;
    /** 0 XML, 1 JSON, 2 binary. */
    int configType;
    std::string baseFilePath;
    /** Retained until completion; may be null. */
    VXObject* target;
    /** The progress callback; may be null. */
    SEL_SCHEDULE selector;
    bool autoLoadSpriteFile;
    /** A sprite sheet to load on completion; empty for none. */
    std::string imagePath;
    std::string plistPath;
};

/** The state of one file being decoded. */
struct _DataInfo {
    _DataInfo();
    ~_DataInfo();

    /** The request being served; null for a synchronous load. */
    _AsyncStruct* asyncStruct;
    /** Sprite sheets (paths without extension) named by the file, for the main thread. */
    std::queue<std::string> configFileQueue;
    /** Applied to the positions of JSON and binary files. */
    float contentScale;
    /** Key under which the registry records what the file added. */
    std::string filename;
    /** The file's folder with its closing "/", or "". */
    std::string baseFilePath;
    float xmlVersion;
    /** Version of the JSON or binary data, from the last armature decoded. */
    float dataVersion;

    /** A record decoded on the loading thread, registered when the main thread takes the file
     *  back (the loading thread never changes the registry). */
    struct DecodedRecord {
        enum Kind { ARMATURE, ANIMATION, TEXTURE };
        Kind kind;
        std::string name;
        VXObject* record;  // one reference, owned here until registered
    };
    std::vector<DecodedRecord> decodedRecords;

private:
    _DataInfo(const _DataInfo&) = delete;
    _DataInfo& operator=(const _DataInfo&) = delete;
};

/**
 * A process-wide reader, created on first use. Each skeleton file path is read once, until
 * removeConfigFile; the format is chosen by the extension (".xml", ".json" or ".ExportJson",
 * ".csb", compared case-sensitively).
 *
 * Asynchronous loading: the first request starts one loading thread, which reads and decodes
 * files in request order; a per-frame callback on the main thread takes at most one decoded file
 * per frame, registers its records, loads its sprite sheets and reports progress.
 *
 * Files are outside input: one that cannot be read or decoded gives a log line and registers
 * nothing (or what was sound before the damage), and still completes its request.
 */
class VXDataReaderHelper : public VXObject {
public:
    static VXDataReaderHelper* sharedDataReaderHelper();

    /** Asks the loading thread to end once its queue is empty, and waits for it. */
    virtual ~VXDataReaderHelper();

    /** Reads and registers the file now, unless the path was read before. */
    void addDataFromFile(const char* filePath);
    /** Queues the file for the loading thread (or, when the path was read before, reports the
     *  current progress at once). `imagePath` and `plistPath` name a sprite sheet to load on
     *  completion; empty for none. */
    void addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath, VXObject* target,
                              SEL_SCHEDULE selector);
    /** The main thread's per-frame completion step, scheduled while requests are pending. */
    void addDataAsyncCallBack(float dt);
    /** Forgets that the path was read (its last listing), so that it is read again. */
    void removeConfigFile(const char* configFile);

    // XML form
    static void addDataFromCache(const char* pFileContent, _DataInfo* dataInfo);
    static VXArmatureData* decodeArmature(tinyxml2::XMLElement* armatureXML, _DataInfo* dataInfo);
    static VXBoneData* decodeBone(tinyxml2::XMLElement* boneXML, _DataInfo* dataInfo);
    static VXDisplayData* decodeBoneDisplay(tinyxml2::XMLElement* displayXML, _DataInfo* dataInfo);
    static VXAnimationData* decodeAnimation(tinyxml2::XMLElement* animationXML, _DataInfo* dataInfo);
    static VXMovementData* decodeMovement(tinyxml2::XMLElement* movementXML, VXArmatureData* armatureData,
                                          _DataInfo* dataInfo);
    static VXMovementBoneData* decodeMovementBone(tinyxml2::XMLElement* movBoneXml, tinyxml2::XMLElement* parentXml,
                                                  VXBoneData* boneData, _DataInfo* dataInfo);
    static VXFrameData* decodeFrame(tinyxml2::XMLElement* frameXML, tinyxml2::XMLElement* parentFrameXml,
                                    VXBoneData* boneData, _DataInfo* dataInfo);
    static VXTextureData* decodeTexture(tinyxml2::XMLElement* textureXML, _DataInfo* dataInfo);
    static VXContourData* decodeContour(tinyxml2::XMLElement* contourXML);

    // JSON form
    static void addDataFromJsonCache(const char* fileContent, _DataInfo* dataInfo);
    static VXArmatureData* decodeArmature(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXBoneData* decodeBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXDisplayData* decodeBoneDisplay(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXAnimationData* decodeAnimation(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXMovementData* decodeMovement(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXMovementBoneData* decodeMovementBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXFrameData* decodeFrame(const rapidjson::Value& json, _DataInfo* dataInfo);
    static VXTextureData* decodeTexture(const rapidjson::Value& json);
    static VXContourData* decodeContour(const rapidjson::Value& json);
    static void decodeNode(VXBaseData* node, const rapidjson::Value& json, _DataInfo* dataInfo);

    // Binary form. The buffer holds `size` bytes and is written to while it is read.
    static void addDataFromBinaryCache(char* fileContent, unsigned long size, _DataInfo* dataInfo);
    static VXArmatureData* decodeArmature(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXBoneData* decodeBone(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXDisplayData* decodeBoneDisplay(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXAnimationData* decodeAnimation(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXMovementData* decodeMovement(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXMovementBoneData* decodeMovementBone(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXFrameData* decodeFrame(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo);
    static VXTextureData* decodeTexture(DocLoader* loader, stExpDocNode* node);
    static VXContourData* decodeContour(DocLoader* loader, stExpDocNode* node);
    static void decodeNode(VXBaseData* node, DocLoader* loader, stExpDocNode* nodeData, _DataInfo* dataInfo);

private:
    VXDataReaderHelper();

    // Shared by the three formats.
    /** Takes over the caller's reference: registers at once on a synchronous load, keeps the
     *  record for the main thread on an asynchronous one. */
    static void registerRecord(_DataInfo* dataInfo, _DataInfo::DecodedRecord::Kind kind, const std::string& name,
                               VXObject* record);
    /** Whether the sprite sheets named in the file are to be loaded. */
    static bool isAutoLoading(_DataInfo* dataInfo);
    /** Loads (synchronous) or queues (asynchronous) the sprite sheet named by the file. */
    static void addSpriteSheet(const std::string& path, _DataInfo* dataInfo);
    /** The armature an XML animation belongs to, with one reference for the caller; null when
     *  none of that name is known. */
    static VXArmatureData* findArmatureData(const std::string& name, _DataInfo* dataInfo);
    /** Old data: brings the skews of consecutive key frames within pi of each other, from the last
     *  frame backwards. */
    static void unrollSkews(VXMovementBoneData* movBoneData);
    /** Appends a copy of the last key frame at the end of the track. */
    static void appendClosingFrame(VXMovementBoneData* movBoneData);
};

/** The loading thread's body. */
void* loadData(void* data);
/** Serves one request on the loading thread: reads, decodes, hands the result back. */
void addData(_AsyncStruct* pAsyncStruct);

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERHELPER_H
