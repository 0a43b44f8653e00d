// A view that runs its action when a touch that began on it ends on it. It may show a
// background picture and a centred title.
#ifndef SARVO_UI_SARVOBUTTON_H
#define SARVO_UI_SARVOBUTTON_H

#include <functional>
#include <string>

#include "UI/SarvoView.h"

class SarvoImageView;
class SarvoLabel;

class SarvoButton : public SarvoView {
public:
    static SarvoButton* create();

    void setAction(std::function<void(SarvoButton*)> action) { m_action = std::move(action); }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setBackgroundTexture(vexa::VXTexture2D* texture);
    /** Creates the title label on first use. */
    void setTitle(const std::string& title, float fontSize, const vexa::vxColor3B& color);
    SarvoLabel* getTitleLabel() { return m_title; }
    /** Runs the action as a finished tap would. */
    void sendAction();

    bool touchBegan(const vexa::VXPoint& point) override;
    void touchEnded(const vexa::VXPoint& point) override;
    void layoutSubviews() override;

protected:
    SarvoButton() = default;
    std::function<void(SarvoButton*)> m_action;
    SarvoImageView* m_background = nullptr;
    SarvoLabel* m_title = nullptr;
    bool m_enabled = true;
};

#endif  // SARVO_UI_SARVOBUTTON_H
