// The generated run segments against the runner: the model of the runner's steps below follows
// a real run frame by frame, and with it every segment can be crossed from its start to its end
// with one or two jumps at a time, never stopped by a wall, falling out or touching a creature,
// a spike or a box, at the slowest and the fastest speed. The ground drawn is the ground stood on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Game/Enemy.h"
#include "Game/OtherEnemy.h"
#include "Game/UpBox.h"
#include "Game/UpBoxLow.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "tilemap_parallax_nodes/VXTMXLayer.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

using namespace vexa;

namespace {

const float kSegmentWidth = 1620;

/** The runner's frame step as Player::update makes it: the fall with its landing on the
 *  highest standing rectangle under the feet, then the move ahead unless a wall more than 5
 *  points above the feet is in the way. Touches (jumps) come before the step. */
struct Runner {
    float x = 0, y = 0, ds = 0;
    int jumps = 0;

    static const int kMaxJumps = 2;  // without the skills that add more

    void jump() {
        ++jumps;
        ds = jumps == 1 ? -16.0f : -12.0f;
    }

    VXRect rect() const { return VXRect(x - 16, y, 48, 80); }

    /** False when a wall stops the runner. */
    bool step(float dx, const std::vector<VXRect>& ground) {
        const float feet = y - ds;
        float land = -1;
        for (const VXRect& r : ground) {
            if (x <= r.getMaxX() && ds > 0 && r.containsPoint(VXPoint(x, feet)))
                land = std::max(land, std::floor(r.getMaxY()));
        }
        if (land == -1) {
            y = feet;
        } else {
            const float v = ds;
            ds = 0;
            y = land;
            if (v > 1) jumps = 0;
        }
        ds += std::fabs(ds) < 1.2f ? 0.4f : 1.0f;

        const VXRect moved(x - 16 + dx, y + ds, 48, 80);
        for (const VXRect& r : ground) {
            if (x > r.getMinX()) continue;
            const VXRect wall(r.getMinX() - 1, r.getMinY(), r.size.width, r.size.height);
            if (wall.intersectsRect(moved) && static_cast<int>(wall.getMaxY() - moved.getMinY()) > 5) return false;
        }
        x += dx;
        return true;
    }
};

struct Segment {
    std::string path;
    std::vector<VXRect> ground;   // "collision" and "collision1"
    std::vector<VXRect> hazards;  // what hurts or stops the runner, as the game measures it
};

int intOf(VXDictionary* o, const char* key) { return o->valueForKey(key)->intValue(); }

/** Can a runner standing at the start of `s` get to its end at `dx` points a frame? A search
 *  over the frames at which to jump, trying to run on first. */
bool crossable(const Segment& s, float dx, float baseTop) {
    struct Key {
        int frame, y, ds, jumps;
        bool operator==(const Key& k) const { return frame == k.frame && y == k.y && ds == k.ds && jumps == k.jumps; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.frame) * 1000003u ^ static_cast<size_t>(k.y) * 9176u ^
                   static_cast<size_t>(k.ds) * 31u ^ static_cast<size_t>(k.jumps);
        }
    };
    std::unordered_set<Key, Hash> failed;
    const float goal = kSegmentWidth - 80;

    std::function<bool(Runner, int)> from = [&](Runner r, int frame) -> bool {
        if (r.x >= goal && r.y == baseTop) return true;
        const Key key{frame, static_cast<int>(std::lround(r.y * 100)), static_cast<int>(std::lround(r.ds * 100)),
                      r.jumps};
        if (failed.count(key)) return false;
        for (int jump = 0; jump < 2; ++jump) {
            Runner next = r;
            if (jump) {
                if (next.jumps >= Runner::kMaxJumps) break;
                next.jump();
            }
            if (!next.step(dx, s.ground) || next.y < -80) continue;
            bool hurt = false;
            for (const VXRect& h : s.hazards) hurt = hurt || h.intersectsRect(next.rect());
            if (!hurt && from(next, frame + 1)) return true;
        }
        failed.insert(key);
        return false;
    };
    Runner start;
    start.y = baseTop;
    start.ds = 0.4f;
    return from(start, 0);
}

class RunSegmentsTest : public runtest::RunTest {
protected:
    /** Reads the generated bundle's segments (the runs of the first test write their own). */
    void useGeneratedBundle() {
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
        for (const resgen::WrittenFile& f : bundletest::shared().bundle->files())
            if (f.kind == resgen::FileKind::TileMap) maps.push_back(f.path);
    }

    /** The scroll step at speed step `base` (1 at the start, 11 at most). */
    static float speed(int base) {
        const int savedBase = baseMapMoveTime;
        const float savedTime = mapMoveTime;
        baseMapMoveTime = base;
        mapMoveTime = 1.0f;
        const float dx = runScrollStep();
        baseMapMoveTime = savedBase;
        mapMoveTime = savedTime;
        return dx;
    }

    /** The hazard of a map object as the game's own object measures it (the object is let go
     *  of again: it never joins a run). */
    static bool hazardOf(const char* group, int type, const VXPoint& at, VXRect* out) {
        VXNode* made = nullptr;
        if (std::string(group) == "up") {
            if (type == 1) {
                UpBox* box = UpBox::create();
                box->setPosition(at);
                *out = box->getRect();
                made = box;
            } else {
                UpBoxLow* box = UpBoxLow::create();
                box->setPosition(at);
                const VXRect a = box->getRect(), b = box->getMoveRect();
                const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
                *out = VXRect(x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0, std::max(a.getMaxY(), b.getMaxY()) - y0);
                made = box;
            }
        } else if (type == 1 || (type >= 5 && type <= 8)) {
            OtherEnemy* e = OtherEnemy::create();
            e->setType(type);
            e->setPosition(at);
            *out = e->getRect();
            made = e;
        } else if (type >= 9 && type <= 11) {
            Enemy* e = Enemy::create();
            e->setType(type);
            e->setPosition(at);
            *out = e->getRect();
            made = e;
        }
        for (VXArray* list : {pEnemyArray, pOtherEnemyArray1, pOtherEnemyArray2, pUpBoxArray, pUpBoxLowArray})
            if (list && made) list->removeObject(made);
        return made != nullptr;  // gates are slid under
    }

    Segment read(const std::string& path, VXTMXTiledMap* map) {
        Segment s;
        s.path = path;
        for (const char* group : {"collision", "collision1"}) {
            VXTMXObjectGroup* g = map->objectGroupNamed(group);
            VXArray* objects = g ? g->getObjects() : nullptr;
            for (unsigned i = 0; objects && i < objects->count(); ++i) {
                VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
                s.ground.push_back(VXRect(intOf(o, "x"), intOf(o, "y"), intOf(o, "width"), intOf(o, "height")));
            }
        }
        for (const char* group : {"enemy", "up"}) {
            VXTMXObjectGroup* g = map->objectGroupNamed(group);
            VXArray* objects = g ? g->getObjects() : nullptr;
            for (unsigned i = 0; objects && i < objects->count(); ++i) {
                VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
                const int x = intOf(o, "x") + intOf(o, "width") / 2;
                // A spring stands on the top of its object, everything else on its bottom.
                const int y =
                    intOf(o, "y") + (std::string(group) == "up" && intOf(o, "type") == 1 ? intOf(o, "height") : 0);
                VXRect hazard;
                if (hazardOf(group, intOf(o, "type"), VXPoint(x, y), &hazard)) s.hazards.push_back(hazard);
            }
        }
        return s;
    }

    std::vector<std::string> maps;
};

// The model against the game: a jump, jumps with the second at several moments, and a walk off
// an edge, frame by frame on flat ground; and the step ahead per frame.
TEST_F(RunSegmentsTest, TheModelFollowsTheRunnersJumpsAndPace) {
    putSegments(runtest::segment({{"collision", {{0, 0, 1620, 50}}}}), runtest::flatSegment());
    startRun();
    frame(100);  // on the ground and caught up with its place on the screen
    Player* p = runner();
    const std::vector<VXRect> ground = {VXRect(0, 0, 1e6f, 50)};
    for (int second : {0, 1, 9, 17, 30}) {
        SCOPED_TRACE("second jump at frame " + std::to_string(second));
        Runner model;
        model.x = p->getPositionX();
        model.y = p->getPositionY();
        model.ds = 0.4f;
        p->doJump();
        model.jump();
        for (int f = 0; f < 90; ++f) {
            if (second && f == second) {
                p->doJump();
                model.jump();
            }
            const float before = p->getPositionX();
            frame();
            ASSERT_TRUE(model.step(p->getPositionX() - before, ground));
            ASSERT_NEAR(p->getPositionY(), model.y, 1e-3) << "frame " << f;
        }
        EXPECT_EQ(p->getPositionY(), 50.0f) << "landed";
    }
    const float before = p->getPositionX();
    frame();
    EXPECT_NEAR(p->getPositionX() - before, speed(1), 1e-3);
}

// The search itself, on segments made by hand: what a jump or two clears and what they do not.
TEST_F(RunSegmentsTest, TheSearchTellsCrossableFromImpossible) {
    struct Case {
        const char* what;
        std::vector<VXRect> ground;
        std::vector<VXRect> hazards;
        bool crossable;
    };
    const auto flatWithGap = [](float from, float gap) {
        return std::vector<VXRect>{VXRect(0, 0, from, 108), VXRect(from + gap, 0, kSegmentWidth - from - gap, 108)};
    };
    const std::vector<Case> cases = {
        {"flat", {VXRect(0, 0, kSegmentWidth, 108)}, {}, true},
        {"a pit one jump clears", flatWithGap(600, 200), {}, true},
        {"a pit only two jumps clear", flatWithGap(600, 330), {}, true},
        {"a pit too wide", flatWithGap(600, 600), {}, false},
        {"a step one jump climbs",
         {VXRect(0, 0, 600, 108), VXRect(600, 0, 300, 228), VXRect(900, 0, 720, 108)},
         {},
         true},
        {"a step only two jumps climb",
         {VXRect(0, 0, 600, 108), VXRect(600, 0, 300, 298), VXRect(900, 0, 720, 108)},
         {},
         true},
        {"a wall too high", {VXRect(0, 0, 600, 108), VXRect(600, 0, 300, 400), VXRect(900, 0, 720, 108)}, {}, false},
        {"a spike to jump", {VXRect(0, 0, kSegmentWidth, 108)}, {VXRect(700, 108, 30, 45)}, true},
        {"a spike wall", {VXRect(0, 0, kSegmentWidth, 108)}, {VXRect(700, 108, 30, 400)}, false},
        {"a spike after a pit, nowhere to land", flatWithGap(600, 150), {VXRect(750, 108, 400, 45)}, false},
    };
    for (const Case& c : cases) {
        Segment s;
        s.ground = c.ground;
        s.hazards = c.hazards;
        EXPECT_EQ(crossable(s, speed(1), 108), c.crossable) << c.what;
    }
}

TEST_F(RunSegmentsTest, EverySegmentCanBeCrossedAndShowsTheGroundItHas) {
    useGeneratedBundle();
    ASSERT_EQ(maps.size(), 5u * (83 + 30) + 3);
    const float slowest = speed(1), fastest = speed(11);
    std::vector<std::string> blocked;
    for (const std::string& path : maps) {
        VXTMXTiledMap* map = VXTMXTiledMap::create(path.c_str());
        ASSERT_NE(map, nullptr) << path;
        ASSERT_EQ(map->getContentSize().width, kSegmentWidth) << path;
        const Segment s = read(path, map);

        // Tiles are drawn exactly on the cells the standing rectangles cover.
        VXTMXLayer* layer = dynamic_cast<VXTMXLayer*>(map->getChildByTag(0));
        ASSERT_NE(layer, nullptr) << path;
        const int columns = static_cast<int>(layer->getLayerSize().width),
                  rows = static_cast<int>(layer->getLayerSize().height);
        const float tile = map->getTileSize().width;
        int mismatches = 0;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const VXPoint centre((column + 0.5f) * tile, (rows - row - 0.5f) * tile);
                bool solid = false;
                for (const VXRect& r : s.ground) solid = solid || r.containsPoint(centre);
                if (solid != (layer->getTiles()[row * columns + column] != 0)) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << path << ": cells drawn and stood on differ";

        // Items are the generator's plain kinds (0 to 14): coins, candies, the gem and power-ups.
        VXTMXObjectGroup* items = map->objectGroupNamed("items");
        for (unsigned i = 0; items && items->getObjects() && i < items->getObjects()->count(); ++i) {
            const int kind = intOf(static_cast<VXDictionary*>(items->getObjects()->objectAtIndex(i)), "type");
            EXPECT_TRUE(kind >= 0 && kind <= 14) << path << ": item kind " << kind;
        }

        // The start and the end are flat at one height, so any two segments join.
        float startTop = -1, endTop = -1;
        for (const VXRect& r : s.ground) {
            if (r.getMinX() == 0) startTop = r.getMaxY();
            if (r.getMaxX() == kSegmentWidth) endTop = r.getMaxY();
        }
        ASSERT_GT(startTop, 0) << path;
        ASSERT_LT(startTop, 250) << path << ": the runner starts a run above it at 250";
        EXPECT_EQ(endTop, startTop) << path;

        for (float dx : {slowest, fastest}) {
            if (!crossable(s, dx, startTop)) blocked.push_back(path + " at " + std::to_string(dx));
        }
    }
    std::string list;
    for (const std::string& b : blocked) list += "\n  " + b;
    EXPECT_TRUE(blocked.empty()) << blocked.size() << " segments cannot be crossed:" << list;
}

}  // namespace
