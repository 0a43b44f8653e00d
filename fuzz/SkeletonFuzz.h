// The three skeleton forms share one way in: the file registered with the armature data
// manager, as the game loads it, then removed again so that every input starts clean.
#ifndef VEXA_FUZZ_SKELETONFUZZ_H
#define VEXA_FUZZ_SKELETONFUZZ_H

#include <string>

#include "FuzzEnv.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"

namespace vexa {
namespace fuzz {

inline void loadSkeleton(const std::string& name, const uint8_t* data, size_t size) {
    // Sheets a skeleton names are loaded as textures.
    if (!FuzzEnv::get().needGL()) return;
    const std::string path = FuzzEnv::get().put(name, data, size);
    extension::VXArmatureDataManager* manager = extension::VXArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureFileInfo(path.c_str());
    manager->removeArmatureFileInfo(path.c_str());
}

/** A JSON skeleton: one armature of two bones with displays, its animation with one movement
 *  whose tracks hold `frames`, and a texture record. */
inline std::string skeletonJson(const std::string& frames) {
    return "{\"content_scale\": 1, \"armature_data\": [{\"__type\": \"ArmatureData\", \"version\": 1.0, \"name\": "
           "\"hero\", \"bone_data\": [{\"name\": \"body\", \"parent\": \"\", \"x\": 1, \"y\": 2, \"z\": 1, "
           "\"display_data\": [{\"name\": \"body.png\", \"displayType\": 0, \"skin_data\": [{\"x\": 5, \"y\": 4}]}, "
           "{\"name\": \"fx\", \"displayType\": 2, \"plist\": \"fx.plist\"}]}, {\"name\": \"arm\", \"parent\": "
           "\"body\", \"display_data\": [{\"name\": \"pet\", \"displayType\": 1}]}]}], \"animation_data\": "
           "[{\"name\": \"hero\", \"mov_data\": [{\"name\": \"run\", \"dr\": 10, \"lp\": true, \"to\": 2, \"drTW\": "
           "4, \"twE\": 1, \"mov_bone_data\": [{\"name\": \"body\", \"dl\": 0.5, \"frame_data\": [" +
           frames +
           "]}]}]}], \"texture_data\": [{\"name\": \"body\", \"width\": 20, \"height\": 10, \"pX\": 0.25, \"pY\": "
           "0.75, \"contour_data\": [{\"vertex\": [{\"x\": 0, \"y\": 0}, {\"x\": 4, \"y\": 0}, {\"x\": 4, \"y\": "
           "4}]}]}], \"config_file_path\": [], \"config_png_path\": []}";
}

inline std::string skeletonFrames() {
    return "{\"fi\": 0, \"dI\": 0, \"x\": 1, \"y\": 2, \"cX\": 1, \"cY\": 1, \"kX\": 0.5, \"kY\": 0.5, \"twE\": 2, "
           "\"color\": {\"a\": 255, \"r\": 10, \"g\": 20, \"b\": 30}, \"evt\": \"step\", \"sd\": \"hoof\"}, "
           "{\"fi\": 5, \"dI\": -1, \"tweenFrame\": false, \"blendType\": 1}, {\"fi\": 10, \"z\": 3}";
}

}  // namespace fuzz
}  // namespace vexa

#endif  // VEXA_FUZZ_SKELETONFUZZ_H
