// Small pieces shared by the run's world objects: sprites that survive missing frames, frame
// animations, the knock effect, the knock-away combo, the "perfect" pop-up and flying gold.
#ifndef TAMBER_GAME_RUNEFFECTS_H
#define TAMBER_GAME_RUNEFFECTS_H

#include "base_nodes/VXNode.h"

namespace vexa {
class VXAnimate;
class VXSprite;
}  // namespace vexa

class RunEffects {
public:
    /** A sprite of the named frame; an empty sprite (logged) when the frame is not loaded. */
    static vexa::VXSprite* sprite(const char* frameName);
    /** The frame animation of `format` numbered 1..count; null when its first frame is not
     *  loaded. `loop` repeats it for as long as the action runs. */
    static vexa::VXAnimate* animate(const char* format, int count, float delay, bool loop);
    /** The 4-frame knock effect at `pos` in `parent`, removed when it ends. */
    static void addKnockEffect(vexa::VXNode* parent, const vexa::VXPoint& pos);
    /** One step of the world layer's knock-away combo; the sixth shows a perfect worth 20. */
    static void addKnockCombo();
    /** The queued "perfect.png" pop-up over the run scene, then `points` bonus points. */
    static void showPerfect(int points);
    /** A flying gold coin (gift kind 15) started at `layerPos` on the world layer. */
    static void launchFlyingGold(const vexa::VXPoint& layerPos);
    /** Movements of an armature made by RunArmature; 0 for null. */
    static int movementCount(vexa::VXNode* armature);
    /** The world node's x, 0 without a running world layer. */
    static float worldX();
    /** The node's parent's x, 0 without a parent. */
    static float parentX(vexa::VXNode* node);
};

#endif  // TAMBER_GAME_RUNEFFECTS_H
