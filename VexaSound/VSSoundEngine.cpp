/*
 * Owns an OpenAL context with a fixed pool of sources and a growable table of buffers addressed by
 * sound id. Sources are split into source groups; playSound picks a free source in a group round
 * robin, binds a loaded buffer to it and returns its OpenAL name, which the stop, pause and resume
 * calls take. Buffers are filled synchronously by loadBuffer and loadBufferFromData, or on a
 * worker queue by loadBuffersAsynchronously, with loads serialized by the buffer-load mutex. A
 * process-wide list of open engines lets an exit handler close any device still open.
 */
#include "VSSoundEngine.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>
#include <new>

#include "VSAsynchBufferLoader.h"
#include "VSAudioData.h"
#include "VSSoundSource.h"
#include "VSUtilities.h"
#include "foundation/VXArray.h"
#include "foundation/VXBool.h"
#include "foundation/VXDouble.h"
#include "foundation/VXFloat.h"
#include "foundation/VXInteger.h"
#include "linux/VSNotificationCenter.h"
#include "linux/VSOutputDevice.h"

namespace VexaSound {

const char* const kVSN_BadAlContext = "kVSN_BadAlContext";
const char* const kVSN_AsynchLoadComplete = "kVSN_AsynchLoadComplete";

namespace {

// Read only when a context is opened, so a change reaches engines created afterwards.
float s_mixerSampleRate = 44100.0f;

// Engines whose device is open. The shared engine lives to the end of the process (nothing ends
// the audio manager), so its device is closed at exit: OpenAL's own cleanup finds it open otherwise.
std::mutex s_openLock;
// Heap-allocated and never freed, so it still exists when the exit handler runs during shutdown.
std::vector<VSSoundEngine*>* s_openEngines = nullptr;

// Takes engines from the back one at a time, dropping the lock before each closeAtExit call
// because forgetOpenEngine takes the same non-recursive mutex. The loop ends only when the list is
// empty, so each call must take its engine off the list.
void closeOpenEnginesAtExit() {
    for (;;) {
        VSSoundEngine* engine = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_openLock);
            if (!s_openEngines || s_openEngines->empty()) return;
            engine = s_openEngines->back();
        }
        engine->closeAtExit();
    }
}

void rememberOpenEngine(VSSoundEngine* engine) {
    std::lock_guard<std::mutex> lock(s_openLock);
    if (!s_openEngines) {
        s_openEngines = new std::vector<VSSoundEngine*>();
        // Registered once, when the first engine is remembered.
        std::atexit(closeOpenEnginesAtExit);
    }
    s_openEngines->push_back(engine);
}

void forgetOpenEngine(VSSoundEngine* engine) {
    std::lock_guard<std::mutex> lock(s_openLock);
    if (!s_openEngines) return;
    // Erase-remove drops every entry for the engine; an engine not in the list leaves it
    // unchanged.
    s_openEngines->erase(std::remove(s_openEngines->begin(), s_openEngines->end(), engine), s_openEngines->end());
}

ALint sourceState(ALuint sourceId) {
    // Starts at AL_INITIAL so a failed query reads as not playing.
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

void VSSoundEngine::setMixerSampleRate(float sampleRate) { s_mixerSampleRate = sampleRate; }

VSSoundEngine::VSSoundEngine() {
    asynchLoadProgress_ = 0.0f;
    bufferTotal = kVSInitialBufferTotal;
    // Sized before OpenAL is opened because _initOpenAL generates a buffer name for each index
    // 0..bufferTotal-1.
    _buffers.resize(static_cast<size_t>(bufferTotal));
    if (_initOpenAL()) {
        // One group holding every generated source.
        defineSourceGroups(&sourceTotal_, 1);
        functioning_ = true;
        // Read after functioning_ is set, since masterGain returns 0 while it is false; this takes
        // the listener's current gain.
        _preMuteGain = masterGain();
        mute_ = false;
        enabled_ = true;
        _testGetGain();
    } else {
        // The play, stop and load paths check this flag and return early.
        functioning_ = false;
    }
}

VSSoundEngine::~VSSoundEngine() { _closeOpenAL(); }

void VSSoundEngine::_closeOpenAL() {
    // Waits for queued asynchronous loads first, so no worker touches buffers of a context being
    // torn down.
    _loadQueue.waitUntilAllOperationsAreFinished();
    if (!context) return;
    // Taken off the exit list so the exit handler does not close this engine again.
    forgetOpenEngine(this);
    // Tear down in this engine's own context, whatever is current, and give the previous one back.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context);
    stopAllSounds();
    functioning_ = false;
    _sourceGroups.clear();
    _sourceGroupTotal = 0;
    for (int i = 0; i < sourceTotal_; ++i) {
        // Detached first so the buffers deleted below are no longer attached to any source.
        alSourcei(_sources[i].alSourceId, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].alSourceId);
        lastErrorCode_ = alGetError();
    }
    sourceTotal_ = 0;
    for (_bufferInfo& info : _buffers) {
        if (info.alBufferId) alDeleteBuffers(1, &info.alBufferId);
        info.alBufferId = 0;
    }
    alGetError();
    // Restores the previous context, but never leaves this one current once it is closed.
    alcMakeContextCurrent(previous == context ? nullptr : previous);
    vsCloseOutputContext(context);
    context = nullptr;
}

bool VSSoundEngine::_initOpenAL() {
    // The mixer rate goes in as the context's output frequency.
    context = vsOpenOutputContext(static_cast<int>(s_mixerSampleRate));
    // On failure nothing is generated and the engine is not added to the exit list.
    if (!context) return false;
    alcMakeContextCurrent(context);
    _generateBuffers(0, bufferTotal - 1);
    _generateSources();
    // Clears errors left by generation; the results are already recorded in buffer states and
    // sourceTotal_.
    alGetError();
    rememberOpenEngine(this);
    return true;
}

// endIndex is inclusive. Each name is checked on its own, so one failed alGenBuffers marks only
// that slot Failed.
void VSSoundEngine::_generateBuffers(int startIndex, int endIndex) {
    if (_buffers.empty()) return;
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        alGenBuffers(1, &_buffers[i].alBufferId);
        _buffers[i].state = alGetError() == AL_NO_ERROR ? BufferEmpty : BufferFailed;
    }
}

void VSSoundEngine::_generateSources() {
    sourceTotal_ = 0;
    alGetError();
    // Generates sources one at a time until kVSSourceLimit or the first failure, so sourceTotal_
    // is how many the device actually gave.
    while (sourceTotal_ < kVSSourceLimit) {
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) break;
        // A source that cannot take a null buffer is deleted and generation stops there.
        alSourcei(id, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &id);
            break;
        }
        _sources[sourceTotal_].alSourceId = id;
        _sources[sourceTotal_].attachedAlBuffer = 0;
        ++sourceTotal_;
    }
}

void VSSoundEngine::_testGetGain() {
    if (sourceTotal_ == 0) return;
    const ALuint id = _sources[0].alSourceId;
    // Writes 0 then 0.7 and reads back; getGainWorks_ holds only if exactly 0.7f comes back.
    // Source 0 is left at gain 0.7, which playSound overwrites.
    alSourcef(id, AL_GAIN, 0.0f);
    alSourcef(id, AL_GAIN, 0.7f);
    float readBack = 0.0f;
    alGetSourcef(id, AL_GAIN, &readBack);
    getGainWorks_ = readBack == 0.7f;
    alGetError();
}

// Converts each array entry to a group size: integers as is, floats and doubles truncated, bools
// as 1 or 0, anything else 0. A null array gives no groups.
void VSSoundEngine::defineSourceGroups(vexa::VXArray* sourceGroupDefinitions) {
    std::vector<int> sizes;
    if (sourceGroupDefinitions) {
        for (unsigned int i = 0; i < sourceGroupDefinitions->count(); ++i) {
            vexa::VXObject* entry = sourceGroupDefinitions->objectAtIndex(i);
            int size = 0;
            if (auto* n = dynamic_cast<vexa::VXInteger*>(entry)) {
                size = n->getValue();
            } else if (auto* f = dynamic_cast<vexa::VXFloat*>(entry)) {
                size = static_cast<int>(f->getValue());
            } else if (auto* d = dynamic_cast<vexa::VXDouble*>(entry)) {
                size = static_cast<int>(d->getValue());
            } else if (auto* b = dynamic_cast<vexa::VXBool*>(entry)) {
                size = b->getValue() ? 1 : 0;
            }
            sizes.push_back(size);
        }
    }
    defineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

void VSSoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total) {
    // Redefining stops everything and drops the old groups first, so an allocation failure below
    // leaves no groups at all.
    if (!_sourceGroups.empty()) {
        stopAllSounds();
        _sourceGroups.clear();
        _sourceGroupTotal = 0;
    }
    // A zero or negative total leaves no groups, and then no group has a source to give.
    if (total <= 0 || !sourceGroupDefinitions) return;
    std::vector<_sourceGroup> groups;
    try {
        groups.resize(static_cast<size_t>(total));
        // base counts sources already handed out, so groups never share a source. With 32 sources,
        // definitions {8, 30} give group 0 sources 0..7 and group 1 sources 8..31 (24, not 30); a
        // negative size gives an empty group.
        int base = 0;
        for (int g = 0; g < total; ++g) {
            // Slots past the generated sources would name sources that do not exist.
            const int size = std::min(std::max(sourceGroupDefinitions[g], 0), sourceTotal_ - base);
            groups[g].sourceCount = size;
            groups[g].slots.resize(static_cast<size_t>(size));
            // Each slot holds a source index shifted left one bit; bit 0 is the lock flag that
            // _lockSource sets.
            for (int k = 0; k < size; ++k) groups[g].slots[k] = (base + k) << 1;
            base += size;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // The new table replaces the old only after every group is built.
    _sourceGroups.swap(groups);
    _sourceGroupTotal = static_cast<uint64_t>(total);
}

// Returns a source index, not an OpenAL name, or kVSPlayNoSource for an unknown or empty group.
// searchStart is kept between calls so successive plays rotate through the group.
int VSSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal) {
        return static_cast<int>(kVSPlayNoSource);
    }
    _sourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.sourceCount <= 0) return static_cast<int>(kVSPlayNoSource);
    if (group.searchStart < 0 || group.searchStart >= group.sourceCount) group.searchStart = 0;

    group.searchCursor = group.searchStart;
    int candidate = -1;
    for (;;) {
        const int slot = group.slots[group.searchCursor];
        // Locked slots (bit 0 set) are skipped; an unlocked one is taken unless the group is
        // non-interruptible and its source is still playing.
        if ((slot & 1) == 0) {
            candidate = slot >> 1;
            if (!group.nonInterruptible || sourceState(_sources[candidate].alSourceId) != AL_PLAYING) break;
            candidate = -1;
        }
        group.searchCursor = (group.searchCursor + 1) % group.sourceCount;
        // At most one full lap; getting back to the start with no candidate means every slot was
        // locked or busy.
        if (group.searchCursor == group.searchStart) break;
    }
    if (candidate < 0) return static_cast<int>(kVSPlayNoSource);
    // The next search begins after the chosen slot: in a 3-slot group starting at 1 with slot 1
    // locked, slot 2 is chosen and the next search starts at 0.
    group.searchStart = (group.searchCursor + 1) % group.sourceCount;
    return candidate;
}

// Returns the OpenAL name of the source now playing, kVSPlayMuted when the engine is disabled or
// not working or the id is not a loaded buffer, or kVSPlayNoSource when no source is free or
// playback fails.
unsigned int VSSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                      bool loop) {
    if (!enabled_ || !functioning_ || soundId < 0 || soundId >= bufferTotal ||
        _buffers[soundId].state != BufferLoaded) {
        return kVSPlayMuted;
    }
    if (sourceGroupId >= 0 && static_cast<uint64_t>(sourceGroupId) < _sourceGroupTotal &&
        _sourceGroups[sourceGroupId].enabled) {
        return kVSPlayMuted;
    }
    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(kVSPlayNoSource)) return kVSPlayNoSource;

    const ALuint source = _sources[sourceIndex].alSourceId;
    const ALuint buffer = _buffers[soundId].alBufferId;
    alGetError();
    // A playing source is stopped before its buffer is swapped, so whatever it played is cut off.
    if (sourceState(source) == AL_PLAYING) alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan becomes the x coordinate of the source's position; y and z stay 0.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Clears setup errors so only alSourcePlay's result decides success.
    alGetError();
    alSourcePlay(source);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        // Recorded so unloadBuffer can find and detach sources using this buffer.
        _sources[sourceIndex].attachedAlBuffer = buffer;
        return source;
    }
    // The context went away (an interruption): let the owner put it back.
    if (!alcGetCurrentContext()) VSNotificationCenter::defaultCenter()->postNotification(kVSN_BadAlContext);
    return kVSPlayNoSource;
}

// Takes a source as playSound does, then locks its slot so later searches skip it until
// _soundSourcePreRelease unlocks it. The handle is reset to pitch 1, pan 0, gain 1, not looping,
// and autoreleased.
VSSoundSource* VSSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_) return nullptr;
    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(kVSPlayNoSource)) return nullptr;
    VSSoundSource* handle = new VSSoundSource(_sources[sourceIndex].alSourceId, sourceIndex, this);
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(handle, soundId)) {
        handle->release();
        return nullptr;
    }
    handle->setPitch(1.0f);
    handle->setPan(0.0f);
    handle->setGain(1.0f);
    handle->setLooping(false);
    handle->autorelease();
    return handle;
}

// Source indices are unique across groups, so the first matching slot is the only one; a source
// outside every group is left as is.
void VSSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (_sourceGroup& group : _sourceGroups) {
        for (int& slot : group.slots) {
            if ((slot >> 1) == sourceIndex) {
                slot = lock ? (slot | 1) : (slot & ~1);
                return;
            }
        }
    }
}

// Only the id's range is checked here. On an OpenAL error the source's buffer record and the
// handle's sound id keep their old values.
bool VSSoundEngine::_soundSourceAttachToBuffer(VSSoundSource* soundSource, int soundId) {
    if (soundId < 0 || soundId >= bufferTotal) return false;
    const ALuint source = soundSource->_sourceId;
    // Stopped first because OpenAL refuses a buffer change on a playing source.
    if (sourceState(source) == AL_PLAYING) alSourceStop(source);
    alGetError();
    const ALuint buffer = _buffers[soundId].alBufferId;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        lastErrorCode_ = error;
        return false;
    }
    _sources[soundSource->_sourceIndex].attachedAlBuffer = buffer;
    soundSource->_soundId = soundId;
    return true;
}

// Unlocks the handle's slot so the group search can hand the source out again.
void VSSoundEngine::_soundSourcePreRelease(VSSoundSource* soundSource) { _lockSource(soundSource->_sourceIndex, false); }

// Errors are cleared and ignored; the id is an OpenAL source name, as playSound returns.
void VSSoundEngine::stopSound(ALuint sourceId) {
    if (!functioning_) return;
    alSourceStop(sourceId);
    alGetError();
}

void VSSoundEngine::pauseSound(ALuint sourceId) {
    if (!functioning_) return;
    alSourcePause(sourceId);
    alGetError();
}

void VSSoundEngine::resumeSound(ALuint sourceId) {
    if (!functioning_) return;
    // Only a paused source is restarted, so resuming does not replay stopped or finished sources.
    if (sourceState(sourceId) == AL_PAUSED) alSourcePlay(sourceId);
    alGetError();
}

void VSSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal) return;
    // Stops every source in the group, locked ones included.
    for (int slot : _sourceGroups[sourceGroupId].slots) alSourceStop(_sources[slot >> 1].alSourceId);
    alGetError();
}

void VSSoundEngine::stopAllSounds() {
    if (!functioning_) return;
    for (int i = 0; i < sourceTotal_; ++i) alSourceStop(_sources[i].alSourceId);
    alGetError();
}

void VSSoundEngine::pauseAllSounds() {
    // Each pauseSound checks functioning_ itself.
    for (int i = 0; i < sourceTotal_; ++i) pauseSound(_sources[i].alSourceId);
    alGetError();
}

void VSSoundEngine::resumeAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) resumeSound(_sources[i].alSourceId);
    alGetError();
}

void VSSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal) return;
    _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void VSSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal) return;
    _sourceGroups[sourceGroupId].enabled = enabled;
    if (enabled) stopSourceGroup(sourceGroupId);
}

bool VSSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal) return false;
    return _sourceGroups[sourceGroupId].enabled;
}

// While muted the listener sits at 0, so the saved gain is returned instead. Example: gain 0.8,
// mute, then masterGain gives 0.8; setMasterGain(0.5) while muted only saves 0.5, which reaches
// the listener on unmute.
float VSSoundEngine::masterGain() {
    if (mute_) return _preMuteGain;
    if (!functioning_) return 0.0f;
    float gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void VSSoundEngine::setMasterGain(float newGainValue) {
    if (mute_) {
        _preMuteGain = newGainValue;
    } else if (functioning_) {
        alListenerf(AL_GAIN, newGainValue);
    }
}

void VSSoundEngine::setMute(bool newMuteValue) {
    if (newMuteValue == mute_) return;
    if (newMuteValue) {
        // Saved before mute_ is set, since masterGain returns the old saved value once muted.
        _preMuteGain = masterGain();
        mute_ = true;
        if (functioning_) alListenerf(AL_GAIN, 0.0f);
    } else {
        // Cleared first so setMasterGain writes the listener rather than saving the value again.
        mute_ = false;
        setMasterGain(_preMuteGain);
    }
}

void VSSoundEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Disabling stops everything; enabling again restarts nothing.
    if (!enabled_) stopAllSounds();
}

bool VSSoundEngine::validateBufferId(int soundId) {
    return soundId >= 0 && soundId < bufferTotal && _buffers[soundId].state == BufferLoaded;
}

// Bytes per frame set the factor: 1 for mono8, 2 for mono16 and stereo8, 4 for stereo16. Example:
// 88200 bytes of stereo16 at 44100 Hz give 88200/44100*0.25 = 0.5 s. An unknown format gives 0; an
// id not loaded gives -1.
float VSSoundEngine::bufferDurationInSeconds(int soundId) {
    if (!validateBufferId(soundId)) return -1.0f;
    const _bufferInfo& info = _buffers[soundId];
    float factor = 0.0f;
    switch (info.alFormat) {
        case AL_FORMAT_MONO8:
            factor = 1.0f;
            break;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            factor = 0.5f;
            break;
        case AL_FORMAT_STEREO16:
            factor = 0.25f;
            break;
        default:
            break;
    }
    return static_cast<float>(info.byteSize) / static_cast<float>(info.sampleRate) * factor;
}

ALsizei VSSoundEngine::bufferSizeInBytes(int soundId) {
    return validateBufferId(soundId) ? _buffers[soundId].byteSize : -1;
}

ALsizei VSSoundEngine::bufferFrequencyInHertz(int soundId) {
    return validateBufferId(soundId) ? _buffers[soundId].sampleRate : -1;
}

// Any slot in range, whatever its state. The pointer is into the table and is no longer valid once
// the table grows.
const VSSoundEngine::_bufferInfo* VSSoundEngine::bufferInfo(int soundId) const {
    return soundId >= 0 && soundId < bufferTotal ? &_buffers[soundId] : nullptr;
}

// A null decode result reaches loadBufferFromData, which marks the slot Failed. The data is freed
// after alBufferData has copied it.
bool VSSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    const std::string path = VSUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) return false;
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei freq = 0;
    void* data = VSGetOpenALAudioData(path, &size, &format, &freq);
    const bool result = loadBufferFromData(soundId, data, format, size, freq);
    free(data);
    return result;
}

bool VSSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei freq) {
    // The lock serializes loads with the asynchronous worker and with table growth.
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!functioning_ || soundId < 0) return false;
    if (soundId >= bufferTotal) {
        // Whole steps of 16 until the id fits.
        const int increment = ((soundId - bufferTotal) / kVSBufferIncrement + 1) * kVSBufferIncrement;
        // With bufferTotal 32 and an increment of 16, id 40 gives (8/16+1)*16 = 16 and the table
        // grows to 48; id 48 gives 32 and it grows to 64.
        if (!_resizeBuffers(increment)) return false;
    }
    // The table grows even when there is no data, so the slot exists to be marked Failed.
    if (!soundData) {
        _buffers[soundId].state = BufferFailed;
        return false;
    }
    // A slot already loaded or failed is unloaded first, which gives it a fresh OpenAL name.
    if (_buffers[soundId].state != BufferEmpty && !unloadBuffer(soundId)) return false;
    alGetError();
    alBufferData(_buffers[soundId].alBufferId, format, soundData, size, freq);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        _buffers[soundId].state = BufferFailed;
        return false;
    }
    // Metadata is recorded only after OpenAL has accepted the data; the duration and size queries
    // read it.
    _buffers[soundId].alFormat = format;
    _buffers[soundId].byteSize = size;
    _buffers[soundId].sampleRate = freq;
    _buffers[soundId].state = BufferLoaded;
    return true;
}

bool VSSoundEngine::_resizeBuffers(int increment) {
    // Written as a subtraction so bufferTotal + increment cannot overflow int. On allocation
    // failure bufferTotal and the table stay as they were.
    if (increment <= 0 || increment > kVSBufferTableLimit - bufferTotal) return false;
    try {
        _buffers.resize(static_cast<size_t>(bufferTotal + increment));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int first = bufferTotal;
    bufferTotal += increment;
    // New slots get OpenAL names and an Empty or Failed state.
    _generateBuffers(first, bufferTotal - 1);
    return true;
}

// Returns the slot to Empty with a new OpenAL name, or to Failed if OpenAL refuses. Every source
// recorded as holding the buffer is stopped and detached first, since OpenAL will not delete a
// buffer still attached.
bool VSSoundEngine::unloadBuffer(int soundId) {
    if (soundId < 0 || soundId >= bufferTotal) return false;
    _bufferInfo& info = _buffers[soundId];
    if (info.alBufferId) {
        for (int i = 0; i < sourceTotal_; ++i) {
            if (_sources[i].attachedAlBuffer != info.alBufferId) continue;
            alSourceStop(_sources[i].alSourceId);
            alSourcei(_sources[i].alSourceId, AL_BUFFER, 0);
            _sources[i].attachedAlBuffer = 0;
            lastErrorCode_ = alGetError();
        }
    }
    alGetError();
    alDeleteBuffers(1, &info.alBufferId);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        // A fresh name replaces the deleted one so the slot can be loaded again.
        alGenBuffers(1, &info.alBufferId);
        error = alGetError();
    }
    if (error != AL_NO_ERROR) {
        lastErrorCode_ = error;
        info.state = BufferFailed;
        return false;
    }
    info.state = BufferEmpty;
    return true;
}

// Returns at once; the loads run on _loadQueue. The asynch mutex serializes callers, and
// asynchLoadProgress_ restarts at 0 for each batch.
void VSSoundEngine::loadBuffersAsynchronously(const std::vector<VSBufferLoadRequest>& loadRequests) {
    std::lock_guard<std::mutex> lock(_mutexAsynchLoad);
    asynchLoadProgress_ = 0.0f;
    // The worker must never reallocate the table the main thread reads: grow it here.
    int highest = -1;
    for (const VSBufferLoadRequest& r : loadRequests) highest = std::max(highest, r.soundId);
    if (highest >= bufferTotal) {
        std::lock_guard<std::mutex> upload(_mutexBufferLoad);
        // Same step rule as loadBufferFromData, taken under the buffer-load lock so it cannot race
        // a load in progress.
        _resizeBuffers(((highest - bufferTotal) / kVSBufferIncrement + 1) * kVSBufferIncrement);
    }
    VSAsynchBufferLoader loader(loadRequests, this);
    // The loader is captured by value and runs main on the queue; _closeOpenAL waits for the queue
    // before teardown.
    _loadQueue.addOperation([loader]() mutable { loader.main(); });
}

}  // namespace VexaSound
