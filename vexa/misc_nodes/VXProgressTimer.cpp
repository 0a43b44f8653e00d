/*
 * Draws a sprite partly, either as a pie swept clockwise from the top or as a bar grown around a
 * midpoint, according to a percentage. setPercentage clamps the value and calls updateProgress,
 * which fills a calloc'd array of position, colour and texture-coordinate vertices. These come
 * from points in the sprite's unit square, mapped onto the sprite's quad by linear interpolation.
 * draw sends the array as a triangle fan (radial) or strip (bar) with the sprite's texture and
 * blend function. Changing the sprite or type frees the array until updateProgress rebuilds it.
 */
#include "misc_nodes/VXProgressTimer.h"

#include <cfloat>
#include <cstdlib>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXSprite.h"
#include "support/VXPointExtension.h"
#include "textures/VXTexture2D.h"

NS_VX_BEGIN

namespace {

// 2π as a float.
const float kTwoPi = 6.2831855f;

// Keeps the bar inside the unit square by sliding [lo, hi] back in, not by cutting it.
void slideIntoUnit(float& lo, float& hi) {
    // Example: lo -0.2 and hi 0.3 become 0 and 0.5, keeping the width 0.5.
    if (lo < 0) {
        hi += -lo;
        lo = 0;
    }
    if (hi > 1) {
        // Example: lo 0.8 and hi 1.1 become 0.7 and 1.
        lo -= hi - 1;
        hi = 1;
    }
}

}  // namespace

VXProgressTimer::VXProgressTimer()
    : m_eType(kVXProgressTimerTypeRadial),
      m_fPercentage(0),
      m_pSprite(nullptr),
      m_nVertexDataCount(0),
      m_pVertexData(nullptr),
      m_tMidpoint(0, 0),
      m_tBarChangeRate(0, 0),
      m_bRadialGeometryStale(false) {}

VXProgressTimer::~VXProgressTimer() {
    freeVertexData();
    VX_SAFE_RELEASE(m_pSprite);
}

VXProgressTimer* VXProgressTimer::create(VXSprite* sprite) {
    VXProgressTimer* timer = new VXProgressTimer();
    // A refused sprite releases the new timer at once, so the factory returns null.
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool VXProgressTimer::initWithSprite(VXSprite* sprite) {
    if (!sprite) {
        VXLog("VXProgressTimer: a timer needs a sprite (refused)");
        return false;
    }
    setPercentage(0);
    freeVertexData();
    VXNode::setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_eType = kVXProgressTimerTypeRadial;
    setMidpoint(VXPoint(0.5f, 0.5f));
    setBarChangeRate(VXPoint(1, 1));
    setSprite(sprite);
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
    return true;
}

void VXProgressTimer::freeVertexData() {
    // free accepts null, so this serves for both an empty and a filled array.
    std::free(m_pVertexData);
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

void VXProgressTimer::setPercentage(float percentage) {
    // The raw value is compared with the stored clamped one: 150 stored as 100, then set to 150
    // again, still recomputes.
    if (m_fPercentage == percentage) return;
    m_fPercentage = clampf(percentage, 0, 100);
    updateProgress();
}

void VXProgressTimer::setType(VXProgressTimerType type) {
    if (type == m_eType) return;
    // The old array has the wrong shape for the new type; draw shows nothing until an update
    // builds a new one.
    freeVertexData();
    m_eType = type;
}

void VXProgressTimer::setSprite(VXSprite* sprite) {
    if (!sprite) {
        VXLog("VXProgressTimer: a timer needs a sprite (refused)");
        return;
    }
    if (m_pSprite == sprite) return;
    sprite->retain();
    VX_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
    // The timer takes the sprite's size; freeing the array forces every vertex to be recomputed
    // for the new quad.
    setContentSize(m_pSprite->getContentSize());
    freeVertexData();
}

void VXProgressTimer::setColor(const vxColor3B& color) {
    if (!m_pSprite) return;
    // Colour and opacity are kept on the sprite; updateColor then copies the sprite's resulting
    // vertex colour into the timer's vertices.
    m_pSprite->setColor(color);
    updateColor();
}

void VXProgressTimer::setOpacity(unsigned char opacity) {
    if (!m_pSprite) return;
    m_pSprite->setOpacity(opacity);
    updateColor();
}

// Without a sprite the node's own stored colour is reported.
const vxColor3B& VXProgressTimer::getColor() const { return m_pSprite ? m_pSprite->getColor() : m_realColor; }

unsigned char VXProgressTimer::getOpacity() const { return m_pSprite ? m_pSprite->getOpacity() : m_realOpacity; }

void VXProgressTimer::setMidpoint(VXPoint midpoint) {
    // Example: (1.4, -0.2) becomes (1, 0). Only a real change marks the fan's fixed vertices for
    // rewriting.
    const VXPoint clamped = vxpClamp(midpoint, VXPoint(0, 0), VXPoint(1, 1));
    if (clamped.x != m_tMidpoint.x || clamped.y != m_tMidpoint.y) m_bRadialGeometryStale = true;
    m_tMidpoint = clamped;
}

void VXProgressTimer::updateProgress() {
    switch (m_eType) {
        case kVXProgressTimerTypeRadial:
            updateRadial();
            break;
        case kVXProgressTimerTypeBar:
            updateBar();
            break;
        default:
            break;
    }
}

void VXProgressTimer::updateColor() {
    if (!m_pSprite || !m_pVertexData || m_nVertexDataCount < 1) return;
    // The top-left vertex colour of the sprite's quad stands for the whole sprite; every timer
    // vertex gets it.
    const vxColor4B color = m_pSprite->getQuad().tl.colors;
    for (int i = 0; i < m_nVertexDataCount; ++i) m_pVertexData[i].colors = color;
}

vxTex2F VXProgressTimer::textureCoordFromAlphaPoint(VXPoint alpha) {
    if (!m_pSprite) return vxTex2F{0, 0};
    const vxV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const VXPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const VXPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A frame stored turned in its sheet runs its texture axes the other way round.
    if (m_pSprite->isTextureRectRotated()) alpha = VXPoint(alpha.y, alpha.x);
    // Interpolates between the quad's bottom-left and top-right texture coordinates: with u
    // running from 0.25 to 0.75, alpha x 0.5 gives u 0.5.
    return vxTex2F{min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

vxVertex2F VXProgressTimer::vertexFromAlphaPoint(VXPoint alpha) {
    if (!m_pSprite) return vxVertex2F{0, 0};
    const vxV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const VXPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const VXPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    // The same interpolation over the quad's corner positions.
    return vxVertex2F{min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

VXPoint VXProgressTimer::boundaryTexCoord(char index) {
    // The corners run clockwise from the top-right: 0 top-right, 1 bottom-right, 2 bottom-left, 3
    // top-left; the fan passes them in this order.
    switch (index) {
        case 0:
            return VXPoint(1, 1);
        case 1:
            return VXPoint(1, 0);
        case 2:
            return VXPoint(0, 0);
        case 3:
            return VXPoint(0, 1);
        default:
            return VXPoint(0, 0);
    }
}

void VXProgressTimer::updateRadial() {
    if (!m_pSprite) return;
    const float alpha = m_fPercentage / 100.0f;
    // Example: 25 percent gives 1.5π counter-clockwise, a quarter turn clockwise, so with midpoint
    // (0.5, 0.5) topMid (0.5, 1) goes to (1, 0.5).
    const float angle = kTwoPi * (1 - alpha);

    const VXPoint topMid(m_tMidpoint.x, 1);
    // Rotating counter-clockwise by what is left moves the point clockwise as alpha grows.
    const VXPoint percentagePt = vxpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    VXPoint hit;
    // Zero and full need no intersection: 0 gives the empty fan midpoint, topMid, topMid; 100
    // passes all four corners and closes on topMid.
    if (alpha == 0) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1) {
        hit = topMid;
        index = 4;
    } else {
        // The edge the sweep crosses first. The top edge is split at topMid: edge 0 is its
        // right half and edge 4 its left half; edges 1 to 3 are the right, bottom and left sides.
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i) {
            // Edge i runs from corner i back to the corner before it; for the two top halves,
            // lerping by 1 - midpoint.x moves one end to topMid.
            VXPoint edgeA = boundaryTexCoord(static_cast<char>(i % 4));
            VXPoint edgeB = boundaryTexCoord(static_cast<char>((i + 3) % 4));
            if (i == 0) {
                edgeB = vxpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            } else if (i == 4) {
                edgeA = vxpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            }
            float s = 0, t = 0;
            if (vxpLineIntersect(edgeA, edgeB, m_tMidpoint, percentagePt, &s, &t)) {
                // s is the place along the edge and t along the ray from the midpoint; both top
                // halves lie on one line, so a crossing outside a half's span is skipped.
                if ((i == 0 || i == 4) && !(0 <= s && s <= 1)) continue;
                // The smallest non-negative t marks the first edge the ray meets: for 25 percent
                // from the centre, the right edge at t = 1, giving index 1.
                if (t >= 0 && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        // Here (0.5, 0.5) + (0.5, 0) × 1 gives the hit (1, 0.5).
        hit = m_tMidpoint + (percentagePt - m_tMidpoint) * minT;
    }

    // The fan holds the midpoint, topMid, the index corners passed, then the hit: index 1 gives 4
    // vertices, index 4 gives 7.
    const int count = index + 3;
    // Only the last vertex moves with the percentage; the rest are rewritten when the count
    // changes, the array is new, or the midpoint moved.
    bool rebuild = m_bRadialGeometryStale;
    if (count != m_nVertexDataCount) {
        freeVertexData();
        rebuild = true;
    }
    if (!m_pVertexData) {
        m_pVertexData = static_cast<vxV2F_C4B_T2F*>(std::calloc(count, sizeof(vxV2F_C4B_T2F)));
        // On allocation failure the array stays null and draw skips.
        if (!m_pVertexData) return;
        m_nVertexDataCount = count;
        rebuild = true;
    }
    // Fresh calloc memory holds zero colours, so colours are set on every update.
    updateColor();

    if (rebuild) {
        m_pVertexData[0].texCoords = textureCoordFromAlphaPoint(m_tMidpoint);
        m_pVertexData[0].vertices = vertexFromAlphaPoint(m_tMidpoint);
        m_pVertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        m_pVertexData[1].vertices = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            const VXPoint corner = boundaryTexCoord(static_cast<char>(i));
            m_pVertexData[i + 2].texCoords = textureCoordFromAlphaPoint(corner);
            m_pVertexData[i + 2].vertices = vertexFromAlphaPoint(corner);
        }
        m_bRadialGeometryStale = false;
    }

    // The hit vertex is rewritten on every update.
    m_pVertexData[count - 1].texCoords = textureCoordFromAlphaPoint(hit);
    m_pVertexData[count - 1].vertices = vertexFromAlphaPoint(hit);
}

void VXProgressTimer::updateBar() {
    if (!m_pSprite) return;
    const float alpha = m_fPercentage / 100.0f;
    // Half the bar's size per axis: with rate (1, 0), alpha 0.5 and midpoint (0, 0.5), the offset
    // is (0.25, 0.5), and x then slides from [-0.25, 0.25] to [0, 0.5].
    const VXPoint offset = VXPoint((1 - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                   (1 - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) *
                           0.5f;
    VXPoint min = m_tMidpoint - offset;
    VXPoint max = m_tMidpoint + offset;

    slideIntoUnit(min.x, max.x);
    slideIntoUnit(min.y, max.y);

    // The bar always needs four vertices; an array of any other size is replaced.
    if (!m_pVertexData || m_nVertexDataCount != 4) {
        freeVertexData();
        m_pVertexData = static_cast<vxV2F_C4B_T2F*>(std::calloc(4, sizeof(vxV2F_C4B_T2F)));
        if (!m_pVertexData) return;
        m_nVertexDataCount = 4;
    }

    // Top-left, bottom-left, top-right, bottom-right lets a strip of two triangles cover the
    // rectangle.
    const VXPoint corners[4] = {VXPoint(min.x, max.y), VXPoint(min.x, min.y), VXPoint(max.x, max.y),
                                VXPoint(max.x, min.y)};
    for (int i = 0; i < 4; ++i) {
        m_pVertexData[i].texCoords = textureCoordFromAlphaPoint(corners[i]);
        m_pVertexData[i].vertices = vertexFromAlphaPoint(corners[i]);
    }
    updateColor();
}

void VXProgressTimer::draw() {
    if (!m_pVertexData || !m_pSprite || !m_pShaderProgram) return;
    GLenum mode;
    // The mode must match how the update laid out the vertices; a fan for radial and a strip for
    // the bar.
    if (m_eType == kVXProgressTimerTypeRadial) {
        mode = GL_TRIANGLE_FAN;
    } else if (m_eType == kVXProgressTimerTypeBar) {
        mode = GL_TRIANGLE_STRIP;
    } else {
        return;
    }

    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    const vxBlendFunc blend = m_pSprite->getBlendFunc();
    vxGLBlendFunc(blend.src, blend.dst);
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
    VXTexture2D* texture = m_pSprite->getTexture();
    // A sprite without a texture binds texture 0.
    vxGLBindTexture2D(texture ? texture->getName() : 0);

    const GLsizei stride = sizeof(vxV2F_C4B_T2F);
    // The three attributes read the one interleaved array, each starting at its field and stepping
    // one whole vertex at a time.
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride, &m_pVertexData[0].vertices);
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride, &m_pVertexData[0].texCoords);
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &m_pVertexData[0].colors);
    glDrawArrays(mode, 0, m_nVertexDataCount);
    ++g_uNumberOfDraws;
}

NS_VX_END
