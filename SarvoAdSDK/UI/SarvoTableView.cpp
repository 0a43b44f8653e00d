/*
 * Lays every row out in one content view that is moved up by the scroll offset and clipped to the
 * table's frame. reloadData asks the data source for every row at once and tags each cell with its
 * row. setContentOffset clamps the offset and re-places the rows. A touch becomes a drag after 6
 * points of vertical movement; otherwise its release selects the row under it.
 */
#include "UI/SarvoTableView.h"

#include <algorithm>
#include <cmath>

using namespace vexa;

SarvoTableView* SarvoTableView::create() {
    SarvoTableView* view = new SarvoTableView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->setClipsToBounds(true);
    return view;
}

void SarvoTableView::reloadData() {
    // The old content view and all its cells are dropped, so cells are never reused across
    // reloads.
    if (m_content) m_content->removeFromSuperview();
    m_content = SarvoView::create();
    addSubview(m_content);
    // A missing data source or a negative count gives no rows.
    m_rows = numberOfRowsInSection ? std::max(0, numberOfRowsInSection()) : 0;
    for (int row = 0; row < m_rows; ++row) {
        SarvoView* cell = cellForRowAtIndexPath ? cellForRowAtIndexPath(row) : nullptr;
        // An empty view fills a row that has no cell, so each row index still has a tagged child.
        if (!cell) cell = SarvoView::create();
        cell->setTag(row);
        m_content->addSubview(cell);
    }
    // This re-clamps the previous offset against the new row count and lays the rows out.
    setContentOffset(m_offset);
}

SarvoView* SarvoTableView::cellForRow(int row) {
    if (!m_content || row < 0 || row >= m_rows) return nullptr;
    return dynamic_cast<SarvoView*>(m_content->getChildByTag(row));
}

void SarvoTableView::setContentOffset(float y) {
    const float contentHeight = m_topInset + m_rows * m_rowHeight;
    // Top inset 20 and 10 rows of 44 give 460 points; in a 300-point frame the offset stays
    // between 0 and 160. Content shorter than the frame always gives 0.
    m_offset = std::max(0.f, std::min(y, std::max(0.f, contentHeight - m_frame.size.height)));
    placeRows();
}

void SarvoTableView::placeRows() {
    if (!m_content) return;
    const float w = m_frame.size.width;
    m_content->setFrame(VXRect(0, m_topInset - m_offset, w, std::max(1.f, m_rows * m_rowHeight)));
    for (int row = 0; row < m_rows; ++row) {
        if (SarvoView* cell = cellForRow(row)) cell->setFrame(VXRect(0, row * m_rowHeight, w, m_rowHeight));
    }
}

bool SarvoTableView::touchBegan(const VXPoint& point) {
    m_touchStart = point;
    m_startOffset = m_offset;
    m_dragging = false;
    return true;
}

void SarvoTableView::touchMoved(const VXPoint& point) {
    const float dy = point.y - m_touchStart.y;
    // Below 6 points the touch may still be a tap. After that it stays a drag until released.
    if (!m_dragging && std::fabs(dy) < 6) return;
    m_dragging = true;
    // Moving the finger down (dy > 0) lowers the offset, which shows earlier rows.
    setContentOffset(m_startOffset - dy);
}

void SarvoTableView::touchEnded(const VXPoint& point) {
    if (m_dragging) return;
    // A touch 130 points from the top, with inset 20 and offset 44, is 154 points into the rows;
    // with 44-point rows that is row 3.
    const float y = point.y - m_topInset + m_offset;
    if (y < 0 || m_rowHeight <= 0) return;
    const int row = static_cast<int>(y / m_rowHeight);
    if (row < m_rows && didSelectRowAtIndexPath) didSelectRowAtIndexPath(row);
}
