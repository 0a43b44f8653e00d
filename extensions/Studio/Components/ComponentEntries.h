// The entries the file-backed components share, read from either form of their description.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_COMPONENTENTRIES_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_COMPONENTENTRIES_H

#include <string>

#include "Studio/Components/SerData.h"

namespace vexa {
namespace extension {

/**
 * Class name (binary entry 1), component name (2), and in the file data (the entry the
 * component names) the path (0), the sprite-sheet file (1) and the resource type (2, -1 when
 * absent). Each `has` flag tells whether the entry exists.
 */
struct ComponentEntries {
    /** False for a null record or one with neither form. */
    bool read(const void* record, int fileDataEntry);
    /** The binary entry `index` as text, or null when absent or when the record is JSON. */
    const char* binaryText(int index) const;
    /** The JSON object, or null when the record is binary. */
    const rapidjson::Value* json() const { return m_data.prData; }
    /** The full path of a resource the record names (the path or the sprite-sheet file); "" (logged)
     *  for a name that would lead out of the resources. */
    static std::string fullPathOf(const std::string& name);
    /** The component name when given, else the class name. */
    const char* nameToUse() const { return hasComName ? comName.c_str() : className.c_str(); }

    bool hasClassName = false;
    bool hasComName = false;
    bool hasFileData = false;
    bool hasPath = false;
    bool hasPlistFile = false;
    std::string className;
    std::string comName;
    std::string path;
    std::string plistFile;
    int resourceType = -1;

private:
    SerData m_data = {nullptr, nullptr, nullptr, 0};
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_COMPONENTENTRIES_H
