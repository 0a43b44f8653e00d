// The keyframes of an editor UI animation: one value of one track at a frame index, and the
// engine action that arrives at it, eased by the frame's tween type.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONFRAME_H
#define VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONFRAME_H

#include <vector>

#include "actions/VXActionInterval.h"
#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"
#include "vxTypes.h"

namespace vexa {
namespace extension {

/** The tracks of an animated widget, in the order the node keeps them. */
enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax
};

/**
 * Tween types as the editor numbers them: -1 a custom cubic curve (the frame's four easing
 * parameters), 0 none, 1-30 the sine, quadratic, cubic, quartic, quintic, exponential, circle,
 * elastic, back and bounce families; anything else is uneased.
 */
class ActionFrame : public VXObject {
public:
    ActionFrame();
    virtual ~ActionFrame();

    /** The action that reaches this frame's value over `fDuration`; none in the base (logged). */
    virtual VXActionInterval* getAction(float fDuration);
    /** The same, from `srcFrame`'s value where the kind needs it; the base ignores it. */
    virtual VXActionInterval* getAction(float fDuration, ActionFrame* srcFrame);
    /** Replaces the parameters of the custom curve. */
    virtual void setEasingParameter(const std::vector<float>& parameter);
    /** `action` wrapped in the ease of this frame's tween type; null for null. */
    virtual VXActionInterval* getEasingAction(VXActionInterval* action);

    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setEasingType(int easingType) { m_easingType = easingType; }
    int getEasingType() const { return m_easingType; }
    int getFrameType() const { return m_frameType; }
    const std::vector<float>& getEasingParameter() const { return m_easingParameter; }

protected:
    int m_frameType;
    int m_frameIndex;
    int m_easingType;
    std::vector<float> m_easingParameter;
};

/** A position: moves to it. */
class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame();

    void setPosition(const VXPoint& pos) { m_position = pos; }
    const VXPoint& getPosition() const { return m_position; }

    using ActionFrame::getAction;
    virtual VXActionInterval* getAction(float fDuration);

private:
    VXPoint m_position;
};

/** A scale per axis (1, 1 unless set): scales to it. */
class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame();

    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    float getScaleY() const { return m_scaleY; }

    using ActionFrame::getAction;
    virtual VXActionInterval* getAction(float fDuration);

private:
    float m_scaleX;
    float m_scaleY;
};

/**
 * A rotation in degrees. Reached from a previous frame by turning through the whole signed
 * difference (0 → 350 → 10 turns +350° then −340°); on its own, the shorter way.
 */
class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame();

    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }

    virtual VXActionInterval* getAction(float fDuration);
    virtual VXActionInterval* getAction(float fDuration, ActionFrame* srcFrame);

private:
    float m_rotation;
};

/** An opacity (255 unless set); only its low eight bits reach the widget (300 fades to 44). */
class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame();

    void setOpacity(int opacity) { m_opacity = static_cast<float>(opacity); }
    int getOpacity() const;

    using ActionFrame::getAction;
    virtual VXActionInterval* getAction(float fDuration);

private:
    float m_opacity;
};

/** A colour (white unless set): tints to it. */
class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame();

    void setColor(const vxColor3B& color) { m_color = color; }
    const vxColor3B& getColor() const { return m_color; }

    using ActionFrame::getAction;
    virtual VXActionInterval* getAction(float fDuration);

private:
    vxColor3B m_color;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONFRAME_H
