// The movement player of one armature: starts a movement by name or index with a transition
// from the current pose, hands each animated bone's track to that bone's tween, runs the
// movement clock, plays lists of movements, and delivers the frame and movement events of a
// frame to their listeners once every tween has been updated.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXARMATUREANIMATION_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXARMATUREANIMATION_H

#include <queue>
#include <string>
#include <vector>

#include "Studio/Armature/animation/VXProcessBase.h"

namespace vexa {

class VXArray;

namespace extension {

class VXAnimationData;
class VXArmature;
class VXBone;
class VXMovementData;

enum MovementEventType {
    /** The transition ended and the movement itself begins. */
    MOVEMENT_START = 0,
    /** A movement that plays once reached its end. */
    MOVEMENT_COMPLETE = 1,
    /** A looping movement finished one pass. */
    MOVEMENT_LOOP_COMPLETE = 2,
};

/** Movement listener: the armature, the event and the movement's name. */
typedef void (VXObject::*MovementEventSelector)(VXArmature*, MovementEventType, const char*);
/** Frame listener: the bone, the key frame's event name, the key frame's frame index and the
 *  frame reached. */
typedef void (VXObject::*FrameEventSelector)(VXBone*, const char*, int, int);

#define movementEvent_selector(_SELECTOR) static_cast<::vexa::extension::MovementEventSelector>(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) static_cast<::vexa::extension::FrameEventSelector>(&_SELECTOR)

class VXArmatureAnimation : public VXProcessBase {
public:
    /** Autoreleased, or null when `init` fails. */
    static VXArmatureAnimation* create(VXArmature* armature);

    VXArmatureAnimation();
    virtual ~VXArmatureAnimation();

    virtual bool init(VXArmature* armature);

    /** Same as setSpeedScale / getSpeedScale. */
    virtual void setAnimationScale(float animationScale);
    virtual float getAnimationScale() const;
    /** The user's speed factor, multiplied by the movement's own scale for every tween and
     *  passed on to the nested armatures of the bones. */
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const;
    /** Ignored: the clocks always count 60 editor frames per second. */
    virtual void setAnimationInternal(float animationInternal);

    /**
     * Starts the named movement. -1 (or, for the loop, any negative value) takes the
     * movement's own transition length, tween length and loop flag, TWEEN_FROM_MOVEMENT its
     * easing. The first pose of the transition is applied before this returns. A name the
     * animation data does not hold is refused with a log line.
     */
    virtual void play(const char* animationName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = TWEEN_FROM_MOVEMENT);
    /** playWithIndex. */
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = TWEEN_FROM_MOVEMENT);
    /** Plays the movement at that index of the movement names (the file's order); an index
     *  outside them is refused with a log line. */
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = TWEEN_FROM_MOVEMENT);

    /** Plays the movements one after another, each once; with `loop` the list starts again
     *  after its last entry. An empty list plays nothing. */
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    /** The same by indexes; a list holding an index outside the movement names is refused
     *  whole, with a log line. */
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    /** VXString names. */
    virtual void playWithArray(VXArray* movementNames, int durationTo = -1, bool loop = true);
    /** VXInteger indexes. */
    virtual void playWithIndexArray(VXArray* movementIndexes, int durationTo = -1, bool loop = true);

    /** Jumps within the current movement without raising frame events; nothing outside it. */
    virtual void gotoAndPlay(int frameIndex);
    /** gotoAndPlay, then pause. */
    virtual void gotoAndPause(int frameIndex);

    /** Pauses, resumes or stops the tweens of the current movement, then the clock; stop
     *  also forgets the tweens until the next play. */
    virtual void pause();
    virtual void resume();
    virtual void stop();

    /** The clock step, then every tween, then the frame events and then the movement events
     *  raised in this frame, oldest first. */
    virtual void update(float dt);

    virtual VXObject* getUserObject() { return m_pUserObject; }
    /** Retained. */
    virtual void setUserObject(VXObject* userObject);
    virtual VXAnimationData* getAnimationData() const { return m_pAnimationData; }
    /** Retained. */
    virtual void setAnimationData(VXAnimationData* data);
    int getMovementCount();

    /** The listener of start, complete and loop-complete events; a null target or function
     *  stops further events from being queued. The target is not retained. */
    void setMovementEventCallFunc(VXObject* target, MovementEventSelector callFunc);
    /** The listener of key-frame events, likewise. */
    void setFrameEventCallFunc(VXObject* target, FrameEventSelector callFunc);

    /** Set while a frame listener runs and during a jump: tweens then raise no frame events. */
    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }

    /** Queues a movement event when a movement listener is set. */
    void movementEvent(VXArmature* armature, MovementEventType type, const char* movementID);
    /** Queues a frame event when a frame listener is set. */
    void frameEvent(VXBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);

protected:
    /** Ends a span of the movement clock: raises start, complete and loop-complete. */
    virtual void updateHandler();
    /** Plays the next entry of a movement list, after its start and each completion. */
    void updateMovementList();

    VXAnimationData* m_pAnimationData;
    float m_fSpeedScale;
    VXMovementData* m_pMovementData;
    VXArmature* m_pArmature;
    std::string m_strMovementID;
    /** The tweens of the bones the current movement animates. */
    VXArray* m_pTweenList;
    bool m_bIgnoreFrameEvent;

    struct FrameEvent {
        VXBone* bone;
        std::string frameEventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent {
        VXArmature* armature;
        MovementEventType movementType;
        std::string movementID;
    };
    std::queue<FrameEvent> m_FrameEventQueue;
    std::queue<MovementEvent> m_MovementEventQueue;

    std::vector<std::string> m_MovementList;
    bool m_bOnMovementList;
    bool m_bMovementListLoop;
    unsigned int m_uMovementIndex;
    int m_iMovementListDurationTo;

    VXObject* m_pUserObject;

    VXObject* m_sMovementEventTarget;
    MovementEventSelector m_sMovementEventCallFunc;
    VXObject* m_sFrameEventTarget;
    FrameEventSelector m_sFrameEventCallFunc;

private:
    friend class VXArmature;  // removes the tween of a bone it removes
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXARMATUREANIMATION_H
