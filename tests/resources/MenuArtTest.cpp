// The menus' pictures as a player meets them: the level map's background tiles join without a
// seam, the first-run guide's hand stays inside the window at every hole it points at, and each
// kind of reward shows its own icon, not a person's silhouette.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BundleSupport.h"
#include "ResLayoutTable.h"
#include "ResUiLooks.h"

namespace {

// The menus' art, written once for these tests.
const vexa::testkit::TempDirs& menuArt() {
    static vexa::testkit::TempDirs dirs;
    static const bool written = [] {
        resgen::ResBundle bundle(dirs.bundle());
        resgen::writeMenuArt(bundle);
        return true;
    }();
    (void)written;
    return dirs;
}

bundletest::Pixels menuImage(const std::string& file) {
    return bundletest::decodePng(vexa::testkit::TempDirs::read(menuArt().bundle() + file));
}

int difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(MenuArt, LevelMapTilesJoinWithoutASeam) {
    // The scene lays the tile side by side: its right edge meets its own left edge.
    const bundletest::Pixels tile = menuImage("level_bg.png");
    ASSERT_EQ(tile.w, 800);
    double across = 0, within = 0;
    for (int y = 0; y < tile.h; ++y) {
        const int step = difference(tile.at(tile.w - 1, y), tile.at(0, y));
        const int beside = std::max(difference(tile.at(tile.w - 2, y), tile.at(tile.w - 1, y)), difference(tile.at(0, y), tile.at(1, y)));
        // Row by row, the step over the join is no sharper than the steps beside it (an edge
        // running through the join is as sharp on both sides).
        EXPECT_LE(step, beside + 16) << "row " << y << " from the top";
        across += step;
        for (int x = 0; x + 1 < tile.w; ++x) within += difference(tile.at(x, y), tile.at(x + 1, y));
    }
    across /= tile.h;
    within /= static_cast<double>(tile.h) * (tile.w - 1);
    // And on the whole, as smooth as any step inside the picture.
    EXPECT_LE(across, 2 * within + 1) << "mean step across the join " << across << ", inside " << within;
}

TEST(MenuArt, GuideHandStaysInsideTheWindowAtEveryHole) {
    const bundletest::Pixels hand = menuImage("shou.png");
    ASSERT_GT(hand.w, 0);
    EXPECT_EQ(hand.w, resgen::kGuideHandW);
    EXPECT_EQ(hand.h, resgen::kGuideHandH);
    // The fingertip is the corner it hangs from.
    EXPECT_GT(hand.at(4, 4)[3], 128);
    for (const resgen::GuideHole& hole : resgen::guideHoles()) {
        // Hung by its top-left corner from the hole's centre (window coordinates, y up).
        EXPECT_LE(hole.x + hand.w, 800) << hole.frame;
        EXPECT_GE(hole.y - hand.h, 0) << hole.frame;
    }
}

TEST(MenuArt, EachRewardShowsItsOwnIcon) {
    // Same colour and size: only the picture above the caption tells the rewards apart.
    const std::vector<std::string> rewards = {"1000 G", "3 LOLLY", "5 LIVES", "20 \u25C6", "3 SHIELD",
                                              "3 SPRINT", "3 2ND LIFE", "3 DASH", "MERROW"};
    const int size = 170, above = 130;  // the caption band lies below
    std::vector<resgen::ResCanvas> pictures;
    for (const std::string& r : rewards) pictures.push_back(resgen::paintLook(resgen::UiLook::Picture, size, size, 0xE0A526, r));
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < above; ++y) {
                for (int x = 0; x < size; ++x) {
                    const resgen::Rgba p = pictures[a].at(x, y), q = pictures[b].at(x, y);
                    const unsigned char pa[3] = {p.r, p.g, p.b}, qa[3] = {q.r, q.g, q.b};
                    differing += difference(pa, qa) > 60;
                }
            }
            EXPECT_GT(differing, size * above / 20) << "\"" << rewards[a] << "\" and \"" << rewards[b] << "\" look alike";
        }
    }
}

}  // namespace
