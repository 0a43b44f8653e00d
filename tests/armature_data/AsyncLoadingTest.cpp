// Skeleton files read on the loading thread: requests queue there, decoded files come back to
// the per-frame callback on the main thread one per frame, which registers them, loads their
// sprite sheets and reports the batch's progress.
#include <chrono>
#include <thread>

#include "SkeletonSupport.h"
#include "VXBundleGLTest.h"
#include "VXManualClock.h"
#include "VXThreadRefusal.h"

using namespace armtest;

namespace {

class HeadlessView : public VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

/** Records each progress call with the frame it came in. */
class Progress : public VXObject {
public:
    void onProgress(float percent) {
        values.push_back(percent);
        frames.push_back(*currentFrame);
    }
    std::vector<float> values;
    std::vector<int> frames;
    const int* currentFrame = nullptr;
};

class AsyncLoadingTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        files = CountingFileUtils::install(dirs.bundle());
        clock = new vexa::testkit::ManualClock();
        view = new HeadlessView();
        view->setFrameSize(800, 480);
        VXDirector::sharedDirector()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, kResolutionExactFit);
        VXDirector::sharedDirector()->runWithScene(VXScene::create());
        frame();
        progress = new Progress();
        progress->currentFrame = &frameNumber;
    }
    void TearDown() override {
        progress->release();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        delete clock;
        loaded.clear();
        BundleGLTest::TearDown();
    }

    void frame() {
        clock->advanceFrame();
        VXDirector::sharedDirector()->mainLoop();
        ++frameNumber;
    }

    /** Steps frames, giving the loading thread real time between them, until the progress
     *  callback has been called `calls` times (or ten seconds have passed). */
    void frameUntil(size_t calls) {
        for (int i = 0; i < 2000 && progress->values.size() < calls; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        ASSERT_EQ(progress->values.size(), calls);
    }

    void requestAsync(const std::string& name) {
        loaded.note(name);
        registry()->addArmatureFileInfoAsync(name.c_str(), progress, schedule_selector(Progress::onProgress));
    }

    static VXDataReaderHelper* reader() { return VXDataReaderHelper::sharedDataReaderHelper(); }

    CountingFileUtils* files = nullptr;
    vexa::testkit::ManualClock* clock = nullptr;
    HeadlessView* view = nullptr;
    Progress* progress = nullptr;
    int frameNumber = 0;
    LoadedFiles loaded;
};

TEST_F(AsyncLoadingTest, DecodedFilesCompleteOnePerFrameInRequestOrder) {
    put("A/a.ExportJson", skeletonJson("async_a"));
    put("A/b.ExportJson", skeletonJson("async_b"));
    put("A/c.ExportJson", skeletonJson("async_c"));
    requestAsync("A/a.ExportJson");
    requestAsync("A/b.ExportJson");
    requestAsync("A/c.ExportJson");
    EXPECT_EQ(reader()->retainCount(), 2u);  // the completion step is scheduled

    // Once the thread reads the third file, the first two wait decoded in the result queue:
    // still nothing is registered before a frame takes them.
    ASSERT_TRUE(files->waitForRead("A/c.ExportJson"));
    EXPECT_EQ(registry()->getArmatureData("async_a"), nullptr);

    // (A timer's first frame only starts its clock, so the first completion may take two.)
    frameUntil(1);
    EXPECT_EQ(progress->values, (std::vector<float>{1.0f / 3}));
    EXPECT_NE(registry()->getArmatureData("async_a"), nullptr);
    EXPECT_EQ(registry()->getArmatureData("async_b"), nullptr);
    EXPECT_EQ(registry()->getRelativeData("A/a.ExportJson")->armatures, (std::vector<std::string>{"async_a"}));
    frame();
    EXPECT_EQ(progress->values, (std::vector<float>{1.0f / 3, 2.0f / 3}));
    EXPECT_NE(registry()->getArmatureData("async_b"), nullptr);
    frameUntil(3);
    EXPECT_FLOAT_EQ(progress->values[2], 1.0f);
    EXPECT_EQ(progress->frames[1], progress->frames[0] + 1);
    EXPECT_GT(progress->frames[2], progress->frames[1]);
    EXPECT_NE(registry()->getArmatureData("async_c"), nullptr);

    // The batch is over: the completion step is unscheduled and the next batch counts afresh.
    EXPECT_EQ(reader()->retainCount(), 1u);
    EXPECT_EQ(progress->retainCount(), 1u);
    put("A/d.ExportJson", skeletonJson("async_d"));
    requestAsync("A/d.ExportJson");
    frameUntil(4);
    EXPECT_FLOAT_EQ(progress->values[3], 1.0f);
}

TEST_F(AsyncLoadingTest, TwoRequestsOfOneFrameReportHalfThenWhole) {
    put("two_1.ExportJson", skeletonJson("two_1"));
    put("two_2.ExportJson", skeletonJson("two_2"));
    requestAsync("two_1.ExportJson");
    requestAsync("two_2.ExportJson");
    frameUntil(2);
    EXPECT_EQ(progress->values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_NE(progress->frames[0], progress->frames[1]);
    EXPECT_EQ(reader()->retainCount(), 1u);
}

TEST_F(AsyncLoadingTest, AListedPathReportsTheCurrentShareAtOnce) {
    put("listed_1.ExportJson", skeletonJson("listed_1"));
    put("listed_2.ExportJson", skeletonJson("listed_2"));
    requestAsync("listed_1.ExportJson");
    requestAsync("listed_2.ExportJson");
    requestAsync("listed_1.ExportJson");  // nothing done yet: 0 of 2
    ASSERT_EQ(progress->values.size(), 1u);
    EXPECT_FLOAT_EQ(progress->values[0], 0.0f);

    frameUntil(2);
    requestAsync("listed_2.ExportJson");  // one of two done
    ASSERT_EQ(progress->values.size(), 3u);
    EXPECT_FLOAT_EQ(progress->values[1], 0.5f);
    EXPECT_FLOAT_EQ(progress->values[2], 0.5f);
    frameUntil(4);

    requestAsync("listed_2.ExportJson");  // nothing pending
    EXPECT_FLOAT_EQ(progress->values.back(), 1.0f);
    EXPECT_EQ(files->reads("listed_1.ExportJson"), 1);
}

TEST_F(AsyncLoadingTest, ATargetWithoutSelectorIsHeldUntilCompletion) {
    put("silent.ExportJson", skeletonJson("silent"));
    loaded.note("silent.ExportJson");
    registry()->addArmatureFileInfoAsync("silent.ExportJson", progress, nullptr);
    EXPECT_EQ(progress->retainCount(), 2u);
    for (int i = 0; i < 2000 && progress->retainCount() > 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    EXPECT_EQ(progress->retainCount(), 1u);
    EXPECT_TRUE(progress->values.empty());
    EXPECT_NE(registry()->getArmatureData("silent"), nullptr);
}

TEST_F(AsyncLoadingTest, SpriteSheetsLoadOnTheMainThreadUnderNoFile) {
    writeSheet(dirs.bundle(), "S/sheet", {"async_frame.png"});
    put("S/sheeted.ExportJson", skeletonJson("sheeted", {"sheet.png"}));
    requestAsync("S/sheeted.ExportJson");
    EXPECT_TRUE(registry()->isAutoLoadSpriteFile());
    frameUntil(1);
    EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("async_frame.png"), nullptr);
    // Listed under the empty path, not under the skeleton file.
    EXPECT_TRUE(registry()->getRelativeData("S/sheeted.ExportJson")->plistFiles.empty());
    const std::vector<std::string>& loose = registry()->getRelativeData("")->plistFiles;
    EXPECT_EQ(loose.back(), "S/sheet.plist");
    registry()->removeArmatureFileInfo("");
}

TEST_F(AsyncLoadingTest, ARequestWithItsOwnSheetLoadsItOnCompletion) {
    writeSheet(dirs.bundle(), "own", {"own_frame.png"});
    put("own.ExportJson", skeletonJson("own"));
    loaded.note("own.ExportJson");
    reader()->addDataFromFileAsync("own.png", "own.plist", "own.ExportJson", progress,
                                   schedule_selector(Progress::onProgress));
    frameUntil(1);
    EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("own_frame.png"), nullptr);
    registry()->removeArmatureFileInfo("");
}

TEST_F(AsyncLoadingTest, BadFilesCompleteLikeGoodOnes) {
    put("bad.ExportJson", "{\"armature_data\": [");
    put("deep.ExportJson", std::string(200 * 1024, '['));  // decoded on the loading thread's stack
    put("bad.csb", "not a document");
    put("UPPER.XML", "<skeleton><armatures><armature name=\"upper_async\"/></armatures></skeleton>");
    requestAsync("bad.ExportJson");
    requestAsync("deep.ExportJson");
    requestAsync("missing.ExportJson");
    requestAsync("bad.csb");
    requestAsync("UPPER.XML");  // no known extension: read as XML
    frameUntil(5);
    EXPECT_FLOAT_EQ(progress->values.back(), 1.0f);
    EXPECT_NE(registry()->getArmatureData("upper_async"), nullptr);
    EXPECT_EQ(reader()->retainCount(), 1u);
}

TEST_F(AsyncLoadingTest, XmlAnimationsFindArmaturesOfFilesNotYetTakenBack) {
    const std::string bones =
        "<skeleton><armatures><armature name=\"pending\"><b name=\"root\"/><b name=\"arm\" parent=\"root\"/>"
        "</armature></armatures></skeleton>";
    const std::string moves =
        "<skeleton><animations><animation name=\"pending\"><mov name=\"m\"><b name=\"arm\"><f x=\"15\"/></b>"
        "<b name=\"root\"><f x=\"10\"/></b></mov></animation></animations></skeleton>";
    put("P/bones.xml", bones);
    put("P/moves.xml", moves);
    put("P/last.xml", "<skeleton/>");
    requestAsync("P/bones.xml");
    requestAsync("P/moves.xml");
    requestAsync("P/last.xml");
    ASSERT_TRUE(files->waitForRead("P/last.xml"));  // both decoded before any frame
    frameUntil(3);
    VXFrameData* arm = frameAt(track("pending", "m", "arm"), 0);
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(arm->x, 5.0f, 1e-4f);
}

}  // namespace

// A loader whose thread cannot be started (a player at the process limit) reads each file on the
// main thread as it is asked for, for the rest of the run: registered, its sheet loaded and its
// requester answered at once, with no thread tried again and nothing left to take in a frame.
TEST_F(AsyncLoadingTest, WithoutItsThreadTheLoaderReadsEachFileAsItIsAskedFor) {
    // A run of its own, from a helper whose thread never started to its end: the next test's
    // helper gets its thread again.
    ASSERT_EQ(reader()->retainCount(), 1u);
    reader()->release();
    struct EndOfRun {
        ~EndOfRun() { reader()->release(); }
    } endOfRun;
    writeSheet(dirs.bundle(), "N/own", {"no_thread_frame.png"});
    put("N/hero.ExportJson", skeletonJson("no_thread_hero"));
    put("N/later.ExportJson", skeletonJson("no_thread_later"));
    const int refusedBefore = vexa::testkit::ThreadRefusal::refused();
    testing::internal::CaptureStdout();
    {
        vexa::testkit::ThreadRefusal noThreads;
        loaded.note("N/hero.ExportJson");
        reader()->addDataFromFileAsync("N/own.png", "N/own.plist", "N/hero.ExportJson", progress,
                                       schedule_selector(Progress::onProgress));
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vexa::testkit::ThreadRefusal::refused(), refusedBefore + 1);
    EXPECT_NE(said.find("skeleton files: no thread to load them"), std::string::npos) << said;
    EXPECT_NE(registry()->getArmatureData("no_thread_hero"), nullptr);
    EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("no_thread_frame.png"), nullptr);
    EXPECT_EQ(progress->values, (std::vector<float>{1.0f}));

    // Threads to spare again: still read here, with no other try at a thread.
    requestAsync("N/later.ExportJson");
    EXPECT_EQ(vexa::testkit::ThreadRefusal::refused(), refusedBefore + 1);
    EXPECT_NE(registry()->getArmatureData("no_thread_later"), nullptr);
    EXPECT_EQ(progress->values, (std::vector<float>{1.0f, 1.0f}));
    // Nothing waits for a frame: no completion step, and the requester is not held.
    EXPECT_EQ(reader()->retainCount(), 1u);
    EXPECT_EQ(progress->retainCount(), 1u);
    frame();
    EXPECT_EQ(progress->values.size(), 2u);
    registry()->removeArmatureFileInfo("");
}
