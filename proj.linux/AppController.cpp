/*
 * Runs the desktop launch sequence and turns SDL window focus and minimise events into
 * resign-active and become-active calls. watchEvent only queues each change in
 * m_pendingActivation, and deliverActivation, registered as a run-loop source, drains that queue
 * later on the main loop. It calls the handlers only for changes that differ from m_active.
 * applicationWillTerminate clears m_watching and m_source after removing the watch and the source,
 * so the destructor, which checks the same flags, does not remove them twice, whichever of the two
 * runs first.
 */
#include "AppController.h"

#include <SDL2/SDL.h>

#include "Public/AdBridge.h"
#include "Public/GlobalSchedule.h"
#include "Public/HttpClient.h"
#include "Public/RootViewController.h"
#include "Public/SarvoBridge.h"
#include "Public/StatUtils.h"
#include "VXDirector.h"
#include "platform/linux/VXRunLoop.h"

using namespace vexa;

namespace {

// Deployment values of the three SDKs (their form only: hexadecimal digits).
const char* const kVideoAdAppId = "000000000000000000000000";
const char* const kDisplayAdAccountId = "00000000000000000000000000000000";
const char* const kAnalyticsAppKey = "000000000000000000000000";

}  // namespace

AppController::AppController() {}

AppController::~AppController() {
    if (m_watching) SDL_DelEventWatch(&AppController::watchEvent, this);
    if (m_source) VXRunLoop::main().removeSource(m_source);
}

void AppController::didFinishLaunching() {
    PlatformServices::install(&m_services);
    m_services.startVideoAds(kVideoAdAppId);
    m_services.startDisplayAds(kDisplayAdAccountId);
    StatUtils::start(nullptr);
    m_services.configureAnalytics(kAnalyticsAppKey, "", 1, m_services.bundleShortVersion());
    m_services.startAnalytics();
    sarvoSetApplication(m_services.bundleIdentifier(), m_services.bundleVersion());
    startSarvoAdSDK();
    RootViewController::instance();

    // The watch is added only when SDL's events subsystem is already running; without it nothing
    // is ever queued, and the run-loop source drains an empty list.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_AddEventWatch(&AppController::watchEvent, this);
        m_watching = true;
    }
    // The id is kept so that termination and the destructor can remove the source; zero means no
    // source.
    m_source = VXRunLoop::main().addSource([this] { deliverActivation(); });
}

void AppController::applicationWillResignActive() { VXDirector::sharedDirector()->pause(); }

void AppController::applicationDidBecomeActive() {
    VXDirector::sharedDirector()->resume();
    startSarvoAdSDK();
}

void AppController::applicationWillTerminate() {
    if (m_watching) SDL_DelEventWatch(&AppController::watchEvent, this);
    m_watching = false;
    if (m_source) VXRunLoop::main().removeSource(m_source);
    m_source = 0;
    HttpClient::purgeShared();
    GlobalSchedule::stop();
    releaseAdCallbacks();
    RootViewController::purge();
    PlatformServices::install(nullptr);
}

// Only queues; no handler runs inside the watch. Only these four window events are recorded, and
// every other event passes through untouched.
int AppController::watchEvent(void* self, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 0;
    AppController* controller = static_cast<AppController*>(self);
    switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            controller->m_pendingActivation.push_back(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            controller->m_pendingActivation.push_back(true);
            break;
        default:
            break;
    }
    return 0;
}

void AppController::deliverActivation() {
    std::vector<bool> changes;
    // Swapping empties the queue before any handler runs, so a change queued while a handler runs
    // waits for the next delivery. Example: with m_active true, the queue false, false, true
    // resigns once, skips the repeated false, then becomes active once.
    changes.swap(m_pendingActivation);
    for (bool active : changes) {
        if (active == m_active) continue;
        m_active = active;
        if (active) {
            // The root view controller hears the return to the foreground before activation.
            RootViewController::instance()->applicationWillEnterForeground();
            applicationDidBecomeActive();
        } else {
            applicationWillResignActive();
        }
    }
}
