// A view showing one line of text in the engine's TrueType labels, left-aligned (or centred)
// and vertically centred in its frame.
#ifndef SARVO_UI_SARVOLABEL_H
#define SARVO_UI_SARVOLABEL_H

#include <string>

#include "UI/SarvoView.h"

namespace vexa {
class VXLabelTTF;
}

class SarvoLabel : public SarvoView {
public:
    static SarvoLabel* create(float fontSize, bool bold = false);

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setTextColor(const vexa::vxColor3B& color);
    void setCentred(bool centred);
    /** Size the text needs at its font. */
    vexa::VXSize textSize();
    vexa::VXLabelTTF* getLabel() { return m_label; }

protected:
    SarvoLabel() = default;
    bool initLabel(float fontSize, bool bold);

private:
    void relayoutText();
    void layoutSubviews() override { relayoutText(); }

    vexa::VXLabelTTF* m_label = nullptr;
    std::string m_text;
    bool m_centred = false;
};

#endif  // SARVO_UI_SARVOLABEL_H
