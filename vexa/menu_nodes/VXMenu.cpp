/*
 * Holds menu items as children and lets one touch at a time select and activate them. The menu
 * registers a targeted, swallowing handler at the menu priority. A claimed touch moves it from
 * waiting to tracking. While the touch is tracked, the selected item follows the finger, and it is
 * activated when the touch ends over it. removeChild and onExit clear the selection so that the
 * state never points at a removed item or stays stuck in tracking.
 */
#include "menu_nodes/VXMenu.h"

#include "VXDirector.h"
#include "menu_nodes/VXMenuItem.h"
#include "touch_dispatcher/VXTouch.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

NS_VX_BEGIN

VXMenu::VXMenu() : m_bEnabled(false), m_eState(kVXMenuStateWaiting), m_pSelectedItem(nullptr) {}

VXMenu::~VXMenu() {}

VXMenu* VXMenu::create() {
    return createWithArray(nullptr);
}

VXMenu* VXMenu::create(VXMenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    VXMenu* pRet = createWithItems(item, args);
    va_end(args);
    return pRet;
}

// The list after `item` is read until a null pointer. A null first item gives an empty menu.
VXMenu* VXMenu::createWithItems(VXMenuItem* item, va_list args) {
    VXArray* pArray = nullptr;
    if (item) {
        pArray = VXArray::create(item, nullptr);
        VXMenuItem* i = va_arg(args, VXMenuItem*);
        while (i) {
            pArray->addObject(i);
            i = va_arg(args, VXMenuItem*);
        }
    }
    return createWithArray(pArray);
}

VXMenu* VXMenu::createWithArray(VXArray* pArrayOfItems) {
    VXMenu* pRet = new VXMenu();
    if (pRet->initWithArray(pArrayOfItems)) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXMenu::init() {
    return initWithArray(nullptr);
}

bool VXMenu::initWithArray(VXArray* pArrayOfItems) {
    if (!VXLayer::init()) {
        return false;
    }
    // Priority and mode are set before touch is enabled, so the registration uses them without
    // re-registering.
    setTouchPriority(kVXMenuHandlerPriority);
    setTouchMode(kVXTouchesOneByOne);
    setTouchEnabled(true);

    m_bEnabled = true;

    // The menu covers the window with its lower-left corner at the window's: item positions
    // are window positions.
    VXSize s = VXDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(VXPoint(0.5f, 0.5f));
    setContentSize(s);
    setPosition(VXPoint(s.width / 2, s.height / 2));

    if (pArrayOfItems != nullptr) {
        // z follows array order, and each item keeps its own tag.
        int z = 0;
        VXObject* pObj = nullptr;
        VXARRAY_FOREACH(pArrayOfItems, pObj) {
            VXMenuItem* item = static_cast<VXMenuItem*>(pObj);
            addChild(item, z, item->getTag());
            ++z;
        }
    }

    m_pSelectedItem = nullptr;
    m_eState = kVXMenuStateWaiting;

    // With both cascades on, the menu's colour and opacity reach its items.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void VXMenu::removeChild(VXNode* child, bool cleanup) {
    // This drops the selection so that later moved, ended or cancelled calls never touch an item
    // that has been removed.
    if (m_pSelectedItem != nullptr && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
    }
    VXNode::removeChild(child, cleanup);
}

void VXMenu::registerWithTouchDispatcher() {
    if (VXTouchDispatcher* pDispatcher = VXDirector::sharedDirector()->getTouchDispatcher()) {
        // Registration is always targeted and swallowing, whatever touch mode is set.
        pDispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

bool VXMenu::vxTouchBegan(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    // A second touch is refused while one is being tracked.
    if (m_eState != kVXMenuStateWaiting || !m_bVisible || !m_bEnabled) {
        return false;
    }
    // Any hidden ancestor also hides the menu, so the touch is refused.
    for (VXNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }

    // Returning true claims the touch. Its later callbacks then come here, and other handlers no
    // longer see it.
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem) {
        m_eState = kVXMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    return false;
}

void VXMenu::vxTouchEnded(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(touch);
    VX_UNUSED_PARAM(event);
    // The selection follows the finger in vxTouchMoved, so only an item still under the finger
    // when the touch ends is activated.
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
        m_pSelectedItem->activate();
    }
    m_eState = kVXMenuStateWaiting;
}

void VXMenu::vxTouchCancelled(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(touch);
    VX_UNUSED_PARAM(event);
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_eState = kVXMenuStateWaiting;
}

void VXMenu::vxTouchMoved(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    VXMenuItem* currentItem = itemForTouch(touch);
    // Sliding off every item clears the selection, so ending the touch there activates nothing.
    if (currentItem != m_pSelectedItem) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
        }
        m_pSelectedItem = currentItem;
        if (m_pSelectedItem) {
            m_pSelectedItem->selected();
        }
    }
}

void VXMenu::onExit() {
    // Without this reset, a menu that re-enters in the tracking state would refuse every touch in
    // vxTouchBegan.
    if (m_eState == kVXMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kVXMenuStateWaiting;
    }
    VXLayer::onExit();
}

// The first visible, enabled menu item in child order whose bounds contain the touch wins.
// Children that are not menu items are skipped.
VXMenuItem* VXMenu::itemForTouch(VXTouch* touch) {
    VXPoint touchLocation = touch->getLocation();

    if (m_pChildren != nullptr && m_pChildren->count() > 0) {
        VXObject* pObject = nullptr;
        VXARRAY_FOREACH(m_pChildren, pObject) {
            VXMenuItem* pChild = dynamic_cast<VXMenuItem*>(pObject);
            if (pChild && pChild->isVisible() && pChild->isEnabled()) {
                VXPoint local = pChild->convertToNodeSpace(touchLocation);
                VXRect r = pChild->rect();
                // The local point is measured from the item's own origin, so only the size
                // matters. For an item of 100×40, local (30, 10) hits and (-5, 10) misses.
                r.origin = VXPoint(0, 0);
                if (r.containsPoint(local)) {
                    return pChild;
                }
            }
        }
    }
    return nullptr;
}

NS_VX_END
