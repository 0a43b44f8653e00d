// Creates objects by the class names written in editor-made files.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_OBJECTFACTORY_H
#define VEXA_EXTENSIONS_STUDIO_READER_OBJECTFACTORY_H

#include <map>
#include <string>

#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

/**
 * Process-wide map from class name (exact, case-sensitive) to creation function. Classes that
 * files may name register through a static `TInfo` member, so the map is filled before `main`;
 * a name's first registration wins. What a creation function returns is the class's affair:
 * widgets and components hand out a new autoreleased object, readers their shared instance.
 *
 * Static registrations only run for object files the linker keeps: a class compiled into a
 * static library registers only if something in the program refers to it.
 */
class ObjectFactory {
public:
    typedef VXObject* (*Instance)(void);

    /** One registration: a class name and its creation function. */
    struct TInfo {
        TInfo();
        /** Stores both and registers them with the factory. */
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& t);
        TInfo& operator=(const TInfo& t);
        ~TInfo();

        std::string _class;
        Instance _fun;
    };

    virtual ~ObjectFactory();

    /** The registry, created empty on first use and kept for the life of the process. */
    static ObjectFactory* getInstance();

    /** Adds `t` under its class name unless that name is already registered. */
    void registerType(const TInfo& t);

    /** The result of the creation function registered under `name`; null when there is none. */
    VXObject* createObject(std::string name);

    /** `createObject` after mapping the legacy names "Panel", "TextArea" and "TextButton" to
     *  "Layout", "Label" and "Button". */
    VXObject* createGUI(std::string name);

private:
    ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    std::map<std::string, TInfo> _typeMap;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_OBJECTFACTORY_H
