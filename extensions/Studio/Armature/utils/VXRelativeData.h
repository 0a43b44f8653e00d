// What one skeleton file registered, so that all of it can be removed again in one call.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXRELATIVEDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXRELATIVEDATA_H

#include <string>
#include <vector>

namespace vexa {
namespace extension {

/** A name is listed once per registration, so a name registered twice is listed twice. */
class VXRelativeData {
public:
    /** Sprite-sheet property lists loaded for the file. */
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    /** Image names. */
    std::vector<std::string> textures;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXRELATIVEDATA_H
