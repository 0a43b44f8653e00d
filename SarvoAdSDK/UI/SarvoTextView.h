// A non-editable, selectable text: holding a finger on it for half a second copies its whole
// text to the pasteboard (the selection and copy of a phone's text view, in one gesture).
#ifndef SARVO_UI_SARVOTEXTVIEW_H
#define SARVO_UI_SARVOTEXTVIEW_H

#include "UI/SarvoLabel.h"

class SarvoTextView : public SarvoLabel {
public:
    static SarvoTextView* create(float fontSize);

    bool touchBegan(const vexa::VXPoint& point) override;
    void touchEnded(const vexa::VXPoint& point) override;

    static const double kLongPress;

private:
    SarvoTextView() = default;
    double m_pressStart = 0;
};

#endif  // SARVO_UI_SARVOTEXTVIEW_H
