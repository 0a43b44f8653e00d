// A player for the run: before each frame it reads the world ahead of the runner from the run's
// own lists (the standing and blocking rectangles, creatures, boxes, fires) and presses the HUD's
// buttons through the driver's touches. Jumps are chosen by playing the runner's fall, step and
// walls forward a second or so for each way of jumping (now or later, with or without a second
// jump) and taking one that neither falls, runs into a wall nor touches a creature; creatures
// and fires in reach of the attack are attacked. In idle mode it presses nothing, so the runner
// dies at the first pit or creature.
#ifndef TAMBER_TESTS_PLAY_RUNNERBOT_H
#define TAMBER_TESTS_PLAY_RUNNERBOT_H

#include <functional>
#include <string>

namespace playtest {

class PlayDriver;

class RunnerBot {
public:
    enum Mode { kPlay, kIdle };

    RunnerBot(PlayDriver& driver, Mode mode = kPlay) : m_driver(driver), m_mode(mode) {}

    /** Decides, presses and steps one frame. */
    void frame();
    /** Plays frames until `done` holds, at most `maxFrames`; false (the test failed with the
     *  game's state) on a run-out. */
    bool playUntil(const std::string& what, const std::function<bool()>& done, int maxFrames);

    int jumps() const { return m_jumps; }
    int attacks() const { return m_attacks; }

    /** Frames the forward play looks ahead. */
    static const int kHorizon = 80;

private:
    struct Outcome {
        int survived = 0;  // frames before falling out, being pushed off or touching a creature
        int blocked = 0;   // frames held up by a wall
        int jumps = 0;
    };
    /** The runner played forward with a jump at `first` and another `second` frames later
     *  (negative: none). */
    Outcome playForward(int first, int second) const;
    bool press(const char* button);

    PlayDriver& m_driver;
    Mode m_mode;
    int m_jumps = 0;
    int m_attacks = 0;
};

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_RUNNERBOT_H
