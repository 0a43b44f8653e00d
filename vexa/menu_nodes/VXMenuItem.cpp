/*
 * Implements a base menu item and an image-based item. The base item keeps enabled and selected
 * flags, and on activation calls a target's member function and then a script engine.
 * VXMenuItemSprite owns normal, selected and disabled image nodes as tagged children. Its setters
 * go through adopt, which makes the new node a child before the old one is dropped, so a refused
 * image leaves the current one in place. Selection and enabled-state changes then decide which
 * image is visible, with updateImagesVisibility holding the rule for the enabled state.
 */
#include "menu_nodes/VXMenuItem.h"

#include "script_support/VXScriptSupport.h"

NS_VX_BEGIN

namespace {

// The tags tell the three images apart among the item's children; the disabled tag is 3, not a
// further bit.
enum {
    kNormalTag = 0x1,
    kSelectedTag = 0x2,
    kDisableTag = 0x3,
};

}  // namespace

// VXMenuItem

VXMenuItem::VXMenuItem()
    : m_bSelected(false), m_bEnabled(false), m_pListener(nullptr), m_pfnSelector(nullptr), m_nScriptTapHandler(0) {}

VXMenuItem::~VXMenuItem() {
    // Gives a held script handler back to the engine, so a destroyed item keeps none registered.
    unregisterScriptTapHandler();
}

void VXMenuItem::selected() {
    m_bSelected = true;
}

void VXMenuItem::unselected() {
    m_bSelected = false;
}

void VXMenuItem::registerScriptTapHandler(int nHandler) {
    // Releasing first means that registering twice does not keep the first handler.
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void VXMenuItem::unregisterScriptTapHandler() {
    // Zero means no handler; the field is zeroed even when no engine exists to release it.
    if (m_nScriptTapHandler) {
        if (VXScriptEngine* pEngine = VXScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->releaseHandler(m_nScriptTapHandler);
        }
        m_nScriptTapHandler = 0;
    }
}

void VXMenuItem::activate() {
    // A disabled item neither calls its target nor notifies the script engine.
    if (!m_bEnabled) {
        return;
    }
    // The callback may remove the item (closing a board, say): keep it alive until it returns.
    retain();
    if (m_pListener && m_pfnSelector) {
        (m_pListener->*m_pfnSelector)(this);
    }
    // The script engine hears of the tap only for items with a script type, and only after the
    // member callback has run.
    if (m_eScriptType != kVXScriptTypeNone) {
        if (VXScriptEngine* pEngine = VXScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->menuItemEvent(this);
        }
    }
    release();
}

void VXMenuItem::setEnabled(bool enabled) {
    m_bEnabled = enabled;
}

bool VXMenuItem::isEnabled() {
    return m_bEnabled;
}

bool VXMenuItem::isSelected() {
    return m_bSelected;
}

VXRect VXMenuItem::rect() {
    // The anchor is a fraction of the content size, so the box starts that far left of and below
    // the position: position (100, 50), size 40 x 20 and anchor (0.5, 0.5) give a 40 x 20 box at
    // (80, 40).
    return VXRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

// VXMenuItemSprite

bool VXMenuItemSprite::adopt(VXNode* pImage, int tag) {
    // Null counts as success, so a setter given null removes the current image and clears its
    // field.
    if (pImage == nullptr) {
        return true;
    }
    addChild(pImage, 0, tag);
    if (pImage->getParent() != this) {
        // Refused by addChild (it has another parent): holding it unowned would dangle.
        return false;
    }
    // Anchor (0, 0) places each image by its lower-left corner rather than its centre.
    pImage->setAnchorPoint(VXPoint(0, 0));
    return true;
}

VXMenuItemSprite::VXMenuItemSprite() : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr) {}

VXMenuItemSprite::~VXMenuItemSprite() {}

VXMenuItemSprite* VXMenuItemSprite::create(VXNode* normalSprite, VXNode* selectedSprite, VXObject* target,
                                           SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

VXMenuItemSprite* VXMenuItemSprite::create(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                           VXObject* target, SEL_MenuHandler selector) {
    VXMenuItemSprite* pRet = new VXMenuItemSprite();
    // initWithNormalSprite always returns true, so its result is not checked.
    pRet->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    pRet->autorelease();
    return pRet;
}

bool VXMenuItemSprite::initWithNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                            VXObject* target, SEL_MenuHandler selector) {
    // The item itself is placed by its centre, unlike its images.
    setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_pListener = target;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;

    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);

    if (m_pNormalImage) {
        setContentSize(m_pNormalImage->getContentSize());
    }

    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

VXNode* VXMenuItemSprite::getNormalImage() {
    return m_pNormalImage;
}

void VXMenuItemSprite::setNormalImage(VXNode* pImage) {
    if (pImage == m_pNormalImage) {
        return;
    }
    // The new image is adopted before the old one is removed, so when adopt refuses it the old
    // image stays.
    if (!adopt(pImage, kNormalTag)) {
        return;
    }
    if (m_pNormalImage) {
        removeChild(m_pNormalImage, true);
    }
    m_pNormalImage = pImage;
    // Setting null keeps the item's previous content size.
    if (m_pNormalImage) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    // Brings a newly added image's visibility in line with the enabled state.
    updateImagesVisibility();
}

VXNode* VXMenuItemSprite::getSelectedImage() {
    return m_pSelectedImage;
}

void VXMenuItemSprite::setSelectedImage(VXNode* pImage) {
    if (pImage == m_pSelectedImage) {
        return;
    }
    if (!adopt(pImage, kSelectedTag)) {
        return;
    }
    if (m_pSelectedImage) {
        removeChild(m_pSelectedImage, true);
    }
    m_pSelectedImage = pImage;
    updateImagesVisibility();
}

VXNode* VXMenuItemSprite::getDisabledImage() {
    return m_pDisabledImage;
}

void VXMenuItemSprite::setDisabledImage(VXNode* pImage) {
    if (pImage == m_pDisabledImage) {
        return;
    }
    if (!adopt(pImage, kDisableTag)) {
        return;
    }
    if (m_pDisabledImage) {
        removeChild(m_pDisabledImage, true);
    }
    m_pDisabledImage = pImage;
    updateImagesVisibility();
}

void VXMenuItemSprite::selected() {
    VXMenuItem::selected();
    // Without a normal image only the flag changes; no visibility is touched.
    if (m_pNormalImage) {
        if (m_pDisabledImage) {
            m_pDisabledImage->setVisible(false);
        }
        if (m_pSelectedImage) {
            m_pNormalImage->setVisible(false);
            m_pSelectedImage->setVisible(true);
        } else {
            m_pNormalImage->setVisible(true);
        }
    }
}

void VXMenuItemSprite::unselected() {
    VXMenuItem::unselected();
    // Shows the normal image and hides the others whatever the enabled state.
    if (m_pNormalImage) {
        m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) {
            m_pSelectedImage->setVisible(false);
        }
        if (m_pDisabledImage) {
            m_pDisabledImage->setVisible(false);
        }
    }
}

void VXMenuItemSprite::setEnabled(bool bEnabled) {
    // Only a real change reworks the images, so repeated calls leave a selected look alone.
    if (m_bEnabled != bEnabled) {
        VXMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

void VXMenuItemSprite::updateImagesVisibility() {
    if (m_bEnabled) {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    } else if (m_pDisabledImage) {
        if (m_pNormalImage) m_pNormalImage->setVisible(false);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        m_pDisabledImage->setVisible(true);
    } else {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    }
}

NS_VX_END
