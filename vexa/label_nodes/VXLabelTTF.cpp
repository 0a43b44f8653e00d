/*
 * Renders a whole text with a platform font into one texture and shows it as a sprite. Each setter
 * stores its value and, when the value changed and the text is not empty, calls updateTexture.
 * updateTexture builds a font definition from the fields, scaled to pixels by the director's
 * content scale factor, renders a new texture and points the sprite at all of it. initWithString
 * assigns every field before its final setString, so the first rendering sees the full settings.
 */
#include "label_nodes/VXLabelTTF.h"

#include "VXDirector.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"

NS_VX_BEGIN

VXLabelTTF::VXLabelTTF()
    : m_tDimensions(VXSizeZero),
      m_hAlignment(kVXTextAlignmentCenter),
      m_vAlignment(kVXVerticalTextAlignmentTop),
      m_fFontSize(0.0f),
      m_shadowEnabled(false),
      m_shadowOffset(VXSizeZero),
      m_shadowOpacity(0.0f),
      m_shadowBlur(0.0f),
      m_strokeEnabled(false),
      m_strokeColor(vxWHITE),
      m_strokeSize(0.0f),
      m_textFillColor(vxWHITE) {}

VXLabelTTF::~VXLabelTTF() {}

// Null when init fails. The label is deleted instead, since autorelease has not been called on it
// yet.
VXLabelTTF* VXLabelTTF::create() {
    VXLabelTTF* ret = new VXLabelTTF();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// Centred horizontally, whereas the three-argument initWithString aligns left.
VXLabelTTF* VXLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return create(string, fontName, fontSize, VXSizeZero, kVXTextAlignmentCenter, kVXVerticalTextAlignmentTop);
}

VXLabelTTF* VXLabelTTF::create(const char* string, const char* fontName, float fontSize, const VXSize& dimensions,
                               VXTextAlignment hAlignment, VXVerticalTextAlignment vAlignment) {
    VXLabelTTF* ret = new VXLabelTTF();
    if (ret->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool VXLabelTTF::init() { return initWithString("", "Helvetica", 12); }

bool VXLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, VXSizeZero, kVXTextAlignmentLeft, kVXVerticalTextAlignmentTop);
}

bool VXLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const VXSize& dimensions,
                                VXTextAlignment hAlignment, VXVerticalTextAlignment vAlignment) {
    if (!VXSprite::init()) return false;
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_sFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    // Must stay last, because it renders with the fields just set. On a fresh label m_string is
    // empty, so an empty or null text returns early in setString and nothing is rendered.
    setString(string);
    return true;
}

void VXLabelTTF::setString(const char* label) {
    // Null counts as the empty text, so the comparison below never sees a null pointer.
    if (!label) label = "";
    // Equal text skips rendering, so repeating the same text costs only this comparison.
    if (m_string.compare(label) == 0) return;
    m_string = label;
    updateTexture();
}

const char* VXLabelTTF::getString() { return m_string.c_str(); }

void VXLabelTTF::setHorizontalAlignment(VXTextAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    // With no text the new value is only stored, and the next setString that changes the text
    // renders with it.
    if (!m_string.empty()) updateTexture();
}

void VXLabelTTF::setVerticalAlignment(VXVerticalTextAlignment verticalAlignment) {
    if (verticalAlignment == m_vAlignment) return;
    m_vAlignment = verticalAlignment;
    if (!m_string.empty()) updateTexture();
}

void VXLabelTTF::setDimensions(const VXSize& dim) {
    // Both sides are compared exactly as floats, and a change in either one renders again.
    if (dim.width == m_tDimensions.width && dim.height == m_tDimensions.height) return;
    m_tDimensions = dim;
    if (!m_string.empty()) updateTexture();
}

void VXLabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    if (!m_string.empty()) updateTexture();
}

void VXLabelTTF::setFontName(const char* fontName) {
    if (!fontName) fontName = "";
    if (m_sFontName.compare(fontName) == 0) return;
    m_sFontName = fontName;
    if (!m_string.empty()) updateTexture();
}

bool VXLabelTTF::updateTexture() {
    // A fresh texture each time: the old one is replaced through setTexture, not re-rendered in
    // place.
    VXTexture2D* texture = new VXTexture2D();
    _vxFontDefinition definition = _prepareTextDefinition(true);
    // A text that renders to nothing still replaces the texture: the label then shows nothing.
    texture->initWithString(m_string.c_str(), &definition);
    setTexture(texture);
    texture->release();
    // The rect covers the texture's full content size, so the sprite's size follows the rendered
    // text: a 40 x 16 texture gives a 40 x 16 rect.
    setTextureRect(VXRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    return true;
}

_vxFontDefinition VXLabelTTF::_prepareTextDefinition(bool adjustForResolution) {
    // With adjustment the request is in pixels: a 12-point font at a scale factor of 2 asks for
    // 24.
    const float scale = adjustForResolution ? VXDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    _vxFontDefinition definition;
    // Truncated to an int after scaling, so 12.5 points at scale 1 gives 12, and 12.75 at scale 2
    // gives 25.
    definition.m_fontSize = static_cast<int>(m_fFontSize * scale);
    definition.m_fontName = m_sFontName;
    definition.m_alignment = m_hAlignment;
    definition.m_vertAlignment = m_vAlignment;
    definition.m_dimensions = VXSize(m_tDimensions.width * scale, m_tDimensions.height * scale);

    definition.m_shadowEnabled = m_shadowEnabled;
    // Shadow offset and stroke size are scaled to pixels, while blur and opacity pass as they are.
    // A disabled effect leaves its definition fields unset here.
    if (m_shadowEnabled) {
        definition.m_shadowOffset = VXSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
        definition.m_shadowBlur = m_shadowBlur;
        definition.m_shadowOpacity = m_shadowOpacity;
    }
    definition.m_strokeEnabled = m_strokeEnabled;
    if (m_strokeEnabled) {
        definition.m_strokeColor = m_strokeColor;
        definition.m_strokeSize = m_strokeSize * scale;
    }
    definition.m_fontFillColor = m_textFillColor;
    return definition;
}

NS_VX_END
