// Preloaded into the program by tests (LD_PRELOAD): a sound back-end whose device open never
// returns, as PulseAudio's does when the thread it waits on could not be started. Before it waits,
// the open writes the process's id to the file named by $VEXA_BLOCKED_OPEN_MARK (whole, by a
// rename), so that a test knows the open has begun and whom to signal.
#include <AL/alc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" ALCdevice* alcOpenDevice(const ALCchar*) {
    if (const char* mark = std::getenv("VEXA_BLOCKED_OPEN_MARK")) {
        const std::string part = std::string(mark) + ".part";
        if (FILE* file = std::fopen(part.c_str(), "w")) {
            std::fprintf(file, "%d\n", static_cast<int>(getpid()));
            std::fclose(file);
            std::rename(part.c_str(), mark);
        }
    }
    for (;;) pause();
}
