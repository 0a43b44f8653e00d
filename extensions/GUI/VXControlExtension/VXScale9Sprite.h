// An image region drawn as a 3 × 3 grid so it can take any size without stretching its
// borders: corners keep their size, edges stretch along their length, the centre both ways.
#ifndef VEXA_EXTENSIONS_GUI_VXCONTROLEXTENSION_VXSCALE9SPRITE_H
#define VEXA_EXTENSIONS_GUI_VXCONTROLEXTENSION_VXSCALE9SPRITE_H

#include "base_nodes/VXNode.h"
#include "foundation/VXGeometry.h"

namespace vexa {

class VXSprite;
class VXSpriteBatchNode;
class VXSpriteFrame;

namespace extension {

/**
 * The nine slices are sprites of one texture in one batch node (this node's only child), so the
 * whole grid is one draw call. The cap insets are the centre slice's rectangle inside the image
 * region, in the unrotated image's coordinates with y growing downwards; the zero rectangle
 * means the centre third. Slices are placed lazily, at the next visit after a change of size or
 * image, from the bottom-left corner of the content size; nothing is rounded or clamped, so a
 * size smaller than two corners mirrors the middle slices.
 *
 * Colour, opacity and the opacity-modifies-RGB flag are this node's own values, handed to the
 * slices as they are set; they are ignored until an image is loaded, and carried over to every
 * later image. A cascading parent's displayed colour or opacity replaces them.
 */
class VXScale9Sprite : public VXNodeRGBA {
public:
    VXScale9Sprite();
    virtual ~VXScale9Sprite();

    /** An empty sprite (no image yet); autoreleased. Load an image with an initialiser. */
    static VXScale9Sprite* create();

    virtual bool init();
    /** Stores the size; the slices are placed again at the next visit. */
    virtual void setContentSize(const VXSize& size);
    virtual void visit();

    virtual unsigned char getOpacity();
    virtual void setOpacity(unsigned char opacity);
    /** The node's own update, then the parent's opacity becomes this sprite's opacity. */
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual const vxColor3B& getColor();
    virtual void setColor(const vxColor3B& color);
    /** The node's own update, then the parent's colour becomes this sprite's colour. */
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB();

    /** The image region's size at the last image update. */
    virtual VXSize getOriginalSize();
    /** The size last asked for; every image update resets it to the original size. */
    virtual VXSize getPreferredSize();
    /** Sets the content size and remembers it as the preferred size. */
    virtual void setPreferredSize(const VXSize& size);
    /** The cap insets exactly as last given (the zero rectangle when the thirds are in use). */
    virtual VXRect getCapInsets();
    /** Rebuilds the slices with new cap insets, keeping the content size; nothing while empty. */
    virtual void setCapInsets(const VXRect& capInsets);
    /** Each inset setter stores its value and applies the cap insets the four make together
     *  (left, top, width − left − right, height − top − bottom; all zero: the thirds). */
    virtual float getInsetLeft();
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop();
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight();
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom();
    virtual void setInsetBottom(float insetBottom);

    /** Shows `rect` of the batch node's texture (the zero rectangle: all of it), stored turned
     *  a quarter turn when `rotated`; anchor back to the centre. A null batch node leaves the
     *  sprite as it is. True in both cases. */
    virtual bool initWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, bool rotated,
                                   const VXRect& capInsets);
    virtual bool initWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, const VXRect& capInsets);
    /** The file's image through the texture cache; false (sprite unchanged) when it does not load. */
    virtual bool initWithFile(const char* file, const VXRect& rect, const VXRect& capInsets);
    virtual bool initWithFile(const char* file, const VXRect& rect);
    virtual bool initWithFile(const VXRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    /** False (sprite unchanged) for a null frame or one without a texture. */
    virtual bool initWithSpriteFrame(VXSpriteFrame* spriteFrame, const VXRect& capInsets);
    virtual bool initWithSpriteFrame(VXSpriteFrame* spriteFrame);
    /** False (sprite unchanged) when the sprite-frame cache does not know the name. */
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, const VXRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    /** Replaces the batch node and the nine slices; keeps colour and opacity once an image has
     *  been shown. False only for a null batch node (nothing changes). */
    virtual bool updateWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, bool rotated,
                                     const VXRect& capInsets);
    /** Shows the frame with the default cap insets and zero insets, keeping the anchor point. */
    virtual void setSpriteFrame(VXSpriteFrame* spriteFrame);

protected:
    /** Lays the slices out over the content size. */
    void updatePositions();
    /** The cap insets the four inset fields stand for, applied through setCapInsets. */
    void updateCapInset();

    VXSize m_originalSize;
    VXSize m_preferredSize;
    VXRect m_capInsets;
    float m_insetLeft;
    float m_insetTop;
    float m_insetRight;
    float m_insetBottom;
    bool m_spritesGenerated;
    VXRect m_spriteRect;
    bool m_spriteFrameRotated;
    VXRect m_capInsetsInternal;
    bool m_positionsAreDirty;

    VXSpriteBatchNode* m_scale9Image;
    VXSprite* m_topLeft;
    VXSprite* m_top;
    VXSprite* m_topRight;
    VXSprite* m_left;
    VXSprite* m_centre;
    VXSprite* m_right;
    VXSprite* m_bottomLeft;
    VXSprite* m_bottom;
    VXSprite* m_bottomRight;

    bool m_opacityModifyRGB;
    unsigned char m_opacity;
    vxColor3B m_color;

private:
    VXScale9Sprite(const VXScale9Sprite&) = delete;
    VXScale9Sprite& operator=(const VXScale9Sprite&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXCONTROLEXTENSION_VXSCALE9SPRITE_H
