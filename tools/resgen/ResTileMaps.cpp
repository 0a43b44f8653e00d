// The run's segments: every road's start segment and its 82 random ones, the advance mode's 30
// attack segments per road and the gold stretch. Each is 60 × 18 tiles of 27 points (the 1620
// points the run places segments apart). Segments begin and end on flat ground at the base level
// so that any two join; in between, a handful of templates (pit, step, platform over a pit, coin
// arc, spring, low box, enemy row, fire) are drawn by a seed per segment. What is drawn is what
// is stood on: the tile layer is made from the collision rectangles.
//
// The templates keep within what the runner can do. Per frame it moves 6.3 points at the
// slowest speed (up to 9.3 later), a jump starts at 16 points a frame upward and a second at 12,
// and gravity takes 1 point a frame (0.4 near the top of the arc): one jump rises 136 points and
// returns to its height after 37 frames (233 points at the slowest), two rise about 215 and
// cover some 400. So pits are at most 5 tiles (135 points), steps rise at most 3 tiles
// (81 points), platforms sit at most 3 tiles above the ground they are jumped to from, and
// hazards stand alone on flat ground with room to land after them.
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
const int kFireY = kBase * kTile + 50;  // a fire at this height is slid under or jumped over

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

private:
    uint32_t m_state;
};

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
    int top(int column) const { return ground[column] * kTile; }

    /** Kinds 0 to 14 only: the animated kinds start as sprites without a texture, which the
     *  segment's item batch refuses. */
    void item(int kind, float cx, float cy) {
        objects.push_back({"items", {static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, 24, 24, kind}});
    }
    /** A creature or gate standing on the ground at the middle of `column`. */
    void enemy(int type, int column) {
        objects.push_back({"enemy", {column * kTile + kTile / 2 - 15, top(column), 30, 30, type}});
    }
    /** Coins along a line. */
    void coinLine(int fromColumn, int toColumn, float height, int kind = 0) {
        for (int c = fromColumn; c <= toColumn; ++c) item(kind, c * kTile + kTile / 2.0f, top(c) + height);
    }
    /** Coins along a parabola from (x0, y0) over `peak` points to x1, at base height. */
    void coinArc(float x0, float x1, float y0, float peak, int count, int kind = 0) {
        for (int i = 0; i < count; ++i) {
            const float t = count > 1 ? static_cast<float>(i) / (count - 1) : 0.5f;
            item(kind, x0 + (x1 - x0) * t, y0 + peak * 4 * t * (1 - t));
        }
    }
};

const float kBaseTop = kBase * kTile;

// ---------------------------------------------------------------------------------------------
// Templates: each lays out from column `c` and returns the column after it; every one ends on
// at least two flat columns at the base level.

int flatRun(Layout& l, Random& r, int c) {
    const int w = r.range(5, 8);
    l.coinLine(c + 1, c + w - 2, 40, r.chance(25) ? r.range(1, 3) : 0);
    return c + w;
}

int pit(Layout& l, Random& r, int c) {
    const int gap = r.range(2, 5);
    for (int i = 0; i < gap; ++i) l.ground[c + 2 + i] = 0;
    const float x0 = (c + 1) * kTile, x1 = (c + 3 + gap) * kTile;
    l.coinArc(x0, x1, kBaseTop + 30, 80, gap + 3, r.chance(30) ? r.range(4, 7) : 0);
    return c + 2 + gap + 3;
}

int step(Layout& l, Random& r, int c) {
    const int rise = r.range(1, 3), length = r.range(5, 8);
    for (int i = 0; i < length; ++i) l.ground[c + 2 + i] = kBase + rise;
    l.coinLine(c + 3, c + length, 40);
    if (r.chance(25)) l.item(8, (c + 2 + length / 2) * kTile + kTile / 2.0f, (kBase + rise) * kTile + 110);
    return c + 2 + length + 3;
}

int platformOverPit(Layout& l, Random& r, int c) {
    const int gap = r.range(7, 9), rise = r.range(1, 3);
    for (int i = 0; i < gap; ++i) l.ground[c + 2 + i] = 0;
    const Platform p{c + 4, 3, kBase + rise};
    l.platforms.push_back(p);
    const float y = p.top * kTile;
    if (r.chance(40))
        l.item(r.range(9, 14), (p.column + 1) * kTile + kTile / 2.0f, y + 40);
    else
        l.coinLine(p.column, p.column + p.width - 1, (p.top - kBase) * kTile + 40, 2);
    return c + 2 + gap + 3;
}

int coinArc(Layout& l, Random& r, int c) {
    l.coinArc((c + 1) * kTile, (c + 7) * kTile, kBaseTop + 30, 110, 8, r.chance(20) ? 3 : 1);
    if (r.chance(15)) l.item(8, (c + 4) * kTile, kBaseTop + 170);
    return c + 8;
}

int spring(Layout& l, Random& r, int c) {
    const float x = (c + 3) * kTile + kTile / 2.0f;
    // Placed on the ground; the box settles on the collision under it.
    l.objects.push_back({"up", {static_cast<int>(x) - 32, static_cast<int>(kBaseTop) - kTile, 65, kTile, 1}});
    l.coinArc(x + 40, x + 420, kBaseTop + 160, 110, 9, r.chance(30) ? 2 : 0);
    return c + 20;
}

int lowBox(Layout& l, Random& r, int c) {
    const float x = (c + 4) * kTile + kTile / 2.0f;
    l.objects.push_back({"up", {static_cast<int>(x) - 32, static_cast<int>(kBaseTop), 64, 44, 2}});
    l.coinArc(x - 60, x + 120, kBaseTop + 90, 60, 6, r.chance(50) ? 1 : 0);
    return c + 12;
}

int enemyRow(Layout& l, Random& r, int c, const std::vector<int>& types, int count) {
    for (int i = 0; i < count; ++i) l.enemy(types[r.range(0, static_cast<int>(types.size()) - 1)], c + 4 + 8 * i);
    l.coinLine(c + 1, c + 2, 40);
    return c + 4 + 8 * (count - 1) + 5;
}

enum class SegmentKind { Pass, Attack };

void layOut(Layout& l, Random& r, SegmentKind kind) {
    // Standard runs meet spikes, small creatures and gates; the advance mode's segments are
    // fuller of creatures that can be fought.
    static const std::vector<int> kPassEnemies = {1, 1, 5, 6, 7, 8, 2, 3, 4, 9};
    static const std::vector<int> kAttackEnemies = {9, 10, 11, 9, 10, 11, 2, 3, 4, 5, 6, 1};
    const bool attack = kind == SegmentKind::Attack;
    int c = kEdge;
    while (c < kColumns - kEdge) {
        const int room = kColumns - kEdge - c;
        const int roll = r.range(0, 99);
        int next = c;
        if (attack) {
            const int count = r.range(1, 3);
            if (roll < 45 && room >= 4 + 8 * (count - 1) + 5)
                next = enemyRow(l, r, c, kAttackEnemies, count);
            else if (roll < 60 && room >= 10)
                next = pit(l, r, c);
            else if (roll < 72 && room >= 13)
                next = step(l, r, c);
            else if (roll < 82 && room >= 12)
                next = lowBox(l, r, c);
            else if (roll < 90 && room >= 8)
                next = coinArc(l, r, c);
        } else {
            const int count = r.range(1, 2);
            if (roll < 20 && room >= 10)
                next = pit(l, r, c);
            else if (roll < 38 && room >= 13)
                next = step(l, r, c);
            else if (roll < 52 && room >= 14)
                next = platformOverPit(l, r, c);
            else if (roll < 64 && room >= 8)
                next = coinArc(l, r, c);
            else if (roll < 71 && room >= 20)
                next = spring(l, r, c);
            else if (roll < 79 && room >= 12)
                next = lowBox(l, r, c);
            else if (roll < 92 && room >= 4 + 8 * (count - 1) + 5)
                next = enemyRow(l, r, c, kPassEnemies, count);
        }
        if (next == c) next = room >= 5 ? flatRun(l, r, c) : c + room;
        c = next;
    }
    if (r.chance(attack ? 10 : 15)) l.objects.push_back({"fire", {0, kFireY, 60, 40, r.range(3, 4)}});
}

/** The start segment: flat ground under the whole width, the runner drops onto it. */
void layOutStart(Layout& l) { l.coinLine(12, kColumns - 4, 40); }

/** The gold stretch: flat gold ground, coins in rows and arcs, a gem or two. */
void layOutGold(Layout& l, Random& r) {
    l.gold = true;
    for (int c = 2; c < kColumns - 2; ++c) l.item(c % 6 == 0 ? 3 : 2, c * kTile + kTile / 2.0f, kBaseTop + 40);
    for (int a = 0; a < 4; ++a) {
        const float x0 = (4 + a * 14) * kTile;
        l.coinArc(x0, x0 + 9 * kTile, kBaseTop + 90, 100, 9, 1);
    }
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
            layOut(l, r, SegmentKind::Pass);
            writeMap(bundle, folder + "mapPass" + std::to_string(n) + ".tmx", l, "tiles.png");
        }
        for (int n = 1; n <= 30; ++n) {
            Layout l;
            Random r(static_cast<uint32_t>(road * 1000 + 500 + n));
            layOut(l, r, SegmentKind::Attack);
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
