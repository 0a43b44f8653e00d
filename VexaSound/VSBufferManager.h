// The cache from file path to sound id over a sound engine: each file is decoded once, and the
// ids of files released or failed are reused last-in first-out. Main thread.
#ifndef VEXASOUND_VSBUFFERMANAGER_H
#define VEXASOUND_VSBUFFERMANAGER_H

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/VXObject.h"

namespace VexaSound {

class VSSoundEngine;

/** bufferForFile's result when the file has no buffer. */
const int kVSBufferNone = -1;

class VSBufferManager : public vexa::VXObject {
public:
    /** The engine (not retained) must outlive the manager's use. */
    explicit VSBufferManager(VSSoundEngine* theSoundEngine);

    /** The sound id of the path (keys are paths exactly as passed); on a miss with `create`
     *  the file is loaded into a free id, or kVSBufferNone when it cannot be. */
    int bufferForFile(const std::string& filePath, bool create);
    /** Unloads the file's buffer and frees its id; an unknown path changes nothing. */
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> loadedBuffers;
    std::vector<int> freedBuffers;
    VSSoundEngine* soundEngine;
    int nextBufferId = 0;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSBUFFERMANAGER_H
