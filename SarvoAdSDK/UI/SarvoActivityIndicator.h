// A turning loading sign: a grey square with a white spoke that turns while animating; hidden
// when stopped.
#ifndef SARVO_UI_SARVOACTIVITYINDICATOR_H
#define SARVO_UI_SARVOACTIVITYINDICATOR_H

#include "UI/SarvoView.h"

class SarvoActivityIndicator : public SarvoView {
public:
    static SarvoActivityIndicator* create();
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void layoutSubviews() override;

private:
    SarvoActivityIndicator() = default;
    vexa::VXNode* m_spoke = nullptr;
    bool m_animating = false;
};

#endif  // SARVO_UI_SARVOACTIVITYINDICATOR_H
