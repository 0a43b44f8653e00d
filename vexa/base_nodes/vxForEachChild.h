// The walk over a node's children that survives callees changing them.
#ifndef VEXA_BASE_NODES_VXFOREACHCHILD_H
#define VEXA_BASE_NODES_VXFOREACHCHILD_H

#include "foundation/VXArray.h"

NS_VX_BEGIN

class VXNode;

/**
 * Calls `f` on each child in array order, stopping at the first null entry. Indexes are
 * re-checked after every call, so a callee that adds or removes children of this node never
 * makes the walk read freed storage; children appended during the walk are not visited.
 */
template <class F>
void vxForEachChild(VXArray* pChildren, F f) {
    if (pChildren == nullptr) return;
    const unsigned int uCount = pChildren->count();
    for (unsigned int i = 0; i < uCount && i < pChildren->count(); ++i) {
        VXNode* pChild = static_cast<VXNode*>(pChildren->data->arr[i]);
        if (pChild == nullptr) break;
        f(pChild);
    }
}

NS_VX_END

#endif  // VEXA_BASE_NODES_VXFOREACHCHILD_H
