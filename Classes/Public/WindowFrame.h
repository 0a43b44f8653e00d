// What every pop-up window shares, as plain helpers: each window stays a class of its own derived
// only from TouchGroup and calls these from its init, handlers and close operation. Reading the
// layout, finding and wiring widgets, playing the entry animation, handing amounts to the screen
// under the window, and the two ways of closing.
#ifndef TAMBER_PUBLIC_WINDOWFRAME_H
#define TAMBER_PUBLIC_WINDOWFRAME_H

#include "Public/Enumerate.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXCallFunc;
class VXNode;
namespace extension {
class ActionObject;
}
namespace ui {
class Button;
class TouchGroup;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class BaseScene;

class WindowFrame {
public:
    /** Reads "Interface/<file>" with the shared reader and adds its root to `group`; the root, or
     *  null (logged) when the file cannot be read. */
    static vexa::ui::Widget* loadLayout(vexa::ui::TouchGroup* group, const char* file);

    /** `window` (new) once its init succeeds, autoreleased; deleted and null when init fails. */
    template <class T>
    static T* created(T* window) {
        if (!window->init()) {
            delete window;
            return nullptr;
        }
        window->autorelease();
        return window;
    }

    /** A widget by name anywhere in the group's tree; null, logged, when missing. */
    static vexa::ui::Widget* find(vexa::ui::TouchGroup* group, const char* name);
    /** A direct child by name; null, logged, when the parent is null or has no such child. */
    static vexa::ui::Widget* child(vexa::ui::Widget* parent, const char* name);
    /** A widget of the kind T by name (anywhere in the tree); null, logged, when missing or of
     *  another kind. */
    template <class T>
    static T* findAs(vexa::ui::TouchGroup* group, const char* name) {
        vexa::ui::Widget* w = find(group, name);
        T* typed = dynamic_cast<T*>(w);
        if (w && !typed) logWrongKind(name);
        return typed;
    }
    template <class T>
    static T* childAs(vexa::ui::Widget* parent, const char* name) {
        vexa::ui::Widget* w = child(parent, name);
        T* typed = dynamic_cast<T*>(w);
        if (w && !typed) logWrongKind(name);
        return typed;
    }

    /** Finds a button, gives it `tag` and registers (target, handler) on it; touch is switched on
     *  when `touchOn`. Null, logged, when the button is missing. */
    static vexa::ui::Button* wireButton(vexa::ui::TouchGroup* group, const char* name, int tag, vexa::VXObject* target,
                                        vexa::ui::SEL_TouchEvent handler, bool touchOn = false);
    /** The same for a check box and its selection listener. */
    static vexa::ui::CheckBox* wireCheckBox(vexa::ui::TouchGroup* group, const char* name, int tag,
                                            vexa::VXObject* target, vexa::ui::SEL_SelectedStateEvent handler,
                                            bool touchOn = false);

    /** Plays the animation `name` of the layout `file` (bare file name). When it is missing: a log
     *  line, `done` runs at once, and null is returned. */
    static vexa::extension::ActionObject* playAnimation(const char* file, const char* name,
                                                        vexa::VXCallFunc* done = nullptr);
    /** Stops the animation if it is registered (before its widgets go). */
    static void stopAnimation(const char* file, const char* name);

    /** Shows `value` with "%d" in a digit label (LabelAtlas) or a text label; null is ignored. */
    static void setNumber(vexa::ui::Widget* label, int value);

    /** The screen under the window: the window's parent as a BaseScene, or null. */
    static BaseScene* hostScene(vexa::VXNode* window);
    /** Sets nCalc to `amount` and calls the host screen's change operation for `goods` (1 lives,
     *  2 gold, 3 diamonds). Without a host screen the amount is added to the saved key directly.
     *  True when a screen took it. */
    static bool grant(vexa::VXNode* window, Enumerate::GoodsClasses goods, int amount);

    /** Removal: optionally touch off first, then out of the parent with cleanup. */
    static void closeByRemoval(vexa::ui::TouchGroup* window, bool touchOffFirst = false);
    /** Emptying: touch off, then every child out with cleanup; the window stays in its parent. */
    static void closeByEmptying(vexa::ui::TouchGroup* window);

private:
    static void logWrongKind(const char* name);
    WindowFrame() = delete;
};

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_WINDOWFRAME_H
