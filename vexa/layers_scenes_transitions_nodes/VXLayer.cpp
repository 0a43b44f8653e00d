/*
 * Layers that take input and layers that paint a colour. VXLayer registers with the director's
 * touch and keypad dispatchers, and as accelerometer delegate, only while it is running (onEnter
 * to onExit); its enable setters act at once only when running. Events reach the script engine
 * only for layers with a script type or handler. VXLayerRGBA keeps a real colour and opacity plus
 * a displayed one modulated by the parent's, and passes it to children only when cascading is on.
 * VXLayerColor draws its content box as a four-vertex strip of per-corner colours, which
 * VXLayerGradient fills by blending a start and end colour along a vector.
 */
#include "layers_scenes_transitions_nodes/VXLayer.h"

#include <cmath>

#include "VXDirector.h"
#include "base_nodes/vxRGBACascade.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"
#include "platform/VXAccelerometer.h"
#include "platform/VXGL.h"
#include "script_support/VXScriptSupport.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

NS_VX_BEGIN

namespace {

// Each helper reaches a director subsystem and yields null, or does nothing, when there is no
// director or no accelerometer, so callers only test the returned dispatcher.
VXScriptEngine* scriptEngine() {
    return VXScriptEngineManager::sharedManager()->getScriptEngine();
}

VXTouchDispatcher* touchDispatcher() {
    VXDirector* pDirector = VXDirector::sharedDirector();
    return pDirector ? pDirector->getTouchDispatcher() : nullptr;
}

VXKeypadDispatcher* keypadDispatcher() {
    VXDirector* pDirector = VXDirector::sharedDirector();
    return pDirector ? pDirector->getKeypadDispatcher() : nullptr;
}

void accelerometerSetDelegate(VXAccelerometerDelegate* pDelegate) {
    VXDirector* pDirector = VXDirector::sharedDirector();
    if (pDirector && pDirector->getAccelerometer()) pDirector->getAccelerometer()->setDelegate(pDelegate);
}

void accelerometerSetInterval(float seconds) {
    VXDirector* pDirector = VXDirector::sharedDirector();
    if (pDirector && pDirector->getAccelerometer()) pDirector->getAccelerometer()->setAccelerometerInterval(seconds);
}

}  // namespace

// VXLayer

VXLayer::VXLayer()
    : m_bTouchEnabled(false),
      m_bAccelerometerEnabled(false),
      m_bKeypadEnabled(false),
      m_pScriptTouchHandlerEntry(nullptr),
      m_pScriptKeypadHandlerEntry(nullptr),
      m_pScriptAccelerateHandlerEntry(nullptr),
      m_nTouchPriority(0),
      m_eTouchMode(kVXTouchesAllAtOnce) {
    m_bIgnoreAnchorPointForPosition = true;
    // Set through VXNode's setter directly, bypassing any override in a subclass.
    VXNode::setAnchorPoint(VXPoint(0.5f, 0.5f));
}

VXLayer::~VXLayer() {
    // Drops any script handler entries the layer still holds.
    VX_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    VX_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    VX_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

bool VXLayer::init() {
    // Without a director the layer cannot size itself and init fails. Otherwise it covers the
    // whole window.
    VXDirector* pDirector = VXDirector::sharedDirector();
    if (pDirector == nullptr) {
        return false;
    }
    setContentSize(pDirector->getWinSize());
    // Touch and accelerometer are turned off again, but the keypad flag is left as it was.
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void VXLayer::registerWithTouchDispatcher() {
    VXTouchDispatcher* pDispatcher = touchDispatcher();
    if (pDispatcher == nullptr) {
        return;
    }
    // A script touch handler decides the registration over the layer's own mode and priority.
    // Standard delegates always use priority 0. Targeted delegates take the handler's priority and
    // swallow setting, or the layer's priority with swallowing always on.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            pDispatcher->addStandardDelegate(this, 0);
        } else {
            pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                             m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    } else if (m_eTouchMode == kVXTouchesAllAtOnce) {
        pDispatcher->addStandardDelegate(this, 0);
    } else {
        pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void VXLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches) {
    // Any earlier entry is released first, so only one handler is held. The dispatcher
    // registration is not changed here: the entry's settings apply from the next
    // registerWithTouchDispatcher, which runs on the next enable while running or on onEnter.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry = VXTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    // Kept until unregisterScriptTouchHandler or the destructor releases it.
    m_pScriptTouchHandlerEntry->retain();
}

void VXLayer::unregisterScriptTouchHandler() {
    VX_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

int VXLayer::executeScriptTouchHandler(int nEventType, VXTouch* pTouch) {
    VXScriptEngine* pEngine = scriptEngine();
    // Without a script engine the result is 0, which makes vxTouchBegan decline the touch.
    return pEngine ? pEngine->layerTouchEvent(this, nEventType, pTouch) : 0;
}

int VXLayer::executeScriptTouchHandler(int nEventType, VXSet* pTouches) {
    VXScriptEngine* pEngine = scriptEngine();
    if (pEngine) {
        pEngine->layerTouchesEvent(this, nEventType, pTouches);
    }
    // The engine's result is not passed on, so a set of touches is never claimed or declined.
    return 0;
}

bool VXLayer::isTouchEnabled() {
    return m_bTouchEnabled;
}

void VXLayer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) {
        return;
    }
    m_bTouchEnabled = enabled;
    // When not running only the flag changes; onEnter and onExit do the registration from it.
    if (m_bRunning) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else if (VXTouchDispatcher* pDispatcher = touchDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
}

void VXLayer::setTouchMode(vxTouchesMode mode) {
    if (m_eTouchMode != mode) {
        m_eTouchMode = mode;
        if (m_bTouchEnabled) {
            // Off then on re-registers with the new mode. When not running, both calls just flip
            // the flag and back.
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

int VXLayer::getTouchMode() {
    return m_eTouchMode;
}

void VXLayer::setTouchPriority(int priority) {
    if (m_nTouchPriority != priority) {
        m_nTouchPriority = priority;
        if (m_bTouchEnabled) {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

int VXLayer::getTouchPriority() {
    return m_nTouchPriority;
}

bool VXLayer::isAccelerometerEnabled() {
    return m_bAccelerometerEnabled;
}

void VXLayer::setAccelerometerEnabled(bool enabled) {
    if (enabled == m_bAccelerometerEnabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        // While running, enabling makes this layer the delegate, and disabling sets the delegate
        // to null.
        accelerometerSetDelegate(enabled ? this : nullptr);
    }
}

void VXLayer::setAccelerometerInterval(double interval) {
    // The interval is not stored: set while disabled or not running, it is dropped.
    if (m_bAccelerometerEnabled && m_bRunning) {
        accelerometerSetInterval(static_cast<float>(interval));
    }
}

void VXLayer::didAccelerate(VXAcceleration* pAccelerationValue) {
    // Only layers with a script type forward readings; any other layer ignores them.
    if (m_eScriptType != kVXScriptTypeNone) {
        if (VXScriptEngine* pEngine = scriptEngine()) {
            pEngine->accelerometerEvent(this, pAccelerationValue);
        }
    }
}

bool VXLayer::isKeypadEnabled() {
    return m_bKeypadEnabled;
}

void VXLayer::setKeypadEnabled(bool enabled) {
    if (enabled == m_bKeypadEnabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        if (VXKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            if (enabled) {
                pDispatcher->addDelegate(this);
            } else {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

void VXLayer::keyBackClicked() {
    // Back goes to the script when a keypad handler entry exists or the layer uses object hooks,
    // while menu needs an entry.
    if (m_pScriptKeypadHandlerEntry || m_eScriptType == kVXScriptTypeWithObjectHooks) {
        if (VXScriptEngine* pEngine = scriptEngine()) {
            pEngine->layerKeyEvent(this, kVXScriptKeyBack);
        }
    }
}

void VXLayer::keyMenuClicked() {
    if (m_pScriptKeypadHandlerEntry) {
        if (VXScriptEngine* pEngine = scriptEngine()) {
            pEngine->layerKeyEvent(this, kVXScriptKeyMenu);
        }
    }
}

void VXLayer::onEnter() {
    // Registering before the children enter puts child layers of the same priority first.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }

    // Children enter after touch registration but before the accelerometer and keypad are set up.
    VXNode::onEnter();

    if (m_bAccelerometerEnabled) {
        accelerometerSetDelegate(this);
    }
    if (m_bKeypadEnabled) {
        if (VXKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            pDispatcher->addDelegate(this);
        }
    }
}

void VXLayer::onExit() {
    // Each input source is removed before the children exit. The flags stay set, so the next
    // onEnter registers again.
    if (m_bTouchEnabled) {
        if (VXTouchDispatcher* pDispatcher = touchDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bAccelerometerEnabled) {
        accelerometerSetDelegate(nullptr);
    }
    if (m_bKeypadEnabled) {
        if (VXKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }

    VXNode::onExit();
}

void VXLayer::onEnterTransitionDidFinish() {
    // The delegate is set once more when the transition finishes, after the call in onEnter.
    if (m_bAccelerometerEnabled) {
        accelerometerSetDelegate(this);
    }
    VXNode::onEnterTransitionDidFinish();
}

bool VXLayer::vxTouchBegan(VXTouch* pTouch, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        // A script layer claims the touch only when the handler returns nonzero. A layer without a
        // script claims every touch it is offered.
        return executeScriptTouchHandler(kVXScriptTouchBegan, pTouch) != 0;
    }
    return true;
}

void VXLayer::vxTouchMoved(VXTouch* pTouch, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchMoved, pTouch);
    }
}

void VXLayer::vxTouchEnded(VXTouch* pTouch, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchEnded, pTouch);
    }
}

void VXLayer::vxTouchCancelled(VXTouch* pTouch, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchCancelled, pTouch);
    }
}

void VXLayer::vxTouchesBegan(VXSet* pTouches, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchBegan, pTouches);
    }
}

void VXLayer::vxTouchesMoved(VXSet* pTouches, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchMoved, pTouches);
    }
}

void VXLayer::vxTouchesEnded(VXSet* pTouches, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchEnded, pTouches);
    }
}

void VXLayer::vxTouchesCancelled(VXSet* pTouches, VXEvent* pEvent) {
    VX_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kVXScriptTypeNone) {
        executeScriptTouchHandler(kVXScriptTouchCancelled, pTouches);
    }
}

// VXLayerRGBA

VXLayerRGBA::VXLayerRGBA()
    : m_displayedOpacity(255),
      m_realOpacity(255),
      m_displayedColor(vxWHITE),
      m_realColor(vxWHITE),
      m_bCascadeOpacityEnabled(false),
      m_bCascadeColorEnabled(false) {}

VXLayerRGBA::~VXLayerRGBA() {}

bool VXLayerRGBA::init() {
    if (!VXLayer::init()) {
        return false;
    }
    // Both values restart at opaque white with cascading off, even for a layer that is initialised
    // again after changes.
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = vxWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

unsigned char VXLayerRGBA::getOpacity() {
    return m_realOpacity;
}

unsigned char VXLayerRGBA::getDisplayedOpacity() {
    return m_displayedOpacity;
}

void VXLayerRGBA::setOpacity(unsigned char opacity) {
    // Without cascading, the displayed value equals the real one and the parent's opacity is
    // ignored. With cascading, the parent's inherited opacity is folded in at once.
    m_displayedOpacity = m_realOpacity = opacity;
    if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(vxInheritedOpacity(m_pParent));
}

void VXLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
    // The real opacity is kept, so a later parent value can be applied without losing it. Children
    // get the result only when cascading is on.
    m_displayedOpacity = vxModulateChannel(m_realOpacity, parentOpacity);
    if (m_bCascadeOpacityEnabled) vxCascadeOpacity(m_pChildren, m_displayedOpacity);
}

bool VXLayerRGBA::isCascadeOpacityEnabled() {
    return m_bCascadeOpacityEnabled;
}

void VXLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const vxColor3B& VXLayerRGBA::getColor() {
    return m_realColor;
}

const vxColor3B& VXLayerRGBA::getDisplayedColor() {
    return m_displayedColor;
}

void VXLayerRGBA::setColor(const vxColor3B& color) {
    m_displayedColor = m_realColor = color;
    if (m_bCascadeColorEnabled) updateDisplayedColor(vxInheritedColor(m_pParent));
}

void VXLayerRGBA::updateDisplayedColor(const vxColor3B& parentColor) {
    m_displayedColor = vxModulateColor(m_realColor, parentColor);
    if (m_bCascadeColorEnabled) vxCascadeColor(m_pChildren, m_displayedColor);
}

bool VXLayerRGBA::isCascadeColorEnabled() {
    return m_bCascadeColorEnabled;
}

void VXLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

void VXLayerRGBA::setOpacityModifyRGB(bool bValue) {
    // The flag is ignored, and isOpacityModifyRGB always reports false.
    VX_UNUSED_PARAM(bValue);
}

bool VXLayerRGBA::isOpacityModifyRGB() {
    return false;
}

// VXLayerColor

VXLayerColor::VXLayerColor() {
    // Until initWithColor, the quad has no size and fully transparent corners.
    for (int i = 0; i < 4; ++i) {
        m_pSquareVertices[i].x = m_pSquareVertices[i].y = 0.0f;
        m_pSquareColors[i] = vxc4f(0, 0, 0, 0);
    }
    // Straight alpha until a colour is given.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

VXLayerColor::~VXLayerColor() {}

VXLayerColor* VXLayerColor::create() {
    VXLayerColor* pRet = new VXLayerColor();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

VXLayerColor* VXLayerColor::create(const vxColor4B& color, float width, float height) {
    VXLayerColor* pRet = new VXLayerColor();
    if (pRet->initWithColor(color, width, height)) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

VXLayerColor* VXLayerColor::create(const vxColor4B& color) {
    VXLayerColor* pRet = new VXLayerColor();
    pRet->initWithColor(color);
    pRet->autorelease();
    return pRet;
}

bool VXLayerColor::init() {
    VXSize s = VXDirector::sharedDirector()->getWinSize();
    // Transparent black covering the window.
    return initWithColor(vxc4(0, 0, 0, 0), s.width, s.height);
}

bool VXLayerColor::initWithColor(const vxColor4B& color, float w, float h) {
    // The layer's own init only fails without a director, which initWithColor never meets.
    VXLayer::init();

    // Blends by source alpha from here on, replacing the constructor's setting.
    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    m_displayedColor.r = m_realColor.r = color.r;
    m_displayedColor.g = m_realColor.g = color.g;
    m_displayedColor.b = m_realColor.b = color.b;
    // The colour's alpha becomes the layer's opacity: alpha 128 gives corners of about 0.5 alpha
    // after updateColor.
    m_displayedOpacity = m_realOpacity = color.a;

    // Corner 0 stays at the origin, and setContentSize below fills the other three from the size.
    for (int i = 0; i < 4; ++i) {
        m_pSquareVertices[i].x = 0.0f;
        m_pSquareVertices[i].y = 0.0f;
    }

    // updateColor is virtual, so a gradient layer computes its corners here from the fields it set
    // before calling this.
    updateColor();
    setContentSize(VXSize(w, h));

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionColor));
    return true;
}

bool VXLayerColor::initWithColor(const vxColor4B& color) {
    VXSize s = VXDirector::sharedDirector()->getWinSize();
    initWithColor(color, s.width, s.height);
    return true;
}

void VXLayerColor::setContentSize(const VXSize& size) {
    // Vertex order is (0,0), (w,0), (0,h), (w,h), the order a triangle strip needs to cover the
    // rectangle with two triangles.
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    VXNode::setContentSize(size);
}

void VXLayerColor::updateColor() {
    // Every corner gets the same colour, with the displayed channels scaled to 0..1: 255 gives 1.0
    // and 51 gives 0.2.
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = m_displayedColor.r / 255.0f;
        m_pSquareColors[i].g = m_displayedColor.g / 255.0f;
        m_pSquareColors[i].b = m_displayedColor.b / 255.0f;
        m_pSquareColors[i].a = m_displayedOpacity / 255.0f;
    }
}

void VXLayerColor::draw() {
    VXGLProgram* pProgram = getShaderProgram();
    if (pProgram == nullptr) {
        return;  // no shader cache program: nothing can be drawn
    }
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    pProgram->use();
    pProgram->setUniformsForBuiltins();

    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position | kVXVertexAttribFlag_Color);
    // Both pointers are aimed at the layer's own arrays, tightly packed, with 2 floats per
    // position and 4 per colour.
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);

    vxGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Counted in the global draw statistics.
    ++g_uNumberOfDraws;
}

void VXLayerColor::setColor(const vxColor3B& color) {
    // The corner colours are cached, so they are recomputed after every colour or opacity change.
    VXLayerRGBA::setColor(color);
    updateColor();
}

void VXLayerColor::setOpacity(unsigned char opacity) {
    VXLayerRGBA::setOpacity(opacity);
    updateColor();
}

vxBlendFunc VXLayerColor::getBlendFunc() {
    return m_tBlendFunc;
}

void VXLayerColor::setBlendFunc(vxBlendFunc blendFunc) {
    // Used from the next draw; nothing else is recomputed.
    m_tBlendFunc = blendFunc;
}

// VXLayerGradient

VXLayerGradient::VXLayerGradient()
    : m_endColor(vxBLACK),
      m_cStartOpacity(255),
      m_cEndOpacity(255),
      m_AlongVector(0, 0),
      m_bCompressedInterpolation(false) {}

VXLayerGradient::~VXLayerGradient() {}

VXLayerGradient* VXLayerGradient::create() {
    VXLayerGradient* pRet = new VXLayerGradient();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXLayerGradient::init() {
    return initWithColor(vxc4(0, 0, 0, 255), vxc4(0, 0, 0, 255));
}

bool VXLayerGradient::initWithColor(const vxColor4B& start, const vxColor4B& end) {
    return initWithColor(start, end, VXPoint(0, -1));
}

bool VXLayerGradient::initWithColor(const vxColor4B& start, const vxColor4B& end, const VXPoint& v) {
    // The gradient fields are stored before the base initWithColor below, whose updateColor call
    // already uses them.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;

    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;

    // This init turns compressed interpolation on, although the constructor leaves it off.
    m_bCompressedInterpolation = true;

    VXSize s = VXDirector::sharedDirector()->getWinSize();
    // The start colour becomes the layer colour at full opacity. Its alpha survives only as the
    // start opacity, so the layer's own opacity starts at 255.
    initWithColor(vxc4(start.r, start.g, start.b, 255), s.width, s.height);
    return true;
}

void VXLayerGradient::updateColor() {
    // The base fills every corner with the displayed colour and opacity. With a zero vector that
    // uniform fill is kept.
    VXLayerColor::updateColor();

    float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    if (h == 0) {
        return;
    }

    const float c = 1.4142135f;  // sqrt(2) as a float
    // u is the vector's direction: the start colour lies against it and the end colour along it.
    VXPoint u(m_AlongVector.x / h, m_AlongVector.y / h);

    // Stretch the unit vector so that a diagonal one still reaches both colours at the corners.
    if (m_bCompressedInterpolation) {
        // Without stretching, an axis vector never reaches the full colours: for u = (0, -1), k is
        // 0.146 at the bottom and 0.854 at the top. Stretching by sqrt(2)/(|x|+|y|) makes u (0,
        // -1.414), giving 0 and 1. A diagonal unit vector has |x|+|y| = sqrt(2) and is left as it
        // is.
        float stretch = c / (std::fabs(u.x) + std::fabs(u.y));
        u.x *= stretch;
        u.y *= stretch;
    }

    // The layer's opacity scales both end opacities: start opacity 255 at layer opacity 128 gives
    // an alpha of about 0.5.
    float opacityf = m_displayedOpacity / 255.0f;

    vxColor4F S = {m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                   m_cStartOpacity * opacityf / 255.0f};
    vxColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                   m_cEndOpacity * opacityf / 255.0f};

    // k is the share of the start colour at each corner, 1 where the corner lies furthest against
    // u and 0 where it lies furthest along it.
    const float k[4] = {
        (c + u.x + u.y) / (2.0f * c),  // (0, 0)
        (c - u.x + u.y) / (2.0f * c),  // (width, 0)
        (c + u.x - u.y) / (2.0f * c),  // (0, height)
        (c - u.x - u.y) / (2.0f * c),  // (width, height)
    };
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = E.r + (S.r - E.r) * k[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * k[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * k[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * k[i];
    }
}

const vxColor3B& VXLayerGradient::getStartColor() {
    // The start colour is the layer's own colour, so setStartColor goes through setColor and its
    // updateColor.
    return m_realColor;
}

void VXLayerGradient::setStartColor(const vxColor3B& color) {
    setColor(color);
}

const vxColor3B& VXLayerGradient::getEndColor() {
    return m_endColor;
}

void VXLayerGradient::setEndColor(const vxColor3B& color) {
    // Changing the end colour, either opacity, the vector or the compression recomputes the
    // corners at once.
    m_endColor = color;
    updateColor();
}

unsigned char VXLayerGradient::getStartOpacity() {
    return m_cStartOpacity;
}

void VXLayerGradient::setStartOpacity(unsigned char o) {
    m_cStartOpacity = o;
    updateColor();
}

unsigned char VXLayerGradient::getEndOpacity() {
    return m_cEndOpacity;
}

void VXLayerGradient::setEndOpacity(unsigned char o) {
    m_cEndOpacity = o;
    updateColor();
}

const VXPoint& VXLayerGradient::getVector() {
    return m_AlongVector;
}

void VXLayerGradient::setVector(const VXPoint& var) {
    m_AlongVector = var;
    updateColor();
}

bool VXLayerGradient::isCompressedInterpolation() {
    return m_bCompressedInterpolation;
}

void VXLayerGradient::setCompressedInterpolation(bool compress) {
    m_bCompressedInterpolation = compress;
    updateColor();
}

NS_VX_END
