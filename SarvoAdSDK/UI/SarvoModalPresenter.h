// The modal content presenter: one content view at a time inside a white box with a 17-point
// margin and a close button at the box's top right, over a dimmed screen that takes every
// touch (a tap outside the box does nothing). The box is centred, or sits on the screen's
// bottom edge (its owners keep it within the screen, so that the close button is on it). The
// close button runs the client's close action (set by the owner), and so does the back key while
// the content is shown: it goes to the presenter alone, as a phone's back closes the window over
// everything.
#ifndef SARVO_UI_SARVOMODALPRESENTER_H
#define SARVO_UI_SARVOMODALPRESENTER_H

#include <functional>

#include "foundation/VXObject.h"
#include "keypad_dispatcher/VXKeypadDelegate.h"

class SarvoView;
class SarvoCloseButton;
namespace vexa {
class VXNode;
}

class SarvoModalPresenter : public vexa::VXObject, public vexa::VXKeypadDelegate {
public:
    enum Position { kCentre, kBottom };

    static SarvoModalPresenter* sharedInstance();

    bool isShowing() const { return m_root != nullptr; }
    /** Shows `content` (its frame's size kept) in `host` (null: over every scene). A content
     *  already shown is hidden first, without animation. */
    void showContent(SarvoView* content, bool animated, Position position = kCentre, vexa::VXNode* host = nullptr);
    /** Takes the content away (at once, also when `animated`). */
    void hide(bool animated);

    /** The back key: what the close button does. */
    void keyBackClicked() override;

    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }
    void setAnimatesDismiss(bool animates) { m_animatesDismiss = animates; }
    bool animatesDismiss() const { return m_animatesDismiss; }

    SarvoView* getRoot() { return m_root; }
    SarvoView* getBox() { return m_box; }
    SarvoView* getContent() { return m_content; }
    SarvoCloseButton* getCloseButton() { return m_closeButton; }

    static const float kMargin;

private:
    SarvoModalPresenter() = default;
    void close();

    SarvoView* m_root = nullptr;  // retained
    SarvoView* m_box = nullptr;
    SarvoView* m_content = nullptr;
    SarvoCloseButton* m_closeButton = nullptr;
    std::function<void()> m_closeAction;
    bool m_animatesDismiss = true;
    bool m_takesBackKey = false;
};

#endif  // SARVO_UI_SARVOMODALPRESENTER_H
