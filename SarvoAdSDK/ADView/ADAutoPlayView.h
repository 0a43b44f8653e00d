// The picture carousel of the banner and the intercut: a horizontally paged strip of ad
// pictures that advances by itself, can be dragged, loops both ways (a copy of the last ad
// before the first and of the first after the last), shows a page indicator and an optional
// close button, counts a show for each ad it brings into view and a click for each tap.
// Only the pages in view and their neighbours have cells (and pictures) while the carousel is
// on the running scene: a page that scrolls away lets its picture go, and a carousel taken off
// the scene keeps none.
#ifndef SARVO_ADVIEW_ADAUTOPLAYVIEW_H
#define SARVO_ADVIEW_ADAUTOPLAYVIEW_H

#include <functional>
#include <map>
#include <vector>

#include "ADView/ADAutoPlayViewDelegate.h"
#include "UI/SarvoView.h"

class ADAutoPlayTimerTool;
class ADAutoPlayViewCell;
class SarvoCloseButton;
class SarvoPageControl;

class ADAutoPlayView : public SarvoView {
public:
    static ADAutoPlayView* createWithFrame(const vexa::VXRect& frame);
    ~ADAutoPlayView() override;

    /** Keeps the owner (not retained) and builds the carousel. */
    void setAdDelegate(ADAutoPlayViewDelegate* owner);
    void showCloseButton(bool show);

    void initViews();
    void startAutoPlay();
    void autoPlayAD();
    void packageTheDataSourceWithSource(const std::vector<SarvoAdRecord>& list);
    void caculateNextShowPage();
    /** Stops the timer (also when the engine cleans the node up). */
    void cleanup() override;
    void closeAction();

    // The strip's answers and events.
    int numberOfSectionsInCollectionView() const { return 1; }
    int numberOfItemsInSection() const { return static_cast<int>(mADDataSource.size()); }
    ADAutoPlayViewCell* cellForItemAtIndexPath(int row);
    void didSelectItemAtIndexPath(int row);
    void scrollViewDidScroll();
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDragging(bool willDecelerate);
    void scrollViewDidEndDecelerating();

    /** The strip's horizontal offset in points (an animation in flight counts where it is). */
    float contentOffset();
    void setContentOffset(float x, bool animated);

    bool touchBegan(const vexa::VXPoint& point) override;
    void touchMoved(const vexa::VXPoint& point) override;
    void touchEnded(const vexa::VXPoint& point) override;
    void touchCancelled() override;
    /** Moves an animated scroll along to the engine clock's present. */
    void stepAnimation();
    void visit() override;
    void onEnter() override;
    void onExit() override;

    /** The rows that have a cell now, in ascending order. */
    std::vector<int> rowsWithCells() const;

    bool mIsUserHanderDrag = false;
    bool isADFromLocal = false;
    ADAutoPlayViewDelegate* adDelegate = nullptr;
    int64_t scrollDirection = 1;
    std::function<void(const SarvoAdRecord&)> clickBlock;
    SarvoView* mCollectionView = nullptr;
    SarvoPageControl* mPageControl = nullptr;
    ADAutoPlayTimerTool* mTimerTool = nullptr;  // retained
    double mTimeInterval = 0;
    std::vector<SarvoAdRecord> mADDataSource;
    SarvoCloseButton* closeButton = nullptr;

    /** Length of an animated move of the strip, seconds. */
    static const float kScrollAnimationTime;

private:
    ADAutoPlayView() = default;
    void applyOffset(float x);
    void endDrag();
    /** Gives the pages in view and their neighbours a cell and takes the others' away. */
    void showCellsInView();
    void removeAllCells();
    /** The row showing the same ad as `row` (the padding copies and their originals), or -1. */
    int twinOf(int row) const;
    float pageWidth() const { return m_frame.size.width; }

    float m_offset = 0;
    bool m_animating = false;
    bool m_decelerating = false;  // the animation settles a drag
    float m_animFrom = 0, m_animTo = 0;
    double m_animStart = 0;
    vexa::VXPoint m_touchStart;
    float m_dragStartOffset = 0;
    bool m_touching = false;
    bool m_building = false;
    std::map<int, ADAutoPlayViewCell*> m_cells;  // children of the strip
};

#endif  // SARVO_ADVIEW_ADAUTOPLAYVIEW_H
