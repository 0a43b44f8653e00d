// Conversions between the decomposed transform of bones and key frames (position, two skews
// in radians, two scales) and affine matrices. Stateless: the loading thread uses them too.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTRANSFORMHELP_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTRANSFORMHELP_H

#include "foundation/VXAffineTransform.h"

namespace vexa {

class VXSprite;

namespace extension {

class VXBaseData;

/** A rotation by θ is skewX = θ, skewY = −θ; unequal skews shear. */
class VXTransformHelp {
public:
    static void nodeToMatrix(const VXBaseData& node, VXAffineTransform& matrix);
    /** Writes x, y, skewX, skewY, scaleX and scaleY of `node`, nothing else. */
    static void matrixToNode(const VXAffineTransform& matrix, VXBaseData& node);
    /** Rewrites `node`, given in the space of `parentNode`, relative to `parentNode`. */
    static void transformFromParent(VXBaseData& node, const VXBaseData& parentNode);
    /** Adds the six transform fields of `source` to those of `target`. */
    static void nodeConcat(VXBaseData& target, VXBaseData& source);
    /** Subtracts them. */
    static void nodeSub(VXBaseData& target, VXBaseData& source);
};

/** Whether the world point lies in the sprite's content rectangle, edges included; the point
 *  in the sprite's space goes to `outPoint`. */
bool isSpriteContainPoint(VXSprite* sprite, VXPoint point, VXPoint& outPoint);

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTRANSFORMHELP_H
