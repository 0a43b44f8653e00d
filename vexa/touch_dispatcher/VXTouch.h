// One finger on the screen, from touch-down to lift-off.
#ifndef VEXA_TOUCH_DISPATCHER_VXTOUCH_H
#define VEXA_TOUCH_DISPATCHER_VXTOUCH_H

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Points are in design units with y pointing down (view coordinates). */
class VXTouch : public VXObject {
public:
    VXTouch();
    ~VXTouch() override;

    /** The touch's slot (0 to 4), stable from touch-down to lift-off. */
    int getID() const { return m_nId; }

    /** Moves the touch: the current point becomes the previous one. The first call also
     *  fixes the start point. */
    void setTouchInfo(int id, float x, float y);

    /** The current point in GL coordinates (y up), through the director's view. */
    VXPoint getLocation() const;
    VXPoint getLocationInView() const { return m_point; }
    VXPoint getPreviousLocationInView() const { return m_prevPoint; }
    VXPoint getStartLocationInView() const { return m_startPoint; }

private:
    int m_nId;
    bool m_startPointCaptured;
    VXPoint m_startPoint;
    VXPoint m_point;
    VXPoint m_prevPoint;
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXTOUCH_H
