#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "VXBundle.h"
#include "VXTempDirs.h"
#include "platform/VXFileUtils.h"
#include "platform/VXImage.h"
#include "platform/linux/VXTextRasterizer.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

uint32_t opaqueBlue(int, int) { return 0x0000ffffu; }

class ImageFileTest : public TempDirTest {
protected:
    ImageFileTest() : files(dirs.bundle()) {}
    void TearDown() override { image->release(); }
    BundleFileUtils files;
    VXImage* image = new VXImage();
};

}  // namespace

TEST_F(ImageFileTest, ReadsAndDecodesResolvedFiles) {
    dirs.write("bundle/img/a.png", fixtures::png(5, 3, fixtures::PngKind::RGBA, opaqueBlue));
    ASSERT_TRUE(image->initWithImageFile("img/a.png"));
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->getData()[2], 255);

    // The named format only matters for WebP and raw data: a JPEG named .png still decodes.
    const std::string jpg = dirs.write("bundle/photo.png", fixtures::encodeJpeg(4, 4, 9, 9, 9));
    VXImage* byPath = new VXImage();
    EXPECT_TRUE(byPath->initWithImageFile(jpg.c_str(), VXImage::kFmtPng));
    EXPECT_FALSE(byPath->isPremultipliedAlpha());
    byPath->release();

    dirs.write("bundle/b.webp", fixtures::webp(2, 2, std::vector<uint8_t>(16, 200)));
    VXImage* webp = new VXImage();
    EXPECT_TRUE(webp->initWithImageFile("b.webp", VXImage::kFmtWebp));
    EXPECT_EQ(webp->getWidth(), 2);
    webp->release();
}

TEST_F(ImageFileTest, MissingEmptyOrBrokenFilesFail) {
    const std::string png = fixtures::png(5, 3, fixtures::PngKind::RGBA, opaqueBlue);
    dirs.write("bundle/empty.png", "");
    dirs.write("bundle/cut.png", png.substr(0, png.size() / 2));
    dirs.mkdirs("bundle/folder.png");
    for (const char* name : {"missing.png", "empty.png", "cut.png", "folder.png", ""}) {
        EXPECT_FALSE(image->initWithImageFile(name)) << name;
    }
    EXPECT_FALSE(image->initWithImageFile(nullptr));
    EXPECT_EQ(image->getData(), nullptr);
}

TEST_F(ImageFileTest, FontFilesInTheBundleComeFirst) {
    VXTextRequest mono;
    mono.fontName = "DejaVu Sans Mono";
    const std::string monoFile = TempDirs::read(vxTextFontFile(mono));
    ASSERT_FALSE(monoFile.empty());
    dirs.write("bundle/fonts/Fancy.ttf", monoFile);
    dirs.write("bundle/Chunky.ttf", monoFile);

    auto widthWith = [](const char* font) {
        VXImage* img = new VXImage();
        EXPECT_TRUE(img->initWithStringShadowStroke("iiii", 0, 0, VXImage::kAlignLeft, font, 20));
        const int w = img->getWidth();
        img->release();
        return w;
    };
    const int monoWidth = widthWith("DejaVu Sans Mono");
    EXPECT_EQ(widthWith("fonts/Fancy.ttf"), monoWidth);  // a font file's path
    EXPECT_EQ(widthWith("Chunky"), monoWidth);           // a name with a font file beside it
    EXPECT_NE(widthWith("Fancy"), monoWidth);            // not installed, not at the bundle's top: fallback
}
