// A label in a platform font: a sprite whose texture is its whole text rendered afresh on every
// change of text, font or layout. The glyphs are rendered white and tinted by the sprite's colour.
#ifndef VEXA_LABEL_NODES_VXLABELTTF_H
#define VEXA_LABEL_NODES_VXLABELTTF_H

#include <string>

#include "VXProtocols.h"
#include "platform/VXFontDefinition.h"
#include "sprite_nodes/VXSprite.h"

NS_VX_BEGIN

class VXLabelTTF : public VXSprite, public VXLabelProtocol {
public:
    VXLabelTTF();
    virtual ~VXLabelTTF();

    /** An empty label in the default font ("Helvetica", 12 points, left, top). */
    static VXLabelTTF* create();
    /** Centred horizontally, at the top, the box fitted to the text. */
    static VXLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static VXLabelTTF* create(const char* string, const char* fontName, float fontSize, const VXSize& dimensions,
                              VXTextAlignment hAlignment,
                              VXVerticalTextAlignment vAlignment = kVXVerticalTextAlignmentTop);

    virtual bool init();
    /** Left and top, the box fitted to the text. */
    bool initWithString(const char* string, const char* fontName, float fontSize);
    /** A box of (0, 0) is fitted to the text. An empty text renders nothing. */
    bool initWithString(const char* string, const char* fontName, float fontSize, const VXSize& dimensions,
                        VXTextAlignment hAlignment, VXVerticalTextAlignment vAlignment);

    /** Renders again when the text differs from the current one. */
    virtual void setString(const char* label);
    virtual const char* getString();

    // Each setter renders again when the value changes and the text is not empty.
    VXTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(VXTextAlignment alignment);
    VXVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(VXVerticalTextAlignment verticalAlignment);
    /** The text box in points. */
    VXSize getDimensions() { return m_tDimensions; }
    void setDimensions(const VXSize& dim);
    /** In points. */
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() { return m_sFontName.c_str(); }
    void setFontName(const char* fontName);

    /** Renders the text into a new texture and shows all of it; always true. */
    bool updateTexture();
    /** The rendering request for the current settings, in pixels when adjusting for the
     *  content scale factor. */
    _vxFontDefinition _prepareTextDefinition(bool adjustForResolution);

protected:
    VXSize m_tDimensions;
    VXTextAlignment m_hAlignment;
    VXVerticalTextAlignment m_vAlignment;
    std::string m_sFontName;
    float m_fFontSize;
    std::string m_string;

    bool m_shadowEnabled;
    VXSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;

    bool m_strokeEnabled;
    vxColor3B m_strokeColor;
    float m_strokeSize;

    vxColor3B m_textFillColor;
};

NS_VX_END

#endif  // VEXA_LABEL_NODES_VXLABELTTF_H
