/*
 * Keeps a list of registrations under one lock, each an id, an observer, a member function and a
 * name. A post calls the matching members in the order they were added. Posting first copies the
 * matches out, then calls each without the lock, checking by id that it is still registered. So an
 * observer removed during delivery is skipped, and one added meanwhile waits for the next post.
 */
#include "linux/VSNotificationCenter.h"

#include <algorithm>

namespace VexaSound {

const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

VSNotificationCenter* VSNotificationCenter::defaultCenter() {
    static VSNotificationCenter* s_center = new VSNotificationCenter();
    return s_center;
}

void VSNotificationCenter::addObserver(vexa::VXObject* observer, vexa::SEL_CallFunc selector,
                                       const std::string& name) {
    // A null observer or selector makes no registration, so delivery never calls through null.
    if (!observer || !selector) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Ids only grow, so a registration removed and added again gets a new id, and the delivery
    // check skips the old copy. The same observer and name added twice make two registrations,
    // each called per post.
    m_registrations.push_back(Registration{m_nextId++, observer, selector, name});
}

void VSNotificationCenter::removeObserver(vexa::VXObject* observer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [observer](const Registration& r) { return r.observer == observer; }),
                          m_registrations.end());
}

void VSNotificationCenter::removeObserver(vexa::VXObject* observer, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_registrations.erase(
        std::remove_if(m_registrations.begin(), m_registrations.end(),
                       [&](const Registration& r) { return r.observer == observer && r.name == name; }),
        m_registrations.end());
}

bool VSNotificationCenter::isRegistered(unsigned long id) {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [id](const Registration& r) { return r.id == id; });
}

void VSNotificationCenter::postNotification(const std::string& name) {
    std::vector<Registration> targets;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Registration& r : m_registrations) {
            if (r.name == name) targets.push_back(r);
        }
    }
    // Called without the lock, so observers may register, remove and post themselves.
    for (const Registration& r : targets) {
        if (isRegistered(r.id)) (r.observer->*r.selector)();
    }
}

}  // namespace VexaSound
