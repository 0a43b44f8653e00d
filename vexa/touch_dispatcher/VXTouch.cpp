/*
 * Records a touch's slot and its start, current and previous view points as moves are reported;
 * getLocation converts the current point through the director.
 */
#include "touch_dispatcher/VXTouch.h"

#include "VXDirector.h"

NS_VX_BEGIN

VXTouch::VXTouch()
    : m_nId(0), m_startPointCaptured(false), m_startPoint(0, 0), m_point(0, 0), m_prevPoint(0, 0) {}

VXTouch::~VXTouch() {}

void VXTouch::setTouchInfo(int id, float x, float y) {
    m_nId = id;
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

VXPoint VXTouch::getLocation() const {
    return VXDirector::sharedDirector()->convertToGL(m_point);
}

NS_VX_END
