// The generator's sprite sheets as the engine reads them: frames packed into a PNG or a PVR
// texture inside the compressed container, found by name through the sprite-frame cache and
// drawn where their pictures are, also from a second plist in another folder naming the same
// texture; and its labels staying inside the width they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResSheet.h"
#include "VXBundleGLTest.h"
#include "VXDrawHelpers.h"
#include "VXPixels.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteBatchNode.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTexture2D.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Adds nothing to BundleGLTest; the test below uses its inherited dirs, purgeCaches and renderNode
// unqualified.
class GeneratedSheetTest : public BundleGLTest {};

// One frame to pack: the name it is stored and looked up under, its size in pixels, and the one
// colour that fills it.
struct Picture {
    const char* name;
    int w, h;
    uint32_t colour;  // 0xRRGGBB
};

// Sizes that force several shelves, one frame wider than the rest.
const Picture kPictures[] = {
    {"red.png", 40, 30, 0xE03030}, {"folder/green.png", 90, 20, 0x30C040}, {"blue.png", 24, 60, 0x3050E0},
    {"yellow.png", 50, 50, 0xE0D030}, {"wide.png", 200, 16, 0xC040C0}, {"online/ol (1).png", 30, 30, 0x30C0C0},
};

// Splits a 0xRRGGBB value into bytes, each uint8_t cast keeping only the low 8 bits of its shift,
// with alpha always 255: 0xE03030 gives {224, 48, 48, 255}.
RGBA rgbaOf(uint32_t c) { return RGBA{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}; }

}  // namespace

TEST_F(GeneratedSheetTest, FramesDrawTheirOwnPictureFromPngAndPvrSheets) {
    // The bundle is rooted at the "sheets" folder, which is why the cases below load their plists
    // as "sheets/...".
    resgen::ResBundle bundle(dirs.bundle() + "sheets");
    resgen::ResSheet sheet;
    // Each picture becomes a canvas of its own size filled with its colour, so any pixel inside a
    // drawn frame should show that colour.
    for (const Picture& p : kPictures) sheet.add(p.name, resgen::ResCanvas(p.w, p.h, resgen::rgb(p.colour)));
    // The same packed sheet is written twice: once as a PNG and once as a pvr.ccz texture, each
    // with its own plist.
    sheet.write(bundle, "Textures/plain.plist", "Textures/plain.png");
    sheet.write(bundle, "map/plists/packed.plist", "map/plists/packed.pvr.ccz");
    // A second plist naming only two frames, over the pvr.ccz texture the previous write produced
    // in the same folder.
    sheet.writePlistOnly(bundle, "map/plists/some.plist", "map/plists/packed.pvr.ccz", {"blue.png", "wide.png"});
    // The engine reads no ".." in a path: a texture outside the plist's folder is refused at once.
    EXPECT_THROW(sheet.writePlistOnly(bundle, "map/other/some.plist", "map/plists/packed.pvr.ccz", {"blue.png"}),
                 std::runtime_error);

    // A plist to load, the frames expected from it, and whether they are drawn through a batch.
    struct Case {
        const char* plist;
        std::vector<std::string> frames;
        bool batched;  // drawn as children of a batch over the frames' texture
    };
    // The third case expects only blue.png and wide.png, the two frames some.plist was written
    // with.
    const Case cases[] = {
        {"sheets/Textures/plain.plist", {"red.png", "folder/green.png", "blue.png", "yellow.png", "wide.png", "online/ol (1).png"}, false},
        {"sheets/map/plists/packed.plist", {"red.png", "folder/green.png", "blue.png", "yellow.png", "wide.png", "online/ol (1).png"}, true},
        {"sheets/map/plists/some.plist", {"blue.png", "wide.png"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        // Emptying the caches first means a frame found in this case can only come from this
        // case's plist, not from one loaded in an earlier case.
        purgeCaches();
        VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(c.plist);
        VXNode* root = VXNode::create();
        VXSpriteBatchNode* batch = nullptr;
        // Sprites are laid left to right on y = 100, each starting 10 pixels after the previous
        // one ends: red covers 20..60, green 70..160, blue 170..194.
        float x = 20;
        std::vector<std::pair<VXPoint, uint32_t>> centres;
        for (const std::string& name : c.frames) {
            VXSprite* sprite = VXSprite::createWithSpriteFrameName(name.c_str());
            ASSERT_NE(sprite, nullptr) << name;
            const Picture* p = std::find_if(std::begin(kPictures), std::end(kPictures),
                                            [&name](const Picture& q) { return name == q.name; });
            // The frame read back must keep the size its picture was added with.
            EXPECT_TRUE(sprite->getContentSize().equals(VXSize(static_cast<float>(p->w), static_cast<float>(p->h)))) << name;
            sprite->setAnchorPoint(VXPoint(0, 0));
            sprite->setPosition(VXPoint(x, 100));
            // The expected colour is sampled at the sprite's middle; for red that is (20 + 20, 100
            // + 15) = (40, 115).
            centres.push_back({VXPoint(x + p->w / 2.0f, 100 + p->h / 2.0f), p->colour});
            x += p->w + 10;
            if (c.batched) {
                // The batch is made only once, from the first sprite's texture; each later sprite
                // is added to that same batch, so every frame of the plist has to come from that
                // one texture.
                if (!batch) root->addChild(batch = VXSpriteBatchNode::createWithTexture(sprite->getTexture()));
                batch->addChild(sprite);
            } else {
                root->addChild(sprite);
            }
        }
        // Everything is laid out before the single render.
        const Frame frame = renderNode(root);
        bool all = true;
        for (const auto& centre : centres) {
            // Each centre is compared with its picture's colour, with 6 as the allowance passed to
            // pixelNear.
            const bool near = pixelNear(frame, static_cast<int>(centre.first.x), static_cast<int>(centre.first.y),
                                        rgbaOf(centre.second), 6);
            EXPECT_TRUE(near) << "frame centred at " << centre.first.x << "," << centre.first.y;
            all = all && near;
        }
        // The frame is saved only when a centre failed, named after the drawing mode.
        if (!all) frame.save(std::string("GeneratedSheet.") + (c.batched ? "batched" : "plain"));
    }
}

// Needs no GL fixture: the label is drawn and read entirely on a ResCanvas.
TEST(GeneratedLabel, ShrinksToTheWidthItIsGivenAndStaysCentred) {
    struct Case {
        const char* text;
        float size, maxWidth;
    };
    // A maxWidth of 0 gives no width, so the first case only checks centring; the other two are
    // wider than their width at size 30.
    const Case cases[] = {{"START", 30, 0}, {"CONFIRM AND CONTINUE", 30, 120}, {"今天剩余次数", 30, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        resgen::ResCanvas canvas(400, 80);
        // The text is centred on (200, 40) of a 400 × 80 canvas; the returned width is what the
        // bounds below are checked against.
        const float drawn = canvas.text(c.text, 200, 40, c.size, resgen::rgb(0xFFFFFF), resgen::FontFace::SansBold, c.maxWidth);
        // left starts past the last column and right before the first, so any inked pixel moves
        // both, and right stays -1 when nothing was drawn.
        int left = canvas.width(), right = -1;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.at(x, y).a > 64) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, 0) << "no ink";
        if (c.maxWidth > 0) {
            EXPECT_LE(drawn, c.maxWidth + 1);
            // With maxWidth 120, ink must lie within 200 − 60 − 2 = 138 and 200 + 60 + 2 = 262.
            EXPECT_GE(left, 200 - c.maxWidth / 2 - 2);
            EXPECT_LE(right, 200 + c.maxWidth / 2 + 2);
        }
        // In every case the ink's midpoint must be within 4 pixels of the x the text was centred
        // on.
        EXPECT_NEAR((left + right) / 2.0, 200, 4);
    }
}
