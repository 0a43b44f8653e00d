// A simple player for the benchmark's runs: before each frame it looks at the ground, walls and
// creatures just ahead of the runner in the run's own lists and presses the HUD's Jump and
// Attack buttons through taps, as a player would; when the runner dies anyway, it takes the
// revive window's video revive (granted by the desktop stand-in when TAMBER_GRANT_REWARDED_VIDEOS
// is set; the alert a missing advertisement brings up is closed) so that the run goes on. Its own work runs between frames, outside what is timed.
#ifndef VEXA_BENCH_GAME_RUNNERSCRIPT_H
#define VEXA_BENCH_GAME_RUNNERSCRIPT_H

namespace gamebench {

class GameDriver;

class RunnerScript {
public:
    struct Tally {
        int jumps = 0, attacks = 0, deaths = 0, revives = 0;
    };

    explicit RunnerScript(GameDriver& game) : m_game(game) {}

    /** Decides, presses and steps one frame. */
    void frame();
    const Tally& tally() const { return m_tally; }

private:
    bool press(const char* button);
    bool shouldJump();

    GameDriver& m_game;
    Tally m_tally;
    bool m_dead = false;
    int m_cooldown = 0;
};

}  // namespace gamebench

#endif  // VEXA_BENCH_GAME_RUNNERSCRIPT_H
