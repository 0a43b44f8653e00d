// The generated run segments against the ramp and the room a person needs: road 1, where every
// run spends its first 800 m, is gentle; the others ask more; on every road each obstacle has
// flat ground before and after it (also across the seam of two segments); the segments of the
// modes without an attack button hold nothing that must be fought; and every segment of those
// modes offers points enough to race the versus opponent. Read from the map files as the game
// reads their object groups.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BundleSupport.h"

namespace {

const int kColumns = 60, kTile = 27, kMapHeight = 18 * kTile;

struct Object {
    int x = 0, y = 0, width = 0, height = 0, type = -1;  // y counted up from the map's bottom
};

/** A segment as the game reads it: its object groups. */
struct Segment {
    std::map<std::string, std::vector<Object>> groups;
    const std::vector<Object>& group(const std::string& name) const {
        static const std::vector<Object> none;
        const auto it = groups.find(name);
        return it == groups.end() ? none : it->second;
    }
};

Segment readSegment(const std::string& path) {
    Segment s;
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    for (const tinyxml2::XMLElement* g = map ? map->FirstChildElement("objectgroup") : nullptr; g;
         g = g->NextSiblingElement("objectgroup")) {
        std::vector<Object>& objects = s.groups[g->Attribute("name")];
        for (const tinyxml2::XMLElement* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            Object b;
            b.x = o->IntAttribute("x");
            b.width = o->IntAttribute("width");
            b.height = o->IntAttribute("height");
            b.y = kMapHeight - o->IntAttribute("y") - b.height;
            b.type = o->IntAttribute("type", -1);
            objects.push_back(b);
        }
    }
    return s;
}

/** An obstacle's columns, first to last. */
struct Span {
    int first, last;
    std::string what;
};

/** The obstacles of a segment along the run, in order: pits, steps, creatures and boxes. */
std::vector<Span> obstaclesOf(const Segment& s, int* widestPit, int* highestStep) {
    int top[kColumns] = {0};
    int base = 0;
    for (const Object& r : s.group("collision")) {
        for (int c = r.x / kTile; c < (r.x + r.width) / kTile && c < kColumns; ++c) top[c] = std::max(top[c], r.y + r.height);
        if (r.x == 0) base = r.y + r.height;
    }
    std::vector<Span> spans;
    for (int c = 0; c < kColumns;) {
        int end = c;
        while (end + 1 < kColumns && (top[end + 1] == top[c])) ++end;
        if (top[c] == 0) {
            spans.push_back({c, end, "pit"});
            *widestPit = std::max(*widestPit, end - c + 1);
        } else if (top[c] > base) {
            spans.push_back({c, end, "step"});
            *highestStep = std::max(*highestStep, (top[c] - base) / kTile);
        }
        c = end + 1;
    }
    for (const char* group : {"enemy", "up"}) {
        for (const Object& o : s.group(group)) {
            const int c = (o.x + o.width / 2) / kTile;
            spans.push_back({c, c, std::string(group) + " " + std::to_string(o.type)});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    // Two creatures close enough for one attack to reach both are met as one.
    std::vector<Span> met;
    for (const Span& sp : spans) {
        if (!met.empty() && sp.what.compare(0, 5, "enemy") == 0 && met.back().what.compare(0, 5, "enemy") == 0 &&
            sp.first - met.back().last <= 2)
            met.back().last = sp.last;
        else
            met.push_back(sp);
    }
    return met;
}

int pointsOf(const Segment& s) {
    static const int kValue[] = {2, 2, 4, 6, 8, 8, 8, 8, 20};
    int points = 0;
    for (const Object& o : s.group("items"))
        if (o.type >= 0 && o.type <= 8) points += kValue[o.type];
    return points;
}

struct Road {
    int number;
    int room;  // flat columns at least between two obstacles
    bool gentle;
};

// Road 1 is where every run starts; 0 and 2 are steadier, 3 and 4 hard.
const Road kRoads[] = {{0, 14, false}, {1, 16, true}, {2, 14, false}, {3, 12, false}, {4, 12, false}};

std::string segmentPath(int road, bool attack, int n) {
    return bundletest::shared().root() + "map/road" + std::to_string(road) + "/" + (attack ? "mapAttack" : "mapPass") +
           std::to_string(n) + ".tmx";
}

struct RoadFigures {
    int widestPit = 0, highestStep = 0, fires = 0, platforms = 0;
    std::set<int> passCreatures, attackCreatures;
};

RoadFigures readRoad(const Road& road) {
    RoadFigures f;
    for (bool attack : {false, true}) {
        for (int n = 1; n <= (attack ? 30 : 82); ++n) {
            const std::string path = segmentPath(road.number, attack, n);
            const Segment s = readSegment(path);
            const std::vector<Span> spans = obstaclesOf(s, &f.widestPit, &f.highestStep);
            f.fires += static_cast<int>(s.group("fire").size());
            f.platforms += static_cast<int>(s.group("collision1").size());
            for (const Object& o : s.group("enemy")) (attack ? f.attackCreatures : f.passCreatures).insert(o.type);

            // Room before, between and after the obstacles; across the seam the room after the
            // last and before the next segment's first add up.
            if (spans.empty()) continue;
            EXPECT_GE(spans.front().first, 6) << path << ": " << spans.front().what << " too near the start";
            EXPECT_GE(kColumns - 1 - spans.back().last, road.room - 6)
                << path << ": " << spans.back().what << " too near the end";
            for (size_t i = 1; i < spans.size(); ++i) {
                EXPECT_GE(spans[i].first - spans[i - 1].last - 1, road.room)
                    << path << ": " << spans[i].what << " at column " << spans[i].first << " right after "
                    << spans[i - 1].what << " ending at " << spans[i - 1].last;
            }
            if (!attack) {
                EXPECT_GE(pointsOf(s), 130) << path << ": too few points to race the versus opponent";
            }
        }
    }
    return f;
}

TEST(RunRamp, EachRoadAsksWhatItShouldWithRoomAroundEveryObstacle) {
    std::map<int, RoadFigures> figures;
    for (const Road& road : kRoads) {
        SCOPED_TRACE("road " + std::to_string(road.number));
        const RoadFigures f = readRoad(road);
        figures[road.number] = f;
        // Jump and Slide are all the HUD of these segments shows: creatures that are jumped
        // (spikes 1, snowman 5, snail 6, fox 7, crocodile 8, slime 9) and gates (2 to 4).
        for (int type : f.passCreatures) EXPECT_TRUE(type >= 1 && type <= 9) << "creature " << type;
        // The attack segments' foes can be fought or jumped.
        for (int type : f.attackCreatures) EXPECT_TRUE(type >= 1 && type <= 11) << "creature " << type;
        if (!road.gentle) continue;
        EXPECT_LE(f.widestPit, 4) << "tiles";
        EXPECT_LE(f.highestStep, 2) << "tiles";
        EXPECT_EQ(f.fires, 0);
        EXPECT_EQ(f.platforms, 0) << "no pit needs a landing on a platform";
        for (int type : f.passCreatures) EXPECT_TRUE(type == 1 || type == 5 || type == 6 || (type >= 2 && type <= 4)) << type;
        // Every foe of the attack segments can be fought: no creature there needs a jump.
        for (int type : f.attackCreatures) EXPECT_TRUE((type >= 2 && type <= 4) || type >= 9) << type;
    }
    // The harder roads: wider pits, higher steps, platforms over pits; fires on the hardest.
    for (int hard : {3, 4}) {
        EXPECT_GT(figures[hard].widestPit, figures[1].widestPit) << "road " << hard;
        EXPECT_GT(figures[hard].highestStep, figures[1].highestStep) << "road " << hard;
        EXPECT_GT(figures[hard].platforms, 0) << "road " << hard;
        EXPECT_GT(figures[hard].fires, 0) << "road " << hard;
    }
    for (int steady : {0, 2}) EXPECT_EQ(figures[steady].fires, 0) << "road " << steady;
}

TEST(RunRamp, EveryRunStartsOnFlatGround) {
    for (const Road& road : kRoads) {
        int pit = 0, step = 0;
        const Segment start = readSegment(bundletest::shared().root() + "map/road" + std::to_string(road.number) +
                                          "/mapPass0.tmx");
        EXPECT_TRUE(obstaclesOf(start, &pit, &step).empty()) << "road " << road.number;
        EXPECT_TRUE(start.group("fire").empty()) << "road " << road.number;
    }
}

}  // namespace
