/*
 * Keeps an ordered array of item widgets alongside the inner container that draws them, and lays
 * the items out lazily. Any change to items, gravity, margin or size sets a dirty flag, and the
 * next sortAllChildren runs refreshView. refreshView gives each item its index as z-order and its
 * linear layout parameter, then sizes the inner container to the item lengths plus the gaps.
 * Touches forwarded through interceptTouchEvent record which item was hit and report start or end
 * to one target and member-function selector. Clones rebuild the list by cloning each model item
 * and appending it.
 */
#include "Studio/GUI/UIListView.h"

#include "Studio/GUI/UILinearLayoutParameter.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace ui {

// The dirty flag starts set, so the first draw lays out whatever was added before it.
ListView::ListView()
    : m_pModel(nullptr),
      m_eGravity(LISTVIEW_GRAVITY_CENTER_HORIZONTAL),
      m_fItemsMargin(0.0f),
      m_pListViewEventListener(nullptr),
      m_pfnListViewEventSelector(nullptr),
      m_nCurSelectedIndex(0),
      m_bRefreshViewDirty(true),
      m_pItems(nullptr) {}

ListView::~ListView() {
    // The listener was stored without a retain, so only the pointers are cleared.
    m_pListViewEventListener = nullptr;
    m_pfnListViewEventSelector = nullptr;
    // The array may be null if init never ran; otherwise this release balances the retain taken in
    // init.
    if (m_pItems) {
        m_pItems->removeAllObjects();
        m_pItems->release();
    }
    // Balances the retain taken in setItemModel.
    VX_SAFE_RELEASE(m_pModel);
}

ListView* ListView::create() {
    // A failed init deletes the object directly because it is not yet autoreleased; on success the
    // caller gets an autoreleased object and must retain it to keep it.
    ListView* view = new ListView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

// Registers createInstance under the name "ListView", so the object factory can build the class
// from that name.
extension::ObjectFactory::TInfo ListView::Type("ListView", &ListView::createInstance);

VXObject* ListView::createInstance() { return create(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    // create hands back an autoreleased array, so it is retained here and released in the
    // destructor.
    m_pItems = VXArray::create();
    m_pItems->retain();
    setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

std::string ListView::getDescription() const { return "ListView"; }

void ListView::setItemModel(Widget* model) {
    if (!model) return;
    // Retaining before releasing the old model means passing the current model again cannot drop
    // its count to zero in between.
    model->retain();
    VX_SAFE_RELEASE(m_pModel);
    m_pModel = model;
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    // The items array and the inner container's children must stay in step.
    if (item->getParent()) {
        VXLog("ListView::pushBackCustomItem: refused \"%s\", which already has a parent", item->getName());
        return;
    }
    // The item is appended before remedyLayoutParameter so that getIndex sees its final index:
    // index 0 gets no gap, and later items get the items margin.
    m_pItems->addObject(item);
    remedyLayoutParameter(item);
    // addChild puts the item in the inner container, where interceptTouchEvent later finds it. The
    // dirty flag defers z-order and container size to the next sortAllChildren.
    addChild(item);
    m_bRefreshViewDirty = true;
}

VXArray* ListView::getItems() { return m_pItems; }

int ListView::getIndex(Widget* item) const {
    if (!item || !m_pItems) return -1;
    const unsigned int index = m_pItems->indexOfObject(item);
    // Absence is reported by VX_INVALID_INDEX and mapped to -1, so callers get a signed result.
    return index == VX_INVALID_INDEX ? -1 : static_cast<int>(index);
}

void ListView::setGravity(ListViewGravity gravity) {
    // An unchanged value returns early so the list is not marked dirty for nothing.
    if (m_eGravity == gravity) return;
    m_eGravity = gravity;
    m_bRefreshViewDirty = true;
}

void ListView::setItemsMargin(float margin) {
    if (m_fItemsMargin == margin) return;
    m_fItemsMargin = margin;
    m_bRefreshViewDirty = true;
}

void ListView::setDirection(SCROLLVIEW_DIR dir) {
    switch (dir) {
        // The layout type must match the direction so the inner container stacks items along the
        // scroll axis.
        case SCROLLVIEW_DIR_VERTICAL: setLayoutType(LAYOUT_LINEAR_VERTICAL); break;
        case SCROLLVIEW_DIR_HORIZONTAL: setLayoutType(LAYOUT_LINEAR_HORIZONTAL); break;
        // Any other direction leaves both the layout type and the scroll view's direction
        // untouched.
        default: return;
    }
    ScrollView::setDirection(dir);
}

int ListView::getSelectedItemIndex() const { return m_nCurSelectedIndex; }

void ListView::addEventListenerListView(VXObject* target, SEL_ListViewEvent selector) {
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = selector;
}

// Arrangement.

void ListView::remedyLayoutParameter(Widget* item) {
    if (!item) return;
    LinearGravity gravity;
    Margin margin;
    // This reads the stored scroll direction, so a direction change takes effect on items only at
    // the next refresh.
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL:
            // The gap sits above every item but the first. With margin 10, item 0 gets
            // Margin(0,0,0,0) and item 3 gets Margin(0,10,0,0). A widget outside the array has
            // index -1, so it also gets the gap.
            if (getIndex(item) != 0) margin = Margin(0.0f, m_fItemsMargin, 0.0f, 0.0f);
            // Gravities of the horizontal axis (top, bottom, centre vertical) fall to the default
            // and map to none.
            switch (m_eGravity) {
                case LISTVIEW_GRAVITY_LEFT: gravity = LINEAR_GRAVITY_LEFT; break;
                case LISTVIEW_GRAVITY_RIGHT: gravity = LINEAR_GRAVITY_RIGHT; break;
                case LISTVIEW_GRAVITY_CENTER_HORIZONTAL: gravity = LINEAR_GRAVITY_CENTER_HORIZONTAL; break;
                default: gravity = LINEAR_GRAVITY_NONE; break;
            }
            break;
        case SCROLLVIEW_DIR_HORIZONTAL:
            // A horizontal list puts the gap on the item's left side instead.
            if (getIndex(item) != 0) margin = Margin(m_fItemsMargin, 0.0f, 0.0f, 0.0f);
            switch (m_eGravity) {
                case LISTVIEW_GRAVITY_TOP: gravity = LINEAR_GRAVITY_TOP; break;
                case LISTVIEW_GRAVITY_BOTTOM: gravity = LINEAR_GRAVITY_BOTTOM; break;
                case LISTVIEW_GRAVITY_CENTER_VERTICAL: gravity = LINEAR_GRAVITY_CENTER_VERTICAL; break;
                default: gravity = LINEAR_GRAVITY_NONE; break;
            }
            break;
        default:
            // Any other direction leaves the item's parameter untouched.
            return;
    }
    // A gravity of the other direction leaves the item's own (a new parameter's is none).
    const bool gravityFits = gravity != LINEAR_GRAVITY_NONE;
    LinearLayoutParameter* parameter =
        dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    // An item without a linear parameter gets a new one. For a gravity of the other axis, the new
    // parameter keeps its default gravity.
    if (!parameter) {
        parameter = LinearLayoutParameter::create();
        if (gravityFits) parameter->setGravity(gravity);
        parameter->setMargin(margin);
        item->setLayoutParameter(parameter);
        return;
    }
    // An existing parameter always has its margin overwritten, but keeps its own gravity when the
    // list's gravity belongs to the other axis.
    parameter->setMargin(margin);
    if (gravityFits) parameter->setGravity(gravity);
}

void ListView::updateInnerContainerSize() {
    const unsigned int count = m_pItems->count();
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL: {
            // There are count - 1 gaps. For three items 40, 50 and 60 high with margin 10, the
            // height is 2*10 + 150 = 170. Working in float means an empty list gives -margin
            // rather than an unsigned wrap.
            float totalHeight = (static_cast<float>(count) - 1.0f) * m_fItemsMargin;
            for (unsigned int i = 0; i < count; i++) {
                totalHeight += static_cast<Widget*>(m_pItems->objectAtIndex(i))->getSize().height;
            }
            // The cross-axis size follows the list's own width; only the scroll axis grows with
            // the items.
            setInnerContainerSize(VXSize(m_size.width, totalHeight));
            break;
        }
        case SCROLLVIEW_DIR_HORIZONTAL: {
            float totalWidth = (static_cast<float>(count) - 1.0f) * m_fItemsMargin;
            for (unsigned int i = 0; i < count; i++) {
                totalWidth += static_cast<Widget*>(m_pItems->objectAtIndex(i))->getSize().width;
            }
            setInnerContainerSize(VXSize(totalWidth, m_size.height));
            break;
        }
        default:
            break;
    }
}

void ListView::refreshView() {
    const unsigned int count = m_pItems->count();
    for (unsigned int i = 0; i < count; i++) {
        Widget* item = static_cast<Widget*>(m_pItems->objectAtIndex(i));
        // The inner container draws, and so arranges, the items in list order.
        item->setZOrder(static_cast<int>(i));
        // This is re-applied to every item because gravity, margin or direction may have changed
        // since the item was pushed.
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
}

void ListView::sortAllChildren() {
    // Base sorting runs first, then the deferred refresh, so the layout is settled just before the
    // children draw.
    ScrollView::sortAllChildren();
    if (m_bRefreshViewDirty) {
        refreshView();
        // The flag is cleared after the refresh, so several changes made before one draw cost a
        // single refresh.
        m_bRefreshViewDirty = false;
    }
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // The inner container's cross-axis size comes from m_size, so a resize needs a refresh.
    m_bRefreshViewDirty = true;
}

// Touches on items.

void ListView::selectedItemEvent(int state) {
    // Nothing is reported unless both target and selector are set.
    if (!m_pListViewEventListener || !m_pfnListViewEventSelector) return;
    // State 0 (touch down) is reported as start; every other state that reaches here is reported
    // as end.
    const ListViewEventType type = state == 0 ? LISTVIEW_ONSELECTEDITEM_START : LISTVIEW_ONSELECTEDITEM_END;
    (m_pListViewEventListener->*m_pfnListViewEventSelector)(this, type);
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint) {
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    // State 1 is a move: the scroll view handles it, but no item event is sent and the selection
    // stays as it was.
    if (handleState == 1) return;
    // The touched item is the sender's ancestor (or itself) that stands in the inner container.
    for (Widget* parent = sender; parent; parent = dynamic_cast<Widget*>(parent->getParent())) {
        if (parent->getParent() == m_pInnerContainer) {
            // The result is -1 when the inner container's child is not in the items array.
            m_nCurSelectedIndex = getIndex(parent);
            break;
        }
    }
    selectedItemEvent(handleState);
}

// Cloning.

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* widget) {
    ListView* model = dynamic_cast<ListView*>(widget);
    // A model that is not a ListView copies nothing, not even the scroll view's properties.
    if (!model) return;
    ScrollView::copySpecialProperties(widget);
    // The item model is shared, not cloned: setItemModel retains the same widget.
    setItemModel(model->m_pModel);
    setItemsMargin(model->m_fItemsMargin);
    setGravity(model->m_eGravity);
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    ListView* listModel = dynamic_cast<ListView*>(model);
    if (!listModel) return;
    VXArray* items = listModel->getItems();
    const unsigned int count = items->count();
    for (unsigned int i = 0; i < count; i++) {
        // Each clone goes through pushBackCustomItem, so it gets the list's layout parameter and
        // the parent check; a refused clone is simply left out.
        pushBackCustomItem(static_cast<Widget*>(items->objectAtIndex(i))->clone());
    }
}

}  // namespace ui
}  // namespace vexa
