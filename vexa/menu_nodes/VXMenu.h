// A window-sized layer of menu items that follows one finger over them.
#ifndef VEXA_MENU_NODES_VXMENU_H
#define VEXA_MENU_NODES_VXMENU_H

#include <cstdarg>

#include "layers_scenes_transitions_nodes/VXLayer.h"

NS_VX_BEGIN

class VXMenuItem;

typedef enum {
    kVXMenuStateWaiting = 0,
    kVXMenuStateTrackingTouch = 1,
} tVXMenuState;

/** Menus take touches before ordinary layers. */
enum { kVXMenuHandlerPriority = -128 };

/**
 * Holds menu items as children and tracks one touch at a time: the enabled, visible item under
 * the finger is selected, and lifting the finger over it activates it. Items earlier among the
 * children win where items overlap. The menu claims a touch only when it begins on an item (and
 * the menu and all its ancestors are visible), and swallows what it claims; while it tracks
 * one touch it claims no other.
 */
class VXMenu : public VXLayerRGBA {
public:
    VXMenu();
    virtual ~VXMenu();

    /** A menu without items. */
    static VXMenu* create();
    /** The items up to a null pointer (a null first item gives an empty menu). */
    static VXMenu* create(VXMenuItem* item, ...);
    static VXMenu* createWithItems(VXMenuItem* firstItem, va_list args);
    /** Null when initialisation fails. */
    static VXMenu* createWithArray(VXArray* pArrayOfItems);

    virtual bool init();
    /** Full window at the window's centre, priority -128, one touch at a time, each item
     *  added with its index as z-order; cascades colour and opacity to the items. */
    bool initWithArray(VXArray* pArrayOfItems);

    /** Forgets the selected item when it is the one removed. */
    virtual void removeChild(VXNode* child, bool cleanup);
    using VXLayerRGBA::removeChild;

    /** Drops a tracked touch: the selected item is unselected, nothing is activated. */
    virtual void onExit();

    virtual bool vxTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void vxTouchMoved(VXTouch* touch, VXEvent* event);
    virtual void vxTouchEnded(VXTouch* touch, VXEvent* event);
    virtual void vxTouchCancelled(VXTouch* touch, VXEvent* event);

    /** A targeted, swallowing handler at the menu's touch priority. */
    virtual void registerWithTouchDispatcher();

    /** A disabled menu claims no touch. */
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    tVXMenuState getState() const { return m_eState; }
    VXMenuItem* getSelectedItem() { return m_pSelectedItem; }

protected:
    /** The first enabled, visible item whose box holds the touch, or null. */
    VXMenuItem* itemForTouch(VXTouch* touch);

    bool m_bEnabled;
    tVXMenuState m_eState;
    VXMenuItem* m_pSelectedItem;  // a child: not retained
};

NS_VX_END

#endif  // VEXA_MENU_NODES_VXMENU_H
