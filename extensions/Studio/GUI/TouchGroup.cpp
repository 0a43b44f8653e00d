/*
 * Runs each claimed touch through a retained root widget and a retained list of selected widgets.
 * vxTouchBegan searches the tree through checkTouchEvent, which appends the widget whose hit flag
 * is set; later moves, ends and cancels work only from that list. The search stops at that widget,
 * so one touch adds at most one entry, but several claimed touches can fill the shared list.
 */
#include "Studio/GUI/TouchGroup.h"

#include "Studio/GUI/UIHelper.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {

TouchGroup::TouchGroup() : m_pRootWidget(nullptr), m_pSelectedWidgets(nullptr) {}

TouchGroup::~TouchGroup() {
    // Emptied before the release, so the list lets go of every selected widget here.
    if (m_pSelectedWidgets) {
        m_pSelectedWidgets->removeAllObjects();
        m_pSelectedWidgets->release();
    }
    VX_SAFE_RELEASE(m_pRootWidget);
}

TouchGroup* TouchGroup::create() {
    TouchGroup* group = new TouchGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

bool TouchGroup::init() {
    if (!VXLayer::init()) return false;
    // Both objects come autoreleased from create, so each is retained here and released in the
    // destructor; the root is also held as this layer's child.
    m_pSelectedWidgets = VXArray::create();
    m_pSelectedWidgets->retain();
    m_pRootWidget = Widget::create();
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter() {
    // The mode is set before touches are turned on, so the registration is made once, as
    // one-by-one.
    setTouchMode(kVXTouchesOneByOne);
    setTouchEnabled(true);
    VXLayer::onEnter();
}

void TouchGroup::onEnterTransitionDidFinish() { VXLayer::onEnterTransitionDidFinish(); }

void TouchGroup::onExit() {
    setTouchEnabled(false);
    VXLayer::onExit();
}

void TouchGroup::addWidget(Widget* widget) { m_pRootWidget->addChild(widget); }

Widget* TouchGroup::getWidgetByName(const char* name) {
    if (!m_pRootWidget) return nullptr;
    return UIHelper::seekWidgetByName(m_pRootWidget, name);
}

void TouchGroup::clear() { m_pRootWidget->removeAllChildren(); }

bool TouchGroup::checkEventWidget(VXTouch* touch, VXEvent* event) {
    // The search's own result is ignored: a widget that returns true from onTouchBegan without
    // setting its hit flag ends the search but leaves the list empty, so the touch is not claimed.
    checkTouchEvent(m_pRootWidget, touch, event);
    return m_pSelectedWidgets->count() > 0;
}

bool TouchGroup::checkTouchEvent(Widget* root, VXTouch* touch, VXEvent* event) {
    VXArray* children = root->getChildren();
    // A signed index: with no children, the count of 0 gives -1 and the loop is skipped, where an
    // unsigned 0 - 1 would wrap to the largest value.
    for (int i = static_cast<int>(children->count()) - 1; i >= 0; i--) {
        // A refusing widget changes nothing; still, never index past the current end.
        if (static_cast<unsigned int>(i) >= children->count()) continue;
        if (checkTouchEvent(static_cast<Widget*>(children->objectAtIndex(static_cast<unsigned int>(i))), touch, event)) {
            return true;
        }
    }
    // The listener may drop the widget's last owner (a window closing itself); the hit flag is
    // read after it returns.
    root->retain();
    const bool pass = root->onTouchBegan(touch, event);
    const bool hitted = root->m_bHitted;
    if (hitted) m_pSelectedWidgets->addObject(root);
    root->release();
    // A hit always stops the search; otherwise the widget's own answer decides whether its earlier
    // siblings and its ancestors are still asked.
    return hitted ? true : pass;
}

bool TouchGroup::vxTouchBegan(VXTouch* pTouch, VXEvent* pEvent) { return checkEventWidget(pTouch, pEvent); }

void TouchGroup::vxTouchMoved(VXTouch* pTouch, VXEvent* pEvent) {
    // The count is read on every step, so a widget appended during a move handler is reached in
    // this same pass.
    for (unsigned int i = 0; i < m_pSelectedWidgets->count(); i++) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(i));
        widget->retain();
        widget->onTouchMoved(pTouch, pEvent);
        widget->release();
    }
}

void TouchGroup::vxTouchEnded(VXTouch* pTouch, VXEvent* pEvent) {
    // Taking index 0 each time ends widgets in the order they were selected. The count fixed at
    // the start caps the handlers run: with 2 selected, at most 2 run, and a widget added during
    // the loop stays for a later touch.
    const unsigned int length = m_pSelectedWidgets->count();
    for (unsigned int i = 0; i < length && m_pSelectedWidgets->count() > 0; i++) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(0));
        // Out of the list first, alive until its handler (and listener) returns.
        widget->retain();
        m_pSelectedWidgets->removeObjectAtIndex(0);
        widget->onTouchEnded(pTouch, pEvent);
        widget->release();
    }
}

void TouchGroup::vxTouchCancelled(VXTouch* pTouch, VXEvent* pEvent) {
    const unsigned int length = m_pSelectedWidgets->count();
    // As in vxTouchEnded, but each widget is told the touch was cancelled.
    for (unsigned int i = 0; i < length && m_pSelectedWidgets->count() > 0; i++) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(0));
        widget->retain();
        m_pSelectedWidgets->removeObjectAtIndex(0);
        widget->onTouchCancelled(pTouch, pEvent);
        widget->release();
    }
}

}  // namespace ui
}  // namespace vexa
