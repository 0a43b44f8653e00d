// Linux stand-in for the phone's application delegate: the launch steps before the engine runs
// (advertising and analytics SDKs, the launch report, the cross-promotion client, the root view
// controller's interstitials) and the activation changes around the engine's own background and
// foreground handlers.
//
// Platform: desktop Linux over SDL2. Window focus lost or minimised = resign active, focus
// regained or restored = become active (the engine's VXInputSDL already turns the same events
// into background and foreground and Escape into the back key; closing the window ends the
// director). Activation is delivered after the frame's event pump, so the engine's foreground
// handler runs first, as on the phone. No memory warnings, no termination notice.
// Dependencies: SDL2 event watches, VXRunLoop, the game's bridges.
#ifndef TAMBER_PROJ_LINUX_APPCONTROLLER_H
#define TAMBER_PROJ_LINUX_APPCONTROLLER_H

#include <vector>

#include "LinuxPlatformServices.h"

union SDL_Event;

class AppController {
public:
    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    /** The launch steps that precede the engine: installs the platform services, starts the
     *  SDKs, sends the launch report, tells the cross-promotion client the program's name and
     *  version and starts it, and creates the root view controller; then watches the window's
     *  activation. */
    void didFinishLaunching();
    /** Pauses the director. */
    void applicationWillResignActive();
    /** Resumes the director and starts the cross-promotion client again. */
    void applicationDidBecomeActive();
    /** Stops what the launch started (pending requests, the online counter, the advertising
     *  state), after the main loop has ended. */
    void applicationWillTerminate();

    LinuxPlatformServices& services() { return m_services; }

private:
    static int watchEvent(void* self, SDL_Event* event);
    void deliverActivation();

    LinuxPlatformServices m_services;
    std::vector<bool> m_pendingActivation;  // true: became active
    bool m_active = true;
    bool m_watching = false;
    int m_source = 0;
};

#endif  // TAMBER_PROJ_LINUX_APPCONTROLLER_H
