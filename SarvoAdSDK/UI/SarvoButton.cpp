/*
 * A tappable view. Its background image view and title label are created on first use and kept the
 * size of the bounds. A touch ending inside the bounds runs the action through sendAction.
 */
#include "UI/SarvoButton.h"

#include "UI/SarvoImageView.h"
#include "UI/SarvoLabel.h"

using namespace vexa;

SarvoButton* SarvoButton::create() {
    SarvoButton* view = new SarvoButton();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void SarvoButton::setBackgroundTexture(VXTexture2D* texture) {
    if (!m_background) {
        m_background = SarvoImageView::create();
        // Non-interactive, so touches reach the button itself.
        m_background->setUserInteractionEnabled(false);
        addSubview(m_background);
    }
    m_background->setFrame(getBounds());
    m_background->setTexture(texture);
}

void SarvoButton::setTitle(const std::string& title, float fontSize, const vxColor3B& color) {
    if (!m_title) {
        m_title = SarvoLabel::create(fontSize);
        m_title->setCentred(true);
        addSubview(m_title);
    }
    m_title->setFrame(getBounds());
    m_title->setTextColor(color);
    m_title->setText(title);
}

void SarvoButton::layoutSubviews() {
    if (m_background) m_background->setFrame(getBounds());
    if (m_title) m_title->setFrame(getBounds());
}

void SarvoButton::sendAction() {
    if (!m_action) return;
    retain();  // the action may remove the button
    // The copy keeps the callable alive even if the action replaces m_action or removes the
    // button.
    std::function<void(SarvoButton*)> action = m_action;
    action(this);
    release();
}

// Claims the touch only while enabled, so a disabled button never gets touchEnded for it.
bool SarvoButton::touchBegan(const VXPoint&) { return m_enabled; }

void SarvoButton::touchEnded(const VXPoint& point) {
    if (m_enabled && getBounds().containsPoint(point)) sendAction();
}
