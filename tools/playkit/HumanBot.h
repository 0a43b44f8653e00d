// A player of the run with a person's limits, to measure whether the maps are fair. It sees what
// is on the screen now and gives its attention to one obstacle at a time: the nearest one (by
// the time it takes to arrive) that it has not yet acted on: a gap or a step in the ground, a
// creature, a box, a gate or a fire. Once it has pressed for an obstacle its attention moves on,
// as a person's does; it looks back only to jump again when the jump it made will fall short.
// It presses only the HUD's buttons that are shown on the screen, each press reaching the game
// 200 ms after the moment it was decided, give or take up to 80 ms drawn at random.
//
// Its timing is a player's feel for the jump: it knows how high and how long one jump goes at
// the speed it sees, and aims it (clear over a creature or a box, land on the ground beyond a
// gap or on a step). It never plays the run forward nor reads where anything will be.
//
// Its random draws come from its own generator, seeded by the caller, so the game's rand() runs
// as it would under a person's fingers.
#ifndef TAMBER_PLAYKIT_HUMANBOT_H
#define TAMBER_PLAYKIT_HUMANBOT_H

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace playkit {

class GameDriver;

class HumanBot {
public:
    static const int kReactionMs = 200;
    static const int kJitterMs = 80;

    HumanBot(GameDriver& driver, unsigned seed);

    /** Looks, decides, delivers the presses that are due, and steps one frame. */
    void frame();

    /** Prints what it sees and presses, and the runner's deaths, on stderr. */
    void setTrace(bool on) { m_trace = on; }

    int jumps() const { return m_jumps; }
    int slides() const { return m_slides; }
    int attacks() const { return m_attacks; }

private:
    enum class Key { Jump, SlideDown, SlideUp, Attack };
    struct Press {
        long frame;
        Key key;
    };
    /** An obstacle, in world coordinates. */
    struct Obstacle {
        enum Kind { None, Gap, Wall, Hazard, Box, Gate, Fire, Foe } kind = None;
        float x0 = 0, x1 = 0;           // its extent along the run
        float top = 0;                   // the height to clear, or to land on
        float bottom = 0;                // the height of its lower edge
        float landFrom = 0, landTo = 0;  // the surface beyond a gap or on a step
        float closing = 1;               // how fast it comes nearer, in scroll steps a frame
        const void* id = nullptr;        // the object, so that one obstacle is acted on once
        float key = 0;                   // for the ground, which has no object
        bool same(const Obstacle& o) const { return kind != None && kind == o.kind && id == o.id && key == o.key; }
    };

    void decide();
    /** The obstacles on the screen that the runner has not passed, nearest in time first. */
    std::vector<Obstacle> ahead(float x);
    /** The first change in the ground ahead of `x` at `level`: a gap, or a step up. */
    Obstacle ground(float x, float level, float screenRight);
    bool passed(const Obstacle& o, float x, float y) const;
    /** Acts on the obstacle its attention is on. */
    void act(const Obstacle& o, float x, float speed, bool canJump, bool jumpsLeft);
    /** A second jump when the one made for `m_jumped` will fall short or onto it. */
    void rescue(float x, float y, float dropSpeed, float speed);
    void schedule(Key key, const Obstacle& o);
    void deliver();
    bool pending(Key key) const;
    bool press(const char* button, Key key);
    void trace(const char* what, const Obstacle& o);

    GameDriver& m_driver;
    std::mt19937 m_random;
    std::deque<Press> m_pending;
    float m_level = -1;       // the top of the ground last stood on
    Obstacle m_jumped;        // the obstacle the last jump was pressed for
    bool m_rescued = false;   // a second jump was pressed for it
    Obstacle m_ducked;        // the obstacle the slide is held for
    bool m_sliding = false;   // the slide button is held (or its press is on its way)
    Obstacle m_seen;          // where the attention was last frame (for the trace)
    std::map<const void*, float> m_fires;  // where each fire was the frame before
    std::map<const void*, long> m_struck;  // when an attack was pressed for each foe
    bool m_trace = false;
    int m_revives = -1;       // the runner's free revives last frame (for the trace)
    int m_jumps = 0, m_slides = 0, m_attacks = 0;
};

}  // namespace playkit

#endif  // TAMBER_PLAYKIT_HUMANBOT_H
