// The content layout that a scroll view moves inside itself.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINNERCONTAINER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINNERCONTAINER_H

#include "Studio/GUI/UILayout.h"

namespace vexa {
namespace ui {

/**
 * Children sized or placed by percentage refer to the scroll view's visible size, not to the
 * larger content size.
 */
class ScrollInnerContainer : public Layout {
public:
    ScrollInnerContainer();
    virtual ~ScrollInnerContainer();

    static ScrollInnerContainer* create();

    /** The widget parent's size when there is one, else the container's own. */
    virtual const VXSize& getLayoutSize();
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLINNERCONTAINER_H
