// Particle files as the game makes emitters of them: the description, its embedded image
// (base64 of a zlib or gzip stream) or an image beside it, then a few steps of the emitter.
#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "base_nodes/VXNode.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "textures/VXTextureCache.h"

namespace {

std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

std::string common(int emitterType) {
    return "<key>maxParticles</key><integer>12</integer><key>duration</key><real>-1</real>"
           "<key>emitterType</key><integer>" +
           std::to_string(emitterType) +
           "</integer><key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.5</real>"
           "<key>angle</key><real>90</real><key>angleVariance</key><real>10</real><key>speed</key><real>50</real>"
           "<key>gravityx</key><real>0</real><key>gravityy</key><real>-10</real><key>radialAcceleration</key>"
           "<real>1</real><key>tangentialAcceleration</key><real>2</real><key>maxRadius</key><real>40</real>"
           "<key>minRadius</key><real>4</real><key>rotatePerSecond</key><real>30</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
           "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorBlue</key><real>1</real><key>startParticleSize</key><real>8</real>"
           "<key>finishParticleSize</key><real>-1</real><key>rotationStart</key><real>0</real>"
           "<key>rotationEnd</key><real>180</real><key>sourcePositionx</key><real>10</real>"
           "<key>sourcePositionVariancex</key><real>5</real>";
}

// The emitter class the game makes, counted: every one must be gone once the input has been
// cleaned up, or the scheduler (or anything else) keeps refused emitters, their particles and GL
// buffers alive for the rest of the process, and memory grows with every input.
class CountedQuad : public vexa::VXParticleSystemQuad {
public:
    CountedQuad() { ++s_alive; }
    ~CountedQuad() override { --s_alive; }
    static int s_alive;

    /** As VXParticleSystemQuad::create. */
    static CountedQuad* create(const char* plistFile) {
        CountedQuad* system = new CountedQuad();
        if (system->initWithFile(plistFile)) {
            system->autorelease();
            return system;
        }
        system->release();
        return nullptr;
    }
};
int CountedQuad::s_alive = 0;

}  // namespace

VX_FUZZ_RUN(particle) {
    vexa::fuzz::FuzzEnv& env = vexa::fuzz::FuzzEnv::get();
    if (!env.needGL()) return 0;
    static const bool image = [&env] {
        env.put("spark.png", vexa::testkit::encodePng(2, 2, vexa::testkit::quadrantPixels()));
        return true;
    }();
    (void)image;
    env.put("input.plist", data, size);
    if (CountedQuad* system = CountedQuad::create("input.plist")) {
        // In a layer, as the game shows emitters: taking it out with a clean-up unschedules it,
        // which is what lets it go.
        vexa::VXNode* layer = vexa::VXNode::create();
        layer->addChild(system);
        for (int i = 0; i < 3; ++i) system->update(0.25f);
        system->removeFromParentAndCleanup(true);
    }
    // Embedded images go into the texture cache under their names: start every input empty.
    vexa::fuzz::FuzzEnv::drainPool();
    vexa::VXTextureCache::purgeSharedTextureCache();
    static int known = 0;  // left alive by earlier inputs, already reported
    if (CountedQuad::s_alive > known) {
        vexa::fuzz::FuzzEnv::fault(std::to_string(CountedQuad::s_alive - known) + " emitter(s) left alive after clean-up");
    }
    known = CountedQuad::s_alive;
    return 0;
}

VX_FUZZ_SEEDS(particle) {
    using namespace vexa::testkit;
    const std::string png = encodePng(2, 2, quadrantPixels());
    seeds->push_back({"gravity.plist", plist(common(0) + "<key>textureFileName</key><string>spark.png</string>")});
    seeds->push_back({"radius-gzip.plist",
                      plist(common(1) + "<key>textureFileName</key><string>embedded-gz.png</string>"
                                        "<key>textureImageData</key><string>" +
                            base64(deflateBytes(png, 31)) + "</string>")});
    seeds->push_back({"zlib.plist", plist(common(0) + "<key>textureFileName</key><string>embedded-z.png</string>"
                                                      "<key>textureImageData</key><string>" +
                                          base64(deflateBytes(png, 15)) + "</string>")});
    // Nesting past the parser's bound of 100 elements.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<key>k</key><dict>";
    seeds->push_back({"deep.plist", plist(common(0) + deep)});
}
