// Clickable items of a menu.
#ifndef VEXA_MENU_NODES_VXMENUITEM_H
#define VEXA_MENU_NODES_VXMENUITEM_H

#include "base_nodes/VXNode.h"

NS_VX_BEGIN

/**
 * An item with an enabled and a selected state that calls a member function of a target
 * when activated. The target is not retained: it must outlive the item.
 */
class VXMenuItem : public VXNodeRGBA {
public:
    VXMenuItem();
    virtual ~VXMenuItem();

    /** Calls the target with the item as the sender; nothing when disabled. */
    virtual void activate();
    /** The finger is over the item. */
    virtual void selected();
    virtual void unselected();

    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_nScriptTapHandler; }

    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

    /** The item's box in its parent's space, without rotation or scale. */
    VXRect rect();

protected:
    bool m_bSelected;
    bool m_bEnabled;
    VXObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

/**
 * An item shown by up to three image nodes (normal, selected, disabled), one at a time. The
 * item owns them as children (tags 1, 2 and 3) and takes the normal image's size. Colour and
 * opacity cascade to the images.
 */
class VXMenuItemSprite : public VXMenuItem {
public:
    VXMenuItemSprite();
    virtual ~VXMenuItemSprite();

    static VXMenuItemSprite* create(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                    VXObject* target, SEL_MenuHandler selector);
    static VXMenuItemSprite* create(VXNode* normalSprite, VXNode* selectedSprite, VXObject* target,
                                    SEL_MenuHandler selector);

    /** Always true. */
    bool initWithNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                              VXObject* target, SEL_MenuHandler selector);

    /** Shows the selected image when there is one, else keeps the normal one. */
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool bEnabled);

    virtual VXNode* getNormalImage();
    /** Also sizes the item to the image. */
    virtual void setNormalImage(VXNode* pImage);
    virtual VXNode* getSelectedImage();
    virtual void setSelectedImage(VXNode* pImage);
    virtual VXNode* getDisabledImage();
    virtual void setDisabledImage(VXNode* pImage);

    /** Enabled: the normal image. Disabled: the disabled image, or the normal one without it. */
    virtual void updateImagesVisibility();

protected:
    // Adds an image as a child with `tag` and anchor (0, 0); false when it cannot become ours.
    bool adopt(VXNode* pImage, int tag);

    VXNode* m_pNormalImage;
    VXNode* m_pSelectedImage;
    VXNode* m_pDisabledImage;
};

NS_VX_END

#endif  // VEXA_MENU_NODES_VXMENUITEM_H
