/*
 * Exercises the OpenGL-style matrix stack layer: three process-wide stacks (modelview, projection,
 * texture), a current_stack pointer selected by vmGLMatrixMode, lazy setup on first use and
 * teardown by vmGLFreeAll. Because this state is global, the fixture frees it before and after
 * every test. Matrices are compared bit for bit, so each push and pop must copy exactly. The tests
 * also cover storage growth from 30 slots upward, self-referencing pushes across reallocation, and
 * broken preconditions that abort the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vmath/vmath.h"

namespace {

// The matrix state is process-wide: every test starts and ends uninitialised.
class MatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override { vmGLFreeAll(); }
    void TearDown() override { vmGLFreeAll(); }
};

// memcmp compares raw bits, so even -0 against 0 counts as a difference.
bool sameBits(const vmMat4& a, const vmMat4& b) { return std::memcmp(a.mat, b.mat, sizeof(a.mat)) == 0; }

vmMat4 identity() {
    vmMat4 m;
    return *vmMat4Identity(&m);
}

TEST_F(MatrixStackTest, LazyInitialisationGivesOneIdentityPerStack) {
    EXPECT_EQ(current_stack, nullptr);
    vmMat4 out;
    // The 0x7f fill makes a skipped copy visible, since the fill's bits cannot match the identity.
    std::memset(&out, 0x7f, sizeof(out));
    vmGLGetMatrix(VM_GL_MODELVIEW, &out);
    EXPECT_TRUE(sameBits(out, identity()));
    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    // The first call sets up all three stacks at once, each holding one identity in 30 slots.
    for (vm_mat4_stack* s : {&modelview_matrix_stack, &projection_matrix_stack, &texture_matrix_stack}) {
        EXPECT_EQ(s->item_count, 1);
        EXPECT_EQ(s->capacity, 30);
        EXPECT_TRUE(sameBits(*s->top, identity()));
    }
    // An unknown mode copies nothing.
    vmMat4 untouched;
    std::memset(&untouched, 0x7f, sizeof(untouched));
    vmMat4 copy = untouched;
    vmGLGetMatrix(0x1703, &untouched);
    EXPECT_TRUE(sameBits(untouched, copy));
}

TEST_F(MatrixStackTest, PushTranslatePopRestoresTopExactly) {
    // Uneven values, so a copy of anything other than this top would be caught.
    vmMat4 rotation = {{0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 3.25f, -7.5f, 0.1f, 1}};
    vmGLMultMatrix(&rotation);
    vmMat4 before;
    vmGLGetMatrix(VM_GL_MODELVIEW, &before);

    vmGLPushMatrix();
    vmMat4 pushed;
    vmGLGetMatrix(VM_GL_MODELVIEW, &pushed);
    EXPECT_TRUE(sameBits(pushed, before));  // the new top starts equal to the old one
    vmGLTranslatef(1, 2, 3);
    vmMat4 moved;
    vmGLGetMatrix(VM_GL_MODELVIEW, &moved);
    EXPECT_FALSE(sameBits(moved, before));
    vmGLPopMatrix();

    vmMat4 after;
    vmGLGetMatrix(VM_GL_MODELVIEW, &after);
    EXPECT_TRUE(sameBits(after, before));
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
}

TEST_F(MatrixStackTest, ModesActOnTheirOwnStack) {
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLTranslatef(5, 6, 7);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
    vmMat4 projection, modelview;
    vmGLGetMatrix(VM_GL_PROJECTION, &projection);
    vmGLGetMatrix(VM_GL_MODELVIEW, &modelview);
    // The translation lands in mat[12..14], which confirms the column-major layout, and it reaches
    // only the projection stack.
    EXPECT_FLOAT_EQ(projection.mat[12], 5);
    EXPECT_FLOAT_EQ(projection.mat[14], 7);
    EXPECT_TRUE(sameBits(modelview, identity()));
}

TEST_F(MatrixStackTest, GrowthFrom30To80KeepsEveryMatrix) {
    lazyInitialize();
    // The base identity plus 29 pushes bring the count to 30, which grows the storage.
    for (int i = 1; i < 30; ++i) {
        vmGLPushMatrix();
        vmGLTranslatef(static_cast<float>(i), 0, 0);
        // Pushes 1 through 28 keep 30 slots; push 29 brings the count to 30 and the capacity to
        // 80.
        EXPECT_EQ(modelview_matrix_stack.capacity, i < 29 ? 30 : 80) << "push " << i;
    }
    EXPECT_EQ(modelview_matrix_stack.item_count, 30);
    for (int i = 29; i >= 1; --i) {
        vmMat4 top;
        vmGLGetMatrix(VM_GL_MODELVIEW, &top);
        // Each push copies the previous top and adds i, so level i holds x = 1+2+…+i = i(i+1)/2,
        // e.g. 435 at level 29.
        ASSERT_FLOAT_EQ(top.mat[12], static_cast<float>(i * (i + 1) / 2)) << "level " << i;
        vmGLPopMatrix();
    }
    vmMat4 base;
    vmGLGetMatrix(VM_GL_MODELVIEW, &base);
    EXPECT_TRUE(sameBits(base, identity()));
}

TEST_F(MatrixStackTest, PushOfTopSurvivesReallocation) {
    vm_mat4_stack stack;
    vm_mat4_stack_initialize(&stack);
    vmMat4 m;
    vmMat4Translation(&m, 9, 8, 7);
    vm_mat4_stack_push(&stack, &m);
    // The source is the stack's own top, whose storage may move during a growing push. 201 items
    // need four growths of 50: 30→80→130→180→230.
    for (int i = 0; i < 200; ++i) vm_mat4_stack_push(&stack, stack.top);
    EXPECT_EQ(stack.item_count, 201);
    EXPECT_EQ(stack.capacity, 230);
    EXPECT_TRUE(sameBits(*stack.top, m));
    EXPECT_TRUE(sameBits(stack.stack[0], m));
    while (stack.item_count > 0) vm_mat4_stack_pop(&stack);
    // An emptied stack has no top.
    EXPECT_EQ(stack.top, nullptr);
    vm_mat4_stack_release(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.stack, nullptr);
}

TEST_F(MatrixStackTest, FreeAllStartsAfresh) {
    vmGLPushMatrix();
    vmGLMatrixMode(VM_GL_TEXTURE);
    // The texture mode selected just before does not survive: the next call re-initialises and
    // selects modelview with one item.
    vmGLFreeAll();
    EXPECT_EQ(current_stack, nullptr);
    EXPECT_EQ(modelview_matrix_stack.stack, nullptr);
    vmGLLoadIdentity();
    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
}

TEST_F(MatrixStackTest, TranslateBeforeAnyOtherCallInitialises) {
    // Translate works as a first call and sets up the stacks itself.
    vmGLTranslatef(1, 2, 3);
    vmMat4 top;
    vmGLGetMatrix(VM_GL_MODELVIEW, &top);
    EXPECT_FLOAT_EQ(top.mat[13], 2);
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
}

using MatrixStackDeathTest = MatrixStackTest;

TEST_F(MatrixStackDeathTest, BrokenPreconditionsStopTheProcess) {
    // The threadsafe style re-runs the test binary for each death check, so the child starts from
    // fresh global state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(vmGLPopMatrix(), "Cannot Pop empty matrix stack");
    EXPECT_DEATH(vmGLMatrixMode(0x1800), "Invalid matrix mode specified");
    vmMat4 m;
    // Self-assignment of a matrix aborts, unlike vmVec3Assign, which returns its argument.
    EXPECT_DEATH(vmMat4Assign(&m, &m), "You have tried to self-assign!!");
    vm_mat4_stack stack;
    vm_mat4_stack_initialize(&stack);
    EXPECT_DEATH(vm_mat4_stack_pop(&stack), "Cannot pop an empty stack");
    vm_mat4_stack_release(&stack);
}

TEST_F(MatrixStackDeathTest, PoppingTheBaseIdentityIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lazyInitialize();
    vmGLPushMatrix();
    vmGLPopMatrix();  // balanced: fine
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
    // Only the dying child pops; the parent still holds its base identity with a count of 1.
    EXPECT_DEATH(vmGLPopMatrix(), "Cannot pop the base matrix");
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
    EXPECT_NE(modelview_matrix_stack.top, nullptr);
}

}  // namespace
