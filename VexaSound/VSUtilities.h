// Path helpers of the audio engine.
#ifndef VEXASOUND_VSUTILITIES_H
#define VEXASOUND_VSUTILITIES_H

#include <string>

namespace VexaSound {

class VSUtilities {
public:
    /** An absolute path unchanged; otherwise the bundle's path of the file when the bundle has
     *  it (folders of the name kept), else the input. Any thread. */
    static std::string fullPathFromRelativePath(const std::string& relPath);
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSUTILITIES_H
