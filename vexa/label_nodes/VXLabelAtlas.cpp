/*
 * Builds a fixed-width label from a character-map texture laid out as a grid of equal items.
 * initWithString loads or takes the texture and sets up the atlas node with room for one quad per
 * byte. It then records the first map code and calls setString, which stores the text, grows the
 * atlas when needed and lets updateAtlasValues fill one textured quad per byte. Each byte minus
 * the start code gives an item index, which runs across m_uItemsPerRow items of a row before
 * moving down a row. Quads are placed side by side, one item width apart along x.
 */
#include "label_nodes/VXLabelAtlas.h"

#include <cstring>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

VXLabelAtlas::VXLabelAtlas() : m_uMapStartChar(0) {}

VXLabelAtlas::~VXLabelAtlas() { m_sString.clear(); }

VXLabelAtlas* VXLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap) {
    VXLabelAtlas* ret = new VXLabelAtlas();
    if (ret->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool VXLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // A null file name or an image that fails to load ends init here with a log line.
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(charMapFile);
    if (!texture) {
        VXLog("VXLabelAtlas: character map %s does not load", charMapFile ? charMapFile : "(null)");
        return false;
    }
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool VXLabelAtlas::initWithString(const char* string, VXTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // A null text counts as empty, and the initial capacity is the text's byte count, which may be
    // 0.
    if (!string) string = "";
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(std::strlen(string)))) {
        return false;
    }
    // This must be set before setString, because updateAtlasValues subtracts it from every byte.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

void VXLabelAtlas::updateAtlasValues() {
    const unsigned int n = static_cast<unsigned int>(m_sString.length());
    VXTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // With no texture there is nothing to map the quads onto. A zero m_uItemsPerRow would make the
    // % and / below divide by zero.
    if (!texture || m_uItemsPerRow == 0) return;

    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates need item sizes in pixels. Items are given in points and multiplied by
    // the content scale factor unless the node ignores it. Example: a 16-point item at scale 2
    // spans 32 texture pixels.
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    float itemWidthInPixels = m_uItemWidth * scale;
    float itemHeightInPixels = m_uItemHeight * scale;
    if (m_bIgnoreContentScaleFactor) {
        itemWidthInPixels = static_cast<float>(m_uItemWidth);
        itemHeightInPixels = static_cast<float>(m_uItemHeight);
    }
    if (n == 0) return;
    // setString made the capacity at least n; a label whose atlas could not grow draws nothing new.
    if (m_pTextureAtlas->getCapacity() < n) return;

    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_sString.data());
    vxV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    const vxColor4B c = {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};

    for (unsigned int i = 0; i < n; ++i) {
        // The subtraction wraps modulo 256 in an unsigned char. Example: with start 48 ('0') and
        // byte 55 ('7'), a is 7. With 10 items per row, row is 7 and col is 0, so the quad shows
        // the eighth item of the top row.
        const unsigned char a = static_cast<unsigned char>(s[i] - m_uMapStartChar);
        const float row = static_cast<float>(a % m_uItemsPerRow);
        const float col = static_cast<float>(a / m_uItemsPerRow);

        // Example: for a 256-pixel-wide texture, 32-pixel items and row 7, left is 224/256 = 0.875
        // and right is 1.0.
        const float left = row * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = col * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        // Vertices are in points with no scale factor, matching the content size that setString
        // sets.
        const float x = static_cast<float>(m_uItemWidth * i);
        const float w = static_cast<float>(m_uItemWidth);
        const float h = static_cast<float>(m_uItemHeight);
        vxV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.vertices = {x, h, 0};
        q.tl.texCoords = {left, top};
        q.bl.vertices = {x, 0, 0};
        q.bl.texCoords = {left, bottom};
        q.tr.vertices = {x + w, h, 0};
        q.tr.texCoords = {right, top};
        q.br.vertices = {x + w, 0, 0};
        q.br.texCoords = {right, bottom};
        q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
    }

    // Raising the total makes the atlas count the quads just written. A shorter text leaves the
    // total as it was, and m_uQuadsToDraw in setString limits drawing to n.
    if (n > m_pTextureAtlas->getTotalQuads()) m_pTextureAtlas->increaseTotalQuadsWith(n - m_pTextureAtlas->getTotalQuads());
}

void VXLabelAtlas::setString(const char* label) {
    if (!label) label = "";
    const size_t length = std::strlen(label);
    // Without an atlas, before init has run, the text is not stored either.
    if (!m_pTextureAtlas) return;
    // The atlas only grows, so a shorter text keeps the larger capacity.
    if (length > m_pTextureAtlas->getTotalQuads()) {
        // A refused text leaves the previous string, quads and content size in place.
        if (length > VXTextureAtlas::kMaxCapacity ||
            !m_pTextureAtlas->resizeCapacity(static_cast<unsigned int>(length))) {
            VXLog("VXLabelAtlas: a text of %zu characters does not fit an atlas (refused)", length);
            return;
        }
    }
    // The value fits an unsigned int, because it is no larger than either the quad total or a
    // capacity that resizeCapacity accepted.
    const unsigned int n = static_cast<unsigned int>(length);
    m_sString.assign(label, length);
    updateAtlasValues();
    // Example: 5 characters with 16-by-24 items give a content size of 80 by 24 points.
    setContentSize(VXSize(static_cast<float>(m_uItemWidth * n), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = n;
}

const char* VXLabelAtlas::getString() { return m_sString.c_str(); }

NS_VX_END
