// A single-section list of rows of one height, scrolled by dragging; a tap selects a row. Cells
// come from the data source for the rows on screen and are rebuilt by `reloadData`.
#ifndef SARVO_UI_SARVOTABLEVIEW_H
#define SARVO_UI_SARVOTABLEVIEW_H

#include <functional>

#include "UI/SarvoView.h"

class SarvoTableView : public SarvoView {
public:
    static SarvoTableView* create();

    std::function<int()> numberOfRowsInSection;
    std::function<SarvoView*(int row)> cellForRowAtIndexPath;
    std::function<void(int row)> didSelectRowAtIndexPath;

    void setRowHeight(float height) { m_rowHeight = height; }
    float getRowHeight() const { return m_rowHeight; }
    /** Space above the first row (under a bar). */
    void setTopInset(float inset) { m_topInset = inset; }
    void reloadData();
    int numberOfRows() const { return m_rows; }
    /** The cell shown for `row`, or null. */
    SarvoView* cellForRow(int row);
    float contentOffset() const { return m_offset; }
    void setContentOffset(float y);

    bool touchBegan(const vexa::VXPoint& point) override;
    void touchMoved(const vexa::VXPoint& point) override;
    void touchEnded(const vexa::VXPoint& point) override;

private:
    SarvoTableView() = default;
    void placeRows();
    SarvoView* m_content = nullptr;
    float m_rowHeight = 44;
    float m_topInset = 0;
    float m_offset = 0;
    int m_rows = 0;
    vexa::VXPoint m_touchStart;
    float m_startOffset = 0;
    bool m_dragging = false;
};

#endif  // SARVO_UI_SARVOTABLEVIEW_H
