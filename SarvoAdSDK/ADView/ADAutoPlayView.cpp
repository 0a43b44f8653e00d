/*
 * Runs a looping, paged ad carousel. initViews asks the owner for the list, pads it with a copy of
 * the last ad in front and of the first at the end, and starts the strip at the first real ad. A
 * timer tool calls autoPlayAD to advance one page, and once a copy is reached the offset jumps,
 * without animation, to its real twin. The offset changes only through applyOffset, which slides
 * the strip, keeps cells for the rows in view and their neighbours, and updates the page control.
 * Animated moves are stepped from visit or contentOffset, touches drive drags and taps, and shows
 * and clicks are counted.
 */
#include "ADView/ADAutoPlayView.h"

#include <algorithm>
#include <cmath>

#include "ADView/ADAutoPlayTimerTool.h"
#include "ADView/ADAutoPlayViewCell.h"
#include "ADView/SarvoCloseButton.h"
#include "SarvoNetwork/SarvoADStatistics.h"
#include "Tools/SarvoMainQueue.h"
#include "UI/SarvoImageView.h"
#include "UI/SarvoPageControl.h"
#include "actions/VXActionEase.h"
#include "actions/VXActionInterval.h"

using namespace vexa;

const float ADAutoPlayView::kScrollAnimationTime = 0.3f;

namespace {
// Horizontal travel, in points, before a touch counts as a drag; a touch that moves less ends as a
// tap.
const float kDragThreshold = 6;
}

ADAutoPlayView* ADAutoPlayView::createWithFrame(const VXRect& frame) {
    ADAutoPlayView* view = new ADAutoPlayView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->setFrame(frame);
    return view;
}

// The timer's callback is cleared before the tool is released because the callback holds a raw
// pointer to this carousel, and the retain-counted tool can outlive it.
ADAutoPlayView::~ADAutoPlayView() {
    if (closeButton) closeButton->stopAllActions();
    if (mTimerTool) {
        mTimerTool->adAutoPlayStop();
        mTimerTool->block = nullptr;
        mTimerTool->release();
    }
}

// Setting the owner rebuilds everything, so any earlier strip, cells, button, page control and
// timer are replaced.
void ADAutoPlayView::setAdDelegate(ADAutoPlayViewDelegate* owner) {
    adDelegate = owner;
    initViews();
}

void ADAutoPlayView::showCloseButton(bool show) {
    if (closeButton) closeButton->setHidden(!show);
}

void ADAutoPlayView::initViews() {
    const float W = m_frame.size.width, H = m_frame.size.height;
    // m_building stops applyOffset from building cells while the strip is set up; cells are made
    // once, by the showCellsInView call after the flag is cleared.
    m_building = true;
    setBackgroundColor(vxColor4B{0, 0, 0, 0});
    mADDataSource.clear();
    isADFromLocal = false;
    mIsUserHanderDrag = false;

    std::vector<SarvoAdRecord> list;
    if (adDelegate) list = adDelegate->getADSourceAutoPlayView(this);
    if (!list.empty()) packageTheDataSourceWithSource(list);

    // A rebuild stops and releases the previous timer tool before retaining a fresh one.
    if (mTimerTool) {
        mTimerTool->adAutoPlayStop();
        mTimerTool->release();
    }
    mTimerTool = ADAutoPlayTimerTool::create();
    mTimerTool->retain();

    // Origin 0 makes cells load pictures by URL; any other value makes them load bundle images by
    // name.
    if (adDelegate && adDelegate->answersAdSourceOrigin()) isADFromLocal = adDelegate->adSourceOrigin() != 0;

    // The strip: one page per padded entry, clipped to the carousel; its cells come with the
    // offset.
    removeAllCells();
    if (mCollectionView) mCollectionView->removeFromSuperview();
    mCollectionView = SarvoView::createWithFrame(VXRect(0, 0, W, H));
    mCollectionView->setBackgroundColor(vxColor4B{255, 255, 255, 255});
    setClipsToBounds(true);
    addSubview(mCollectionView);

    if (closeButton) closeButton->removeFromSuperview();
    closeButton = SarvoCloseButton::create();
    const VXSize own = closeButton->getFrame().size;
    closeButton->setFrame(VXRect(W - own.width, 10, own.width, own.height));
    closeButton->setAction([this](SarvoButton*) { closeAction(); });
    addSubview(closeButton);
    // The button starts invisible and at zero scale, then after one second fades in and grows to
    // full size over 0.4 s.
    closeButton->setAlpha(0);
    closeButton->setScale(0);
    VXActionInterval* grow = VXSpawn::createWithTwoActions(VXFadeTo::create(0.4f, 255), VXScaleTo::create(0.4f, 1.0f));
    closeButton->runAction(VXSequence::createWithTwoActions(VXDelayTime::create(1.0f), VXEaseSineIn::create(grow)));

    if (mPageControl) mPageControl->removeFromSuperview();
    mPageControl = SarvoPageControl::create();
    mPageControl->setFrame(VXRect(0, H - 10, W, 10));
    addSubview(mPageControl);
    // Pages count the real ads, not the padded rows; an empty list still gives one page, which
    // setHidesForSinglePage hides.
    const int pages = list.empty() ? 1 : static_cast<int>(list.size());
    mPageControl->setNumberOfPages(pages);
    mPageControl->setHidesForSinglePage(true);

    m_offset = 0;
    m_animating = false;
    applyOffset(0);
    // With two or more ads, row 0 is the copy of the last ad, so the strip starts one page in, at
    // the first real ad: W = 320 gives offset 320.
    if (list.size() >= 2) setContentOffset(W, false);
    m_building = false;
    showCellsInView();
    // The first real ad (row 1) is counted as shown when the carousel opens; a single ad is not
    // counted here.
    if (list.size() >= 2 && mADDataSource.size() > 1) SarvoADStatistics::showADData(mADDataSource[1]);

    scrollDirection = 1;
    if (adDelegate && adDelegate->answersADScrollDirction()) scrollDirection = adDelegate->getADScrollDirction();
    if (adDelegate) mTimeInterval = adDelegate->getTheTimeToAutoADShow();

    // The tool's callback must not keep the carousel alive: the destructor clears it.
    mTimerTool->block = [this] { autoPlayAD(); };
    startAutoPlay();
}

// For [A, B, C] this gives [C, A, B, C, A], so scrolling past either end lands on a picture
// identical to the real page it then jumps to. A single ad is kept unpadded.
void ADAutoPlayView::packageTheDataSourceWithSource(const std::vector<SarvoAdRecord>& list) {
    std::vector<SarvoAdRecord> padded = list;
    if (list.size() >= 2) {
        padded.insert(padded.begin(), list.back());
        padded.push_back(list.front());
    }
    mADDataSource = std::move(padded);
}

void ADAutoPlayView::startAutoPlay() {
    // Only a padded list (two or more ads, so four or more rows) auto-plays; a single ad never
    // starts the timer.
    if (mADDataSource.size() < 2 || !mTimerTool) return;
    mTimerTool->adAutoPlayTime(mTimeInterval);
    mTimerTool->adAutoPlayBegin();
}

void ADAutoPlayView::autoPlayAD() {
    const float W = pageWidth();
    if (W <= 0 || mADDataSource.empty()) return;
    // Only the forward direction is given by any owner.
    const int i = static_cast<int>(static_cast<int>(contentOffset()) / W);
    // The page coming into view is row i + 1, except when i equals the real-ad count: the next row
    // is then the copy of the first ad, so its original at row 1 is counted. With [C, A, B, C, A],
    // W = 100 and offset 300: i = 3, pages = 3, shown = 1 (A).
    const size_t shown = i == mPageControl->getNumberOfPages() ? 1 : static_cast<size_t>(i + 1);
    if (shown < mADDataSource.size()) SarvoADStatistics::showADData(mADDataSource[shown]);
    setContentOffset((i + 1) * W, true);
    // On reaching the trailing copy, the offset snaps back to row 1 after 0.5 s, once the 0.3 s
    // scroll has settled. For n = 5, i = 3 scrolls to 400 and then jumps to 100.
    if (i + 2 >= numberOfItemsInSection()) {
        retain();  // the wrap holds the carousel until it has run
        SarvoMainQueue::sharedInstance()->postAfter(0.5, [this, W] {
            setContentOffset(W, false);
            release();
        });
    }
}

// Runs when a drag has settled. On the trailing copy (row n - 1) it jumps to row 1, and on the
// leading copy (row 0) it jumps to row n - 2, the real last ad: with n = 5 and W = 100, offset 0
// becomes 300.
void ADAutoPlayView::caculateNextShowPage() {
    const float W = pageWidth();
    if (W <= 0) return;
    const int i = static_cast<int>(contentOffset() / W);
    if (i + 1 >= numberOfItemsInSection()) {
        setContentOffset(W, false);
    } else if (i == 0) {
        setContentOffset(numberOfItemsInSection() * W - 2 * W, false);
    }
}

void ADAutoPlayView::cleanup() {
    if (mTimerTool) mTimerTool->adAutoPlayStop();
    SarvoView::cleanup();
}

void ADAutoPlayView::closeAction() {
    // The retain keeps the carousel alive through removeFromSuperview, which can drop its last
    // reference while this method still runs.
    retain();
    SarvoADStatistics::showADData(nullptr);
    removeFromSuperview();
    release();
}

ADAutoPlayViewCell* ADAutoPlayView::cellForItemAtIndexPath(int row) {
    const float W = pageWidth(), H = m_frame.size.height;
    // Cells sit at row * W inside the strip, so sliding the strip moves them; a row outside the
    // list gets a cell with no picture.
    ADAutoPlayViewCell* cell = ADAutoPlayViewCell::initWithFrame(VXRect(row * W, 0, W, H));
    if (cell && row >= 0 && row < numberOfItemsInSection()) {
        cell->setDataOfAD(SarvoJSON::stringForKey(*mADDataSource[row], "picture_url"), isADFromLocal);
    }
    return cell;
}

void ADAutoPlayView::didSelectItemAtIndexPath(int row) {
    if (row < 0 || row >= numberOfItemsInSection()) return;
    const SarvoAdRecord ad = mADDataSource[row];
    // An owner that answers the click question takes the click, and otherwise clickBlock runs; the
    // click is counted in either case.
    if (adDelegate && adDelegate->answersClickADEvent()) {
        adDelegate->clickADEvent(this, ad);
    } else if (clickBlock) {
        clickBlock(ad);
    }
    SarvoADStatistics::clickADData(ad);
}

void ADAutoPlayView::scrollViewDidScroll() {
    // The strip's frame is one page wide; its content holds the padded pages.
    if (!mPageControl || pageWidth() <= 0) return;
    // Subtracting one skips the leading copy, so offset W shows page 0.
    mPageControl->setCurrentPage(static_cast<int>(m_offset / pageWidth()) - 1);
}

void ADAutoPlayView::scrollViewWillBeginDragging() {
    // A drag pauses auto-play; scrollViewDidEndDragging restarts it.
    if (mTimerTool) mTimerTool->adAutoPlayStop();
    mIsUserHanderDrag = true;
}

void ADAutoPlayView::scrollViewDidEndDragging(bool) {
    startAutoPlay();
    mIsUserHanderDrag = false;
}

void ADAutoPlayView::scrollViewDidEndDecelerating() {
    // On a settled drag, endDrag has already restarted the timer and cleared mIsUserHanderDrag
    // through scrollViewDidEndDragging, so this restart is skipped on that path.
    if (mIsUserHanderDrag) startAutoPlay();
    caculateNextShowPage();
    // The current page plus one is that page's row in the padded list, and that ad is counted as
    // shown.
    const size_t index = static_cast<size_t>(mPageControl->getCurrentPage() + 1);
    if (index < mADDataSource.size()) SarvoADStatistics::showADData(mADDataSource[index]);
}

float ADAutoPlayView::contentOffset() {
    // Reading the offset first brings any animation in flight up to the clock, so autoPlayAD and
    // touches see where the strip really is.
    if (m_animating) stepAnimation();
    return m_offset;
}

void ADAutoPlayView::setContentOffset(float x, bool animated) {
    // Any running animation and the settle-a-drag flag are dropped; endDrag sets the flag again
    // after this call.
    m_animating = false;
    m_decelerating = false;
    if (animated) {
        m_animating = true;
        m_animFrom = m_offset;
        m_animTo = x;
        m_animStart = SarvoMainQueue::now();
        return;
    }
    applyOffset(x);
}

void ADAutoPlayView::applyOffset(float x) {
    m_offset = x;
    if (mCollectionView) {
        VXRect f = mCollectionView->getFrame();
        f.origin.x = -x;
        // The strip is n pages wide (at least one) and slides left by x: offset 200 puts its
        // origin at -200.
        f.size.width = std::max(pageWidth(), numberOfItemsInSection() * pageWidth());
        mCollectionView->setFrame(f);
    }
    showCellsInView();
    scrollViewDidScroll();
}

int ADAutoPlayView::twinOf(int row) const {
    const int n = numberOfItemsInSection();
    if (n < 4) return -1;  // no padding below two ads
    // Rows 0 and n - 2 both hold the last ad, and rows 1 and n - 1 both hold the first; for n = 5,
    // row 0 pairs with 3 and row 1 with 4.
    if (row == 0) return n - 2;
    if (row == n - 2) return 0;
    if (row == 1) return n - 1;
    if (row == n - 1) return 1;
    return -1;
}

void ADAutoPlayView::showCellsInView() {
    // Nothing is built during initViews; off the running scene, or with no width or no rows, every
    // cell is removed.
    if (m_building || !mCollectionView) return;
    const float W = pageWidth();
    const int n = numberOfItemsInSection();
    if (!isRunning() || W <= 0 || n == 0) {
        removeAllCells();
        return;
    }
    // The pages in view, the next one the advance brings, the one behind; each padding copy
    // comes with the ad it copies, so that the wrap to it finds its picture there.
    const int first = static_cast<int>(std::floor(m_offset / W));
    const int last = static_cast<int>(std::ceil(m_offset / W));
    std::vector<int> rows;
    auto want = [&](int row) {
        if (row >= 0 && row < n && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    };
    want(first);
    want(last);
    want(last + 1);
    want(first - 1);
    // Twins are added only for the rows chosen so far, because count is fixed. With n = 5, W = 100
    // and offset 300 the rows are 3, 4 and 2, then the twins 0 and 1.
    for (size_t i = 0, count = rows.size(); i < count; ++i) want(twinOf(rows[i]));

    // Cells for rows no longer wanted leave the strip, and their pictures go with them.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (std::find(rows.begin(), rows.end(), it->first) == rows.end()) {
            it->second->removeFromSuperview();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int row : rows) {
        if (m_cells.count(row)) continue;
        ADAutoPlayViewCell* cell = cellForItemAtIndexPath(row);
        if (!cell) continue;
        auto twin = m_cells.find(twinOf(row));
        // A new cell reuses the picture already loaded by its twin's cell, when that cell exists.
        if (twin != m_cells.end()) cell->showImageView->sharePictureOf(twin->second->showImageView);
        mCollectionView->addSubview(cell);
        m_cells[row] = cell;
    }
}

void ADAutoPlayView::removeAllCells() {
    for (auto& cell : m_cells) cell.second->removeFromSuperview();
    m_cells.clear();
}

std::vector<int> ADAutoPlayView::rowsWithCells() const {
    std::vector<int> rows;
    for (const auto& cell : m_cells) rows.push_back(cell.first);
    return rows;
}

void ADAutoPlayView::onEnter() {
    SarvoView::onEnter();
    // Cells are only built while isRunning, so the rows in view get their cells when the carousel
    // enters the scene.
    showCellsInView();
}

void ADAutoPlayView::onExit() {
    // Off the scene, the pictures go at once (an owner or a pending wrap may keep the carousel).
    removeAllCells();
    SarvoView::onExit();
}

// Nothing schedules the carousel itself, so that only its owners keep it alive: an animated
// scroll follows the clock whenever the carousel is drawn or its offset is asked for.
void ADAutoPlayView::visit() {
    if (m_animating) stepAnimation();
    SarvoView::visit();
}

void ADAutoPlayView::stepAnimation() {
    if (!m_animating) return;
    // t is the fraction of the 0.3 s that has elapsed. At 1 the exact target is applied and, when
    // the animation settles a drag, the decelerate event fires.
    const double t = (SarvoMainQueue::now() - m_animStart) / kScrollAnimationTime;
    if (t >= 1) {
        const bool settlesDrag = m_decelerating;
        m_animating = false;
        m_decelerating = false;
        applyOffset(m_animTo);
        if (settlesDrag) scrollViewDidEndDecelerating();
        return;
    }
    // Ease-out, eased = 1 - (1 - t)^2: at t = 0.5 the strip has covered 75% of the way.
    const float eased = static_cast<float>(1 - (1 - t) * (1 - t));
    applyOffset(m_animFrom + (m_animTo - m_animFrom) * eased);
}

bool ADAutoPlayView::touchBegan(const VXPoint& point) {
    // A second touch is refused while one is down.
    if (m_touching) return false;
    m_touching = true;
    m_touchStart = point;
    m_dragStartOffset = contentOffset();
    return true;
}

void ADAutoPlayView::touchMoved(const VXPoint& point) {
    const float dx = point.x - m_touchStart.x;
    if (!mIsUserHanderDrag) {
        if (std::fabs(dx) < kDragThreshold) return;
        m_animating = false;
        scrollViewWillBeginDragging();
    }
    // A drag is clamped to the padded strip, from 0 to (n - 1) * W; the jumps at the copies happen
    // only after the drag settles.
    const float maxOffset = std::max(0.f, (numberOfItemsInSection() - 1) * pageWidth());
    applyOffset(std::min(maxOffset, std::max(0.f, m_dragStartOffset - dx)));
}

void ADAutoPlayView::touchEnded(const VXPoint& point) {
    m_touching = false;
    if (!mIsUserHanderDrag) {
        // A touch that never passed the threshold is a tap, and its x plus the offset picks the
        // row: W = 100, offset 100 and x = 40 give row 1.
        if (pageWidth() > 0) didSelectItemAtIndexPath(static_cast<int>((contentOffset() + point.x) / pageWidth()));
        return;
    }
    endDrag();
}

void ADAutoPlayView::touchCancelled() {
    m_touching = false;
    if (mIsUserHanderDrag) endDrag();
}

void ADAutoPlayView::endDrag() {
    const float W = pageWidth();
    const float moved = m_offset - m_dragStartOffset;
    // The strip snaps to the nearest page, but a drag of more than 15% of a page that would round
    // back to its start still moves one page that way. With W = 100, a drag from 100 to 120 rounds
    // to page 1, yet it moved 20 > 15, so page 2.
    int page = static_cast<int>(std::lround(m_offset / W));
    const int startPage = static_cast<int>(std::lround(m_dragStartOffset / W));
    if (page == startPage && std::fabs(moved) > W * 0.15f) page += moved > 0 ? 1 : -1;
    page = std::max(0, std::min(page, numberOfItemsInSection() - 1));
    scrollViewDidEndDragging(true);
    setContentOffset(page * W, true);
    // The flag is set after setContentOffset, which clears it, so the finished animation calls
    // scrollViewDidEndDecelerating.
    m_decelerating = true;
}
