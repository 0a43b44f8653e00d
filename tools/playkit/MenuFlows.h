// Stretches of the menus that the benchmark's plays and the play-throughs pass through, as a
// player taps them.
#ifndef TAMBER_PLAYKIT_MENUFLOWS_H
#define TAMBER_PLAYKIT_MENUFLOWS_H

namespace playkit {

class GameDriver;

/** On the cover of a new day: waits for the sign-in window, takes its reward and closes it
 *  (GameDriver::settle). */
bool takeSignIn(GameDriver& game);

/** Leaves a run, at its end or through the pause board (the back key, then "leave"), tapping
 *  the results' buttons, until a menu screen comes (the level map, the ready screen, the versus
 *  lobby or the mode screen). */
bool leaveRun(GameDriver& game);

/** The screen is one of the menus a run leads back to. */
bool onMenu(GameDriver& game);

}  // namespace playkit

#endif  // TAMBER_PLAYKIT_MENUFLOWS_H
