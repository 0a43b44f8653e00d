// What the game plays, heard through OpenAL Soft's file output ("wave" backend): each audio
// device the game opens writes its mix to a file in real time. The game opens two devices (the
// effects and the music), and the backend names one file for all, so each is moved aside as soon
// as it appears and the next device starts a file of its own. Loudness is read over a stretch of
// real time while the game keeps stepping at about the same pace.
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

    /** Moves a new device's file aside (the driver's frame hook calls it). */
    void collect();
    /** Devices heard so far. */
    size_t devices() const { return m_files.size(); }
    /** The loudest sample (0 to 1) of every device's output over the next `seconds` of real
     *  time, while the game steps a frame every 1/60 s. */
    double peakOver(PlayDriver& play, double seconds);

private:
    std::string m_folder;
    std::string m_live;
    std::vector<std::string> m_files;
};

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_SOUNDTAP_H
