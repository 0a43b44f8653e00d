// The audio the game calls: one background-music channel and fire-and-forget effects, both
// addressed by file name (resolved through the engine's file lookup). Main thread.
#ifndef VEXASOUND_SIMPLEAUDIOENGINE_H
#define VEXASOUND_SIMPLEAUDIOENGINE_H

#include <cstdint>

#include "TypeInfo.h"

namespace VexaSound {

class SimpleAudioEngine : public TypeInfo {
public:
    /** The front, made on first use and kept to the end of the process. */
    static SimpleAudioEngine* sharedEngine();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    /** The flag changes nothing: the file stays loaded. */
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    /** The OpenAL source playing the effect, 0xFEEDBAB (no such sound, or refused) or
     *  0xFEEDFAC (no source free). */
    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void preloadEffect(const char* pszFilePath);
    void stopAllEffects();

    /** The hash of "N9VexaSound17SimpleAudioEngineE" as the engine's singletons compute it. */
    int64_t getClassTypeInfo() override;

private:
    SimpleAudioEngine() {}
};

}  // namespace VexaSound

#endif  // VEXASOUND_SIMPLEAUDIOENGINE_H
