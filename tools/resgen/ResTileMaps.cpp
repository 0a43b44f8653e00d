// The run's segments: every road's start segment and its 82 random ones, the advance mode's 30
// attack segments per road and the gold stretch. Each is 60 × 18 tiles of 27 points (the 1620
// points the run places segments apart). Segments begin and end on flat ground at the base level
// so that any two join; in between, obstacles are drawn by a seed per segment. What is drawn is
// what is stood on: the tile layer is made from the collision rectangles.
//
// The roads ramp. Every run starts on road 1 (the background's first type) and stays on it for
// its first 800 m, so road 1 is gentle: short pits, low steps, single creatures that a jump
// clears, low boxes and springs, a rare gate to slide under, wide landings, no fire. After that
// the road changes at random with every second speed step: roads 0 and 2 are steadier work
// (wider pits, higher steps, a platform over a pit), roads 3 and 4 hard (the widest pits, pairs
// of creatures, less room between obstacles, fires). The longer a level or a run, the more of
// it lies on the harder roads, at a higher speed.
//
// Fair on every road: each obstacle stands alone on flat ground, with a landing zone after it
// and then a run-out before the next one, so that a player who reacts a quarter of a second
// late still sees and meets one thing at a time; nothing that blocks (a step, a box, a gate)
// stands where being held up would push the runner back into a pit. Segments of the standard
// and versus modes (and of the distance and points levels), whose buttons are Jump and Slide,
// hold nothing that needs an attack; the attack segments (advance mode, creature and "perfect"
// levels) are where the creatures that are fought stand.
//
// The templates keep within what the runner can do. Per frame it moves 6.3 points at the
// slowest speed (up to 9.3 later), a jump starts at 16 points a frame upward and a second at 12,
// and gravity takes 1 point a frame (0.4 near the top of the arc): one jump rises 136 points and
// returns to its height after 37 frames (233 points at the slowest), two rise about 215 and
// cover some 400. Coins lie along the running line and along the arcs of the jumps that clear
// each obstacle, so the points a run can take keep pace with the versus opponent's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResTileMap.h"

namespace resgen {

namespace {

const int kColumns = 60, kRows = 18, kTile = 27;
const int kBase = 4;                    // ground top, in tiles, where every segment starts and ends
const int kEdge = 6;                    // flat columns at either end
// Fires skim the ground: a runner on the ground jumps them (and earns a perfect), one in the air
// or on a step lets them pass below. Where a fire meets the runner depends on the speed, not the
// map, so it must not ask for what the obstacle there asks against (a slide before a pit).
const int kFireY = kBase * kTile - 15;
const float kSlowest = 6.3f;            // points a frame at the first speed step

enum Gid : uint32_t { kTop = 1, kFill = 2, kPlatform = 3, kGoldTop = 4 };

/** A small deterministic generator (xorshift), seeded per segment. */
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {
        for (int i = 0; i < 4; ++i) next();
    }
    uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    /** lo..hi inclusive. */
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    bool chance(int percent) { return range(1, 100) <= percent; }
    template <class T>
    T pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(range(0, static_cast<int>(from.size()) - 1))];
    }

private:
    uint32_t m_state;
};

/** How hard a road is. Lengths in tiles. */
struct Tier {
    int runOut;                      // flat ground after an obstacle's landing before the next
    int pitMin, pitMax;              // pit widths
    int riseMax;                     // step heights
    std::vector<int> creatures;      // creatures a jump clears (pass segments)
    std::vector<int> foes;           // creatures that are fought (attack segments)
    std::vector<int> attackHazards;  // creatures of the attack segments that are jumped
    int gatePercent;                 // of the obstacles of a pass segment
    bool platformPits;               // a platform in the middle of a wide pit
    bool creaturePairs;              // two creatures one run-out apart
    int firePercent;                 // of the segments
};

// Spikes (1), snowman (5) and snail (6) are low and can be stamped or cleared; fox (7) and
// crocodile (8) are taller; the slime (9) is wide. Gates (2 to 4) are slid under or fought.
const Tier kGentle = {12, 2, 4, 2, {1, 5, 6, 5, 6}, {9, 10, 11, 9, 10, 11, 2}, {}, 8, false, false, 0};
const Tier kSteady = {10, 3, 5, 3, {1, 5, 6, 7, 8}, {9, 10, 11, 2, 3, 4}, {1, 5, 6}, 14, true, false, 0};
const Tier kHard = {8, 3, 5, 3, {1, 5, 6, 7, 8, 9}, {9, 10, 11, 2, 3, 4}, {1, 5, 6, 7}, 18, true, true, 35};

const Tier& tierOf(int road) { return road == 1 ? kGentle : road == 0 || road == 2 ? kSteady : kHard; }

/** The height of a first jump `frame` frames after the press, as the runner's step makes it. */
float jumpHeight(int frame) {
    float y = 0, v = -16;
    for (int f = 0; f <= frame; ++f) {
        y -= v;
        v += std::fabs(v) < 1.2f ? 0.4f : 1.0f;
    }
    return y;
}

struct Platform {
    int column, width, top;  // tiles; the platform is one tile thick under `top`
};

/** A segment being laid out, in tiles for the ground and points for the objects. */
struct Layout {
    int ground[kColumns];  // height of the ground per column in tiles, 0 over a pit
    std::vector<Platform> platforms;
    std::vector<std::pair<std::string, ResTileMap::Object>> objects;
    bool gold = false;

    Layout() {
        for (int& g : ground) g = kBase;
    }
    int top(int column) const { return column >= 0 && column < kColumns ? ground[column] * kTile : kBase * kTile; }
    /** Sets the ground of a column; a column beyond the segment is left alone (a trial that
     *  runs past the end is thrown away). */
    void setGround(int column, int height) {
        if (column >= 0 && column < kColumns) ground[column] = height;
    }

    /** Kinds 0 to 14 only: the animated kinds start as sprites without a texture, which the
     *  segment's item batch refuses. */
    void item(int kind, float cx, float cy) {
        objects.push_back({"items", {static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, 24, 24, kind}});
    }
    /** A creature or gate standing on the ground at the middle of `column`. */
    void enemy(int type, int column) {
        objects.push_back({"enemy", {column * kTile + kTile / 2 - 15, top(column), 30, 30, type}});
    }
    /** Coins on the running line, one a column. */
    void coinLine(int fromColumn, int toColumn, int kind) {
        for (int c = std::max(0, fromColumn); c <= toColumn && c < kColumns; ++c)
            if (ground[c] > 0) item(kind, c * kTile + kTile / 2.0f, top(c) + 40);
    }
    /** Coins along the arc of a jump from `x` on ground at `groundTop`: where the runner's
     *  middle passes when it jumps there at the slowest speed. */
    void coinJump(float x, float groundTop, int kind, int every = 4) {
        for (int f = every; f < 36; f += every) item(kind, x + f * kSlowest + 8, groundTop + jumpHeight(f) + 40);
    }
};

const float kBaseTop = kBase * kTile;

/** A coin kind for a stretch: mostly the 4-point coin, now and then gold or a candy. */
int coinKind(Random& r) { return r.chance(15) ? r.range(4, 7) : r.chance(30) ? 3 : 2; }

// ---------------------------------------------------------------------------------------------
// Obstacles: each is laid from column `c` and returns the column after its landing zone; the
// caller adds the run-out. Every one ends on flat ground at the base level.

int pit(Layout& l, Random& r, const Tier& t, int c) {
    const int gap = r.range(t.pitMin, t.pitMax);
    for (int i = 0; i < gap; ++i) l.setGround(c + 1 + i, 0);
    // The arc of a jump that lands a little beyond the far edge.
    const float land = (c + 1 + gap) * kTile + 50;
    l.coinJump(land - 36 * kSlowest, kBaseTop, coinKind(r));
    return c + 1 + gap + 6;
}

int step(Layout& l, Random& r, const Tier& t, int c) {
    const int rise = r.range(1, t.riseMax), length = r.range(8, 11);
    for (int i = 0; i < length; ++i) l.setGround(c + 1 + i, kBase + rise);
    l.coinLine(c + 4, c + length, coinKind(r));
    if (r.chance(20)) l.item(8, (c + 1 + length / 2) * kTile + kTile / 2.0f, (kBase + rise) * kTile + 120);
    // Off the step's end the runner falls a moment: land before the run-out counts.
    return c + 1 + length + 3;
}

int platformPit(Layout& l, Random& r, const Tier& t, int c) {
    (void)t;
    const int gap = r.range(7, 8), rise = r.range(1, 2);
    for (int i = 0; i < gap; ++i) l.setGround(c + 1 + i, 0);
    const Platform p{c + 1 + (gap - 4) / 2, 4, kBase + rise};
    l.platforms.push_back(p);
    const float y = p.top * kTile;
    if (r.chance(35))
        l.item(r.range(9, 14), (p.column + 2) * kTile, y + 40);
    else
        for (int i = 0; i < p.width; ++i) l.item(coinKind(r), (p.column + i) * kTile + kTile / 2.0f, y + 40);
    return c + 1 + gap + 6;
}

int creature(Layout& l, Random& r, const std::vector<int>& types, int c) {
    l.enemy(r.pick(types), c + 3);
    l.coinJump((c + 3) * kTile + kTile / 2.0f - 17 * kSlowest, kBaseTop, coinKind(r));
    return c + 3 + 7;
}

int gate(Layout& l, Random& r, int c) {
    l.enemy(r.range(2, 4), c + 3);
    // Low coins to slide through.
    for (int i = 0; i < 4; ++i) l.item(coinKind(r), (c + 2 + i) * kTile + kTile / 2.0f, kBaseTop + 20);
    return c + 3 + 4;
}

int lowBox(Layout& l, Random& r, int c) {
    const float x = (c + 3) * kTile + kTile / 2.0f;
    l.objects.push_back({"up", {static_cast<int>(x) - 32, static_cast<int>(kBaseTop), 64, 44, 2}});
    l.coinJump(x - 17 * kSlowest, kBaseTop, coinKind(r));
    // Stamped, it throws the runner up again.
    return c + 3 + 10;
}

int spring(Layout& l, Random& r, int c) {
    const float x = (c + 3) * kTile + kTile / 2.0f;
    // Placed on the ground; the box settles on the collision under it.
    l.objects.push_back({"up", {static_cast<int>(x) - 32, static_cast<int>(kBaseTop) - kTile, 65, kTile, 1}});
    const int kind = coinKind(r);
    for (int i = 0; i < 9; ++i) l.item(kind, x + 60 + i * 45.0f, kBaseTop + 150 + 90 * std::sin(i / 8.0f * 3.14159f));
    // The spring's flight at 1.6 times the speed.
    return c + 3 + 20;
}

int foes(Layout& l, Random& r, const Tier& t, int c) {
    // One, or two close enough for one attack to reach both.
    const int count = r.range(1, 2);
    for (int i = 0; i < count; ++i) l.enemy(r.pick(t.foes), c + 3 + 2 * i);
    l.coinLine(c + 1, c + 2 + 2 * count, coinKind(r));
    return c + 3 + 2 * (count - 1) + 4;
}

enum class SegmentKind { Pass, Attack };

/** Lays one obstacle drawn by `roll` (0 to 99) from column `c`; the column after its landing. */
int obstacle(Layout& l, Random& r, const Tier& t, SegmentKind kind, int roll, int c) {
    if (kind == SegmentKind::Attack) {
        if (roll < 65) return foes(l, r, t, c);
        if (roll < 75) return pit(l, r, t, c);
        if (roll < 83) return step(l, r, t, c);
        if (roll < 90) return lowBox(l, r, c);
        return t.attackHazards.empty() ? foes(l, r, t, c) : creature(l, r, t.attackHazards, c);
    }
    if (roll < 22) return pit(l, r, t, c);
    if (roll < 38) return step(l, r, t, c);
    if (roll < 50 && t.platformPits) return platformPit(l, r, t, c);
    if (roll < 70) return creature(l, r, t.creatures, c);
    if (roll < 70 + t.gatePercent) return gate(l, r, c);
    if (roll < 92) return lowBox(l, r, c);
    return spring(l, r, c);
}

void layOut(Layout& l, Random& r, const Tier& t, SegmentKind kind) {
    int c = kEdge;
    for (int tries = 0; tries < 3;) {
        Layout trial = l;
        Random draw = r;
        const int next = obstacle(trial, draw, t, kind, draw.range(0, 99), c);
        // The obstacle and its run-out end within the segment: the next segment's first
        // obstacle comes after its own flat edge.
        if (next + t.runOut > kColumns) {
            r.next();
            ++tries;
            continue;
        }
        const bool first = c == kEdge;
        l = trial;
        r = draw;
        c = next + t.runOut;
        l.coinLine(next, c - 2, coinKind(r));
        if (kind == SegmentKind::Pass && first && r.chance(20)) l.item(r.range(9, 14), (next + 2) * kTile, kBaseTop + 40);
        // A pair: a creature straight after the run-out.
        if (kind == SegmentKind::Pass && t.creaturePairs && r.chance(30) && c + 10 + t.runOut <= kColumns) {
            const int after = creature(l, r, t.creatures, c);
            c = after + t.runOut;
            l.coinLine(after, c - 2, coinKind(r));
        }
    }
    // The flat edge at the start and what is left at the end carry coins too.
    l.coinLine(1, kEdge - 1, 2);
    l.coinLine(c, kColumns - 2, 2);
    if (r.chance(t.firePercent)) l.objects.push_back({"fire", {0, kFireY, 60, 40, r.range(3, 4)}});
}

/** The start segment: flat ground under the whole width, the runner drops onto it. */
void layOutStart(Layout& l) { l.coinLine(12, kColumns - 4, 2); }

/** The gold stretch: flat gold ground, coins in rows and arcs, a gem or two. */
void layOutGold(Layout& l, Random& r) {
    l.gold = true;
    for (int c = 2; c < kColumns - 2; ++c) l.item(c % 6 == 0 ? 3 : 2, c * kTile + kTile / 2.0f, kBaseTop + 40);
    for (int a = 0; a < 4; ++a) l.coinJump((4 + a * 14) * kTile, kBaseTop, 1, 3);
    for (int g = 0; g < 2; ++g) l.item(8, r.range(10, 50) * kTile, kBaseTop + 220);
}

// ---------------------------------------------------------------------------------------------

ResTileMap mapOf(const Layout& l, const std::string& tileset) {
    ResTileMap map(kColumns, kRows, kTile, kTile);
    map.setTileset("tiles", tileset, 4 * kTile, kTile);
    map.addLayer("ground");
    map.addGroup("collision");
    for (int c = 0; c < kColumns;) {
        int end = c;
        while (end < kColumns && l.ground[end] == l.ground[c]) ++end;
        const int h = l.ground[c];
        if (h > 0) map.addObject("collision", {c * kTile, 0, (end - c) * kTile, h * kTile});
        for (int col = c; col < end; ++col) {
            for (int row = 0; row < h; ++row) map.setTile(col, row, row == h - 1 ? (l.gold ? kGoldTop : kTop) : kFill);
        }
        c = end;
    }
    map.addGroup("collision1");
    for (const Platform& p : l.platforms) {
        map.addObject("collision1", {p.column * kTile, (p.top - 1) * kTile, p.width * kTile, kTile});
        for (int col = p.column; col < p.column + p.width; ++col) map.setTile(col, p.top - 1, kPlatform);
    }
    for (const char* group : {"enemy", "up", "items", "fire"}) map.addGroup(group);
    for (const auto& o : l.objects) map.addObject(o.first, o.second);
    return map;
}

struct RoadLook {
    uint32_t top, fill, platform;
};

const RoadLook kRoadLooks[5] = {
    {0x66bb6a, 0x795548, 0xa1887f},  // meadow: grass over earth
    {0xffe082, 0xa86f32, 0xbcaaa4},  // desert: sand over clay
    {0xfafafa, 0x607d8b, 0xb3e5fc},  // snow: snow over rock, ice ledges
    {0x7986cb, 0x263238, 0x9fa8da},  // night: slate
    {0xff7043, 0x3e2723, 0x8d6e63},  // volcano: glowing crust over basalt
};

/** Four tiles in a row: ground top, ground fill, platform, gold top. */
std::string tilesetPng(const RoadLook& look) {
    ResCanvas k(4 * kTile, kTile);
    const float t = kTile;
    k.fillRect(t, 0, t, t, rgb(look.fill));
    k.fillRect(0, 0, t, t, rgb(look.fill));
    k.fillRect(0, 0, t, 9, rgb(look.top));
    k.fillRect(0, 9, t, 2, shade(rgb(look.top), -0.35f));
    for (int i = 0; i < 3; ++i) {
        k.ellipse(5 + i * 9.0f, 18 + (i % 2) * 4.0f, 2, 1.5f, shade(rgb(look.fill), -0.25f));
        k.ellipse(t + 4 + i * 9.0f, 8 + (i % 2) * 10.0f, 2, 1.5f, shade(rgb(look.fill), -0.25f));
    }
    k.fillRect(2 * t, 0, t, t, rgb(look.platform));
    k.fillRect(2 * t, 0, t, 3, shade(rgb(look.platform), 0.35f));
    k.fillRect(2 * t, t - 3, t, 3, shade(rgb(look.platform), -0.4f));
    k.fillRect(2 * t + t - 2, 0, 2, t, shade(rgb(look.platform), -0.2f));
    k.fillRect(3 * t, 0, t, t, rgb(look.fill));
    k.fillRect(3 * t, 0, t, 9, rgb(0xffd54f));
    k.fillRect(3 * t, 9, t, 2, rgb(0xff8f00));
    return k.png();
}

void writeMap(ResBundle& bundle, const std::string& path, const Layout& layout, const std::string& tileset) {
    const ResTileMap map = mapOf(layout, tileset);
    bundle.write(path, map.tmx(), FileKind::TileMap);
    for (const char* group : {"collision", "collision1", "enemy", "up", "items", "fire"})
        bundle.expect(path, Check::ObjectGroup, group);
}

}  // namespace

void writeTileMaps(ResBundle& bundle) {
    for (int road = 0; road < 5; ++road) {
        const std::string folder = "map/road" + std::to_string(road) + "/";
        bundle.write(folder + "tiles.png", tilesetPng(kRoadLooks[road]), FileKind::Tileset);
        {
            Layout start;
            layOutStart(start);
            writeMap(bundle, folder + "mapPass0.tmx", start, "tiles.png");
        }
        for (int n = 1; n <= 82; ++n) {
            Layout l;
            Random r(static_cast<uint32_t>(road * 1000 + n));
            layOut(l, r, tierOf(road), SegmentKind::Pass);
            writeMap(bundle, folder + "mapPass" + std::to_string(n) + ".tmx", l, "tiles.png");
        }
        for (int n = 1; n <= 30; ++n) {
            Layout l;
            Random r(static_cast<uint32_t>(road * 1000 + 500 + n));
            layOut(l, r, tierOf(road), SegmentKind::Attack);
            writeMap(bundle, folder + "mapAttack" + std::to_string(n) + ".tmx", l, "tiles.png");
        }
    }
    bundle.write("map/goldtiles.png", tilesetPng(kRoadLooks[1]), FileKind::Tileset);
    for (int n = 1; n <= 3; ++n) {
        Layout l;
        Random r(static_cast<uint32_t>(9000 + n));
        layOutGold(l, r);
        writeMap(bundle, "map/gold (" + std::to_string(n) + ").tmx", l, "goldtiles.png");
    }
}

}  // namespace resgen
