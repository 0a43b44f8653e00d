// Linux stand-in for the phone's way of ending an application: a quit asked from outside (SIGINT,
// SIGTERM, SIGHUP when the terminal closes) is taken by the main loop, which ends the application
// as the window's close does. A main thread that does not take it within a short grace (held in a
// driver, a device open, a server that never answers) never will: the process then ends without
// its clean exit, with status 128 + the signal's number. The signal's handler and a timer that
// signals (no thread, which a process at its limit may not get) do that, so it works whatever the
// main thread is doing. What it skips costs no saved value: the preferences store commits each
// change before it returns, and the system drops its hold of the data folder with the process.
//
// The exit after the loop has the same grace: once it begins (beginExit), whatever holds it past
// that (a screenshot's write to a disk that hangs, a sound device's close on a server that stopped
// answering, a library's teardown) ends the process at that deadline, with the status its step
// gave and one line naming the step. A request during the exit does not move the deadline: it
// only makes the status its own. A hang-up is a quit like the others, but the process that ends
// on one says so with 128 + SIGHUP, as a shell reports a job the hang-up ended (exitStatus).
//
// A window's close reaches the program only through the main thread's event pump. A main thread
// that waits on something that may not end calls listenWhileBusy() in its wait, so that a close
// found waiting counts as such a request (as SIGTERM); anywhere else it waits for the loop.
// Installed once, by a program's main, before SDL starts (SDL then leaves these signals alone) or
// any thread. A hang-up ignored at that time (nohup) stays ignored; the signals it takes that the
// launcher left blocked are unblocked, as desktop programs reset what they inherit.
#ifndef VEXA_PLATFORM_LINUX_VXQUITREQUEST_H
#define VEXA_PLATFORM_LINUX_VXQUITREQUEST_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXQuitRequest {
public:
    /** How long the loop has to take a request, and the exit to end. */
    static constexpr int kGraceMs = 3000;

    /** Takes SIGINT, SIGTERM and SIGHUP for this process, on the calling (main) thread, and
     *  unblocks them there. */
    static void install(int graceMs = kGraceMs);
    /** Whether install() ran. */
    static bool installed();

    /** Whether a request waits for the loop; the loop that asks takes it, which ends the grace:
     *  the run's end may take its time. A request made after that and before the exit begins (a
     *  second Ctrl-C while the run's end hangs) has the grace again. */
    static bool take();

    /** The clean exit has begun: the loop is over and the saved data closed. The process ends
     *  within the grace from here whatever holds the rest of the exit, with one line and, unless
     *  a request came meanwhile, `status`. Called again, it keeps the deadline and takes the new
     *  status and `step`: what the exit does from there, named in the line (empty: the rest of
     *  the exit, a sound device's close or a library's teardown). */
    static void beginExit(int status, const std::string& step = std::string());

    /** The status a process whose exit ends by itself returns, its run's being `status`: 128 +
     *  SIGHUP for a run of status 0 a hang-up ended or that had one during its exit, said in one
     *  line at the end of the process's exit; otherwise `status`. */
    static int exitStatus(int status);

    /** In a long wait on the main thread: a window's close waiting in the event queue (which the
     *  loop still gets) is a request. Does nothing on another thread or before install(). */
    static void listenWhileBusy();

private:
    VXQuitRequest() = delete;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXQUITREQUEST_H
