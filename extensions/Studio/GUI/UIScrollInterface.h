// What a container that scrolls by touch answers: the press, move and release of a drag, and
// the touch reports of its descendants, which it may take over.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINTERFACE_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINTERFACE_H

#include "foundation/VXGeometry.h"

namespace vexa {
namespace ui {

class Widget;

class UIScrollInterface {
public:
    virtual ~UIScrollInterface() {}

    /** Points are in GL coordinates of the design surface. */
    virtual void handlePressLogic(const VXPoint& touchPoint) = 0;
    virtual void handleMoveLogic(const VXPoint& touchPoint) = 0;
    virtual void handleReleaseLogic(const VXPoint& touchPoint) = 0;
    /** A descendant's touch in state 0 began, 1 moved, 2 ended. */
    virtual void interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint) = 0;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINTERFACE_H
