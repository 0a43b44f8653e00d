/*
 * Stores a node's components in a dictionary keyed by their names and created on the first add.
 * Attaching sets the owner and then calls onEnter. Detaching calls onExit and clears the owner
 * before the dictionary entry is dropped. That entry is searched for again by identity, since the
 * callbacks may reshape the dictionary. visit relies on the cleared owner to skip components
 * detached mid-frame.
 */
#include "support/component/VXComponentContainer.h"

#include <vector>

#include "base_nodes/VXNode.h"
#include "foundation/VXDictionary.h"
#include "support/component/VXComponent.h"

NS_VX_BEGIN

namespace {

// The element that holds `pCom`, or null.
VXDictElement* findElement(VXDictionary* pDict, VXComponent* pCom) {
    VXDictElement* pElement = nullptr;
    VXDICT_FOREACH(pDict, pElement) {
        if (pElement->getObject() == pCom) return pElement;
    }
    return nullptr;
}

}  // namespace

VXComponentContainer::VXComponentContainer(VXNode* pNode) : m_pComponents(nullptr), m_pOwner(pNode) {}

VXComponentContainer::~VXComponentContainer() { VX_SAFE_RELEASE(m_pComponents); }

VXComponent* VXComponentContainer::get(const char* pName) const {
    if (pName == nullptr || m_pComponents == nullptr) {
        return nullptr;
    }
    // Null both when the name is missing and when the stored object is no component.
    return dynamic_cast<VXComponent*>(m_pComponents->objectForKey(pName));
}

bool VXComponentContainer::add(VXComponent* pCom) {
    if (pCom == nullptr) {
        return false;
    }
    if (m_pComponents == nullptr) {
        m_pComponents = VXDictionary::create();
        m_pComponents->retain();
    }
    // Names are the keys, so two components never named both use the empty name and the second is
    // refused.
    if (dynamic_cast<VXComponent*>(m_pComponents->objectForKey(pCom->getName()))) {
        return false;
    }
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, pCom->getName());
    pCom->onEnter();
    return true;
}

bool VXComponentContainer::remove(const char* pName) {
    if (pName == nullptr || m_pComponents == nullptr || m_pComponents->count() == 0) {
        return false;
    }
    VXComponent* pCom = dynamic_cast<VXComponent*>(m_pComponents->objectForKey(pName));
    if (pCom == nullptr) {
        return false;
    }
    pCom->onExit();
    pCom->setOwner(nullptr);
    // onExit may have changed the container: only the entry still holding this component goes.
    if (VXDictElement* pElement = findElement(m_pComponents, pCom)) {
        m_pComponents->removeObjectForElememt(pElement);
    }
    return true;
}

bool VXComponentContainer::remove(VXComponent* pCom) {
    if (m_pComponents == nullptr) {
        return false;
    }
    if (findElement(m_pComponents, pCom)) {
        pCom->onExit();
        pCom->setOwner(nullptr);
        if (VXDictElement* pElement = findElement(m_pComponents, pCom)) {
            m_pComponents->removeObjectForElememt(pElement);
        }
    }
    return true;
}

void VXComponentContainer::removeAll() {
    if (m_pComponents == nullptr) {
        return;
    }
    // Always takes the current first element, so components removed by another's onExit are
    // already gone from the list and never visited stale.
    while (VXDictElement* pElement = m_pComponents->m_pElements) {
        VXComponent* pCom = static_cast<VXComponent*>(pElement->getObject());
        // Retained so the component outlives the dictionary's release while onExit and setOwner
        // still run on it.
        pCom->retain();
        m_pComponents->removeObjectForElememt(pElement);
        pCom->onExit();
        pCom->setOwner(nullptr);
        pCom->release();
    }
    // Runs once the loop ends, even when the dictionary was already empty; only a container that
    // never had a component skips it.
    m_pOwner->unscheduleUpdate();
}

void VXComponentContainer::visit(float fDelta) {
    if (m_pComponents == nullptr) {
        return;
    }
    // A component's update may detach others: work on a retained snapshot and skip those that
    // are no longer attached here when their turn comes.
    VXComponent* local[8];
    std::vector<VXComponent*> spill;
    const unsigned int count = m_pComponents->count();
    VXComponent** snapshot = local;
    // Up to eight components use the stack array; more spill into a vector sized to the count.
    if (count > sizeof(local) / sizeof(local[0])) {
        spill.resize(count);
        snapshot = spill.data();
    }
    unsigned int n = 0;
    VXDictElement* pElement = nullptr;
    VXDICT_FOREACH(m_pComponents, pElement) {
        VXComponent* pCom = static_cast<VXComponent*>(pElement->getObject());
        pCom->retain();
        snapshot[n++] = pCom;
    }
    for (unsigned int i = 0; i < n; ++i) {
        // A component detached earlier in this loop has a null owner by now, so it is skipped but
        // still released.
        if (snapshot[i]->getOwner() == m_pOwner) {
            snapshot[i]->update(fDelta);
        }
        snapshot[i]->release();
    }
}

bool VXComponentContainer::isEmpty() const { return m_pComponents == nullptr || m_pComponents->count() == 0; }

NS_VX_END
