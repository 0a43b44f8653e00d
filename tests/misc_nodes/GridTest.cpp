// A node with an active grid draws into the grid's texture, and the grid then draws that
// texture in the node's place.
#include <gtest/gtest.h>

#include "MiscNodesSupport.h"
#include "effects/VXGridBase.h"

using namespace vexa;
using namespace vexa::testkit;
using namespace vexa::miscnodestest;

namespace {

class CountingGrid : public VXGridBase {
public:
    void blit() override {
        ++blits;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    }
    int blits = 0;
    GLint boundTexture = 0;
};

class GridTest : public layerstest::LayersTest {};

TEST_F(GridTest, AnActiveGridTakesTheNodesDrawing) {
    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kVXTexture2DPixelFormat_RGBA8888, 800, 480, VXSize(800, 480)));
    CountingGrid* grid = new CountingGrid();
    ASSERT_TRUE(grid->initWithTexture(texture));
    texture->release();

    VXLayerColor* layer = VXLayerColor::create(vxc4(255, 0, 0, 255), 100, 100);
    layer->setPosition(VXPoint(20, 10));
    layer->setGrid(grid);
    grid->release();
    VXScene* scene = VXScene::create();
    scene->addChild(layer);

    run(scene);  // inactive: drawn as usual
    EXPECT_EQ(grid->blits, 0);
    EXPECT_TRUE(pixelNear(readFrame(), 70, 60, RGBA{255, 0, 0, 255}));

    grid->setActive(true);
    frame();
    EXPECT_EQ(grid->blits, 1);
    EXPECT_EQ(grid->boundTexture, static_cast<GLint>(texture->getName()));
    EXPECT_TRUE(pixelNear(readFrame(), 70, 60, RGBA{0, 0, 0, 255}));
    // Drawn in window pixels into the grid's texture.
    Frame grabbed = readTexture(texture);
    EXPECT_TRUE(regionNear(grabbed, 20, 10, 100, 100, RGBA{255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(grabbed, 19, 50, RGBA{0, 0, 0, 0}, 0));
    EXPECT_EQ(director()->getProjection(), kVXDirectorProjection3D);
}

}  // namespace
