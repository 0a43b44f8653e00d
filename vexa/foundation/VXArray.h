// The reference-counted array of objects: children, scene stacks, pools, frames, game lists.
#ifndef VEXA_FOUNDATION_VXARRAY_H
#define VEXA_FOUNDATION_VXARRAY_H

#include "foundation/VXObject.h"
#include "support/data_support/vxCArray.h"
#include "vxMacros.h"

// Walks the entries from the first to the last, stopping early at a null entry. The array must
// not be changed during the walk.
#define VXARRAY_FOREACH(__array__, __object__)                                                        \
    if ((__array__) && (__array__)->data->num > 0)                                                    \
        for (::vexa::VXObject **__arr__ = (__array__)->data->arr,                                     \
                              **__end__ = (__array__)->data->arr + (__array__)->data->num - 1;        \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr); __arr__++)

#define VXARRAY_FOREACH_REVERSE(__array__, __object__)                                                \
    if ((__array__) && (__array__)->data->num > 0)                                                    \
        for (::vexa::VXObject **__arr__ = (__array__)->data->arr + (__array__)->data->num - 1,        \
                              **__end__ = (__array__)->data->arr;                                     \
             __arr__ >= __end__ && (((__object__) = *__arr__) != nullptr); __arr__--)

NS_VX_BEGIN

class VXArray : public VXObject {
public:
    VXArray();
    explicit VXArray(unsigned int capacity);
    virtual ~VXArray();

    /** An empty array of capacity 1, autoreleased. */
    static VXArray* create();
    /** The objects up to a null terminator, autoreleased; null when `pObject` is null. */
    static VXArray* create(VXObject* pObject, ...);
    /** An empty array of capacity `capacity` (0 becomes 1), autoreleased. */
    static VXArray* createWithCapacity(unsigned int capacity);
    /** A deep copy of `otherArray`, autoreleased. */
    static VXArray* createWithArray(VXArray* otherArray);

    /** Replaces the storage by an empty one of capacity 1, releasing what it held. */
    bool init();
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const { return data->max; }
    /** The entry at `index`, which must be below count(). */
    VXObject* objectAtIndex(unsigned int index) const {
        VX_CHECK_RETURN(index < data->num, nullptr, "index out of range");
        return data->arr[index];
    }
    /** The last entry, or null when empty. */
    VXObject* lastObject() const { return data->num > 0 ? data->arr[data->num - 1] : nullptr; }
    /** Index of the first entry that is this very object, else VX_INVALID_INDEX. */
    unsigned int indexOfObject(VXObject* object) const { return vxArrayGetIndexOfObject(data, object); }
    bool containsObject(VXObject* object) const { return vxArrayContainsObject(data, object); }

    /** Appends (retains), growing by doubling. */
    void addObject(VXObject* object) { vxArrayAppendObjectWithResize(data, object); }
    /** Inserts at `index` (retains); `index` may equal count(). */
    void insertObject(VXObject* object, unsigned int index) { vxArrayInsertObjectAtIndex(data, object, index); }
    /** Removes the first occurrence, releasing it when asked. */
    void removeObject(VXObject* object, bool bReleaseObj = true) { vxArrayRemoveObject(data, object, bReleaseObj); }
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true) {
        vxArrayRemoveObjectAtIndex(data, index, bReleaseObj);
    }
    /** Releases every object, from the last to the first; the capacity stays. */
    void removeAllObjects() { vxArrayRemoveAllObjects(data); }
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
        vxArraySwapObjectsAtIndexes(data, index1, index2);
    }
    /** Inserts `object` at `index` (retained), then removes the entry that moved up. */
    void replaceObjectAtIndex(unsigned int index, VXObject* object, bool bReleaseObject = true);

    /** A new array of copies of the elements (each `copy()`), one reference for the caller.
     *  Elements that cannot be copied are left out with a log line. */
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void acceptVisitor(VXDataVisitor& visitor);

    _vxArray* data;

private:
    VXArray(const VXArray&) = delete;
    VXArray& operator=(const VXArray&) = delete;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXARRAY_H
