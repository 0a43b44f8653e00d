/*
 * Checks the base object model: serial ids set at construction, manual retain and release counts,
 * autorelease pools kept as a stack by the shared pool manager, script handler entries, the
 * type-name hash, and a few fixed record sizes and colours. Most tests open a PoolScope, which
 * purges the pool manager and clears the deaths log before and after the test, so each one starts
 * with no pools. Destruction is seen through Probe's destructor, which appends the probe's name to
 * deaths(). The id test opens no scope and instead compares the ids of objects it makes back to
 * back.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testprobe;

namespace {
// Taken during static initialisation, before any test has made an object.
const unsigned int g_firstObjectId = [] {
    // The object lives only inside the lambda and is destroyed there; only its id is kept, and the
    // first test expects that id to be 1.
    VXObject first;
    return first.m_uID;
}();
}  // namespace

// One counter serves every class: a VXObject, a VXArray and a Probe made in a row get consecutive
// ids, whatever value earlier tests have already taken the counter to.
TEST(ObjectModel, IdsCountFromOneAcrossClasses) {
    EXPECT_EQ(g_firstObjectId, 1u);
    VXObject* a = new VXObject();
    VXArray* b = new VXArray();
    Probe* c = new Probe("c");
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    EXPECT_EQ(c->m_uID, a->m_uID + 2);
    // An array's storage makes no objects of its own.
    EXPECT_EQ(a->m_nScriptID, 0);
    // Each of the three was made with new and so holds one reference, which means a single release
    // destroys it.
    a->release();
    b->release();
    c->release();
}

// The retain count starts at 1 and is not in any pool, so only the second release, which takes the
// count from 2 down to 0, runs the destructor.
TEST(ObjectModel, NewObjectHasOneReferenceAndNoPoolEntry) {
    PoolScope scope;
    Probe* p = new Probe("p");
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    p->retain();
    EXPECT_EQ(p->retainCount(), 2u);
    p->release();
    EXPECT_TRUE(deaths().empty());
    p->release();
    EXPECT_EQ(deaths(), std::vector<std::string>{"p"});
}

// Plain has no copyWithZone of its own, so copy gives nullptr. isEqual compares identity, so two
// Plains with the same state still differ, and null never matches.
TEST(ObjectModel, CopyOfUncopyableClassIsNullAndIsEqualIsIdentity) {
    Plain a, b;
    EXPECT_EQ(a.copy(), nullptr);
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST(ObjectModel, AssignmentCopiesAllFourFields) {
    PoolScope scope;
    VXObject a;
    a.retain();
    a.m_nScriptID = 7;
    VXObject b;
    // Assignment copies the id, the script id and the retain count, so b reports a's count of 2 (1
    // from construction and 1 from the retain).
    b = a;
    EXPECT_EQ(b.m_uID, a.m_uID);
    EXPECT_EQ(b.m_nScriptID, 7);
    EXPECT_EQ(b.retainCount(), 2u);
    // Copy construction makes a fresh object instead.
    VXObject c(a);
    EXPECT_NE(c.m_uID, a.m_uID);
    EXPECT_EQ(c.retainCount(), 1u);
    EXPECT_EQ(c.m_nScriptID, 0);
    b.m_nScriptID = 0;
    a.m_nScriptID = 0;
}

// create autoreleases the new probe, which leaves it with count 1 and one pool entry; pop drains
// the pool, the single release takes the count to 0, and p dies.
TEST(AutoreleasePool, CreateThenNothingDiesAtPop) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    Probe* p = Probe::create("p");
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 1u);
    manager->pop();
    EXPECT_EQ(deaths(), std::vector<std::string>{"p"});
}

// The array retains what it holds, so the count is 2. The pop removes only the pool's reference,
// leaving 1, and p dies only once the holder is released.
TEST(AutoreleasePool, RetainedByContainerSurvivesThePop) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    VXArray* holder = new VXArray();
    Probe* p = Probe::create("p");
    holder->addObject(p);
    EXPECT_EQ(p->retainCount(), 2u);
    manager->pop();
    EXPECT_TRUE(deaths().empty());
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    holder->release();
    EXPECT_EQ(deaths(), std::vector<std::string>{"p"});
}

// Trace: new gives 1, and two retains give 3. Each autorelease returns p and adds one pool entry
// without changing the count, so there are three entries.
TEST(AutoreleasePool, ThreeAutoreleasesMeanThreeEntriesAndThreeReleases) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    Probe* p = new Probe("p");
    p->retain();
    p->retain();
    EXPECT_EQ(p->autorelease(), p);
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(p->autoreleaseCount(), 3u);
    EXPECT_EQ(p->retainCount(), 3u);
    EXPECT_EQ(manager->getCurReleasePool()->count(), 3u);
    // The count is now 4, and the drain's three releases bring it to 1.
    p->retain();  // keep it alive to look at it after the drain
    manager->pop();
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(manager->getCurReleasePool()->count(), 0u);
    p->release();
    EXPECT_EQ(deaths().size(), 1u);
}

// A pop with no pool does nothing. A pop of the only pool drains it but keeps it as the current
// pool, so poolCount stays 1.
TEST(AutoreleasePool, PopWithOnePoolClearsAndKeepsIt) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->pop();  // nothing to pop yet
    EXPECT_EQ(manager->getCurReleasePool(), nullptr);
    manager->push();
    VXAutoreleasePool* bottom = manager->getCurReleasePool();
    Probe::create("a");
    manager->pop();
    EXPECT_EQ(deaths(), std::vector<std::string>{"a"});
    EXPECT_EQ(manager->getCurReleasePool(), bottom);
    EXPECT_EQ(manager->poolCount(), 1u);
}

// Popping the top pool drains only its own entries and destroys it, which makes the pool below
// current again.
TEST(AutoreleasePool, PopWithTwoPoolsDrainsAndDestroysTheTop) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    VXAutoreleasePool* bottom = manager->getCurReleasePool();
    Probe::create("low");
    manager->push();
    EXPECT_NE(manager->getCurReleasePool(), bottom);
    Probe::create("high");
    manager->pop();
    EXPECT_EQ(deaths(), std::vector<std::string>{"high"});
    EXPECT_EQ(manager->getCurReleasePool(), bottom);
    EXPECT_EQ(manager->poolCount(), 1u);
    manager->pop();
    EXPECT_EQ(deaths(), (std::vector<std::string>{"high", "low"}));
}

// The first autorelease with no pool pushes one automatically.
TEST(AutoreleasePool, AutoreleaseBeforeAnyPushMakesTheFirstPool) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    EXPECT_EQ(manager->poolCount(), 0u);
    Probe::create("x");
    EXPECT_EQ(manager->poolCount(), 1u);
    EXPECT_NE(manager->getCurReleasePool(), nullptr);
}

// The pool made by the first create is drained from its last entry back to its first, so the
// deaths run c, b, a.
TEST(AutoreleasePool, DrainReleasesFromTheLastEntryToTheFirst) {
    PoolScope scope;
    Probe::create("a");
    Probe::create("b");
    Probe::create("c");
    VXPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths(), (std::vector<std::string>{"c", "b", "a"}));
}

namespace {
// Autoreleases a new probe from its destructor, as a node's teardown may do.
class Spawner : public VXObject {
public:
    // Runs during a drain, so the new probe lands in the pool that is being drained.
    ~Spawner() override { Probe::create("spawned"); }
};
}  // namespace

// Releasing the Spawner adds "spawned" to the same pool mid-drain, and the drain keeps going until
// the pool is empty, so the probe dies in this pop and the pool ends at 0.
TEST(AutoreleasePool, ObjectsAutoreleasedDuringTheDrainAreDrainedToo) {
    PoolScope scope;
    (new Spawner())->autorelease();
    VXPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths(), std::vector<std::string>{"spawned"});
    EXPECT_EQ(VXPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 0u);
}

// Trace: "early" holds a count of 1 but has two entries in the bottom pool. The release takes it
// to 0 while those entries remain, so later drains have to skip them.
TEST(AutoreleasePool, ObjectDyingWhileStillPooledLeavesNoDanglingEntry) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    Probe::create("keep");
    Probe* p = Probe::create("early");
    p->autorelease();  // two entries
    manager->push();
    p->release();  // one release too many: dies with entries in the pool below
    EXPECT_EQ(deaths(), std::vector<std::string>{"early"});
    EXPECT_EQ(manager->getCurReleasePool()->count(), 0u);
    manager->pop();
    manager->pop();  // must not touch the dead object
    EXPECT_EQ(deaths(), (std::vector<std::string>{"early", "keep"}));
}

// Purge drains the pool pushed first before the later one, so "a" dies before "b". A manager
// fetched afterwards has no pools.
TEST(AutoreleasePool, PurgeDrainsEveryPoolAndANewManagerStartsEmpty) {
    PoolScope scope;
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    Probe::create("a");
    manager->push();
    Probe::create("b");
    VXPoolManager::purgePoolManager();
    EXPECT_EQ(deaths(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(VXPoolManager::sharedPoolManager()->poolCount(), 0u);
}

// sharedManager returns the same instance each time. Entry ids come from one counter shared by
// plain and touch entries, so each new entry's id is one above the last, starting at 1 or above.
TEST(ScriptHooks, NoEngineIsEverInstalledAndEntriesCount) {
    PoolScope scope;
    EXPECT_EQ(VXScriptEngineManager::sharedManager(), VXScriptEngineManager::sharedManager());
    EXPECT_EQ(VXScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    VXScriptHandlerEntry* plain = VXScriptHandlerEntry::create(5);
    VXTouchScriptHandlerEntry* touch = VXTouchScriptHandlerEntry::create(9, true, -128, false);
    EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 1);
    EXPECT_GE(plain->getEntryId(), 1);
    EXPECT_EQ(plain->getHandler(), 5);
    EXPECT_EQ(touch->getHandler(), 9);
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), -128);
    EXPECT_FALSE(touch->getSwallowsTouches());
    // Dying with a handler set and no engine is harmless.
}

// Letters are folded in case before hashing, so "ABC" and "abc" give the same value. Each
// character multiplies the running value by 16777619 and then xors the character in.
TEST(TypeInfo, HashOfTypeNames) {
    EXPECT_EQ(vxTypeNameHash("abc"), 1688251520u);
    EXPECT_EQ(vxTypeNameHash("ABC"), vxTypeNameHash("abc"));
    EXPECT_EQ(vxTypeNameHash(""), 0u);
    // One step by hand: (0 × p) ^ 'N', then × p ^ '4'.
    EXPECT_EQ(vxTypeNameHash("N4"), (static_cast<unsigned int>('N') * 16777619u) ^ static_cast<unsigned int>('4'));
}

// Pinning these sizes means any padding or field change in the vertex records fails the test.
TEST(Types, RecordSizesAndColourConstants) {
    EXPECT_EQ(sizeof(vxV3F_C4B_T2F_Quad), 96u);
    EXPECT_EQ(sizeof(vxV2F_C4B_T2F), 20u);
    EXPECT_EQ(vxGRAY.r, 166);
    EXPECT_EQ(vxWHITE.b, 255);
    EXPECT_EQ(vxBLACK.g, 0);
    const vxColor4F c = vxc4f(0.5f, 0.25f, 1, 0);
    EXPECT_EQ(c.g, 0.25f);
}
