/*
 * Turns a keyframe into the engine action that reaches its value, then wraps that action in the
 * ease its tween type picks. The base class only eases, and it logs when asked for an action. Each
 * kind builds its own To action from its stored value and passes it through getEasingAction, so
 * every kind shares one tween numbering. Only rotation looks at the previous frame, turning by the
 * difference; the other kinds go to absolute values whatever came before.
 */
#include "Studio/Action/ActionFrame.h"

#include "Studio/Action/VXActionEaseEx.h"
#include "actions/VXActionEase.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

//
// ActionFrame
//

ActionFrame::ActionFrame() : m_frameType(0), m_frameIndex(0), m_easingType(0) {}

ActionFrame::~ActionFrame() {}

// Kinds that do not override this give null, so the node building a track simply skips their step.
VXActionInterval* ActionFrame::getAction(float fDuration) {
    VX_UNUSED_PARAM(fDuration);
    VXLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// The base drops the source and calls the one-argument virtual, so a kind that overrides only that
// overload still serves calls made with a previous frame.
VXActionInterval* ActionFrame::getAction(float fDuration, ActionFrame* srcFrame) {
    VX_UNUSED_PARAM(srcFrame);
    return getAction(fDuration);
}

void ActionFrame::setEasingParameter(const std::vector<float>& parameter) {
    // Replaces rather than appends, so reloading a frame never mixes old and new curve values.
    m_easingParameter.assign(parameter.begin(), parameter.end());
}

// The action's duration is left as it is; an ease only reshapes the progress between 0 and 1 that
// reaches the wrapped action.
VXActionInterval* ActionFrame::getEasingAction(VXActionInterval* action) {
    if (!action) return nullptr;
    switch (m_easingType) {
        case -1: {
            VXEaseBezierAction* ease = VXEaseBezierAction::create(action);
            if (ease) {
                // A curve given fewer than four values takes the missing ones from the straight
                // line (0, 1/3, 2/3, 1), so a curve given none is plain linear motion.
                float p[4] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
                // Values past the fourth are ignored; with {0.2, 0.8} the curve becomes (0.2, 0.8,
                // 2/3, 1).
                for (size_t i = 0; i < 4 && i < m_easingParameter.size(); i++) p[i] = m_easingParameter[i];
                ease->setBezierParamer(p[0], p[1], p[2], p[3]);
            }
            // When the ease cannot be made this returns null rather than the bare action, so the
            // step is dropped.
            return ease;
        }
        // Cases 1 to 30 run in threes of In, Out and InOut, one family at a time: 1-3 sine, 4-6
        // quadratic, and so on to 28-30 bounce.
        case 1: return VXEaseSineIn::create(action);
        case 2: return VXEaseSineOut::create(action);
        case 3: return VXEaseSineInOut::create(action);
        case 4: return VXEaseQuadraticActionIn::create(action);
        case 5: return VXEaseQuadraticActionOut::create(action);
        case 6: return VXEaseQuadraticActionInOut::create(action);
        case 7: return VXEaseCubicActionIn::create(action);
        case 8: return VXEaseCubicActionOut::create(action);
        case 9: return VXEaseCubicActionInOut::create(action);
        case 10: return VXEaseQuarticActionIn::create(action);
        case 11: return VXEaseQuarticActionOut::create(action);
        case 12: return VXEaseQuarticActionInOut::create(action);
        case 13: return VXEaseQuinticActionIn::create(action);
        case 14: return VXEaseQuinticActionOut::create(action);
        case 15: return VXEaseQuinticActionInOut::create(action);
        case 16: return VXEaseExponentialIn::create(action);
        case 17: return VXEaseExponentialOut::create(action);
        case 18: return VXEaseExponentialInOut::create(action);
        case 19: return VXEaseCircleActionIn::create(action);
        case 20: return VXEaseCircleActionOut::create(action);
        case 21: return VXEaseCircleActionInOut::create(action);
        case 22: return VXEaseElasticIn::create(action);
        case 23: return VXEaseElasticOut::create(action);
        case 24: return VXEaseElasticInOut::create(action);
        case 25: return VXEaseBackIn::create(action);
        case 26: return VXEaseBackOut::create(action);
        case 27: return VXEaseBackInOut::create(action);
        case 28: return VXEaseBounceIn::create(action);
        case 29: return VXEaseBounceOut::create(action);
        case 30: return VXEaseBounceInOut::create(action);
        // Tween type 0 and any number outside -1 to 30 come here and play the action uneased.
        default: return action;
    }
}

//
// The kinds
//

ActionMoveFrame::ActionMoveFrame() : m_position(0, 0) { m_frameType = kKeyframeMove; }

VXActionInterval* ActionMoveFrame::getAction(float fDuration) {
    // An absolute move, so the start position is wherever the widget is when the step begins.
    return getEasingAction(VXMoveTo::create(fDuration, m_position));
}

ActionScaleFrame::ActionScaleFrame() : m_scaleX(1.0f), m_scaleY(1.0f) { m_frameType = kKeyframeScale; }

VXActionInterval* ActionScaleFrame::getAction(float fDuration) {
    return getEasingAction(VXScaleTo::create(fDuration, m_scaleX, m_scaleY));
}

ActionRotationFrame::ActionRotationFrame() : m_rotation(0) { m_frameType = kKeyframeRotate; }

VXActionInterval* ActionRotationFrame::getAction(float fDuration) {
    return getEasingAction(VXRotateTo::create(fDuration, m_rotation));
}

VXActionInterval* ActionRotationFrame::getAction(float fDuration, ActionFrame* srcFrame) {
    // A source of another kind, or null, falls back to the absolute turn.
    ActionRotationFrame* src = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!src) return getAction(fDuration);
    return getEasingAction(VXRotateBy::create(fDuration, m_rotation - src->getRotation()));
}

ActionFadeFrame::ActionFadeFrame() : m_opacity(255) { m_frameType = kKeyframeFade; }

int ActionFadeFrame::getOpacity() const {
    // Through 64 bits: a float from the largest ints is just past the int range.
    return static_cast<int>(static_cast<long long>(m_opacity));
}

VXActionInterval* ActionFadeFrame::getAction(float fDuration) {
    // The mask works on the two's-complement value, so -1 fades to 255 and 256 to 0.
    const unsigned char opacity = static_cast<unsigned char>(static_cast<long long>(m_opacity) & 0xFF);
    return getEasingAction(VXFadeTo::create(fDuration, opacity));
}

ActionTintFrame::ActionTintFrame() : m_color(vxWHITE) { m_frameType = kKeyframeTint; }

VXActionInterval* ActionTintFrame::getAction(float fDuration) {
    // Only red, green and blue are tinted; opacity is the fade track's job.
    return getEasingAction(VXTintTo::create(fDuration, m_color.r, m_color.g, m_color.b));
}

}  // namespace extension
}  // namespace vexa
