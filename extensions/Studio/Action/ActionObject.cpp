/*
 * Loads one animation's settings and one ActionNode per animated widget from either the JSON or
 * the binary layout form, then drives playback. play stops everything, puts each widget at time 0,
 * starts each node's action and schedules simulationActionUpdate on the retained director
 * scheduler. That check returns early while any node still runs. Once all nodes are done, it
 * unschedules itself unless looping, hands off the pending callback exactly once and replays a
 * looping animation.
 */
#include "Studio/Action/ActionObject.h"

#include <cstring>

#include "Studio/Action/ActionNode.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "actions/VXActionInstant.h"
#include "platform/VXPlatformMacros.h"

namespace vexa {
namespace extension {

ActionObject::ActionObject()
    : m_actionNodeList(nullptr), m_loop(false), m_unitTime(0.1f), m_pScheduler(nullptr), m_callback(nullptr) {
    // The list is created autoreleased; this retain keeps it for the object's lifetime and is
    // balanced in the destructor.
    m_actionNodeList = VXArray::create();
    m_actionNodeList->retain();
    // Held so that play, stop and the end check schedule and unschedule on the same scheduler;
    // released in the destructor.
    m_pScheduler = VXDirector::sharedDirector()->getScheduler();
    VX_SAFE_RETAIN(m_pScheduler);
}

ActionObject::~ActionObject() {
    VX_SAFE_RELEASE(m_actionNodeList);
    VX_SAFE_RELEASE(m_pScheduler);
    // A callback still pending when the animation goes is dropped unrun.
    VX_SAFE_RELEASE(m_callback);
}

// A null name is stored as an empty string, so getName never returns null.
void ActionObject::setName(const char* name) { m_name = name ? name : ""; }

void ActionObject::setUnitTime(float fTime) {
    m_unitTime = fTime;
    VXObject* node = nullptr;
    VXARRAY_FOREACH(m_actionNodeList, node) { static_cast<ActionNode*>(node)->setUnitTime(m_unitTime); }
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, VXObject* root) {
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    setName(json->getStringValue_json(dic, "name"));
    setLoop(json->getBooleanValue_json(dic, "loop"));
    // Stored directly, because each node built below receives the value through setUnitTime right
    // after its own init.
    m_unitTime = json->getFloatValue_json(dic, "unittime");
    const int count = json->getArrayCount_json(dic, "actionnodelist");
    for (int i = 0; i < count; i++) {
        ActionNode* node = new ActionNode();
        node->autorelease();
        node->initWithDictionary(json->getDictionaryFromArray_json(dic, "actionnodelist", i), root);
        // Set after init so that the node rebuilds its action from the frames it has just read.
        node->setUnitTime(m_unitTime);
        m_actionNodeList->addObject(node);
    }
}

void ActionObject::initWithBinary(DocLoader* pLoader, stExpDocNode* pNode, VXObject* root) {
    if (!pLoader || !pNode) return;
    stExpDocNode* nodeList = nullptr;
    // Keys may come in any order. The node list is only remembered during this pass and read after
    // it, so its nodes get the unit time even when "unittime" follows "actionnodelist".
    const int count = pNode->GetChildNum();
    stExpDocNode* children = pNode->GetChildArray(pLoader);
    for (int i = 0; i < count; i++) {
        stExpDocNode* child = children + i;
        const char* key = child->GetName(pLoader);
        if (!key) continue;
        if (std::strcmp(key, "name") == 0) {
            setName(child->GetValue(pLoader));
        } else if (std::strcmp(key, "loop") == 0) {
            // Only the integer 1 means looping; "2" reads as false, and so does "true", since
            // valueToInt finds no leading digits there and gives 0.
            setLoop(ActionNode::valueToInt(child->GetValue(pLoader)) == 1);
        } else if (std::strcmp(key, "unittime") == 0) {
            m_unitTime = ActionNode::valueToFloat(child->GetValue(pLoader));
        } else if (std::strcmp(key, "actionnodelist") == 0) {
            nodeList = child;
        }
    }
    // Without an "actionnodelist" child the animation has no nodes, so a play finishes on its
    // first check.
    if (!nodeList) return;
    const int nodeCount = nodeList->GetChildNum();
    stExpDocNode* entries = nodeList->GetChildArray(pLoader);
    for (int i = 0; i < nodeCount; i++) {
        ActionNode* node = new ActionNode();
        node->autorelease();
        node->initWithBinary(pLoader, entries + i, root);
        node->setUnitTime(m_unitTime);
        m_actionNodeList->addObject(node);
    }
}

void ActionObject::play() {
    // Stopping first removes any earlier check and running actions, so playing again restarts from
    // time 0 instead of layering a second pass.
    stop();
    updateToFrameByTime(0.0f);
    VXObject* node = nullptr;
    VXARRAY_FOREACH(m_actionNodeList, node) { static_cast<ActionNode*>(node)->playAction(); }
    if (!m_pScheduler) return;
    if (m_loop) {
        // An interval of 0 runs the check every frame; a non-looping check is removed by
        // simulationActionUpdate when the pass ends.
        m_pScheduler->scheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f,
                                       kVXRepeatForever, 0.0f, false);
    } else {
        m_pScheduler->scheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f, false);
    }
}

void ActionObject::play(VXCallFunc* func) {
    // Retained before the old callback is released, so passing the callback that is already
    // pending does not free it in between.
    VX_SAFE_RETAIN(func);
    play();
    VX_SAFE_RELEASE(m_callback);
    m_callback = func;
}

void ActionObject::stop() {
    VXObject* node = nullptr;
    VXARRAY_FOREACH(m_actionNodeList, node) { static_cast<ActionNode*>(node)->stopAction(); }
    if (m_pScheduler) {
        m_pScheduler->unscheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this);
    }
}

void ActionObject::updateToFrameByTime(float fTime) {
    VXObject* node = nullptr;
    VXARRAY_FOREACH(m_actionNodeList, node) { static_cast<ActionNode*>(node)->updateActionToTimeLine(fTime); }
}

void ActionObject::simulationActionUpdate(float dt) {
    VX_UNUSED_PARAM(dt);
    VXObject* node = nullptr;
    VXARRAY_FOREACH(m_actionNodeList, node) {
        // Any node still running ends this frame's check; an empty node list counts as done at
        // once.
        if (!static_cast<ActionNode*>(node)->isActionDoneOnce()) return;
    }
    // The callback may drop the last other reference to this object (a layout reloaded).
    retain();
    // A finished pass that will not loop needs no further checks. Unscheduled before the
    // callback, so that a callback that plays this animation again keeps its new check.
    if (!m_loop && m_pScheduler) {
        m_pScheduler->unscheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this);
    }
    if (m_callback) {
        // The field is cleared before execute, so the callback runs once, and a callback that
        // calls play(func) keeps its new callback instead of having it released here.
        VXCallFunc* callback = m_callback;
        m_callback = nullptr;
        callback->execute();
        callback->release();
    }
    // Replays from time 0; play stops the nodes, unschedules this check and schedules it afresh.
    if (m_loop) play();
    // Balances the retain above and may destroy this object, so nothing may touch members after
    // it.
    release();
}

}  // namespace extension
}  // namespace vexa
