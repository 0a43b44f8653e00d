// The XML skeleton form (".xml"): y grows downwards, angles are in degrees, bones carry no rest
// transform, and key frames are given in the armature's space and made relative to the parent
// bone's key frame as they are read.
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXArmatureDisplayData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXContourData.h"
#include "Studio/Armature/datas/VXContourVertex2.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/datas/VXSpriteDisplayData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/utils/VXDataReaderHelper.h"
#include "Studio/Armature/utils/VXDataReaderKeys.h"
#include "Studio/Armature/utils/VXTransformHelp.h"
#include "platform/VXCommon.h"

using tinyxml2::XML_SUCCESS;
using tinyxml2::XMLElement;

namespace vexa {
namespace extension {

using namespace datakeys;

namespace {

// Degrees to radians, in single precision.
const float kDegree = 0.017453292f;

// Copies the attribute's text only when the attribute exists. A missing attribute leaves the field
// untouched, so defaults set before the call survive.
void takeString(std::string& field, const XMLElement* element, const char* name) {
    if (const char* text = element->Attribute(name)) field = text;
}

/** An integer attribute held to the file limit; without one the field stays as it was. */
void takeBounded(int& field, const XMLElement* element, const char* name) {
    int value = 0;
    // The query fails both for a missing attribute and for text that is not an integer, and in
    // either case the field is not written.
    if (element->QueryIntAttribute(name, &value) == XML_SUCCESS) field = boundedFileInt(value);
}

/** "NaN" is linear; the editor's 2 means sine in-out. */
void takeEasing(VXTweenType& field, const XMLElement* element) {
    // The "NaN" text is checked before the integer query because that query would fail on it and
    // leave the field unchanged.
    const char* text = element->Attribute(A_TWEEN_EASING);
    if (!text) return;
    if (std::strcmp(text, FL_NAN) == 0) {
        field = TWEEN_LINEAR;
        return;
    }
    int easing = 0;
    // Only 2 is remapped, to 3. Any other integer is cast to VXTweenType as it is, so twE="5"
    // gives 5, and any non-integer text other than "NaN" leaves the field as it was.
    if (element->QueryIntAttribute(A_TWEEN_EASING, &easing) == XML_SUCCESS)
        field = static_cast<VXTweenType>(easing == 2 ? 3 : easing);
}

/** Position (y flipped) and skews (degrees, y flipped) of a key frame element, by version. */
void readPositionAndSkew(VXBaseData& node, const XMLElement* element, const _DataInfo* dataInfo) {
    // Files below VERSION_2_0 use the short x and y names, later ones the vexa_ names.
    const bool vexaNames = dataInfo->xmlVersion >= VERSION_2_0;
    float value = 0.0f;
    if (element->QueryFloatAttribute(vexaNames ? A_VEXA_X : A_X, &value) == XML_SUCCESS) node.x = value;
    // Each value is written only when its attribute parses, so missing ones keep the node's
    // earlier values. y is negated to turn the file's downward y upward.
    if (element->QueryFloatAttribute(vexaNames ? A_VEXA_Y : A_Y, &value) == XML_SUCCESS) node.y = -value;
    // Degrees become radians, and skewY is negated as y is: kX="90" gives skewX ≈ 1.5708, while
    // kY="90" gives skewY ≈ −1.5708.
    if (element->QueryFloatAttribute(A_SKEW_X, &value) == XML_SUCCESS) node.skewX = value * kDegree;
    if (element->QueryFloatAttribute(A_SKEW_Y, &value) == XML_SUCCESS) node.skewY = -value * kDegree;
}

/** 2.55 × percent + offset, toward zero and not clamped to a byte; taken as percent × 255 / 100
 *  so that a whole channel is 255 (the double product 2.55 × 100 falls just below it). */
int channel(int percent, int offset) { return boundedFileInt(percent * 255.0 / 100.0 + offset); }

// Any blend type other than 3, 5 and 8, including zero and unknown values, gets the default pair.
vxBlendFunc blendOf(int blendType) {
    switch (blendType) {
        case 3:  // multiply
            return {774, 771};
        case 5:  // screen
            return {1, 769};
        case 8:  // add
            return {770, 1};
        default:
            return {1, 771};
    }
}

}  // namespace

// Decodes every armature, animation and sub-texture of the file and registers each under its name
// through registerRecord, in that order.
void VXDataReaderHelper::addDataFromCache(const char* pFileContent, _DataInfo* dataInfo) {
    // Entities are processed and whitespace inside text is kept as written. A failed parse is only
    // logged, and the root check below decides whether anything is read.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(pFileContent) != XML_SUCCESS)
        VXLog("skeleton file \"%s\": %s", dataInfo->filename.c_str(), document.ErrorStr());
    XMLElement* root = document.RootElement();
    if (!root) {
        VXLog("skeleton file \"%s\": no XML root element, nothing registered", dataInfo->filename.c_str());
        return;
    }
    // This is read before any decoding because readPositionAndSkew and decodeTexture choose
    // attribute names by it. Without a version attribute, the value already in dataInfo is kept.
    root->QueryFloatAttribute(VERSION, &dataInfo->xmlVersion);

    // Only the first armatures element of the root is read. Armatures come before animations
    // because decodeAnimation uses findArmatureData to look up the armature named like the
    // animation, which is what makes key frames parent-relative.
    if (XMLElement* armatures = root->FirstChildElement(ARMATURES)) {
        for (XMLElement* element = armatures->FirstChildElement(ARMATURE); element;
             element = element->NextSiblingElement(ARMATURE)) {
            VXArmatureData* armatureData = decodeArmature(element, dataInfo);
            // Each decoded object is handed to registerRecord without being released here.
            registerRecord(dataInfo, _DataInfo::DecodedRecord::ARMATURE, armatureData->name, armatureData);
        }
    }
    if (XMLElement* animations = root->FirstChildElement(ANIMATIONS)) {
        for (XMLElement* element = animations->FirstChildElement(ANIMATION); element;
             element = element->NextSiblingElement(ANIMATION)) {
            VXAnimationData* animationData = decodeAnimation(element, dataInfo);
            registerRecord(dataInfo, _DataInfo::DecodedRecord::ANIMATION, animationData->name, animationData);
        }
    }
    // Sub-textures are read from under the first TextureAtlas element, in file order.
    if (XMLElement* atlas = root->FirstChildElement(TEXTURE_ATLAS)) {
        for (XMLElement* element = atlas->FirstChildElement(SUB_TEXTURE); element;
             element = element->NextSiblingElement(SUB_TEXTURE)) {
            VXTextureData* textureData = decodeTexture(element, dataInfo);
            registerRecord(dataInfo, _DataInfo::DecodedRecord::TEXTURE, textureData->name, textureData);
        }
    }
}

// Bones are added in file order. The armature returned is not released here, which is left to the
// caller.
VXArmatureData* VXDataReaderHelper::decodeArmature(XMLElement* armatureXML, _DataInfo* dataInfo) {
    VXArmatureData* armatureData = new VXArmatureData();
    armatureData->init();
    takeString(armatureData->name, armatureXML, A_NAME);
    for (XMLElement* boneXML = armatureXML->FirstChildElement(BONE); boneXML;
         boneXML = boneXML->NextSiblingElement(BONE)) {
        VXBoneData* boneData = decodeBone(boneXML, dataInfo);
        armatureData->addBoneData(boneData);
        boneData->release();
    }
    return armatureData;
}

// zOrder keeps its init value when z is absent. A root bone's parentName stays empty, and
// decodeMovement then looks up no parent track for it.
VXBoneData* VXDataReaderHelper::decodeBone(XMLElement* boneXML, _DataInfo* dataInfo) {
    VXBoneData* boneData = new VXBoneData();
    boneData->init();
    takeString(boneData->name, boneXML, A_NAME);
    takeString(boneData->parentName, boneXML, A_PARENT);
    takeBounded(boneData->zOrder, boneXML, A_Z);
    for (XMLElement* displayXML = boneXML->FirstChildElement(DISPLAY); displayXML;
         displayXML = displayXML->NextSiblingElement(DISPLAY)) {
        VXDisplayData* displayData = decodeBoneDisplay(displayXML, dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

// An isArmature that is absent, zero or not an integer yields a sprite display. The _DataInfo
// argument is not used.
VXDisplayData* VXDataReaderHelper::decodeBoneDisplay(XMLElement* displayXML, _DataInfo*) {
    int isArmature = 0;
    VXDisplayData* displayData = nullptr;
    if (displayXML->QueryIntAttribute(A_IS_ARMATURE, &isArmature) == XML_SUCCESS && isArmature != 0)
        displayData = new VXArmatureDisplayData();
    else
        displayData = new VXSpriteDisplayData();
    takeString(displayData->displayName, displayXML, A_NAME);
    return displayData;
}

// The armature is found by the animation's own name, so key frames become parent-relative only
// when an armature of that same name is already known.
VXAnimationData* VXDataReaderHelper::decodeAnimation(XMLElement* animationXML, _DataInfo* dataInfo) {
    VXAnimationData* animationData = new VXAnimationData();
    takeString(animationData->name, animationXML, A_NAME);

    VXArmatureData* armatureData = findArmatureData(animationData->name, dataInfo);
    if (!armatureData)
        VXLog("skeleton file \"%s\": animation \"%s\" names no known armature; its key frames stay absolute",
              dataInfo->filename.c_str(), animationData->name.c_str());

    for (XMLElement* movementXML = animationXML->FirstChildElement(MOVEMENT); movementXML;
         movementXML = movementXML->NextSiblingElement(MOVEMENT)) {
        VXMovementData* movementData = decodeMovement(movementXML, armatureData, dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    }
    // The armature from findArmatureData is released only after every movement has been read,
    // since each decodeMovement call uses it.
    if (armatureData) armatureData->release();
    return animationData;
}

// dr, to and drTW each pass through takeBounded. loop becomes true for any non-zero integer and
// keeps its default when lp is missing.
VXMovementData* VXDataReaderHelper::decodeMovement(XMLElement* movementXML, VXArmatureData* armatureData,
                                                   _DataInfo* dataInfo) {
    VXMovementData* movementData = new VXMovementData();
    takeString(movementData->name, movementXML, A_NAME);
    takeBounded(movementData->duration, movementXML, A_DURATION);
    takeBounded(movementData->durationTo, movementXML, A_DURATION_TO);
    takeBounded(movementData->durationTween, movementXML, A_DURATION_TWEEN);
    int loop = 0;
    if (movementXML->QueryIntAttribute(A_LOOP, &loop) == XML_SUCCESS) movementData->loop = loop != 0;
    takeEasing(movementData->tweenEasing, movementXML);

    for (XMLElement* movBoneXml = movementXML->FirstChildElement(BONE); movBoneXml;
         movBoneXml = movBoneXml->NextSiblingElement(BONE)) {
        std::string boneName;
        takeString(boneName, movBoneXml, A_NAME);
        // A later track whose name is already in this movement is skipped, so the first one in the
        // file wins.
        if (movementData->getMovementBoneData(boneName.c_str())) continue;

        // A track of a bone the armature does not have is read without a parent.
        VXBoneData* boneData = armatureData ? armatureData->getBoneData(boneName.c_str()) : nullptr;
        XMLElement* parentXml = nullptr;
        // The parent's track is searched linearly by name among this movement's bone elements, so
        // the cost grows with the square of the track count. For a bone whose parent is "body",
        // parentXml becomes the b element named body. If no such track exists, the loop ends with
        // parentXml null and the frames stay in armature space.
        if (boneData && !boneData->parentName.empty()) {
            for (parentXml = movementXML->FirstChildElement(BONE); parentXml;
                 parentXml = parentXml->NextSiblingElement(BONE)) {
                const char* name = parentXml->Attribute(A_NAME);
                if (name && boneData->parentName == name) break;
            }
        }

        VXMovementBoneData* movBoneData = decodeMovementBone(movBoneXml, parentXml, boneData, dataInfo);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
    }
    return movementData;
}

VXMovementBoneData* VXDataReaderHelper::decodeMovementBone(XMLElement* movBoneXml, XMLElement* parentXml,
                                                           VXBoneData* boneData, _DataInfo* dataInfo) {
    // Builds one bone track in three parts: its time scale and delay, then each key frame made
    // relative to the parent key frame covering its start, then frame indices from summed
    // durations.
    VXMovementBoneData* movBoneData = new VXMovementBoneData();
    movBoneData->init();
    float scale = 1.0f;
    // scale == scale is false only for NaN, so a NaN scale is ignored. Other values are clamped to
    // ±kTrackScaleLimit, so sc="5000" gives 1024 and sc="-3000" gives −1024.
    if (movBoneXml->QueryFloatAttribute(A_MOVEMENT_SCALE, &scale) == XML_SUCCESS && scale == scale)
        movBoneData->scale = std::max(-kTrackScaleLimit, std::min(scale, kTrackScaleLimit));
    float delay = 0.0f;
    // A positive delay is lowered by one, and zero or negative delays are kept: dl="1.5" gives 0.5
    // and dl="0.5" gives −0.5.
    if (movBoneXml->QueryFloatAttribute(A_MOVEMENT_DELAY, &delay) == XML_SUCCESS)
        movBoneData->delay = delay > 0 ? delay - 1 : delay;
    takeString(movBoneData->name, movBoneXml, A_NAME);

    // The parent's frames are collected up front so the loop below can walk them by index while
    // the child's frames advance.
    std::vector<XMLElement*> parentFrames;
    if (parentXml) {
        for (XMLElement* frame = parentXml->FirstChildElement(FRAME); frame; frame = frame->NextSiblingElement(FRAME))
            parentFrames.push_back(frame);
    }

    // Frame counts come from the file: they are summed wide so that no sum can overflow.
    size_t parentIndex = 0;
    XMLElement* parentFrame = nullptr;
    long long parentStart = 0, parentDuration = 0, total = 0;
    for (XMLElement* frameXML = movBoneXml->FirstChildElement(FRAME); frameXML;
         frameXML = frameXML->NextSiblingElement(FRAME)) {
        // The parent's key frame whose span holds this frame's start, or the last one reached.
        while (parentIndex < parentFrames.size() &&
               (!parentFrame || total < parentStart || total >= parentStart + parentDuration)) {
            // Worked trace with parent durations 10, 5, 20 and child durations 4, 8, 6. Child
            // starts 0 and 4 fall in [0, 10) of the first parent frame. Start 12 moves on to the
            // second, whose span becomes [10, 15). Zero-length spans are passed over, and a start
            // beyond every span keeps the last parent frame.
            parentFrame = parentFrames[parentIndex++];
            // parentStart accumulates the durations of the frames passed, so it is the start of
            // the frame just taken. On the first pass parentDuration is still 0.
            parentStart += parentDuration;
            int duration = 0;
            // When dr is missing or not an integer, parentDuration keeps the previous parent
            // frame's value.
            if (parentFrame->QueryIntAttribute(A_DURATION, &duration) == XML_SUCCESS)
                parentDuration = boundedFileInt(duration);
        }

        // The parent frame passed here is null when there is no parent track or that track has no
        // frames.
        VXFrameData* frameData = decodeFrame(frameXML, parentFrame, boneData, dataInfo);
        movBoneData->addFrameData(frameData);
        frameData->release();
        // frameIndex is the frame's start, the sum of the durations before it: durations 4, 8, 6
        // give indices 0, 4, 12 and a track duration of 18.
        frameData->frameIndex = boundedFileInt(static_cast<double>(total));
        total += frameData->duration;
        movBoneData->duration = static_cast<float>(total);
    }

    // Both passes run only after every frame has been read, with skews handled first.
    unrollSkews(movBoneData);
    appendClosingFrame(movBoneData);
    return movBoneData;
}

// Reads one key frame in armature space and, when a parent frame is given, rewrites its transform
// relative to that frame. The VXBoneData argument is not used.
VXFrameData* VXDataReaderHelper::decodeFrame(XMLElement* frameXML, XMLElement* parentFrameXml, VXBoneData*,
                                             _DataInfo* dataInfo) {
    VXFrameData* frameData = new VXFrameData();
    takeString(frameData->movement, frameXML, A_MOVEMENT);
    takeString(frameData->event, frameXML, A_EVENT);
    takeString(frameData->sound, frameXML, A_SOUND);
    takeString(frameData->soundEffect, frameXML, A_SOUND_EFFECT);
    // Every attribute read directly by a Query call keeps the frame's prior value when it is
    // missing or does not parse.
    frameXML->QueryBoolAttribute(A_TWEEN_FRAME, &frameData->isTween);

    readPositionAndSkew(*frameData, frameXML, dataInfo);
    frameXML->QueryFloatAttribute(A_SCALE_X, &frameData->scaleX);
    frameXML->QueryFloatAttribute(A_SCALE_Y, &frameData->scaleY);
    takeBounded(frameData->duration, frameXML, A_DURATION);
    // displayIndex is taken as read, without the bound that duration and z get.
    frameXML->QueryIntAttribute(A_DISPLAY_INDEX, &frameData->displayIndex);
    takeBounded(frameData->zOrder, frameXML, A_Z);
    frameXML->QueryFloatAttribute(A_TWEEN_ROTATION, &frameData->tweenRotate);
    int blendType = 0;
    // blendFunc changes only when bd is present and is an integer.
    if (frameXML->QueryIntAttribute(A_BLEND_TYPE, &blendType) == XML_SUCCESS) frameData->blendFunc = blendOf(blendType);
    takeEasing(frameData->tweenEasing, frameXML);

    if (XMLElement* colorXML = frameXML->FirstChildElement(A_COLOR_TRANSFORM)) {
        // A missing offset adds nothing and a missing multiplier keeps the whole channel.
        int alpha = 0, red = 0, green = 0, blue = 0;
        // Whatever the key names say, aM, rM, gM and bM are read as percent multipliers, and a, r,
        // g, b as additive offsets. With aM="50" and a="10", alpha is 50 × 255 / 100 + 10 = 137.5,
        // taken toward zero to 137.
        int alphaPercent = 100, redPercent = 100, greenPercent = 100, bluePercent = 100;
        colorXML->QueryIntAttribute(A_ALPHA, &alpha);
        colorXML->QueryIntAttribute(A_RED, &red);
        colorXML->QueryIntAttribute(A_GREEN, &green);
        colorXML->QueryIntAttribute(A_BLUE, &blue);
        colorXML->QueryIntAttribute(A_ALPHA_OFFSET, &alphaPercent);
        colorXML->QueryIntAttribute(A_RED_OFFSET, &redPercent);
        colorXML->QueryIntAttribute(A_GREEN_OFFSET, &greenPercent);
        colorXML->QueryIntAttribute(A_BLUE_OFFSET, &bluePercent);
        frameData->a = channel(alphaPercent, alpha);
        frameData->r = channel(redPercent, red);
        frameData->g = channel(greenPercent, green);
        frameData->b = channel(bluePercent, blue);
        // useColor is set whenever a colorTransform child exists, even if none of its attributes
        // parse.
        frameData->useColor = true;
    }

    if (parentFrameXml) {
        // Only the parent frame's position and skews are read, straight from its file values in
        // armature space. Its cX and cY are not read, so parentNode keeps VXBaseData's default
        // scales.
        VXBaseData parentNode;
        readPositionAndSkew(parentNode, parentFrameXml, dataInfo);
        VXTransformHelp::transformFromParent(*frameData, parentNode);
    }
    return frameData;
}

// Reads a sub-texture's name, its pivot as a fraction of its size, and its contours in file order.
VXTextureData* VXDataReaderHelper::decodeTexture(XMLElement* textureXML, _DataInfo* dataInfo) {
    VXTextureData* textureData = new VXTextureData();
    textureData->init();
    takeString(textureData->name, textureXML, A_NAME);

    const bool vexaNames = dataInfo->xmlVersion >= VERSION_2_0;
    float pivotX = 0.0f, pivotY = 0.0f, width = 0.0f, height = 0.0f;
    const bool hasPivotX =
        textureXML->QueryFloatAttribute(vexaNames ? A_VEXA_PIVOT_X : A_PIVOT_X, &pivotX) == XML_SUCCESS;
    const bool hasPivotY =
        textureXML->QueryFloatAttribute(vexaNames ? A_VEXA_PIVOT_Y : A_PIVOT_Y, &pivotY) == XML_SUCCESS;
    textureXML->QueryFloatAttribute(A_WIDTH, &width);
    textureXML->QueryFloatAttribute(A_HEIGHT, &height);
    // Without a pivot or a size the pivot stays centred rather than becoming infinite.
    if (hasPivotX && width != 0.0f) textureData->pivotX = pivotX / width;
    // y is measured from the other edge: width 100, height 50 and pivot (25, 10) give pivotX 0.25
    // and pivotY (50 − 10) / 50 = 0.8.
    if (hasPivotY && height != 0.0f) textureData->pivotY = (height - pivotY) / height;

    for (XMLElement* contourXML = textureXML->FirstChildElement(CONTOUR); contourXML;
         contourXML = contourXML->NextSiblingElement(CONTOUR)) {
        VXContourData* contourData = decodeContour(contourXML);
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

// Vertices keep their file order. y is negated like every other y in this file, and the short x
// and y names are used whatever the version.
VXContourData* VXDataReaderHelper::decodeContour(XMLElement* contourXML) {
    VXContourData* contourData = new VXContourData();
    contourData->init();
    for (XMLElement* vertexXML = contourXML->FirstChildElement(CONTOUR_VERTEX); vertexXML;
         vertexXML = vertexXML->NextSiblingElement(CONTOUR_VERTEX)) {
        float x = 0.0f, y = 0.0f;
        vertexXML->QueryFloatAttribute(A_X, &x);
        vertexXML->QueryFloatAttribute(A_Y, &y);
        VXContourVertex2* vertex = new VXContourVertex2(x, -y);
        contourData->vertexList.addObject(vertex);
        vertex->release();
    }
    return contourData;
}

}  // namespace extension
}  // namespace vexa
