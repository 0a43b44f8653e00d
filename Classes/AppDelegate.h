// The game's application object: the start-up of the engine and the game, the saved state's
// first-run defaults and launch-time updates, the fixed tables the menu screens show, and the
// handlers for going to the background and coming back.
#ifndef TAMBER_APPDELEGATE_H
#define TAMBER_APPDELEGATE_H

#include <string>
#include <vector>

#include "platform/VXApplication.h"

namespace vexa {
class VXEGLViewProtocol;
}

class AppDelegate : private vexa::VXApplication {
public:
    AppDelegate();
    virtual ~AppDelegate();

    /** Seeds rand(), fills the name lists, initialises the saved state and the tables, empties
     *  the screen stack, sets the director up over the shared GL view, runs the loading scene
     *  and starts the global one-second schedule. */
    virtual bool applicationDidFinishLaunching();
    /** Pauses the director; during a run opens the run's pause board, otherwise pauses the
     *  music; saves "OnLineTime". */
    virtual void applicationDidEnterBackground();
    /** Resumes the director and the music; a run stays paused behind its pause board. */
    virtual void applicationWillEnterForeground();

    /** The launch over a given GL view (applicationDidFinishLaunching passes the shared one). */
    bool launch(vexa::VXEGLViewProtocol* view);
    /** Runs the application's main loop (VXApplication::run) and returns its status. */
    int run() { return vexa::VXApplication::run(); }

    /** Every launch: sound and music on, tutorial step 1, the first-run defaults once (guarded by
     *  "init"), the daily life top-up, the level table, SelectPerson. */
    static void resetUserData();
    /** The 255 level keys of the first run. */
    static void initLevelUserDefault();
    /** Appends the 51 levels to Tamber::Tools::mLevelInfoVec from their saved keys. */
    static void resetLevelInfoVec();
    /** The daily-mission table and the versus results. */
    static void initMissions();
    static void initPKResult();
    /** The two generated leaderboards, from "MaxLevelScore" and "MaxWorldScore". */
    void initLevelRank();
    void initWorldRank();

    const std::vector<std::string>& levelRankNames() const { return mLevelRankNames; }
    const std::vector<std::string>& worldRankNames() const { return mWorldRankNames; }

private:
    void fillRankNames();

    std::vector<std::string> mLevelRankNames;
    std::vector<std::string> mWorldRankNames;
};

#endif  // TAMBER_APPDELEGATE_H
