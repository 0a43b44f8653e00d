// A named piece of behaviour attached to a node, updated with the node's per-frame update.
#ifndef VEXA_SUPPORT_COMPONENT_VXCOMPONENT_H
#define VEXA_SUPPORT_COMPONENT_VXCOMPONENT_H

#include <string>

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXNode;

/** The base of the editor files' render, audio, attribute and controller components. */
class VXComponent : public VXObject {
public:
    VXComponent();
    virtual ~VXComponent();

    static VXComponent* create();

    /** Called from the owner's update while the owner's update is scheduled. */
    virtual void update(float delta);
    virtual bool init();
    /** Attached to a node. */
    virtual void onEnter();
    /** Detached from its node. */
    virtual void onExit();
    virtual bool serialize(void* r);
    /** Kept for the subclasses; the container updates disabled components too. */
    virtual bool isEnabled() const;
    virtual void setEnabled(bool b);

    const char* getName() const { return m_strName.c_str(); }
    /** Copies the text; a null name becomes the empty one. */
    void setName(const char* pName) { m_strName = pName ? pName : ""; }
    VXNode* getOwner() const { return m_pOwner; }
    void setOwner(VXNode* pOwner) { m_pOwner = pOwner; }

protected:
    VXNode* m_pOwner;  // not retained
    std::string m_strName;
    bool m_bEnabled;
};

NS_VX_END

#endif  // VEXA_SUPPORT_COMPONENT_VXCOMPONENT_H
