// The offer wall: records from the list reply, the points request, the screen with its list,
// refresh and task dialog, and the dialog's layout.
#include <gtest/gtest.h>

#include "SarvoAdSDK.h"
#include "SarvoViewSupport.h"
#include "UI/SarvoActivityIndicator.h"
#include "VXAllocationMeter.h"
#include "UI/SarvoButton.h"
#include "UI/SarvoLabel.h"
#include "UI/SarvoTableView.h"
#include "UI/SarvoTextView.h"
#include "Tools/SarvoPasteboard.h"
#include "WallOffer/WallOfferDialogContent.h"
#include "WallOffer/WallOfferModel.h"
#include "WallOffer/WallOfferTableViewCell.h"
#include "WallOffer/WallOfferViewController.h"

using namespace sarvotest;

namespace {

// Builds one offer with totalpoint 100 + id, so offer(1) gives 101, and splices more in before the
// closing brace to add or repeat members.
std::string offer(int id, const std::string& more = "") {
    return "{\"ad_id\":\"" + std::to_string(id) + "\",\"ad_subject\":\"Game " + std::to_string(id) +
           "\",\"ad_summary\":\"Fun\",\"totalpoint\":" + std::to_string(100 + id) + ",\"now_step_remark\":\"Install\"" +
           more + "}";
}

// Joins the offers with commas into WallList.PointList, and an empty vector gives an empty array.
std::string wall(const std::vector<std::string>& offers) {
    std::string list;
    for (const std::string& o : offers) list += (list.empty() ? "" : ",") + o;
    return "{\"WallList\":{\"PointList\":[" + list + "]}}";
}

}  // namespace

TEST(SarvoWallOfferRecords, RepliesBecomeRecordsOrAreDropped) {
    // Text that is not JSON or lacks either list is kept as an empty list, while a wrong type
    // anywhere, even in one record among good ones, refuses the whole reply.
    const struct {
        const char* name;
        std::string reply;
        bool kept;
        size_t count;
    } cases[] = {
        {"no WallList", "{\"other\":1}", true, 0},
        {"no PointList", "{\"WallList\":{}}", true, 0},
        {"empty PointList", wall({}), true, 0},
        {"not JSON", "garbage", true, 0},
        {"two offers", wall({offer(1), offer(2)}), true, 2},
        {"top level array", "[1]", false, 0},
        {"WallList not object", "{\"WallList\":[]}", false, 0},
        {"record not object", wall({offer(1), "3"}), false, 0},
        {"has_sign null", wall({offer(1), offer(2, ",\"has_sign\":null")}), false, 0},
        {"install_count array", wall({offer(1, ",\"install_count\":[1]")}), false, 0},
    };
    for (const auto& c : cases) {
        // Each run starts the list with one placeholder, so a kept reply must replace it exactly
        // and a refused one must leave it.
        std::vector<std::shared_ptr<WallOfferModel>> records{std::make_shared<WallOfferModel>()};
        const bool kept = WallOfferModel::parseReply(c.reply, &records);
        EXPECT_EQ(kept, c.kept) << c.name;
        if (kept) {
            EXPECT_EQ(records.size(), c.count) << c.name;
        } else {
            EXPECT_EQ(records.size(), 1u) << c.name;  // the previous list is left alone
        }
    }

    // A string totalpoint is read as a number and true becomes 1. Unknown members stay reachable
    // through originalData, and a record without totalpoint or search_key gets 0 and a null
    // pointer.
    std::vector<std::shared_ptr<WallOfferModel>> records;
    ASSERT_TRUE(WallOfferModel::parseReply(
        wall({"{\"totalpoint\":\"120\",\"has_aso\":true,\"search_key\":\"runner\",\"step_remark_list\":[\"a\",\"b\"],"
              "\"secret\":{\"x\":1}}",
              "{\"ad_id\":9}"}),
        &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->totalpoint, 120);
    EXPECT_EQ(records[0]->has_aso, 1);
    EXPECT_EQ(WallOfferModel::text(records[0]->search_key), "runner");
    EXPECT_EQ(records[0]->step_remark_list->Size(), 2u);
    EXPECT_TRUE((*records[0]->originalData)["secret"]["x"].IsInt());
    EXPECT_EQ(records[1]->totalpoint, 0);
    EXPECT_FALSE(records[1]->search_key);
    EXPECT_TRUE((*records[1]->ad_id).IsInt());  // stored as received, type unchecked
}

TEST(SarvoWallOfferRecords, AReplyOfManyOffersKeepsAnAdListsWorthInOneDocument) {
    // 370,000 offers of one member: a document of its own for each took gigabytes.
    std::string reply = "{\"WallList\":{\"PointList\":[";
    for (int i = 0; i < 370000; ++i) reply += i ? ",{\"a\":0}" : "{\"a\":0}";
    reply += "]}}";
    std::vector<std::shared_ptr<WallOfferModel>> records;
    testing::internal::CaptureStdout();
    vexa::testkit::AllocationMeter meter;
    ASSERT_TRUE(WallOfferModel::parseReply(reply, &records));
    const size_t peak = meter.peakGrowth();
    const std::string log = testing::internal::GetCapturedStdout();
    // The reply is cut to kMaxAdsPerList records, and the cut is reported on standard output,
    // which is captured here to check the message.
    EXPECT_EQ(records.size(), SarvoAdSDK::kMaxAdsPerList);
    EXPECT_NE(log.find("sarvo: the offer-wall reply lists 370000 offers; the first 500 are kept"), std::string::npos)
        << log;
    // The reply's document (48 bytes for every 8 of `{"a":0},`) and the kept list.
    EXPECT_LT(peak, 12 * reply.size());
    // The kept records still carry their members after the cut.
    EXPECT_TRUE(records[0]->originalData->HasMember("a"));
}

class SarvoPointsTest : public SarvoTest {};

// The points travel to /gs.php as 32-bit text: 4294967297 is 2^32 + 1 and becomes 1, while -3
// keeps its sign. The unscrambled reply goes to the success callback.
TEST_F(SarvoPointsTest, PointsGoAsThirtyTwoBitTextAndRepliesReachTheCaller) {
    const struct {
        int64_t points;
        const char* text;
    } cases[] = {{25, "25"}, {-3, "-3"}, {4294967297LL, "1"}};
    server.setHandler([](const HttpRequest&) { return scrambledReply("{\"remain\":5}"); });
    for (const auto& c : cases) {
        std::shared_ptr<rapidjson::Document> answer;
        bool answered = false;
        SarvoAdSDK::consumePoints(
            c.points,
            [&](const std::shared_ptr<rapidjson::Document>& value) {
                answer = value;
                answered = true;
            },
            [&](const std::string&) { answered = true; });
        ASSERT_TRUE(pumpUntil([&] { return answered; }));
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)["remain"].GetInt(), 5);
        auto sent = envelopeOf(server.requestsFor("/gs.php").back());
        EXPECT_EQ(SarvoJSON::stringForKey(*sent, "points"), c.text) << c.points;
    }

    std::string failure;
    server.setHandler([](const HttpRequest&) {
        HttpReply r;
        r.body = "@@not base64@@";
        return r;
    });
    // The success callback may be null, and a body that cannot be unscrambled reaches the failure
    // callback with a constant message.
    SarvoAdSDK::consumePoints(1, nullptr, [&](const std::string& text) { failure = text; });
    ASSERT_TRUE(pumpUntil([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "解密数据出错，或者服务端下发数据错误！");

    failure.clear();
    server.setHandler([](const HttpRequest&) {
        HttpReply r;
        r.status = 503;
        return r;
    });
    // An HTTP error status reaches the failure callback with the code in its text.
    SarvoAdSDK::consumePoints(1, nullptr, [&](const std::string& text) { failure = text; });
    ASSERT_TRUE(pumpUntil([&] { return !failure.empty(); }));
    EXPECT_NE(failure.find("503"), std::string::npos);
}

class SarvoWallScreenTest : public SarvoViewTest {
protected:
    void SetUp() override {
        SarvoViewTest::SetUp();
        // Only /gwa.php gets the scrambled wallReply, which is read as each request arrives so a
        // test can change it between refreshes. When failNext is set the reply has status 500
        // instead, and other paths get a default reply.
        server.setHandler([this](const HttpRequest& r) {
            if (r.path != "/gwa.php") return HttpReply();
            if (failNext) {
                HttpReply bad;
                bad.status = 500;
                return bad;
            }
            return scrambledReply(wallReply);
        });
    }
    void waitForReplies(size_t n) {
        // Waiting for the spinner to stop as well as for the request count makes sure the nth
        // reply has been applied to the table.
        ASSERT_TRUE(pumpUntil([&] {
            return server.requestsFor("/gwa.php").size() >= n && !screen->mActivityIndicator->isAnimating();
        }));
    }
    std::string rowTitle(int row) {
        auto* cell = dynamic_cast<WallOfferTableViewCell*>(screen->myTableView->cellForRow(row));
        return cell ? cell->nameLabel->getText() : "<none>";
    }
    WallOfferViewController* screen = nullptr;
    std::string wallReply;
    bool failNext = false;
};

TEST_F(SarvoWallScreenTest, ListsRefreshesKeepsOnFailureAndOpensTheDialog) {
    wallReply = wall({offer(1), offer(2), offer(3)});
    SarvoAdSDK::showWallOffer(scene);
    // showWallOffer adds the screen as the scene's last child.
    screen = dynamic_cast<WallOfferViewController*>(scene->getChildren()->lastObject());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleLabel->getText(), "免费获取积分");
    EXPECT_LT(screen->cancelItem->getFrame().origin.x, screen->refreshItem->getFrame().origin.x);
    // The spinner runs while the first list request is in flight.
    EXPECT_TRUE(screen->mActivityIndicator->isAnimating());
    waitForReplies(1);
    ASSERT_EQ(screen->myTableView->numberOfRows(), 3);
    EXPECT_EQ(screen->myTableView->getRowHeight(), 80);
    EXPECT_EQ(rowTitle(0), "Game 1");
    EXPECT_EQ(rowTitle(2), "Game 3");
    auto* cell = dynamic_cast<WallOfferTableViewCell*>(screen->myTableView->cellForRow(0));
    // The price shows totalpoint with a suffix, 101 for offer 1, and the date label shows
    // now_step_remark.
    EXPECT_EQ(cell->priceLabel->getText(), "101积分");
    EXPECT_EQ(cell->dateLabel->getText(), "Install");

    // A failing refresh keeps the rows; an empty list empties them.
    failNext = true;
    screen->refreshItem->sendAction();
    waitForReplies(2);
    EXPECT_EQ(screen->myTableView->numberOfRows(), 3);
    failNext = false;
    wallReply = wall({});
    screen->refreshItem->sendAction();
    waitForReplies(3);
    EXPECT_EQ(screen->myTableView->numberOfRows(), 0);

    // A damaged reply changes nothing.
    wallReply = wall({offer(4)});
    screen->refreshItem->sendAction();
    waitForReplies(4);
    ASSERT_EQ(screen->myTableView->numberOfRows(), 1);
    wallReply = wall({offer(5, ",\"has_sign\":null")});
    screen->refreshItem->sendAction();
    waitForReplies(5);
    EXPECT_EQ(rowTitle(0), "Game 4");

    // A tap on the row opens the dialog on the screen's bottom edge and sends one click.
    seconds(0.4);  // the screen has slid in
    // Rows are 80 tall, so 40 below the bar is the middle of the first row, which now holds offer
    // 4.
    tap(200, WallOfferViewController::kBarHeight + 40);
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    ASSERT_TRUE(presenter->isShowing());
    EXPECT_TRUE(dynamic_cast<WallOfferDialogContent*>(presenter->getContent()));
    const vexa::VXRect box = presenter->getBox()->getFrame();
    // The dialog's bottom edge sits at 320, and it is centred across the 480 width.
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, 320);
    EXPECT_FLOAT_EQ(box.origin.x, (480 - box.size.width) / 2);
    ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() == 1; }));
    // The further pump checks that the tap sent one click and no more, and that click names ad 4
    // with event type 2.
    pumpFor(0.1);
    EXPECT_EQ(server.requestsFor("/rep.php").size(), 1u);
    auto click = envelopeOf(server.requestsFor("/rep.php")[0]);
    EXPECT_EQ(SarvoJSON::stringForKey((*click)["statData"][0], "ad_id"), "4");
    EXPECT_EQ(SarvoJSON::stringForKey((*click)["statData"][0], "event_type"), "2");

    // Hiding without animation clears the dialog. Retaining the screen keeps it alive after cancel
    // removes it from the scene, so getParent can still be asked after the 0.5 s slide-out, and
    // release balances the retain.
    presenter->hide(false);
    screen->retain();
    screen->cancelItem->sendAction();
    seconds(0.5);
    EXPECT_FALSE(screen->getParent());
    screen->release();
}

TEST_F(SarvoWallScreenTest, DialogPlacesStepsLineAndKeyword) {
    // The wider 568 screen must not change the dialog's 290 width.
    SarvoDevice::sharedInstance()->setScreenSize(vexa::VXSize(568, 320));
    // Two steps put the divider at 80 and the keyword box at 100, and three put them at 100 and
    // 120. No list, an empty list or a non-array all fall back to 50 and 70, and the hint always
    // sits 60 below the box.
    const struct {
        const char* steps;
        float line, box;
        int badges;
    } cases[] = {{",\"step_remark_list\":[\"Open\",\"Play\"]", 80, 100, 2},
                 {"", 50, 70, 0},
                 {",\"step_remark_list\":[]", 50, 70, 0},
                 {",\"step_remark_list\":\"x\"", 50, 70, 0},
                 {",\"step_remark_list\":[\"a\",\"b\",\"c\"]", 100, 120, 3}};
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<WallOfferModel>> records;
        // An empty search_key makes the keyword text empty in every case.
        ASSERT_TRUE(WallOfferModel::parseReply(wall({offer(1, std::string(c.steps) + ",\"search_key\":\"\"")}), &records));
        WallOfferDialogContent* dialog = WallOfferDialogContent::create();
        EXPECT_FLOAT_EQ(dialog->getFrame().size.width, 290);
        dialog->reloadDataWith(records[0]);
        EXPECT_FLOAT_EQ(dialog->stepsArea->getFrame().origin.y, 81);
        EXPECT_FLOAT_EQ(dialog->line->getFrame().origin.y, c.line) << c.steps;
        EXPECT_FLOAT_EQ(dialog->keywordBox->getFrame().origin.y, c.box) << c.steps;
        EXPECT_FLOAT_EQ(dialog->keywordBox->getFrame().size.width, 150);
        EXPECT_FLOAT_EQ(dialog->keywordBox->getFrame().origin.x, 70);
        EXPECT_EQ(dialog->keywordText->getText(), "");
        EXPECT_FLOAT_EQ(dialog->hintLabel->getFrame().origin.y, c.box + 60);
        EXPECT_EQ(dialog->pointLabel->getText(), "+101积分");
        // The point label starts at x 206, so 90 past it lands 6 beyond the dialog's width.
        EXPECT_FLOAT_EQ(dialog->pointLabel->getFrame().origin.x + 90, 290 + 6);
        int badges = 0;
        for (unsigned i = 0; i < dialog->stepsArea->getChildren()->count(); ++i) {
            auto* badge = dynamic_cast<SarvoButton*>(dialog->stepsArea->getChildren()->objectAtIndex(i));
            // The keyword box is also a button inside stepsArea, so it is skipped, while the step
            // badges are titled from 0 and placed 20 apart from y 32.
            if (badge && badge != dialog->keywordBox) {
                EXPECT_EQ(badge->getTitleLabel()->getText(), std::to_string(badges));
                EXPECT_FLOAT_EQ(badge->getFrame().origin.y, 32 + 20.f * badges);
                ++badges;
            }
        }
        EXPECT_EQ(badges, c.badges) << c.steps;
    }
}

TEST_F(SarvoWallScreenTest, LongPressOnTheKeywordCopiesIt) {
    std::vector<std::shared_ptr<WallOfferModel>> records;
    ASSERT_TRUE(WallOfferModel::parseReply(wall({offer(1, ",\"search_key\":\"runner game\"")}), &records));
    WallOfferDialogContent* dialog = WallOfferDialogContent::create();
    dialog->reloadDataWith(records[0]);
    // The dialog has to be shown in the scene so its keyword text can be touched.
    SarvoModalPresenter::sharedInstance()->showContent(dialog, false, SarvoModalPresenter::kBottom, scene);
    const vexa::VXSize size = dialog->keywordText->getFrame().size;
    const vexa::VXPoint centre =
        dialog->keywordText->convertToWorldSpace(vexa::VXPoint(size.width / 2, size.height / 2));
    // A 0.2 s press leaves the pasteboard alone, while a 0.6 s press copies the search_key and the
    // dialog stays open.
    SarvoPasteboard::setString("before");
    down(centre.x, 480 - centre.y);
    seconds(0.2);
    up(centre.x, 480 - centre.y);
    EXPECT_EQ(SarvoPasteboard::string(), "before");
    down(centre.x, 480 - centre.y);
    seconds(0.6);
    up(centre.x, 480 - centre.y);
    EXPECT_EQ(SarvoPasteboard::string(), "runner game");
    EXPECT_TRUE(SarvoModalPresenter::sharedInstance()->isShowing());
}
