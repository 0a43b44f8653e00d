// The components of one node, keyed by name.
#ifndef VEXA_SUPPORT_COMPONENT_VXCOMPONENTCONTAINER_H
#define VEXA_SUPPORT_COMPONENT_VXCOMPONENTCONTAINER_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXComponent;
class VXDictionary;
class VXNode;

/**
 * Every node creates one in its constructor and deletes it with itself. The container retains
 * its components, tells each when it is attached (`onEnter`) and detached (`onExit`), and
 * updates them from the node's per-frame update. Adding a component does not schedule the
 * node's update. Components may add and remove components from these callbacks.
 */
class VXComponentContainer {
public:
    explicit VXComponentContainer(VXNode* pNode);
    virtual ~VXComponentContainer();

    /** The component stored under `pName`, or null. */
    virtual VXComponent* get(const char* pName) const;
    /** Attaches `pCom` under its name; false when a component of that name is attached. */
    virtual bool add(VXComponent* pCom);
    /** Detaches and releases the component of that name; false when there is none. */
    virtual bool remove(const char* pName);
    /** Detaches and releases `pCom`; true also when it was not attached. */
    virtual bool remove(VXComponent* pCom);
    /** Detaches every component, then stops the owner's per-frame update. */
    virtual void removeAll();
    /** Updates every component in the order they were added (enabled or not). */
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    VXDictionary* m_pComponents;  // null until the first add
    VXNode* m_pOwner;             // not retained

    VXComponentContainer(const VXComponentContainer&) = delete;
    VXComponentContainer& operator=(const VXComponentContainer&) = delete;
};

NS_VX_END

#endif  // VEXA_SUPPORT_COMPONENT_VXCOMPONENTCONTAINER_H
