// Emitters built from description files in a temporary bundle: the keys, where the texture is
// looked up, the embedded image and its failures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ParticleTestSupport.h"
#include "VXBundleGLTest.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXPixels.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXFileUtils.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;
using namespace particletest;

namespace {

// Fixtures, made here with the same libraries the engine reads them with.

std::string pngOf(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // A w × h PNG of one colour. The pixel count is computed in size_t so that w × h is not
    // multiplied as int.
    return encodePng(w, h, rgbaPixels(static_cast<size_t>(w) * h, r, g, b));
}

std::string pack(const std::string& bytes, bool gzip) {
    // In zlib's windowBits convention, 31 writes a gzip wrapper and 15 a zlib wrapper, so both
    // kinds of embedded data can be built.
    return deflateBytes(bytes, gzip ? 31 : 15, Z_BEST_COMPRESSION);
}

// Key and value pairs in file order. Each value is already an XML element, and repeated keys are
// allowed.
typedef std::vector<std::pair<std::string, std::string>> Entries;

// Nine significant digits give back the exact float when the plist is read.
std::string real(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<real>%.9g</real>", v);
    return buffer;
}
std::string integer(long v) { return "<integer>" + std::to_string(v) + "</integer>"; }
// Does no XML escaping, so values must not contain markup characters. Base64 text and plain file
// names meet that.
std::string text(const std::string& s) { return "<string>" + s + "</string>"; }

// Wraps the entries in one plist dict in the order given.
std::string plist(const Entries& entries) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& e : entries) s += "<key>" + e.first + "</key>" + e.second + "\n";
    return s + "</dict>\n</plist>\n";
}

/** A small gravity emitter: 10 particles of 1 s. */
Entries basic() {
    // A complete emitter used as the base that the other tests extend. A duration of -1 keeps it
    // emitting on every update.
    return {{"maxParticles", integer(10)},
            {"duration", real(-1)},
            {"emitterType", integer(0)},
            {"particleLifespan", real(1)},
            {"blendFuncSource", integer(1)},
            {"blendFuncDestination", integer(771)},
            {"startColorRed", real(1)},
            {"startColorGreen", real(1)},
            {"startColorBlue", real(1)},
            {"startColorAlpha", real(1)},
            {"finishColorRed", real(1)},
            {"finishColorGreen", real(1)},
            {"finishColorBlue", real(1)},
            {"finishColorAlpha", real(1)},
            {"startParticleSize", real(20)},
            {"finishParticleSize", real(-1)}};
}

// Appends to a copy of the entries. When a key repeats, the later entry wins: the radius test
// relies on this to turn basic's emitterType 0 into 1.
Entries with(Entries entries, const Entries& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

class ParticleDescriptionTest : public WithScriptedDraws<BundleGLTest> {
protected:
    void SetUp() override {
        WithScriptedDraws<BundleGLTest>::SetUp();
        cache = VXTextureCache::sharedTextureCache();
    }

    // Writes the description into the bundle under name, then builds the emitter from that
    // relative path. The result is null when the description is refused.
    VXParticleSystemQuad* load(const std::string& name, const Entries& entries) {
        put(name, plist(entries));
        return VXParticleSystemQuad::create(name.c_str());
    }

    VXTextureCache* cache = nullptr;
};

}  // namespace

TEST_F(ParticleDescriptionTest, KeysSetTheEmitter) {
    put("spark.png", pngOf(2, 2, 255, 255, 255));
    VXParticleSystemQuad* s = load("spark.plist", {{"maxParticles", integer(40)},
                                                   {"angle", real(90)},
                                                   {"angleVariance", real(10)},
                                                   {"duration", real(2.5)},
                                                   {"blendFuncSource", integer(770)},
                                                   {"blendFuncDestination", integer(1)},
                                                   {"startColorRed", real(0.25)},
                                                   {"startColorVarianceAlpha", real(0.5)},
                                                   {"finishColorGreen", real(0.75)},
                                                   {"finishColorVarianceBlue", real(0.125)},
                                                   {"startParticleSize", real(32)},
                                                   {"startParticleSizeVariance", real(4)},
                                                   {"finishParticleSize", real(8)},
                                                   {"finishParticleSizeVariance", real(2)},
                                                   {"sourcePositionx", real(160)},
                                                   {"sourcePositiony", real(240)},
                                                   {"sourcePositionVariancex", real(7)},
                                                   {"sourcePositionVariancey", real(9)},
                                                   {"rotationStart", real(15)},
                                                   {"rotationStartVariance", real(5)},
                                                   {"rotationEnd", real(-15)},
                                                   {"rotationEndVariance", real(3)},
                                                   {"emitterType", integer(0)},
                                                   {"gravityx", real(1)},
                                                   {"gravityy", real(-98)},
                                                   {"speed", real(120)},
                                                   {"speedVariance", real(30)},
                                                   {"radialAcceleration", real(-5)},
                                                   {"radialAccelVariance", real(6)},
                                                   {"tangentialAcceleration", real(11)},
                                                   {"tangentialAccelVariance", real(12)},
                                                   {"rotationIsDir", "<true/>"},
                                                   {"particleLifespan", real(2)},
                                                   {"particleLifespanVariance", real(0.5)},
                                                   {"textureFileName", text("spark.png")}});
    ASSERT_NE(s, nullptr);
    // The system records the description's full path in the bundle.
    EXPECT_EQ(s->getPlistFile(), dirs.bundle() + "spark.plist");
    EXPECT_EQ(s->getTotalParticles(), 40u);
    EXPECT_EQ(s->getAngle(), 90.0f);
    EXPECT_EQ(s->getAngleVar(), 10.0f);
    EXPECT_EQ(s->getDuration(), 2.5f);
    // The 770, 1 blend pair read from the file counts as additive.
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_EQ(s->getStartColor().r, 0.25f);
    EXPECT_EQ(s->getStartColorVar().a, 0.5f);
    EXPECT_EQ(s->getEndColor().g, 0.75f);
    EXPECT_EQ(s->getEndColorVar().b, 0.125f);
    EXPECT_EQ(s->getStartSize(), 32.0f);
    EXPECT_EQ(s->getStartSizeVar(), 4.0f);
    EXPECT_EQ(s->getEndSize(), 8.0f);
    EXPECT_EQ(s->getEndSizeVar(), 2.0f);
    // The editor's source position places the node.
    EXPECT_EQ(s->getPosition().x, 160.0f);
    EXPECT_EQ(s->getPosition().y, 240.0f);
    EXPECT_EQ(s->getSourcePosition().x, 0.0f);
    EXPECT_EQ(s->getPosVar().x, 7.0f);
    EXPECT_EQ(s->getPosVar().y, 9.0f);
    EXPECT_EQ(s->getStartSpin(), 15.0f);
    EXPECT_EQ(s->getStartSpinVar(), 5.0f);
    EXPECT_EQ(s->getEndSpin(), -15.0f);
    EXPECT_EQ(s->getEndSpinVar(), 3.0f);
    EXPECT_EQ(s->getEmitterMode(), kVXParticleModeGravity);
    EXPECT_EQ(s->getGravity().y, -98.0f);
    EXPECT_EQ(s->getSpeed(), 120.0f);
    EXPECT_EQ(s->getSpeedVar(), 30.0f);
    EXPECT_EQ(s->getRadialAccel(), -5.0f);
    EXPECT_EQ(s->getRadialAccelVar(), 6.0f);
    EXPECT_EQ(s->getTangentialAccel(), 11.0f);
    EXPECT_EQ(s->getTangentialAccelVar(), 12.0f);
    EXPECT_TRUE(s->getRotationIsDir());
    EXPECT_EQ(s->getLife(), 2.0f);
    EXPECT_EQ(s->getLifeVar(), 0.5f);
    // 40 particles over a life of 2 s give 20 per second.
    EXPECT_EQ(s->getEmissionRate(), 20.0f);  // capacity ÷ life
    // The texture is cached under its name relative to the bundle.
    EXPECT_EQ(s->getTexture(), cache->textureForKey("spark.png"));
}

TEST_F(ParticleDescriptionTest, RadiusKeysAndTheDefaultBlendOverAPremultipliedTexture) {
    put("ring.png", pngOf(2, 2, 255, 255, 255));
    VXParticleSystemQuad* s = load("ring.plist", with(basic(), {{"emitterType", integer(1)},
                                                                {"maxRadius", real(100)},
                                                                {"maxRadiusVariance", real(10)},
                                                                {"minRadius", real(20)},
                                                                {"rotatePerSecond", real(45)},
                                                                {"rotatePerSecondVariance", real(5)},
                                                                {"textureFileName", text("ring.png")}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEmitterMode(), kVXParticleModeRadius);
    EXPECT_EQ(s->getStartRadius(), 100.0f);
    EXPECT_EQ(s->getStartRadiusVar(), 10.0f);
    // minRadius becomes the end radius. With no variance key for it, its variance reads as 0.
    EXPECT_EQ(s->getEndRadius(), 20.0f);
    EXPECT_EQ(s->getEndRadiusVar(), 0.0f);
    EXPECT_EQ(s->getRotatePerSecond(), 45.0f);
    EXPECT_EQ(s->getRotatePerSecondVar(), 5.0f);
    // Decoded PNG images with alpha are premultiplied: the default pair stays.
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->hasPremultipliedAlpha());
    // basic sets the pair to 1 and 771, and the premultiplied texture leaves it unchanged.
    EXPECT_EQ(s->getBlendFunc().src, 1u);
    EXPECT_TRUE(s->getOpacityModifyRGB());
}

TEST_F(ParticleDescriptionTest, TheTextureIsLookedUpInTheDescriptionsFolder) {
    put("fx/fire.png", pngOf(2, 2, 255, 0, 0));
    put("other/fire.png", pngOf(2, 2, 0, 0, 255));
    put("fire.png", pngOf(2, 2, 0, 255, 0));
    put("img/fire.png", pngOf(2, 2, 0, 255, 255));
    const struct {
        const char* description;
        const char* textureName;
        const char* loaded;
    } cases[] = {
        {"fx/fire.plist", "fire.png", "fx/fire.png"},
        {"fx/fire.plist", "other/fire.png", "fx/fire.png"},
        {"fx/fire.plist", "fx/fire.png", "fx/fire.png"},
        {"top.plist", "img/fire.png", "fire.png"},
        {"top.plist", "fire.png", "fire.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " naming " + c.textureName);
        VXParticleSystemQuad* s = load(c.description, with(basic(), {{"textureFileName", text(c.textureName)}}));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getTexture(), nullptr);
        EXPECT_EQ(s->getTexture(), cache->textureForKey(c.loaded));
    }
}

TEST_F(ParticleDescriptionTest, EmbeddedImageWhenTheNamedFileGivesNone) {
    // A 4 × 4 red PNG, gzip-packed and then base64-encoded, as the textureImageData key carries
    // it.
    const std::string data = base64(pack(pngOf(4, 4, 255, 0, 0), true));
    // Top level without a name: cached under the empty name.
    VXParticleSystemQuad* top = load("top.plist", with(basic(), {{"textureImageData", text(data)}}));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->getTexture(), nullptr);
    EXPECT_EQ(top->getTexture(), cache->textureForKey(""));
    EXPECT_EQ(top->getTexture()->getPixelsWide(), 4u);

    // In a folder without a name: the name becomes the folder, which loads nothing.
    VXParticleSystemQuad* inFolder = load("fx/spark.plist", with(basic(), {{"textureImageData", text(data)}}));
    ASSERT_NE(inFolder, nullptr);
    EXPECT_EQ(inFolder->getTexture(), cache->textureForKey("fx/"));

    // A named file that is missing; zlib-packed data works as well as gzip.
    const std::string zlibData = base64(pack(pngOf(4, 4, 0, 0, 255), false));
    VXParticleSystemQuad* missing = load(
        "fx/missing.plist",
        with(basic(), {{"textureFileName", text("gone.png")}, {"textureImageData", text(zlibData)}}));
    ASSERT_NE(missing, nullptr);
    // The named file is absent, so the embedded blue image is decoded and cached under the path
    // where the file was looked for.
    EXPECT_EQ(missing->getTexture(), cache->textureForKey("fx/gone.png"));

    // And it draws: one particle of the embedded blue image.
    resetDrawState();
    // Node at the origin and source at (100, 100), so the one added particle sits at window pixel
    // (100, 100). updateWithNoTime builds its quad before visit draws it.
    missing->setPosition(VXPointZero);
    missing->setSourcePosition(VXPoint(100, 100));
    missing->addParticle();
    missing->updateWithNoTime();
    missing->visit();
    EXPECT_TRUE(pixelNear(readFrame(), 100, 100, RGBA{0, 0, 255, 255}));
}

TEST_F(ParticleDescriptionTest, NoTextureAtAllStillBuildsTheEmitter) {
    VXParticleSystemQuad* s = load("plain.plist", with(basic(), {{"textureFileName", text("gone.png")}}));
    ASSERT_NE(s, nullptr);
    // With neither a file nor embedded data, the emitter is still built, just without a texture.
    EXPECT_EQ(s->getTexture(), nullptr);
}

TEST_F(ParticleDescriptionTest, BrokenDescriptionsAreRefused) {
    // 17 MiB of zeros compress to very little but unpack past the loader's size bound.
    const std::string zeros(17u * 1024 * 1024, '\0');
    const struct {
        const char* what;
        Entries entries;
    } cases[] = {
        {"emitter type 2", with(basic(), {{"emitterType", integer(2)}})},
        {"bad base64", with(basic(), {{"textureImageData", text("Q=")}})},
        {"not compressed", with(basic(), {{"textureImageData", text(base64("plain bytes, not a stream"))}})},
        {"truncated stream", with(basic(), {{"textureImageData", text(base64(pack(pngOf(4, 4, 1, 2, 3), true).substr(0, 40)))}})},
        {"not an image", with(basic(), {{"textureImageData", text(base64(pack("garbage garbage garbage", true)))}})},
        {"unpacks past the bound", with(basic(), {{"textureImageData", text(base64(pack(zeros, true)))}})},
        {"more particles than 16-bit indices draw", with(basic(), {{"maxParticles", integer(16385)}})},
        {"a negative capacity", with(basic(), {{"maxParticles", integer(-1)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load("broken.plist", c.entries), nullptr);
        // Refused, a system is its maker's alone: no scheduled update keeps it (and its buffers)
        // alive once released.
        VXParticleSystemQuad* refused = new VXParticleSystemQuad();
        EXPECT_FALSE(refused->initWithFile("broken.plist"));
        EXPECT_EQ(refused->retainCount(), 1u);
        refused->release();
    }
    // Exactly at the limit, 16384 particles are accepted.
    EXPECT_NE(load("full.plist", with(basic(), {{"maxParticles", integer(16384)}})), nullptr);
    // A missing file and a file that is not a plist are both refused.
    EXPECT_EQ(VXParticleSystemQuad::create("nowhere.plist"), nullptr);
    put("notaplist.plist", "this is not XML");
    EXPECT_EQ(VXParticleSystemQuad::create("notaplist.plist"), nullptr);
}

TEST_F(ParticleDescriptionTest, MissingKeysReadAsZero) {
    // No duration: the emitter emits in its first update only.
    VXParticleSystemQuad* s = load("sparse.plist", {{"maxParticles", integer(10)}, {"particleLifespan", real(1)}});
    ASSERT_NE(s, nullptr);
    // No duration key reads as 0, no blend keys as 0, and the rate is 10 particles over a life of
    // 1 s.
    EXPECT_EQ(s->getDuration(), 0.0f);
    EXPECT_EQ(s->getBlendFunc().src, 0u);  // kept as read: no texture adjusts it
    EXPECT_EQ(s->getEmissionRate(), 10.0f);
    // 10 per second × 0.25 s gives 2.5, and 2 whole particles are emitted. The duration of 0 is
    // then used up, so the emitter stops and the next update adds none.
    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 2u);
    EXPECT_FALSE(s->isActive());
    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 2u);

    // A life of 0 gives an infinite rate: every update fills the system, and every particle
    // dies in the same update.
    VXParticleSystemQuad* instant =
        load("instant.plist", {{"maxParticles", integer(5)}, {"duration", real(-1)}});
    ASSERT_NE(instant, nullptr);
    // 5 particles over a life of 0 s give a rate of infinity.
    EXPECT_EQ(instant->getEmissionRate(), std::numeric_limits<float>::infinity());
    instant->update(0.01f);
    EXPECT_EQ(instant->getParticleCount(), 0u);
    instant->setVisible(false);  // particles no longer age
    // Invisible, the update still fills the system to its capacity of 5.
    instant->update(0.01f);
    EXPECT_EQ(instant->getParticleCount(), 5u);
}
