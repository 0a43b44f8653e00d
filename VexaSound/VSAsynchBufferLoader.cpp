/*
 * Performs one batch of buffer loads. The requests are copied at construction; main then loads
 * each one into the engine in order, reporting progress after every file, and finally reports 1
 * and posts the completion notification.
 */
#include "VSAsynchBufferLoader.h"

#include "VSSoundEngine.h"
#include "linux/VSNotificationCenter.h"

namespace VexaSound {

VSAsynchBufferLoader::VSAsynchBufferLoader(const std::vector<VSBufferLoadRequest>& loadRequests,
                                           VSSoundEngine* engine)
    : _loadRequests(loadRequests), _soundEngine(engine) {}

void VSAsynchBufferLoader::main() {
    _soundEngine->_setAsynchLoadProgress(0.0f);
    if (!_loadRequests.empty()) {
        // Each file adds an equal share: four requests give 0.25, 0.5, 0.75 and 1.0; an empty list
        // skips this and avoids dividing by zero.
        const float increment = 1.0f / static_cast<float>(_loadRequests.size());
        float progress = 0.0f;
        for (const VSBufferLoadRequest& request : _loadRequests) {
            _soundEngine->loadBuffer(request.soundId, request.filePath);
            progress += increment;
            _soundEngine->_setAsynchLoadProgress(progress);
        }
    }
    // Float sums can fall just short of 1, and an empty list adds nothing, so the end is reported
    // as exactly 1.
    _soundEngine->_setAsynchLoadProgress(1.0f);
    VSNotificationCenter::defaultCenter()->postNotification(kVSN_AsynchLoadComplete);
}

}  // namespace VexaSound
