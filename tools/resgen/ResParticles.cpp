// The particle descriptions: the runners' trails and the role carousel's auras in each
// character's colour, the shop button's sparkle, the level result's ring and firework. Each
// folder gets one white texture beside its plists (tinted by the description's colours).
#include <cstdio>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResPalette.h"

namespace resgen {

namespace {

// The seven motions a description can have; each entry of kFiles picks one, and emitterOf turns it
// into the emitter's numbers.
enum class Look { Trail, Halo, Rise, Stars, Sparkle, Ring, Burst };

// One plist to write: where it goes, whose colour it takes and which motion its particles follow.
struct ParticleFile {
    const char* path;
    int character;  // 0..4, or -1 for gold
    Look look;
};

// The runner's (behind the body, trailing as it runs) and the carousel's (around the figure)
// files of one character share a suffix and a look.
const ParticleFile kFiles[] = {
    {"map/plists/juese-hobbelu-01_1.plist", 0, Look::Trail},  {"map/plists/juese-hobbelu-01_2.plist", 0, Look::Stars},
    {"map/plists/juese-hobbelu-04_1.plist", 1, Look::Trail},  {"map/plists/juese-hobbelu-04_2.plist", 1, Look::Stars},
    {"map/plists/juese-hobbelu-04_3.plist", 1, Look::Rise},   {"map/plists/juese-hobbelu-03_1.plist", 2, Look::Trail},
    {"map/plists/juese-hobbelu-03_2.plist", 2, Look::Stars},  {"map/plists/juese-hobbelu-05_1.plist", 3, Look::Trail},
    {"map/plists/juese-hobbelu-05_2.plist", 3, Look::Stars},  {"map/plists/juese-hobbelu-05_3.plist", 3, Look::Rise},
    {"map/plists/juese-hobbelu-02_1.plist", 4, Look::Trail},  {"map/plists/juese-hobbelu-02_2.plist", 4, Look::Stars},
    {"map/plists/juese-hobbelu-02_4.plist", 4, Look::Rise},
    {"particle/juese-hobbelu-01_1.plist", 0, Look::Halo},     {"particle/juese-hobbelu-01_2.plist", 0, Look::Rise},
    {"particle/juese-hobbelu-04_1.plist", 1, Look::Halo},     {"particle/juese-hobbelu-04_2.plist", 1, Look::Rise},
    {"particle/juese-hobbelu-04_3.plist", 1, Look::Stars},    {"particle/juese-hobbelu-03_1.plist", 2, Look::Halo},
    {"particle/juese-hobbelu-03_2.plist", 2, Look::Rise},     {"particle/juese-hobbelu-03_3.plist", 2, Look::Stars},
    {"particle/juese-hobbelu-05_1.plist", 3, Look::Halo},     {"particle/juese-hobbelu-05_2.plist", 3, Look::Rise},
    {"particle/juese-hobbelu-05_3.plist", 3, Look::Stars},    {"particle/juese-hobbelu-02_1.plist", 4, Look::Halo},
    {"particle/juese-hobbelu-02_2.plist", 4, Look::Rise},     {"particle/juese-hobbelu-02_3.plist", 4, Look::Stars},
    {"particle/juese-hobbelu-02_4.plist", 4, Look::Halo},
    {"particle/particle1.plist", -1, Look::Sparkle},
    {"Interface/guoguanrenwu/quan02_1.plist", -1, Look::Ring},
    {"map/plists/xingxingbaopo.plist", -1, Look::Burst},
};

// These are bare file names. descriptionOf writes them into each plist, and writeParticles stores
// the image under the same name in that plist's folder, so the two uses must stay the same.
const char* const kDotTexture = "particleDot.png";
const char* const kStarTexture = "particleStar.png";

// Emitter values of one look; colours come from the file's character.
struct Emitter {
    // The brace lists in emitterOf fill these fields by position. Adding a field or changing the
    // order means rewriting every list there in the same order.
    int maxParticles;
    float duration;  // -1: runs until removed
    float life, lifeVar;
    float angle, angleVar, speed, speedVar;
    float gravityX, gravityY;
    float startSize, startSizeVar, endSize;
    float posVarX, posVarY;
    // When radius is set, maxRadius, minRadius and rotatePerSecond move the particles; the lists
    // below leave angle, speed and gravity at zero for those looks.
    bool radius;  // radius mode (a ring) instead of gravity
    float maxRadius, minRadius, rotatePerSecond;
    bool additive;
    // Selects the four-pointed star texture instead of the dot. In descriptionOf it also gives the
    // particle a spin from a start angle of 0 (variance 90) to an end angle of 180.
    bool star;
};

// Only Burst has a finite duration (0.3); every other look emits until it is removed. All seven
// looks set additive.
Emitter emitterOf(Look look) {
    switch (look) {
        case Look::Trail: return {30, -1, 0.5f, 0.15f, 180, 12, 90, 25, -40, 0, 14, 5, 3, 4, 10, false, 0, 0, 0, true, false};
        // Halo and Ring are the only radius-mode looks. Ring's minRadius (110) is larger than its
        // maxRadius (10).
        case Look::Halo: return {36, -1, 1.2f, 0.3f, 0, 0, 0, 0, 0, 0, 18, 6, 6, 0, 0, true, 70, 20, 90, true, false};
        case Look::Rise: return {24, -1, 1.4f, 0.4f, 90, 15, 45, 15, 0, 10, 10, 4, 2, 40, 8, false, 0, 0, 0, true, false};
        case Look::Stars: return {16, -1, 0.9f, 0.3f, 90, 180, 30, 10, 0, -20, 16, 6, 0, 30, 30, false, 0, 0, 0, true, true};
        case Look::Sparkle: return {20, -1, 0.8f, 0.3f, 90, 180, 20, 10, 0, 0, 18, 8, 0, 40, 20, false, 0, 0, 0, true, true};
        case Look::Ring: return {40, -1, 1.0f, 0.2f, 0, 0, 0, 0, 0, 0, 20, 6, 8, 0, 0, true, 10, 110, 60, true, false};
        case Look::Burst: return {50, 0.3f, 0.5f, 0.15f, 90, 180, 160, 50, 0, -120, 16, 6, 2, 6, 6, false, 0, 0, 0, true, true};
    }
    // Reached only by a value outside the seven enumerators, and then yields an all-zero emitter.
    return {};
}

// Formats with %g, which gives six significant digits in fixed or exponent form, whichever is
// shorter. For example, 0.9f prints as 0.9, -1 as -1 and 72/255 as 0.282353.
std::string real(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Builds the whole plist as text, one key and value at a time. The keys below are in ASCII order
// of their names, so a new key must be added at its sorted place to keep that order.
std::string descriptionOf(const ParticleFile& file) {
    const Emitter e = emitterOf(file.look);
    // A character's files take that runner's hue from the palette; the gold files (character -1)
    // use fixed yellows at both the start and the finish.
    const Rgba base = file.character >= 0 ? characterColour(file.character) : rgb(0xFFD640);
    // For example, character 0 has hue 0xE04848, so its start colour comes out as red 0.878431 and
    // green and blue 0.282353 each; the finish colour is shade(base, 0.5f) of that hue.
    const Rgba end = file.character >= 0 ? shade(base, 0.5f) : rgb(0xFFF4C0);
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Appends a key element, then a value element of the given type (real, integer or string),
    // both indented by four spaces.
    const auto key = [&s](const char* name, const std::string& type, const std::string& value) {
        s += "    <key>" + std::string(name) + "</key>\n    <" + type + ">" + value + "</" + type + ">\n";
    };
    // Every number goes through real(), integers included: a maxParticles of 30 is written as 30.
    const auto number = [&key](const char* name, float v) { key(name, "real", real(v)); };
    number("angle", e.angle);
    number("angleVariance", e.angleVar);
    // Every look sets additive, so each file written here gets destination 1; the 771 branch is
    // used only if some look clears it.
    key("blendFuncDestination", "integer", e.additive ? "1" : "771");
    key("blendFuncSource", "integer", "770");
    number("duration", e.duration);
    // Stored as a real of 1 or 0; Halo and Ring, the radius looks, get 1.
    key("emitterType", "real", e.radius ? "1" : "0");
    // The finish alpha is always 0, so particles of every look fade out completely.
    number("finishColorAlpha", 0);
    number("finishColorBlue", end.b / 255.0f);
    number("finishColorGreen", end.g / 255.0f);
    number("finishColorRed", end.r / 255.0f);
    for (const char* channel : {"finishColorVarianceAlpha", "finishColorVarianceBlue", "finishColorVarianceGreen",
                                "finishColorVarianceRed"}) {
        number(channel, 0);
    }
    number("finishParticleSize", e.endSize);
    number("finishParticleSizeVariance", 0);
    number("gravityx", e.gravityX);
    number("gravityy", e.gravityY);
    number("maxParticles", static_cast<float>(e.maxParticles));
    number("maxRadius", e.maxRadius);
    // Radius looks get a radius variance of 6 (and a spin variance of 20 below); gravity looks get
    // 0 for both.
    number("maxRadiusVariance", e.radius ? 6.0f : 0.0f);
    number("minRadius", e.minRadius);
    number("particleLifespan", e.life);
    number("particleLifespanVariance", e.lifeVar);
    number("radialAccelVariance", 0);
    number("radialAcceleration", 0);
    number("rotatePerSecond", e.rotatePerSecond);
    number("rotatePerSecondVariance", e.radius ? 20.0f : 0.0f);
    number("rotationEnd", e.star ? 180.0f : 0.0f);
    number("rotationEndVariance", 0);
    number("rotationStart", 0);
    number("rotationStartVariance", e.star ? 90.0f : 0.0f);
    number("sourcePositionVariancex", e.posVarX);
    number("sourcePositionVariancey", e.posVarY);
    number("sourcePositionx", 0);
    number("sourcePositiony", 0);
    number("speed", e.speed);
    number("speedVariance", e.speedVar);
    // Every file starts at alpha 0.9 with 0.1 variance, plus a 0.05 jitter on each colour channel.
    number("startColorAlpha", 0.9f);
    number("startColorBlue", base.b / 255.0f);
    number("startColorGreen", base.g / 255.0f);
    number("startColorRed", base.r / 255.0f);
    number("startColorVarianceAlpha", 0.1f);
    number("startColorVarianceBlue", 0.05f);
    number("startColorVarianceGreen", 0.05f);
    number("startColorVarianceRed", 0.05f);
    number("startParticleSize", e.startSize);
    number("startParticleSizeVariance", e.startSizeVar);
    number("tangentialAccelVariance", 0);
    number("tangentialAcceleration", 0);
    // This must name the same file that writeParticles stores in the plist's folder.
    key("textureFileName", "string", e.star ? kStarTexture : kDotTexture);
    s += "</dict>\n</plist>\n";
    return s;
}

// White, soft-edged: a round dot, and a four-pointed star.
ResCanvas dotTexture() {
    // The glow fills the whole 32 × 32 square, and a solid core of radius 7 sits inside it.
    ResCanvas c(32, 32);
    c.radialGlow(16, 16, 16, rgba(0xFFFFFFFF));
    c.ellipse(16, 16, 7, 7, rgba(0xFFFFFFFF));
    return c;
}

// An eight-vertex polygon: four tips reach the canvas edges at 0 and 32, and the four inner
// corners sit at 13 and 19.
ResCanvas starTexture() {
    ResCanvas c(32, 32);
    c.radialGlow(16, 16, 12, rgba(0xFFFFFFB0));
    c.polygon({{16, 0}, {19, 13}, {32, 16}, {19, 19}, {16, 32}, {13, 19}, {0, 16}, {13, 13}}, rgba(0xFFFFFFFF));
    return c;
}

// Keeps everything up to and including the last slash: "particle/particle1.plist" gives
// "particle/". A path without a slash gives an empty string, because npos + 1 wraps to 0.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

// Writes the plists in kFiles order. A folder gets each texture the first time one of its files
// asks for it.
void writeParticles(ResBundle& bundle) {
    // Both textures are encoded to PNG once, up front, and the same bytes are reused for every
    // folder.
    const std::string dot = dotTexture().png(), star = starTexture().png();
    for (const ParticleFile& f : kFiles) {
        const std::string folder = folderOf(f.path);
        const Emitter e = emitterOf(f.look);
        // map/plists and particle/ end up with both textures; Interface/guoguanrenwu holds only
        // the Ring file, so it gets the dot alone.
        const std::string texture = folder + (e.star ? kStarTexture : kDotTexture);
        // bundle.has prevents a second write of a texture that another plist in the same folder
        // already caused.
        if (!bundle.has(texture)) bundle.write(texture, e.star ? star : dot, FileKind::Image);
        bundle.write(f.path, descriptionOf(f), FileKind::Particle);
    }
}

}  // namespace resgen
