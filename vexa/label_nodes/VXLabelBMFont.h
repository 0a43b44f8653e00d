// A label in a bitmap font: a sprite batch over the font's page image with one sprite per
// character, whose tag and z-order are the character's index in the laid-out text. It wraps
// at a line width (at spaces, or anywhere), aligns its lines and pushes its colour and opacity
// down to the character sprites.
#ifndef VEXA_LABEL_NODES_VXLABELBMFONT_H
#define VEXA_LABEL_NODES_VXLABELBMFONT_H

#include <string>
#include <vector>

#include "VXProtocols.h"
#include "platform/VXFontDefinition.h"
#include "sprite_nodes/VXSpriteBatchNode.h"

NS_VX_BEGIN

class VXBMFontConfiguration;
class VXSprite;

/** A width of this (or any width not above 0) turns wrapping off. */
static const float kVXLabelAutomaticWidth = -1.0f;

class VXLabelBMFont : public VXSpriteBatchNode, public VXLabelProtocol, public VXRGBAProtocol {
public:
    VXLabelBMFont();
    virtual ~VXLabelBMFont();

    /** Drops the cache of parsed font descriptions (the director does at its purge). */
    static void purgeCachedData();

    /** An empty label over an empty texture. */
    static VXLabelBMFont* create();
    /** Null when the description cannot be read or its page image does not load. */
    static VXLabelBMFont* create(const char* str, const char* fntFile, float width = kVXLabelAutomaticWidth,
                                 VXTextAlignment alignment = kVXTextAlignmentLeft, VXPoint imageOffset = VXPointZero);

    virtual bool init();
    /** With a font file: false, leaving the label as it was, when the description cannot be
     *  read or its page image does not load. Without one: an empty texture. A label that
     *  already had characters drops them. */
    bool initWithString(const char* theString, const char* fntFile, float width = kVXLabelAutomaticWidth,
                        VXTextAlignment alignment = kVXTextAlignmentLeft, VXPoint imageOffset = VXPointZero);

    /** Lays out the current text: one sprite per character the font has, reused by tag. */
    void createFontChars();
    /** The amount of the font's kerning pair, 0 without one. */
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    /** The description file name as given. */
    const char* getFntFile() { return m_sFntFile.c_str(); }
    VXBMFontConfiguration* getConfiguration() { return m_pConfiguration; }

    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);
    virtual void setAnchorPoint(const VXPoint& anchorPoint);

    virtual void setString(const char* newString);
    /** Text that is not valid UTF-8 shows nothing (getString still returns it). */
    virtual void setString(const char* newString, bool needUpdateLabel);
    /** The text as last set. */
    virtual const char* getString();
    virtual void setCString(const char* label);
    /** Lays the text out again: wrap, then align. */
    virtual void updateLabel();
    virtual void setAlignment(VXTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    virtual bool isOpacityModifyRGB();
    virtual void setOpacityModifyRGB(bool isOpacityModifyRGB);
    virtual unsigned char getOpacity();
    virtual unsigned char getDisplayedOpacity();
    virtual void setOpacity(unsigned char opacity);
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    /** Always false: children receive the label's opacity only when it pushes it down. */
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const vxColor3B& getColor();
    virtual const vxColor3B& getDisplayedColor();
    virtual void setColor(const vxColor3B& color);
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    /** Always false, as for opacity. */
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    /** With needUpdateLabel the text becomes the one as set and is laid out again in full;
     *  without, it only becomes the current text and its characters are placed. */
    virtual void setString(unsigned short* newString, bool needUpdateLabel);

    VXTextAlignment getAlignment() const { return m_pAlignment; }
    float getWidth() const { return m_fWidth; }
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }

private:
    typedef std::vector<unsigned short> Text;

    /** Visible character sprites by the index of their character in `text`. */
    std::vector<VXSprite*> glyphSprites(size_t length);
    void wrapLines();
    void alignLines();
    float letterPosXLeft(VXSprite* sprite);
    float letterPosXRight(VXSprite* sprite);

    Text m_sString;         // as laid out (after wrapping); sprite tags index it
    std::string m_sFntFile;
    Text m_sInitialString;  // as last set
    std::string m_sInitialStringUTF8;
    VXTextAlignment m_pAlignment;
    float m_fWidth;
    VXBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    VXPoint m_tImageOffset;
    unsigned char m_cDisplayedOpacity;
    unsigned char m_cRealOpacity;
    vxColor3B m_tDisplayedColor;
    vxColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

NS_VX_END

#endif  // VEXA_LABEL_NODES_VXLABELBMFONT_H
