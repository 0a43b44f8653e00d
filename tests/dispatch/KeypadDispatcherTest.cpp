#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/VXAutoreleasePool.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"

using namespace vexa;

namespace {

class KeyClient : public VXObject, public VXKeypadDelegate {
public:
    KeyClient(std::vector<std::string>* log, const std::string& name) : m_log(log), m_name(name) {}
    void keyBackClicked() override { record("back"); }
    void keyMenuClicked() override { record("menu"); }
    std::function<void()> hook;

private:
    void record(const char* key) {
        m_log->push_back(m_name + ":" + key);
        if (hook) hook();
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

using Log = std::vector<std::string>;

class KeypadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { dispatcher = new VXKeypadDispatcher(); }
    void TearDown() override {
        dispatcher->release();
        VXPoolManager::sharedPoolManager()->pop();  // drains the autoreleased handlers
        for (KeyClient* c : clients) {
            EXPECT_EQ(c->retainCount(), 1u);
            c->release();
        }
    }
    KeyClient* client(const std::string& name) {
        clients.push_back(new KeyClient(&log, name));
        return clients.back();
    }
    Log back() {
        log.clear();
        dispatcher->dispatchKeypadMSG(kTypeBackClicked);
        return log;
    }

    // Handlers are autoreleased: references are settled once the frame's pool drains.
    void drain() { VXPoolManager::sharedPoolManager()->pop(); }

    VXKeypadDispatcher* dispatcher = nullptr;
    std::vector<KeyClient*> clients;
    Log log;
};

TEST_F(KeypadDispatcherTest, BackKeyReachesHandlersInRegistrationOrder) {
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));  // nobody listens
    KeyClient* scene = client("scene");
    KeyClient* window = client("window");
    dispatcher->addDelegate(scene);
    dispatcher->addDelegate(window);
    EXPECT_EQ(back(), (Log{"scene:back", "window:back"}));
    log.clear();
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(log, (Log{"scene:menu", "window:menu"}));
}

TEST_F(KeypadDispatcherTest, AddAndRemoveTakeEffectAtOnce) {
    KeyClient* a = client("a");
    KeyClient* never = client("never");
    dispatcher->addDelegate(a);
    drain();
    EXPECT_EQ(a->retainCount(), 2u);  // kept alive while registered
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeDelegate(never);  // never added: nothing changes
    EXPECT_EQ(back(), Log{"a:back"});
    dispatcher->removeDelegate(a);
    drain();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(back(), Log{});
}

TEST_F(KeypadDispatcherTest, SameDelegateTwiceGetsTwoHandlers) {
    KeyClient* a = client("a");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(a);
    EXPECT_EQ(back(), (Log{"a:back", "a:back"}));
    dispatcher->removeDelegate(a);
    EXPECT_EQ(back(), Log{"a:back"});
    dispatcher->removeDelegate(a);
}

TEST_F(KeypadDispatcherTest, ChangesDuringDeliveryApplyAfterIt) {
    KeyClient* window = client("window");
    KeyClient* scene = client("scene");
    KeyClient* dialog = client("dialog");
    dispatcher->addDelegate(window);
    dispatcher->addDelegate(scene);
    // The window closes itself and the scene opens a dialog, all on one back press.
    window->hook = [&] { dispatcher->removeDelegate(window); };
    scene->hook = [&] { dispatcher->addDelegate(dialog); };
    EXPECT_EQ(back(), (Log{"window:back", "scene:back"}));
    scene->hook = nullptr;
    EXPECT_EQ(back(), (Log{"scene:back", "dialog:back"}));
}

TEST_F(KeypadDispatcherTest, AddedAndRemovedWithinOneDeliveryLeavesNoTrace) {
    KeyClient* a = client("a");
    KeyClient* b = client("b");
    dispatcher->addDelegate(a);
    a->hook = [&] {
        dispatcher->addDelegate(b);
        dispatcher->removeDelegate(b);
    };
    EXPECT_EQ(back(), Log{"a:back"});
    a->hook = nullptr;
    EXPECT_EQ(back(), Log{"a:back"});
    drain();
    EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(KeypadDispatcherTest, RemovedAndAddedAgainWithinOneDeliveryStaysOnce) {
    KeyClient* a = client("a");
    KeyClient* b = client("b");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    a->hook = [&] {
        dispatcher->removeDelegate(b);
        dispatcher->addDelegate(b);
    };
    EXPECT_EQ(back(), (Log{"a:back", "b:back"}));
    a->hook = nullptr;
    EXPECT_EQ(back(), (Log{"a:back", "b:back"}));
}

// A window over everything (an ad's) takes the back key alone while it is up: the scene under it
// does not also open its exit window. The latest such window takes it first, one added during a
// delivery (a pause that opens one) from the next key on.
TEST_F(KeypadDispatcherTest, AModalHandlerTakesTheKeysAloneWhileItIsRegistered) {
    KeyClient* scene = client("scene");
    KeyClient* ad = client("ad");
    KeyClient* dialog = client("dialog");
    dispatcher->addDelegate(scene);
    dispatcher->addModalDelegate(ad);
    EXPECT_EQ(back(), Log{"ad:back"});
    log.clear();
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(log, Log{"ad:menu"});
    dispatcher->addModalDelegate(dialog);
    EXPECT_EQ(back(), Log{"dialog:back"});
    dispatcher->removeDelegate(dialog);
    // Closing itself on the key, it hands the next one back to the scene.
    ad->hook = [&] { dispatcher->removeDelegate(ad); };
    EXPECT_EQ(back(), Log{"ad:back"});
    ad->hook = nullptr;
    scene->hook = [&] { dispatcher->addModalDelegate(ad); };
    EXPECT_EQ(back(), Log{"scene:back"});
    scene->hook = nullptr;
    EXPECT_EQ(back(), Log{"ad:back"});
    // Added and removed within one delivery, it leaves no trace.
    dispatcher->removeDelegate(ad);
    scene->hook = [&] {
        dispatcher->addModalDelegate(ad);
        dispatcher->removeDelegate(ad);
    };
    EXPECT_EQ(back(), Log{"scene:back"});
    scene->hook = nullptr;
    EXPECT_EQ(back(), Log{"scene:back"});
}

}  // namespace
