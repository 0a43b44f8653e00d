// Sound effects on OpenAL: one device and context, a table of buffers addressed by sound id (each
// holds one decoded sound), at most 32 sources divided into source groups, and a round-robin
// choice of source within a group for every play request. Main thread, except buffer uploads,
// which are serialised and may come from a background load.
#ifndef VEXASOUND_VSSOUNDENGINE_H
#define VEXASOUND_VSSOUNDENGINE_H

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "VSAudioInterruptProtocol.h"
#include "VSBufferLoadRequest.h"
#include "foundation/VXObject.h"
#include "linux/VSOperationQueue.h"

namespace vexa {
class VXArray;
}

namespace VexaSound {

class VSSoundSource;

/** playSound refused the request before seeking a source: engine disabled or not functioning,
 *  no loaded buffer for the sound, or the group silenced. */
const unsigned int kVSPlayMuted = 0xFEEDBAB;
/** playSound found no source in the group, or the source did not start. */
const unsigned int kVSPlayNoSource = 0xFEEDFAC;
/** Most sources an engine generates. */
const int kVSSourceLimit = 32;
/** Buffer entries after start-up, and the step by which the table grows. */
const int kVSInitialBufferTotal = 64;
const int kVSBufferIncrement = 16;
/** Most buffer entries the table grows to; an id beyond is refused. */
const int kVSBufferTableLimit = 1 << 16;

/** Posted (no object) when a sound fails to start while no OpenAL context is current. */
extern const char* const kVSN_BadAlContext;
/** Posted (no object) when a background load has finished. */
extern const char* const kVSN_AsynchLoadComplete;

enum BufferState {
    BufferEmpty = 0,   // generated, holds nothing
    BufferLoaded = 1,  // holds a sound
    BufferFailed = 2,  // generation, upload or deletion failed
};

class VSSoundEngine : public vexa::VXObject, public VSAudioInterruptProtocol {
public:
    struct _bufferInfo {
        ALuint alBufferId = 0;
        int state = BufferEmpty;
        ALenum alFormat = 0;
        ALsizei byteSize = 0;
        ALsizei sampleRate = 0;
    };
    struct _sourceInfo {
        ALuint alSourceId = 0;
        ALuint attachedAlBuffer = 0;
    };
    struct _sourceGroup {
        int searchStart = 0;
        int searchCursor = 0;
        int sourceCount = 0;
        /** While set the group is silent: its play requests are refused. */
        bool enabled = false;
        /** A source that still plays is never taken for a new sound. */
        bool nonInterruptible = false;
        /** Source index << 1, bit 0 set while a VSSoundSource handle holds the source. */
        std::vector<int> slots;
    };

    /** Opens the default device; without one (or without a context on it) the engine does not
     *  function and every operation is a no-op or a failure. */
    VSSoundEngine();
    /** Stops everything, deletes sources and buffers, destroys the context and closes the
     *  device; waits for a background load first. */
    ~VSSoundEngine() override;
    /** The destructor's teardown for an engine still alive at the end of the process; it stops
     *  functioning. Called at exit for every engine whose device is open. */
    void closeAtExit() { _closeOpenAL(); }

    /** The mixer rate for engines made afterwards; 44100 Hz when never set. */
    static void setMixerSampleRate(float sampleRate);

    /** Replaces the groups: consecutive ranges of the sources, in order. Entries that are not
     *  numbers count as 0; negative sizes count as 0 and sizes beyond the generated sources are
     *  cut to the sources left. Stops all sounds when groups existed. */
    void defineSourceGroups(vexa::VXArray* sourceGroupDefinitions);
    void defineSourceGroups(const int* sourceGroupDefinitions, int total);

    /** The OpenAL source name playing the sound, kVSPlayMuted or kVSPlayNoSource. Pitch, pan
     *  (left-right position) and gain go to OpenAL unclamped. */
    unsigned int playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    /** A source of the group, locked for the returned handle (autoreleased) until the handle
     *  goes, with the sound attached at pitch 1, pan 0, gain 1, not looping; null when none. */
    VSSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    /** Act on an OpenAL source name returned by playSound. */
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    /** Only a paused source starts again. */
    void resumeSound(ALuint sourceId);
    void stopSourceGroup(int sourceGroupId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    /** true silences the group (and stops it), false lets it play again. */
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;

    /** The listener gain (the one to restore while muted). */
    float masterGain();
    void setMasterGain(float newGainValue);

    bool mute() override { return mute_; }
    void setMute(bool newMuteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    /** True when the id is in the table and its entry holds a sound. */
    bool validateBufferId(int soundId);
    /** Seconds of a loaded sound, or -1 for an invalid id. */
    float bufferDurationInSeconds(int soundId);
    /** Bytes / hertz of a loaded sound, or -1 for an invalid id. */
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);

    ALCcontext* openALContext() const { return context; }
    ALenum lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    bool getGainWorks() const { return getGainWorks_; }
    int sourceTotal() const { return sourceTotal_; }
    uint64_t sourceGroupTotal() const { return _sourceGroupTotal; }
    float asynchLoadProgress() const { return asynchLoadProgress_; }
    int getBufferTotal() const { return bufferTotal; }
    /** The buffer entry of a sound id in the table, or null. */
    const _bufferInfo* bufferInfo(int soundId) const;

    // Filling buffers.
    /** Resolves the path in the bundle, decodes the file and uploads it into the entry. */
    bool loadBuffer(int soundId, const std::string& filePath);
    /** Uploads PCM data (copied by OpenAL) into the entry, growing the table for an id beyond
     *  it; null data marks the entry failed. Serialised by the upload lock. */
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
    /** Stops and detaches the sources using the entry and gives it a fresh, empty buffer. */
    bool unloadBuffer(int soundId);
    /** Loads the files on a worker thread, in order, raising asynchLoadProgress to 1 and then
     *  posting kVSN_AsynchLoadComplete. The table is grown first, on the calling thread. */
    void loadBuffersAsynchronously(const std::vector<VSBufferLoadRequest>& loadRequests);

    // Used by the sound-source handles and the loaders.
    /** A source index of the group by round robin, or kVSPlayNoSource. */
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    void _lockSource(int sourceIndex, bool lock);
    bool _soundSourceAttachToBuffer(VSSoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(VSSoundSource* soundSource);
    bool _resizeBuffers(int increment);
    void _setAsynchLoadProgress(float progress) { asynchLoadProgress_ = progress; }

private:
    bool _initOpenAL();
    void _closeOpenAL();
    void _generateBuffers(int startIndex, int endIndex);
    void _generateSources();
    void _testGetGain();

    std::vector<_bufferInfo> _buffers;
    int bufferTotal = 0;
    _sourceInfo _sources[kVSSourceLimit];
    int sourceTotal_ = 0;
    std::vector<_sourceGroup> _sourceGroups;
    uint64_t _sourceGroupTotal = 0;
    ALCcontext* context = nullptr;
    float _preMuteGain = 1.0f;
    std::mutex _mutexBufferLoad;
    bool mute_ = false;
    bool enabled_ = false;
    bool functioning_ = false;
    std::atomic<ALenum> lastErrorCode_{AL_NO_ERROR};
    bool getGainWorks_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    std::mutex _mutexAsynchLoad;
    VSOperationQueue _loadQueue;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDENGINE_H
