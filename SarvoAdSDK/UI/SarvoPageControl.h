// A row of dots, one per page, the current one white and the others translucent white.
#ifndef SARVO_UI_SARVOPAGECONTROL_H
#define SARVO_UI_SARVOPAGECONTROL_H

#include "UI/SarvoView.h"

namespace vexa {
class VXDrawNode;
}

class SarvoPageControl : public SarvoView {
public:
    static SarvoPageControl* create();

    void setNumberOfPages(int count);
    int getNumberOfPages() const { return m_pages; }
    /** Clamped to the pages. */
    void setCurrentPage(int page);
    int getCurrentPage() const { return m_current; }
    /** Hides itself while there is only one page. */
    void setHidesForSinglePage(bool hides);
    void layoutSubviews() override { redraw(); }

private:
    SarvoPageControl() = default;
    void redraw();
    vexa::VXDrawNode* m_dots = nullptr;
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
};

#endif  // SARVO_UI_SARVOPAGECONTROL_H
