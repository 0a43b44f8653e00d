// The binary skeleton form (".csb"): the JSON tree stored in the binary document container.
// Keys are found by name, except in armature and display objects, which are read by position.
// The loader checks the document whole before anything is read; here every child index is
// tested against its node's child count, and a missing value leaves its field as it was.
#include <cstdlib>
#include <cstring>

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
#include "VXBReader/DocLoader.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"

namespace vexa {
namespace extension {

using namespace datakeys;

namespace {

/** A node's children as a range; empty when it has none. */
struct Children {
    Children(DocLoader* loader, stExpDocNode* node)
        : first(node ? node->GetChildArray(loader) : nullptr), count(first ? node->GetChildNum() : 0) {}
    stExpDocNode* begin() const { return first; }
    stExpDocNode* end() const { return first + count; }
    /** Child `index`, or null when there is no such child. */
    stExpDocNode* at(int index) const { return index >= 0 && index < count ? first + index : nullptr; }

    stExpDocNode* first;
    // Zero whenever first is null, even if the node reports children, so neither at() nor a
    // range-for ever steps through a null array.
    int count;
};

/** The value text; null for a null value, which leaves a field as it was. */
const char* valueOf(DocLoader* loader, stExpDocNode* node) {
    // A missing node (for example, from an out-of-range Children::at) and a JSON null both give
    // nullptr, so every read helper below skips its assignment and the field keeps the value
    // init() or the constructor gave it.
    if (!node || node->GetType(loader) == rapidjson::kNullType) return nullptr;
    return node->GetValue(loader);
}

// A node without a name never matches, so unnamed entries inside arrays are never taken for keyed
// values.
bool named(DocLoader* loader, stExpDocNode* node, const char* key) {
    const char* name = node ? node->GetName(loader) : nullptr;
    return name && std::strcmp(name, key) == 0;
}

// std::atof gives 0 for text that does not start with a number, so "abc" overwrites a field with
// 0.0f rather than leaving it alone.
float toFloat(const char* text) { return static_cast<float>(std::atof(text)); }

/** "1" is true; a node without a value text counts as true too. */
bool toBool(const char* text) { return !text || std::strcmp(text, "1") == 0; }

// No contentScale is applied here; decodeNode and the sprite skin scale x and y themselves.
void readFloat(float& field, DocLoader* loader, stExpDocNode* node) {
    if (const char* text = valueOf(loader, node)) field = toFloat(text);
}

void readInt(int& field, DocLoader* loader, stExpDocNode* node) {
    if (const char* text = valueOf(loader, node)) field = textToInt(text);
}

/** A frame index, z-order or colour channel: held to the file limit. */
void readBounded(int& field, DocLoader* loader, stExpDocNode* node) {
    // The text is parsed with textToInt first and only then passed through boundedFileInt, so the
    // limit applies to the parsed number.
    if (const char* text = valueOf(loader, node)) field = boundedFileInt(textToInt(text));
}

void readString(std::string& field, DocLoader* loader, stExpDocNode* node) {
    if (const char* text = valueOf(loader, node)) field = text;
}

/** An object of exactly four values gives a, r, g and b in that order. */
void readColor(VXBaseData* node, DocLoader* loader, stExpDocNode* color) {
    // Array or plain-value nodes are ignored and every channel keeps its old value; callers set
    // useColor before calling, so it stays set even when this returns early.
    if (color->GetType(loader) != rapidjson::kObjectType) return;
    Children values(loader, color);
    // An object with three or five values is ignored as a whole, not read in part.
    if (values.count != 4) return;
    // Channels are taken by position, not by key name, so the four keys' names are never checked.
    int* fields[4] = {&node->a, &node->r, &node->g, &node->b};
    // A null entry leaves only its own channel unchanged.
    for (int i = 0; i < 4; ++i) readBounded(*fields[i], loader, values.at(i));
}

}  // namespace

void VXDataReaderHelper::addDataFromBinaryCache(char* fileContent, unsigned long size, _DataInfo* dataInfo) {
    DocLoader loader;
    // When the document fails the loader's whole-document check, nothing is decoded or registered
    // and no sprite sheets are loaded.
    if (!loader.ReadDocBinBuff(fileContent, size)) {
        VXLog("skeleton file \"%s\": damaged binary document, nothing registered", dataInfo->filename.c_str());
        return;
    }
    stExpDocNode* root = loader.GetRootDocNode();
    if (!root || root->GetType(&loader) != rapidjson::kObjectType) {
        VXLog("skeleton file \"%s\": binary document without an object root, nothing registered",
              dataInfo->filename.c_str());
        return;
    }

    // Reset before the section loop so a file without CONTENT_SCALE uses 1. Sections are handled
    // in document order, so an armature section that comes before CONTENT_SCALE still sees 1.0,
    // and its x and y values are not scaled.
    dataInfo->contentScale = 1.0f;
    // Kept for the second pass over the same sections below.
    Children sections(&loader, root);
    for (stExpDocNode& section : sections) {
        if (named(&loader, &section, CONTENT_SCALE)) {
            readFloat(dataInfo->contentScale, &loader, &section);
        } else if (named(&loader, &section, ARMATURE_DATA)) {
            for (stExpDocNode& child : Children(&loader, &section)) {
                // decodeArmature also writes dataInfo->dataVersion, and the animation decoders
                // read it, so each animation uses the version of the last armature decoded before
                // it in document order.
                VXArmatureData* armatureData = decodeArmature(&loader, &child, dataInfo);
                registerRecord(dataInfo, _DataInfo::DecodedRecord::ARMATURE, armatureData->name, armatureData);
            }
        } else if (named(&loader, &section, ANIMATION_DATA)) {
            for (stExpDocNode& child : Children(&loader, &section)) {
                // The frame layout chosen inside depends on the dataInfo->dataVersion left by the
                // most recent armature.
                VXAnimationData* animationData = decodeAnimation(&loader, &child, dataInfo);
                registerRecord(dataInfo, _DataInfo::DecodedRecord::ANIMATION, animationData->name, animationData);
            }
        } else if (named(&loader, &section, TEXTURE_DATA)) {
            for (stExpDocNode& child : Children(&loader, &section)) {
                VXTextureData* textureData = decodeTexture(&loader, &child);
                registerRecord(dataInfo, _DataInfo::DecodedRecord::TEXTURE, textureData->name, textureData);
            }
        }
    }

    // Sprite sheets are loaded only after every record from both passes' first pass is registered,
    // and only when isAutoLoading allows it.
    if (!isAutoLoading(dataInfo)) return;
    for (stExpDocNode& section : sections) {
        if (!named(&loader, &section, CONFIG_FILE_PATH)) continue;
        for (stExpDocNode& entry : Children(&loader, &section)) {
            const char* path = valueOf(&loader, &entry);
            // A null path ends the whole function, not just this entry, so later entries and any
            // later CONFIG_FILE_PATH section are skipped.
            if (!path) return;
            addSpriteSheet(path, dataInfo);
        }
    }
}

// Armature objects are read by position: child 1 is the version, 2 the name and 3 the bone array;
// child 0 is not read here.
VXArmatureData* VXDataReaderHelper::decodeArmature(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXArmatureData* armatureData = new VXArmatureData();
    armatureData->init();

    Children children(loader, node);
    // Without a child 1, dataVersion keeps the value init() gave it, and that value is still
    // copied to dataInfo below.
    if (stExpDocNode* version = children.at(1)) readFloat(armatureData->dataVersion, loader, version);
    // Shared state: every later bone, movement and frame decode reads dataInfo->dataVersion to
    // pick its layout.
    dataInfo->dataVersion = armatureData->dataVersion;
    readString(armatureData->name, loader, children.at(2));

    // A missing child 3 gives an empty Children, so the armature ends with no bones.
    for (stExpDocNode& child : Children(loader, children.at(3))) {
        VXBoneData* boneData = decodeBone(loader, &child, dataInfo);
        armatureData->addBoneData(boneData);
        // Drops the reference taken by new, after addBoneData has the bone.
        boneData->release();
    }
    return armatureData;
}

VXBoneData* VXDataReaderHelper::decodeBone(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXBoneData* boneData = new VXBoneData();
    boneData->init();
    // Transform and colour come from decodeNode's own pass over the same children; this loop only
    // picks up the name, parent and displays by key.
    decodeNode(boneData, loader, node, dataInfo);

    for (stExpDocNode& child : Children(loader, node)) {
        if (named(loader, &child, A_NAME)) {
            readString(boneData->name, loader, &child);
        } else if (named(loader, &child, A_PARENT)) {
            readString(boneData->parentName, loader, &child);
        } else if (named(loader, &child, DISPLAY_DATA)) {
            for (stExpDocNode& display : Children(loader, &child)) {
                VXDisplayData* displayData = decodeBoneDisplay(loader, &display, dataInfo);
                // decodeBoneDisplay returns null when position 1 is not the display-type key; such
                // displays are dropped, not replaced.
                if (!displayData) continue;
                boneData->addDisplayData(displayData);
                displayData->release();
            }
        }
    }
    return boneData;
}

// Display objects are read by position: 0 is the name, 1 must be the display-type key, and 2 is
// the skin array.
VXDisplayData* VXDataReaderHelper::decodeBoneDisplay(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    Children children(loader, node);
    stExpDocNode* typeNode = children.at(1);
    if (!named(loader, typeNode, A_DISPLAY_TYPE)) return nullptr;
    int displayType = VX_DISPLAY_SPRITE;
    // A null type value keeps the VX_DISPLAY_SPRITE default.
    readInt(displayType, loader, typeNode);

    VXDisplayData* displayData = nullptr;
    switch (displayType) {
        case VX_DISPLAY_SPRITE: {
            VXSpriteDisplayData* sprite = new VXSpriteDisplayData();
            readString(sprite->displayName, loader, children.at(0));
            Children skins(loader, children.at(2));
            // Only the first skin is read; any further skins are ignored.
            if (stExpDocNode* skin = skins.at(0)) {
                VXBaseData& skinData = sprite->skinData;
                // Skin values are read by key, so absent keys keep the values the
                // VXSpriteDisplayData constructor gave skinData.
                for (stExpDocNode& value : Children(loader, skin)) {
                    if (named(loader, &value, A_X))
                        readFloat(skinData.x, loader, &value);
                    else if (named(loader, &value, A_Y))
                        readFloat(skinData.y, loader, &value);
                    else if (named(loader, &value, A_SCALE_X))
                        readFloat(skinData.scaleX, loader, &value);
                    else if (named(loader, &value, A_SCALE_Y))
                        readFloat(skinData.scaleY, loader, &value);
                    else if (named(loader, &value, A_SKEW_X))
                        readFloat(skinData.skewX, loader, &value);
                    else if (named(loader, &value, A_SKEW_Y))
                        readFloat(skinData.skewY, loader, &value);
                }
                // Scaling happens after the loop, so key order does not matter, and it also scales
                // an x or y that was never read. For example, x 10 with contentScale 0.5 becomes
                // 5.
                skinData.x *= dataInfo->contentScale;
                skinData.y *= dataInfo->contentScale;
            }
            displayData = sprite;
            break;
        }
        case VX_DISPLAY_ARMATURE:
            // Named by position like a sprite display.
            displayData = new VXArmatureDisplayData();
            readString(displayData->displayName, loader, children.at(0));
            break;
        case VX_DISPLAY_PARTICLE:
            displayData = new VXParticleDisplayData();
            // Particle displays are scanned by key rather than by position. When more than one
            // A_PLIST key holds text, the last one wins. The path is resolved against the skeleton
            // file's baseFilePath.
            for (stExpDocNode& child : children) {
                const char* plist = named(loader, &child, A_PLIST) ? valueOf(loader, &child) : nullptr;
                if (plist) {
                    displayData->displayName =
                        VXFileUtils::sharedFileUtils()->fullPathForReferencedName(plist, dataInfo->baseFilePath);
                }
            }
            break;
        default:
            displayData = new VXSpriteDisplayData();
            break;
    }
    displayData->displayType = displayType;
    return displayData;
}

VXAnimationData* VXDataReaderHelper::decodeAnimation(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXAnimationData* animationData = new VXAnimationData();
    // Animation objects are read by key. Unlike the other decoders, no init() call is made here.
    for (stExpDocNode& child : Children(loader, node)) {
        if (named(loader, &child, A_NAME)) {
            readString(animationData->name, loader, &child);
        } else if (named(loader, &child, MOVEMENT_DATA)) {
            for (stExpDocNode& movement : Children(loader, &child)) {
                VXMovementData* movementData = decodeMovement(loader, &movement, dataInfo);
                animationData->addMovement(movementData);
                movementData->release();
            }
        }
    }
    return animationData;
}

VXMovementData* VXDataReaderHelper::decodeMovement(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXMovementData* movementData = new VXMovementData();
    // Set before the loop so a missing or null scale key gives 1.
    movementData->scale = 1.0f;
    for (stExpDocNode& child : Children(loader, node)) {
        // Fetched once per child. The branches below, unlike the read helpers, give defaults for
        // null: a true loop, durations of 0 and a scale of 1.
        const char* text = valueOf(loader, &child);
        if (named(loader, &child, A_NAME)) {
            readString(movementData->name, loader, &child);
        } else if (named(loader, &child, A_LOOP)) {
            // A null loop value counts as true through toBool(nullptr).
            movementData->loop = toBool(text);
        } else if (named(loader, &child, A_DURATION_TWEEN)) {
            movementData->durationTween = text ? boundedFileInt(textToInt(text)) : 0;
        } else if (named(loader, &child, A_DURATION_TO)) {
            movementData->durationTo = text ? boundedFileInt(textToInt(text)) : 0;
        } else if (named(loader, &child, A_DURATION)) {
            movementData->duration = text ? boundedFileInt(textToInt(text)) : 0;
        } else if (named(loader, &child, A_MOVEMENT_SCALE)) {
            movementData->scale = text ? toFloat(text) : 1.0f;
        } else if (named(loader, &child, A_TWEEN_EASING)) {
            // Any integer is cast as is; a null value gives TWEEN_LINEAR.
            movementData->tweenEasing = static_cast<VXTweenType>(text ? textToInt(text) : TWEEN_LINEAR);
        } else if (named(loader, &child, MOVEMENT_BONE_DATA)) {
            for (stExpDocNode& track : Children(loader, &child)) {
                VXMovementBoneData* movBoneData = decodeMovementBone(loader, &track, dataInfo);
                movementData->addMovementBoneData(movBoneData);
                movBoneData->release();
            }
        }
    }
    return movementData;
}

VXMovementBoneData* VXDataReaderHelper::decodeMovementBone(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXMovementBoneData* movBoneData = new VXMovementBoneData();
    movBoneData->init();
    // Files older than VERSION_COMBINED store a duration for each frame instead of its start
    // index, so indices are built here from running totals.
    const bool durations = dataInfo->dataVersion < VERSION_COMBINED;
    for (stExpDocNode& child : Children(loader, node)) {
        if (named(loader, &child, A_NAME)) {
            readString(movBoneData->name, loader, &child);
        } else if (named(loader, &child, A_MOVEMENT_DELAY)) {
            readFloat(movBoneData->delay, loader, &child);
        } else if (named(loader, &child, FRAME_DATA)) {
            for (stExpDocNode& frame : Children(loader, &child)) {
                VXFrameData* frameData = decodeFrame(loader, &frame, dataInfo);
                movBoneData->addFrameData(frameData);
                frameData->release();
                if (durations) {
                    // For example, from a starting duration of 0, frames with durations 3, 2 and 4
                    // get frameIndex 0, 3 and 5, and the track's duration ends at 9.
                    frameData->frameIndex = boundedFileInt(static_cast<double>(movBoneData->duration));
                    movBoneData->duration += frameData->duration;
                }
            }
        }
    }

    // Runs only after every frame is added, so unrollSkews sees the whole track.
    if (dataInfo->dataVersion < VERSION_CHANGE_ROTATION_RANGE) unrollSkews(movBoneData);
    // Only duration-based files get the closing frame, added once every frame has its index and
    // the total is known.
    if (durations) appendClosingFrame(movBoneData);
    return movBoneData;
}

VXFrameData* VXDataReaderHelper::decodeFrame(DocLoader* loader, stExpDocNode* node, _DataInfo* dataInfo) {
    VXFrameData* frameData = new VXFrameData();
    // decodeNode reads the transform and colour; the loop below reads the remaining frame keys
    // from the same children.
    decodeNode(frameData, loader, node, dataInfo);

    // Old files read only A_DURATION and new files only A_FRAME_INDEX; the other key is ignored
    // even when present.
    const bool durations = dataInfo->dataVersion < VERSION_COMBINED;
    for (stExpDocNode& child : Children(loader, node)) {
        const char* text = valueOf(loader, &child);
        if (named(loader, &child, A_TWEEN_EASING)) {
            frameData->tweenEasing = static_cast<VXTweenType>(text ? textToInt(text) : TWEEN_LINEAR);
        } else if (named(loader, &child, A_DISPLAY_INDEX)) {
            readInt(frameData->displayIndex, loader, &child);
        } else if (named(loader, &child, A_BLEND_SRC)) {
            // Without a value text, src and dst keep the VXFrameData constructor's values.
            if (text) frameData->blendFunc.src = static_cast<unsigned int>(textToInt(text));
        } else if (named(loader, &child, A_BLEND_DST)) {
            if (text) frameData->blendFunc.dst = static_cast<unsigned int>(textToInt(text));
        } else if (named(loader, &child, A_TWEEN_FRAME)) {
            frameData->isTween = toBool(text);
        } else if (named(loader, &child, A_EVENT)) {
            readString(frameData->event, loader, &child);
        } else if (named(loader, &child, A_DURATION)) {
            // A null duration counts as one frame.
            if (durations) frameData->duration = text ? boundedFileInt(textToInt(text)) : 1;
        } else if (named(loader, &child, A_FRAME_INDEX)) {
            if (!durations) readBounded(frameData->frameIndex, loader, &child);
        } else if (named(loader, &child, A_EASING_PARAM)) {
            Children params(loader, &child);
            // An empty parameter array keeps any earlier array.
            if (params.count == 0) continue;
            // Freed before the new array is assigned, so a repeated key replaces the earlier array
            // and the last one wins.
            delete[] frameData->easingParams;
            frameData->easingParams = new float[params.count];
            for (int i = 0; i < params.count; ++i) {
                const char* param = valueOf(loader, params.at(i));
                // Null entries become 0 so that the array keeps one float per entry.
                frameData->easingParams[i] = param ? toFloat(param) : 0.0f;
            }
        }
    }
    return frameData;
}

// Texture objects and their fields are read by key; absent fields keep the values init() gave
// them.
VXTextureData* VXDataReaderHelper::decodeTexture(DocLoader* loader, stExpDocNode* node) {
    VXTextureData* textureData = new VXTextureData();
    textureData->init();
    for (stExpDocNode& child : Children(loader, node)) {
        if (named(loader, &child, A_NAME)) {
            readString(textureData->name, loader, &child);
        } else if (named(loader, &child, A_WIDTH)) {
            readFloat(textureData->width, loader, &child);
        } else if (named(loader, &child, A_HEIGHT)) {
            readFloat(textureData->height, loader, &child);
        } else if (named(loader, &child, A_PIVOT_X)) {
            readFloat(textureData->pivotX, loader, &child);
        } else if (named(loader, &child, A_PIVOT_Y)) {
            readFloat(textureData->pivotY, loader, &child);
        } else if (named(loader, &child, CONTOUR_DATA)) {
            for (stExpDocNode& contour : Children(loader, &child)) {
                VXContourData* contourData = decodeContour(loader, &contour);
                textureData->addContourData(contourData);
                contourData->release();
            }
        }
    }
    return textureData;
}

VXContourData* VXDataReaderHelper::decodeContour(DocLoader* loader, stExpDocNode* node) {
    VXContourData* contourData = new VXContourData();
    contourData->init();
    for (stExpDocNode& child : Children(loader, node)) {
        // Only the first VERTEX_POINT child is read; the break below ends the scan after it.
        if (!named(loader, &child, VERTEX_POINT)) continue;
        Children vertices(loader, &child);
        // Vertices are appended in reverse, so file order v0, v1, v2 gives the list v2, v1, v0.
        for (int i = vertices.count - 1; i >= 0; --i) {
            // Each vertex is read by position: child 0 is x and child 1 is y. A missing coordinate
            // gives 0, and no contentScale is applied.
            Children coordinates(loader, vertices.at(i));
            float x = 0.0f, y = 0.0f;
            if (stExpDocNode* xNode = coordinates.at(0)) readFloat(x, loader, xNode);
            if (stExpDocNode* yNode = coordinates.at(1)) readFloat(y, loader, yNode);
            VXContourVertex2* vertex = new VXContourVertex2(x, y);
            contourData->vertexList.addObject(vertex);
            vertex->release();
        }
        break;
    }
    return contourData;
}

void VXDataReaderHelper::decodeNode(VXBaseData* node, DocLoader* loader, stExpDocNode* nodeData, _DataInfo* dataInfo) {
    // Newer files keep the colour under the COLOR_INFO key. Older ones hold it as the node's first
    // child, read after the loop.
    const bool colorObject = dataInfo->dataVersion >= VERSION_COLOR_READING;
    Children children(loader, nodeData);
    for (stExpDocNode& child : children) {
        if (named(loader, &child, A_X)) {
            // Only x and y are multiplied by contentScale. For example, "40" with a scale of 0.5
            // gives 20.
            if (const char* text = valueOf(loader, &child)) node->x = toFloat(text) * dataInfo->contentScale;
        } else if (named(loader, &child, A_Y)) {
            if (const char* text = valueOf(loader, &child)) node->y = toFloat(text) * dataInfo->contentScale;
        } else if (named(loader, &child, A_Z)) {
            readBounded(node->zOrder, loader, &child);
        } else if (named(loader, &child, A_SKEW_X)) {
            readFloat(node->skewX, loader, &child);
        } else if (named(loader, &child, A_SKEW_Y)) {
            readFloat(node->skewY, loader, &child);
        } else if (named(loader, &child, A_SCALE_X)) {
            readFloat(node->scaleX, loader, &child);
        } else if (named(loader, &child, A_SCALE_Y)) {
            readFloat(node->scaleY, loader, &child);
        } else if (colorObject && named(loader, &child, COLOR_INFO)) {
            node->useColor = true;
            readColor(node, loader, &child);
        }
    }

    if (!colorObject) {
        stExpDocNode* first = children.at(0);
        // Any first child that has children marks the node coloured, but readColor only fills
        // channels from an object of exactly four values.
        if (first && first->GetChildNum() > 0) {
            node->useColor = true;
            readColor(node, loader, first);
        }
    }
}

}  // namespace extension
}  // namespace vexa
