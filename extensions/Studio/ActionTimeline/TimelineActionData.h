// The action tag that the editor's time-line animations use to find a widget, kept as the
// widget's user object.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTIONTIMELINE_TIMELINEACTIONDATA_H
#define VEXA_EXTENSIONS_STUDIO_ACTIONTIMELINE_TIMELINEACTIONDATA_H

#include "foundation/VXObject.h"

namespace studio {
namespace timeline {

class TimelineActionData : public vexa::VXObject {
public:
    /** A new autoreleased record holding `actionTag`, or null when it cannot be made. */
    static TimelineActionData* create(int actionTag);

    TimelineActionData();

    virtual void setActionTag(int actionTag);
    virtual int getActionTag() const;
    /** Stores the tag; true. */
    virtual bool init(int actionTag);

protected:
    int m_actionTag;
};

}  // namespace timeline
}  // namespace studio

#endif  // VEXA_EXTENSIONS_STUDIO_ACTIONTIMELINE_TIMELINEACTIONDATA_H
