// A player of the run with a person's limits, to measure whether the maps are fair. It sees what
// is on the screen now, and of that only the nearest obstacle the runner has not yet passed (a
// gap or a step in the ground, a creature, a box, a gate, a fire); it presses only the HUD's
// buttons that are shown on the screen, each press reaching the game 200 ms after the moment it
// was decided, give or take up to 80 ms drawn at random. Its timing is a player's feel for the
// jump: it knows how high and how long one jump goes at the speed it sees, and aims it (the top
// of the arc over a creature, the landing on the ground beyond a gap); when a jump will fall
// short it jumps again. It never plays the run forward nor reads where anything will be.
//
// Its random draws come from its own generator, seeded by the caller, so the game's rand() runs
// as it would under a person's fingers.
#ifndef TAMBER_PLAYKIT_HUMANBOT_H
#define TAMBER_PLAYKIT_HUMANBOT_H

#include <deque>
#include <random>
#include <string>

namespace playkit {

class GameDriver;

class HumanBot {
public:
    static const int kReactionMs = 200;
    static const int kJitterMs = 80;

    HumanBot(GameDriver& driver, unsigned seed);

    /** Looks, decides, delivers the presses that are due, and steps one frame. */
    void frame();

    int jumps() const { return m_jumps; }
    int slides() const { return m_slides; }
    int attacks() const { return m_attacks; }

private:
    enum class Key { Jump, SlideDown, SlideUp, Attack };
    struct Press {
        long frame;
        Key key;
    };
    /** The obstacle ahead, in world coordinates. */
    struct Obstacle {
        enum Kind { None, Gap, Wall, Hazard, Box, Gate, Fire, Foe } kind = None;
        float x0 = 0, x1 = 0;            // its extent along the run
        float top = 0;                    // the height to clear or to land on
        float landFrom = 0, landTo = 0;   // the surface beyond a gap or on a step
        const void* id = nullptr;         // what it is, so that one obstacle is acted on once
        float key = 0;                    // for the ground, which has no object
        float closing = 1;                // how fast it comes nearer, in scroll steps a frame
        bool same(const Obstacle& o) const { return kind == o.kind && id == o.id && key == o.key; }
    };

    void decide();
    Obstacle nearest();
    Obstacle ground(float x, float level, float screenRight);
    void schedule(Key key);
    void deliver();
    bool pending(Key key) const;
    bool press(const char* button, Key key);

    GameDriver& m_driver;
    std::mt19937 m_random;
    std::deque<Press> m_pending;
    float m_level = -1;      // the top of the ground last stood on
    Obstacle m_jumped;       // the obstacle a jump was pressed for
    Obstacle m_rescued;      // the obstacle a second jump was pressed for
    Obstacle m_ducked;       // the obstacle the slide is held for
    bool m_sliding = false;  // the slide button is held (or its press is on its way)
    int m_jumps = 0, m_slides = 0, m_attacks = 0;
};

}  // namespace playkit

#endif  // TAMBER_PLAYKIT_HUMANBOT_H
