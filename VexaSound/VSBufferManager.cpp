/*
 * Maps file paths to sound ids on one engine, so each path is loaded at most once. A new id comes
 * from the freed list first, most recently freed first, and otherwise from a counter starting at
 * 0. A failed load returns its id to the freed list.
 */
#include "VSBufferManager.h"

#include "VSSoundEngine.h"

namespace VexaSound {

VSBufferManager::VSBufferManager(VSSoundEngine* theSoundEngine) : soundEngine(theSoundEngine) {
    loadedBuffers.reserve(64);
}

int VSBufferManager::bufferForFile(const std::string& filePath, bool create) {
    const auto found = loadedBuffers.find(filePath);
    if (found != loadedBuffers.end()) return found->second;
    if (!create) return kVSBufferNone;
    int soundId;
    if (!freedBuffers.empty()) {
        soundId = freedBuffers.back();
        freedBuffers.pop_back();
    } else {
        soundId = nextBufferId++;
    }
    if (soundEngine->loadBuffer(soundId, filePath)) {
        loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // Example: "a" gets 0, "b" fails and frees 1, then "c" reuses 1.
    freedBuffers.push_back(soundId);
    return kVSBufferNone;
}

void VSBufferManager::releaseBufferForFile(const std::string& filePath) {
    const int soundId = bufferForFile(filePath, false);
    if (soundId == kVSBufferNone) return;
    soundEngine->unloadBuffer(soundId);
    loadedBuffers.erase(filePath);
    freedBuffers.push_back(soundId);
}

}  // namespace VexaSound
