// The JSON skeleton form (".ExportJson", ".json"): every value read through the JSON access
// helper, so that a missing key, a null and a value of another type all give the default.
#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXArmatureDisplayData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXContourData.h"
#include "Studio/Armature/datas/VXContourVertex2.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/datas/VXParticleDisplayData.h"
#include "Studio/Armature/datas/VXSpriteDisplayData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/utils/VXDataReaderHelper.h"
#include "Studio/Armature/utils/VXDataReaderKeys.h"
#include "Studio/Json/DictionaryHelper.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "support/VXJsonReader.h"

namespace vexa {
namespace extension {

using namespace datakeys;

namespace {

// Every read in this file goes through this one shared DictionaryHelper instance.
DictionaryHelper* json() { return DictionaryHelper::shareHelper(); }

void takeString(std::string& field, const rapidjson::Value& object, const char* key) {
    // A nullptr default means a missing key or non-string value leaves the field unchanged,
    // instead of assigning an empty string.
    if (const char* text = json()->getStringValue_json(object, key, nullptr)) field = text;
}

}  // namespace

void VXDataReaderHelper::addDataFromJsonCache(const char* fileContent, _DataInfo* dataInfo) {
    rapidjson::Document document;
    const std::string source = "skeleton file \"" + dataInfo->filename + "\"";
    // On a parse failure, returns without registering anything or loading sprite sheets.
    if (!VXJsonReader::parse(&document, fileContent, source)) return;
    if (!document.IsObject()) {
        VXLog("%s: not a JSON object, nothing registered", source.c_str());
        return;
    }

    // Read before any armature, because decodeNode and the skin code multiply x and y by it.
    // Unlike the binary form, its place in the file does not matter.
    dataInfo->contentScale = json()->getFloatValue_json(document, CONTENT_SCALE, 1.0f);

    // Arrays are always handled in the fixed order armatures, animations, textures. Animations
    // therefore see the dataVersion of the last armature in the file.
    const int armatureCount = json()->getArrayCount_json(document, ARMATURE_DATA, 0);
    for (int i = 0; i < armatureCount; ++i) {
        VXArmatureData* armatureData =
            decodeArmature(json()->getSubDictionary_json(document, ARMATURE_DATA, i), dataInfo);
        registerRecord(dataInfo, _DataInfo::DecodedRecord::ARMATURE, armatureData->name, armatureData);
    }

    const int animationCount = json()->getArrayCount_json(document, ANIMATION_DATA, 0);
    for (int i = 0; i < animationCount; ++i) {
        VXAnimationData* animationData =
            decodeAnimation(json()->getSubDictionary_json(document, ANIMATION_DATA, i), dataInfo);
        registerRecord(dataInfo, _DataInfo::DecodedRecord::ANIMATION, animationData->name, animationData);
    }

    const int textureCount = json()->getArrayCount_json(document, TEXTURE_DATA, 0);
    for (int i = 0; i < textureCount; ++i) {
        VXTextureData* textureData = decodeTexture(json()->getSubDictionary_json(document, TEXTURE_DATA, i));
        registerRecord(dataInfo, _DataInfo::DecodedRecord::TEXTURE, textureData->name, textureData);
    }

    if (!isAutoLoading(dataInfo)) return;
    const int sheetCount = json()->getArrayCount_json(document, CONFIG_FILE_PATH, 0);
    for (int i = 0; i < sheetCount; ++i) {
        const char* path = json()->getStringValueFromArray_json(document, CONFIG_FILE_PATH, i, nullptr);
        // A null path stops the loop, so the remaining sheets are skipped.
        if (!path) break;
        addSpriteSheet(path, dataInfo);
    }
}

VXArmatureData* VXDataReaderHelper::decodeArmature(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXArmatureData* armatureData = new VXArmatureData();
    armatureData->init();
    takeString(armatureData->name, object, A_NAME);

    // An armature without a version key is read as 0.1. It is stored on both the armature and
    // dataInfo, and later decodes read it from dataInfo.
    const float version = json()->getFloatValue_json(object, VERSION, 0.1f);
    armatureData->dataVersion = version;
    dataInfo->dataVersion = version;

    const int boneCount = json()->getArrayCount_json(object, BONE_DATA, 0);
    for (int i = 0; i < boneCount; ++i) {
        VXBoneData* boneData = decodeBone(json()->getSubDictionary_json(object, BONE_DATA, i), dataInfo);
        armatureData->addBoneData(boneData);
        boneData->release();
    }
    return armatureData;
}

VXBoneData* VXDataReaderHelper::decodeBone(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXBoneData* boneData = new VXBoneData();
    boneData->init();
    // Every transform field is overwritten with its default when absent, unlike the binary reader,
    // which keeps earlier values.
    decodeNode(boneData, object, dataInfo);
    takeString(boneData->name, object, A_NAME);
    takeString(boneData->parentName, object, A_PARENT);

    const int displayCount = json()->getArrayCount_json(object, DISPLAY_DATA, 0);
    for (int i = 0; i < displayCount; ++i) {
        VXDisplayData* displayData =
            decodeBoneDisplay(json()->getSubDictionary_json(object, DISPLAY_DATA, i), dataInfo);
        // decodeBoneDisplay always returns an object here, because every case of its switch
        // assigns one.
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

VXDisplayData* VXDataReaderHelper::decodeBoneDisplay(const rapidjson::Value& object, _DataInfo* dataInfo) {
    // A missing type, or one of another JSON type, gives VX_DISPLAY_SPRITE.
    const int displayType = json()->getIntValue_json(object, A_DISPLAY_TYPE, VX_DISPLAY_SPRITE);
    VXDisplayData* displayData = nullptr;
    switch (displayType) {
        case VX_DISPLAY_SPRITE: {
            VXSpriteDisplayData* sprite = new VXSpriteDisplayData();
            takeString(sprite->displayName, object, A_NAME);
            const rapidjson::Value& skin = json()->getSubDictionary_json(object, SKIN_DATA, 0);
            // An absent skin is detected through IsNull, and skinData is then left as the
            // constructor made it.
            if (!skin.IsNull()) {
                VXBaseData& skinData = sprite->skinData;
                // Absent keys reset values to defaults here: x and y become 0 and the scales 1.
                // For example, x 10 with contentScale 2 becomes 20.
                skinData.x = json()->getFloatValue_json(skin, A_X, 0.0f) * dataInfo->contentScale;
                skinData.y = json()->getFloatValue_json(skin, A_Y, 0.0f) * dataInfo->contentScale;
                skinData.scaleX = json()->getFloatValue_json(skin, A_SCALE_X, 1.0f);
                skinData.scaleY = json()->getFloatValue_json(skin, A_SCALE_Y, 1.0f);
                skinData.skewX = json()->getFloatValue_json(skin, A_SKEW_X, 0.0f);
                skinData.skewY = json()->getFloatValue_json(skin, A_SKEW_Y, 0.0f);
            }
            displayData = sprite;
            break;
        }
        case VX_DISPLAY_ARMATURE:
            displayData = new VXArmatureDisplayData();
            takeString(displayData->displayName, object, A_NAME);
            break;
        case VX_DISPLAY_PARTICLE:
            displayData = new VXParticleDisplayData();
            // Without a plist string, displayName keeps its constructed value; otherwise the path
            // is resolved against baseFilePath.
            if (const char* plist = json()->getStringValue_json(object, A_PLIST, nullptr))
                displayData->displayName =
                    VXFileUtils::sharedFileUtils()->fullPathForReferencedName(plist, dataInfo->baseFilePath);
            break;
        // Unknown types get an empty sprite display, which keeps the unknown type number.
        default:
            displayData = new VXSpriteDisplayData();
            break;
    }
    displayData->displayType = displayType;
    return displayData;
}

VXAnimationData* VXDataReaderHelper::decodeAnimation(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXAnimationData* animationData = new VXAnimationData();
    takeString(animationData->name, object, A_NAME);

    const int movementCount = json()->getArrayCount_json(object, MOVEMENT_DATA, 0);
    for (int i = 0; i < movementCount; ++i) {
        VXMovementData* movementData =
            decodeMovement(json()->getSubDictionary_json(object, MOVEMENT_DATA, i), dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    }
    return animationData;
}

VXMovementData* VXDataReaderHelper::decodeMovement(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXMovementData* movementData = new VXMovementData();
    takeString(movementData->name, object, A_NAME);
    // A missing loop key means the movement loops.
    movementData->loop = json()->getBooleanValue_json(object, A_LOOP, true);
    movementData->durationTween = boundedFileInt(json()->getIntValue_json(object, A_DURATION_TWEEN, 0));
    movementData->durationTo = boundedFileInt(json()->getIntValue_json(object, A_DURATION_TO, 0));
    movementData->duration = boundedFileInt(json()->getIntValue_json(object, A_DURATION, 0));
    // The scale key is read only when A_DURATION exists. A movement without a duration key always
    // gets 1, whatever its scale key holds.
    movementData->scale = json()->checkObjectExist_json(object, A_DURATION)
                              ? json()->getFloatValue_json(object, A_MOVEMENT_SCALE, 1.0f)
                              : 1.0f;
    movementData->tweenEasing =
        static_cast<VXTweenType>(json()->getIntValue_json(object, A_TWEEN_EASING, TWEEN_LINEAR));

    const int trackCount = json()->getArrayCount_json(object, MOVEMENT_BONE_DATA, 0);
    for (int i = 0; i < trackCount; ++i) {
        VXMovementBoneData* movBoneData =
            decodeMovementBone(json()->getSubDictionary_json(object, MOVEMENT_BONE_DATA, i), dataInfo);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
    }
    return movementData;
}

VXMovementBoneData* VXDataReaderHelper::decodeMovementBone(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXMovementBoneData* movBoneData = new VXMovementBoneData();
    movBoneData->init();
    movBoneData->delay = json()->getFloatValue_json(object, A_MOVEMENT_DELAY, 0.0f);
    takeString(movBoneData->name, object, A_NAME);

    // Same rule as the binary reader: old files give each frame a duration, and start indices are
    // built from running totals, for example 3, 2, 4 giving 0, 3, 5.
    const bool durations = dataInfo->dataVersion < VERSION_COMBINED;
    const int frameCount = json()->getArrayCount_json(object, FRAME_DATA, 0);
    for (int i = 0; i < frameCount; ++i) {
        VXFrameData* frameData = decodeFrame(json()->getSubDictionary_json(object, FRAME_DATA, i), dataInfo);
        movBoneData->addFrameData(frameData);
        frameData->release();
        if (durations) {
            frameData->frameIndex = boundedFileInt(static_cast<double>(movBoneData->duration));
            movBoneData->duration += frameData->duration;
        }
    }

    // Both post-passes run only after every frame of the track is added.
    if (dataInfo->dataVersion < VERSION_CHANGE_ROTATION_RANGE) unrollSkews(movBoneData);
    if (durations) appendClosingFrame(movBoneData);
    return movBoneData;
}

VXFrameData* VXDataReaderHelper::decodeFrame(const rapidjson::Value& object, _DataInfo* dataInfo) {
    VXFrameData* frameData = new VXFrameData();
    decodeNode(frameData, object, dataInfo);

    frameData->tweenEasing = static_cast<VXTweenType>(json()->getIntValue_json(object, A_TWEEN_EASING, TWEEN_LINEAR));
    frameData->displayIndex = json()->getIntValue_json(object, A_DISPLAY_INDEX, 0);
    frameData->blendFunc.src = static_cast<unsigned int>(json()->getIntValue_json(object, A_BLEND_SRC, 1));
    frameData->blendFunc.dst = static_cast<unsigned int>(json()->getIntValue_json(object, A_BLEND_DST, 771));
    // A missing tween key means the frame tweens.
    frameData->isTween = json()->getBooleanValue_json(object, A_TWEEN_FRAME, true);
    takeString(frameData->event, object, A_EVENT);

    // Only one of the two keys is read, depending on the version the last armature set.
    if (dataInfo->dataVersion < VERSION_COMBINED)
        frameData->duration = boundedFileInt(json()->getIntValue_json(object, A_DURATION, 1));
    else
        frameData->frameIndex = boundedFileInt(json()->getIntValue_json(object, A_FRAME_INDEX, 0));

    const int paramCount = json()->getArrayCount_json(object, A_EASING_PARAM, 0);
    if (paramCount > 0) {
        // Holds one float per array entry; an entry that is missing or not a number gives 0.
        frameData->easingParams = new float[paramCount];
        for (int i = 0; i < paramCount; ++i)
            frameData->easingParams[i] = json()->getFloatValueFromArray_json(object, A_EASING_PARAM, i, 0.0f);
    }
    return frameData;
}

VXTextureData* VXDataReaderHelper::decodeTexture(const rapidjson::Value& object) {
    VXTextureData* textureData = new VXTextureData();
    textureData->init();
    takeString(textureData->name, object, A_NAME);
    textureData->width = json()->getFloatValue_json(object, A_WIDTH, 0.0f);
    textureData->height = json()->getFloatValue_json(object, A_HEIGHT, 0.0f);
    textureData->pivotX = json()->getFloatValue_json(object, A_PIVOT_X, 0.0f);
    textureData->pivotY = json()->getFloatValue_json(object, A_PIVOT_Y, 0.0f);

    const int contourCount = json()->getArrayCount_json(object, CONTOUR_DATA, 0);
    for (int i = 0; i < contourCount; ++i) {
        VXContourData* contourData = decodeContour(json()->getSubDictionary_json(object, CONTOUR_DATA, i));
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

VXContourData* VXDataReaderHelper::decodeContour(const rapidjson::Value& object) {
    VXContourData* contourData = new VXContourData();
    contourData->init();

    const int vertexCount = json()->getArrayCount_json(object, VERTEX_POINT, 0);
    // Reverse order as in the binary reader: file points p0, p1, p2 end up as p2, p1, p0, with no
    // contentScale applied.
    for (int i = vertexCount - 1; i >= 0; --i) {
        const rapidjson::Value& point = json()->getSubDictionary_json(object, VERTEX_POINT, i);
        VXContourVertex2* vertex = new VXContourVertex2(json()->getFloatValue_json(point, A_X, 0.0f),
                                                        json()->getFloatValue_json(point, A_Y, 0.0f));
        contourData->vertexList.addObject(vertex);
        vertex->release();
    }
    return contourData;
}

void VXDataReaderHelper::decodeNode(VXBaseData* node, const rapidjson::Value& object, _DataInfo* dataInfo) {
    // Every transform field is assigned, so an absent key resets it. Only x and y are scaled, for
    // example 40 at scale 0.5 giving 20.
    node->x = json()->getFloatValue_json(object, A_X, 0.0f) * dataInfo->contentScale;
    node->y = json()->getFloatValue_json(object, A_Y, 0.0f) * dataInfo->contentScale;
    node->zOrder = boundedFileInt(json()->getIntValue_json(object, A_Z, 0));
    node->skewX = json()->getFloatValue_json(object, A_SKEW_X, 0.0f);
    node->skewY = json()->getFloatValue_json(object, A_SKEW_Y, 0.0f);
    node->scaleX = json()->getFloatValue_json(object, A_SCALE_X, 1.0f);
    node->scaleY = json()->getFloatValue_json(object, A_SCALE_Y, 1.0f);

    const rapidjson::Value* color = nullptr;
    // Newer files hold the colour under COLOR_INFO; older ones have it looked up by position 0
    // instead of by key.
    if (dataInfo->dataVersion >= VERSION_COLOR_READING) {
        if (json()->checkObjectExist_json(object, COLOR_INFO))
            color = &json()->getSubDictionary_json(object, COLOR_INFO);
    } else if (json()->checkObjectExist_json(object, 0)) {
        color = &json()->getSubDictionary_json(object, 0);
    }
    // A channel missing from a found colour object becomes 255. useColor is set only when a colour
    // object was found.
    if (color) {
        node->a = boundedFileInt(json()->getIntValue_json(*color, A_ALPHA, 255));
        node->r = boundedFileInt(json()->getIntValue_json(*color, A_RED, 255));
        node->g = boundedFileInt(json()->getIntValue_json(*color, A_GREEN, 255));
        node->b = boundedFileInt(json()->getIntValue_json(*color, A_BLUE, 255));
        node->useColor = true;
    }
}

}  // namespace extension
}  // namespace vexa
