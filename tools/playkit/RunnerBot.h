// A player for the run: before each frame it reads the world ahead of the runner from the run's
// own lists (the standing and blocking rectangles, creatures, boxes, fires) and presses the HUD's
// buttons through the driver's touches. Jumps are chosen by playing the runner's fall, step and
// walls forward a second or so for each way of jumping (now or later, with or without a second
// jump) and taking one that neither falls, runs into a wall nor touches a creature or a fire;
// creatures and fires in reach of the attack are attacked where the HUD shows the attack, and
// otherwise gates and fires on the running line are slid under. In idle mode it presses nothing, so the runner
// dies at the first pit or creature. It sees what no player can (what lies beyond the screen,
// where the runner will be): it keeps the flows going; HumanBot is the measure of fairness.
#ifndef TAMBER_PLAYKIT_RUNNERBOT_H
#define TAMBER_PLAYKIT_RUNNERBOT_H

#include <functional>
#include <string>

namespace playkit {

class GameDriver;

class RunnerBot {
public:
    enum Mode { kPlay, kIdle };

    RunnerBot(GameDriver& driver, Mode mode = kPlay) : m_driver(driver), m_mode(mode) {}

    /** Decides, presses and steps one frame. */
    void frame();
    /** Plays frames until `done` holds, at most `maxFrames`; false (a failure reported with the
     *  game's state) on a run-out. */
    bool playUntil(const std::string& what, const std::function<bool()>& done, int maxFrames);

    /** When the runner has died, take the revive window's video revive (granted by the
     *  desktop stand-in when TAMBER_GRANT_REWARDED_VIDEOS is set), so that the run goes on. */
    void setReviving(bool on) { m_reviving = on; }

    int jumps() const { return m_jumps; }
    int attacks() const { return m_attacks; }
    int deaths() const { return m_deaths; }
    int revives() const { return m_revives; }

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
    /** Holds the slide button down, or lets it go. */
    void slide(bool down);

    GameDriver& m_driver;
    Mode m_mode;
    bool m_reviving = false;
    bool m_attackShown = false;
    bool m_sliding = false;
    bool m_dead = false;
    int m_cooldown = 0;  // frames before the revive button is tapped again
    int m_jumps = 0;
    int m_attacks = 0;
    int m_deaths = 0;
    int m_revives = 0;
};

}  // namespace playkit

#endif  // TAMBER_PLAYKIT_RUNNERBOT_H
