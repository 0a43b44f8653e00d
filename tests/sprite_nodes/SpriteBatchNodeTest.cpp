// Sprite batch nodes: atlas growth, atlas indices in painting order after sorting, removal,
// batched sprites' quads and dirtiness, and what a batch refuses.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Each test has a 32 × 32 solid texture and a batch node on it. names maps each sprite to a label
// for order() and for failure messages.
class SpriteBatchNodeTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        texture = solidTexture(32, 32);
        batch = VXSpriteBatchNode::createWithTexture(texture);
        ASSERT_NE(batch, nullptr);
    }

    // The label is stored in names. A sprite made without one shows as an empty string in order().
    VXSprite* sprite(const char* name = "") {
        VXSprite* s = VXSprite::createWithTexture(texture);
        names[s] = name;
        return s;
    }

    // Names of the descendants in atlas order, checking each index against its position.
    std::string order() {
        std::string out;
        VXArray* descendants = batch->getDescendants();
        // Each descendant's atlas index must equal its position, so every order() call also checks
        // the indices.
        for (unsigned i = 0; i < descendants->count(); ++i) {
            VXSprite* s = static_cast<VXSprite*>(descendants->objectAtIndex(i));
            EXPECT_EQ(s->getAtlasIndex(), i) << names[s];
            out += (out.empty() ? "" : " ") + names[s];
        }
        return out;
    }

    // The atlas quad at `index` is the sprite's own quad.
    ::testing::AssertionResult atlasHolds(VXSprite* s, unsigned index) {
        // The atlas quad is compared byte for byte with the sprite's own quad.
        VXTextureAtlas* atlas = batch->getTextureAtlas();
        // An index at or past the quads in use fails instead of reading past them.
        if (index >= atlas->getTotalQuads()) return ::testing::AssertionFailure() << "no quad " << index;
        if (std::memcmp(&atlas->getQuads()[index], &s->getQuad(), sizeof(vxV3F_C4B_T2F_Quad)) != 0) {
            return ::testing::AssertionFailure() << "quad " << index << " is not " << names[s] << "'s";
        }
        return ::testing::AssertionSuccess();
    }

    VXTexture2D* texture = nullptr;
    VXSpriteBatchNode* batch = nullptr;
    std::map<VXSprite*, std::string> names;
};

TEST_F(SpriteBatchNodeTest, TheAtlasGrowsByAThirdWhenFull) {
    put("tile.png", encodePng(4, 4, rgbaPixels(16, 1, 2, 3)));
    VXSpriteBatchNode* fromFile = VXSpriteBatchNode::create("tile.png");
    ASSERT_NE(fromFile, nullptr);
    VXTextureAtlas* atlas = fromFile->getTextureAtlas();
    EXPECT_EQ(atlas->getCapacity(), 29u);
    // Adding 29 sprites fills the default capacity of 29 without growing it. The 30th sprite grows
    // it to 40.
    for (int i = 0; i < 29; ++i) fromFile->addChild(VXSprite::createWithTexture(fromFile->getTexture()));
    EXPECT_EQ(atlas->getCapacity(), 29u);
    fromFile->addChild(VXSprite::createWithTexture(fromFile->getTexture()));
    EXPECT_EQ(atlas->getCapacity(), 40u);
    EXPECT_EQ(atlas->getTotalQuads(), 30u);

    std::vector<unsigned> capacities;
    // Another 69 sprites bring the total to 99. The recorded capacities fit (capacity + 1) × 4 / 3
    // in integer arithmetic: (29 + 1) × 4 / 3 = 40, (40 + 1) × 4 / 3 = 54, up to (98 + 1) × 4 / 3
    // = 132 on the 99th sprite.
    for (int i = 30; i < 99; ++i) {
        const unsigned before = atlas->getCapacity();
        fromFile->addChild(VXSprite::createWithTexture(fromFile->getTexture()));
        if (atlas->getCapacity() != before) capacities.push_back(atlas->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned>{54, 73, 98, 132}));

    // Null or unloadable textures make no batch; capacity 0 means the default.
    EXPECT_EQ(VXSpriteBatchNode::create("missing.png"), nullptr);
    EXPECT_EQ(VXSpriteBatchNode::createWithTexture(nullptr), nullptr);
    // A capacity of 0 gives the default of 29, while 5 is kept as given.
    EXPECT_EQ(VXSpriteBatchNode::createWithTexture(texture, 0)->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(VXSpriteBatchNode::createWithTexture(texture, 5)->getTextureAtlas()->getCapacity(), 5u);
}

TEST_F(SpriteBatchNodeTest, SortingPutsAtlasIndicesInPaintingOrder) {
    VXSprite* a = sprite("a3");
    VXSprite* b = sprite("b-1");
    VXSprite* c = sprite("c3");
    VXSprite* d = sprite("d0");
    batch->addChild(a, 3);
    batch->addChild(b, -1);
    batch->addChild(c, 3);
    batch->addChild(d, 0);
    EXPECT_EQ(order(), "a3 b-1 c3 d0");  // arrival order until the next visit
    render(batch);
    // After a visit the order follows z: -1, 0, 3, 3. The two sprites with z 3 keep their arrival
    // order, a before c.
    EXPECT_EQ(order(), "b-1 d0 a3 c3");
    for (VXSprite* s : {a, b, c, d}) EXPECT_TRUE(atlasHolds(s, s->getAtlasIndex())) << names[s];

    // A reorder moves the sprite and its quad at the next visit.
    batch->reorderChild(b, 10);
    render(batch);
    // b now has z 10, so it moves after both sprites with z 3.
    EXPECT_EQ(order(), "d0 a3 c3 b-1");
    for (VXSprite* s : {a, b, c, d}) EXPECT_TRUE(atlasHolds(s, s->getAtlasIndex())) << names[s];

    // setZOrder stores the z before asking the batch to reorder, which then sees no change:
    // the sprite keeps its slot until something else makes the batch sort again.
    d->setZOrder(20);
    render(batch);
    EXPECT_EQ(order(), "d0 a3 c3 b-1");
    batch->addChild(sprite("e0"), 0);
    render(batch);
    // Adding e makes the batch sort again. d's stored z of 20 then takes effect and puts it last,
    // while e with z 0 comes first.
    EXPECT_EQ(order(), "e0 a3 c3 b-1 d0");
}

TEST_F(SpriteBatchNodeTest, ABatchedParentSitsBetweenItsNegativeAndPositiveChildren) {
    VXSprite* parent = sprite("parent");
    VXSprite* back = sprite("back");
    VXSprite* front = sprite("front");
    VXSprite* deep = sprite("deep");
    batch->addChild(parent);
    parent->addChild(front, 5);
    parent->addChild(back, -2);
    back->addChild(deep, -1);  // a grandchild behind its own parent
    EXPECT_EQ(parent->getBatchNode(), batch);
    EXPECT_EQ(deep->getBatchNode(), batch);
    render(batch);
    // deep (-1 under back) comes before back, back (-2 under parent) comes before parent, and
    // front (5) comes after parent.
    EXPECT_EQ(order(), "deep back parent front");
    for (VXSprite* s : {parent, back, front, deep}) EXPECT_TRUE(atlasHolds(s, s->getAtlasIndex())) << names[s];

    // Children of a sprite added before it joins the batch come along.
    VXSprite* group = sprite("group");
    VXSprite* under = sprite("under");
    group->addChild(under, -3);
    batch->addChild(group, 7);
    render(batch);
    // under's z of -3 is relative to group, so it goes just before group, which comes last with z
    // 7. It does not go before deep.
    EXPECT_EQ(order(), "deep back parent front under group");
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteClosesTheGap) {
    VXSprite* a = sprite("a");
    VXSprite* b = sprite("b");
    VXSprite* c = sprite("c");
    for (VXSprite* s : {a, b, c}) batch->addChild(s);
    // b is retained so it survives removal and can be checked afterwards.
    b->retain();
    batch->removeChild(b, true);
    EXPECT_EQ(order(), "a c");
    // c moves from index 2 to 1, and the atlas keeps only two quads.
    EXPECT_EQ(c->getAtlasIndex(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_TRUE(atlasHolds(c, 1));
    EXPECT_EQ(b->getBatchNode(), nullptr);
    // The removed sprite loses its batch and its atlas index goes back to the uninitialised
    // marker.
    EXPECT_EQ(b->getAtlasIndex(), VXSprite::kIndexNotInitialized);
    b->release();

    // Removing a batched sprite's child takes its quad out too; a stranger is left alone.
    VXSprite* child = sprite("child");
    a->addChild(child);
    // a's new child joins the batch at the end, in arrival order, since no visit has sorted it
    // yet.
    EXPECT_EQ(order(), "a c child");
    a->removeChild(child, true);
    EXPECT_EQ(order(), "a c");
    // A sprite that is not in the batch, and null, are both ignored.
    batch->removeChild(VXSprite::createWithTexture(texture), true);
    batch->removeChild(nullptr, true);
    EXPECT_EQ(order(), "a c");
}

TEST_F(SpriteBatchNodeTest, RemovingAllChildrenLetsTheSpritesDrawThemselvesElsewhere) {
    VXSprite* a = sprite("a");
    VXSprite* b = sprite("b");
    VXSprite* child = sprite("child");
    a->setPosition(VXPoint(100, 100));
    a->addChild(child);
    batch->addChild(a);
    batch->addChild(b);
    render(batch);
    // a is retained so it survives being detached and can be added to another parent.
    a->retain();
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    for (VXSprite* s : {a, child}) {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getTextureAtlas(), nullptr);
        // Once out of the batch, the quad is in the sprite's own space, from (0, 0) to (32, 32),
        // not in batch coordinates.
        expectQuadVertex(s->getQuad().bl, 0, 0, "self-rendering bl");
        expectQuadVertex(s->getQuad().tr, 32, 32, "self-rendering tr");
    }
    VXNode* layer = VXNode::create();
    layer->addChild(a);
    a->release();
    GLSpy spy;
    Frame frame = render(layer);
    EXPECT_EQ(spy.count("DrawArrays"), 2);  // the sprite and its child, each on its own
    // a is at (100, 100), so its white quad covers that pixel.
    EXPECT_TRUE(pixelNear(frame, 100, 100, {255, 255, 255, 255}));
}

TEST_F(SpriteBatchNodeTest, AnInvisibleBatchNeitherDrawsNorSorts) {
    VXSprite* a = sprite("a");
    VXSprite* b = sprite("b");
    batch->addChild(a, 1);
    batch->addChild(b, 0);
    batch->setVisible(false);
    GLSpy spy;
    render(batch);
    EXPECT_EQ(spy.count("DrawElements"), 0);
    // While hidden, the batch does not sort, so a (z 1) stays before b (z 0).
    EXPECT_EQ(order(), "a b");
    batch->setVisible(true);
    render(batch);
    // Once visible, both sprites go out in one DrawElements, and the sort puts b first.
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_EQ(order(), "b a");

    // An empty batch makes no draw call at all.
    spy.reset();
    render(VXSpriteBatchNode::createWithTexture(texture));
    EXPECT_EQ(spy.count("DrawElements"), 0);
}

TEST_F(SpriteBatchNodeTest, BatchedQuadsAreInBatchCoordinatesAndFollowChanges) {
    VXSprite* parent = sprite("parent");
    VXSprite* child = sprite("child");
    parent->setPosition(VXPoint(100, 50));
    parent->setScale(2);
    child->setPosition(VXPoint(0, 0));  // the parent's bottom-left corner, in its own space
    batch->addChild(parent);
    parent->addChild(child);
    render(batch);
    // Parent: 32 × 32 scaled by 2 about its centre at (100, 50).
    expectQuadVertex(parent->getQuad().bl, 68, 18, "parent bl");
    expectQuadVertex(parent->getQuad().tr, 132, 82, "parent tr");
    // Child: centred on the parent's corner (68, 18), scaled with it.
    expectQuadVertex(child->getQuad().bl, 36, -14, "child bl");
    expectQuadVertex(child->getQuad().tr, 100, 50, "child tr");
    // After a draw, the parent's quad is up to date and no longer dirty.
    EXPECT_FALSE(parent->isDirty());

    // Moving the parent marks its subtree dirty; the next draw recomputes both.
    parent->setPosition(VXPoint(110, 50));
    EXPECT_TRUE(parent->isDirty());
    EXPECT_TRUE(child->isDirty());
    render(batch);
    // Moving the parent 10 to the right moves the child's bottom-left from x 36 to 46. The atlas
    // then holds the new quad.
    expectQuadVertex(child->getQuad().bl, 46, -14, "child bl moved");
    EXPECT_TRUE(atlasHolds(child, child->getAtlasIndex()));

    // Colour reaches the atlas at once, before any draw.
    child->setColor(vxc3(10, 20, 30));
    // The new green value of 20 is already in the atlas quad at the child's index.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bl.colors.g, 20);

    // The batch's texture stays: a batched sprite ignores another.
    child->setTexture(solidTexture(8, 8));
    EXPECT_EQ(child->getTexture(), texture);

    // Vertex z goes into every vertex.
    child->setVertexZ(3);
    render(batch);
    // After the next draw, the quad's top-right vertex carries z 3.
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.z, 3);
}

// Hiding a batched parent collapses its quad and its child's quad to the origin in the atlas.
// Showing it again restores both.
TEST_F(SpriteBatchNodeTest, AnInvisibleBatchedSpriteCollapsesWithItsChildren) {
    VXSprite* parent = sprite("parent");
    VXSprite* child = sprite("child");
    parent->setPosition(VXPoint(50, 50));
    child->setPosition(VXPoint(10, 10));
    batch->addChild(parent);
    parent->addChild(child);
    render(batch);
    parent->setVisible(false);
    render(batch);
    for (VXSprite* s : {parent, child}) {
        const vxV3F_C4B_T2F_Quad& q = s->getQuad();
        for (const vxV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_EQ(v->vertices.x, 0) << names[s];
            EXPECT_EQ(v->vertices.y, 0) << names[s];
        }
        EXPECT_TRUE(atlasHolds(s, s->getAtlasIndex())) << names[s];
    }
    parent->setVisible(true);
    render(batch);
    // The parent at (50, 50), 32 wide, has its bottom-left at (34, 34). The child at (10, 10) in
    // the parent's space is centred at (44, 44), so its bottom-left is (28, 28).
    expectQuadVertex(parent->getQuad().bl, 34, 34, "parent bl shown again");
    expectQuadVertex(child->getQuad().bl, 28, 28, "child bl shown again");
}

TEST_F(SpriteBatchNodeTest, OnlySpritesOfTheBatchTextureAreTaken) {
    VXSprite* member = sprite("member");
    batch->addChild(member);

    VXSprite* stranger = VXSprite::createWithTexture(solidTexture(8, 8));
    VXSprite* parentOfStranger = sprite("parent of stranger");
    parentOfStranger->addChild(VXNode::create());
    VXSprite* adopted = sprite("adopted");
    VXNode* plain = VXNode::create();
    plain->addChild(adopted);

    // The refused nodes are a plain node, a sprite on another texture, a sprite with a plain-node
    // child, and a sprite that already has another parent. Neither the batch nor its member takes
    // any of them.
    for (VXNode* refused : {static_cast<VXNode*>(VXNode::create()), static_cast<VXNode*>(stranger),
                            static_cast<VXNode*>(parentOfStranger), static_cast<VXNode*>(adopted)}) {
        batch->addChild(refused);
        member->addChild(refused);
        EXPECT_NE(refused->getParent(), batch);
        EXPECT_NE(refused->getParent(), member);
    }
    batch->addChild(nullptr);
    member->addChild(nullptr, 1, 2);
    // Null is also refused, so the batch holds only member, and member has no children.
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(member->getChildrenCount(), 0u);
    EXPECT_EQ(order(), "member");

    // A batch made without a texture takes no sprite either.
    VXSpriteBatchNode* empty = new VXSpriteBatchNode();
    ASSERT_TRUE(empty->init());
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 29u);
    empty->addChild(VXSprite::create());
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    empty->release();
}

TEST_F(SpriteBatchNodeTest, QuadsInsertedForTileLayersStayOutOfTheDescendants) {
    // Capacity 1 makes the second insert grow the atlas.
    VXSpriteBatchNode* small = VXSpriteBatchNode::createWithTexture(texture, 1);
    VXSprite* first = sprite("first");
    VXSprite* second = sprite("second");
    first->setPosition(VXPoint(16, 16));
    small->insertQuadFromSprite(first, 0);
    small->insertQuadFromSprite(second, 0);  // full: grows, and goes in front
    EXPECT_EQ(small->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_GE(small->getTextureAtlas()->getCapacity(), 2u);
    EXPECT_EQ(small->getDescendants()->count(), 0u);
    EXPECT_EQ(second->getAtlasIndex(), 0u);
    EXPECT_EQ(first->getBatchNode(), small);
    // second was inserted at 0, in front, which pushed first's quad to index 1. first at (16, 16)
    // with size 32 has its bottom-left at (0, 0).
    expectQuadVertex(small->getTextureAtlas()->getQuads()[1].bl, 0, 0, "first, placed by its transform");
    // An index of 5, past the two quads in use, leaves the count at 2.
    small->insertQuadFromSprite(sprite(), 5);  // past the quads in use
    EXPECT_EQ(small->getTextureAtlas()->getTotalQuads(), 2u);
    // Both sprites were tied to this batch by the inserts (see the check above) without being its
    // children, so they are unlinked here.
    first->setBatchNode(nullptr);
    second->setBatchNode(nullptr);
}

TEST_F(SpriteBatchNodeTest, ASpriteOutlivingItsBatchDrawsOnItsOwn) {
    VXSprite* survivor = sprite("survivor");
    survivor->retain();
    VXSpriteBatchNode* doomed = new VXSpriteBatchNode();
    ASSERT_TRUE(doomed->initWithTexture(texture, 4));
    doomed->addChild(survivor);
    // doomed holds only the reference from new, so releasing it destroys the batch. The retained
    // sprite survives, detached from batch and parent.
    doomed->release();
    EXPECT_EQ(survivor->getBatchNode(), nullptr);
    EXPECT_EQ(survivor->getParent(), nullptr);
    survivor->setPosition(VXPoint(40, 40));
    Frame frame = render(survivor);
    // The sprite, now drawing on its own at (40, 40), covers that pixel in white.
    EXPECT_TRUE(pixelNear(frame, 40, 40, {255, 255, 255, 255}));
    survivor->release();
}

}  // namespace
