// Frame animations: a list of sprite frames, each shown for a number of delay units, with the
// length of one unit in seconds and a loop count. The animate action plays one on a sprite.
#ifndef VEXA_SPRITE_NODES_VXANIMATION_H
#define VEXA_SPRITE_NODES_VXANIMATION_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;
class VXSpriteFrame;

/** One entry of an animation: a picture, how many delay units it lasts, optional user data. */
class VXAnimationFrame : public VXObject {
public:
    VXAnimationFrame();
    virtual ~VXAnimationFrame();

    /** A frame holding a copy of the sprite frame and of the user info. */
    virtual VXObject* copyWithZone(VXZone* pZone);

    virtual VXSpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    /** Retained. */
    virtual void setSpriteFrame(VXSpriteFrame* pSpriteFrame);
    virtual float getDelayUnits() const { return m_fDelayUnits; }
    virtual void setDelayUnits(float fDelayUnits) { m_fDelayUnits = fDelayUnits; }
    virtual VXDictionary* getUserInfo() const { return m_pUserInfo; }
    /** Retained. */
    virtual void setUserInfo(VXDictionary* pUserInfo);

protected:
    VXSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    VXDictionary* m_pUserInfo;
};

/**
 * The total delay units change only through `initWithAnimationFrames` and `addSpriteFrame`:
 * changing a frame's delay units afterwards leaves the total (and the duration) as it was.
 */
class VXAnimation : public VXObject {
public:
    VXAnimation();
    virtual ~VXAnimation();

    /** Empty, delay per unit 0, one loop. */
    static VXAnimation* create();
    /** Over copies of `animationFrames` (VXAnimationFrame entries). */
    static VXAnimation* create(VXArray* animationFrames, float delayPerUnit, unsigned int loops = 1);

    /** Stores copies of the frames and adds their delay units to the total, which is not reset
     *  first. A null array counts as an empty one. */
    bool initWithAnimationFrames(VXArray* animationFrames, float delayPerUnit, unsigned int loops);
    /** Appends the frame for one delay unit. */
    void addSpriteFrame(VXSpriteFrame* pFrame);

    /** A copy with its own copies of the frames. */
    virtual VXObject* copyWithZone(VXZone* pZone);

    virtual float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() const { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float fDelayPerUnit) { m_fDelayPerUnit = fDelayPerUnit; }
    /** Seconds of one loop: total delay units × delay per unit. */
    virtual float getDuration();
    virtual VXArray* getFrames() const { return m_pFrames; }
    /** Retained. */
    virtual void setFrames(VXArray* pFrames);
    virtual bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool bRestoreOriginalFrame) { m_bRestoreOriginalFrame = bRestoreOriginalFrame; }
    virtual unsigned int getLoops() const { return m_uLoops; }
    virtual void setLoops(unsigned int uLoops) { m_uLoops = uLoops; }

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    VXArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXANIMATION_H
