/*
 * Tests the object factory's name registry. Records built during static initialisation register a
 * name with a creation function, and createObject looks names up exactly, while createGUI also
 * maps a few legacy widget names onto current ones. Each Made<N> is a distinct class that creates
 * a fresh autoreleased object, and SharedReader hands back one shared instance. TearDown pops the
 * shared pool manager after each test, where the autoreleased objects made during the test went.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Studio/Reader/ObjectFactory.h"
#include "foundation/VXAutoreleasePool.h"

using namespace vexa;
using vexa::extension::ObjectFactory;

namespace {

// Widget-like classes hand out a new autoreleased object per request.
template <int N>
class Made : public VXObject {
public:
    // Each call allocates a new Made<N> and autoreleases it, so two requests give two objects,
    // each with an autorelease count of 1, as the first test checks.
    static VXObject* createInstance() { return (new Made<N>())->autorelease(); }
    static ObjectFactory::TInfo Type;
};

// A reader-like class hands out its one instance.
class SharedReader : public VXObject {
public:
    static SharedReader* getInstance() {
        // A function-local static is created on the first call and never deleted, so every
        // createInstance call returns the same pointer.
        static SharedReader* s_instance = new SharedReader();
        return s_instance;
    }
    static VXObject* createInstance() { return getInstance(); }
    static ObjectFactory::TInfo Type;
};

// Impostor has no Type record of its own; the tests register it under names that are already taken
// or new, to see which registration the factory keeps.
class Impostor : public VXObject {
public:
    static VXObject* createInstance() { return (new Impostor())->autorelease(); }
};

// A creation function that returns null shows that the factory passes a null result through.
VXObject* noObject() { return nullptr; }

}  // namespace

// Registered during static initialisation, before main, as the engine's classes do.
template <> ObjectFactory::TInfo Made<0>::Type("JsonTestWidget", &Made<0>::createInstance);
// Layout, Label and Button are the targets of the legacy names in LegacyNamesOnlyThroughCreateGUI.
template <> ObjectFactory::TInfo Made<1>::Type("Layout", &Made<1>::createInstance);
template <> ObjectFactory::TInfo Made<2>::Type("Label", &Made<2>::createInstance);
template <> ObjectFactory::TInfo Made<3>::Type("Button", &Made<3>::createInstance);
ObjectFactory::TInfo SharedReader::Type("JsonTestWidgetReader", &SharedReader::createInstance);

class ObjectFactoryTest : public ::testing::Test {
protected:
    void TearDown() override { VXPoolManager::sharedPoolManager()->pop(); }
    ObjectFactory* factory = ObjectFactory::getInstance();
};

TEST_F(ObjectFactoryTest, StaticRegistrationsCreateByName) {
    VXObject* a = factory->createObject("JsonTestWidget");
    VXObject* b = factory->createObject("JsonTestWidget");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two requests for the same name must give two separate objects.
    EXPECT_NE(a, b);
    EXPECT_EQ(typeid(*a), typeid(Made<0>));
    EXPECT_EQ(a->autoreleaseCount(), 1u);

    VXObject* r = factory->createObject("JsonTestWidgetReader");
    EXPECT_EQ(r, SharedReader::getInstance());
    // A second request for the reader name returns the same shared instance.
    EXPECT_EQ(factory->createObject("JsonTestWidgetReader"), r);
}

TEST_F(ObjectFactoryTest, LegacyNamesOnlyThroughCreateGUI) {
    // Each pair is a legacy name followed by the current name that createGUI maps it to.
    const char* legacy[][2] = {{"Panel", "Layout"}, {"TextArea", "Label"}, {"TextButton", "Button"}};
    for (const auto& names : legacy) {
        VXObject* viaGUI = factory->createGUI(names[0]);
        VXObject* direct = factory->createObject(names[1]);
        ASSERT_NE(viaGUI, nullptr) << names[0];
        ASSERT_NE(direct, nullptr) << names[1];
        EXPECT_EQ(typeid(*viaGUI), typeid(*direct)) << names[0];
        // The legacy name alone is unknown to createObject; only createGUI translates it.
        EXPECT_EQ(factory->createObject(names[0]), nullptr) << names[0];
    }
    // createGUI takes a std::string here, and the caller's string must keep its value after the
    // mapping.
    std::string name = "Panel";
    factory->createGUI(name);
    EXPECT_EQ(name, "Panel");
}

TEST_F(ObjectFactoryTest, UnknownNamesGiveNull) {
    // Near misses are tried: different case, a trailing space, the empty string, and a suffix of a
    // registered name. Each must miss, because lookup is exact.
    for (const char* name : {"LabelArea", "button", "jsonTestWidget", "JsonTestWidget ", "", "Reader"}) {
        EXPECT_EQ(factory->createObject(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(factory->createGUI(name), nullptr) << '"' << name << '"';
    }
}

TEST_F(ObjectFactoryTest, FirstRegistrationWins) {
    // A second record under a taken name leaves the first creation function in place, although the
    // record itself still holds the name.
    ObjectFactory::TInfo again("JsonTestWidget", &Impostor::createInstance);
    EXPECT_EQ(again._class, "JsonTestWidget");
    EXPECT_EQ(typeid(*factory->createObject("JsonTestWidget")), typeid(Made<0>));

    // A registration without a creation function holds its name but creates nothing.
    ObjectFactory::TInfo empty("JsonTestNothing", nullptr);
    // The record with no function came first, so this later one with a function is ignored and
    // creation still gives null.
    ObjectFactory::TInfo late("JsonTestNothing", &Impostor::createInstance);
    EXPECT_EQ(factory->createObject("JsonTestNothing"), nullptr);

    ObjectFactory::TInfo none("JsonTestNull", &noObject);
    EXPECT_EQ(factory->createObject("JsonTestNull"), nullptr);
}

TEST_F(ObjectFactoryTest, RecordsCopyAndClear) {
    ObjectFactory::TInfo blank;
    EXPECT_TRUE(blank._class.empty());
    EXPECT_EQ(blank._fun, nullptr);
    ObjectFactory::TInfo copy(Made<0>::Type);
    EXPECT_EQ(copy._class, "JsonTestWidget");
    EXPECT_EQ(copy._fun, &Made<0>::createInstance);
    // The registry keeps its own copy: a record going away unregisters nothing.
    {
        // The scoped record is destroyed at the closing brace, yet its name stays registered.
        ObjectFactory::TInfo scoped("JsonTestScoped", &Impostor::createInstance);
    }
    VXObject* o = factory->createObject("JsonTestScoped");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(typeid(*o), typeid(Impostor));
}
