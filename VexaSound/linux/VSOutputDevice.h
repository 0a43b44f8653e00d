// Linux stand-in for the phone's audio route: which OpenAL output the effects and the music
// play on. Without a display the program is heard by nobody, and a machine may have no sound
// device at all; either way the output is OpenAL Soft's null output, on which time passes and
// sounds end as they would, and which the log names once. OpenAL Soft keeps the backend it
// chose for the whole process, its sound libraries write to stderr about every device they fail
// to open, and a hung sound server holds an open for half a minute; so the choice is made before
// the first OpenAL call, by trying the default device in another process whose output goes
// nowhere. Only that process's answer "it opens", written to a pipe within 5 s, lets the game open
// the default device (the answer is read, never taken from the process's exit status, which a
// launcher that ignores SIGCHLD leaves to the kernel); no answer in time, or a probe that ends any
// other way, is the null output, with one line that says why (the next start asks again). The
// answer ends the wait: a probe slow to exit after it is reaped later, on a thread of its own (or,
// without one to spare, by a look in each refresh of the main loop), and killed once its 5 s are
// over. A probe that cannot be started for lack of processes or memory is the null output too, as
// the game's own open would need both (a sound server's client that cannot start its thread waits
// for ever); one that cannot be started for another reason (no /proc, the program gone) leaves the
// game to open the default device itself. The probe is the program itself started anew under the
// name "vexa-sound-probe" with its asker's id in VEXA_SOUND_PROBE_PARENT and the pipe at
// descriptor 3 (never a bare fork, which would share the run's hold of its data folder and could
// block on a lock another thread held): it answers before any of the program runs, holds no file
// of the run's, and dies with the run, so a run killed while a sound server hangs leaves its
// folder free for the next launch. Every other start that finds the variable drops it and runs as
// usual.
//
// Where the game opens the device itself (a driver list set in ALSOFT_DRIVERS, no probe, a server
// that hangs after the probe's answer) an open that fails is not tried again: it is one line,
// and what opens an output after it plays to the null output (one opened before plays on, which
// the line says). That one open still waits on each backend of
// OpenAL Soft's that reaches a hung server, about half a minute each: PulseAudio's, then ALSA's,
// whose default device a desktop routes to the same server. It runs on a thread of its own, and
// only when one more thread (the backend's, which PulseAudio's waits for without end when it
// cannot be started) can be started beside that one; no such thread is the null output too. A
// device that opens but cannot play for want of a thread (its back-end starts more than the one
// tried) is closed again, and its line says a thread failed, not the device. The
// asker waits listening for a quit (VXQuitRequest), which ends the process should the open not
// return: a window's close is heard there as well as a signal. OpenAL Soft's own null output cannot
// be had once it has chosen another backend, so that null output is a loopback device mixed at the
// pace of the clock into nothing, which the effects and the music hear no differently.
#ifndef VEXASOUND_LINUX_VSOUTPUTDEVICE_H
#define VEXASOUND_LINUX_VSOUTPUTDEVICE_H

#include <AL/alc.h>
#include <spawn.h>

#include <string>

namespace VexaSound {

/** A context on an output device of its own: the default one, or the null output headless (the
 *  launch options), when the probe did not answer that the default opens, and for the rest of
 *  the run once it failed to open or to give a context. A driver list set in ALSOFT_DRIVERS is
 *  followed as it stands. `frequency` is the mixer's rate, 0 for the device's own. Null only when
 *  no output opens at all. */
ALCcontext* vsOpenOutputContext(int frequency);

/** Destroys a context from vsOpenOutputContext, current on no thread, and closes its device. */
void vsCloseOutputContext(ALCcontext* context);

/** How the probe is started: posix_spawn, or a stand-in whose start fails. */
typedef int (*VSSpawnFunction)(pid_t* pid, const char* path, const posix_spawn_file_actions_t* files,
                               const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);

/** Asks `program`, started as the sound device probe through `spawn`, whether the default output
 *  device opens: "" when it answers that it does, and when the program cannot be started for
 *  another reason than a lack of processes or memory (logged); otherwise why the game plays to
 *  the null output. Waits `waitSeconds` at most, and no longer than the answer: a probe that
 *  lingers after it is reaped later, killed once that time is over. */
std::string vsAskSoundProbe(const char* program, VSSpawnFunction spawn = posix_spawn, int waitSeconds = 5);

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSOUTPUTDEVICE_H
