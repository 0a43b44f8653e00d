// Linux stand-in for the platform's default notification centre, as far as the audio engine
// uses it: observers (a target and a member function taking nothing) registered by name, and
// notifications posted by name without an object. Delivery is synchronous, on the posting thread,
// in the order of registration. Observers are not retained: remove them before they go.
// Limitations: no notification objects or user info, no queued or coalesced delivery.
// Dependencies: the engine's object model only.
#ifndef VEXASOUND_LINUX_VSNOTIFICATIONCENTER_H
#define VEXASOUND_LINUX_VSNOTIFICATIONCENTER_H

#include <mutex>
#include <string>
#include <vector>

#include "foundation/VXObject.h"

namespace VexaSound {

/** The application's state notifications. The Linux application posts none of them; whoever
 *  wants the audio manager to follow them posts them here. */
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillTerminateNotification;

class VSNotificationCenter {
public:
    /** The process-wide centre, created on first use and kept until exit. */
    static VSNotificationCenter* defaultCenter();

    void addObserver(vexa::VXObject* observer, vexa::SEL_CallFunc selector, const std::string& name);
    /** Every registration of the observer. */
    void removeObserver(vexa::VXObject* observer);
    void removeObserver(vexa::VXObject* observer, const std::string& name);
    /** Calls each observer of the name. Observers may add and remove registrations meanwhile;
     *  one removed before its turn is not called. Any thread. */
    void postNotification(const std::string& name);

private:
    struct Registration {
        unsigned long id;
        vexa::VXObject* observer;
        vexa::SEL_CallFunc selector;
        std::string name;
    };
    bool isRegistered(unsigned long id);

    std::mutex m_lock;
    std::vector<Registration> m_registrations;
    unsigned long m_nextId = 1;
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSNOTIFICATIONCENTER_H
