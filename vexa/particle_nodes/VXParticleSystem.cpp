/*
 * Simulates a pool of particles for an emitter: their births, motion, colour, size and spin over
 * each particle's life. initWithTotalParticles allocates the pool and schedules update.
 * readDictionary fills the emitter's settings from a description. After that, each update births
 * particles at m_fEmissionRate, ages and moves the live ones, and hands each of them to
 * updateQuadWithParticle. Live particles always occupy the first m_uParticleCount slots, because a
 * dead one is replaced by the last. With a batch node, each particle also carries an atlas index
 * into the batch node's quads, offset by m_uAtlasIndex.
 */
#include "particle_nodes/VXParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "particle_nodes/VXParticleBatchNode.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "platform/VXImage.h"
#include "support/VXPointExtension.h"
#include "support/base64.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

namespace {

const float kDegreesToRadians = 3.14159265358979f / 180.0f;
const float kRadiansToDegrees = 180.0f / 3.14159265358979f;

// Null means the standard library's rand. It is set through setRandomSource and shared by every
// system.
VXParticleSystem::RandomSource s_randomSource = nullptr;

/** Change per second that takes `delta` over a life of `timeToLive`; 0 for a particle that dies
 *  at its first update, so no infinite or undefined value enters the simulation. */
float perSecond(float delta, float timeToLive) {
    // The negated test also sends NaN to 0. Example: alpha fading from 1 to 0 over 2 seconds gives
    // -0.5 per second.
    if (!(timeToLive > 0)) return 0;
    const float rate = delta / timeToLive;
    return std::isfinite(rate) ? rate : 0;
}

bool isBlend(const vxBlendFunc& f, unsigned int src, unsigned int dst) { return f.src == src && f.dst == dst; }

/** Largest embedded image accepted once unpacked: far above any particle texture's file, far
 *  below what a small description crafted to inflate without end could claim. */
const size_t kMaxEmbeddedImageBytes = 16u * 1024 * 1024;

/** Inflates zlib or gzip data into a buffer that grows from 256 KiB and never passes
 *  kMaxEmbeddedImageBytes. The buffer (release with free) or null. */
unsigned char* inflateBounded(const unsigned char* in, size_t inLength, size_t* outLength) {
    *outLength = 0;
    // Capacity doubles from 256 KiB to 512 KiB, then 1, 2, 4, 8 and finally 16 MiB. Output that
    // fills the 16 MiB buffer without reaching the stream's end is refused.
    size_t capacity = 256 * 1024;
    unsigned char* out = static_cast<unsigned char*>(std::malloc(capacity));
    if (!out) return nullptr;

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(capacity);
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {  // zlib or gzip header, detected
        std::free(out);
        return nullptr;
    }
    // Each round inflates until the buffer is full or the stream ends.
    for (;;) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
        // Anything but progress into a full buffer is a broken or truncated stream.
        if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_out > 0 || capacity >= kMaxEmbeddedImageBytes) {
            inflateEnd(&stream);
            std::free(out);
            return nullptr;
        }
        const size_t grown = std::min(capacity * 2, kMaxEmbeddedImageBytes);
        unsigned char* bigger = static_cast<unsigned char*>(std::realloc(out, grown));
        if (!bigger) {
            inflateEnd(&stream);
            std::free(out);
            return nullptr;
        }
        out = bigger;
        // The new space follows what is already written: next_out points past the old capacity,
        // and avail_out counts only the added bytes.
        stream.next_out = out + capacity;
        stream.avail_out = static_cast<uInt>(grown - capacity);
        capacity = grown;
    }
    *outLength = capacity - stream.avail_out;
    inflateEnd(&stream);
    return out;
}

/** The description's value under `key` as text; a missing key reads as "". */
const VXString* valueOf(VXDictionary* dictionary, const char* key) { return dictionary->valueForKey(key); }

float floatOf(VXDictionary* dictionary, const char* key) { return valueOf(dictionary, key)->floatValue(); }
int intOf(VXDictionary* dictionary, const char* key) { return valueOf(dictionary, key)->intValue(); }

}  // namespace

void VXParticleSystem::setRandomSource(RandomSource source) { s_randomSource = source; }

// Maps the source's value over 0..2^31 onto -1..1: 0 gives -1, 2^30 gives 0, and 2^31 - 1 gives
// just under 1.
float VXParticleSystem::randomMinus1To1() {
    const int value = s_randomSource ? s_randomSource() : std::rand();
    return 2.0f * (static_cast<float>(value) / 2147483648.0f) - 1.0f;
}

VXParticleSystem::VXParticleSystem()
    : m_fElapsed(0),
      m_fSpeed(0),
      m_fSpeedVar(0),
      m_fTangentialAccel(0),
      m_fTangentialAccelVar(0),
      m_fRadialAccel(0),
      m_fRadialAccelVar(0),
      m_bRotationIsDir(false),
      m_fStartRadius(0),
      m_fStartRadiusVar(0),
      m_fEndRadius(0),
      m_fEndRadiusVar(0),
      m_fRotatePerSecond(0),
      m_fRotatePerSecondVar(0),
      m_pParticles(nullptr),
      m_fEmitCounter(0),
      m_uParticleIdx(0),
      m_pBatchNode(nullptr),
      m_uAtlasIndex(0),
      m_uAllocatedParticles(0),
      m_bIsActive(true),
      m_uParticleCount(0),
      m_fDuration(0),
      m_fLife(0),
      m_fLifeVar(0),
      m_fAngle(0),
      m_fAngleVar(0),
      m_fStartSize(0),
      m_fStartSizeVar(0),
      m_fEndSize(0),
      m_fEndSizeVar(0),
      m_tStartColor{0, 0, 0, 0},
      m_tStartColorVar{0, 0, 0, 0},
      m_tEndColor{0, 0, 0, 0},
      m_tEndColorVar{0, 0, 0, 0},
      m_fStartSpin(0),
      m_fStartSpinVar(0),
      m_fEndSpin(0),
      m_fEndSpinVar(0),
      m_fEmissionRate(0),
      m_uTotalParticles(0),
      m_pTexture(nullptr),
      m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      m_bOpacityModifyRGB(false),
      m_ePositionType(kVXPositionTypeFree),
      m_bIsAutoRemoveOnFinish(false),
      m_nEmitterMode(kVXParticleModeGravity) {}

VXParticleSystem::~VXParticleSystem() {
    std::free(m_pParticles);
    m_pParticles = nullptr;
    VX_SAFE_RELEASE(m_pTexture);
}

bool VXParticleSystem::init() { return initWithTotalParticles(150); }

// Resets the pool, the blend function, the position type, the emitter mode and the active flags to
// defaults, so it must run before any settings are read; readDictionary calls it first. A count of
// 0 may give a null array from calloc, which is accepted because no birth ever writes into it.
bool VXParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    m_uTotalParticles = numberOfParticles;
    std::free(m_pParticles);
    m_pParticles = static_cast<sVXParticle*>(std::calloc(numberOfParticles, sizeof(sVXParticle)));
    if (!m_pParticles && numberOfParticles) {
        VXLog("VXParticleSystem: no memory for %u particles", numberOfParticles);
        m_uTotalParticles = m_uAllocatedParticles = m_uParticleCount = 0;
        return false;
    }
    m_uAllocatedParticles = numberOfParticles;
    m_uParticleCount = 0;
    // With a batch node already set, particles take atlas indices 0, 1, 2 ... in slot order.
    if (m_pBatchNode) {
        for (unsigned int i = 0; i < m_uTotalParticles; ++i) m_pParticles[i].atlasIndex = i;
    }

    m_ePositionType = kVXPositionTypeFree;
    m_bIsActive = true;
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_nEmitterMode = kVXParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;

    // Each successful call schedules update. initWithDictionary unschedules it again when the
    // description is refused.
    scheduleUpdateWithPriority(1);
    return true;
}

bool VXParticleSystem::initWithFile(const char* plistFile) {
    if (!plistFile) return false;
    // The resolved path is what the description is read from, and it also names the file in later
    // log lines.
    m_sPlistFile = VXFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    VXDictionary* dictionary = VXDictionary::createWithContentsOfFileThreadSafe(m_sPlistFile.c_str());
    if (!dictionary) {
        VXLog("VXParticleSystem: cannot read the description %s", plistFile);
        return false;
    }
    // Textures are looked up beside the name as given, not beside the resolved path.
    const std::string name(plistFile);
    // Example: "fx/fire.plist" gives the folder "fx/", and a bare "fire.plist" gives an empty
    // folder.
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const bool result = initWithDictionary(dictionary, folder.c_str());
    dictionary->release();
    return result;
}

bool VXParticleSystem::initWithDictionary(VXDictionary* dictionary, const char* dirname) {
    if (!dictionary) return false;
    if (readDictionary(dictionary, dirname ? dirname : "")) return true;
    // The update scheduled by initWithTotalParticles holds a reference: left in place, it would
    // keep the refused system alive for ever.
    unscheduleUpdate();
    return false;
}

bool VXParticleSystem::readDictionary(VXDictionary* dictionary, const std::string& folder) {
    // Quads are drawn through 16-bit indices, so no emitter draws more particles than an atlas
    // holds quads; a larger claim would only allocate (gigabytes, at worst) what no frame can draw.
    const int capacity = intOf(dictionary, "maxParticles");
    // A negative count refuses the whole description, as does one over the atlas limit.
    if (capacity < 0 || static_cast<unsigned>(capacity) > VXTextureAtlas::kMaxCapacity) {
        VXLog("VXParticleSystem: %s asks for %d particles, outside 0..%u",
              m_sPlistFile.empty() ? "a description" : m_sPlistFile.c_str(), capacity, VXTextureAtlas::kMaxCapacity);
        return false;
    }
    if (!initWithTotalParticles(static_cast<unsigned int>(capacity))) return false;

    m_fAngle = floatOf(dictionary, "angle");
    m_fAngleVar = floatOf(dictionary, "angleVariance");
    m_fDuration = floatOf(dictionary, "duration");
    // Blend factors are taken as raw GL enum values. setTexture below adjusts them through
    // updateBlendFunc once a texture is set.
    m_tBlendFunc.src = static_cast<unsigned int>(intOf(dictionary, "blendFuncSource"));
    m_tBlendFunc.dst = static_cast<unsigned int>(intOf(dictionary, "blendFuncDestination"));

    m_tStartColor = vxc4f(floatOf(dictionary, "startColorRed"), floatOf(dictionary, "startColorGreen"),
                          floatOf(dictionary, "startColorBlue"), floatOf(dictionary, "startColorAlpha"));
    m_tStartColorVar = vxc4f(floatOf(dictionary, "startColorVarianceRed"), floatOf(dictionary, "startColorVarianceGreen"),
                             floatOf(dictionary, "startColorVarianceBlue"), floatOf(dictionary, "startColorVarianceAlpha"));
    m_tEndColor = vxc4f(floatOf(dictionary, "finishColorRed"), floatOf(dictionary, "finishColorGreen"),
                        floatOf(dictionary, "finishColorBlue"), floatOf(dictionary, "finishColorAlpha"));
    m_tEndColorVar = vxc4f(floatOf(dictionary, "finishColorVarianceRed"), floatOf(dictionary, "finishColorVarianceGreen"),
                           floatOf(dictionary, "finishColorVarianceBlue"), floatOf(dictionary, "finishColorVarianceAlpha"));

    m_fStartSize = floatOf(dictionary, "startParticleSize");
    m_fStartSizeVar = floatOf(dictionary, "startParticleSizeVariance");
    m_fEndSize = floatOf(dictionary, "finishParticleSize");
    m_fEndSizeVar = floatOf(dictionary, "finishParticleSizeVariance");

    // The editor's source position places the node; the source position itself stays (0, 0).
    setPosition(VXPoint(floatOf(dictionary, "sourcePositionx"), floatOf(dictionary, "sourcePositiony")));
    m_tPosVar = VXPoint(floatOf(dictionary, "sourcePositionVariancex"), floatOf(dictionary, "sourcePositionVariancey"));

    m_fStartSpin = floatOf(dictionary, "rotationStart");
    m_fStartSpinVar = floatOf(dictionary, "rotationStartVariance");
    m_fEndSpin = floatOf(dictionary, "rotationEnd");
    m_fEndSpinVar = floatOf(dictionary, "rotationEndVariance");

    // Only the fields of the chosen mode are read; the other mode's fields keep their earlier
    // values. An unknown type refuses the description after the pool has already been set up.
    m_nEmitterMode = intOf(dictionary, "emitterType");
    if (m_nEmitterMode == kVXParticleModeGravity) {
        m_tGravity = VXPoint(floatOf(dictionary, "gravityx"), floatOf(dictionary, "gravityy"));
        m_fSpeed = floatOf(dictionary, "speed");
        m_fSpeedVar = floatOf(dictionary, "speedVariance");
        m_fRadialAccel = floatOf(dictionary, "radialAcceleration");
        m_fRadialAccelVar = floatOf(dictionary, "radialAccelVariance");
        m_fTangentialAccel = floatOf(dictionary, "tangentialAcceleration");
        m_fTangentialAccelVar = floatOf(dictionary, "tangentialAccelVariance");
        m_bRotationIsDir = valueOf(dictionary, "rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kVXParticleModeRadius) {
        // maxRadius becomes the start radius and minRadius the end radius, and the end radius
        // never varies.
        m_fStartRadius = floatOf(dictionary, "maxRadius");
        m_fStartRadiusVar = floatOf(dictionary, "maxRadiusVariance");
        m_fEndRadius = floatOf(dictionary, "minRadius");
        m_fEndRadiusVar = 0;
        m_fRotatePerSecond = floatOf(dictionary, "rotatePerSecond");
        m_fRotatePerSecondVar = floatOf(dictionary, "rotatePerSecondVariance");
    } else {
        VXLog("VXParticleSystem: unknown emitter type %d", m_nEmitterMode);
        return false;
    }

    // The lifespan also sets the emission rate below: 150 particles living 3 seconds give 50
    // births per second, which is enough to keep the pool full.
    m_fLife = floatOf(dictionary, "particleLifespan");
    m_fLifeVar = floatOf(dictionary, "particleLifespanVariance");
    // A life of 0 gives an infinite rate: the system fills up at its first update.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

    // With a batch node, no texture is loaded, and m_bOpacityModifyRGB keeps its value.
    if (m_pBatchNode) return true;
    m_bOpacityModifyRGB = false;

    // The texture lies in the description's folder, whatever folder its name mentions.
    std::string textureName = valueOf(dictionary, "textureFileName")->getCString();
    // Examples with the folder "fx/": "spark.png" and "img/spark.png" both become "fx/spark.png",
    // while "fx/spark.png" stays as it is.
    const size_t slash = textureName.rfind('/');
    if (slash != std::string::npos) {
        if (textureName.compare(0, slash + 1, folder) != 0) textureName = folder + textureName.substr(slash + 1);
    } else {
        textureName = folder + textureName;
    }

    if (!textureName.empty()) {
        VXFileUtils* files = VXFileUtils::sharedFileUtils();
        // Popup notification is switched off around the lookup and restored afterwards. A missing
        // file here is an expected case when the image is embedded instead.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(textureName.c_str());
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    // Fallback: an image file embedded as base64 text of its gzip- or zlib-packed bytes.
    const VXString* embedded = valueOf(dictionary, "textureImageData");
    // With no embedded image and no texture file found, the description is still accepted, without
    // a texture.
    if (embedded->length() == 0) return true;

    const char* source = m_sPlistFile.empty() ? "a description" : m_sPlistFile.c_str();
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(embedded->getCString()),
                                           embedded->length(), &decoded);
    if (!decoded) {
        VXLog("VXParticleSystem: the embedded image of %s is not base64", source);
        return false;
    }
    size_t inflatedLength = 0;
    unsigned char* inflated = inflateBounded(decoded, static_cast<size_t>(decodedLength), &inflatedLength);
    std::free(decoded);
    if (!inflated) {
        VXLog("VXParticleSystem: the embedded image of %s does not unpack (broken, or over %zu bytes)", source,
              kMaxEmbeddedImageBytes);
        return false;
    }

    VXImage* image = new VXImage();
    const bool decodedImage = image->initWithImageData(inflated, static_cast<long>(inflatedLength));
    std::free(inflated);
    if (!decodedImage) {
        VXLog("VXParticleSystem: the embedded image of %s does not decode", source);
        image->release();
        return false;
    }
    // The image is cached under the same texture name that the file lookup tried.
    setTexture(VXTextureCache::sharedTextureCache()->addUIImage(image, textureName.c_str()));
    image->release();
    return true;
}

// Refused once the pool is full; otherwise the new particle goes in the first free slot, just past
// the live ones.
bool VXParticleSystem::addParticle() {
    if (m_uParticleCount >= m_uTotalParticles) return false;
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

void VXParticleSystem::initParticle(sVXParticle* particle) {
    // The draws happen in a fixed order: scripted generators and saved seeds depend on it.
    particle->timeToLive = std::max(0.0f, m_fLife + m_fLifeVar * randomMinus1To1());
    const float life = particle->timeToLive;

    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    // Start and end colours are clamped to 0..1 per channel before the per-second change is
    // derived, so the change runs between valid colours.
    vxColor4F start;
    start.r = clampf(m_tStartColor.r + m_tStartColorVar.r * randomMinus1To1(), 0, 1);
    start.g = clampf(m_tStartColor.g + m_tStartColorVar.g * randomMinus1To1(), 0, 1);
    start.b = clampf(m_tStartColor.b + m_tStartColorVar.b * randomMinus1To1(), 0, 1);
    start.a = clampf(m_tStartColor.a + m_tStartColorVar.a * randomMinus1To1(), 0, 1);
    vxColor4F end;
    end.r = clampf(m_tEndColor.r + m_tEndColorVar.r * randomMinus1To1(), 0, 1);
    end.g = clampf(m_tEndColor.g + m_tEndColorVar.g * randomMinus1To1(), 0, 1);
    end.b = clampf(m_tEndColor.b + m_tEndColorVar.b * randomMinus1To1(), 0, 1);
    end.a = clampf(m_tEndColor.a + m_tEndColorVar.a * randomMinus1To1(), 0, 1);
    particle->color = start;
    particle->deltaColor.r = perSecond(end.r - start.r, life);
    particle->deltaColor.g = perSecond(end.g - start.g, life);
    particle->deltaColor.b = perSecond(end.b - start.b, life);
    particle->deltaColor.a = perSecond(end.a - start.a, life);

    const float startSize = std::max(0.0f, m_fStartSize + m_fStartSizeVar * randomMinus1To1());
    particle->size = startSize;
    // The sentinel end size keeps the start size. In that case no end size is drawn, so this
    // particle uses one fewer random value.
    if (m_fEndSize == kVXParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, m_fEndSize + m_fEndSizeVar * randomMinus1To1());
        particle->deltaSize = perSecond(endSize - startSize, life);
    }

    const float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    const float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = perSecond(endSpin - startSpin, life);

    // Grouped particles keep no start position, and update ignores it for them.
    if (m_ePositionType != kVXPositionTypeGrouped) particle->startPos = emitterReferencePoint();

    const float a = (m_fAngle + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;

    if (m_nEmitterMode == kVXParticleModeGravity) {
        const float speed = m_fSpeed + m_fSpeedVar * randomMinus1To1();
        particle->dir = VXPoint(std::cos(a), std::sin(a)) * speed;
        particle->radialAccel = m_fRadialAccel + m_fRadialAccelVar * randomMinus1To1();
        particle->tangentialAccel = m_fTangentialAccel + m_fTangentialAccelVar * randomMinus1To1();
        // Example: a direction of (0, 5) has an atan2 of 90 degrees, which gives a rotation of
        // -90.
        if (m_bRotationIsDir) particle->rotation = -std::atan2(particle->dir.y, particle->dir.x) * kRadiansToDegrees;
    } else {
        const float startRadius = m_fStartRadius + m_fStartRadiusVar * randomMinus1To1();
        // Drawn even when the end radius is the sentinel, so the number of random values drawn
        // does not depend on that case.
        const float endRadiusDraw = randomMinus1To1();
        particle->radius = startRadius;
        if (m_fEndRadius == kVXParticleStartRadiusEqualToEndRadius) {
            particle->deltaRadius = 0;
        } else {
            particle->deltaRadius = perSecond(m_fEndRadius + m_fEndRadiusVar * endRadiusDraw - startRadius, life);
        }
        particle->angle = a;
        // Example: 90 degrees per second becomes about 1.571 radians per second.
        particle->angularSpeed = (m_fRotatePerSecond + m_fRotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Free gives the node's origin in world space, so particles stay put even when an ancestor moves.
// Relative gives the node's position, which follows the parent. Grouped, and any other value, give
// zero.
VXPoint VXParticleSystem::emitterReferencePoint() {
    switch (m_ePositionType) {
        case kVXPositionTypeFree:
            return convertToWorldSpace(VXPointZero);
        case kVXPositionTypeRelative:
            return m_obPosition;
        default:
            return VXPointZero;
    }
}

// Births stop, but live particles keep aging and moving until they die. Setting elapsed to the
// duration makes later updates treat the run as over.
void VXParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

// A time to live of 0 makes every live particle die at the next update, even one with a dt of 0,
// because the test there needs more than 0. The pool count is left for update to lower.
void VXParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0;
    for (unsigned int i = 0; i < m_uParticleCount; ++i) m_pParticles[i].timeToLive = 0;
}

// Emission happens only while active and with a non-zero rate. The counter gathers time only while
// there is room, so a full pool does not bank births for later.
void VXParticleSystem::update(float dt) {
    if (m_bIsActive && m_fEmissionRate != 0) {
        const float rate = 1.0f / m_fEmissionRate;
        if (m_uParticleCount < m_uTotalParticles) m_fEmitCounter += dt;
        // Example: at 50 births per second the interval is 0.02 s, so a dt of 0.05 gives two
        // births and leaves about 0.01 s in the counter.
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        // The sentinel duration never stops the system; any other duration stops it once the
        // elapsed time passes it.
        if (m_fDuration != kVXParticleDurationInfinity && m_fDuration < m_fElapsed) stopSystem();
    }

    m_uParticleIdx = 0;
    const VXPoint currentPosition = emitterReferencePoint();

    // An invisible system neither ages nor moves its particles, although the births above still
    // happen.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            sVXParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;

            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kVXParticleModeGravity) {
                    VXPoint radial = VXPointZero;
                    // A particle exactly at the source has no radial direction, so it gets no
                    // radial or tangential acceleration. The tangential vector is the radial one
                    // turned 90 degrees counterclockwise.
                    if (p->pos.x != 0 || p->pos.y != 0) radial = p->pos.normalize();
                    const VXPoint tangential = VXPoint(-radial.y, radial.x) * p->tangentialAccel;
                    radial = radial * p->radialAccel;
                    p->dir = p->dir + (radial + tangential + m_tGravity) * dt;
                    p->pos = p->pos + p->dir * dt;
                } else {
                    p->angle += p->angularSpeed * dt;
                    p->radius += p->deltaRadius * dt;
                    // Example: an angle of 0 and a radius of 100 place the particle at (-100, 0),
                    // to the left of the source.
                    p->pos.x = -std::cos(p->angle) * p->radius;
                    p->pos.y = -std::sin(p->angle) * p->radius;
                }

                // Colours are not clamped here; they follow the rates set in initParticle.
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                VXPoint newPosition = p->pos;
                // Example: a particle emitted while the reference point was (100, 0), with the
                // point now at (130, 0), is drawn 30 further left in node space. It therefore
                // stays where it was emitted while the emitter moves on.
                if (m_ePositionType != kVXPositionTypeGrouped) newPosition = p->pos - (currentPosition - p->startPos);
                if (m_pBatchNode) newPosition = newPosition + m_obPosition;

                updateQuadWithParticle(p, newPosition);
                ++m_uParticleIdx;
            } else {
                // The last live particle takes the dead one's slot and is processed next.
                const unsigned int deadAtlasIndex = p->atlasIndex;
                const unsigned int last = m_uParticleCount - 1;
                if (m_uParticleIdx != last) m_pParticles[m_uParticleIdx] = m_pParticles[last];
                // The dead particle's quad is collapsed, and its atlas index passes to the freed
                // last slot, so the next birth there writes that same quad; the moved particle
                // keeps its own index. The index was saved before the copy because the copy
                // overwrites it.
                if (m_pBatchNode) {
                    m_pBatchNode->disableParticle(m_uAtlasIndex + deadAtlasIndex);
                    m_pParticles[last].atlasIndex = deadAtlasIndex;
                }
                --m_uParticleCount;

                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    // The parent may hold the last reference: stay alive until this update
                    // and whoever called it are done with the object.
                    retain();
                    autorelease();
                    unscheduleUpdate();
                    if (m_pParent) removeFromParentAndCleanup(true);
                    return;
                }
            }
        }
    }

    // Skipped with a batch node, and also when the auto-remove path above has already returned.
    if (!m_pBatchNode) postStep();
}

// A step with dt 0 ages nothing, but particles with no life left are still removed and the
// remaining quads are written again.
void VXParticleSystem::updateWithNoTime() { update(0); }

void VXParticleSystem::updateQuadWithParticle(sVXParticle*, const VXPoint&) {}

void VXParticleSystem::postStep() {}

// Setting a batch node numbers atlas indices from 0 upward in slot order; clearing it leaves the
// indices as they are.
void VXParticleSystem::setBatchNode(VXParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode) return;
    m_pBatchNode = batchNode;
    if (batchNode) {
        for (unsigned int i = 0; i < m_uTotalParticles && i < m_uAllocatedParticles; ++i) m_pParticles[i].atlasIndex = i;
    }
}

// Example: with 150 allocated, asking for 300 gives 150, while asking for 100 limits births to 100
// slots.
void VXParticleSystem::setTotalParticles(unsigned int totalParticles) {
    // Births write into the allocated array: the capacity in use cannot pass it.
    m_uTotalParticles = std::min(totalParticles, m_uAllocatedParticles);
}

// The new texture is retained before the old one is released, and the blend function is checked
// again against the new texture's alpha.
void VXParticleSystem::setTexture(VXTexture2D* texture) {
    if (m_pTexture == texture) return;
    VX_SAFE_RETAIN(texture);
    VX_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

void VXParticleSystem::setBlendFunc(vxBlendFunc blendFunc) {
    if (isBlend(m_tBlendFunc, blendFunc.src, blendFunc.dst)) return;
    m_tBlendFunc = blendFunc;
    updateBlendFunc();
}

// Only the default pair GL_ONE, GL_ONE_MINUS_SRC_ALPHA is adjusted. It is kept, with opacity
// applied to RGB, for premultiplied textures, and switched to GL_SRC_ALPHA for others. Any other
// pair is left untouched, with m_bOpacityModifyRGB false.
void VXParticleSystem::updateBlendFunc() {
    if (!m_pTexture) return;
    const bool premultiplied = m_pTexture->hasPremultipliedAlpha();
    m_bOpacityModifyRGB = false;
    if (isBlend(m_tBlendFunc, GL_ONE, GL_ONE_MINUS_SRC_ALPHA)) {
        if (premultiplied) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc.src = GL_SRC_ALPHA;
            m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

bool VXParticleSystem::isBlendAdditive() { return isBlend(m_tBlendFunc, GL_SRC_ALPHA, GL_ONE); }

// Unlike setBlendFunc, this does not call updateBlendFunc, so m_bOpacityModifyRGB keeps its value.
// Without a texture, the non-additive case picks the premultiplied pair.
void VXParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE;
    } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    } else {
        m_tBlendFunc.src = GL_ONE;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

NS_VX_END
