// What the actions' create functions share: a new object, set up by one of its init functions
// and handed to the current autorelease pool.
#ifndef VEXA_ACTIONS_VXACTIONCREATE_H
#define VEXA_ACTIONS_VXACTIONCREATE_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** A new T set up by `init(pNew)`: autoreleased, or released and null when `init` refuses. */
template <class T, class Init>
inline T* vxNewAction(Init init) {
    T* pNew = new T();
    if (!init(pNew)) {
        pNew->release();
        return nullptr;
    }
    pNew->autorelease();
    return pNew;
}

/** A new T set up by its initWithDuration(params...). */
template <class T, class... Params>
inline T* vxNewTimedAction(const Params&... params) {
    return vxNewAction<T>([&](T* pNew) { return pNew->initWithDuration(params...); });
}

/** A new T around an inner action, set up by its initWithAction(params...); null when refused. */
template <class T, class... Params>
inline T* vxNewWrappingAction(const Params&... params) {
    return vxNewAction<T>([&](T* pNew) { return pNew->initWithAction(params...); });
}

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONCREATE_H
