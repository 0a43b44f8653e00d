// Actions that take time: the interval base that turns frame deltas into a normalised time, the
// compositions (sequence, spawn, repeat, repeat-forever, delay) and the actions that change a
// property of their node over their duration.
#ifndef VEXA_ACTIONS_VXACTIONINTERVAL_H
#define VEXA_ACTIONS_VXACTIONINTERVAL_H

#include <cstdarg>
#include <vector>

#include "actions/VXAction.h"
#include "foundation/VXGeometry.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXArray;
class VXAnimation;
class VXSpriteFrame;

/**
 * An action with a duration. `step` drops the delta of the first step after a start (so the
 * first update is always at t = 0) and then feeds `update` the elapsed share of the duration,
 * clamped to [0, 1]; the last update is exactly 1. A duration of exactly 0 is stored as the
 * float epsilon, so even an empty interval takes two steps; a negative one is kept and finishes
 * on the first step.
 *
 * Composites drive their inner actions through `update`, never `step`, so an inner action's own
 * elapsed time stays 0 and it never reports done.
 */
class VXActionInterval : public VXFiniteTimeAction {
public:
    VXActionInterval();
    virtual ~VXActionInterval();

    /** Always true. 0 becomes the float epsilon; negative durations are kept. */
    bool initWithDuration(float d);

    float getElapsed() const { return m_elapsed; }

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual bool isDone();
    virtual void startWithTarget(VXNode* pTarget);
    virtual void step(float dt);
    /** Null: a plain interval has no reverse. */
    virtual VXActionInterval* reverse();

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

/** The empty action that pads a one-element sequence or spawn: duration 0, done at once. */
class ExtraAction : public VXFiniteTimeAction {
public:
    static ExtraAction* create();

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual void step(float dt);
    virtual ExtraAction* reverse();
};

/**
 * Two actions one after the other. Longer lists nest from the left: A, B, C is
 * Sequence(Sequence(A, B), C). Each inner action is started when the sequence's time first
 * reaches it; one whose part is skipped by a long frame is still started, updated with 1 and
 * stopped before the next one starts, and a finished instant action is never run twice.
 */
class VXSequence : public VXActionInterval {
public:
    VXSequence();
    virtual ~VXSequence();

    /** Both must be non-null; a null one is refused with a log line. */
    static VXSequence* createWithTwoActions(VXFiniteTimeAction* pActionOne, VXFiniteTimeAction* pActionTwo);
    /** A null-terminated list; null when the first is null. One action is padded with an
     *  `ExtraAction`. */
    static VXSequence* create(VXFiniteTimeAction* pAction1, ...);
    static VXSequence* createWithVariableList(VXFiniteTimeAction* pAction1, va_list args);
    /** Null for an empty array. */
    static VXSequence* create(VXArray* arrayOfActions);

    bool initWithTwoActions(VXFiniteTimeAction* pActionOne, VXFiniteTimeAction* pActionTwo);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float t);
    virtual VXActionInterval* reverse();

protected:
    VXFiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
};

/**
 * An action played a number of times. The inner action is updated with 1, stopped and started
 * again at the end of every repetition. An instant inner action runs one time fewer than asked
 * (never for 1 or 0): the sequence-like loop reaches it only between repetitions.
 */
class VXRepeat : public VXActionInterval {
public:
    VXRepeat();
    virtual ~VXRepeat();

    static VXRepeat* create(VXFiniteTimeAction* pAction, unsigned int times);
    /** Refused (false, with a log line) for a null action. */
    bool initWithAction(VXFiniteTimeAction* pAction, unsigned int times);

    VXFiniteTimeAction* getInnerAction() { return m_pInnerAction; }

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float t);
    virtual bool isDone();
    virtual VXActionInterval* reverse();

protected:
    unsigned int m_uTimes;  // repetitions the update runs (one fewer for an instant action)
    unsigned int m_uTotal;
    float m_fNextDt;  // normalised time at which the current repetition ends
    bool m_bActionInstant;
    VXFiniteTimeAction* m_pInnerAction;
    unsigned int m_uTimesRequested;  // as given at creation; copies and reverses use it
};

/**
 * An interval action played without end; only its removal ends it. It steps its inner action
 * itself and carries the time overshooting one repetition into the next. Nested in another
 * composite (which only updates it) it does nothing.
 */
class VXRepeatForever : public VXActionInterval {
public:
    VXRepeatForever();
    virtual ~VXRepeatForever();

    static VXRepeatForever* create(VXActionInterval* pAction);
    /** Refused (false, with a log line) for a null action. */
    bool initWithAction(VXActionInterval* pAction);

    VXActionInterval* getInnerAction() { return m_pInnerAction; }

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void step(float dt);
    virtual bool isDone();
    virtual VXActionInterval* reverse();

protected:
    VXActionInterval* m_pInnerAction;
};

/** Two actions at once; the shorter one is padded with a delay to the longer one's duration. */
class VXSpawn : public VXActionInterval {
public:
    VXSpawn();
    virtual ~VXSpawn();

    /** A null-terminated list; null when the first is null. One action is paired with an
     *  `ExtraAction`. */
    static VXSpawn* create(VXFiniteTimeAction* pAction1, ...);
    static VXSpawn* createWithVariableList(VXFiniteTimeAction* pAction1, va_list args);
    /** Null for an empty array. */
    static VXSpawn* create(VXArray* arrayOfActions);
    /** Both must be non-null; a null one is refused with a log line. */
    static VXSpawn* createWithTwoActions(VXFiniteTimeAction* pAction1, VXFiniteTimeAction* pAction2);

    bool initWithTwoActions(VXFiniteTimeAction* pAction1, VXFiniteTimeAction* pAction2);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float t);
    virtual VXActionInterval* reverse();

protected:
    VXFiniteTimeAction* m_pOne;
    VXFiniteTimeAction* m_pTwo;
};

/** Waits; ends when its time is up. */
class VXDelayTime : public VXActionInterval {
public:
    static VXDelayTime* create(float d);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Turns to an angle, the shorter way round (differences of exactly ±180° are not folded). The
 *  start angle is folded into (−360, 360), so the node's rotation jumps there on the first
 *  update. */
class VXRotateTo : public VXActionInterval {
public:
    VXRotateTo();

    static VXRotateTo* create(float fDuration, float fDeltaAngle);

    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);

protected:
    float m_fDstAngleX;
    float m_fStartAngleX;
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

/** Turns by an angle from wherever the node is at start. */
class VXRotateBy : public VXActionInterval {
public:
    VXRotateBy();

    static VXRotateBy* create(float fDuration, float fDeltaAngle);
    static VXRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);
    virtual VXActionInterval* reverse();

protected:
    float m_fAngleX;
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

/**
 * Moves by a distance. Moves stack: every update first takes over whatever moved the node since
 * the previous one (another move, the game), so simultaneous moves add up.
 */
class VXMoveBy : public VXActionInterval {
public:
    VXMoveBy();

    static VXMoveBy* create(float duration, const VXPoint& deltaPosition);
    bool initWithDuration(float duration, const VXPoint& deltaPosition);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);
    /** A move by the negated distance; for a move-to, the distance of its last start. */
    virtual VXActionInterval* reverse();

protected:
    VXPoint m_positionDelta;
    VXPoint m_startPosition;
    VXPoint m_previousPosition;
};

/** Moves to a position: the distance is measured at every start. */
class VXMoveTo : public VXMoveBy {
public:
    VXMoveTo();

    static VXMoveTo* create(float duration, const VXPoint& position);
    bool initWithDuration(float duration, const VXPoint& position);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);

protected:
    VXPoint m_endPosition;
};

/** Moves by a distance in `jumps` parabolic hops of the given height (stackable like a move). */
class VXJumpBy : public VXActionInterval {
public:
    VXJumpBy();

    static VXJumpBy* create(float duration, const VXPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const VXPoint& position, float height, unsigned int jumps);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);
    virtual VXActionInterval* reverse();

protected:
    VXPoint m_startPosition;
    VXPoint m_delta;
    float m_height;
    unsigned int m_nJumps;
    VXPoint m_previousPos;
};

/** A cubic Bezier curve: end position and two control points. */
typedef struct _vxBezierConfig {
    VXPoint endPosition;
    VXPoint controlPoint_1;
    VXPoint controlPoint_2;
} vxBezierConfig;

/** Follows a Bezier curve given relative to the node's position at start (stackable). */
class VXBezierBy : public VXActionInterval {
public:
    VXBezierBy();

    static VXBezierBy* create(float t, const vxBezierConfig& c);
    bool initWithDuration(float t, const vxBezierConfig& c);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);
    /** For a Bezier-to, the reverse of the relative curve of its last start. */
    virtual VXActionInterval* reverse();

protected:
    vxBezierConfig m_sConfig;
    VXPoint m_startPosition;
    VXPoint m_previousPosition;
};

/** Follows a Bezier curve given in absolute positions, made relative at every start. */
class VXBezierTo : public VXBezierBy {
public:
    VXBezierTo();

    static VXBezierTo* create(float t, const vxBezierConfig& c);
    bool initWithDuration(float t, const vxBezierConfig& c);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);

protected:
    vxBezierConfig m_sToConfig;
};

/** Scales to an end scale per axis. */
class VXScaleTo : public VXActionInterval {
public:
    VXScaleTo();

    static VXScaleTo* create(float duration, float s);
    static VXScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);

protected:
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

/** Multiplies the scale found at start by a factor per axis. */
class VXScaleBy : public VXScaleTo {
public:
    static VXScaleBy* create(float duration, float s);
    static VXScaleBy* create(float duration, float sx, float sy);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual VXActionInterval* reverse();
};

/** Blinks: each of the `blinks` slices hides the node for its first half and shows it for the
 *  second. Stopping restores the visibility found at start; removal does not. */
class VXBlink : public VXActionInterval {
public:
    VXBlink();

    static VXBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float time);
    virtual VXActionInterval* reverse();

protected:
    unsigned int m_nTimes;
    bool m_bOriginalState;
};

/** Opacity from 0 to 255; does nothing on a node without colour and opacity. */
class VXFadeIn : public VXActionInterval {
public:
    static VXFadeIn* create(float d);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Opacity from 255 to 0; does nothing on a node without colour and opacity. */
class VXFadeOut : public VXActionInterval {
public:
    static VXFadeOut* create(float d);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Opacity from the node's at start to a value. */
class VXFadeTo : public VXActionInterval {
public:
    VXFadeTo();

    static VXFadeTo* create(float duration, unsigned char opacity);
    bool initWithDuration(float duration, unsigned char opacity);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);

protected:
    unsigned char m_toOpacity;
    unsigned char m_fromOpacity;
};

/** Colour from the node's at start to a colour. */
class VXTintTo : public VXActionInterval {
public:
    VXTintTo();

    static VXTintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);
    bool initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);

protected:
    vxColor3B m_to;
    vxColor3B m_from;
};

/**
 * Plays a frame animation on a sprite: each frame is shown from its share of the animation's
 * delay units on, once per loop. With the animation's restore flag, stopping shows the frame the
 * sprite had at start again (removal does not). A target that is not a sprite is left alone.
 */
class VXAnimate : public VXActionInterval {
public:
    VXAnimate();
    virtual ~VXAnimate();

    /** Refused (null, with a log line) for a null animation. */
    static VXAnimate* create(VXAnimation* pAnimation);
    bool initWithAnimation(VXAnimation* pAnimation);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float t);
    /** The frames in reverse order, in a new animation with the same timing and restore flag. */
    virtual VXActionInterval* reverse();

    virtual VXAnimation* getAnimation() const { return m_pAnimation; }
    virtual void setAnimation(VXAnimation* pAnimation);

protected:
    VXAnimation* m_pAnimation;
    // Per frame, the share of one loop after which it is shown; fixed at creation.
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    VXSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONINTERVAL_H
