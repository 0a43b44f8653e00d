/*
 * Implements both array kinds over one set of templates for growth, creation and search, since
 * each kind has num, max and an arr of pointer slots. The object array retains what it stores and
 * releases on removal; the value array stores raw pointers. Growth is always by doubling through
 * realloc, and a failed growth leaves the array as it was.
 */
#include "support/data_support/vxCArray.h"

#include <cstdlib>
#include <cstring>

#include "vxMacros.h"

NS_VX_BEGIN

namespace {

template <typename T>
bool reallocSlots(T**& slots, unsigned int& max, unsigned int newMax) {
    // Doubling that wraps past the unsigned range gives a smaller number; refusing it keeps max
    // from shrinking.
    if (newMax <= max) return false;  // unsigned overflow
    T** grown = static_cast<T**>(std::realloc(slots, sizeof(T*) * static_cast<size_t>(newMax)));
    // realloc leaves the old block in place on failure, so slots and max stay valid.
    if (!grown) {
        VXLog("array: out of memory growing to %u slots", newMax);
        return false;
    }
    slots = grown;
    max = newMax;
    return true;
}

// A new, empty array of either kind with `capacity` slots (at least one), all null.
template <typename A>
A* newSlots(unsigned int capacity) {
    if (capacity == 0) capacity = 1;
    A* arr = static_cast<A*>(std::malloc(sizeof(A)));
    if (!arr) return nullptr;
    arr->arr = static_cast<decltype(arr->arr)>(std::calloc(capacity, sizeof(*arr->arr)));
    if (!arr->arr) {
        std::free(arr);
        return nullptr;
    }
    arr->num = 0;
    arr->max = capacity;
    return arr;
}

// Doubles the capacity of either array kind until `extra` more slots fit.
template <typename A>
bool ensureExtraSlots(A* arr, unsigned int extra) {
    // For max 4, num 3 and extra 6 the loop grows 4 to 8 to 16, the first capacity holding 9.
    while (arr->max < arr->num + extra) {
        if (!reallocSlots(arr->arr, arr->max, arr->max * 2)) return false;
    }
    return true;
}

// The first slot of either array kind holding `value`, or VX_INVALID_INDEX.
template <typename A, typename T>
unsigned int indexOfSlot(const A* arr, const T* value) {
    for (unsigned int i = 0; i < arr->num; ++i) {
        // Pointer identity, not equality of content; the scan is linear.
        if (arr->arr[i] == value) return i;
    }
    return VX_INVALID_INDEX;
}

}  // namespace

// Object array

_vxArray* vxArrayNew(unsigned int capacity) { return newSlots<_vxArray>(capacity); }

void vxArrayFree(_vxArray*& arr) {
    if (!arr) return;
    // Every entry's reference is dropped before the slot block is freed.
    vxArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

bool vxArrayDoubleCapacity(_vxArray* arr) { return reallocSlots(arr->arr, arr->max, arr->max * 2); }

bool vxArrayEnsureExtraCapacity(_vxArray* arr, unsigned int extra) { return ensureExtraSlots(arr, extra); }

unsigned int vxArrayGetIndexOfObject(_vxArray* arr, VXObject* object) { return indexOfSlot(arr, object); }

bool vxArrayContainsObject(_vxArray* arr, VXObject* object) {
    return vxArrayGetIndexOfObject(arr, object) != VX_INVALID_INDEX;
}

void vxArrayAppendObject(_vxArray* arr, VXObject* object) {
    VX_CHECK_RETURN_VOID(object, "null object");
    // A full array returns here without storing or retaining; callers that may be full use the
    // WithResize variant.
    VX_CHECK_RETURN_VOID(arr->num < arr->max, "no free slot");
    object->retain();
    arr->arr[arr->num++] = object;
}

void vxArrayAppendObjectWithResize(_vxArray* arr, VXObject* object) {
    if (!vxArrayEnsureExtraCapacity(arr, 1)) return;
    vxArrayAppendObject(arr, object);
}

void vxArrayInsertObjectAtIndex(_vxArray* arr, VXObject* object, unsigned int index) {
    VX_CHECK_RETURN_VOID(object, "null object");
    // Checked before growing, so an out-of-range index never enlarges the array.
    VX_CHECK_RETURN_VOID(index <= arr->num, "index out of range");
    if (!vxArrayEnsureExtraCapacity(arr, 1)) return;
    if (index < arr->num) {
        // For num 3 and index 1, slots 1 and 2 move to 2 and 3, freeing slot 1.
        std::memmove(arr->arr + index + 1, arr->arr + index, sizeof(VXObject*) * (arr->num - index));
    }
    object->retain();
    arr->arr[index] = object;
    ++arr->num;
}

void vxArraySwapObjectsAtIndexes(_vxArray* arr, unsigned int index1, unsigned int index2) {
    VX_CHECK_RETURN_VOID(index1 < arr->num && index2 < arr->num, "index out of range");
    VXObject* object1 = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    // Swapping moves references without retaining or releasing.
    arr->arr[index2] = object1;
}

void vxArrayRemoveObjectAtIndex(_vxArray* arr, unsigned int index, bool bReleaseObj) {
    VX_CHECK_RETURN_VOID(index < arr->num, "index out of range");
    // With bReleaseObj false the caller takes over the array's reference.
    if (bReleaseObj && arr->arr[index]) arr->arr[index]->release();
    --arr->num;
    const unsigned int remaining = arr->num - index;
    // For num 5 and index 1, num drops to 4 and slots 2 to 4 shift down to 1 to 3; removing the
    // last entry moves nothing.
    if (remaining > 0) std::memmove(arr->arr + index, arr->arr + index + 1, sizeof(VXObject*) * remaining);
}

void vxArrayRemoveObject(_vxArray* arr, VXObject* object, bool bReleaseObj) {
    const unsigned int index = vxArrayGetIndexOfObject(arr, object);
    if (index != VX_INVALID_INDEX) vxArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
}

void vxArrayRemoveAllObjects(_vxArray* arr) {
    while (arr->num > 0) {
        // Slots are not cleared and capacity stays, so the array can be refilled without
        // reallocating.
        VXObject* object = arr->arr[--arr->num];
        if (object) object->release();
    }
}

// Value array

_vxCArray* vxCArrayNew(unsigned int capacity) { return newSlots<_vxCArray>(capacity); }

// Takes the pointer by value, so unlike vxArrayFree the caller's pointer is not nulled; stored
// values are not freed.
void vxCArrayFree(_vxCArray* arr) {
    if (!arr) return;
    std::free(arr->arr);
    std::free(arr);
}

bool vxCArrayDoubleCapacity(_vxCArray* arr) { return reallocSlots(arr->arr, arr->max, arr->max * 2); }

bool vxCArrayEnsureExtraCapacity(_vxCArray* arr, unsigned int extra) { return ensureExtraSlots(arr, extra); }

// Only the count resets; the old slots keep their values.
void vxCArrayRemoveAllValues(_vxCArray* arr) { arr->num = 0; }

unsigned int vxCArrayGetIndexOfValue(_vxCArray* arr, void* value) { return indexOfSlot(arr, value); }

bool vxCArrayContainsValue(_vxCArray* arr, void* value) {
    return vxCArrayGetIndexOfValue(arr, value) != VX_INVALID_INDEX;
}

void vxCArrayAppendValue(_vxCArray* arr, void* value) {
    // Always keeps a free slot, so the store below cannot overflow.
    arr->arr[arr->num] = value;
    ++arr->num;
    // Keeps num < max after every append: from max 4, the fourth value makes num 4 and doubles max
    // to 8.
    if (arr->num >= arr->max && !vxCArrayDoubleCapacity(arr)) {
        --arr->num;  // no room to keep the free-slot promise: drop the value
    }
}

void vxCArrayInsertValueAtIndex(_vxCArray* arr, void* value, unsigned int index) {
    VX_CHECK_RETURN_VOID(index <= arr->num, "index out of range");
    // Grows when num + 1 reaches max, keeping a free slot after the insert: num 3 with max 4
    // doubles to 8 first.
    if (arr->num + 1 >= arr->max && !vxCArrayDoubleCapacity(arr)) return;
    if (index < arr->num) {
        std::memmove(arr->arr + index + 1, arr->arr + index, sizeof(void*) * (arr->num - index));
    }
    arr->arr[index] = value;
    ++arr->num;
}

void vxCArrayRemoveValueAtIndex(_vxCArray* arr, unsigned int index) {
    VX_CHECK_RETURN_VOID(index < arr->num, "index out of range");
    --arr->num;
    const unsigned int remaining = arr->num - index;
    // Values need no release, so removal only closes the gap.
    if (remaining > 0) std::memmove(arr->arr + index, arr->arr + index + 1, sizeof(void*) * remaining);
}

void vxCArrayRemoveValue(_vxCArray* arr, void* value) {
    const unsigned int index = vxCArrayGetIndexOfValue(arr, value);
    if (index != VX_INVALID_INDEX) vxCArrayRemoveValueAtIndex(arr, index);
}

NS_VX_END
