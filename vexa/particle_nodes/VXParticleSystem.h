// An emitter node: births particles around mean values with random variances, moves them under
// gravity or on circles, ages them and retires them. Drawing belongs to the quad subclass.
#ifndef VEXA_PARTICLE_NODES_VXPARTICLESYSTEM_H
#define VEXA_PARTICLE_NODES_VXPARTICLESYSTEM_H

#include <string>

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXDictionary;
class VXParticleBatchNode;
class VXTexture2D;

/** Duration of an emitter that never stops. */
static const float kVXParticleDurationInfinity = -1.0f;
/** End size that keeps every particle at its start size. */
static const float kVXParticleStartSizeEqualToEndSize = -1.0f;
/** End radius that keeps every particle at its start radius. */
static const float kVXParticleStartRadiusEqualToEndRadius = -1.0f;

/** How particles already born follow the emitter's moves. */
typedef enum {
    /** They keep their place in the world. */
    kVXPositionTypeFree = 0,
    /** They keep their place in the parent's space: they follow the parent, not the node. */
    kVXPositionTypeRelative = 1,
    /** They move with the node. */
    kVXPositionTypeGrouped = 2,
} tVXPositionType;

enum {
    /** Particles fly under gravity with radial and tangential acceleration. */
    kVXParticleModeGravity = 0,
    /** Particles turn on a circle whose radius changes over their life. */
    kVXParticleModeRadius = 1,
};

/** One particle. Live ones are kept packed at the front of the system's array. */
typedef struct sVXParticle {
    VXPoint pos;
    /** The emitter's reference point at birth (unused by grouped systems). */
    VXPoint startPos;
    vxColor4F color;
    /** Per second. */
    vxColor4F deltaColor;
    float size;
    float deltaSize;
    /** Degrees, clockwise on the screen. */
    float rotation;
    float deltaRotation;
    float timeToLive;
    /** Quad of this particle inside a batch node. */
    unsigned int atlasIndex;

    // Gravity mode.
    VXPoint dir;
    float radialAccel;
    float tangentialAccel;

    // Radius mode.
    /** Radians. */
    float angle;
    /** Radians per second. */
    float angularSpeed;
    float radius;
    float deltaRadius;
} sVXParticle;

/**
 * The emitter. Emission and simulation run in `update`, scheduled every frame from
 * `initWithTotalParticles`; each live particle is handed to `updateQuadWithParticle` and the
 * frame ends with `postStep`, both empty here. Emitters are usually built from a description
 * file through `initWithFile`.
 *
 * Every variance is drawn as value + variance × R with R from -1 to 1, one call of the random
 * source per draw, in a fixed order (see `initParticle`); tests may install their own source.
 */
class VXParticleSystem : public VXNode, public VXTextureProtocol {
public:
    /** A generator of values from 0 to 2^31 − 1, like the C library's `rand()`. */
    typedef int (*RandomSource)();
    /** Replaces the generator behind every variance (process-wide); null restores `rand()`. */
    static void setRandomSource(RandomSource source);
    /** One draw from -1 to 1: 2 × (source() ÷ 2^31) − 1. */
    static float randomMinus1To1();

    VXParticleSystem();
    virtual ~VXParticleSystem();

    /** initWithTotalParticles(150). */
    virtual bool init();
    /** Capacity n, all particles zeroed, defaults restored, update scheduled (priority 1).
     *  False when the particles cannot be allocated. */
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    /** Reads a description property list (name resolved through the file utilities). */
    bool initWithFile(const char* plistFile);
    /** Builds the emitter from a description; `dirname` is the description's folder ("" or
     *  ending in "/") and decides where the texture is looked up. A description refused
     *  leaves nothing scheduled. */
    bool initWithDictionary(VXDictionary* dictionary, const char* dirname);

    /** Births one particle; false when the system is full. */
    bool addParticle();
    /** Gives a new particle its randomised properties. */
    void initParticle(sVXParticle* particle);
    /** Restarts emission; the live particles die at the next update. */
    void resetSystem();
    /** Stops emission; live particles finish their lives. */
    void stopSystem();

    virtual void update(float dt);
    virtual void updateWithNoTime();

    /** Writes one live particle's quad; `newPosition` is where it is drawn. */
    virtual void updateQuadWithParticle(sVXParticle* particle, const VXPoint& newPosition);
    /** Runs after the simulation of a frame (uploads the quads in the subclass). */
    virtual void postStep();

    virtual VXParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    /** Not retained. Gives particle i the batch quad i. */
    virtual void setBatchNode(VXParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }

    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const VXPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const VXPoint& pos) { m_tSourcePosition = pos; }
    virtual const VXPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const VXPoint& pos) { m_tPosVar = pos; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode.
    virtual const VXPoint& getGravity() { return m_tGravity; }
    virtual void setGravity(const VXPoint& gravity) { m_tGravity = gravity; }
    virtual float getSpeed() { return m_fSpeed; }
    virtual void setSpeed(float speed) { m_fSpeed = speed; }
    virtual float getSpeedVar() { return m_fSpeedVar; }
    virtual void setSpeedVar(float speedVar) { m_fSpeedVar = speedVar; }
    virtual float getTangentialAccel() { return m_fTangentialAccel; }
    virtual void setTangentialAccel(float t) { m_fTangentialAccel = t; }
    virtual float getTangentialAccelVar() { return m_fTangentialAccelVar; }
    virtual void setTangentialAccelVar(float t) { m_fTangentialAccelVar = t; }
    virtual float getRadialAccel() { return m_fRadialAccel; }
    virtual void setRadialAccel(float t) { m_fRadialAccel = t; }
    virtual float getRadialAccelVar() { return m_fRadialAccelVar; }
    virtual void setRadialAccelVar(float t) { m_fRadialAccelVar = t; }
    virtual bool getRotationIsDir() { return m_bRotationIsDir; }
    virtual void setRotationIsDir(bool t) { m_bRotationIsDir = t; }

    // Radius mode.
    virtual float getStartRadius() { return m_fStartRadius; }
    virtual void setStartRadius(float r) { m_fStartRadius = r; }
    virtual float getStartRadiusVar() { return m_fStartRadiusVar; }
    virtual void setStartRadiusVar(float r) { m_fStartRadiusVar = r; }
    virtual float getEndRadius() { return m_fEndRadius; }
    virtual void setEndRadius(float r) { m_fEndRadius = r; }
    virtual float getEndRadiusVar() { return m_fEndRadiusVar; }
    virtual void setEndRadiusVar(float r) { m_fEndRadiusVar = r; }
    virtual float getRotatePerSecond() { return m_fRotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_fRotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return m_fRotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { m_fRotatePerSecondVar = degrees; }

    virtual bool isActive() { return m_bIsActive; }
    /** True for the blend function (GL_SRC_ALPHA, GL_ONE). */
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool value);

    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float size) { m_fStartSize = size; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float size) { m_fStartSizeVar = size; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float size) { m_fEndSize = size; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float size) { m_fEndSizeVar = size; }
    virtual const vxColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const vxColor4F& color) { m_tStartColor = color; }
    virtual const vxColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const vxColor4F& color) { m_tStartColorVar = color; }
    virtual const vxColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const vxColor4F& color) { m_tEndColor = color; }
    virtual const vxColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const vxColor4F& color) { m_tEndColorVar = color; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float spin) { m_fStartSpin = spin; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float spin) { m_fStartSpinVar = spin; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float spin) { m_fEndSpin = spin; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float spin) { m_fEndSpinVar = spin; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    /** Capacity in use, at most the allocated count here (the quad subclass grows it). */
    virtual void setTotalParticles(unsigned int totalParticles);

    virtual VXTexture2D* getTexture() { return m_pTexture; }
    /** Retains a different texture and adjusts the blend function to it (`updateBlendFunc`). */
    virtual void setTexture(VXTexture2D* texture);
    virtual vxBlendFunc getBlendFunc() { return m_tBlendFunc; }
    virtual void setBlendFunc(vxBlendFunc blendFunc);
    virtual bool getOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) { m_bOpacityModifyRGB = value; }
    virtual tVXPositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(tVXPositionType type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { m_bIsAutoRemoveOnFinish = value; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    /** Full path of the description the system was loaded from. */
    const std::string& getPlistFile() const { return m_sPlistFile; }

    /** With the default blend function: premultiplied textures colour by opacity, others get
     *  (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). Nothing without a texture. */
    virtual void updateBlendFunc();

protected:
    /** The emitter's reference point for the position type: world origin, position or zero. */
    VXPoint emitterReferencePoint();

    std::string m_sPlistFile;
    float m_fElapsed;

    // Gravity mode.
    VXPoint m_tGravity;
    float m_fSpeed;
    float m_fSpeedVar;
    float m_fTangentialAccel;
    float m_fTangentialAccelVar;
    float m_fRadialAccel;
    float m_fRadialAccelVar;
    bool m_bRotationIsDir;

    // Radius mode.
    float m_fStartRadius;
    float m_fStartRadiusVar;
    float m_fEndRadius;
    float m_fEndRadiusVar;
    float m_fRotatePerSecond;
    float m_fRotatePerSecondVar;

    sVXParticle* m_pParticles;
    float m_fEmitCounter;
    /** Position of the update loop; after an update, the number of quads to draw. */
    unsigned int m_uParticleIdx;
    VXParticleBatchNode* m_pBatchNode;
    unsigned int m_uAtlasIndex;
    unsigned int m_uAllocatedParticles;
    bool m_bIsActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    VXPoint m_tSourcePosition;
    VXPoint m_tPosVar;
    float m_fLife;
    float m_fLifeVar;
    float m_fAngle;
    float m_fAngleVar;
    float m_fStartSize;
    float m_fStartSizeVar;
    float m_fEndSize;
    float m_fEndSizeVar;
    vxColor4F m_tStartColor;
    vxColor4F m_tStartColorVar;
    vxColor4F m_tEndColor;
    vxColor4F m_tEndColorVar;
    float m_fStartSpin;
    float m_fStartSpinVar;
    float m_fEndSpin;
    float m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    VXTexture2D* m_pTexture;
    vxBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    tVXPositionType m_ePositionType;
    bool m_bIsAutoRemoveOnFinish;
    int m_nEmitterMode;

private:
    bool readDictionary(VXDictionary* dictionary, const std::string& folder);
};

NS_VX_END

#endif  // VEXA_PARTICLE_NODES_VXPARTICLESYSTEM_H
