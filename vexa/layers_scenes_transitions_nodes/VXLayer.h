// Window-sized nodes that take input (touches, the back and menu keys, accelerometer samples),
// and the coloured and gradient rectangles built on them.
#ifndef VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXLAYER_H
#define VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXLAYER_H

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "keypad_dispatcher/VXKeypadDelegate.h"
#include "platform/VXAccelerometerDelegate.h"
#include "touch_dispatcher/VXTouchDelegate.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXTouchScriptHandlerEntry;
class VXScriptHandlerEntry;

/** How a layer takes touches. */
typedef enum {
    /** As sets, through the vxTouches* callbacks, after the targeted handlers. */
    kVXTouchesAllAtOnce = 0,
    /** One at a time through the vxTouch* callbacks; a claimed touch is swallowed. */
    kVXTouchesOneByOne = 1,
} vxTouchesMode;

/**
 * A node of the window's size that can receive input. While it is running and a kind of input
 * is enabled it is registered with the director's dispatcher for it (which retains it); it
 * unregisters when it leaves the running scene. A layer that is not running keeps only the
 * flags. It registers for touches before its children enter, so a child layer of the same
 * priority is offered touches first.
 */
class VXLayer : public VXNode, public VXTouchDelegate, public VXAccelerometerDelegate, public VXKeypadDelegate {
public:
    VXLayer();
    virtual ~VXLayer();

    /** Window-sized; touch and accelerometer off (the keypad flag is kept). False without a
     *  director. */
    virtual bool init();
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();

    /** Claims every touch offered (mode 1); layers that take touches override these. */
    virtual bool vxTouchBegan(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchMoved(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchEnded(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchCancelled(VXTouch* pTouch, VXEvent* pEvent);
    virtual void vxTouchesBegan(VXSet* pTouches, VXEvent* pEvent);
    virtual void vxTouchesMoved(VXSet* pTouches, VXEvent* pEvent);
    virtual void vxTouchesEnded(VXSet* pTouches, VXEvent* pEvent);
    virtual void vxTouchesCancelled(VXSet* pTouches, VXEvent* pEvent);

    virtual void didAccelerate(VXAcceleration* pAccelerationValue);

    /** Mode 0: a standard handler at priority 0; mode 1: a targeted, swallowing handler at
     *  the touch priority. A script touch handler chooses instead. */
    virtual void registerWithTouchDispatcher();
    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = 0,
                                            bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    /** Registers or unregisters at once when running. */
    virtual void setTouchEnabled(bool value);
    /** Re-registers when touch is enabled. */
    virtual void setTouchMode(vxTouchesMode mode);
    virtual int getTouchMode();
    /** Re-registers when touch is enabled: the layer goes before the other handlers of its
     *  new priority. */
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    /** Passed on only while enabled and running. */
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);
    virtual void keyBackClicked();
    virtual void keyMenuClicked();

    VXTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    VXScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    VXScriptHandlerEntry* getScriptAccelerateHandlerEntry() { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;

private:
    int executeScriptTouchHandler(int nEventType, VXTouch* pTouch);
    int executeScriptTouchHandler(int nEventType, VXSet* pTouches);

    VXTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    VXScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
    VXScriptHandlerEntry* m_pScriptAccelerateHandlerEntry;
    int m_nTouchPriority;
    vxTouchesMode m_eTouchMode;
};

/**
 * A layer with colour and opacity, cascading exactly as VXNodeRGBA does.
 */
class VXLayerRGBA : public VXLayer, public VXRGBAProtocol {
public:
    VXLayerRGBA();
    virtual ~VXLayerRGBA();

    /** VXLayer::init, then opaque white with both cascade flags off. */
    virtual bool init();

    virtual unsigned char getOpacity();
    virtual unsigned char getDisplayedOpacity();
    virtual void setOpacity(unsigned char opacity);
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);

    virtual const vxColor3B& getColor();
    virtual const vxColor3B& getDisplayedColor();
    virtual void setColor(const vxColor3B& color);
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    /** Nothing; false. */
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB();

protected:
    unsigned char m_displayedOpacity;
    unsigned char m_realOpacity;
    vxColor3B m_displayedColor;
    vxColor3B m_realColor;
    bool m_bCascadeOpacityEnabled;
    bool m_bCascadeColorEnabled;
};

/**
 * A solid rectangle of one colour over the content size, drawn as one triangle strip with the
 * "ShaderPositionColor" program. The vertex colours follow setColor and setOpacity; a colour
 * or opacity cascaded from a parent does not rebuild them.
 */
class VXLayerColor : public VXLayerRGBA, public VXBlendProtocol {
public:
    VXLayerColor();
    virtual ~VXLayerColor();

    /** Transparent black over the window, or null. */
    static VXLayerColor* create();
    /** `color` over (width, height), or null. */
    static VXLayerColor* create(const vxColor4B& color, float width, float height);
    /** `color` over the window; always returns the layer. */
    static VXLayerColor* create(const vxColor4B& color);

    virtual bool init();
    virtual void setContentSize(const VXSize& var);
    virtual void draw();
    virtual void setOpacity(unsigned char opacity);
    virtual void setColor(const vxColor3B& color);

    /** Always true; sets the blend function to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). */
    virtual bool initWithColor(const vxColor4B& color, float width, float height);
    virtual bool initWithColor(const vxColor4B& color);

    virtual vxBlendFunc getBlendFunc();
    virtual void setBlendFunc(vxBlendFunc blendFunc);

    /** Every vertex gets the displayed colour and opacity. */
    virtual void updateColor();

    /** The triangle strip (0, 0), (w, 0), (0, h), (w, h) and its colours. */
    const vxVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const vxColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    vxVertex2F m_pSquareVertices[4];
    vxColor4F m_pSquareColors[4];
    vxBlendFunc m_tBlendFunc;
};

/**
 * A rectangle shaded from a start colour and opacity to an end colour and opacity along a
 * vector. The start colour is the layer's own colour. With compressed interpolation the
 * vector's components are stretched so that a diagonal still reaches both end colours.
 */
class VXLayerGradient : public VXLayerColor {
public:
    VXLayerGradient();
    virtual ~VXLayerGradient();

    /** Opaque black to opaque black over the window, or null. */
    static VXLayerGradient* create();

    virtual bool init();
    virtual void updateColor();

    /** Vector (0, -1): top to bottom. */
    virtual bool initWithColor(const vxColor4B& start, const vxColor4B& end);
    virtual bool initWithColor(const vxColor4B& start, const vxColor4B& end, const VXPoint& v);
    using VXLayerColor::initWithColor;

    virtual const vxColor3B& getStartColor();
    virtual void setStartColor(const vxColor3B& color);
    virtual const vxColor3B& getEndColor();
    virtual void setEndColor(const vxColor3B& color);
    virtual unsigned char getStartOpacity();
    virtual void setStartOpacity(unsigned char o);
    virtual unsigned char getEndOpacity();
    virtual void setEndOpacity(unsigned char o);
    virtual const VXPoint& getVector();
    virtual void setVector(const VXPoint& var);
    virtual void setCompressedInterpolation(bool bCompressedInterpolation);
    virtual bool isCompressedInterpolation();

protected:
    vxColor3B m_endColor;
    unsigned char m_cStartOpacity;
    unsigned char m_cEndOpacity;
    VXPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

NS_VX_END

#endif  // VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXLAYER_H
