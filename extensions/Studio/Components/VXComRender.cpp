#include "Studio/Components/VXComRender.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "Studio/Components/ComponentEntries.h"
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/GUIReader.h"
#include "base_nodes/VXNode.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXFileUtils.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

namespace vexa {
namespace extension {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// From the last "." on, upper-cased; the whole path when it has none.
std::string upperExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? path : path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

VXNode* layoutNode(const std::string& path) {
    const std::string ext = upperExtension(path);
    ui::Widget* widget = nullptr;
    if (ext == ".JSON" || ext == ".EXPORTJSON") {
        widget = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    } else if (ext == ".CSB") {
        widget = GUIReader::shareReader()->widgetFromBinaryFile(path.c_str());
    }
    if (!widget) return nullptr;
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (group) group->addWidget(widget);
    return group;
}

}  // namespace

ObjectFactory::TInfo VXComRender::Type("VXComRender", &VXComRender::createInstance);

VXComRender::VXComRender() : m_pRender(nullptr) { m_strName = "VXComRender"; }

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
    if (m_pOwner && m_pRender) m_pOwner->addChild(m_pRender);
}

void VXComRender::onExit() {
    if (m_pOwner && m_pRender) m_pOwner->removeChild(m_pRender, true);
}

VXNode* VXComRender::getNode() { return m_pRender; }

void VXComRender::setNode(VXNode* node) {
    if (node) node->retain();
    VX_SAFE_RELEASE(m_pRender);
    m_pRender = node;
}

bool VXComRender::readJson(const char* fileName, rapidjson::Document& doc) {
    if (!fileName) return false;
    const std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    unsigned long size = 0;
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    return !doc.HasParseError();
}

bool VXComRender::serialize(void* r) {
    ComponentEntries entries;
    if (!entries.read(r, 4)) return false;
    if (!entries.hasClassName || !entries.hasFileData) return false;
    if (!entries.hasPath && !entries.hasPlistFile) return false;
    setName(entries.nameToUse());

    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    const std::string filePath = entries.hasPath ? files->fullPathForFilename(entries.path.c_str()) : std::string();
    const std::string plistPath =
        entries.hasPlistFile ? files->fullPathForFilename(entries.plistFile.c_str()) : std::string();
    const std::string& className = entries.className;

    VXNode* node = nullptr;
    if (entries.resourceType == 0) {
        if (className == "VXSprite") {
            if (contains(filePath, ".png") || contains(filePath, ".pvr.ccz")) node = VXSprite::create(filePath.c_str());
        } else if (className == "VXTMXTiledMap") {
            if (contains(filePath, ".tmx")) node = VXTMXTiledMap::create(filePath.c_str());
        } else if (className == "VXParticleSystemQuad") {
            if (contains(filePath, ".plist")) {
                node = VXParticleSystemQuad::create(filePath.c_str());
                if (node) node->setPosition(VXPointZero);
            }
        } else if (className == "GUIComponent") {
            node = layoutNode(filePath);
        }
    } else if (entries.resourceType == 1) {
        if (className == "VXSprite" && contains(plistPath, ".plist")) {
            const std::string texture = plistPath.substr(0, plistPath.find(".plist")) + ".png";
            VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath.c_str(), texture.c_str());
            node = VXSprite::createWithSpriteFrameName(filePath.c_str());
        }
    }
    if (!node) return false;
    setNode(node);
    return true;
}

}  // namespace extension
}  // namespace vexa
