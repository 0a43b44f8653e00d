// How colour and opacity pass from a node with colour to its children, and what it takes from
// its parent: shared by the nodes, layers and labels that implement VXRGBAProtocol.
#ifndef VEXA_BASE_NODES_VXRGBACASCADE_H
#define VEXA_BASE_NODES_VXRGBACASCADE_H

#include "vxTypes.h"

NS_VX_BEGIN

class VXArray;
class VXNode;

/** real × parent / 255, truncated: 255 × 128 / 255 = 128, 100 × 100 / 255 = 39. */
unsigned char vxModulateChannel(unsigned char real, unsigned char parent);
/** Each channel of `real` modulated by the same channel of `parent`. */
vxColor3B vxModulateColor(const vxColor3B& real, const vxColor3B& parent);

/** What a node pulls from its parent when its own opacity is set: the parent's displayed
 *  opacity when the parent has colour and cascades opacity, else 255. */
unsigned char vxInheritedOpacity(VXNode* pParent);
/** Likewise for colour, white when the parent passes nothing on. */
vxColor3B vxInheritedColor(VXNode* pParent);

/** Hands `opacity` to updateDisplayedOpacity of each child with colour, in order. */
void vxCascadeOpacity(VXArray* pChildren, unsigned char opacity);
/** Hands `color` to updateDisplayedColor of each child with colour, in order. */
void vxCascadeColor(VXArray* pChildren, vxColor3B color);

NS_VX_END

#endif  // VEXA_BASE_NODES_VXRGBACASCADE_H
