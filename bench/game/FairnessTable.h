// The fairness table (bench_game --fairness): can a person win the first levels and run on in
// the standard mode? The play kit's HumanBot (a person's reactions: 200 ± 80 ms, one obstacle
// ahead, only the HUD's shown buttons) plays levels 1 to 4 and a standard run to 1,000 m, from
// the menus as a player enters them, once per seed (the seed is the game's rand() and the bot's
// own draws), for two players: one as the first launch and its guide leave them (the default
// skills: four jumps and a free revive a run; the pet the guide chose), and a plain one (two
// jumps, no revive, no pet). Each row is won runs out of the seeds, with the metres (or foes) of
// the lost ones; a last row plays the standard run on to where it ends, which the harder roads
// of a long run bring about. The game's logic reads no pixels, so the runs skip the draw calls and play at
// several hundred frames a second; --shots DIR draws the first seed's level-1 run into pictures.
#ifndef VEXA_BENCH_GAME_FAIRNESSTABLE_H
#define VEXA_BENCH_GAME_FAIRNESSTABLE_H

#include <string>

namespace gamebench {

struct FairnessOptions {
    std::string bundle;
    int seeds = 10;
    std::string shots;  // folder for the pictures of the first level-1 run, when set
    bool trace = false;  // the player's sightings, presses and deaths on stderr
    int runFrames = 0;   // > 0: every run is left after so many frames; the flows are checked, not the bars
};

/** Plays and prints the table. 0 when levels 1 to 4 were won in at least 9 of 10 seeds each
 *  and the standard run reached 1,000 m in at least half, for both players; 1 otherwise, or
 *  when the play did not get through. With runs cut short (runFrames), 0 when every run was
 *  entered and left through the menus. */
int runFairness(const FairnessOptions& options);

}  // namespace gamebench

#endif  // VEXA_BENCH_GAME_FAIRNESSTABLE_H
