// Stretches of play that several play-throughs pass through, with their checks.
#ifndef TAMBER_TESTS_PLAY_PLAYFLOWS_H
#define TAMBER_TESTS_PLAY_PLAYFLOWS_H

#include <map>
#include <string>

#include "PlayDriver.h"

namespace playtest {

/** The date every play-through starts at unless it says otherwise: a Friday morning. */
int64_t playDate();

/** Saved values to write over a first launch's: integers, and booleans as "true"/"false". */
using SavedValues = std::map<std::string, std::string>;

/** A player who has played before: a first launch in a process of its own signs in today and
 *  quits from the mode screen; then `values` are written into the data folder. Writing them
 *  bypasses play: each caller says why that is fine where it is. */
void preparePlayer(const std::string& data, const SavedValues& values);

/** Launch on a fresh data folder through the loading screen to the cover's end of entrance
 *  (the daily sign-in window open on a new day). */
bool launchToCover(PlayDriver& play, int64_t date);

/** Launch on a player's data folder, through loading and the cover to the mode screen. */
bool launchToModes(PlayDriver& play, int64_t date);

/** Takes the sign-in reward (of the streak's `day`), closes the result and taps the cover away:
 *  the mode screen. */
bool signInAndEnterModes(PlayDriver& play, int day = 1);

/** The first-run guide from the mode screen to its end on the level map, tapping where its
 *  hand points. With `detailed`, checks each step's screen, back stack and saved step. */
bool followMenuGuide(PlayDriver& play, bool detailed);

/** Taps the widget (inside the open window of class `within`, when given) until `done` holds
 *  (buttons that are wired only once their animation has run take the second or a later tap),
 *  at most `maxFrames`. */
bool tapUntil(PlayDriver& play, const std::string& widgetName, const std::string& what,
              const std::function<bool()>& done, int maxFrames = 900, const std::string& within = "");

/** Taps (x, y) every 20 frames until the screen is `screen`. */
bool tapUntilScene(PlayDriver& play, const std::string& screen, float x = 400, float y = 100, int maxFrames = 900);

/** Taps a blank point of the panel of the open window of class `window`, over something of
 *  what lies under it that would answer a tap when there is such a point, and checks that
 *  nothing under the window reacted: the window stays open, and the screen, the back stack, the
 *  open windows and the alert stay as they were. A shot shows the window after the tap. */
bool tapBlankOfWindow(PlayDriver& play, const std::string& window);

/** After a run's entry: the first-run guide of the run when it shows, then frames until the
 *  runner moves. */
bool passRunGuide(PlayDriver& play);

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_PLAYFLOWS_H
