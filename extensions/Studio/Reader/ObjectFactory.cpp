#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace extension {

ObjectFactory::TInfo::TInfo() : _class(), _fun(nullptr) {}

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const TInfo& t) : _class(t._class), _fun(t._fun) {}

ObjectFactory::TInfo& ObjectFactory::TInfo::operator=(const TInfo& t) {
    _class = t._class;
    _fun = t._fun;
    return *this;
}

ObjectFactory::TInfo::~TInfo() {
    _class.clear();
    _fun = nullptr;
}

ObjectFactory::ObjectFactory() {}

ObjectFactory::~ObjectFactory() {}

ObjectFactory* ObjectFactory::getInstance() {
    // Registrations run during static initialisation, in no fixed order across files, so the
    // registry must come into being on the first call rather than as a global of its own.
    static ObjectFactory* s_factory = new ObjectFactory();
    return s_factory;
}

void ObjectFactory::registerType(const TInfo& t) {
    _typeMap.insert(std::make_pair(t._class, t));
}

VXObject* ObjectFactory::createObject(std::string name) {
    std::map<std::string, TInfo>::const_iterator it = _typeMap.find(name);
    if (it == _typeMap.end() || !it->second._fun) return nullptr;
    return it->second._fun();
}

VXObject* ObjectFactory::createGUI(std::string name) {
    if (name == "Panel") {
        name = "Layout";
    } else if (name == "TextArea") {
        name = "Label";
    } else if (name == "TextButton") {
        name = "Button";
    }
    return createObject(name);
}

}  // namespace extension
}  // namespace vexa
