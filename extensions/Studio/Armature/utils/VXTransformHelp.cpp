/*
 * Converts between the decomposed transform of bones and key frames and affine matrices. It
 * re-expresses a transform relative to a parent by going through matrices: node and parent become
 * matrices, the node's is combined with the parent's inverse, and the result is decomposed back.
 * The two field-wise helpers add or subtract all six fields, scales included, so they are not
 * matrix products. A free function tests a world point against a sprite's content rectangle.
 */
#include "Studio/Armature/utils/VXTransformHelp.h"

#include <cmath>

#include "Studio/Armature/datas/VXBaseData.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace extension {

namespace {
constexpr float kHalfPi = 1.5707964f;
}

void VXTransformHelp::nodeToMatrix(const VXBaseData& node, VXAffineTransform& matrix) {
    // With skewY = −θ, cos(skewY) = cos θ and sin(skewY) = −sin θ, so this branch gives the same
    // matrix as the general one. For θ = π/2 and unit scales, a ≈ 0, b = −1, c = 1 and d ≈ 0.
    if (node.skewX == -node.skewY) {
        // A pure rotation: two trigonometric calls instead of four.
        const double sine = std::sin(static_cast<double>(node.skewX));
        const double cosine = std::cos(static_cast<double>(node.skewX));
        matrix.a = static_cast<float>(node.scaleX * cosine);
        matrix.b = static_cast<float>(node.scaleX * -sine);
        matrix.c = static_cast<float>(node.scaleY * sine);
        matrix.d = static_cast<float>(node.scaleY * cosine);
    } else {
        matrix.a = static_cast<float>(node.scaleX * std::cos(static_cast<double>(node.skewY)));
        matrix.b = static_cast<float>(node.scaleX * std::sin(static_cast<double>(node.skewY)));
        matrix.c = static_cast<float>(node.scaleY * std::sin(static_cast<double>(node.skewX)));
        matrix.d = static_cast<float>(node.scaleY * std::cos(static_cast<double>(node.skewX)));
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void VXTransformHelp::matrixToNode(const VXAffineTransform& matrix, VXBaseData& node) {
    // The images of the y and x axes, without the translation.
    const VXPoint yAxis = VXPointApplyAffineTransform(VXPoint(0, 1), matrix);
    const VXPoint xAxis = VXPointApplyAffineTransform(VXPoint(1, 0), matrix);
    const float p1x = yAxis.x - matrix.tx, p1y = yAxis.y - matrix.ty;
    const float p2x = xAxis.x - matrix.tx, p2y = xAxis.y - matrix.ty;

    // For the identity, the y axis maps to (0, 1) and atan2 gives π/2, so skewX is 0. Scales are
    // the lengths of the matrix columns and are never negative, so a negative scale comes back
    // positive with the skews turned by π.
    node.skewX = -(atan2f(p1y, p1x) - kHalfPi);
    node.skewY = atan2f(p2y, p2x);
    node.scaleX = static_cast<float>(std::sqrt(static_cast<double>(matrix.a) * matrix.a +
                                               static_cast<double>(matrix.b) * matrix.b));
    node.scaleY = static_cast<float>(std::sqrt(static_cast<double>(matrix.c) * matrix.c +
                                               static_cast<double>(matrix.d) * matrix.d));
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void VXTransformHelp::transformFromParent(VXBaseData& node, const VXBaseData& parentNode) {
    VXAffineTransform matrix, parentMatrix;
    nodeToMatrix(node, matrix);
    nodeToMatrix(parentNode, parentMatrix);
    // Matrix products do not commute, so the order of the two arguments decides the result.
    matrix = VXAffineTransformConcat(matrix, VXAffineTransformInvert(parentMatrix));
    matrixToNode(matrix, node);
}

void VXTransformHelp::nodeConcat(VXBaseData& target, VXBaseData& source) {
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales are summed too, so 1 and 1 give 2, not 1.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void VXTransformHelp::nodeSub(VXBaseData& target, VXBaseData& source) {
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

bool isSpriteContainPoint(VXSprite* sprite, VXPoint point, VXPoint& outPoint) {
    outPoint = sprite->convertToNodeSpace(point);
    const VXSize& size = sprite->getContentSize();
    return VXRect(0, 0, size.width, size.height).containsPoint(outPoint);
}

}  // namespace extension
}  // namespace vexa
