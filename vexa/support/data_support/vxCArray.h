// Raw growable arrays. `_vxArray` holds object pointers and keeps one reference per entry;
// `_vxCArray` holds plain pointer-sized values and retains nothing. Both grow by doubling only
// and never shrink; removal keeps order.
#ifndef VEXA_SUPPORT_DATA_SUPPORT_VXCARRAY_H
#define VEXA_SUPPORT_DATA_SUPPORT_VXCARRAY_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Index returned by searches that find nothing. */
static const unsigned int VX_INVALID_INDEX = 0xffffffffu;

typedef struct _vxArray {
    unsigned int num;  // entries in use
    unsigned int max;  // slots allocated, never 0
    VXObject** arr;
} vxArray;

/** A new array of `capacity` zeroed slots (0 becomes 1); null when memory runs out. */
_vxArray* vxArrayNew(unsigned int capacity);
/** Releases every object, frees the array and nulls the caller's pointer; ignores null. */
void vxArrayFree(_vxArray*& arr);
/** Doubles the capacity; false (array unchanged) when memory runs out. */
bool vxArrayDoubleCapacity(_vxArray* arr);
/** Doubles the capacity until `extra` more entries fit; false when memory runs out. */
bool vxArrayEnsureExtraCapacity(_vxArray* arr, unsigned int extra);
/** Index of the first entry that is this very object, else VX_INVALID_INDEX. */
unsigned int vxArrayGetIndexOfObject(_vxArray* arr, VXObject* object);
bool vxArrayContainsObject(_vxArray* arr, VXObject* object);
/** Retains and stores at index `num`; does not grow: the caller ensures a free slot. */
void vxArrayAppendObject(_vxArray* arr, VXObject* object);
/** Grows when full, then appends. */
void vxArrayAppendObjectWithResize(_vxArray* arr, VXObject* object);
/** Grows when full, moves the entries from `index` up by one, retains and stores; index ≤ num. */
void vxArrayInsertObjectAtIndex(_vxArray* arr, VXObject* object, unsigned int index);
void vxArraySwapObjectsAtIndexes(_vxArray* arr, unsigned int index1, unsigned int index2);
/** Releases the entry first (when asked and not null), then closes the gap. */
void vxArrayRemoveObjectAtIndex(_vxArray* arr, unsigned int index, bool bReleaseObj = true);
/** Removes the first entry that is this object; nothing when absent. */
void vxArrayRemoveObject(_vxArray* arr, VXObject* object, bool bReleaseObj = true);
/** Releases from the last entry to the first; `num` is already reduced when each release runs. */
void vxArrayRemoveAllObjects(_vxArray* arr);

typedef struct _vxCArray {
    unsigned int num;
    unsigned int max;
    void** arr;
} vxCArray;

/** A new value array of `capacity` slots (0 becomes 1), not zeroed; null when memory runs out. */
_vxCArray* vxCArrayNew(unsigned int capacity);
/** Frees the array; ignores null. */
void vxCArrayFree(_vxCArray* arr);
bool vxCArrayDoubleCapacity(_vxCArray* arr);
bool vxCArrayEnsureExtraCapacity(_vxCArray* arr, unsigned int extra);
/** Empties the array; capacity and storage stay. */
void vxCArrayRemoveAllValues(_vxCArray* arr);
unsigned int vxCArrayGetIndexOfValue(_vxCArray* arr, void* value);
bool vxCArrayContainsValue(_vxCArray* arr, void* value);
/** Stores at index `num`; doubles the capacity as soon as the array is full. */
void vxCArrayAppendValue(_vxCArray* arr, void* value);
/** Doubles the capacity first when the insertion would fill the array; index ≤ num. */
void vxCArrayInsertValueAtIndex(_vxCArray* arr, void* value, unsigned int index);
void vxCArrayRemoveValueAtIndex(_vxCArray* arr, unsigned int index);
/** Removes the first equal value; nothing when absent. */
void vxCArrayRemoveValue(_vxCArray* arr, void* value);

NS_VX_END

#endif  // VEXA_SUPPORT_DATA_SUPPORT_VXCARRAY_H
