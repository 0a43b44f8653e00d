// Screenshots of a headless surface: one that cannot be made (no memory for its pixels) or
// written fails with its reason, as the program's one line tells it, and leaves no file; the
// program goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "VXAllocationFailure.h"
#include "VXTempDirs.h"
#include "platform/VXGL.h"
#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXImageDecoder.h"
#include "platform/linux/VXScreenshot.h"

using namespace vexa;
using vexa::testkit::AllocationFailure;
using vexa::testkit::TempDirs;

TEST(Screenshot, OneThatCannotBeMadeOrWrittenFailsWithItsReason) {
    VXSurfaceConfig config;
    config.width = 64;
    config.height = 32;
    config.headless = true;
    config.resizable = false;
    std::string error;
    std::unique_ptr<VXGLSurface> surface(VXGLSurface::create(config, &error));
    ASSERT_NE(surface, nullptr) << error;
    ASSERT_TRUE(surface->makeCurrent());
    glBindFramebuffer(GL_FRAMEBUFFER, surface->getDefaultFramebuffer());
    glViewport(0, 0, 64, 32);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    TempDirs dirs;
    const std::string path = dirs.root() + "shot.png";
    std::string why;
    {
        // The frame's 8 KiB of pixels, as under a tight address-space limit.
        const auto fail = AllocationFailure::blocksFrom(64 * 32 * 4);
        EXPECT_FALSE(vxSaveScreenshot(path, 64, 32, &why));
    }
    EXPECT_EQ(why, "no memory for its 64 x 32 pixels");
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    EXPECT_FALSE(vxSaveScreenshot(dirs.root() + "none/shot.png", 64, 32, &why));
    EXPECT_EQ(why, "cannot open it: No such file or directory");
    // A full disk: the device is written to, never removed.
    EXPECT_FALSE(vxSaveScreenshot("/dev/full", 64, 32, &why));
    EXPECT_EQ(why, "cannot finish it: No space left on device");
    EXPECT_EQ(access("/dev/full", F_OK), 0);

    // The program goes on: the next screenshot is made.
    ASSERT_TRUE(vxSaveScreenshot(path, 64, 32, &why)) << why;
    const std::string png = TempDirs::read(path);
    VXDecodedImage image;
    ASSERT_TRUE(vxDecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &image));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.data[0], 255);
    EXPECT_NEAR(image.data[1], 128, 2);
}
