/*
 * Shows one modal at a time. showContent builds a full-screen dimmed root holding a white box with
 * the content and a close button, and makes the presenter the modal keypad delegate. Both the back
 * key and the close button go through close, which runs the close action when one is set and
 * otherwise hides the modal. hide clears every member first and then removes the root, releasing
 * the reference that showContent retained.
 */
#include "UI/SarvoModalPresenter.h"

#include "ADView/SarvoCloseButton.h"
#include "Tools/SarvoDevice.h"
#include "UI/SarvoOverlay.h"
#include "UI/SarvoView.h"
#include "VXDirector.h"
#include "actions/VXActionInterval.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"

using namespace vexa;

const float SarvoModalPresenter::kMargin = 17;

SarvoModalPresenter* SarvoModalPresenter::sharedInstance() {
    static SarvoModalPresenter* instance = new SarvoModalPresenter();
    return instance;
}

void SarvoModalPresenter::showContent(SarvoView* content, bool animated, Position position, VXNode* host) {
    if (!content) return;
    // Replaces any modal already showing, without animation.
    if (isShowing()) hide(false);
    const VXSize screen = SarvoDevice::sharedInstance()->screenSize();
    const VXSize size = content->getFrame().size;

    m_root = SarvoView::createWithFrame(VXRect(0, 0, screen.width, screen.height));
    m_root->retain();
    // Black at 102 of 255 alpha dims the screen behind the box.
    m_root->setBackgroundColor(vxColor4B{0, 0, 0, 102});
    m_root->setTouchRoot(true, -300, true);

    // Example: a 300 by 200 content with a 17 margin gives a 334 by 234 box.
    const float bw = size.width + 2 * kMargin, bh = size.height + 2 * kMargin;
    // kBottom places the box at y = screen height minus box height; any other position centres it
    // vertically.
    const float by = position == kBottom ? screen.height - bh : (screen.height - bh) * 0.5f;
    m_box = SarvoView::createWithFrame(VXRect((screen.width - bw) * 0.5f, by, bw, bh));
    m_box->setBackgroundColor(vxColor4B{255, 255, 255, 255});
    m_root->addSubview(m_box);

    m_content = content;
    content->setFrame(VXRect(kMargin, kMargin, size.width, size.height));
    m_box->addSubview(content);

    m_closeButton = SarvoCloseButton::create();
    // The 32 by 32 button sits at the box's right edge with x = bw - 32 and y = 0.
    m_closeButton->setFrame(VXRect(bw - 32, 0, 32, 32));
    m_closeButton->setAction([this](SarvoButton*) { close(); });
    m_box->addSubview(m_closeButton);
    VXDirector::sharedDirector()->getKeypadDispatcher()->addModalDelegate(this);
    // The flag makes hide remove the keypad delegate only once.
    m_takesBackKey = true;

    SarvoOverlay::hostFor(host)->addChild(m_root, 10000);
    m_root->layoutInParent();
    if (animated) {
        m_box->setScale(0.8f);
        m_box->runAction(VXScaleTo::create(0.2f, 1.0f));
    }
}

void SarvoModalPresenter::close() {
    if (m_closeAction) {
        // A set close action replaces the default hide, so that action must hide the modal itself.
        m_closeAction();
    } else {
        hide(m_animatesDismiss);
    }
}

void SarvoModalPresenter::keyBackClicked() {
    if (isShowing()) close();
}

void SarvoModalPresenter::hide(bool animated) {
    SarvoView* root = m_root;
    if (!root) return;
    if (m_takesBackKey) {
        m_takesBackKey = false;
        VXDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    }
    // The members are cleared before removal, so isShowing is already false for anything the
    // removal triggers.
    m_root = nullptr;
    m_box = nullptr;
    m_content = nullptr;
    m_closeButton = nullptr;
    // The root stops taking touches before it leaves the scene.
    root->setTouchEnabled(false);
    // The dismissal is not animated: a node left running actions when the director ends is
    // never released, and the presenter's look is ours to choose.
    (void)animated;
    root->removeFromParentAndCleanup(true);
    root->release();
}
