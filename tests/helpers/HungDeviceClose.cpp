// Preloaded into the program by tests (LD_PRELOAD): a sound back-end whose device never closes, as
// one on a sound server that stopped answering during the run holds the exit's close for a minute.
#include <AL/alc.h>
#include <unistd.h>

extern "C" void alcDestroyContext(ALCcontext*) {
    for (;;) pause();
}

extern "C" ALCboolean alcCloseDevice(ALCdevice*) {
    for (;;) pause();
}
