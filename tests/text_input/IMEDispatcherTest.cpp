/*
 * Tests for the shared IME dispatcher, which lets one delegate at a time be attached and only with
 * consent from both sides. It routes inserted text and backward deletions to the attached delegate
 * alone, and keyboard notifications to every listed delegate, newest first. Recorder writes each
 * consent question and callback into a journal shared by all recorders as "name.event", so one
 * vector shows how calls to different delegates interleave. The tests show that a delegate joins
 * the dispatcher's list when constructed and leaves it when destroyed. Because the dispatcher is a
 * singleton, each test detaches what it attached before its delegates go out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_input_node/VXIMEDispatcher.h"

using namespace vexa;

namespace {

// Records every call into a shared journal, with answers set per test.
class Recorder : public VXIMEDelegate {
public:
    // The journal is borrowed, not owned, and must outlive the recorder; the name prefixes every
    // entry so the order across delegates can be compared.
    Recorder(std::vector<std::string>* journal, const char* name) : m_journal(journal), m_name(name) {}

    // Answers returned by the two consent questions; both default to consent so a fresh recorder
    // attaches and detaches freely.
    bool canAttach = true;
    bool canDetach = true;
    std::string text;
    int deletes = 0;
    // A recorder to delete from inside keyboardWillShow, for testing a delegate destroyed during a
    // notification round; it is cleared after deletion so it is deleted at most once.
    Recorder* destroyOnShow = nullptr;

    bool canAttachWithIME() override {
        log("canAttach");
        return canAttach;
    }
    void didAttachWithIME() override { log("didAttach"); }
    bool canDetachWithIME() override {
        log("canDetach");
        return canDetach;
    }
    void didDetachWithIME() override { log("didDetach"); }
    // Appends exactly length bytes and is not journaled, so the journal holds only attachment and
    // keyboard order.
    void insertText(const char* t, int length) override { text.append(t, length); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(VXIMEKeyboardNotificationInfo& info) override {
        log("willShow");
        // Every willShow dispatched in these tests carries a duration of 0.25.
        EXPECT_EQ(info.duration, 0.25f);
        if (destroyOnShow) {
            delete destroyOnShow;
            destroyOnShow = nullptr;
        }
    }
    void keyboardDidShow(VXIMEKeyboardNotificationInfo&) override { log("didShow"); }
    void keyboardWillHide(VXIMEKeyboardNotificationInfo&) override { log("willHide"); }
    void keyboardDidHide(VXIMEKeyboardNotificationInfo&) override { log("didHide"); }

private:
    void log(const char* what) { m_journal->push_back(m_name + "." + what); }
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// A delegate with the base class's answers.
class Plain : public VXIMEDelegate {};

// The dispatcher is a process-wide singleton, so attachment state carries from one test to the
// next.
VXIMEDispatcher* dispatcher() { return VXIMEDispatcher::sharedDispatcher(); }

}  // namespace

TEST(IMEDispatcher, AttachesOneDelegateAtATimeWithConsentInOrder) {
    std::vector<std::string> journal;
    Recorder first(&journal, "a");
    Recorder second(&journal, "b");

    // Nothing is attached at the start, so no one is asked to detach: only the newcomer's question
    // and its callback appear.
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canAttach", "a.didAttach"}));
    EXPECT_TRUE(dispatcher()->isAttached(&first));

    // The attached one is asked first; its refusal spares the newcomer the question.
    journal.clear();
    first.canDetach = false;
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canDetach"}));

    journal.clear();
    first.canDetach = true;
    second.canAttach = false;
    EXPECT_FALSE(second.attachWithIME());
    // Both questions are asked, but the newcomer's refusal leaves the first delegate attached and
    // sends no didDetach.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canDetach", "b.canAttach"}));
    EXPECT_TRUE(dispatcher()->isAttached(&first));

    journal.clear();
    second.canAttach = true;
    EXPECT_TRUE(second.attachWithIME());
    // Both questions come before either callback, so a refusal at any point leaves no
    // half-finished switch.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canDetach", "b.canAttach", "a.didDetach", "b.didAttach"}));
    EXPECT_TRUE(dispatcher()->isAttached(&second));

    // Re-attaching the attached delegate runs the same steps with itself.
    journal.clear();
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(journal, (std::vector<std::string>{"b.canDetach", "b.canAttach", "b.didDetach", "b.didAttach"}));

    // Only the attached delegate can detach, and only with its consent.
    journal.clear();
    // A delegate that is not attached gets false at once, without being asked anything.
    EXPECT_FALSE(first.detachWithIME());
    EXPECT_TRUE(journal.empty());
    second.canDetach = false;
    EXPECT_FALSE(second.detachWithIME());
    second.canDetach = true;
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_FALSE(dispatcher()->isAttached(&second));
}

TEST(IMEDispatcher, BaseDelegateRefusesAndUnknownDelegatesCannotAttach) {
    Plain plain;
    EXPECT_FALSE(plain.attachWithIME());
    // Null is refused both ways without reaching any delegate.
    EXPECT_FALSE(dispatcher()->attachDelegateWithIME(nullptr));
    EXPECT_FALSE(dispatcher()->detachDelegateWithIME(nullptr));

    std::vector<std::string> journal;
    Recorder unlisted(&journal, "u");
    // Once removed from the list, the delegate is refused without being asked, so the journal
    // stays empty.
    dispatcher()->removeDelegate(&unlisted);
    EXPECT_FALSE(unlisted.attachWithIME());
    EXPECT_TRUE(journal.empty());
    dispatcher()->addDelegate(&unlisted);
    dispatcher()->addDelegate(&unlisted);  // listed once only
    // Adding it back, even twice, makes it attachable again.
    EXPECT_TRUE(unlisted.attachWithIME());
    EXPECT_TRUE(unlisted.detachWithIME());
}

TEST(IMEDispatcher, TextAndDeletionsReachOnlyTheAttachedDelegate) {
    std::vector<std::string> journal;
    Recorder a(&journal, "a");
    Recorder b(&journal, "b");

    // With nothing attached, the text goes nowhere and is not kept for the next delegate.
    dispatcher()->dispatchInsertText("lost", 4);  // nothing attached
    ASSERT_TRUE(a.attachWithIME());
    // Only the given length is taken: 3 bytes of "hello" give "hel".
    dispatcher()->dispatchInsertText("hello", 3);
    // A zero length and a null text add nothing; the deletion then counts once.
    dispatcher()->dispatchInsertText("x", 0);
    dispatcher()->dispatchInsertText(nullptr, 3);
    dispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(a.text, "hel");
    EXPECT_EQ(a.deletes, 1);
    EXPECT_EQ(b.text, "");
    EXPECT_EQ(b.deletes, 0);
    ASSERT_TRUE(a.detachWithIME());
    // After detaching, a deletion reaches no one, so the count stays at 1.
    dispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(a.deletes, 1);
}

// The attached delegate is notified second here, so notification order follows creation, not
// attachment.
TEST(IMEDispatcher, KeyboardNotificationsReachEveryDelegateNewestFirst) {
    std::vector<std::string> journal;
    Recorder older(&journal, "old");
    Recorder newer(&journal, "new");
    ASSERT_TRUE(older.attachWithIME());
    journal.clear();

    // The 0.25 duration matches what Recorder::keyboardWillShow expects.
    VXIMEKeyboardNotificationInfo info{VXRect(0, -200, 800, 200), VXRect(0, 0, 800, 200), 0.25f};
    dispatcher()->dispatchKeyboardWillShow(info);
    dispatcher()->dispatchKeyboardDidShow(info);
    dispatcher()->dispatchKeyboardWillHide(info);
    dispatcher()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(journal, (std::vector<std::string>{"new.willShow", "old.willShow", "new.didShow", "old.didShow",
                                                 "new.willHide", "old.willHide", "new.didHide", "old.didHide"}));
    ASSERT_TRUE(older.detachWithIME());
}

TEST(IMEDispatcher, DestroyedDelegatesLeaveTheListAndTheAttachment) {
    std::vector<std::string> journal;
    Recorder* doomed = new Recorder(&journal, "doomed");
    Recorder killer(&journal, "killer");  // newest, so notified first
    ASSERT_TRUE(doomed->attachWithIME());
    // killer is notified first and deletes doomed, which is still attached and still listed.
    killer.destroyOnShow = doomed;

    // Destroyed during a notification round: skipped, not called through a dangling pointer.
    journal.clear();
    VXIMEKeyboardNotificationInfo info{VXRect(), VXRect(), 0.25f};
    // Only killer's entry appears: the deleted delegate is not called for the rest of the round.
    dispatcher()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(journal, (std::vector<std::string>{"killer.willShow"}));

    // It was attached: nothing is, and no detach callback ran.
    dispatcher()->dispatchInsertText("a", 1);
    EXPECT_EQ(killer.text, "");
    // The journal gains canAttach and didAttach but no canDetach, which shows no delegate was
    // attached when killer asked.
    EXPECT_TRUE(killer.attachWithIME());
    EXPECT_EQ(journal, (std::vector<std::string>{"killer.willShow", "killer.canAttach", "killer.didAttach"}));
    EXPECT_TRUE(killer.detachWithIME());
}
