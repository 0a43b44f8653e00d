// Animations read from the binary layout form: every value is text, keys are taken in their
// stored order, and the defaults differ from the JSON form's.
#include <gtest/gtest.h>

#include <climits>

#include "../json/DocBuilder.h"
#include "UiAnimationSupport.h"
#include "VXBReader/DocLoader.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::uianimtest;
using doc::Node;
using layerstest::nearPoint;

namespace {

// Both helpers carry the value as a string and differ only in the kind code given to doc::loose,
// so a test can present one key in either kind.
Node text(const std::string& name, const std::string& value) { return doc::loose(name, 5, value); }
Node number(const std::string& name, const std::string& value) { return doc::loose(name, 6, value); }
// entry builds an unnamed object with its members in the given order, and list builds a named
// array; order matters because this reader handles keys as they arrive.
Node entry(std::vector<Node> members) { return doc::object(0, std::move(members)); }
Node list(const std::string& name, std::vector<Node> items) { return doc::array(std::move(items), name); }

// Builds a binary document in memory, feeds it to the animation manager, then looks actions up by
// the test's file name.
class Binary : public UiAnimationTest {
protected:
    /** Registers the animation node `animation` under this test's file name. */
    void loadBinary(const Node& animation) {
        doc::Builder builder;
        builder.objects = {{"Entry", {}}};
        const std::string bytes = builder.file(animation, false);
        // The bytes are copied into a member rather than a local, so they stay alive for the rest
        // of the test after the loader has read them through buffer.data().
        buffer.assign(bytes.begin(), bytes.end());
        DocLoader loader;
        // ASSERT_TRUE returns from this void helper when the read fails, so the manager is never
        // handed a half-loaded document; the test goes on and its later checks fail instead.
        ASSERT_TRUE(loader.ReadDocBinBuff(buffer.data(), buffer.size()));
        // The list is registered under a "ui/" path, while get looks up the bare file name; the
        // first test expects get to find the actions and the prefixed name to find none.
        manager()->initWithBinary(("ui/" + file()).c_str(), root, &loader, loader.GetRootDocNode());
    }
    // Returns null when the name is absent, and several checks rely on that instead of a failure.
    ActionObject* get(const char* name) { return manager()->getActionByName(file().c_str(), name); }

    std::vector<char> buffer;
};

// The tag is written as number text, like every other value in this form.
Node moveNode(int tag, std::vector<Node> frames) {
    return entry({number("ActionTag", std::to_string(tag)), list("actionframelist", std::move(frames))});
}

}  // namespace

TEST_F(Binary, NamesLoopFlagsAndUnitTimes) {
    const Node frames = list("actionframelist", {});
    loadBinary(entry({list("actionlist",
                           {entry({text("name", "plain")}),
                            entry({text("name", "one"), number("loop", "1"), number("unittime", "0.25")}),
                            entry({text("name", "word"), text("loop", "true")}),
                            entry({text("name", "eleven"), number("loop", "11")})}),
                      list("actionlist", {entry({text("name", "second list")})})}));
    // ASSERT_NE stops the test here if the first list failed to load, because the later lines
    // dereference what get returns.
    ASSERT_NE(get("plain"), nullptr);
    EXPECT_FLOAT_EQ(get("plain")->getUnitTime(), 0.1f);  // absent: the constructor's 0.1 s
    EXPECT_FALSE(get("plain")->getLoop());
    // Among these entries only "1" turns looping on: the text "true" on "word" and the number 11
    // on "eleven" both read false.
    EXPECT_TRUE(get("one")->getLoop());
    EXPECT_FLOAT_EQ(get("one")->getUnitTime(), 0.25f);
    EXPECT_FALSE(get("word")->getLoop());
    EXPECT_FALSE(get("eleven")->getLoop());
    EXPECT_EQ(get("second list"), nullptr);  // only the first "actionlist" is read
    EXPECT_EQ(manager()->getActionByName(("ui/" + file()).c_str(), "plain"), nullptr);
}

TEST_F(Binary, FramesAreMadeAsTheirKeysArrive) {
    Widget* w = widget(7, 300, 300);
    loadBinary(entry({list(
        "actionlist",
        {entry({text("name", "a"),
                list("actionnodelist", {list("ignored", {}),
                                        moveNode(7, {entry({number("frameid", "0"), number("positionx", "10"),
                                                            number("positiony", "20"), number("colorr", "9"),
                                                            number("scalex", "2"), number("scaley", "3")}),
                                                     entry({number("frameid", "10"), number("tweenType", "-1"),
                                                            list("tweenParameter",
                                                                 {number("", "0"), number("", "0"), number("", "1"),
                                                                  number("", "1")}),
                                                            number("positionx", "110"), number("positiony", "20"),
                                                            number("colorg", "7"), number("colorb", "8"),
                                                            number("colorr", "300"), number("opacity", "-1")})})}),
                number("unittime", "0.1")})})}));
    ActionObject* a = get("a");
    ASSERT_NE(a, nullptr);
    // The "ignored" array still takes a slot in the node list, which is why the move node is found
    // at index 1.
    ASSERT_EQ(a->getActionNodeList()->count(), 2u);
    ActionNode* n = static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(1));
    EXPECT_EQ(n->getActionTag(), 7);
    // One frame per kind per frame object: the frameid 0 object keys move, tint and scale, and the
    // frameid 10 object keys move, tint and fade, giving 2, 2, 1 and 1.
    ASSERT_EQ(n->getFrames(kKeyframeMove)->count(), 2u);
    ASSERT_EQ(n->getFrames(kKeyframeTint)->count(), 2u);
    ASSERT_EQ(n->getFrames(kKeyframeScale)->count(), 1u);
    ASSERT_EQ(n->getFrames(kKeyframeFade)->count(), 1u);
    // "colorr" alone: green and blue are 255 in this form.
    ActionTintFrame* lone = static_cast<ActionTintFrame*>(n->getFrames(kKeyframeTint)->objectAtIndex(0));
    EXPECT_EQ(lone->getColor().r, 9);
    EXPECT_EQ(lone->getColor().g, 255);
    EXPECT_EQ(lone->getColor().b, 255);
    ActionTintFrame* full = static_cast<ActionTintFrame*>(n->getFrames(kKeyframeTint)->objectAtIndex(1));
    // 300 keeps its low eight bits, 300 − 256 = 44, and the second object yields one tint frame
    // even though its colorg and colorb arrived before colorr.
    EXPECT_EQ(full->getColor().r, 44);
    EXPECT_EQ(full->getColor().g, 7);
    EXPECT_EQ(full->getColor().b, 8);
    // A tween type of -1 picks the custom curve, whose four control values come from the
    // tweenParameter array in order.
    EXPECT_EQ(full->getEasingType(), -1);
    EXPECT_EQ(full->getEasingParameter(), std::vector<float>({0, 0, 1, 1}));
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(n->getFrames(kKeyframeScale)->objectAtIndex(0));
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 3);

    playFor(a, 0.5f);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(60, 20), 0.05f));  // (0, 0, 1, 1) is 0.5 at 0.5
    // 31 more frames are just over half a second at the pace the keyframe tests show, so the clock
    // runs past the 1.0 s end (frame 10 at unittime 0.1).
    frames(31);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(110, 20)));
    // Opacity -1 keeps its low eight bits, which is 255.
    EXPECT_EQ(w->getOpacity(), 255);
}

TEST_F(Binary, KeysBeforeTheirFrameIdTakeZeroAndLaterListsReplaceEarlierOnes) {
    Widget* w = widget(3);
    loadBinary(entry({list(
        "actionlist",
        {entry({text("name", "a"), list("actionnodelist", {moveNode(3, {})}),
                list("actionnodelist",
                     {entry({number("ActionTag", "3"),
                             list("actionframelist", {entry({number("frameid", "5")})}),
                             list("actionframelist",
                                  {entry({number("positiony", "4"), number("frameid", "20"), number("scaley", "2"),
                                          number("rotation", "abc")})})})})})})}));
    ActionObject* a = get("a");
    ASSERT_NE(a, nullptr);
    // The second "actionnodelist" replaced the first, so only its tag-3 node remains; likewise the
    // node's second "actionframelist" replaced the one holding frameid 5.
    ASSERT_EQ(a->getActionNodeList()->count(), 1u);
    ActionNode* n = static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(0));
    ASSERT_EQ(n->getFrames(kKeyframeMove)->count(), 1u);
    ActionMoveFrame* move = static_cast<ActionMoveFrame*>(n->getFrames(kKeyframeMove)->objectAtIndex(0));
    EXPECT_EQ(move->getFrameIndex(), 0);  // its "frameid" came after it
    // positionx never appears, so x reads 0.
    EXPECT_TRUE(nearPoint(move->getPosition(), VXPoint(0, 4)));
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(n->getFrames(kKeyframeScale)->objectAtIndex(0));
    EXPECT_EQ(scale->getFrameIndex(), 20);
    // scaley came after frameid 20 and scalex never appeared, so the scale frame sits at 20 with x
    // 0.
    EXPECT_FLOAT_EQ(scale->getScaleX(), 0);
    ActionRotationFrame* turn = static_cast<ActionRotationFrame*>(n->getFrames(kKeyframeRotate)->objectAtIndex(0));
    // The text "abc" converts to 0 rather than failing the load.
    EXPECT_FLOAT_EQ(turn->getRotation(), 0);
    // Every track here has one frame, and a one-frame track takes no time, so three frames are
    // enough for the finish callback to run once.
    a->play(finisher->callback());
    frames(3);
    EXPECT_EQ(finisher->calls, 1);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(0, 4)));
}

TEST_F(Binary, NoActionListOrNoLoaderRegistersAnEmptyList) {
    // A top-level object without "actionlist" registers an empty list, so "x" is not found.
    loadBinary(entry({text("name", "x")}));
    EXPECT_EQ(get("x"), nullptr);
    // With no loader, or with neither a file name nor a loader, these calls are expected to return
    // without crashing.
    manager()->initWithBinary(file().c_str(), root, nullptr, nullptr);
    manager()->initWithBinary(nullptr, root, nullptr, nullptr);
    EXPECT_EQ(get(""), nullptr);
    // A null string converts to 0, and parsing stops at the first character that cannot continue a
    // number, so "12abc" gives 12.
    EXPECT_EQ(ActionNode::valueToInt(nullptr), 0);
    EXPECT_EQ(ActionNode::valueToInt("12abc"), 12);
    // Held to the int range, as the layout readers' converter is: never the low 32 bits.
    EXPECT_EQ(ActionNode::valueToInt("99999999999999999999"), INT_MAX);
    // 4294967297 is 2^32 + 1, whose low 32 bits would be 1; the clamp gives INT_MAX instead.
    EXPECT_EQ(ActionNode::valueToInt("4294967297"), INT_MAX);
    EXPECT_EQ(ActionNode::valueToInt("-4294967297"), INT_MIN);
    // 2.5e1 is 25 in exponent form, and the trailing x is ignored.
    EXPECT_FLOAT_EQ(ActionNode::valueToFloat("2.5e1x"), 25.0f);
    EXPECT_FLOAT_EQ(ActionNode::valueToFloat(nullptr), 0.0f);
}
