// What the game plays, heard through OpenAL Soft's file output ("wave" backend): each audio
// device the game opens writes its mix to a file in real time. The game opens two devices (the
// effects and the music) and the backend names one file for all, so each opening of that file is
// sent to a file of the device's own (the test binary stands in front of fopen). Loudness is read
// over a stretch of real time while the game keeps stepping at about the same pace.
#ifndef TAMBER_TESTS_PLAY_SOUNDTAP_H
#define TAMBER_TESTS_PLAY_SOUNDTAP_H

#include <string>
#include <vector>

namespace playtest {

class PlayDriver;

class SoundTap {
public:
    /** Sets OpenAL up to write into `folder`; before anything opens an audio device. */
    explicit SoundTap(const std::string& folder);
    ~SoundTap();
    SoundTap(const SoundTap&) = delete;
    SoundTap& operator=(const SoundTap&) = delete;

    /** Takes note of the devices opened so far. */
    void collect();
    /** Devices heard so far. */
    size_t devices() const { return m_files.size(); }
    /** The loudest sample (0 to 1) of every device's output over `seconds` of real time that
     *  start `settle` seconds from now (what was mixed before a change is still being written
     *  for a moment), while the game steps a frame every 1/60 s. */
    double peakOver(PlayDriver& play, double seconds, double settle = 0);

private:
    std::string m_folder;
    std::string m_live;
    std::vector<std::string> m_files;
};

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_SOUNDTAP_H
