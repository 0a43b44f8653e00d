// Layout parameters: defaults of each kind, cloning, copying between kinds, margins.
#include <gtest/gtest.h>

#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::ui;

namespace {

// Compares each field with EXPECT_FLOAT_EQ in the constructor's order, left, top, right, bottom,
// so a failure shows which field differs.
void expectMargin(const Margin& m, float l, float t, float r, float b) {
    EXPECT_FLOAT_EQ(m.left, l);
    EXPECT_FLOAT_EQ(m.top, t);
    EXPECT_FLOAT_EQ(m.right, r);
    EXPECT_FLOAT_EQ(m.bottom, b);
}

// The parameters are autoreleased; a pool of the test's own collects them.
class LayoutParameterTest : public ::testing::Test {
protected:
    // The push comes before the test body, so the pool is current for every create() made in it.
    void SetUp() override { VXPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { VXPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(LayoutParameterTest, DefaultsOfEachKind) {
    LayoutParameter* plain = LayoutParameter::create();
    EXPECT_EQ(plain->getLayoutType(), LAYOUT_PARAMETER_NONE);
    expectMargin(plain->getMargin(), 0, 0, 0, 0);

    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    EXPECT_EQ(linear->getLayoutType(), LAYOUT_PARAMETER_LINEAR);
    EXPECT_EQ(linear->getGravity(), LINEAR_GRAVITY_NONE);
    expectMargin(linear->getMargin(), 0, 0, 0, 0);

    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    EXPECT_EQ(relative->getLayoutType(), LAYOUT_PARAMETER_RELATIVE);
    EXPECT_EQ(relative->getAlign(), RELATIVE_ALIGN_NONE);
    EXPECT_STREQ(relative->getRelativeName(), "");
    EXPECT_STREQ(relative->getRelativeToWidgetName(), "");
    // A null name reads back as the empty string, not as null, so EXPECT_STREQ against "" passes.
    relative->setRelativeName(nullptr);
    EXPECT_STREQ(relative->getRelativeName(), "");
}

TEST_F(LayoutParameterTest, CloneKeepsKindAndSettings) {
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(RELATIVE_LOCATION_ABOVE_RIGHTALIGN);
    relative->setRelativeName("b");
    relative->setRelativeToWidgetName("a");
    relative->setMargin(Margin(1, 2, 3, 4));
    // clone returns a new object of the same class, so the cast to the relative kind succeeds and
    // the two pointers differ.
    RelativeLayoutParameter* copy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, relative);
    // 12 is the value read back for RELATIVE_LOCATION_ABOVE_RIGHTALIGN, which was set above and
    // carried over by the clone.
    EXPECT_EQ(copy->getAlign(), 12);
    EXPECT_STREQ(copy->getRelativeName(), "b");
    EXPECT_STREQ(copy->getRelativeToWidgetName(), "a");
    expectMargin(copy->getMargin(), 1, 2, 3, 4);

    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LINEAR_GRAVITY_CENTER_VERTICAL);
    LinearLayoutParameter* linearCopy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
    ASSERT_NE(linearCopy, nullptr);
    EXPECT_EQ(linearCopy->getGravity(), LINEAR_GRAVITY_CENTER_VERTICAL);

    // Cloning a plain parameter keeps the kind LAYOUT_PARAMETER_NONE.
    LayoutParameter* plainCopy = LayoutParameter::create()->clone();
    EXPECT_EQ(plainCopy->getLayoutType(), LAYOUT_PARAMETER_NONE);
}

TEST_F(LayoutParameterTest, CopyingFromAnotherKindTakesOnlyTheMargin) {
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setMargin(Margin(5, 6, 7, 8));
    relative->setAlign(RELATIVE_CENTER_IN_PARENT);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LINEAR_GRAVITY_RIGHT);
    // From a relative parameter only the margin comes across. The linear gravity and the kind stay
    // as they were.
    linear->copyProperties(relative);
    expectMargin(linear->getMargin(), 5, 6, 7, 8);
    EXPECT_EQ(linear->getGravity(), LINEAR_GRAVITY_RIGHT);
    EXPECT_EQ(linear->getLayoutType(), LAYOUT_PARAMETER_LINEAR);
}

TEST_F(LayoutParameterTest, MarginOrderIsLeftTopRightBottom) {
    Margin m(1, 2, 3, 4);
    expectMargin(m, 1, 2, 3, 4);
    Margin assigned;
    assigned = m;
    expectMargin(assigned, 1, 2, 3, 4);
    // Copy construction and assignment keep all four fields, and MarginZero has all four at zero.
    expectMargin(Margin(m), 1, 2, 3, 4);
    expectMargin(MarginZero, 0, 0, 0, 0);
}

}  // namespace
