/*
 * Plays the movements of one armature. play resolves the -1 defaults against the movement data,
 * starts the clock inherited from VXProcessBase, hands each bone that has a non-empty track to its
 * tween and hides the bones it does not animate. update steps the clock, then each listed tween,
 * then delivers the frame and movement events that tweens and updateHandler queued. A movement
 * list is a vector of names with a cursor, and each completion in updateHandler plays its next
 * entry. A speed change multiplies in the movement's own scale and reaches every bone's tween and
 * nested armature.
 */
#include "Studio/Armature/animation/VXArmatureAnimation.h"

#include <cmath>

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/animation/VXTween.h"
#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "foundation/VXInteger.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

namespace {
// What a request for a movement index outside the movement names reports.
const char* const kIndexCheck = "(animationIndex > -1) && ((unsigned int)animationIndex < movName.size())";
}  // namespace

// The armature is not retained; init only stores the pointer.
VXArmatureAnimation* VXArmatureAnimation::create(VXArmature* armature) {
    VXArmatureAnimation* animation = new VXArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

VXArmatureAnimation::VXArmatureAnimation()
    : m_pAnimationData(nullptr),
      m_fSpeedScale(1),
      m_pMovementData(nullptr),
      m_pArmature(nullptr),
      m_pTweenList(nullptr),
      m_bIgnoreFrameEvent(false),
      m_bOnMovementList(false),
      m_bMovementListLoop(false),
      m_uMovementIndex(0),
      m_iMovementListDurationTo(-1),
      m_pUserObject(nullptr),
      m_sMovementEventTarget(nullptr),
      m_sMovementEventCallFunc(nullptr),
      m_sFrameEventTarget(nullptr),
      m_sFrameEventCallFunc(nullptr) {}

// The listener targets are not retained, so they are not released here.
VXArmatureAnimation::~VXArmatureAnimation() {
    VX_SAFE_RELEASE(m_pTweenList);
    VX_SAFE_RELEASE(m_pAnimationData);
    VX_SAFE_RELEASE(m_pUserObject);
}

// Releasing first lets init run again without leaking the earlier tween list; the new array's own
// reference is released in the destructor.
bool VXArmatureAnimation::init(VXArmature* armature) {
    m_pArmature = armature;
    VX_SAFE_RELEASE(m_pTweenList);
    m_pTweenList = new VXArray();
    m_pTweenList->init();
    return true;
}

void VXArmatureAnimation::setAnimationScale(float animationScale) { setSpeedScale(animationScale); }
float VXArmatureAnimation::getAnimationScale() const { return getSpeedScale(); }

// Equal values return early. Otherwise the process scale is the user speed times the movement's
// scale, e.g. speed 2 with movement scale 0.5 gives 1; without a movement it is the speed alone.
// Every bone of the armature gets it, not only the animated ones.
void VXArmatureAnimation::setSpeedScale(float speedScale) {
    if (speedScale == m_fSpeedScale) return;
    m_fSpeedScale = speedScale;
    m_fProcessScale = m_pMovementData ? m_fSpeedScale * m_pMovementData->scale : m_fSpeedScale;

    VXDictElement* element = nullptr;
    VXDICT_FOREACH(m_pArmature->getBoneDic(), element) {
        VXBone* bone = static_cast<VXBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_fProcessScale);
        // A nested armature takes the combined scale as its own speed and multiplies in its own
        // movement's scale again.
        if (VXArmature* child = bone->getChildArmature()) child->getAnimation()->setSpeedScale(m_fProcessScale);
    }
}

float VXArmatureAnimation::getSpeedScale() const { return m_fSpeedScale; }

void VXArmatureAnimation::setAnimationInternal(float animationInternal) { (void)animationInternal; }

// The tweens are paused before the clock, and resumed in the same order below.
void VXArmatureAnimation::pause() {
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pTweenList, object) { static_cast<VXTween*>(object)->pause(); }
    VXProcessBase::pause();
}

void VXArmatureAnimation::resume() {
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pTweenList, object) { static_cast<VXTween*>(object)->resume(); }
    VXProcessBase::resume();
}

void VXArmatureAnimation::stop() {
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pTweenList, object) { static_cast<VXTween*>(object)->stop(); }
    // Emptying the list means later pause, resume and update calls touch no tween until the next
    // play fills it again.
    m_pTweenList->removeAllObjects();
    VXProcessBase::stop();
}

void VXArmatureAnimation::play(const char* animationName, int durationTo, int durationTween, int loop,
                               int tweenEasing) {
    VXMovementData* movementData =
        (m_pAnimationData && animationName) ? m_pAnimationData->getMovement(animationName) : nullptr;
    // A null name, missing animation data or an unknown name leaves the current movement and its
    // tweens running unchanged.
    if (!movementData) {
        VXLog("VXArmatureAnimation::play: %s has no movement named %s (ignored)",
              m_pArmature ? m_pArmature->getName().c_str() : "(no armature)", animationName ? animationName : "(null)");
        return;
    }
    m_pMovementData = movementData;

    m_iRawDuration = m_pMovementData->duration;
    m_strMovementID = animationName;
    m_fProcessScale = m_fSpeedScale * m_pMovementData->scale;

    // -1 (any negative loop) means: as the movement says.
    durationTo = (durationTo == -1) ? m_pMovementData->durationTo : durationTo;
    durationTween = (durationTween == -1) ? m_pMovementData->durationTween : durationTween;
    // A tween length of 0 (given, or taken from the movement) becomes the movement's duration: -1
    // with a movement tween length of 0 and a duration of 30 gives 30.
    durationTween = (durationTween == 0) ? m_pMovementData->duration : durationTween;
    tweenEasing = (tweenEasing == TWEEN_FROM_MOVEMENT) ? m_pMovementData->tweenEasing : tweenEasing;
    // A negative loop becomes 1 or 0 from the movement's loop flag; zero or positive values pass
    // through.
    loop = (loop < 0) ? (m_pMovementData->loop ? 1 : 0) : loop;

    // A list that is playing is abandoned; the list operations set the flag again.
    m_bOnMovementList = false;

    // The resolved values are passed, so the clock and the tweens use the same numbers.
    VXProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A movement with no duration only completes when its span ends; otherwise a looping one first
    // enters its front loop and a single one heads for LOOP_FINISHED. updateHandler reads
    // m_iDurationTween when the transition ends.
    if (m_iRawDuration == 0) {
        m_eLoopType = LOOP_SINGLE_FRAME;
    } else {
        m_eLoopType = loop ? LOOP_ENTER_FRONT : LOOP_NONE;
        m_iDurationTween = durationTween;
    }

    // The tween list is rebuilt from scratch, so tweens of bones this movement does not animate
    // stop receiving update and pause.
    m_pTweenList->removeAllObjects();

    VXDictElement* element = nullptr;
    VXDICT_FOREACH(m_pArmature->getBoneDic(), element) {
        VXBone* bone = static_cast<VXBone*>(element->getObject());
        VXMovementBoneData* track = m_pMovementData->getMovementBoneData(bone->getName().c_str());
        VXTween* tween = bone->getTween();
        if (track && track->frameList.count() > 0) {
            m_pTweenList->addObject(tween);
            // Each track takes the movement's duration, whatever length it had before.
            track->duration = static_cast<float>(m_pMovementData->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_fProcessScale);
            if (VXArmature* child = bone->getChildArmature()) child->getAnimation()->setSpeedScale(m_fProcessScale);
        } else if (!bone->getIgnoreMovementBoneData()) {
            // A bone the movement does not animate disappears.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            // A bone with the ignore flag keeps its display, and its tween is neither stopped nor
            // updated.
            tween->stop();
        }
    }

    // This applies the first pose of the transition before play returns.
    m_pArmature->update(0);
}

void VXArmatureAnimation::playByIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                      int tweenEasing) {
    playWithIndex(animationIndex, durationTo, durationTween, loop, tweenEasing);
}

void VXArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                        int tweenEasing) {
    const std::vector<std::string>* names = m_pAnimationData ? &m_pAnimationData->movementNames : nullptr;
    // A missing animation data counts as zero movements, and the log then reports 0.
    if (!names || animationIndex < 0 || static_cast<size_t>(animationIndex) >= names->size()) {
        VXLog("Assert failed: %s (index %d of %u movements; ignored)", kIndexCheck, animationIndex,
              names ? static_cast<unsigned>(names->size()) : 0u);
        return;
    }
    // A copy: the name must outlive a listener that replaces the animation data.
    const std::string name = (*names)[animationIndex];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

// The list is copied, and its cursor starts at 0, so updateMovementList plays the first entry
// right away.
void VXArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop) {
    m_MovementList = movementNames;
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    m_bOnMovementList = true;
    m_uMovementIndex = 0;
    updateMovementList();
}

// All indexes are converted before anything plays, so one bad index leaves the current list and
// movement untouched.
void VXArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop) {
    const std::vector<std::string>* names = m_pAnimationData ? &m_pAnimationData->movementNames : nullptr;
    std::vector<std::string> list;
    list.reserve(movementIndexes.size());
    for (int index : movementIndexes) {
        if (!names || index < 0 || static_cast<size_t>(index) >= names->size()) {
            VXLog("Assert failed: %s (index %d of %u movements; list ignored)", kIndexCheck, index,
                  names ? static_cast<unsigned>(names->size()) : 0u);
            return;
        }
        list.push_back((*names)[index]);
    }
    playWithNames(list, durationTo, loop);
}

void VXArmatureAnimation::playWithArray(VXArray* movementNames, int durationTo, bool loop) {
    std::vector<std::string> names;
    VXObject* object = nullptr;
    // Each element is read as a VXString and copied into a std::string.
    VXARRAY_FOREACH(movementNames, object) { names.push_back(static_cast<VXString*>(object)->getCString()); }
    playWithNames(names, durationTo, loop);
}

void VXArmatureAnimation::playWithIndexArray(VXArray* movementIndexes, int durationTo, bool loop) {
    std::vector<int> indexes;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(movementIndexes, object) { indexes.push_back(static_cast<VXInteger*>(object)->getValue()); }
    playWithIndexes(indexes, durationTo, loop);
}

void VXArmatureAnimation::gotoAndPlay(int frameIndex) {
    // A jump with no current movement, or to a frame outside 0 to duration - 1, is ignored without
    // a log line.
    if (!m_pMovementData || frameIndex < 0 || frameIndex >= m_pMovementData->duration) return;

    // The previous flag is kept and restored, so the jump itself raises no frame events while the
    // listener's own setting survives it.
    const bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;

    // These flags are reset so that a completed or paused movement plays again from the new frame.
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;

    VXProcessBase::gotoFrame(frameIndex);
    // A movement of one frame has no span to place the frame in: it starts at 0.
    const int lastFrame = m_pMovementData->duration - 1;
    // With duration 31 and m_iCurFrameIndex at 15 the percent is 15/30 = 0.5, and the clock frame
    // is half of the current span.
    m_fCurrentPercent = lastFrame > 0 ? static_cast<float>(m_iCurFrameIndex) / lastFrame : 0.0f;
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;

    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pTweenList, object) { static_cast<VXTween*>(object)->gotoAndPlay(frameIndex); }

    // The new pose is applied while frame events are still suppressed.
    m_pArmature->update(0);

    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

void VXArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

// Without animation data the count is 0.
int VXArmatureAnimation::getMovementCount() { return m_pAnimationData ? m_pAnimationData->getMovementCount() : 0; }

void VXArmatureAnimation::update(float dt) {
    VXProcessBase::update(dt);

    // By index: a tween's key frame may start a movement of a nested armature, never of this one.
    for (unsigned i = 0; i < m_pTweenList->count(); ++i) {
        // The count is read again on every pass, so the loop follows the list as it stands.
        static_cast<VXTween*>(m_pTweenList->objectAtIndex(i))->update(dt);
    }

    // A listener may play another movement; its nested update delivers what is still queued,
    // so each event is taken off the queue before its listener runs.
    while (!m_FrameEventQueue.empty()) {
        FrameEvent event = m_FrameEventQueue.front();
        m_FrameEventQueue.pop();
        if (m_sFrameEventTarget && m_sFrameEventCallFunc) {
            // A listener that plays or jumps inside this call causes no frame events from the
            // tweens it touches.
            m_bIgnoreFrameEvent = true;
            (m_sFrameEventTarget->*m_sFrameEventCallFunc)(event.bone, event.frameEventName.c_str(),
                                                           event.originFrameIndex, event.currentFrameIndex);
            m_bIgnoreFrameEvent = false;
        }
    }

    // Movement events are delivered after every frame event of the same update, and the same way
    // each is popped before its listener runs.
    while (!m_MovementEventQueue.empty()) {
        MovementEvent event = m_MovementEventQueue.front();
        m_MovementEventQueue.pop();
        if (m_sMovementEventTarget && m_sMovementEventCallFunc) {
            (m_sMovementEventTarget->*m_sMovementEventCallFunc)(event.armature, event.movementType,
                                                                 event.movementID.c_str());
        }
    }
}

void VXArmatureAnimation::updateHandler() {
    // Nothing happens until the current span of the clock is used up.
    if (m_fCurrentPercent < 1) return;

    switch (m_eLoopType) {
        case LOOP_NONE:
            // The transition of a movement played once ended; the overshoot counts towards the
            // movement. When it already covers the whole movement the clock keeps its span and
            // the movement completes when the span next ends.
            m_eLoopType = LOOP_FINISHED;
            // Percent 1.2 over a span of 10 leaves frame 2. With a tween length of 30 the percent
            // becomes 2/30 and the span becomes 30, so the movement proper starts with its start
            // event.
            m_fCurrentFrame = (m_fCurrentPercent - 1) * m_iNextFrameIndex;
            m_fCurrentPercent = m_fCurrentFrame / m_iDurationTween;
            if (m_fCurrentPercent < 1) {
                m_iNextFrameIndex = m_iDurationTween;
                movementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
            }
            break;
        case LOOP_ENTER_FRONT:
            m_eLoopType = LOOP_FRONT;
            // The clock wraps: percent 1.25 becomes 0.25, and the frame wraps within the old span
            // unless that span was 0.
            m_fCurrentPercent = fmodf(m_fCurrentPercent, 1);
            m_fCurrentFrame = m_iNextFrameIndex == 0 ? 0 : fmodf(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
            // A tween length of zero or less gives a span of 1, so the clock is never divided by
            // zero.
            m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
            movementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
            break;
        case LOOP_FINISHED:
        case LOOP_SINGLE_FRAME:
            // The percent is pinned at 1, so the finished pose holds. The completion event is
            // queued before the next list entry is played.
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            movementEvent(m_pArmature, MOVEMENT_COMPLETE, m_strMovementID.c_str());
            updateMovementList();
            break;
        default:
            // Any other loop type is a repeat pass. The frame wraps within its span, and a
            // loop-complete event is queued.
            m_fCurrentFrame = fmodf(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
            movementEvent(m_pArmature, MOVEMENT_LOOP_COMPLETE, m_strMovementID.c_str());
            break;
    }
}

void VXArmatureAnimation::updateMovementList() {
    // Outside a list, or with an empty one, completion does nothing more.
    if (!m_bOnMovementList || m_MovementList.empty()) return;

    if (m_bMovementListLoop) {
        // In a looping list the cursor wraps: with three entries it plays 0, 1, 2, 0 and so on.
        if (m_uMovementIndex >= m_MovementList.size()) m_uMovementIndex = 0;
        // The name is copied and the cursor moved before play, because play clears
        // m_bOnMovementList; the flag is set true again after it. Entries play once with the
        // movement's own tween length and easing.
        const std::string name = m_MovementList[m_uMovementIndex];
        m_uMovementIndex = (m_uMovementIndex + 1) % m_MovementList.size();
        play(name.c_str(), m_iMovementListDurationTo, -1, 0, TWEEN_FROM_MOVEMENT);
    } else if (m_uMovementIndex < m_MovementList.size()) {
        const std::string name = m_MovementList[m_uMovementIndex];
        ++m_uMovementIndex;
        play(name.c_str(), m_iMovementListDurationTo, -1, 0, TWEEN_FROM_MOVEMENT);
    }
    m_bOnMovementList = true;
}

// The new object is retained before the old one is released; passing the current one changes
// nothing.
void VXArmatureAnimation::setUserObject(VXObject* userObject) {
    if (userObject == m_pUserObject) return;
    VX_SAFE_RETAIN(userObject);
    VX_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = userObject;
}

// Same retain-then-release order. The tweens keep the tracks they were given until the next play.
void VXArmatureAnimation::setAnimationData(VXAnimationData* data) {
    if (data == m_pAnimationData) return;
    VX_SAFE_RETAIN(data);
    VX_SAFE_RELEASE(m_pAnimationData);
    m_pAnimationData = data;
}

void VXArmatureAnimation::setMovementEventCallFunc(VXObject* target, MovementEventSelector callFunc) {
    m_sMovementEventTarget = target;
    m_sMovementEventCallFunc = callFunc;
}

void VXArmatureAnimation::setFrameEventCallFunc(VXObject* target, FrameEventSelector callFunc) {
    m_sFrameEventTarget = target;
    m_sFrameEventCallFunc = callFunc;
}

void VXArmatureAnimation::movementEvent(VXArmature* armature, MovementEventType type, const char* movementID) {
    // The listener is checked both here and at delivery, so an event queued before the listener is
    // cleared is dropped. A null name is queued as an empty string.
    if (m_sMovementEventTarget && m_sMovementEventCallFunc) {
        m_MovementEventQueue.push(MovementEvent{armature, type, movementID ? movementID : ""});
    }
}

void VXArmatureAnimation::frameEvent(VXBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex) {
    // The listener is checked here and again at delivery in update; a null event name becomes an
    // empty string.
    if (m_sFrameEventTarget && m_sFrameEventCallFunc) {
        m_FrameEventQueue.push(FrameEvent{bone, frameEventName ? frameEventName : "", originFrameIndex,
                                          currentFrameIndex});
    }
}

}  // namespace extension
}  // namespace vexa
