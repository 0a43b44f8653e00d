// A growable stack of matrices; the GL-style matrix modes keep one each.
#ifndef VEXA_VMATH_VMMAT4STACK_H
#define VEXA_VMATH_VMMAT4STACK_H

#include "vmath/vmMat4.h"

struct vm_mat4_stack {
    int capacity;    // matrices the storage holds
    int item_count;
    vmMat4* top;     // the last pushed, or null when empty
    vmMat4* stack;   // storage for `capacity` matrices
};

/** Capacity 30, empty. */
void vm_mat4_stack_initialize(vm_mat4_stack* stack);
/** Copies `item` on top (it may be a matrix of the same stack). Grows by 50 when full. */
void vm_mat4_stack_push(vm_mat4_stack* stack, const vmMat4* item);
/** Drops the top; popping an empty stack stops the process. */
void vm_mat4_stack_pop(vm_mat4_stack* stack);
void vm_mat4_stack_release(vm_mat4_stack* stack);

#endif  // VEXA_VMATH_VMMAT4STACK_H
