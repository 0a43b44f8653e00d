/*
 * Copies the label's whole text to the pasteboard when a touch is released at least kLongPress
 * after it began, as measured by SarvoMainQueue::now(). No timer runs, so nothing happens until
 * the finger lifts.
 */
#include "UI/SarvoTextView.h"

#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoPasteboard.h"

const double SarvoTextView::kLongPress = 0.5;

SarvoTextView* SarvoTextView::create(float fontSize) {
    SarvoTextView* view = new SarvoTextView();
    if (view->initLabel(fontSize, false)) {
        view->setUserInteractionEnabled(true);
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool SarvoTextView::touchBegan(const vexa::VXPoint&) {
    m_pressStart = SarvoMainQueue::now();
    return true;
}

void SarvoTextView::touchEnded(const vexa::VXPoint&) {
    // An empty text is never copied.
    if (SarvoMainQueue::now() - m_pressStart >= kLongPress && !getText().empty()) SarvoPasteboard::setString(getText());
}
