// Linux stand-in for the platform's audio player: plays one file, streamed from the disk through
// an OpenAL source of its own. All players share one output (an OpenAL device and context opened
// on first use, kept to the end of the process) apart from the sound engine's, so the effects'
// listener gain and the engine's context changes never touch the music. Each player has a
// streaming thread that decodes the next 0.2 s blocks of the file ahead of the source (four
// blocks queued), starts the next loop when the file ends, and recovers a starved source; the end
// of playback is reported to the delegate on the main thread, from the main run loop.
// The output is closed when the process exits, after every player has stopped streaming.
// Limitations: the files VSAudioFile reads, mono or stereo; currentTime is updated about every
// 20 ms; no metering, rate or pan. A player that cannot be made (unreadable file, no audio
// device, an OpenAL without per-thread contexts) gives null with a warning, except for a
// missing file, which only gives null.
// Dependencies: OpenAL Soft (ALC_EXT_thread_local_context), VSAudioFile (libsndfile), the
// engine's main run loop (VXRunLoop).
#ifndef VEXASOUND_LINUX_VSAUDIOPLAYER_H
#define VEXASOUND_LINUX_VSAUDIOPLAYER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/VSAudioPlayerDelegate.h"

namespace VexaSound {

class VSAudioFile;

class VSAudioPlayer {
public:
    /** A player for the file, or null. Main thread. */
    static VSAudioPlayer* createWithContentsOfFile(const std::string& path);
    /** Stops the sound and the streaming thread. */
    ~VSAudioPlayer();
    VSAudioPlayer(const VSAudioPlayer&) = delete;
    VSAudioPlayer& operator=(const VSAudioPlayer&) = delete;

    /** Decodes the first blocks so that play starts at once. */
    bool prepareToPlay();
    /** Plays from the current time. */
    bool play();
    /** Holds the sound at the current time. */
    void pause();
    /** Stops the sound and lets go of the decoded blocks; the current time stays. */
    void stop();
    bool isPlaying() const;

    /** Seconds of the file. */
    double duration() const;
    /** Seconds from the start of the file to what is heard. */
    double currentTime() const;
    void setCurrentTime(double seconds);
    float volume() const;
    /** The source gain, passed to OpenAL as it is. */
    void setVolume(float volume);
    /** Repeats after the first play: -1 until stopped, 0 none. */
    long numberOfLoops() const;
    void setNumberOfLoops(long loops);

    VSAudioPlayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(VSAudioPlayerDelegate* delegate) { m_delegate = delegate; }
    const std::string& url() const { return m_url; }

    /** The audio session's interruption: begin pauses every playing player and tells its
     *  delegate; end tells the delegates of the players it paused. Main thread. */
    static void interruptAllPlayers(bool begin);
    /** Stops the sound and the streaming thread for good; the player stays silent. */
    void stopStreaming();

private:
    struct Segment {
        unsigned int buffer;
        int64_t startFrame;
        int64_t frames;
        long pass;  // 0 the first play, then one more for each repeat
    };

    VSAudioPlayer(VSAudioFile* file, const std::string& url, int sampleRate, int channels, int64_t frames);
    bool startStreaming();
    void run();
    // One turn of the streaming thread, with m_lock held in `lock` (let go while decoding).
    void service(std::unique_lock<std::mutex>& lock, std::vector<short>& pcm);
    void fill(std::unique_lock<std::mutex>& lock, std::vector<short>& pcm);
    void finishStream();
    // The queued block being heard and the file frame heard in it; null with nothing queued.
    const Segment* heardSegment(int64_t* frame) const;
    // Drops the queued blocks and goes on decoding from `frame` of the file.
    void flushTo(int64_t frame);
    // A loop count changed while blocks are decoded ahead: repeats it no longer allows are
    // dropped from the queue, and an ended stream takes up the repeats it now allows.
    void applyLoopCount();
    // Called with m_lock held: makes the streaming thread take a turn now.
    void wake();
    void deliverCallbacks();

    std::unique_ptr<VSAudioFile> m_file;  // used by the streaming thread once it runs
    std::string m_url;
    int m_sampleRate;
    int m_channels;
    int64_t m_frames;
    VSAudioPlayerDelegate* m_delegate = nullptr;
    int m_runLoopToken = 0;
    bool m_interrupted = false;
    std::atomic<bool> m_finishPending{false};

    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_ready;
    // Requests of the main thread, taken by the streaming thread.
    bool m_quit = false;
    bool m_commandPending = false;
    bool m_playing = false;
    bool m_prepare = false;
    bool m_flush = false;
    bool m_volumeChanged = true;
    bool m_loopsChanged = false;
    int64_t m_seekFrame = 0;
    float m_volume = 1.0f;
    long m_numberOfLoops = 0;
    // Streaming state.
    int m_setup = 0;  // 0 under way, 1 ready, -1 failed
    unsigned int m_source = 0;
    std::vector<unsigned int> m_allBuffers;
    std::vector<unsigned int> m_freeBuffers;
    std::deque<Segment> m_queued;
    int64_t m_decodeFrame = 0;
    int64_t m_currentFrame = 0;
    long m_loopsDone = 0;  // repeats decoded, endless ones too
    bool m_endOfData = false;
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSAUDIOPLAYER_H
