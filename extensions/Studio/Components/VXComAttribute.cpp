/*
 * Loads an attribute file's JSON into the component's own document. serialize reads the shared
 * entries of its description, checks them and resolves the path, then parse reads and parses the
 * file. create and createInstance give an autoreleased instance, the second one for the object
 * factory registered under Type.
 */
#include "Studio/Components/VXComAttribute.h"

#include <new>

#include "Studio/Components/ComponentEntries.h"
#include "platform/VXFileUtils.h"
#include "support/VXJsonReader.h"

namespace vexa {
namespace extension {

ObjectFactory::TInfo VXComAttribute::Type("VXComAttribute", &VXComAttribute::createInstance);

VXComAttribute::VXComAttribute() { m_strName = "VXComAttribute"; }

VXComAttribute::~VXComAttribute() {}

VXComAttribute* VXComAttribute::create() {
    VXComAttribute* attribute = new (std::nothrow) VXComAttribute();
    if (attribute && attribute->init()) {
        attribute->autorelease();
        return attribute;
    }
    delete attribute;
    return nullptr;
}

VXObject* VXComAttribute::createInstance() { return create(); }

bool VXComAttribute::init() { return true; }

bool VXComAttribute::serialize(void* r) {
    ComponentEntries entries;
    if (!entries.read(r, 3)) return false;
    if (!entries.hasClassName || !entries.hasFileData || !entries.hasPath) return false;
    // Only resource type 0 passes; an absent type (-1) and type 1 both fail.
    if (entries.resourceType != 0) return false;
    setName(entries.nameToUse());
    const std::string path = ComponentEntries::fullPathOf(entries.path);
    return !path.empty() && parse(path);
}

bool VXComAttribute::parse(const std::string& path) {
    unsigned long size = 0;
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return false;
    }
    // The bytes are copied into a string so the parser gets terminated text, and the buffer is
    // freed before parsing.
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    return VXJsonReader::parse(&m_doc, text.c_str(), "attribute component file " + path);
}

}  // namespace extension
}  // namespace vexa
