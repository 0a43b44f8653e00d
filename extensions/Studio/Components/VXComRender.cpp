/*
 * Builds the node a render component shows from a scene description and keeps it attached to its
 * owner while the owner is in the scene. serialize reads the shared entries (the file data at
 * binary entry 4) and resolves the path and the sprite-sheet file. It then picks a builder by
 * class name and resource type: a sprite, tile map, particle system, armature or GUI layout from a
 * file, or a sprite from a frame of a sheet. setNode retains the built node, which is added to the
 * owner on enter, removed on exit and released by the destructor.
 */
#include "Studio/Components/VXComRender.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "Studio/Components/ComponentEntries.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"
#include "platform/VXCommon.h"
#include "base_nodes/VXNode.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXFileUtils.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/VXJsonReader.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

namespace vexa {
namespace extension {

namespace {

// This is a plain substring test, so ".png" also matches inside "a.png.bak" or a directory name.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// From the last "." on, upper-cased; the whole path when it has none.
std::string upperExtension(const std::string& path) {
    // For "ui/Main.ExportJson" this gives ".EXPORTJSON". The last dot is taken wherever it falls,
    // so "dir.v2/file" gives ".V2/FILE".
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? path : path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

VXNode* layoutNode(const std::string& path) {
    const std::string ext = upperExtension(path);
    ui::Widget* widget = nullptr;
    // The comparison ignores case through upperExtension; any other extension yields no node.
    if (ext == ".JSON" || ext == ".EXPORTJSON") {
        widget = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    } else if (ext == ".CSB") {
        widget = GUIReader::shareReader()->widgetFromBinaryFile(path.c_str());
    }
    if (!widget) return nullptr;
    // The widget is put into a touch group to become a node in the scene; a null group returns
    // null.
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (group) group->addWidget(widget);
    return group;
}

// The name of the first armature a skeleton file describes, in either form; empty when the file
// cannot be read or names none.
std::string armatureName(VXComRender* render, const std::string& path, const std::string& ext) {
    // In JSON, the first element of "armature_data" supplies the name; an unreadable file is
    // logged and gives "".
    if (ext == ".JSON" || ext == ".EXPORTJSON") {
        rapidjson::Document doc;
        if (!render->readJson(path.c_str(), doc)) {
            VXLog("read json file[%s] error!", path.c_str());
            return std::string();
        }
        DictionaryHelper* dic = DictionaryHelper::shareHelper();
        const rapidjson::Value& first = dic->getSubDictionary_json(doc, "armature_data", 0);
        const char* name = dic->getStringValue_json(first, "name");
        return name ? name : "";
    }
    // Other extensions give no name, so armatureNode builds nothing for them.
    if (ext != ".CSB") return std::string();

    unsigned long size = 0;
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    std::string name;
    if (bytes && size > 0) {
        DocLoader loader;
        // The scan looks for the root child named "armature_data", takes its first armature and
        // searches that armature's keys for a nonempty "name".
        if (loader.ReadDocBinBuff(reinterpret_cast<char*>(bytes), size)) {
            stExpDocNode* root = loader.GetRootDocNode();
            if (root->GetType(&loader) == rapidjson::kObjectType) {
                stExpDocNode* entries = root->GetChildArray(&loader);
                for (int i = 0; i < root->GetChildNum() && name.empty(); ++i) {
                    if (std::string(entries[i].GetName(&loader)) != "armature_data") continue;
                    // An empty "armature_data" list ends the search with no name.
                    if (entries[i].GetChildNum() == 0) break;
                    stExpDocNode* armature = entries[i].GetChildArray(&loader);
                    stExpDocNode* keys = armature->GetChildArray(&loader);
                    for (int j = 0; j < armature->GetChildNum(); ++j) {
                        if (std::string(keys[j].GetName(&loader)) == "name" && keys[j].GetValue(&loader)[0]) {
                            name = keys[j].GetValue(&loader);
                            break;
                        }
                    }
                    // Only the first "armature_data" entry and its first armature are searched, so
                    // a nameless first armature gives "" even when later ones are named.
                    break;
                }
            }
        }
    }
    // The buffer is freed on every path, including a failed or empty read.
    delete[] bytes;
    return name;
}

VXNode* armatureNode(VXComRender* render, const std::string& path, const char* movement) {
    const std::string name = armatureName(render, path, upperExtension(path));
    // The file is registered with the data manager only after a name is found, so an unreadable
    // file adds nothing.
    if (name.empty()) return nullptr;
    VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(path.c_str());
    VXArmature* armature = VXArmature::create(name.c_str());
    // A movement is played only when its name is nonempty and the armature has an animation;
    // otherwise the armature stays unplayed.
    if (armature && movement && movement[0] && armature->getAnimation()) {
        armature->getAnimation()->play(movement, -1, -1, -1, 10000);
    }
    return armature;
}

}  // namespace

ObjectFactory::TInfo VXComRender::Type("VXComRender", &VXComRender::createInstance);

VXComRender::VXComRender() : m_pRender(nullptr) { m_strName = "VXComRender"; }

// Drops the retain taken in setNode.
VXComRender::~VXComRender() { VX_SAFE_RELEASE(m_pRender); }

VXComRender* VXComRender::create() {
    VXComRender* render = new (std::nothrow) VXComRender();
    if (render && render->init()) {
        render->autorelease();
        return render;
    }
    delete render;
    return nullptr;
}

VXObject* VXComRender::createInstance() { return create(); }

void VXComRender::onEnter() {
    // The node is added on each enter and removed with cleanup on each exit. The component's own
    // retain keeps it alive across re-entry.
    if (m_pOwner && m_pRender) m_pOwner->addChild(m_pRender);
}

void VXComRender::onExit() {
    if (m_pOwner && m_pRender) m_pOwner->removeChild(m_pRender, true);
}

VXNode* VXComRender::getNode() { return m_pRender; }

void VXComRender::setNode(VXNode* node) {
    // Retaining before releasing keeps the node alive when the same node is set again.
    if (node) node->retain();
    VX_SAFE_RELEASE(m_pRender);
    m_pRender = node;
}

bool VXComRender::readJson(const char* fileName, rapidjson::Document& doc) {
    if (!fileName) return false;
    // fileName is resolved here; the result is false for a null name, a missing or empty file, or
    // a parse error.
    const std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    unsigned long size = 0;
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    return VXJsonReader::parse(&doc, text.c_str(), "render component file " + path);
}

bool VXComRender::serialize(void* r) {
    ComponentEntries entries;
    if (!entries.read(r, 4)) return false;
    if (!entries.hasClassName || !entries.hasFileData) return false;
    // Either the path or the sheet file is enough here; the branches below decide which one is
    // actually needed.
    if (!entries.hasPath && !entries.hasPlistFile) return false;
    setName(entries.nameToUse());

    // An absent or refused name leaves an empty path, and every branch below then builds nothing
    // from it.
    const std::string filePath = entries.hasPath ? ComponentEntries::fullPathOf(entries.path) : std::string();
    const std::string plistPath = entries.hasPlistFile ? ComponentEntries::fullPathOf(entries.plistFile) : std::string();
    const std::string& className = entries.className;

    VXNode* node = nullptr;
    // Type 0 builds from the path alone, each class checking for its suffix anywhere in the path,
    // such as ".png" or ".pvr.ccz" for a sprite.
    if (entries.resourceType == 0) {
        if (className == "VXSprite") {
            if (contains(filePath, ".png") || contains(filePath, ".pvr.ccz")) node = VXSprite::create(filePath.c_str());
        } else if (className == "VXTMXTiledMap") {
            if (contains(filePath, ".tmx")) node = VXTMXTiledMap::create(filePath.c_str());
        } else if (className == "VXParticleSystemQuad") {
            if (contains(filePath, ".plist")) {
                node = VXParticleSystemQuad::create(filePath.c_str());
                // The particle system is placed at its parent's origin.
                if (node) node->setPosition(VXPointZero);
            }
        } else if (className == "VXArmature") {
            const char* movement = nullptr;
            // The movement to play comes from the JSON key "selectedactionname" or from binary
            // entry 6, and may be null.
            if (const rapidjson::Value* json = entries.json()) {
                movement = DictionaryHelper::shareHelper()->getStringValue_json(*json, "selectedactionname");
            } else {
                movement = entries.binaryText(6);
            }
            node = armatureNode(this, filePath, movement);
        } else if (className == "GUIComponent") {
            node = layoutNode(filePath);
        }
    } else if (entries.resourceType == 1) {
        if (className == "VXSprite" && contains(plistPath, ".plist")) {
            // The texture is the sheet path up to its first ".plist" plus ".png"; for example,
            // "ui/sheet.plist" gives "ui/sheet.png".
            const std::string texture = plistPath.substr(0, plistPath.find(".plist")) + ".png";
            VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath.c_str(), texture.c_str());
            node = VXSprite::createWithSpriteFrameName(filePath.c_str());
        }
    }
    // An unmatched class or type, or a failed creation, returns false and keeps no node, although
    // the name has already been set.
    if (!node) return false;
    setNode(node);
    return true;
}

}  // namespace extension
}  // namespace vexa
