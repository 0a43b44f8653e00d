#include "actions/VXActionManager.h"

#include <cstdlib>

#include "base_nodes/VXNode.h"
#include "support/data_support/vxCArray.h"
#include "uthash.h"

NS_VX_BEGIN

// The entry of one target. Allocated zero-filled and freed by the manager.
struct _hashElement {
    _vxArray* actions;        // in order of addition; retains each action
    VXObject* target;         // retained while the entry exists
    unsigned int actionIndex;  // action being stepped; adjusted by removals
    VXAction* currentAction;  // null between steps
    bool currentActionSalvaged;  // removed during its own step, retained until the step returns
    bool paused;
    UT_hash_handle hh;
};

VXActionManager::VXActionManager()
    : m_pTargets(nullptr), m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false) {}

VXActionManager::~VXActionManager() {
    for (_hashElement* pElement = m_pTargets; pElement != nullptr;) {
        VXObject* pTarget = pElement->target;
        pElement = static_cast<_hashElement*>(pElement->hh.next);
        removeAllActionsFromTarget(pTarget);
    }
}

void VXActionManager::deleteHashElement(_hashElement* pElement) {
    // Unlinked before anything is released: an action's or the target's destructor may call back in.
    HASH_DEL(m_pTargets, pElement);
    _vxArray* pActions = pElement->actions;
    VXObject* pTarget = pElement->target;
    free(pElement);
    vxArrayFree(pActions);
    pTarget->release();
}

void VXActionManager::actionAllocWithHashElement(_hashElement* pElement) {
    if (pElement->actions == nullptr) {
        pElement->actions = vxArrayNew(4);
    } else if (pElement->actions->num == pElement->actions->max) {
        vxArrayDoubleCapacity(pElement->actions);
    }
}

void VXActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement) {
    VXAction* pAction = static_cast<VXAction*>(pElement->actions->arr[uIndex]);
    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    vxArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // Keeps the update loop on the next unvisited action (wraps at 0; the loop's increment
    // brings it back).
    if (pElement->actionIndex >= uIndex) {
        pElement->actionIndex--;
    }

    if (pElement->actions->num == 0) {
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteHashElement(pElement);
        }
    }
}

void VXActionManager::pauseTarget(VXObject* pTarget) {
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement) {
        pElement->paused = true;
    }
}

void VXActionManager::resumeTarget(VXObject* pTarget) {
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement) {
        pElement->paused = false;
    }
}

void VXActionManager::addAction(VXAction* pAction, VXNode* pNode, bool paused) {
    if (pAction == nullptr || pNode == nullptr) {
        return;
    }
    VXObject* pTarget = pNode;
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement) {
        pElement = static_cast<_hashElement*>(calloc(1, sizeof(*pElement)));
        pElement->paused = paused;
        pTarget->retain();
        pElement->target = pTarget;
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }

    actionAllocWithHashElement(pElement);
    vxArrayAppendObject(pElement->actions, pAction);
    pAction->startWithTarget(pNode);
}

void VXActionManager::removeAllActionsFromTarget(VXObject* pTarget) {
    if (pTarget == nullptr) {
        return;
    }
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement) {
        return;
    }

    if (pElement->currentAction && !pElement->currentActionSalvaged &&
        vxArrayContainsObject(pElement->actions, pElement->currentAction)) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
    vxArrayRemoveAllObjects(pElement->actions);
    // As if each had gone through removeActionAtIndex: a running update goes on at index 0,
    // where an action run on the target during this step now sits.
    pElement->actionIndex = VX_INVALID_INDEX;
    if (m_pCurrentTarget == pElement) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteHashElement(pElement);
    }
}

void VXActionManager::removeAction(VXAction* pAction) {
    if (pAction == nullptr) {
        return;
    }
    VXObject* pTarget = pAction->getOriginalTarget();
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement) {
        return;
    }
    const unsigned int uIndex = vxArrayGetIndexOfObject(pElement->actions, pAction);
    if (uIndex != VX_INVALID_INDEX) {
        removeActionAtIndex(uIndex, pElement);
    }
}

void VXActionManager::update(float dt) {
    for (_hashElement* pElement = m_pTargets; pElement != nullptr;) {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;

        if (!pElement->paused && pElement->actions) {
            // The count is re-read before every action: actions added during the turn are
            // stepped in the same frame.
            for (pElement->actionIndex = 0; pElement->actionIndex < pElement->actions->num;
                 pElement->actionIndex++) {
                pElement->currentAction = static_cast<VXAction*>(pElement->actions->arr[pElement->actionIndex]);
                if (pElement->currentAction == nullptr) {
                    continue;
                }

                pElement->currentActionSalvaged = false;
                pElement->currentAction->step(dt);

                if (pElement->currentActionSalvaged) {
                    // Removed during its own step: neither asked whether done nor stopped.
                    pElement->currentAction->release();
                } else if (pElement->currentAction->isDone()) {
                    pElement->currentAction->stop();
                    VXAction* pAction = pElement->currentAction;
                    pElement->currentAction = nullptr;
                    removeAction(pAction);
                }
                pElement->currentAction = nullptr;
            }
        }

        // The entry may be deleted now, so its successor is read first.
        _hashElement* pNext = static_cast<_hashElement*>(pElement->hh.next);
        if (m_bCurrentTargetSalvaged && pElement->actions->num == 0) {
            deleteHashElement(pElement);
        }
        pElement = pNext;
    }
    m_pCurrentTarget = nullptr;
}

NS_VX_END
