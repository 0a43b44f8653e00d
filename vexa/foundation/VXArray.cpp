/*
 * Wraps a _vxArray of VXObject pointers, made in every constructor and freed in the destructor,
 * behind autoreleased factories. The variadic create reads objects until a null argument, so the
 * list must end with one. copyWithZone builds the new array by calling copy on each element.
 */
#include "foundation/VXArray.h"

#include <cstdarg>

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXArray::VXArray() : data(vxArrayNew(1)) {}

VXArray::VXArray(unsigned int capacity) : data(vxArrayNew(capacity)) {}

VXArray::~VXArray() { vxArrayFree(data); }

VXArray* VXArray::create() {
    VXArray* array = new VXArray();
    array->autorelease();
    return array;
}

VXArray* VXArray::create(VXObject* pObject, ...) {
    if (!pObject) return nullptr;
    VXArray* array = new VXArray();
    va_list args;
    va_start(args, pObject);
    // Every argument before the terminating null goes through addObject, in order.
    for (VXObject* object = pObject; object; object = va_arg(args, VXObject*)) array->addObject(object);
    va_end(args);
    array->autorelease();
    return array;
}

VXArray* VXArray::createWithCapacity(unsigned int capacity) {
    VXArray* array = new VXArray(capacity);
    array->autorelease();
    return array;
}

VXArray* VXArray::createWithArray(VXArray* otherArray) {
    if (!otherArray) return nullptr;
    VXObject* copy = otherArray->copy();
    // Autoreleased like the other factories' results.
    copy->autorelease();
    return static_cast<VXArray*>(copy);
}

bool VXArray::init() { return initWithCapacity(1); }

bool VXArray::initWithCapacity(unsigned int capacity) {
    // Swap first: releasing the old entries may run destructors that look at this array.
    _vxArray* old = data;
    data = vxArrayNew(capacity);
    vxArrayFree(old);
    return true;
}

void VXArray::replaceObjectAtIndex(unsigned int index, VXObject* object, bool bReleaseObject) {
    VX_CHECK_RETURN_VOID(object, "null object");
    VX_CHECK_RETURN_VOID(index < data->num, "index out of range");
    // Inserting at index pushes the old object to index + 1, where it is removed; bReleaseObject
    // decides whether it is released.
    vxArrayInsertObjectAtIndex(data, object, index);
    vxArrayRemoveObjectAtIndex(data, index + 1, bReleaseObject);
}

VXObject* VXArray::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    // At least capacity 1, so an empty source still yields a usable array.
    VXArray* array = new VXArray(data->num > 0 ? data->num : 1);
    // Stops at the first null entry. Elements whose copy returns null are skipped, so the result
    // can be shorter than the source.
    for (unsigned int i = 0; i < data->num && data->arr[i]; ++i) {
        VXObject* copy = data->arr[i]->copy();
        if (!copy) {
            VXLog("VXArray copy: an element that cannot be copied was left out");
            continue;
        }
        array->addObject(copy);
        copy->release();
    }
    return array;
}

void VXArray::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
