/*
 * Draws one dot per page into a single draw node, redrawn from scratch on every change of page
 * count, current page, hiding rule or frame size. The dots are centred in the frame, 10 points
 * apart and 3 points in radius.
 */
#include "UI/SarvoPageControl.h"

#include <cmath>

#include "draw_nodes/VXDrawNode.h"

using namespace vexa;

// Interaction is off, so hitTest skips this view and taps fall through to the views under it.
SarvoPageControl* SarvoPageControl::create() {
    SarvoPageControl* view = new SarvoPageControl();
    if (view->init()) {
        view->m_dots = VXDrawNode::create();
        view->addChild(view->m_dots);
        view->setUserInteractionEnabled(false);
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void SarvoPageControl::setNumberOfPages(int count) {
    // A negative count becomes 0, and the current page is clamped again against the new count.
    m_pages = count < 0 ? 0 : count;
    setCurrentPage(m_current);
}

void SarvoPageControl::setCurrentPage(int page) {
    // With 3 pages, page 5 becomes 2 and -1 becomes 0; with no pages the current page is 0.
    m_current = page < 0 ? 0 : (page >= m_pages ? (m_pages > 0 ? m_pages - 1 : 0) : page);
    redraw();
}

void SarvoPageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    redraw();
}

void SarvoPageControl::redraw() {
    setVisible(!(m_hidesForSinglePage && m_pages <= 1));
    if (!m_dots) return;
    m_dots->clear();
    const float radius = 3, gap = 10;
    // With 5 pages the row spans 40 points between the first and last centres; in a 100-point-wide
    // frame x0 is 30, so the centres fall at 30, 40 … 70.
    const float total = m_pages > 0 ? (m_pages - 1) * gap : 0;
    const float x0 = m_frame.size.width * 0.5f - total * 0.5f;
    const float y = m_frame.size.height * 0.5f;
    for (int i = 0; i < m_pages; ++i) {
        VXPoint circle[16];
        for (int k = 0; k < 16; ++k) {
            // The 16-sided polygon stands in for a circle.
            const float a = static_cast<float>(k) / 16 * 6.2831853f;
            circle[k] = VXPoint(x0 + i * gap + radius * std::cos(a), y + radius * std::sin(a));
        }
        const vxColor4F colour = i == m_current ? vxColor4F{1, 1, 1, 1} : vxColor4F{1, 1, 1, 0.4f};
        m_dots->drawPolygon(circle, 16, colour, 0, vxColor4F{0, 0, 0, 0});
    }
}
