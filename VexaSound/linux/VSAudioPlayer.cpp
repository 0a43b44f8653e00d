#include "linux/VSAudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <system_error>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "linux/VSAudioFile.h"
#include "linux/VSOutputDevice.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXRunLoop.h"

namespace VexaSound {

namespace {

const int kStreamBuffers = 4;
const uint32_t kStreamBufferFrames = 8192;
const std::chrono::milliseconds kRefillPeriod(20);

struct Output {
    ALCcontext* context = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    bool streamedTo = false;  // whether a player's thread ever started on it
};

std::mutex s_outputLock;
Output s_output;
// Every music asks for the output and a thread: the first that lacks either says so for the run.
bool s_saidSilent = false;

// Live players, for the session's interruptions and the end of the process. Main thread.
std::vector<VSAudioPlayer*> s_players;

void closeOutputAtExit();

// The output every player plays on: opened on first use, kept to the end of the process.
const Output* sharedOutput() {
    std::lock_guard<std::mutex> lock(s_outputLock);
    if (s_output.context) return &s_output;
    ALCcontext* context = vsOpenOutputContext(0);
    if (!context) {
        if (!s_saidSilent) {
            vexa::VXLog("music player: no output to play on; music stays silent, this and any after it that finds no "
                        "output or no thread to stream it");
        }
        s_saidSilent = true;
        return nullptr;
    }
    auto setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
        alcGetProcAddress(alcGetContextsDevice(context), "alcSetThreadContext"));
    if (!setThreadContext) {
        vsCloseOutputContext(context);
        if (!s_saidSilent) vexa::VXLog("music player: this OpenAL has no per-thread contexts; music stays silent");
        s_saidSilent = true;
        return nullptr;
    }
    s_output.context = context;
    s_output.setThreadContext = setThreadContext;
    // Opened again after a close: the exit's close is registered once.
    static bool closeRegistered = false;
    if (!closeRegistered) std::atexit(closeOutputAtExit);
    closeRegistered = true;
    return &s_output;
}

// An output no player could ever stream to (no thread to spare for one) is closed, so that nothing
// of the game's stays on the sound server playing silence; the next music opens it again.
void closeOutputNeverStreamedTo() {
    std::lock_guard<std::mutex> lock(s_outputLock);
    if (!s_output.context || s_output.streamedTo) return;
    vsCloseOutputContext(s_output.context);
    s_output = Output();
}

bool isLive(VSAudioPlayer* player) { return std::find(s_players.begin(), s_players.end(), player) != s_players.end(); }

// Players that live to the end of the process (the music channels do) stop streaming before the
// output they play on is closed.
void closeOutputAtExit() {
    for (VSAudioPlayer* player : s_players) player->stopStreaming();
    std::lock_guard<std::mutex> lock(s_outputLock);
    vsCloseOutputContext(s_output.context);
    s_output = Output();
}

}  // namespace

VSAudioPlayer* VSAudioPlayer::createWithContentsOfFile(const std::string& path) {
    std::unique_ptr<VSAudioFile> file(VSAudioFile::openForReading(path));
    if (!file) return nullptr;
    VSAudioStreamBasicDescription format;
    int64_t frames = 0;
    if (!file->dataFormat(&format) || !file->fileLengthFrames(&frames)) return nullptr;
    if (format.mChannelsPerFrame < 1 || format.mChannelsPerFrame > 2) {
        vexa::VXLog("music player: %s has %u channels; only mono and stereo play", path.c_str(),
                    format.mChannelsPerFrame);
        return nullptr;
    }
    VSAudioStreamBasicDescription client;
    client.mSampleRate = format.mSampleRate;
    client.mFormatID = kVSAudioFormatLinearPCM;
    client.mFormatFlags = kVSAudioFormatFlagIsSignedInteger | kVSAudioFormatFlagIsPacked;
    client.mChannelsPerFrame = format.mChannelsPerFrame;
    client.mBitsPerChannel = 16;
    client.mFramesPerPacket = 1;
    client.mBytesPerFrame = 2 * client.mChannelsPerFrame;
    client.mBytesPerPacket = client.mBytesPerFrame;
    if (!file->setClientDataFormat(client)) return nullptr;
    if (!sharedOutput()) return nullptr;

    VSAudioPlayer* player = new VSAudioPlayer(file.release(), path, static_cast<int>(format.mSampleRate),
                                              static_cast<int>(format.mChannelsPerFrame), frames);
    if (!player->startStreaming()) {
        delete player;
        closeOutputNeverStreamedTo();
        return nullptr;
    }
    return player;
}

VSAudioPlayer::VSAudioPlayer(VSAudioFile* file, const std::string& url, int sampleRate, int channels,
                             int64_t frames)
    : m_file(file), m_url(url), m_sampleRate(sampleRate), m_channels(channels), m_frames(frames) {
    s_players.push_back(this);
    m_runLoopToken = vexa::VXRunLoop::main().addSource([this] { deliverCallbacks(); });
}

VSAudioPlayer::~VSAudioPlayer() {
    stopStreaming();
    vexa::VXRunLoop::main().removeSource(m_runLoopToken);
    s_players.erase(std::remove(s_players.begin(), s_players.end(), this), s_players.end());
}

void VSAudioPlayer::stopStreaming() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
        m_playing = false;
        m_wake.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
}

bool VSAudioPlayer::startStreaming() {
    try {
        m_thread = std::thread(&VSAudioPlayer::run, this);
    } catch (const std::system_error& error) {
        // A system at its limit of threads: this music stays silent, the run goes on.
        if (!s_saidSilent) {
            vexa::VXLog("music player: no thread to stream %s (%s); it stays silent, as does any music after it "
                        "that finds no output or no thread to stream it",
                        m_url.c_str(), error.what());
        }
        s_saidSilent = true;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(s_outputLock);
        s_output.streamedTo = true;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_ready.wait(lock, [this] { return m_setup != 0; });
    if (m_setup < 0) vexa::VXLog("music player: OpenAL refused a source for %s", m_url.c_str());
    return m_setup > 0;
}

void VSAudioPlayer::run() {
    const Output& output = s_output;
    output.setThreadContext(output.context);
    alGetError();
    ALuint source = 0;
    std::vector<ALuint> buffers(kStreamBuffers, 0);
    alGenSources(1, &source);
    bool ok = alGetError() == AL_NO_ERROR;
    if (ok) {
        alGenBuffers(kStreamBuffers, buffers.data());
        ok = alGetError() == AL_NO_ERROR;
        if (!ok) alDeleteSources(1, &source);
    }

    std::unique_lock<std::mutex> lock(m_lock);
    m_setup = ok ? 1 : -1;
    m_ready.notify_all();
    if (ok) {
        m_source = source;
        m_allBuffers.assign(buffers.begin(), buffers.end());
        m_freeBuffers = m_allBuffers;
        std::vector<short> pcm(static_cast<size_t>(kStreamBufferFrames) * m_channels);
        while (!m_quit) {
            service(lock, pcm);
            if (m_quit) break;
            const auto woken = [this] { return m_commandPending || m_quit; };
            if (m_playing) {
                m_wake.wait_for(lock, kRefillPeriod, woken);
            } else {
                m_wake.wait(lock, woken);
            }
        }
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(static_cast<ALsizei>(m_allBuffers.size()), m_allBuffers.data());
    }
    lock.unlock();
    output.setThreadContext(nullptr);
}

void VSAudioPlayer::service(std::unique_lock<std::mutex>& lock, std::vector<short>& pcm) {
    m_commandPending = false;
    if (m_flush) {
        m_flush = false;
        flushTo(m_seekFrame);
    }
    if (m_volumeChanged) {
        m_volumeChanged = false;
        alSourcef(m_source, AL_GAIN, m_volume);
    }
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_freeBuffers.push_back(buffer);
        m_queued.pop_front();
    }
    if (m_loopsChanged) {
        m_loopsChanged = false;
        applyLoopCount();
    }
    if (m_playing || m_prepare) fill(lock, pcm);
    // A request that came while decoding waits for the next turn.
    if (m_flush || m_quit) return;
    m_prepare = false;

    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (m_playing) {
        // Not playing while it should: just started, resumed, or starved by a late turn.
        if (state != AL_PLAYING) {
            if (!m_queued.empty()) {
                alSourcePlay(m_source);
            } else if (m_endOfData) {
                finishStream();
            }
        }
    } else if (state == AL_PLAYING) {
        alSourcePause(m_source);
    }

    int64_t frame = 0;
    if (heardSegment(&frame)) m_currentFrame = frame;
    alGetError();
}

const VSAudioPlayer::Segment* VSAudioPlayer::heardSegment(int64_t* frame) const {
    if (m_queued.empty()) return nullptr;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    int64_t rest = offset;
    for (const Segment& s : m_queued) {
        if (rest < s.frames || &s == &m_queued.back()) {
            *frame = s.startFrame + std::min(rest, s.frames);
            return &s;
        }
        rest -= s.frames;
    }
    return nullptr;
}

void VSAudioPlayer::flushTo(int64_t frame) {
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    for (const Segment& s : m_queued) m_freeBuffers.push_back(s.buffer);
    m_queued.clear();
    m_file->seekFrame(frame);
    m_decodeFrame = frame;
    m_currentFrame = frame;
    m_endOfData = false;
}

void VSAudioPlayer::fill(std::unique_lock<std::mutex>& lock, std::vector<short>& pcm) {
    while (!m_freeBuffers.empty() && !m_endOfData) {
        const int64_t start = m_decodeFrame;
        uint32_t got = kStreamBufferFrames;
        // The file and the block are the streaming thread's own: decode without holding up
        // the main thread.
        lock.unlock();
        if (!m_file->readFrames(&got, pcm.data())) got = 0;
        lock.lock();
        // A seek or stop asked for meanwhile makes this block stale.
        if (m_flush || m_quit) return;
        if (got > 0) {
            const ALuint buffer = m_freeBuffers.back();
            m_freeBuffers.pop_back();
            alBufferData(buffer, m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(got * m_channels * sizeof(short)), m_sampleRate);
            alSourceQueueBuffers(m_source, 1, &buffer);
            m_queued.push_back(Segment{buffer, start, got, m_loopsDone});
            m_decodeFrame += got;
        }
        if (got < kStreamBufferFrames) {
            // The end of the file: another loop, unless the loops are done or the file is empty.
            const bool again = m_numberOfLoops < 0 || m_loopsDone < m_numberOfLoops;
            if (again && !(got == 0 && start == 0)) {
                ++m_loopsDone;
                m_file->seekFrame(0);
                m_decodeFrame = 0;
            } else {
                m_endOfData = true;
            }
        }
    }
}

void VSAudioPlayer::applyLoopCount() {
    const bool endless = m_numberOfLoops < 0;
    if (m_endOfData && (endless || m_loopsDone < m_numberOfLoops)) {
        // The next fill reads the end of the file again and starts the repeat from there.
        m_endOfData = false;
        return;
    }
    if (endless || m_queued.empty()) return;
    // The pass being heard plays to its end even when it is already past the new count.
    const long lastPass = std::max(m_numberOfLoops, m_queued.front().pass);
    if (m_queued.back().pass <= lastPass) return;

    // Queued blocks cannot be taken back from a playing source: stop it, and decode again from
    // the sample being heard, in the pass it belongs to.
    int64_t frame = 0;
    const Segment* heard = heardSegment(&frame);
    m_loopsDone = heard->pass;
    flushTo(frame);
}

void VSAudioPlayer::finishStream() {
    m_playing = false;
    m_loopsDone = 0;
    m_endOfData = false;
    m_file->seekFrame(0);
    m_decodeFrame = 0;
    m_currentFrame = 0;
    m_finishPending = true;
}

void VSAudioPlayer::wake() {
    m_commandPending = true;
    m_wake.notify_all();
}

void VSAudioPlayer::deliverCallbacks() {
    // The delegate may destroy this player: nothing may follow the call.
    if (m_finishPending.exchange(false) && m_delegate) m_delegate->audioPlayerDidFinishPlaying(this, true);
}

bool VSAudioPlayer::prepareToPlay() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_prepare = true;
    wake();
    return true;
}

bool VSAudioPlayer::play() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_playing = true;
    m_interrupted = false;
    wake();
    return true;
}

void VSAudioPlayer::pause() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_playing = false;
    wake();
}

void VSAudioPlayer::stop() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_playing = false;
    m_seekFrame = m_currentFrame;
    m_flush = true;
    wake();
}

bool VSAudioPlayer::isPlaying() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playing;
}

double VSAudioPlayer::duration() const {
    return m_sampleRate > 0 ? static_cast<double>(m_frames) / m_sampleRate : 0.0;
}

double VSAudioPlayer::currentTime() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sampleRate > 0 ? static_cast<double>(m_currentFrame) / m_sampleRate : 0.0;
}

void VSAudioPlayer::setCurrentTime(double seconds) {
    std::lock_guard<std::mutex> lock(m_lock);
    int64_t frame = 0;
    if (std::isfinite(seconds) && seconds > 0.0) {
        frame = std::min(static_cast<int64_t>(std::llround(seconds * m_sampleRate)), m_frames);
    }
    m_seekFrame = frame;
    m_currentFrame = frame;
    m_loopsDone = 0;
    m_flush = true;
    wake();
}

float VSAudioPlayer::volume() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_volume;
}

void VSAudioPlayer::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_volume = volume;
    m_volumeChanged = true;
    wake();
}

long VSAudioPlayer::numberOfLoops() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_numberOfLoops;
}

void VSAudioPlayer::setNumberOfLoops(long loops) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_numberOfLoops == loops) return;
    m_numberOfLoops = loops;
    m_loopsChanged = true;
    wake();
}

void VSAudioPlayer::interruptAllPlayers(bool begin) {
    // Delegates may make and destroy players meanwhile: walk a snapshot, skipping the dead.
    const std::vector<VSAudioPlayer*> players = s_players;
    for (VSAudioPlayer* player : players) {
        if (!isLive(player)) continue;
        if (begin) {
            if (!player->isPlaying()) continue;
            player->pause();
            player->m_interrupted = true;
            if (player->m_delegate) player->m_delegate->audioPlayerBeginInterruption(player);
        } else if (player->m_interrupted) {
            player->m_interrupted = false;
            if (player->m_delegate) player->m_delegate->audioPlayerEndInterruption(player);
        }
    }
}

}  // namespace VexaSound
