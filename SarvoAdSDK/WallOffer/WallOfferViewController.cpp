/*
 * Runs the offer-wall screen. presentFrom builds it screen-sized under an overlay host and calls
 * viewDidLoad, which builds the table, starts the load and adds the bar on top. It then animates
 * the screen into place over 0.3 s. The table reads its rows through three callbacks backed by
 * dataArray. A reply replaces dataArray only when it parses, and then the table reloads. Tapping a
 * row opens that offer's dialog and reports a click with the raw record; Cancel animates the
 * screen away and removes it.
 */
#include "WallOffer/WallOfferViewController.h"

#include "ADView/SarvoPartScreen.h"
#include "SarvoAdSDK.h"
#include "SarvoNetwork/SarvoADStatistics.h"
#include "SarvoNetwork/SarvoADWallOfferRequest.h"
#include "Tools/SarvoDevice.h"
#include "UI/SarvoActivityIndicator.h"
#include "UI/SarvoButton.h"
#include "UI/SarvoLabel.h"
#include "UI/SarvoModalPresenter.h"
#include "UI/SarvoOverlay.h"
#include "UI/SarvoTableView.h"
#include "WallOffer/WallOfferDialogContent.h"
#include "WallOffer/WallOfferModel.h"
#include "WallOffer/WallOfferTableViewCell.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"

using namespace vexa;

const float WallOfferViewController::kBarHeight = 44;

// Returns an autoreleased screen, or null when init fails.
WallOfferViewController* WallOfferViewController::create() {
    WallOfferViewController* view = new WallOfferViewController();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

WallOfferViewController* WallOfferViewController::presentFrom(VXNode* host) {
    WallOfferViewController* screen = create();
    const VXSize size = SarvoDevice::sharedInstance()->screenSize();
    // viewDidLoad reads m_frame for the bar and indicator, so the frame is set before it runs.
    screen->setFrame(VXRect(0, 0, size.width, size.height));
    screen->setTouchRoot(true, -280, true);
    VXNode* parent = SarvoOverlay::hostFor(host);
    // Z order 9500 keeps the screen above the host's children that have lower orders.
    parent->addChild(screen, 9500);
    screen->layoutInParent();
    screen->viewDidLoad();
    // The laid-out position is the resting place; the screen starts one screen-height lower in y
    // and moves back to it.
    const VXPoint shown = screen->getPosition();
    screen->setPosition(VXPoint(shown.x, shown.y - size.height));
    screen->runAction(VXMoveTo::create(0.3f, shown));
    return screen;
}

void WallOfferViewController::viewDidLoad() {
    setBackgroundColor(vxColor4B{245, 246, 248, 255});
    dataArray.clear();
    setupMainView();
    // The load starts before the bar is built; the bar is added afterwards so it draws over the
    // table.
    loadAdData();

    const float w = m_frame.size.width;
    SarvoView* bar = SarvoView::createWithFrame(VXRect(0, 0, w, kBarHeight));
    bar->setBackgroundColor(vxColor4B{248, 248, 248, 255});
    bar->setBorder(vxColor4B{0, 0, 0, 0}, 0);
    addSubview(bar);
    titleLabel = SarvoLabel::create(17, true);
    titleLabel->setCentred(true);
    titleLabel->setFrame(VXRect(0, 0, w, kBarHeight));
    titleLabel->setText("免费获取积分");
    bar->addSubview(titleLabel);
    const vxColor3B tint = {0, 122, 255};
    cancelItem = SarvoButton::create();
    cancelItem->setFrame(VXRect(8, 0, 70, kBarHeight));
    cancelItem->setTitle("Cancel", 17, tint);
    cancelItem->setAction([this](SarvoButton*) { backAction(); });
    bar->addSubview(cancelItem);
    refreshItem = SarvoButton::create();
    refreshItem->setFrame(VXRect(w - 8 - 70, 0, 70, kBarHeight));
    refreshItem->setTitle("Refresh", 17, tint);
    refreshItem->setAction([this](SarvoButton*) { refreshAction(); });
    bar->addSubview(refreshItem);
    // The indicator was added before the bar, so it is raised to order 10 to stay visible above
    // it.
    if (mActivityIndicator) reorderChild(mActivityIndicator, 10);
}

void WallOfferViewController::setupMainView() {
    const VXSize size = SarvoDevice::sharedInstance()->screenSize();
    myTableView = SarvoTableView::create();
    myTableView->setFrame(VXRect(0, 0, size.width, size.height));
    // The 44-point inset keeps the first row from starting under the bar.
    myTableView->setTopInset(kBarHeight);
    myTableView->setRowHeight(80);
    myTableView->setBackgroundColor(vxColor4B{245, 246, 248, 255});
    myTableView->numberOfRowsInSection = [this] { return tableViewNumberOfRowsInSection(); };
    myTableView->cellForRowAtIndexPath = [this](int row) { return tableViewCellForRowAtIndexPath(row); };
    myTableView->didSelectRowAtIndexPath = [this](int row) { tableViewDidSelectRowAtIndexPath(row); };
    addSubview(myTableView);
    myTableView->reloadData();
}

void WallOfferViewController::loadAdData() {
    showLoading();
    auto request = std::make_shared<SarvoADWallOfferRequest>();
    // Each of the two callbacks releases once, so the screen outlives its request even if it is
    // removed meanwhile.
    retain();  // each callback holds the screen until it has run
    request->startRequestWithCompletionBlockWithSuccess(
        [this](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
            SarvoResponseObject scratch;
            // The unscrambled reply may live in scratch, so scratch must stay in scope while plain
            // is used.
            const SarvoResponseObject& plain = SarvoAdSDK::unscrambleReply(reply, &scratch);
            // A damaged reply leaves the rows already shown unchanged; the indicator still stops.
            if (!plain.isDamaged()) processingResponseDocument(plain.plainJson.get());
            dismissLoading();
            release();
        },
        [this](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&) {
            dismissLoading();
            release();
        });
}

void WallOfferViewController::processingResponseData(const std::string& text) {
    processingResponseDocument(SarvoJSON::parse(text, "sarvo: the offer-wall reply").get());
}

void WallOfferViewController::processingResponseDocument(const rapidjson::Document* doc) {
    std::vector<std::shared_ptr<WallOfferModel>> records;
    // A malformed reply keeps the previous rows rather than emptying the table.
    if (!WallOfferModel::parseReply(doc, &records)) {
        VXLog("sarvo: the offer-wall reply is malformed and was dropped");
        return;
    }
    dataArray = std::move(records);
    reloadTable();
}

void WallOfferViewController::showLoading() {
    SarvoActivityIndicator* indicator = SarvoActivityIndicator::create();
    const VXSize size = m_frame.size;
    // Centres a 60-point square; on a 320 by 480 screen it sits at (130, 210).
    indicator->setFrame(VXRect((size.width - 60) * 0.5f, (size.height - 60) * 0.5f, 60, 60));
    indicator->setBackgroundColor(vxColor4B{128, 128, 128, 255});
    indicator->setAlpha(0.5f);
    addSubview(indicator);
    indicator->startAnimating();
    mActivityIndicator = indicator;
}

void WallOfferViewController::dismissLoading() {
    if (mActivityIndicator) mActivityIndicator->stopAnimating();
}

void WallOfferViewController::backAction() {
    // Touches are turned off first so no row or button reacts during the exit animation.
    setTouchEnabled(false);
    const VXPoint p = getPosition();
    runAction(VXSequence::createWithTwoActions(VXMoveTo::create(0.3f, VXPoint(p.x, p.y - m_frame.size.height)),
                                               VXRemoveSelf::create(true)));
}

void WallOfferViewController::reloadTable() { myTableView->reloadData(); }

SarvoView* WallOfferViewController::tableViewCellForRowAtIndexPath(int row) {
    // Builds a fresh cell for every request; a row outside dataArray gets an empty cell.
    WallOfferTableViewCell* cell = WallOfferTableViewCell::initWithStyle(0, "cellID");
    if (row >= 0 && row < static_cast<int>(dataArray.size())) cell->reloadDataWith(dataArray[row]);
    return cell;
}

void WallOfferViewController::tableViewDidSelectRowAtIndexPath(int row) {
    if (row < 0 || row >= static_cast<int>(dataArray.size())) return;
    // The record is copied out as a shared pointer, so it stays alive even if a reload replaces
    // dataArray.
    const std::shared_ptr<WallOfferModel> record = dataArray[row];
    WallOfferDialogContent* content = WallOfferDialogContent::create();
    content->reloadDataWith(record);
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    // The close action is set on the shared presenter before the content is shown.
    presenter->setCloseAction(&SarvoPartScreen::closeModal);
    presenter->showContent(content, true, SarvoModalPresenter::kBottom);
    // The click is reported with the whole received record, after the dialog has been opened.
    SarvoADStatistics::clickADData(record->originalData);
}
