// The layer that puts a widget tree on the screen and brings touches to it, one at a time,
// topmost widget first.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_TOUCHGROUP_H
#define VEXA_EXTENSIONS_STUDIO_GUI_TOUCHGROUP_H

#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
namespace ui {

class Widget;

/**
 * Owns a plain root widget under which widget trees are added. While running it is a targeted,
 * swallowing touch handler at its touch priority. A new touch is offered depth first, each
 * widget's children from the one drawn last to the one drawn first before the widget itself,
 * and the search ends at the first widget that accepts. The widgets that accepted form one
 * selected list shared by all claimed touches: a touch is claimed while the list is not empty,
 * every move goes to every selected widget, and the first claimed touch to end ends them all.
 */
class TouchGroup : public VXLayer {
public:
    TouchGroup();
    virtual ~TouchGroup();

    /** Null when init fails. */
    static TouchGroup* create();
    /** The layer's init, the selected list and the root widget. */
    virtual bool init();
    /** One-by-one touches on, then the layer's onEnter (which registers the group). */
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    /** Touches off (unregisters), then the layer's onExit. */
    virtual void onExit();
    virtual bool vxTouchBegan(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchMoved(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchEnded(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchCancelled(VXTouch* pTouch, VXEvent* pEvent);
    /** Removes every widget under the root (plain nodes of the root stay). */
    virtual void clear();

    /** Adds a widget tree under the root, with its own z-order and tag. */
    void addWidget(Widget* widget);
    /** The first widget of that name in the tree, the root included; null when none. */
    Widget* getWidgetByName(const char* name);

protected:
    /** Offers the touch to the tree; true when some widget is selected afterwards. */
    bool checkEventWidget(VXTouch* touch, VXEvent* event);
    /** Offers the touch to `root`'s subtree, children (last first) before `root`. */
    bool checkTouchEvent(Widget* root, VXTouch* touch, VXEvent* event);

    Widget* m_pRootWidget;
    VXArray* m_pSelectedWidgets;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_TOUCHGROUP_H
