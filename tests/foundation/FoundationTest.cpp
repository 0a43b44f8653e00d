/*
 * Exercises the test kit and a few core services. GL tests clear the test surface and read back
 * pixels, including a scissored clear, the PNG a mismatch saves, and a spy that counts GL calls
 * while still passing them on. Further tests check that a ManualClock replaces the clock and
 * restores it, that TempDirs folders vanish with their owner, that VXLaunchOptions parses flags
 * and derives a cache folder, and that VXLog adds its prefix, truncates long output and appends a
 * newline.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "VXManualClock.h"
#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "VXGLSpy.h"
#include "platform/linux/VXLaunchOptions.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

class ClearTest : public GLTest {};

TEST_F(ClearTest, ClearColourReadsBack) {
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame f = readFrame();
    ASSERT_EQ(f.width, kSurfaceWidth);
    ASSERT_EQ(f.height, kSurfaceHeight);
    // Tolerance 1 because 0.5 × 255 = 127.5 may be stored as 127 or 128.
    EXPECT_TRUE(regionNear(f, 0, 0, kSurfaceWidth, kSurfaceHeight, RGBA{255, 128, 0, 255}, 1));
}

TEST_F(ClearTest, SurfaceHasDepthAndStencil) {
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_EQ(stencil, 8);
}

TEST_F(ClearTest, ScissoredClearOnlyTouchesItsRectangle) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The rectangle covers x 10..39 and y 20..59. The three black pixels checked below lie just
    // left of it, just right of it, and just above it.
    glScissor(10, 20, 30, 40);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 10, 20, 30, 40, RGBA{0, 255, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 9, 20, RGBA{0, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 40, 59, RGBA{0, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 39, 60, RGBA{0, 0, 0, 255}, 0));
}

TEST_F(ClearTest, MismatchNamesTheSavedFrame) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ::testing::AssertionResult r = pixelNear(readFrame(), 5, 5, RGBA{255, 0, 0, 255});
    ASSERT_FALSE(r);
    const std::string msg = r.message();
    const size_t at = msg.find("frame written to ");
    ASSERT_NE(at, std::string::npos) << msg;
    // 17 is the length of "frame written to ", so the rest of the message is the path.
    const std::string path = msg.substr(at + 17);
    // Bytes 1 to 3 of a PNG signature spell "PNG". The file is then removed so it doesn't collect
    // in the output folder.
    EXPECT_EQ(TempDirs::read(path).substr(1, 3), "PNG");
    std::remove(path.c_str());
}

TEST_F(ClearTest, SpyCountsCallsAndStillReachesTheDriver) {
    {
        // The spy is installed for this block only; its destructor uninstalls it.
        GLSpy spy;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClear(GL_COLOR_BUFFER_BIT);
        // Counts accept a GL name with or without the gl prefix, while calls() records names
        // without it.
        EXPECT_EQ(spy.count("Clear"), 2);
        EXPECT_EQ(spy.count("glClearColor"), 1);
        EXPECT_EQ(spy.total(), 3);
        EXPECT_EQ(spy.calls().front(), "ClearColor");
    }
    // Uninstalled: calls are no longer counted but still work.
    EXPECT_TRUE(pixelNear(readFrame(), 1, 1, RGBA{0, 0, 0, 255}));
}

TEST(ManualClock, SixtyFramesMakeOneSecond) {
    // The clock starts at 100 seconds; 60 frames advance it exactly one second and leave the
    // microseconds unchanged.
    ManualClock clock(100);
    long s0 = 0, s1 = 0;
    int u0 = 0, u1 = 0;
    ASSERT_TRUE(vxReadClock(&s0, &u0));
    for (int i = 0; i < 60; ++i) clock.advanceFrame();
    ASSERT_TRUE(vxReadClock(&s1, &u1));
    EXPECT_EQ(s0, 100);
    EXPECT_EQ(s1, 101);
    EXPECT_EQ(u1, u0);
    // Once failing, the clock makes vxReadClock report false.
    clock.setFailing(true);
    EXPECT_FALSE(vxReadClock(&s1, &u1));
}

TEST(ManualClock, UninstallsItself) {
    { ManualClock clock(5); }
    long s = 0;
    int u = 0;
    ASSERT_TRUE(vxReadClock(&s, &u));
    EXPECT_GT(s, 1600000000L);
}

TEST(TempDirs, FoldersExistAndGoAway) {
    std::string root;
    {
        TempDirs dirs;
        root = dirs.root();
        const std::string path = dirs.write("bundle/a/b (1).txt", "hello");
        EXPECT_EQ(path, dirs.bundle() + "a/b (1).txt");
        EXPECT_EQ(TempDirs::read(path), "hello");
        EXPECT_EQ(dirs.documents().back(), '/');
    }
    // Reading a missing file gives "", which shows the root was deleted with the TempDirs.
    EXPECT_EQ(TempDirs::read(root + "bundle/a/b (1).txt"), "");
}

TEST(LaunchOptions, ParsesFlagsAndRejectsBadOnes) {
    struct Case {
        std::vector<const char*> argv;
        bool ok;
    };
    const Case cases[] = {
        {{"tamber", "--frames", "12", "--screenshot", "x.png", "--bundle", "/b", "--data", "/d/"}, true},
        {{"tamber", "--frames"}, false},
        {{"tamber", "--frames", "-3"}, false},
        {{"tamber", "--frames", "3x"}, false},
        {{"tamber", "--what"}, false},
    };
    for (const Case& c : cases) {
        VXLaunchOptions o;
        std::string error;
        // Failures cover a flag with no value, a negative frame count, trailing junk and an
        // unknown flag; each must fill in the error.
        EXPECT_EQ(o.parse(static_cast<int>(c.argv.size()), c.argv.data(), &error), c.ok) << c.argv.back();
        if (c.ok) {
            EXPECT_EQ(o.frames, 12);
            EXPECT_EQ(o.screenshot, "x.png");
            // A trailing slash is added to "/b", while "/d/" is left as it is.
            EXPECT_EQ(o.bundleDir, "/b/");
            EXPECT_EQ(o.dataDir, "/d/");
            o.applyDefaults("/opt/app/tamber", "tamber");
            // applyDefaults derives the cache folder as the data folder plus "caches/".
            EXPECT_EQ(o.cacheDir, "/d/caches/");
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(VXLog, PrefixTruncationAndNewline) {
    std::string big(20000, 'x');
    ::testing::internal::CaptureStdout();
    VXLog("%s", big.c_str());
    VXLog("n=%d", 7);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The output is the prefix, then the message cut to kMaxLogLen − 1 characters, then a newline
    // added after the cut.
    const std::string first = "Vexa: " + std::string(kMaxLogLen - 1, 'x') + "\n";
    ASSERT_EQ(out.size(), first.size() + std::string("Vexa: n=7\n").size());
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_EQ(out.substr(first.size()), "Vexa: n=7\n");
}
