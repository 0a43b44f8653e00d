// A scroll view whose items stand in one line along the scroll direction, with a fixed gap and
// a common alignment across it; a listener hears when an item's touch begins and ends.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILISTVIEW_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILISTVIEW_H

#include "Studio/GUI/UIScrollView.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

typedef enum : int {
    LISTVIEW_GRAVITY_LEFT = 0,
    LISTVIEW_GRAVITY_RIGHT = 1,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2,
    LISTVIEW_GRAVITY_TOP = 3,
    LISTVIEW_GRAVITY_BOTTOM = 4,
    LISTVIEW_GRAVITY_CENTER_VERTICAL = 5,
} ListViewGravity;

typedef enum : int {
    LISTVIEW_ONSELECTEDITEM_START = 0,
    LISTVIEW_ONSELECTEDITEM_END = 1,
} ListViewEventType;

typedef void (VXObject::*SEL_ListViewEvent)(VXObject* sender, ListViewEventType type);
#define listvieweventselector(_SELECTOR) static_cast<::vexa::ui::SEL_ListViewEvent>(&_SELECTOR)

/**
 * Items come in through pushBackCustomItem; the list gives each its linear layout parameter
 * (gravity, and the items margin above or left of every item but the first), its z-order (its
 * index) and sizes the inner container to hold them exactly. Changes take effect at the next
 * drawing, or at once through refreshView.
 *
 * Children added with addChild are not items. Removing an item with removeChild takes it out of
 * the inner container only: it stays in the items array and keeps its place in the list.
 */
class ListView : public ScrollView {
public:
    ListView();
    virtual ~ListView();

    static ListView* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** A vertical list: the inner container stacks from the top down. */
    virtual bool init();

    /** The template widget; retained and shared by clones. Null is ignored. */
    void setItemModel(Widget* model);
    /** Appends an item. Null, and a widget that already has a parent, are refused. */
    void pushBackCustomItem(Widget* item);
    VXArray* getItems();
    /** The item's index, or -1 for null or a widget that is not an item. */
    int getIndex(Widget* item) const;
    /** Alignment across the scroll direction; values of the other direction leave the items'. */
    void setGravity(ListViewGravity gravity);
    /** The gap between consecutive items. */
    void setItemsMargin(float margin);
    /** Vertical or horizontal; other directions are ignored. */
    virtual void setDirection(SCROLLVIEW_DIR dir);
    /** Re-lays the items now. */
    void refreshView();
    /** The index of the item whose touch was last reported; -1 for a child that is no item. */
    int getSelectedItemIndex() const;
    /** Replaces the listener; the target is not retained. */
    void addEventListenerListView(VXObject* target, SEL_ListViewEvent selector);

    /** Refreshes the list when it changed, before its children draw. */
    virtual void sortAllChildren();
    /** The scroll view's take-over, then the item event for every state but a move. */
    virtual void interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint);
    virtual std::string getDescription() const;

protected:
    virtual void onSizeChanged();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    /** Gravity and margin of the item's linear layout parameter, made when it has none. */
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();
    void selectedItemEvent(int state);

    Widget* m_pModel;
    ListViewGravity m_eGravity;
    float m_fItemsMargin;
    VXObject* m_pListViewEventListener;
    SEL_ListViewEvent m_pfnListViewEventSelector;
    int m_nCurSelectedIndex;
    bool m_bRefreshViewDirty;
    VXArray* m_pItems;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILISTVIEW_H
