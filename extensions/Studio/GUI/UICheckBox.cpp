/*
 * Implements the check box's look from five plain sprites and its tap toggle. initRenderer adds
 * the sprites, the five loaders fill them through loadImage, and fitRenderer, run per load and for
 * all five in onSizeChanged, stretches each to the widget's size or, while the size is ignored,
 * lets the background set it. The three press-state hooks choose which background and which cross
 * are visible, and m_bIsSelected decides whether any cross shows. onTouchEnded flips the state on
 * a tap and then calls the one stored listener.
 */
#include "Studio/GUI/UICheckBox.h"

#include "Studio/GUI/uiImageRenderers.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXSprite.h"
#include "touch_dispatcher/VXTouch.h"

namespace vexa {
namespace ui {

namespace {

// A negative z-order keeps the images below children added at the default z-order.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

// Starting selected as true lets init's setSelectedState(false) pass the equality check and
// actually hide the cross.
CheckBox::CheckBox()
    : m_pBackGroundBoxRenderer(nullptr),
      m_pBackGroundSelectedBoxRenderer(nullptr),
      m_pFrontCrossRenderer(nullptr),
      m_pBackGroundBoxDisabledRenderer(nullptr),
      m_pFrontCrossDisabledRenderer(nullptr),
      m_bIsSelected(true),
      m_pCheckBoxEventListener(nullptr),
      m_pfnCheckBoxEventSelector(nullptr),
      m_eBackGroundTexType(UI_TEX_TYPE_LOCAL),
      m_eBackGroundSelectedTexType(UI_TEX_TYPE_LOCAL),
      m_eFrontCrossTexType(UI_TEX_TYPE_LOCAL),
      m_eBackGroundDisabledTexType(UI_TEX_TYPE_LOCAL),
      m_eFrontCrossDisabledTexType(UI_TEX_TYPE_LOCAL) {}

// Only the listener pointers are cleared; the sprites are children of the node, not owned by these
// fields.
CheckBox::~CheckBox() {
    m_pCheckBoxEventListener = nullptr;
    m_pfnCheckBoxEventSelector = nullptr;
}

// On a failed init the object is deleted and null returned, so callers must check the result.
CheckBox* CheckBox::create() {
    CheckBox* widget = new CheckBox();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo CheckBox::Type("CheckBox", &CheckBox::createInstance);

VXObject* CheckBox::createInstance() { return create(); }

bool CheckBox::init() {
    if (!Widget::init()) return false;
    // setSelectedState dereferences the cross renderer, so the renderers must exist before this
    // call.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

// All five are plain sprites; the check box has no nine-slice path.
void CheckBox::initRenderer() {
    m_pBackGroundBoxRenderer = VXSprite::create();
    m_pBackGroundSelectedBoxRenderer = VXSprite::create();
    m_pFrontCrossRenderer = VXSprite::create();
    m_pBackGroundBoxDisabledRenderer = VXSprite::create();
    m_pFrontCrossDisabledRenderer = VXSprite::create();
    // Equal z-orders: drawn in this order, so the cross lies over the backgrounds.
    VXNodeRGBA::addChild(m_pBackGroundBoxRenderer, kRendererZ, kRendererTag);
    VXNodeRGBA::addChild(m_pBackGroundSelectedBoxRenderer, kRendererZ, kRendererTag);
    VXNodeRGBA::addChild(m_pFrontCrossRenderer, kRendererZ, kRendererTag);
    VXNodeRGBA::addChild(m_pBackGroundBoxDisabledRenderer, kRendererZ, kRendererTag);
    VXNodeRGBA::addChild(m_pFrontCrossDisabledRenderer, kRendererZ, kRendererTag);
}

// Images.

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Shared by the five loaders: it stores the name and type, loads, fits, and restores the looks
// that loading reset.
void CheckBox::loadImage(VXSprite* renderer, std::string* storedName, TextureResType* storedType, const char* name,
                         TextureResType type) {
    // Returning here keeps the stored name and type, so a clone copying an empty name keeps its
    // own image.
    if (!name || name[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string file(name);
    *storedName = file;
    *storedType = type;
    // false selects a plain sprite rather than a nine-slice one.
    loadImageRenderer(renderer, false, file.c_str(), type);
    // Fitting follows the load so the new image's content size is used; for the background in
    // ignore mode this also resets the widget's size.
    fitRenderer(renderer);
    // Loading reset the sprite's anchor, flips, colour and opacity.
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(renderer);
}

void CheckBox::loadTextureBackGround(const char* backGround, TextureResType texType) {
    loadImage(m_pBackGroundBoxRenderer, &m_strBackGroundFileName, &m_eBackGroundTexType, backGround, texType);
}

void CheckBox::loadTextureBackGroundSelected(const char* backGroundSelected, TextureResType texType) {
    loadImage(m_pBackGroundSelectedBoxRenderer, &m_strBackGroundSelectedFileName, &m_eBackGroundSelectedTexType,
              backGroundSelected, texType);
}

void CheckBox::loadTextureFrontCross(const char* cross, TextureResType texType) {
    loadImage(m_pFrontCrossRenderer, &m_strFrontCrossFileName, &m_eFrontCrossTexType, cross, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureResType texType) {
    loadImage(m_pBackGroundBoxDisabledRenderer, &m_strBackGroundDisabledFileName, &m_eBackGroundDisabledTexType,
              backGroundDisabled, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureResType texType) {
    loadImage(m_pFrontCrossDisabledRenderer, &m_strFrontCrossDisabledFileName, &m_eFrontCrossDisabledTexType,
              frontCrossDisabled, texType);
}

// State and touch.

void CheckBox::setSelectedState(bool selected) {
    // An unchanged value returns early; no event is sent either way.
    if (selected == m_bIsSelected) return;
    m_bIsSelected = selected;
    // Only the normal cross is toggled; which background shows is left to the press-state hooks.
    m_pFrontCrossRenderer->setVisible(m_bIsSelected);
}

bool CheckBox::getSelectedState() const { return m_bIsSelected; }

// A single slot: a second call replaces the first target and selector.
void CheckBox::addEventListenerCheckBox(VXObject* target, SEL_SelectedStateEvent selector) {
    m_pCheckBoxEventListener = target;
    m_pfnCheckBoxEventSelector = selector;
}

// Both target and selector must be set, else nothing is called.
void CheckBox::selectedEvent() {
    if (m_pCheckBoxEventListener && m_pfnCheckBoxEventSelector) {
        (m_pCheckBoxEventListener->*m_pfnCheckBoxEventSelector)(this, CHECKBOX_STATE_EVENT_SELECTED);
    }
}

void CheckBox::unSelectedEvent() {
    if (m_pCheckBoxEventListener && m_pfnCheckBoxEventSelector) {
        (m_pCheckBoxEventListener->*m_pfnCheckBoxEventSelector)(this, CHECKBOX_STATE_EVENT_UNSELECTED);
    }
}

// m_bFocus decides whether this lift counts as a tap.
void CheckBox::onTouchEnded(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    m_touchEndPos = touch->getLocation();
    if (m_bFocus) {
        releaseUpEvent();
        // The state changes before the listener runs, so getSelectedState inside the callback
        // already reports the new state.
        if (m_bIsSelected) {
            setSelectedState(false);
            unSelectedEvent();
        } else {
            setSelectedState(true);
            selectedEvent();
        }
    }
    setFocused(false);
    // The parent is told of the lift with the end position whether or not it was a tap.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(2, this, m_touchEndPos);
}

// Size and looks.

const VXSize& CheckBox::getContentSize() { return m_pBackGroundBoxRenderer->getContentSize(); }

VXNode* CheckBox::getVirtualRenderer() { return m_pBackGroundBoxRenderer; }

// In ignore mode each image keeps scale 1 and only the background sets m_size; otherwise a 40x20
// cross in an 80x80 box is stretched to 80x80 regardless of the background.
void CheckBox::fitRenderer(VXSprite* renderer) {
    if (m_bIgnoreSize) {
        renderer->setScale(1.0f);
        if (renderer == m_pBackGroundBoxRenderer) m_size = m_pBackGroundBoxRenderer->getContentSize();
    } else {
        fitRendererToSize(renderer, renderer->getContentSize(), m_size);
    }
}

// In ignore mode the background's refit overwrites any size just set with its image size.
void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    fitRenderer(m_pBackGroundBoxRenderer);
    fitRenderer(m_pBackGroundSelectedBoxRenderer);
    fitRenderer(m_pFrontCrossRenderer);
    fitRenderer(m_pBackGroundBoxDisabledRenderer);
    fitRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    // This can run before initRenderer has created the sprites; one check covers all five since
    // they are created together.
    if (!m_pBackGroundBoxRenderer) return;
    m_pBackGroundBoxRenderer->setAnchorPoint(pt);
    m_pBackGroundSelectedBoxRenderer->setAnchorPoint(pt);
    m_pFrontCrossRenderer->setAnchorPoint(pt);
    m_pBackGroundBoxDisabledRenderer->setAnchorPoint(pt);
    m_pFrontCrossDisabledRenderer->setAnchorPoint(pt);
}

void CheckBox::onPressStateChangedToNormal() {
    m_pBackGroundBoxRenderer->setVisible(true);
    m_pBackGroundSelectedBoxRenderer->setVisible(false);
    m_pBackGroundBoxDisabledRenderer->setVisible(false);
    m_pFrontCrossDisabledRenderer->setVisible(false);
    // The normal look restores the cross from the stored state, picking up a toggle made while
    // pressed.
    m_pFrontCrossRenderer->setVisible(m_bIsSelected);
}

// The cross keeps whatever visibility it had, so a selected box shows it over the pressed
// background.
void CheckBox::onPressStateChangedToPressed() {
    m_pBackGroundBoxRenderer->setVisible(false);
    m_pBackGroundSelectedBoxRenderer->setVisible(true);
    m_pBackGroundBoxDisabledRenderer->setVisible(false);
    m_pFrontCrossDisabledRenderer->setVisible(false);
}

// The normal cross is hidden and the disabled cross stands in for it only when selected.
void CheckBox::onPressStateChangedToDisabled() {
    m_pBackGroundBoxRenderer->setVisible(false);
    m_pBackGroundSelectedBoxRenderer->setVisible(false);
    m_pBackGroundBoxDisabledRenderer->setVisible(true);
    m_pFrontCrossRenderer->setVisible(false);
    if (m_bIsSelected) m_pFrontCrossDisabledRenderer->setVisible(true);
}

// Each of the five images gets the same widget colour, opacity and flips in the methods below.
void CheckBox::updateTextureColor() {
    updateColorToRenderer(m_pBackGroundBoxRenderer);
    updateColorToRenderer(m_pBackGroundSelectedBoxRenderer);
    updateColorToRenderer(m_pFrontCrossRenderer);
    updateColorToRenderer(m_pBackGroundBoxDisabledRenderer);
    updateColorToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateTextureOpacity() {
    updateOpacityToRenderer(m_pBackGroundBoxRenderer);
    updateOpacityToRenderer(m_pBackGroundSelectedBoxRenderer);
    updateOpacityToRenderer(m_pFrontCrossRenderer);
    updateOpacityToRenderer(m_pBackGroundBoxDisabledRenderer);
    updateOpacityToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateTextureRGBA() {
    updateRGBAToRenderer(m_pBackGroundBoxRenderer);
    updateRGBAToRenderer(m_pBackGroundSelectedBoxRenderer);
    updateRGBAToRenderer(m_pFrontCrossRenderer);
    updateRGBAToRenderer(m_pBackGroundBoxDisabledRenderer);
    updateRGBAToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateFlippedX() {
    m_pBackGroundBoxRenderer->setFlipX(m_bFlipX);
    m_pBackGroundSelectedBoxRenderer->setFlipX(m_bFlipX);
    m_pFrontCrossRenderer->setFlipX(m_bFlipX);
    m_pBackGroundBoxDisabledRenderer->setFlipX(m_bFlipX);
    m_pFrontCrossDisabledRenderer->setFlipX(m_bFlipX);
}

void CheckBox::updateFlippedY() {
    m_pBackGroundBoxRenderer->setFlipY(m_bFlipY);
    m_pBackGroundSelectedBoxRenderer->setFlipY(m_bFlipY);
    m_pFrontCrossRenderer->setFlipY(m_bFlipY);
    m_pBackGroundBoxDisabledRenderer->setFlipY(m_bFlipY);
    m_pFrontCrossDisabledRenderer->setFlipY(m_bFlipY);
}

std::string CheckBox::getDescription() const { return "CheckBox"; }

// Cloning.

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

// A model that is not a CheckBox is ignored; the listener is not copied.
void CheckBox::copySpecialProperties(Widget* widget) {
    CheckBox* model = dynamic_cast<CheckBox*>(widget);
    if (!model) return;
    // Names the model never loaded are empty and skipped by loadImage.
    loadTextureBackGround(model->m_strBackGroundFileName.c_str(), model->m_eBackGroundTexType);
    loadTextureBackGroundSelected(model->m_strBackGroundSelectedFileName.c_str(), model->m_eBackGroundSelectedTexType);
    loadTextureFrontCross(model->m_strFrontCrossFileName.c_str(), model->m_eFrontCrossTexType);
    loadTextureBackGroundDisabled(model->m_strBackGroundDisabledFileName.c_str(), model->m_eBackGroundDisabledTexType);
    loadTextureFrontCrossDisabled(model->m_strFrontCrossDisabledFileName.c_str(), model->m_eFrontCrossDisabledTexType);
    // Set last and silently, so cloning never fires the listener.
    setSelectedState(model->m_bIsSelected);
}

}  // namespace ui
}  // namespace vexa
