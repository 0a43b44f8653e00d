/*
 * Keeps three matrix stacks and a pointer to the current one, in the manner of fixed-function GL.
 * Every operation except pop and free runs lazyInitialize first, which gives each stack a base
 * identity, so callers need no setup call. vmGLFreeAll undoes that, and the next call starts over
 * with model-view current. Operations edit the current stack's top in place.
 */
#include "vmath/vmGLMatrix.h"

#include "vmath/vmUtility.h"

vm_mat4_stack modelview_matrix_stack;
vm_mat4_stack projection_matrix_stack;
vm_mat4_stack texture_matrix_stack;
vm_mat4_stack* current_stack = nullptr;

namespace {
bool s_initialized = false;

vm_mat4_stack* stackForMode(vmGLEnum mode) {
    switch (mode) {
        case VM_GL_MODELVIEW: return &modelview_matrix_stack;
        case VM_GL_PROJECTION: return &projection_matrix_stack;
        case VM_GL_TEXTURE: return &texture_matrix_stack;
        default: return nullptr;
    }
}
}  // namespace

void lazyInitialize() {
    if (s_initialized) return;
    vmMat4 identity;
    vmMat4Identity(&identity);
    vm_mat4_stack_initialize(&modelview_matrix_stack);
    vm_mat4_stack_initialize(&projection_matrix_stack);
    vm_mat4_stack_initialize(&texture_matrix_stack);
    current_stack = &modelview_matrix_stack;
    s_initialized = true;
    // The base identities give every stack a top that the in-place operations can write into.
    vm_mat4_stack_push(&modelview_matrix_stack, &identity);
    vm_mat4_stack_push(&projection_matrix_stack, &identity);
    vm_mat4_stack_push(&texture_matrix_stack, &identity);
}

void vmGLMatrixMode(vmGLEnum mode) {
    lazyInitialize();
    vm_mat4_stack* stack = stackForMode(mode);
    if (!stack) vmFatal("Invalid matrix mode specified");
    current_stack = stack;
}

void vmGLPushMatrix() {
    lazyInitialize();
    // Passing the top itself is allowed: the push copies it before the storage can move.
    vm_mat4_stack_push(current_stack, current_stack->top);
}

void vmGLPopMatrix() {
    if (!s_initialized) vmFatal("Cannot Pop empty matrix stack");
    // The base identity must stay: without it the top would refer to no matrix.
    if (current_stack->item_count <= 1) vmFatal("Cannot pop the base matrix of the stack");
    vm_mat4_stack_pop(current_stack);
}

void vmGLLoadIdentity() {
    lazyInitialize();
    vmMat4Identity(current_stack->top);
}

void vmGLMultMatrix(const vmMat4* m) {
    lazyInitialize();
    // Post-multiplies: with top T the result is T x m, so m acts on vertices first.
    vmMat4Multiply(current_stack->top, current_stack->top, m);
}

void vmGLTranslatef(float x, float y, float z) {
    // Initialised like the others: a translate before any other call must not find no stack.
    lazyInitialize();
    vmMat4 translation;
    vmMat4Translation(&translation, x, y, z);
    // From an identity top, translate(1, 2, 3) leaves 1, 2 and 3 in mat[12], mat[13] and mat[14].
    vmMat4Multiply(current_stack->top, current_stack->top, &translation);
}

void vmGLGetMatrix(vmGLEnum mode, vmMat4* out) {
    lazyInitialize();
    vm_mat4_stack* stack = stackForMode(mode);
    if (stack) *out = *stack->top;
}

void vmGLFreeAll() {
    vm_mat4_stack_release(&modelview_matrix_stack);
    vm_mat4_stack_release(&projection_matrix_stack);
    vm_mat4_stack_release(&texture_matrix_stack);
    s_initialized = false;
    current_stack = nullptr;
}
