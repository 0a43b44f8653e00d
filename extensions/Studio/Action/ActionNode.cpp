/*
 * Holds one widget's keyframes in one array per track, loads them from a JSON or binary layout
 * entry, and binds the node to the widget under the root whose action tag matches.
 * refreshActionProperty turns each track into a sequence of steps and runs the tracks side by side
 * in one spawn. playAction wraps that spawn in a fresh sequence and runs it on the widget, so the
 * calls must come in this order: load, then build (setUnitTime or refreshActionProperty), then
 * play. updateActionToTimeLine instead poses the widget at a given time without scheduling
 * anything. A file-wide multimap records which nodes point at which widget, so forgetObject can
 * unbind them all when a widget goes.
 */
#include "Studio/Action/ActionNode.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "Studio/EditorValues.h"
#include "Studio/GUI/UIHelper.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"
#include "actions/VXActionInterval.h"
#include "base_nodes/VXNode.h"
#include "platform/VXPlatformMacros.h"

namespace vexa {
namespace extension {

namespace {

// A key with no name never matches.
bool nameIs(stExpDocNode* node, DocLoader* loader, const char* key) {
    const char* name = node->GetName(loader);
    return name && std::strcmp(name, key) == 0;
}

// Seconds between two keyframes. The indices are read from files, so the difference is taken
// in 64 bits, and a track out of order (a later frame at an earlier index) jumps at once rather
// than running backwards in time.
float segmentDuration(const ActionFrame* from, const ActionFrame* to, float unitTime) {
    // Frames 0 and 5 at 0.1 s a frame give 0.5 s; frames 10 then 4 give -0.6 s, which becomes 0.
    const long long frames = static_cast<long long>(to->getFrameIndex()) - from->getFrameIndex();
    const float duration = static_cast<float>(frames) * unitTime;
    return duration > 0 ? duration : 0.0f;
}

// The nodes bound to each widget, so that a widget going away can unbind them. Kept to the end
// of the process: widgets may go after static destruction has begun.
std::unordered_multimap<const VXObject*, ActionNode*>& bindings() {
    static auto* s_bindings = new std::unordered_multimap<const VXObject*, ActionNode*>();
    return *s_bindings;
}

}  // namespace

// Each frame index lasts 0.1 s unless set. One empty array is made per FrameType value, in enum
// order, so getFrames(kKeyframeRotate) is the rotation track.
ActionNode::ActionNode()
    : m_unitTime(0.1f),
      m_actionTag(0),
      m_object(nullptr),
      m_actionSpawn(nullptr),
      m_action(nullptr),
      m_frameArray(nullptr),
      m_frameArrayNum(kKeyframeMax) {
    m_frameArray = VXArray::create();
    // The container comes autoreleased; this retain is returned in the destructor.
    m_frameArray->retain();
    for (int i = 0; i < m_frameArrayNum; i++) m_frameArray->addObject(VXArray::create());
}

ActionNode::~ActionNode() {
    // Unbinding first removes this node's entry from the multimap, so a widget that goes later
    // cannot write through a freed node.
    setObject(nullptr);
    VX_SAFE_RELEASE(m_action);
    VX_SAFE_RELEASE(m_actionSpawn);
    VX_SAFE_RELEASE(m_frameArray);
}

VXArray* ActionNode::getFrames(int type) {
    // A type outside 0 to kKeyframeMax-1 gives null instead of reading past the arrays.
    if (type < 0 || type >= m_frameArrayNum) return nullptr;
    return static_cast<VXArray*>(m_frameArray->objectAtIndex(static_cast<unsigned int>(type)));
}

void ActionNode::setObject(VXObject* node) {
    // Rebinding the same widget returns early, so no duplicate entry is added.
    if (node == m_object) return;
    if (m_object) {
        auto range = bindings().equal_range(m_object);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == this) {
                // Only this node's entry goes; other nodes bound to the same widget stay. The
                // break is needed because erase invalidates the iterator.
                bindings().erase(it);
                break;
            }
        }
    }
    m_object = node;
    if (node) bindings().emplace(node, this);
}

void ActionNode::forgetObject(VXObject* object) {
    auto range = bindings().equal_range(object);
    // m_object is cleared directly rather than through setObject, which would erase entries while
    // this loop walks the range; the whole range is erased in one step afterwards.
    for (auto it = range.first; it != range.second; ++it) it->second->m_object = nullptr;
    bindings().erase(range.first, range.second);
}

int ActionNode::valueToInt(const char* value) { return textToInt(value); }

// Null reads as 0, and so does text with no leading number, as atof gives.
float ActionNode::valueToFloat(const char* value) { return value ? static_cast<float>(std::atof(value)) : 0.0f; }

//
// Loading
//

void ActionNode::initWithDictionary(const rapidjson::Value& dic, VXObject* root) {
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    setActionTag(json->getIntValue_json(dic, "ActionTag"));
    // A missing list counts as 0 entries, so the node keeps empty tracks and simply binds.
    const int frameCount = json->getArrayCount_json(dic, "actionframelist");
    for (int i = 0; i < frameCount; i++) {
        const rapidjson::Value& frame = json->getDictionaryFromArray_json(dic, "actionframelist", i);
        const int frameIndex = json->getIntValue_json(frame, "frameid");
        const int easingType = json->getIntValue_json(frame, "tweenType");
        std::vector<float> parameter;
        const int parameterCount = json->getArrayCount_json(frame, "tweenParameter");
        for (int j = 0; j < parameterCount; j++) {
            parameter.push_back(json->getFloatValueFromArray_json(frame, "tweenParameter", j, 0.0f));
        }
        // One entry may key several kinds; each present kind makes its own frame.
        auto add = [&](ActionFrame* made, int track) {
            made->setFrameIndex(frameIndex);
            made->setEasingType(easingType);
            made->setEasingParameter(parameter);
            getFrames(track)->addObject(made);
            made->release();
        };
        // Presence of positionx alone decides; positiony is read only alongside it. The other
        // kinds likewise test their first key.
        if (json->checkObjectExist_json(frame, "positionx")) {
            ActionMoveFrame* made = new ActionMoveFrame();
            made->setPosition(VXPoint(json->getFloatValue_json(frame, "positionx"),
                                      json->getFloatValue_json(frame, "positiony")));
            add(made, kKeyframeMove);
        }
        if (json->checkObjectExist_json(frame, "scalex")) {
            ActionScaleFrame* made = new ActionScaleFrame();
            made->setScaleX(json->getFloatValue_json(frame, "scalex"));
            made->setScaleY(json->getFloatValue_json(frame, "scaley"));
            add(made, kKeyframeScale);
        }
        if (json->checkObjectExist_json(frame, "rotation")) {
            ActionRotationFrame* made = new ActionRotationFrame();
            made->setRotation(json->getFloatValue_json(frame, "rotation"));
            add(made, kKeyframeRotate);
        }
        if (json->checkObjectExist_json(frame, "opacity")) {
            ActionFadeFrame* made = new ActionFadeFrame();
            made->setOpacity(json->getIntValue_json(frame, "opacity"));
            add(made, kKeyframeFade);
        }
        if (json->checkObjectExist_json(frame, "colorr")) {
            ActionTintFrame* made = new ActionTintFrame();
            // Conversion to unsigned char keeps the low eight bits, so 256 becomes 0 and 300
            // becomes 44.
            made->setColor(vxc3(static_cast<unsigned char>(json->getIntValue_json(frame, "colorr")),
                                static_cast<unsigned char>(json->getIntValue_json(frame, "colorg")),
                                static_cast<unsigned char>(json->getIntValue_json(frame, "colorb"))));
            add(made, kKeyframeTint);
        }
    }
    // Binding comes after the frames are loaded; without a matching widget the node keeps any
    // earlier binding.
    initActionNodeFromRoot(root);
}

void ActionNode::initWithBinary(DocLoader* pLoader, stExpDocNode* pNode, VXObject* root) {
    // With a null loader or node no frames are read, but the node still tries to bind.
    if (pLoader && pNode) {
        stExpDocNode* frameList = nullptr;
        const int count = pNode->GetChildNum();
        stExpDocNode* children = pNode->GetChildArray(pLoader);
        for (int i = 0; i < count; i++) {
            stExpDocNode* child = children + i;
            // The loop does not stop at a match, so a later ActionTag or actionframelist child
            // overrides an earlier one.
            if (nameIs(child, pLoader, "ActionTag")) {
                setActionTag(valueToInt(child->GetValue(pLoader)));
            } else if (nameIs(child, pLoader, "actionframelist")) {
                frameList = child;
            }
        }
        const int frameCount = frameList ? frameList->GetChildNum() : 0;
        stExpDocNode* frames = frameList ? frameList->GetChildArray(pLoader) : nullptr;
        for (int i = 0; i < frameCount; i++) {
            // A frame is made when its completing key arrives, with what this entry gave so far;
            // keys not given yet read as 0 (colours as 255).
            int frameIndex = 0;
            int easingType = 0;
            std::vector<float> parameter;
            float positionX = 0, scaleX = 0;
            int green = 255, blue = 255;
            auto add = [&](ActionFrame* made, int track) {
                made->setFrameIndex(frameIndex);
                made->setEasingType(easingType);
                made->setEasingParameter(parameter);
                getFrames(track)->addObject(made);
                made->release();
            };
            stExpDocNode* frame = frames + i;
            const int keyCount = frame->GetChildNum();
            stExpDocNode* keys = frame->GetChildArray(pLoader);
            for (int k = 0; k < keyCount; k++) {
                stExpDocNode* key = keys + k;
                const char* value = key->GetValue(pLoader);
                if (nameIs(key, pLoader, "frameid")) {
                    frameIndex = valueToInt(value);
                } else if (nameIs(key, pLoader, "tweenType")) {
                    easingType = valueToInt(value);
                } else if (nameIs(key, pLoader, "tweenParameter")) {
                    // Cleared first, so a repeated tweenParameter key replaces the values rather
                    // than adding to them.
                    parameter.clear();
                    const int n = key->GetChildNum();
                    stExpDocNode* items = key->GetChildArray(pLoader);
                    for (int p = 0; p < n; p++) parameter.push_back(valueToFloat(items[p].GetValue(pLoader)));
                } else if (nameIs(key, pLoader, "positionx")) {
                    positionX = valueToFloat(value);
                } else if (nameIs(key, pLoader, "positiony")) {
                    ActionMoveFrame* made = new ActionMoveFrame();
                    made->setPosition(VXPoint(positionX, valueToFloat(value)));
                    add(made, kKeyframeMove);
                } else if (nameIs(key, pLoader, "scalex")) {
                    scaleX = valueToFloat(value);
                } else if (nameIs(key, pLoader, "scaley")) {
                    ActionScaleFrame* made = new ActionScaleFrame();
                    made->setScaleX(scaleX);
                    made->setScaleY(valueToFloat(value));
                    add(made, kKeyframeScale);
                } else if (nameIs(key, pLoader, "rotation")) {
                    ActionRotationFrame* made = new ActionRotationFrame();
                    made->setRotation(valueToFloat(value));
                    add(made, kKeyframeRotate);
                } else if (nameIs(key, pLoader, "opacity")) {
                    ActionFadeFrame* made = new ActionFadeFrame();
                    made->setOpacity(valueToInt(value));
                    add(made, kKeyframeFade);
                } else if (nameIs(key, pLoader, "colorb")) {
                    blue = valueToInt(value);
                } else if (nameIs(key, pLoader, "colorg")) {
                    green = valueToInt(value);
                } else if (nameIs(key, pLoader, "colorr")) {
                    ActionTintFrame* made = new ActionTintFrame();
                    made->setColor(vxc3(static_cast<unsigned char>(valueToInt(value)),
                                        static_cast<unsigned char>(green), static_cast<unsigned char>(blue)));
                    add(made, kKeyframeTint);
                }
            }
        }
    }
    initActionNodeFromRoot(root);
}

void ActionNode::initActionNodeFromRoot(VXObject* root) {
    // A root that is not a widget leaves the binding as it was.
    ui::Widget* rootWidget = dynamic_cast<ui::Widget*>(root);
    if (!rootWidget) return;
    ui::Widget* widget = ui::UIHelper::seekActionWidgetByActionTag(rootWidget, m_actionTag);
    if (widget) setObject(widget);
}

//
// Building and playing
//

void ActionNode::setUnitTime(float fTime) {
    // The build is redone at once, so the step durations always follow the current unit time.
    m_unitTime = fTime;
    refreshActionProperty();
}

VXNode* ActionNode::getActionNode() { return dynamic_cast<VXNode*>(m_object); }

VXSpawn* ActionNode::refreshActionProperty() {
    // With no node bound this returns before building, so an earlier spawn, if any, stays in
    // place.
    if (!getActionNode()) return nullptr;
    VXArray* trackActions = VXArray::create();
    for (int track = 0; track < m_frameArrayNum; track++) {
        VXArray* frames = getFrames(track);
        const unsigned int count = frames->count();
        if (count == 0) continue;
        VXArray* steps = VXArray::create();
        for (unsigned int i = 0; i < count; i++) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            VXActionInterval* step = nullptr;
            // A track's first frame gets a zero-length step, which snaps the widget to that value
            // before the timed steps run.
            if (i == 0) {
                step = frame->getAction(0);
            } else {
                ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                // For frames at 0, 10 and 20 with 0.1 s per frame, the steps last 0 s, 1 s and 1
                // s. Rotation turns by the difference from the previous frame; the other kinds go
                // to absolute values.
                step = frame->getAction(segmentDuration(previous, frame, m_unitTime), previous);
            }
            if (step) steps->addObject(step);
        }
        // A track whose frames all gave null adds nothing, and a node with no steps at all keeps a
        // null spawn.
        VXSequence* sequence = steps->count() > 0 ? VXSequence::create(steps) : nullptr;
        if (sequence) trackActions->addObject(sequence);
    }
    // What was built before goes, running or not: the action manager holds a running sequence
    // for as long as it runs.
    VX_SAFE_RELEASE_NULL(m_action);
    VX_SAFE_RELEASE_NULL(m_actionSpawn);
    if (trackActions->count() > 0) {
        // Tracks run at once, so the spawn ends when its longest track ends.
        m_actionSpawn = VXSpawn::create(trackActions);
        VX_SAFE_RETAIN(m_actionSpawn);
    }
    return m_actionSpawn;
}

void ActionNode::playAction() {
    if (!getActionNode()) {
        // A pass left unfinished when the widget went would otherwise hold the animation's end.
        VX_SAFE_RELEASE_NULL(m_action);
        return;
    }
    // Nothing is built before refreshActionProperty, so playing first does nothing.
    if (!m_actionSpawn) return;
    VX_SAFE_RELEASE_NULL(m_action);
    // A fresh sequence around the shared spawn on each play gives isActionDoneOnce a pass of its
    // own to watch.
    m_action = VXSequence::create(m_actionSpawn, nullptr);
    VX_SAFE_RETAIN(m_action);
    runAction();
}

void ActionNode::runAction() {
    VXNode* node = getActionNode();
    if (node && m_action) node->runAction(m_action);
}

void ActionNode::stopAction() {
    VXNode* node = getActionNode();
    if (node && m_action) node->stopAction(m_action);
}

// A node never played counts as done, so a caller waiting on all nodes is not held up by it.
bool ActionNode::isActionDoneOnce() { return m_action ? m_action->isDone() : true; }

int ActionNode::getFirstFrameIndex() {
    // The result is the smallest first index over the non-empty tracks, or 0 when every track is
    // empty.
    int first = 99999;
    bool any = false;
    for (int track = 0; track < m_frameArrayNum; track++) {
        VXArray* frames = getFrames(track);
        if (frames->count() == 0) continue;
        any = true;
        const int index = static_cast<ActionFrame*>(frames->objectAtIndex(0))->getFrameIndex();
        if (index < first) first = index;
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex() {
    // The result is the largest last index over the non-empty tracks, or 0 when every track is
    // empty.
    int last = -1;
    bool any = false;
    for (int track = 0; track < m_frameArrayNum; track++) {
        VXArray* frames = getFrames(track);
        if (frames->count() == 0) continue;
        any = true;
        const int index = static_cast<ActionFrame*>(frames->lastObject())->getFrameIndex();
        if (index > last) last = index;
    }
    return any ? last : 0;
}

//
// Timeline
//

void ActionNode::updateActionToTimeLine(float fTime) {
    // In each track the first frame at or after fTime is found. An exact match is applied fully. A
    // time before the first frame shows the first frame. A time between two frames applies the
    // earlier frame, then part of the later one. A time past the last frame leaves that track
    // untouched.
    for (int track = 0; track < m_frameArrayNum; track++) {
        VXArray* frames = getFrames(track);
        const unsigned int count = frames->count();
        for (unsigned int i = 0; i < count; i++) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            const float frameTime = static_cast<float>(frame->getFrameIndex()) * m_unitTime;
            // The comparison is an exact float equality; a time only close to a frame falls
            // through to the between-frames case.
            if (frameTime == fTime) {
                easingToFrame(1.0f, 1.0f, nullptr, frame);
                break;
            }
            if (frameTime > fTime) {
                if (i == 0) {
                    easingToFrame(1.0f, 1.0f, nullptr, frame);
                } else {
                    ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                    const float previousTime = static_cast<float>(previous->getFrameIndex()) * m_unitTime;
                    const float duration = segmentDuration(previous, frame, m_unitTime);
                    // Applying the earlier frame in full first sets the start state that the
                    // partial step moves away from.
                    easingToFrame(duration, 1.0f, nullptr, previous);
                    // Frames at 10 and 20, 0.1 s a frame and fTime 1.5 give previousTime 1.0,
                    // duration 1.0 and progress 0.5. A zero duration is treated as already
                    // arrived, so there is no division by zero.
                    easingToFrame(duration, duration > 0 ? (fTime - previousTime) / duration : 1.0f, previous,
                                  frame);
                }
                break;
            }
        }
    }
}

void ActionNode::easingToFrame(float fDuration, float fDelayTime, ActionFrame* srcFrame, ActionFrame* destFrame) {
    VXNode* node = getActionNode();
    VXActionInterval* action = destFrame ? destFrame->getAction(fDuration, srcFrame) : nullptr;
    if (!node || !action) return;
    // The action is started on the node and posed at once at its 0 to 1 progress; it is never
    // scheduled, so nothing runs on later frames.
    action->startWithTarget(node);
    action->update(fDelayTime);
}

}  // namespace extension
}  // namespace vexa
