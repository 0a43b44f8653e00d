// Small interfaces that nodes and the director implement or accept.
#ifndef VEXA_VXPROTOCOLS_H
#define VEXA_VXPROTOCOLS_H

#include "vxTypes.h"

NS_VX_BEGIN

/**
 * A node with colour and opacity. It keeps the real values (what was set on it) and the
 * displayed ones (what it draws with): the real values modulated by the parent's displayed
 * values when cascading is on. Values are pushed down at the moment of a change, not per frame.
 */
class VXRGBAProtocol {
public:
    virtual ~VXRGBAProtocol() {}

    virtual void setColor(const vxColor3B& color) = 0;
    virtual const vxColor3B& getColor() = 0;
    virtual const vxColor3B& getDisplayedColor() = 0;
    virtual unsigned char getDisplayedOpacity() = 0;
    virtual unsigned char getOpacity() = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    /** Recomputes the displayed colour from the parent's and passes it on when cascading. */
    virtual void updateDisplayedColor(const vxColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    /** Recomputes the displayed opacity from the parent's and passes it on when cascading. */
    virtual void updateDisplayedOpacity(unsigned char parentOpacity) = 0;
};

/** A node drawn with a blend function of its own. */
class VXBlendProtocol {
public:
    virtual ~VXBlendProtocol() {}
    virtual void setBlendFunc(vxBlendFunc blendFunc) = 0;
    virtual vxBlendFunc getBlendFunc() = 0;
};

/** A node that shows a text (the label classes). */
class VXLabelProtocol {
public:
    virtual ~VXLabelProtocol() {}
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;
};

class VXTexture2D;

/** A node drawn from one texture (sprites, batch nodes, atlas nodes, particles). */
class VXTextureProtocol : public VXBlendProtocol {
public:
    virtual VXTexture2D* getTexture() = 0;
    virtual void setTexture(VXTexture2D* texture) = 0;
};

/** Rebuilds the projection when the director's projection is the custom one. */
class VXDirectorDelegate {
public:
    virtual ~VXDirectorDelegate() {}
    virtual void updateProjection() = 0;
};

NS_VX_END

#endif  // VEXA_VXPROTOCOLS_H
