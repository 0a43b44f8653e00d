/*
 * Manages a heap array of matrices for the GL-style stacks. Push copies into the next slot and
 * grows the array when it fills, pop only moves top back, and release frees the storage.
 */
#include "vmath/vmMat4Stack.h"

#include <cstdlib>

#include "vmath/vmUtility.h"

namespace {
const int kInitialCapacity = 30;
const int kGrowth = 50;
}  // namespace

void vm_mat4_stack_initialize(vm_mat4_stack* stack) {
    stack->stack = static_cast<vmMat4*>(std::malloc(sizeof(vmMat4) * kInitialCapacity));
    if (!stack->stack) vmFatal("Out of memory for the matrix stack");
    stack->capacity = kInitialCapacity;
    stack->item_count = 0;
    stack->top = nullptr;
}

void vm_mat4_stack_push(vm_mat4_stack* stack, const vmMat4* item) {
    // Copy before growing: `item` may point into the storage that the growth moves.
    stack->top = &stack->stack[stack->item_count];
    *stack->top = *item;
    ++stack->item_count;
    // Growing as soon as the last slot fills keeps a free slot for the next push: the 30th push
    // raises capacity to 80.
    if (stack->item_count >= stack->capacity) {
        const int capacity = stack->capacity + kGrowth;
        vmMat4* grown = static_cast<vmMat4*>(std::realloc(stack->stack, sizeof(vmMat4) * capacity));
        if (!grown) vmFatal("Out of memory for the matrix stack");
        stack->stack = grown;
        stack->capacity = capacity;
        // realloc may move the array, so top is re-pointed into the new storage.
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void vm_mat4_stack_pop(vm_mat4_stack* stack) {
    if (stack->item_count <= 0) vmFatal("Cannot pop an empty stack");
    --stack->item_count;
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void vm_mat4_stack_release(vm_mat4_stack* stack) {
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
    stack->top = nullptr;
}
