// Fixed-function style matrix state: model-view, projection and texture stacks, one of them
// current. Main (rendering) thread only.
#ifndef VEXA_VMATH_VMGLMATRIX_H
#define VEXA_VMATH_VMGLMATRIX_H

#include "vmath/vmMat4.h"
#include "vmath/vmMat4Stack.h"

typedef unsigned int vmGLEnum;

#define VM_GL_MODELVIEW 0x1700
#define VM_GL_PROJECTION 0x1701
#define VM_GL_TEXTURE 0x1702

extern vm_mat4_stack modelview_matrix_stack;
extern vm_mat4_stack projection_matrix_stack;
extern vm_mat4_stack texture_matrix_stack;
/** The stack the operations act on; null until initialised. */
extern vm_mat4_stack* current_stack;

/** Once per initialisation: one identity on each stack, model-view current. Every operation
 *  below except vmGLPopMatrix and vmGLFreeAll calls it first. */
void lazyInitialize();

/** Selects a stack; any mode but the three stops the process. */
void vmGLMatrixMode(vmGLEnum mode);
/** Pushes a copy of the current top. */
void vmGLPushMatrix();
/** Pops the current stack. Popping before initialisation or popping the base identity (an
 *  unbalanced pop) stops the process. */
void vmGLPopMatrix();
void vmGLLoadIdentity();
/** top = top x m. */
void vmGLMultMatrix(const vmMat4* m);
/** top = top x translation(x, y, z). */
void vmGLTranslatef(float x, float y, float z);
/** Copies the top of `mode`'s stack to `out`; an unknown mode copies nothing. */
void vmGLGetMatrix(vmGLEnum mode, vmMat4* out);
/** Releases the three stacks; the next operation starts afresh. */
void vmGLFreeAll();

#endif  // VEXA_VMATH_VMGLMATRIX_H
