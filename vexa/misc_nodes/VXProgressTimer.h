// Shows the part of a sprite's image that a percentage uncovers: a clockwise wedge from twelve
// o'clock (radial) or a rectangle growing from a midpoint (bar).
#ifndef VEXA_MISC_NODES_VXPROGRESSTIMER_H
#define VEXA_MISC_NODES_VXPROGRESSTIMER_H

#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXSprite;

typedef enum {
    /** A wedge sweeping clockwise from twelve o'clock around the midpoint. */
    kVXProgressTimerTypeRadial = 0,
    /** A rectangle growing from the midpoint along the axes of the bar change rate. */
    kVXProgressTimerTypeBar = 1,
} VXProgressTimerType;

/**
 * Draws its own vertices, built from the sprite's quad, with the sprite's texture, blend function
 * and colour; the sprite itself is not drawn. The vertices are rebuilt only when the percentage
 * changes, so a new type, sprite, midpoint or bar change rate shows at the next change.
 *
 * Alpha points run over the unit square of the sprite, (0, 0) at its bottom left.
 */
class VXProgressTimer : public VXNodeRGBA {
public:
    VXProgressTimer();
    virtual ~VXProgressTimer();

    /** An autoreleased radial timer over `sprite` at 0 %; null without a sprite. */
    static VXProgressTimer* create(VXSprite* sprite);
    /** False (with a log line) without a sprite. */
    bool initWithSprite(VXSprite* sprite);

    VXProgressTimerType getType() const { return m_eType; }
    /** 0 to 100. */
    float getPercentage() const { return m_fPercentage; }
    VXSprite* getSprite() const { return m_pSprite; }

    /** Clamps to 0..100 and rebuilds the vertices, when the value differs from the stored one. */
    void setPercentage(float percentage);
    /** Drops the vertices: nothing is drawn until the next percentage change. */
    void setType(VXProgressTimerType type);
    /** Retains a different sprite, takes its content size and drops the vertices. A null
     *  sprite is refused. */
    void setSprite(VXSprite* sprite);

    virtual void draw();

    /** Forward to the sprite, then recolour the vertices. */
    virtual void setColor(const vxColor3B& color);
    virtual void setOpacity(unsigned char opacity);
    /** The sprite's colour and opacity (the node's own without a sprite). Calls made through
     *  the colour protocol reach the node's own values instead. */
    virtual const vxColor3B& getColor() const;
    virtual unsigned char getOpacity() const;

    /** Clamped to the unit square. */
    virtual void setMidpoint(VXPoint midpoint);
    virtual VXPoint getMidpoint() { return m_tMidpoint; }
    /** Per axis: 1 grows from nothing to full, 0 stays full, values between mix the two. */
    virtual void setBarChangeRate(VXPoint rate) { m_tBarChangeRate = rate; }
    virtual VXPoint getBarChangeRate() const { return m_tBarChangeRate; }

    /** The vertices drawn: a triangle fan (radial) or strip (bar); null before the first
     *  percentage change. */
    const vxV2F_C4B_T2F* getVertexData() const { return m_pVertexData; }
    int getVertexDataCount() const { return m_nVertexDataCount; }

protected:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    void freeVertexData();
    vxTex2F textureCoordFromAlphaPoint(VXPoint alpha);
    vxVertex2F vertexFromAlphaPoint(VXPoint alpha);
    /** Corners of the unit square walking clockwise from the top right; (0, 0) past 3. */
    static VXPoint boundaryTexCoord(char index);

    VXProgressTimerType m_eType;
    float m_fPercentage;
    VXSprite* m_pSprite;
    int m_nVertexDataCount;
    vxV2F_C4B_T2F* m_pVertexData;
    VXPoint m_tMidpoint;
    VXPoint m_tBarChangeRate;
    /** The radial fan no longer matches the midpoint: rebuild it whole at the next change. */
    bool m_bRadialGeometryStale;
};

NS_VX_END

#endif  // VEXA_MISC_NODES_VXPROGRESSTIMER_H
