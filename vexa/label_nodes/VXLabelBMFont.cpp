/*
 * Lays out a UTF-8 text as one sprite per glyph over a bitmap font's page texture, using the
 * sprite batch node it derives from. setString with needUpdateLabel true stores the text in
 * m_sInitialString and runs updateLabel. updateLabel lays the text out plainly, then rebuilds it
 * with line feeds through wrapLines when a width is set, then shifts each line through alignLines
 * for centre or right alignment. Every layout pass hides all children, and createFontChars reuses
 * the sprites whose tag equals the character's index, creating the rest; wrapLines and alignLines
 * find the visible sprites by the same tag. Colour and opacity are kept as real and displayed
 * values and passed down to the children.
 */
#include "label_nodes/VXLabelBMFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "VXDirector.h"
#include "base_nodes/vxRGBACascade.h"
#include "foundation/VXArray.h"
#include "label_nodes/VXBMFontConfiguration.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXSprite.h"
#include "support/vxUTF8.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

namespace {

const unsigned short kLineFeed = '\n';

void append(std::vector<unsigned short>& to, const std::vector<unsigned short>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// A width of -1 means no wrapping, because updateLabel wraps only when the width is above 0.
VXLabelBMFont::VXLabelBMFont()
    : m_pAlignment(kVXTextAlignmentCenter),
      m_fWidth(-1.0f),
      m_pConfiguration(nullptr),
      m_bLineBreakWithoutSpaces(false),
      m_tImageOffset(VXPointZero),
      m_cDisplayedOpacity(255),
      m_cRealOpacity(255),
      m_tDisplayedColor(vxWHITE),
      m_tRealColor(vxWHITE),
      m_bCascadeColorEnabled(true),
      m_bCascadeOpacityEnabled(true),
      m_bIsOpacityModifyRGB(false) {}

VXLabelBMFont::~VXLabelBMFont() { VX_SAFE_RELEASE(m_pConfiguration); }

void VXLabelBMFont::purgeCachedData() { FNTConfigRemoveCache(); }

VXLabelBMFont* VXLabelBMFont::create() {
    VXLabelBMFont* ret = new VXLabelBMFont();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

VXLabelBMFont* VXLabelBMFont::create(const char* str, const char* fntFile, float width, VXTextAlignment alignment,
                                     VXPoint imageOffset) {
    VXLabelBMFont* ret = new VXLabelBMFont();
    if (ret->initWithString(str, fntFile, width, alignment, imageOffset)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// Makes a label with no font: initWithString gives it an empty texture and no configuration, so
// createFontChars lays out nothing.
bool VXLabelBMFont::init() { return initWithString(nullptr, nullptr, kVXLabelAutomaticWidth, kVXTextAlignmentLeft, VXPointZero); }

bool VXLabelBMFont::initWithString(const char* theString, const char* fntFile, float width,
                                   VXTextAlignment alignment, VXPoint imageOffset) {
    VXTexture2D* texture = nullptr;
    VXBMFontConfiguration* config = nullptr;
    if (fntFile) {
        // A null result means the .fnt file could not be read, and init fails without changing the
        // label.
        config = FNTConfigLoadFile(fntFile);
        if (!config) return false;
        texture = VXTextureCache::sharedTextureCache()->addImage(config->getAtlasName());
        if (!texture) {
            VXLog("VXLabelBMFont: the page image of %s does not load", fntFile);
            return false;
        }
    } else {
        // An empty texture lets the batch node initialise when no font is given.
        texture = new VXTexture2D();
        texture->autorelease();
    }

    if (!theString) theString = "";
    // Sprites of an earlier font cannot show this one's page.
    if (m_pChildren && m_pChildren->count() > 0) removeAllChildrenWithCleanup(true);
    // The capacity is the UTF-8 byte length, which is never less than the number of UTF-16 units
    // the text decodes to.
    if (!VXSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(theString)))) return false;

    // Without a fntFile, any earlier configuration and file name are kept.
    if (config) {
        // The new configuration is retained before the old one is released, so re-initialising
        // with the same cached configuration does not free it.
        config->retain();
        VX_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = config;
        m_sFntFile = fntFile;
    }
    m_fWidth = width;
    m_pAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = vxWHITE;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    VXNode::setContentSize(VXSizeZero);
    // Sprites created later copy this flag, so a premultiplied page texture gets its colour scaled
    // by opacity.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    // The node's own setter: the label's would lay out a text not yet set.
    VXNode::setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_tImageOffset = imageOffset;

    // true stores this as the initial text and runs the full layout, including wrapping and
    // alignment.
    setString(theString, true);
    return true;
}

int VXLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) {
    return m_pConfiguration ? m_pConfiguration->kerningAmountForPair(first, second) : 0;
}

// Layout.

void VXLabelBMFont::createFontChars() {
    // m_sString holds UTF-16 units, so n counts units, not bytes.
    const size_t n = m_sString.size();
    if (n == 0 || !m_pConfiguration) {
        setContentSize(VXSizeZero);
        return;
    }

    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    // Sums of the file's values in 64 bits: a line height or kerning the reader clamped to the
    // limits of an int, over many lines or glyphs, overflows none.
    const int64_t commonHeight = m_pConfiguration->getCommonHeight();

    // The loop stops before the last unit, so a trailing line feed adds no line. Example:
    // "ab\ncd\n" counts 2 lines.
    int64_t lines = 1;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (m_sString[i] == kLineFeed) ++lines;
    }
    const int64_t totalHeight = commonHeight * lines;
    int64_t nextFontPositionX = 0;
    // The pen starts on the top line and drops by commonHeight at each line feed, in pixels.
    // Example: height 32 and 3 lines give y values of 64, 32 and 0.
    int64_t nextFontPositionY = totalHeight - commonHeight;
    int64_t longestLine = 0;
    // The first glyph is kerned against 0xffff as its previous code, like any other pair.
    unsigned short prev = 0xffff;
    vxBMFontDef lastGlyph = {0, VXRect(), 0, 0, 0};

    // The sprites made for earlier texts, by tag, to reuse.
    std::vector<VXSprite*> existing(n, nullptr);
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pChildren, object) {
        VXSprite* sprite = dynamic_cast<VXSprite*>(object);
        const int tag = sprite ? sprite->getTag() : -1;
        // When several sprites share a tag, the first one found wins.
        if (tag >= 0 && static_cast<size_t>(tag) < n && !existing[tag]) existing[tag] = sprite;
    }

    for (size_t i = 0; i < n; ++i) {
        const unsigned short c = m_sString[i];
        if (c == kLineFeed) {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // A code with no glyph is skipped entirely: the pen does not move and prev does not
        // change.
        const vxBMFontDef* glyph = m_pConfiguration->hasCharacter(c) ? m_pConfiguration->fontDefinitionFor(c) : nullptr;
        if (!glyph) continue;

        const int64_t kerning = kerningAmountForFirst(prev, c);
        VXRect rect = glyph->rect;
        // The texture rectangle is converted to points by dividing by the scale factor, then
        // shifted by the image offset.
        rect.origin.x = rect.origin.x / scale + m_tImageOffset.x;
        rect.origin.y = rect.origin.y / scale + m_tImageOffset.y;
        rect.size.width /= scale;
        rect.size.height /= scale;

        VXSprite* fontChar = existing[i];
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            // A new sprite uses its index as both z-order and tag, so the next layout can find it,
            // and takes the label's current premultiply flag, colour and opacity.
            fontChar = new VXSprite();
            fontChar->initWithTexture(m_pobTextureAtlas->getTexture(), rect);
            addChild(fontChar, static_cast<int>(i), static_cast<int>(i));
            fontChar->release();
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        // A reused sprite may have shown another character, so its rectangle is always set again.
        fontChar->setTextureRect(rect, false, rect.size);

        const int64_t yOffset = commonHeight - glyph->yOffset;
        // This places the sprite's centre, hence half the glyph's width and height. Example at
        // scale 1: pen x 10, xOffset 2, width 8 and kerning -1 give a centre x of 10 + 2 + 4 - 1 =
        // 15.
        const VXPoint fontPos(
            static_cast<float>(nextFontPositionX + glyph->xOffset + glyph->rect.size.width * 0.5f + kerning),
            static_cast<float>(nextFontPositionY + yOffset - rect.size.height * 0.5f * scale));
        fontChar->setPosition(VXPoint(fontPos.x / scale, fontPos.y / scale));

        // Example: xAdvance 9 and kerning -1 move the pen 8 pixels to the right.
        nextFontPositionX += glyph->xAdvance + kerning;
        prev = c;
        lastGlyph = *glyph;
        longestLine = std::max(longestLine, nextFontPositionX);
    }

    // A last glyph reaching past its advance widens the label to its right edge.
    float width = static_cast<float>(longestLine);
    // Only the glyph laid out last is checked, on whatever line it sits. Example: longestLine 100
    // and a last glyph 12 wide with advance 9 give a width of 103.
    if (lastGlyph.xAdvance < lastGlyph.rect.size.width) {
        width = longestLine + lastGlyph.rect.size.width - lastGlyph.xAdvance;
    }
    // The content size is in points, and the height covers every line counted above.
    setContentSize(VXSize(width / scale, totalHeight / scale));
}

std::vector<VXSprite*> VXLabelBMFont::glyphSprites(size_t length) {
    std::vector<VXSprite*> sprites(length, nullptr);
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pChildren, object) {
        VXSprite* sprite = dynamic_cast<VXSprite*>(object);
        const int tag = sprite ? sprite->getTag() : -1;
        // Only visible sprites count, so sprites left hidden by the last setString are skipped. A
        // null entry means that character has no glyph.
        if (tag >= 0 && static_cast<size_t>(tag) < length && sprite->isVisible() && !sprites[tag]) sprites[tag] = sprite;
    }
    return sprites;
}

// Example: x 15, width 8, anchor 0.5 and m_fScaleX 2 give 30 - 8 = 22.
float VXLabelBMFont::letterPosXLeft(VXSprite* sprite) {
    return sprite->getPosition().x * m_fScaleX - sprite->getContentSize().width * m_fScaleX * sprite->getAnchorPoint().x;
}

// Example: with the same numbers as letterPosXLeft, the result is 30 + 8 = 38.
float VXLabelBMFont::letterPosXRight(VXSprite* sprite) {
    return sprite->getPosition().x * m_fScaleX + sprite->getContentSize().width * m_fScaleX * sprite->getAnchorPoint().x;
}

void VXLabelBMFont::updateLabel() {
    // Lays out the original text again, not the wrapped one, so a new width or alignment starts
    // from unbroken lines. The 0 terminates the copy for the pointer overload of setString.
    Text initial = m_sInitialString;
    initial.push_back(0);
    setString(initial.data(), false);
    // A width of 0 or less, including -1, turns wrapping off.
    if (m_fWidth > 0) wrapLines();
    if (m_pAlignment != kVXTextAlignmentLeft) alignLines();
}

// Breaks the laid-out text into lines no wider than the width (edges in scaled units, measured
// from each line's start), then lays the result out. Characters without a glyph are carried
// along unmeasured.
void VXLabelBMFont::wrapLines() {
    // A copy, because the setString at the end replaces m_sString while the loop still reads this
    // text.
    const Text text = m_sString;
    const size_t length = text.size();
    const std::vector<VXSprite*> sprites = glyphSprites(length);

    Text output;
    Text word;
    bool wordStarted = false;
    bool lineStarted = false;
    float wordStart = -1;
    float lineStart = -1;
    // The glyph right after a line feed is measured against a line start of -1 and does not
    // start the line: the line's measure begins at the glyph after it.
    bool afterLineFeed = false;
    // Ends the pending word with a line feed; the next glyph starts a new word and line.
    auto breakLine = [&] {
        vx_utf8_trim_ws(&word);
        word.push_back(kLineFeed);
        append(output, word);
        word.clear();
        wordStarted = lineStarted = false;
        wordStart = lineStart = -1;
    };
    // Ends the pending word with a space; the next glyph starts a new word on the same line.
    auto endWord = [&](unsigned short space) {
        word.push_back(space);
        append(output, word);
        word.clear();
        wordStarted = false;
        wordStart = -1;
    };

    size_t i = 0;
    while (i < length) {
        const unsigned short ch = text[i];
        VXSprite* sprite = sprites[i];

        if (ch == kLineFeed) {
            breakLine();
            afterLineFeed = true;
            ++i;
            continue;
        }

        // Characters with no visible sprite are never measured: whitespace ends the word, and
        // anything else joins it.
        if (!sprite) {
            if (isspace_unicode(ch)) {
                endWord(ch);
            } else {
                word.push_back(ch);
            }
            ++i;
            continue;
        }

        if (afterLineFeed) {
            afterLineFeed = false;
        } else {
            if (!wordStarted) {
                wordStart = letterPosXLeft(sprite);
                wordStarted = true;
            }
            if (!lineStarted) {
                lineStart = wordStart;
                lineStarted = true;
            }
        }

        // A space with a glyph was measured above, so it can start a word and a line, and then it
        // closes the word.
        if (isspace_unicode(ch)) {
            endWord(ch);
            ++i;
            continue;
        }

        // A glyph that would open its line stays on it however wide it is: breaking before it
        // again would never end.
        const bool opensLine = word.empty() && (output.empty() || output.back() == kLineFeed);
        // Example: with width 100 and lineStart 0, a glyph whose right edge is at 104 overflows,
        // unless it would open its line.
        if (letterPosXRight(sprite) - lineStart > m_fWidth && !opensLine) {
            if (!m_bLineBreakWithoutSpaces) {
                // The pending word moves whole to a new line that starts at the word's start.
                word.push_back(ch);
                // If output holds anything other than spaces, it is trimmed and ended with a line
                // feed. Otherwise it is cleared, so the moved word starts the text.
                if (vx_utf8_find_last_not_char(output, ' ') != static_cast<unsigned int>(-1)) {
                    vx_utf8_trim_ws(&output);
                    if (!output.empty()) output.push_back(kLineFeed);
                } else {
                    output.clear();
                }
                // The next glyph copies the still-pending wordStart into lineStart, so the new
                // line is measured from the moved word's start.
                lineStarted = false;
                lineStart = -1;
                ++i;
            } else {
                // Break before this glyph and measure it again on the new line.
                breakLine();
            }
            // In the break-before case i is not advanced, so the same glyph is tested again as the
            // first of a new line, where opensLine keeps it.
            continue;
        }

        word.push_back(ch);
        ++i;
    }

    // The last pending word is appended untrimmed.
    append(output, word);
    output.push_back(0);
    // The wrapped text is laid out again, while m_sInitialString keeps the unbroken text.
    setString(output.data(), false);
}

// Moves each line right by its share of the space between its last glyph's right edge and the
// label's width (the longest line).
void VXLabelBMFont::alignLines() {
    const size_t length = m_sString.size();
    const std::vector<VXSprite*> sprites = glyphSprites(length);
    // The content size is from the last layout, so it is the longest line's width.
    const float contentWidth = getContentSize().width;

    size_t lineBegin = 0;
    // pos == length closes the last line, which has no line feed after it.
    for (size_t pos = 0; pos <= length; ++pos) {
        if (pos < length && m_sString[pos] != kLineFeed) continue;

        VXSprite* last = nullptr;
        // Scans back to find the line's last character that has a sprite. A line with no glyph is
        // left where it is.
        for (size_t k = pos; k > lineBegin && !last; --k) last = sprites[k - 1];
        if (last) {
            // Example: with a content width of 120 and a line width of 80, centre shifts the line
            // by 20 and right by 40.
            const float lineWidth = last->getPosition().x + last->getContentSize().width / 2.0f;
            float shift = 0;
            if (m_pAlignment == kVXTextAlignmentCenter) {
                shift = contentWidth / 2.0f - lineWidth / 2.0f;
            } else if (m_pAlignment == kVXTextAlignmentRight) {
                shift = contentWidth - lineWidth;
            }
            if (shift != 0) {
                for (size_t k = lineBegin; k < pos; ++k) {
                    if (sprites[k]) sprites[k]->setPosition(sprites[k]->getPosition() + VXPoint(shift, 0));
                }
            }
        }
        // The next line starts after the line feed, or past the end on the final pass.
        lineBegin = pos + 1;
    }
}

// Text.

void VXLabelBMFont::setString(const char* newString) { setString(newString, true); }

void VXLabelBMFont::setCString(const char* label) { setString(label); }

void VXLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    if (!newString) newString = "";
    // Only the full-update path records the UTF-8 text that getString returns.
    if (needUpdateLabel) m_sInitialStringUTF8 = newString;
    // The array from vx_utf8_to_utf16 is freed with delete[] below. A null result is laid out as
    // an empty text.
    unsigned short* utf16 = vx_utf8_to_utf16(newString);
    unsigned short empty = 0;
    setString(utf16 ? utf16 : &empty, needUpdateLabel);
    delete[] utf16;
}

void VXLabelBMFont::setString(unsigned short* newString, bool needUpdateLabel) {
    Text copy = vx_utf16_vec_from_utf16_str(newString);
    if (needUpdateLabel) {
        // A full update replaces the initial text and runs the whole layout, which calls back into
        // this method with false.
        m_sInitialString = std::move(copy);
        updateLabel();
        return;
    }
    m_sString = std::move(copy);
    VXObject* object = nullptr;
    // Every child is hidden first. createFontChars shows again only the sprites it uses, so
    // sprites left over from a longer text stay hidden.
    VXARRAY_FOREACH(m_pChildren, object) { static_cast<VXNode*>(object)->setVisible(false); }
    createFontChars();
}

// Returns the last text given with a full update, never the wrapped text.
const char* VXLabelBMFont::getString() { return m_sInitialStringUTF8.c_str(); }

void VXLabelBMFont::setAlignment(VXTextAlignment alignment) {
    // Alignment is applied only inside updateLabel, so the whole text is laid out again.
    m_pAlignment = alignment;
    updateLabel();
}

void VXLabelBMFont::setWidth(float width) {
    // Wrapping depends on the width, so the label is laid out again from the initial text.
    m_fWidth = width;
    updateLabel();
}

void VXLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void VXLabelBMFont::setScale(float scale) {
    // Scale enters letterPosXLeft and letterPosXRight, so wrapping is redone.
    VXNode::setScale(scale);
    updateLabel();
}

void VXLabelBMFont::setScaleX(float scaleX) {
    VXNode::setScaleX(scaleX);
    updateLabel();
}

void VXLabelBMFont::setScaleY(float scaleY) {
    VXNode::setScaleY(scaleY);
    updateLabel();
}

void VXLabelBMFont::setAnchorPoint(const VXPoint& anchorPoint) {
    // An unchanged anchor skips the relayout.
    if (anchorPoint.equals(m_obAnchorPoint)) return;
    VXNode::setAnchorPoint(anchorPoint);
    updateLabel();
}

// Colour and opacity.

bool VXLabelBMFont::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void VXLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pChildren, object) {
        // Only children that take colour protocol calls receive the flag.
        if (VXRGBAProtocol* child = dynamic_cast<VXRGBAProtocol*>(object)) child->setOpacityModifyRGB(isOpacityModifyRGB);
    }
}

unsigned char VXLabelBMFont::getOpacity() { return m_cRealOpacity; }

unsigned char VXLabelBMFont::getDisplayedOpacity() { return m_cDisplayedOpacity; }

void VXLabelBMFont::setOpacity(unsigned char opacity) {
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    // The displayed value is recomputed against the parent's opacity and then passed to the
    // children.
    if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(vxInheritedOpacity(m_pParent));
}

void VXLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity) {
    // The displayed opacity is the real one modulated by the parent's, and it is handed on to
    // every child.
    m_cDisplayedOpacity = vxModulateChannel(m_cRealOpacity, parentOpacity);
    vxCascadeOpacity(m_pChildren, m_cDisplayedOpacity);
}

bool VXLabelBMFont::isCascadeOpacityEnabled() { return false; }

void VXLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { m_bCascadeOpacityEnabled = cascadeOpacityEnabled; }

const vxColor3B& VXLabelBMFont::getColor() { return m_tRealColor; }

const vxColor3B& VXLabelBMFont::getDisplayedColor() { return m_tDisplayedColor; }

void VXLabelBMFont::setColor(const vxColor3B& color) {
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) updateDisplayedColor(vxInheritedColor(m_pParent));
}

void VXLabelBMFont::updateDisplayedColor(const vxColor3B& parentColor) {
    // The displayed colour is the real one modulated by the parent's, and it is handed on to every
    // child.
    m_tDisplayedColor = vxModulateColor(m_tRealColor, parentColor);
    vxCascadeColor(m_pChildren, m_tDisplayedColor);
}

bool VXLabelBMFont::isCascadeColorEnabled() { return false; }

void VXLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled) { m_bCascadeColorEnabled = cascadeColorEnabled; }

NS_VX_END
