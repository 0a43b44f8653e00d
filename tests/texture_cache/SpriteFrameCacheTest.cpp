// Sprite frames and the sprite-frame cache with sheets written into a temporary bundle: the four
// property-list formats, rotated frames, aliases, loading once, removal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TextureFixtures.h"
#include "VXBundleGLTest.h"
#include "VXConfiguration.h"
#include "VXPixels.h"
#include "VXDrawHelpers.h"
#include "VXTestGL.h"
#include "foundation/VXDictionary.h"
#include "platform/VXFileUtils.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// A few XML property-list pieces, enough for sprite sheets.
using Entries = std::vector<std::pair<std::string, std::string>>;
// Values go into the markup exactly as given, with no escaping, so each must already be valid
// element text; str, integer, real and boolean each wrap one value in its tag.
std::string str(const std::string& v) { return "<string>" + v + "</string>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
// Takes the decimal text rather than a float, so the sheet carries exactly "1.5" or "-3" with no
// formatting by the stream.
std::string real(const char* v) { return std::string("<real>") + v + "</real>"; }
std::string boolean(bool v) { return v ? "<true/>" : "<false/>"; }
// Items are already-built elements joined in order; an empty list gives "<array></array>".
std::string array(const std::vector<std::string>& items) {
    std::string s = "<array>";
    for (const std::string& item : items) s += item;
    return s + "</array>";
}
// Keys are written in vector order, unescaped, each followed by its already-built value element.
std::string dict(const Entries& entries) {
    std::string s = "<dict>";
    for (const auto& e : entries) s += "<key>" + e.first + "</key>" + e.second;
    return s + "</dict>";
}
// Any single element can be the root, which lets the malformed-sheet cases put an array where the
// frames dictionary belongs.
std::string plist(const std::string& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root + "</plist>\n";
}
// Builds the root dictionary with "frames" and "metadata". textureFileName is added only when
// non-empty, so the default leaves the cache to derive the texture from the sheet's own name, as
// "ui.plist" finding "ui.png" shows.
std::string sheet(const Entries& frames, int format, const std::string& textureFileName = "") {
    Entries metadata{{"format", integer(format)}};
    if (!textureFileName.empty()) metadata.push_back({"textureFileName", str(textureFileName)});
    return plist(dict({{"frames", dict(frames)}, {"metadata", dict(metadata)}}));
}

// Offset {1,-2} and sourceSize {34,44} are fixed, and Formats1And2 checks exactly these values;
// only the rect text and the rotated flag vary between callers.
std::string format2Frame(const char* rect, bool rotated) {
    return dict({{"frame", str(rect)},
                 {"offset", str("{1,-2}")},
                 {"rotated", boolean(rotated)},
                 {"sourceSize", str("{34,44}")}});
}

// Prints in the same brace notation the sheets use, so a failure message reads like the plist text
// it came from.
std::ostream& operator<<(std::ostream& os, const VXRect& r) {
    return os << "{{" << r.origin.x << "," << r.origin.y << "},{" << r.size.width << "," << r.size.height << "}}";
}
// The print overloads give same() one spelling for all three geometry types.
void print(std::ostream& os, const VXRect& r) { os << r; }
void print(std::ostream& os, const VXPoint& p) { os << "{" << p.x << "," << p.y << "}"; }
void print(std::ostream& os, const VXSize& s) { os << "{" << s.width << "," << s.height << "}"; }
// Compares through the type's own equals and, on failure, reports both values. Returning an
// AssertionResult rather than a bool lets EXPECT_TRUE show that message. T needs equals and a
// print overload.
template <typename T>
testing::AssertionResult same(const T& actual, const T& expected) {
    if (actual.equals(expected)) return testing::AssertionSuccess();
    std::ostringstream a, e;
    print(a, actual);
    print(e, expected);
    return testing::AssertionFailure() << "got " << a.str() << ", expected " << e.str();
}

// Every pixel is (9,9,9,255); only the dimensions matter to these tests. The size_t cast makes the
// w * h product size_t arithmetic.
std::string solidPNG(int w, int h) { return encodePng(w, h, rgbaPixels(size_t(w) * h, 9, 9, 9, 255)); }

// Each test reaches the shared sprite-frame cache through the pointer the fixture sets up.
class SpriteFrameCacheTest : public BundleGLTest {
protected:
    // The base SetUp runs first; only then is the shared cache fetched.
    void SetUp() override {
        BundleGLTest::SetUp();
        frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    }

    // Not owned by the fixture. The cache is a singleton, and the purge test fetches it again once
    // the old one is torn down.
    VXSpriteFrameCache* frames = nullptr;
};

}  // namespace

// Format 0 reads plain numbers. An originalWidth of -40 comes back as 40, while the negative
// offsetX stays -3, so only the untrimmed size has its sign dropped.
TEST_F(SpriteFrameCacheTest, Format0ReadsNumbersAndMakesTheUntrimmedSizePositive) {
    put("ui.png", solidPNG(64, 64));
    put("ui.plist", sheet({{"hero.png", dict({{"x", real("1.5")},
                                              {"y", real("2")},
                                              {"width", real("30")},
                                              {"height", real("20")},
                                              {"offsetX", real("-3")},
                                              {"offsetY", real("4")},
                                              {"originalWidth", integer(-40)},
                                              {"originalHeight", integer(30)}})}},
                          0));
    // No textureFileName in the metadata, so the texture name is derived from the sheet's name:
    // "ui.plist" becomes "ui.png".
    frames->addSpriteFramesWithFile("ui.plist");
    VXSpriteFrame* frame = frames->spriteFrameByName("hero.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(same(frame->getRectInPixels(), VXRect(1.5f, 2, 30, 20)));
    EXPECT_TRUE(same(frame->getRect(), VXRect(1.5f, 2, 30, 20)));  // content scale factor 1
    EXPECT_FALSE(frame->isRotated());
    EXPECT_TRUE(same(frame->getOffsetInPixels(), VXPoint(-3, 4)));
    EXPECT_TRUE(same(frame->getOriginalSizeInPixels(), VXSize(40, 30)));
    // The frame holds the very texture the shared texture cache keeps under "ui.png", so the
    // sheet's texture went through that cache.
    EXPECT_EQ(frame->getTexture(), VXTextureCache::sharedTextureCache()->textureForKey("ui.png"));
}

TEST_F(SpriteFrameCacheTest, ASheetLoadsOncePerNameWithItsDefaultTexture) {
    put("ui.png", solidPNG(64, 64));
    put("ui.plist", sheet({{"a", format2Frame("{{0,0},{8,8}}", false)}}, 2));
    frames->addSpriteFramesWithFile("ui.plist");
    ASSERT_NE(frames->spriteFrameByName("a"), nullptr);
    EXPECT_NE(VXTextureCache::sharedTextureCache()->textureForKey("ui.png"), nullptr);

    // A second load of the same name reads nothing: a frame added to the file stays unknown.
    put("ui.plist",
        sheet({{"a", format2Frame("{{0,0},{8,8}}", false)}, {"b", format2Frame("{{8,0},{8,8}}", false)}}, 2));
    // This add is skipped because the name is already loaded, so "b" in the rewritten file is
    // never read.
    frames->addSpriteFramesWithFile("ui.plist");
    EXPECT_EQ(frames->spriteFrameByName("b"), nullptr);

    // After removal the sheet loads again.
    frames->removeSpriteFramesFromFile("ui.plist");
    EXPECT_EQ(frames->spriteFrameByName("a"), nullptr);
    // Removal also cleared the loaded mark, so this add reads the current file and finds both
    // frames.
    frames->addSpriteFramesWithFile("ui.plist");
    EXPECT_NE(frames->spriteFrameByName("a"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("b"), nullptr);
}

// An explicit textureFileName is resolved against the sheet's directory, and a derived name keeps
// the sheet's directory.
TEST_F(SpriteFrameCacheTest, TheTextureNameIsTakenRelativeToTheSheet) {
    put("sheets/atlas.png", solidPNG(16, 16));
    // "atlas.png" resolves to "sheets/atlas.png", the 16-pixel-wide image checked below.
    put("sheets/ui.plist", sheet({{"a", format2Frame("{{0,0},{8,8}}", false)}}, 2, "atlas.png"));
    // The dot here lies in the directory, not the file name. The 8-wide "sheets.v2/hud.png" is the
    // texture found, so ".png" is appended to "hud" rather than cutting the path at the first dot.
    put("sheets.v2/hud", sheet({{"h", format2Frame("{{0,0},{4,4}}", false)}}, 1));  // no extension
    put("sheets.v2/hud.png", solidPNG(8, 8));
    frames->addSpriteFramesWithFile("sheets/ui.plist");
    frames->addSpriteFramesWithFile("sheets.v2/hud");
    ASSERT_NE(frames->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("a")->getTexture()->getPixelsWide(), 16u);
    ASSERT_NE(frames->spriteFrameByName("h"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("h")->getTexture()->getPixelsWide(), 8u);
}

TEST_F(SpriteFrameCacheTest, WithoutItsTextureASheetAddsNothingAndStaysUnloaded) {
    put("late.plist", sheet({{"x", format2Frame("{{0,0},{8,8}}", false)}}, 2));
    // late.png does not exist yet, so no frame is added and the sheet is not marked loaded; that
    // is why the next add succeeds.
    frames->addSpriteFramesWithFile("late.plist");
    EXPECT_EQ(frames->spriteFrameByName("x"), nullptr);
    put("late.png", solidPNG(8, 8));
    frames->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(frames->spriteFrameByName("x"), nullptr);

    // Each of these must return without adding anything: a missing sheet, a texture that fails to
    // load, and a null name.
    frames->addSpriteFramesWithFile("missing.plist");
    frames->addSpriteFramesWithFile("late.plist", "missing.png");  // texture does not load
    frames->addSpriteFramesWithFile(nullptr);
    // A null name is looked up without failing and finds nothing.
    EXPECT_EQ(frames->spriteFrameByName(nullptr), nullptr);
}

TEST_F(SpriteFrameCacheTest, Formats1And2) {
    put("sheet.png", solidPNG(128, 128));
    put("f1.plist", sheet({{"one", format2Frame("{{10,20},{30,40}}", true)}}, 1));  // format 1 ignores "rotated"
    put("f2.plist", sheet({{"two", format2Frame("{{10,20},{30,40}}", true)}}, 2));
    // Two overloads: one takes a texture file name, the other a texture already obtained. addImage
    // returns the cached sheet.png that the first call loaded.
    frames->addSpriteFramesWithFile("f1.plist", "sheet.png");
    frames->addSpriteFramesWithFile("f2.plist", VXTextureCache::sharedTextureCache()->addImage("sheet.png"));
    for (const char* name : {"one", "two"}) {
        VXSpriteFrame* frame = frames->spriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_TRUE(same(frame->getRect(), VXRect(10, 20, 30, 40)));
        EXPECT_TRUE(same(frame->getOffset(), VXPoint(1, -2)));
        EXPECT_TRUE(same(frame->getOriginalSize(), VXSize(34, 44)));
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 128u);
    }
    // Both entries carry rotated true; only format 2 honours it.
    EXPECT_FALSE(frames->spriteFrameByName("one")->isRotated());
    EXPECT_TRUE(frames->spriteFrameByName("two")->isRotated());
}

TEST_F(SpriteFrameCacheTest, Format3TakesSpriteSizeAndAliases) {
    put("f3.png", solidPNG(64, 64));
    // spriteSize {12,14} differs from the textureRect's {99,99}, so the checks below show which
    // one the frame takes.
    const std::string frame = dict({{"spriteSize", str("{12,14}")},
                                    {"spriteOffset", str("{2,3}")},
                                    {"spriteSourceSize", str("{20,22}")},
                                    {"textureRect", str("{{5,6},{99,99}}")},
                                    {"textureRotated", boolean(true)},
                                    {"aliases", array({str("b"), str("c")})}});
    put("f3.plist", sheet({{"a.png", frame}}, 3));
    frames->addSpriteFramesWithFile("f3.plist");
    VXSpriteFrame* a = frames->spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    // The origin comes from textureRect and the size from spriteSize: (5,6) plus (12,14).
    EXPECT_TRUE(same(a->getRectInPixels(), VXRect(5, 6, 12, 14)));
    EXPECT_TRUE(a->isRotated());
    EXPECT_TRUE(same(a->getOffsetInPixels(), VXPoint(2, 3)));
    EXPECT_TRUE(same(a->getOriginalSizeInPixels(), VXSize(20, 22)));
    // An alias resolves to the same frame object, not to a copy.
    EXPECT_EQ(frames->spriteFrameByName("b"), a);
    EXPECT_EQ(frames->spriteFrameByName("c"), a);
    EXPECT_EQ(frames->spriteFrameByName("d"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingFramesRemovesTheirAliases) {
    put("f3.png", solidPNG(64, 64));
    // Builds a format 3 entry of 4 × 4 pixels with one alias; the rect moves so each sheet's frame
    // is distinct.
    const auto withAlias = [](const char* alias, const char* rect) {
        return dict({{"spriteSize", str("{4,4}")},
                     {"spriteOffset", str("{0,0}")},
                     {"spriteSourceSize", str("{4,4}")},
                     {"textureRect", str(rect)},
                     {"textureRotated", boolean(false)},
                     {"aliases", array({str(alias)})}});
    };
    put("one.plist", sheet({{"hero", withAlias("player", "{{0,0},{4,4}}")}}, 3, "f3.png"));
    put("two.plist", sheet({{"enemy", withAlias("foe", "{{4,0},{4,4}}")}}, 3, "f3.png"));
    frames->addSpriteFramesWithFile("one.plist");
    frames->addSpriteFramesWithFile("two.plist");
    ASSERT_NE(frames->spriteFrameByName("player"), nullptr);

    // Only one.plist's names go: its frame "hero" and that frame's alias "player". two.plist's
    // "foe" is kept.
    frames->removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(frames->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("player"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("foe"), nullptr);  // another sheet's alias stays

    // A frame that takes the removed frame's name later is not reached through the old alias.
    put("three.plist", sheet({{"hero", withAlias("champion", "{{8,0},{4,4}}")}}, 3, "f3.png"));
    // three.plist reuses the name "hero" with a new alias "champion", so "player" must stay gone.
    frames->addSpriteFramesWithFile("three.plist");
    EXPECT_EQ(frames->spriteFrameByName("player"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("champion"), frames->spriteFrameByName("hero"));
}

TEST_F(SpriteFrameCacheTest, TheFirstLoadedFrameOfANameWins) {
    put("s.png", solidPNG(64, 64));
    put("first.plist", sheet({{"shared", format2Frame("{{1,1},{8,8}}", false)}}, 2, "s.png"));
    put("second.plist",
        sheet({{"shared", format2Frame("{{2,2},{8,8}}", false)}, {"own", format2Frame("{{3,3},{8,8}}", false)}}, 2,
              "s.png"));
    frames->addSpriteFramesWithFile("first.plist");
    frames->addSpriteFramesWithFile("second.plist");
    // The second sheet's "shared", at (2,2), did not replace the first, at (1,1), while its other
    // frame "own" was still added.
    EXPECT_TRUE(same(frames->spriteFrameByName("shared")->getRect().origin, VXPoint(1, 1)));
    EXPECT_NE(frames->spriteFrameByName("own"), nullptr);

    // Removing the second sheet removes the shared name too: it names that frame.
    frames->removeSpriteFramesFromFile("second.plist");
    EXPECT_EQ(frames->spriteFrameByName("shared"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsAddNothing) {
    put("m.png", solidPNG(8, 8));
    const std::string good = format2Frame("{{0,0},{4,4}}", false);
    // Each case is a sheet that must add none of the frames it names.
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"format4.plist", sheet({{"f4", good}}, 4)},
        {"negative-format.plist", sheet({{"fn", good}}, -1)},
        {"frames-string.plist", plist(dict({{"frames", str("nope")}, {"metadata", dict({{"format", integer(2)}})}}))},
        {"metadata-string.plist", plist(dict({{"frames", dict({{"fm", good}})}, {"metadata", str("x")}}))},
        {"entry-string.plist", sheet({{"fe", str("{{0,0},{4,4}}")}}, 2)},
        {"aliases-string.plist", sheet({{"fa", dict({{"aliases", str("zz")}})}}, 3)},
        {"not-xml.plist", "{{{"},
        {"array-root.plist", plist(array({str("a")}))},
    };
    for (const Case& c : cases) {
        put(c.name, c.text);
        // An explicit texture that exists is passed, so any refusal comes from the property list
        // and not from a missing texture.
        frames->addSpriteFramesWithFile(c.name, "m.png");
    }
    // Only cases that name a frame can be checked here; frames-string, not-xml and array-root name
    // none.
    for (const char* name : {"f4", "fn", "fe", "zz"}) EXPECT_EQ(frames->spriteFrameByName(name), nullptr) << name;
    // Metadata of the wrong kind counts as absent: format 0, whose frames lack the keys.
    EXPECT_NE(frames->spriteFrameByName("fm"), nullptr);
    // A format 3 entry with malformed aliases still makes its frame.
    EXPECT_NE(frames->spriteFrameByName("fa"), nullptr);
}

// For each sheet that yields no frames, the single log line must end with the sheet name and the
// reason.
TEST_F(SpriteFrameCacheTest, ASheetThatGivesNoFramesSaysWhichAndWhy) {
    put("s.png", solidPNG(8, 8));
    put("array-root.plist", plist(array({str("a")})));
    // The link points to itself, so opening it fails with too many levels of symbolic links.
    const std::string loop = dirs.bundle() + "loop.plist";
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    // A directory carrying a plist name, to get the "not a regular file" reason.
    ASSERT_EQ(mkdir((dirs.bundle() + "folder.plist").c_str(), 0755), 0);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"missing.plist", "No such file or directory"},
        {"loop.plist", "Too many levels of symbolic links"},
        {"folder.plist", "not a regular file"},
        {"array-root.plist", "not a property list of frames"},
    };
    for (const auto& c : cases) {
        // With and without an explicit texture, the same line and reason must appear.
        for (bool withTexture : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withTexture ? " with its texture" : ""));
            // stdout is captured around the call, and only the line that starts with the prefix
            // below is examined.
            testing::internal::CaptureStdout();
            if (withTexture) {
                frames->addSpriteFramesWithFile(c.name, "s.png");
            } else {
                frames->addSpriteFramesWithFile(c.name);
            }
            const std::string out = testing::internal::GetCapturedStdout();
            // A name the lookup cannot place stays as it was given.
            const size_t line = out.find("Vexa: VXSpriteFrameCache: no sprite frames read from ");
            ASSERT_NE(line, std::string::npos) << out;
            const std::string end = std::string(c.name) + ": " + c.why + "\n";
            // The expected ending must finish exactly at the line's newline. If the newline is at
            // index n, the ending has to start at n + 1 - end.size(). If the ending is missing,
            // find returns npos and the comparison fails.
            EXPECT_EQ(out.find(end, line), out.find('\n', line) + 1 - end.size()) << out;
        }
    }
}

TEST_F(SpriteFrameCacheTest, FramesCopyAndFallBackToTheirFileName) {
    put("lazy.png", solidPNG(4, 4));
    VXSpriteFrame* frame = new VXSpriteFrame();
    // Loads "lazy.png" through the shared texture cache using only its file name.
    frame->initWithTextureFilename("lazy.png", VXRect(0, 0, 2, 2), true, VXPoint(1, 1), VXSize(3, 3));
    VXTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, VXTextureCache::sharedTextureCache()->textureForKey("lazy.png"));
    // Only the texture cache holds it, so the count stays at 1 while the frame exists.
    EXPECT_EQ(texture->retainCount(), 1u);  // not kept by the frame

    // The copy keeps the rect, the rotation, the size and the texture file name, as the checks
    // below show.
    VXSpriteFrame* copy = static_cast<VXSpriteFrame*>(frame->copy());
    EXPECT_TRUE(same(copy->getRectInPixels(), VXRect(0, 0, 2, 2)));
    EXPECT_TRUE(copy->isRotated());
    EXPECT_TRUE(same(copy->getOriginalSize(), VXSize(3, 3)));
    EXPECT_EQ(copy->getTextureFilename(), "lazy.png");
    // setTexture retains: the count goes from 1 to 2. Releasing the copy drops that hold, and
    // releasing the original frame changes nothing, back to 1.
    copy->setTexture(texture);
    EXPECT_EQ(texture->retainCount(), 2u);
    copy->release();
    frame->release();
    EXPECT_EQ(texture->retainCount(), 1u);

    // A null texture is accepted; the frame simply has none.
    VXSpriteFrame* bare = VXSpriteFrame::createWithTexture(nullptr, VXRect(), false, VXPoint(), VXSize());
    EXPECT_EQ(bare->getTexture(), nullptr);
}

TEST_F(SpriteFrameCacheTest, ARotatedFrameDrawsUpright) {
    // The upright image, 4 × 2: top row red, red, green, green; bottom row blue, blue, white, white.
    const auto upright = [](int x, int y) -> RGBA {
        if (y == 0) return x < 2 ? RGBA{255, 0, 0, 255} : RGBA{0, 255, 0, 255};
        return x < 2 ? RGBA{0, 0, 255, 255} : RGBA{255, 255, 255, 255};
    };
    // The sheet, 8 × 8, holds it turned a quarter clockwise (2 wide, 4 high) at (4, 2).
    std::string pixels(8 * 8 * 4, '\0');
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Sheet cell (row r, column c) holds upright(r, 1 - c). For example, r = 0, c = 1
            // gives upright(0, 0), red: the upright top row runs down the sheet's right column.
            const RGBA p = upright(r, 1 - c);
            // Byte offset of sheet pixel (column 4 + c, row 2 + r) at 4 bytes per pixel. For r =
            // 0, c = 0: (2·8 + 4)·4 = 80.
            const size_t at = ((2 + r) * 8 + 4 + c) * 4;
            pixels[at] = static_cast<char>(p.r);
            pixels[at + 1] = static_cast<char>(p.g);
            pixels[at + 2] = static_cast<char>(p.b);
            pixels[at + 3] = static_cast<char>(p.a);
        }
    }
    put("turned.png", encodePng(8, 8, pixels));
    // The rect's size is the upright 4 × 2, while the sheet stores 2 × 4, so the texture extents
    // below swap width and height.
    put("turned.plist", sheet({{"flag", format2Frame("{{4,2},{4,2}}", true)}}, 2));
    frames->addSpriteFramesWithFile("turned.plist");
    VXSpriteFrame* frame = frames->spriteFrameByName("flag");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isRotated());

    // Texture coordinates as a sprite sets them for a rotated rect.
    VXTexture2D* texture = frame->getTexture();
    const VXRect& r = frame->getRectInPixels();
    const float W = static_cast<float>(texture->getPixelsWide()), H = static_cast<float>(texture->getPixelsHigh());
    // Horizontal extent uses size.height and vertical uses size.width. Here left = 4/8 = 0.5,
    // right = 6/8 = 0.75, top = 2/8 = 0.25, bottom = 6/8 = 0.75.
    const float left = r.origin.x / W, right = (r.origin.x + r.size.height) / W;
    const float top = r.origin.y / H, bottom = (r.origin.y + r.size.width) / H;
    // Eleven pixels per texel put each texel's centre on a pixel centre.
    const float x = 100, y = 100, w = r.size.width * 11, h = r.size.height * 11;
    const GLfloat positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};  // bl, br, tl, tr
    // The top-left corner samples (right, top): the stored column that holds the upright top row,
    // at the upright's left end. Each corner follows the same quarter turn.
    const GLfloat texCoords[] = {left, top, left, bottom, right, top, right, bottom};
    ASSERT_TRUE(drawTexture(texture, positions, texCoords));

    const Frame drawn = readFrame();
    for (int py = 0; py < 2; ++py) {
        for (int px = 0; px < 4; ++px) {
            // Texel (px, py) of the upright image, counted from the top, at its centre on screen.
            const int sx = static_cast<int>(x) + px * 11 + 5;
            // Rows are counted down from the top edge y + h = 122: py = 0 gives 116 and py = 1
            // gives 105, the centres of each 11-pixel band.
            const int sy = static_cast<int>(y + h) - py * 11 - 6;
            EXPECT_TRUE(pixelNear(drawn, sx, sy, upright(px, py), 2)) << px << "," << py;
        }
    }
}

TEST_F(SpriteFrameCacheTest, TheDirectorsPurgeReleasesTheFrames) {
    put("p.png", solidPNG(8, 8));
    put("p.plist", sheet({{"p", format2Frame("{{0,0},{4,4}}", false)}}, 2));
    frames->addSpriteFramesWithFile("p.plist");
    VXSpriteFrame* frame = frames->spriteFrameByName("p");
    ASSERT_NE(frame, nullptr);
    // The extra retain keeps the frame alive past the purge, so its count can be read afterwards.
    frame->retain();
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();  // as the director's purge does
    // Back to 1: the purge gave up the cache's hold on the frame.
    EXPECT_EQ(frame->retainCount(), 1u);
    frame->release();
    // The old pointer went with the purged cache, so the fixture fetches the new one.
    frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_EQ(frames->spriteFrameByName("p"), nullptr);
    frames->addSpriteFramesWithFile("p.plist");  // the new cache has not seen the sheet
    EXPECT_NE(frames->spriteFrameByName("p"), nullptr);
}
