/*
 * Holds one integer action tag in a reference-counted object; create returns it autoreleased.
 */
#include "Studio/ActionTimeline/TimelineActionData.h"

#include <new>

namespace studio {
namespace timeline {

TimelineActionData* TimelineActionData::create(int actionTag) {
    TimelineActionData* data = new (std::nothrow) TimelineActionData();
    // init never fails, so create returns null only when the nothrow allocation does, and deleting
    // that null is harmless.
    if (data && data->init(actionTag)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

TimelineActionData::TimelineActionData() : m_actionTag(0) {}

void TimelineActionData::setActionTag(int actionTag) { m_actionTag = actionTag; }

int TimelineActionData::getActionTag() const { return m_actionTag; }

bool TimelineActionData::init(int actionTag) {
    m_actionTag = actionTag;
    return true;
}

}  // namespace timeline
}  // namespace studio
