// What every action's copyWithZone shares: the object the copy is filled into, and the deep
// copies of inner actions.
#ifndef VEXA_ACTIONS_VXACTIONCOPY_H
#define VEXA_ACTIONS_VXACTIONCOPY_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** The zone's object when a subclass is filling one, else a new T with one reference. */
template <class T>
inline T* vxActionCopyTarget(VXZone* pZone) {
    return (pZone && pZone->m_pCopyObject) ? static_cast<T*>(pZone->m_pCopyObject) : new T();
}

/** A copy of an inner action owned by the current pool, for the copy being filled to retain. */
template <class T>
inline T* vxActionCopyOf(T* pAction) {
    return pAction ? static_cast<T*>(pAction->copy()->autorelease()) : nullptr;
}

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONCOPY_H
