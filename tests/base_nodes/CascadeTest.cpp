// Colour and opacity cascading through VXNodeRGBA.
#include "NodeTestSupport.h"

using namespace vexa;
using namespace nodetest;

namespace {

// Checks how VXNodeRGBA derives its displayed opacity and colour from its own values and its
// parent's. Each test builds a small tree, sets values, and reads back both the stored value and
// the displayed one. The expected numbers follow own × parent / 255 with integer truncation. The
// tests also pin down two rules: a value is pushed only when a setter runs, never on addChild,
// visit or a flag change, and the parent must cascade for the child to receive anything.
class CascadeTest : public EngineTest {};

// Sets both flags right after creation, before any parent exists; values are pushed only when a
// setter runs, so the flags must already be on when the parent's setter fires.
VXNodeRGBA* rgba(bool cascadeOpacity, bool cascadeColor) {
    VXNodeRGBA* n = VXNodeRGBA::create();
    n->setCascadeOpacityEnabled(cascadeOpacity);
    n->setCascadeColorEnabled(cascadeColor);
    return n;
}

// Compares the three channels one by one and ignores everything else in the colour struct.
bool sameColor(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(CascadeTest, FreshNode) {
    VXNodeRGBA* n = VXNodeRGBA::create();
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getDisplayedOpacity(), 255);
    EXPECT_TRUE(sameColor(n->getColor(), vxWHITE));
    EXPECT_TRUE(sameColor(n->getDisplayedColor(), vxWHITE));
    EXPECT_FALSE(n->isCascadeOpacityEnabled());
    EXPECT_FALSE(n->isCascadeColorEnabled());
    // The call is expected to be ignored: a plain VXNodeRGBA keeps reporting false.
    n->setOpacityModifyRGB(true);
    EXPECT_FALSE(n->isOpacityModifyRGB());

    // The protocol reaches the same implementation.
    VXRGBAProtocol* protocol = n;
    // With no parent and cascading off, the displayed opacity is simply the own value set through
    // the protocol pointer.
    protocol->setOpacity(10);
    EXPECT_EQ(n->getDisplayedOpacity(), 10);
}

TEST_F(CascadeTest, OpacityTruncatesDownTheChain) {
    VXNodeRGBA* parent = rgba(true, false);
    VXNodeRGBA* child = rgba(true, false);
    VXNodeRGBA* grandchild = rgba(true, false);
    parent->addChild(child);
    child->addChild(grandchild);
    grandchild->setOpacity(128);

    parent->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);      // 255 × 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);  // 128 × 128 / 255 = 64.25
    EXPECT_EQ(grandchild->getOpacity(), 128);

    // 100 × 100 / 255 = 39.2
    parent->setOpacity(100);
    // The child recomputes against the parent's displayed 100. Expecting 39 for 39.2 shows the
    // result is truncated, not rounded.
    child->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 39);
}

TEST_F(CascadeTest, BothSidesMustCascade) {
    // Parent without the flag: children are not told, and a child pulls 255.
    VXNodeRGBA* parent = rgba(false, false);
    VXNodeRGBA* child = rgba(true, false);
    parent->addChild(child);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    child->setOpacity(200);
    // Own 200 against the pulled 255 gives 200 × 255 / 255 = 200, untouched by the parent's 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    // Child without the flag: it takes the parent's push but passes nothing on.
    VXNodeRGBA* top = rgba(true, false);
    VXNodeRGBA* middle = rgba(false, false);
    VXNodeRGBA* bottom = rgba(true, false);
    top->addChild(middle);
    middle->addChild(bottom);
    top->setOpacity(51);
    EXPECT_EQ(middle->getDisplayedOpacity(), 51);
    // Middle displays 51 but does not forward it without its own flag, so bottom keeps 255 × 255 /
    // 255 = 255.
    EXPECT_EQ(bottom->getDisplayedOpacity(), 255);
}

TEST_F(CascadeTest, ColourModulatesPerChannel) {
    VXNodeRGBA* parent = rgba(false, true);
    VXNodeRGBA* child = rgba(false, true);
    parent->addChild(child);
    parent->setColor(vxc3(255, 0, 128));
    child->setColor(vxc3(128, 128, 128));
    // Per channel: 255 × 128 / 255 = 128, 0 × 128 / 255 = 0, and 128 × 128 / 255 = 64.25,
    // truncated to 64.
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), vxc3(128, 0, 64)));
    EXPECT_TRUE(sameColor(child->getColor(), vxc3(128, 128, 128)));

    parent->setColor(vxc3(255, 255, 255));
    // A white parent gives back the child's own colour, since 255 × c / 255 = c in every channel.
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), vxc3(128, 128, 128)));
}

TEST_F(CascadeTest, PlainChildrenAreSkippedAndTheWalkGoesOn) {
    VXNodeRGBA* parent = rgba(true, true);
    // A plain VXNode has no colour or opacity, so the parent is expected to pass over it and still
    // reach the later sibling.
    parent->addChild(VXNode::create());
    VXNodeRGBA* after = rgba(true, true);
    parent->addChild(after);
    parent->setOpacity(128);
    parent->setColor(vxc3(0, 255, 0));
    EXPECT_EQ(after->getDisplayedOpacity(), 128);
    EXPECT_TRUE(sameColor(after->getDisplayedColor(), vxc3(0, 255, 0)));
}

TEST_F(CascadeTest, ValuesArePushedOnlyOnChange) {
    VXNodeRGBA* parent = rgba(true, true);
    parent->setOpacity(100);
    parent->setColor(vxc3(10, 20, 30));

    // Added later: keeps its own values until the next change above or on it.
    VXNodeRGBA* late = rgba(true, true);
    parent->addChild(late);
    parent->visit();
    // visit pushes nothing, so the late child still shows its own defaults despite the parent's
    // 100 and (10, 20, 30).
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    EXPECT_TRUE(sameColor(late->getDisplayedColor(), vxWHITE));

    late->setOpacity(255);
    // Setting the unchanged 255 still recomputes from the parent's displayed 100: 255 × 100 / 255
    // = 100.
    EXPECT_EQ(late->getDisplayedOpacity(), 100);

    // Turning a flag on recomputes nothing either.
    VXNodeRGBA* quiet = rgba(false, false);
    parent->addChild(quiet);
    quiet->setCascadeOpacityEnabled(true);
    // The flag is on, but no setter has run since, so the displayed value is unchanged.
    EXPECT_EQ(quiet->getDisplayedOpacity(), 255);
}

}  // namespace
