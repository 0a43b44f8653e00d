// Plain records passed by value between the start-up code, the shared tables of Tamber::Tools,
// the run and the menu screens. No base class, no virtual operation, no validation: a record
// holds whatever it was given.
#ifndef TAMBER_PUBLIC_STRUCTURE_H
#define TAMBER_PUBLIC_STRUCTURE_H

#include <string>
#include <vector>

#include "Public/Enumerate.h"

namespace Structure {

/** The parameters of one run, filled by the menu scene that starts it. */
struct GameInfo {
    Enumerate::PlayerType playerType = Enumerate::kPlayerTypeHero;
    Enumerate::GameModel gameModel = Enumerate::kGameModelStandard;
    int selectedMissionIndex = 1;

    GameInfo() = default;
    GameInfo(Enumerate::PlayerType player, Enumerate::GameModel model, int missionIndex)
        : playerType(player), gameModel(model), selectedMissionIndex(missionIndex) {}
};

/** One row of the daily-mission table. Prize kinds: 1 two lives, 2 500 gold, 3 3000 gold,
 *  4 10 diamonds, 5 two sprints. */
struct Missions {
    int missionId;  // 1 to 25; 21 to 25 are hero missions
    int flag;       // 1 on row 1; nothing reads it
    int target;     // count that completes the mission
    std::vector<int> prizeKinds;

    /** Leaves the integers unset and the prize list empty. */
    Missions() {}
    Missions(int id, int missionFlag, int missionTarget, const std::vector<int>& prizes)
        : missionId(id), flag(missionFlag), target(missionTarget), prizeKinds(prizes) {}
};

/** One finished or pending versus match. The menus know the last three fields as stakeClass,
 *  stakeNumber and resultNumber; both names reach the same storage. */
struct PKResult {
    bool isFinished;
    Enumerate::PlayerStyle style;
    const char* name;  // not owned: points at text that outlives the record
    bool isWin;
    union {
        Enumerate::GoodsClasses goodsClass;  // 2 gold, 3 diamonds
        Enumerate::GoodsClasses stakeClass;
    };
    union {
        int stakeAmount;  // shown in the results row
        int stakeNumber;
    };
    union {
        int prizeAmount;  // shown in the win/lose window
        int resultNumber;
    };

    /** Sets nothing. */
    PKResult() {}
    PKResult(bool finished, Enumerate::PlayerStyle opponent, const char* opponentName, bool won,
             Enumerate::GoodsClasses currency, int stake, int prize)
        : isFinished(finished), style(opponent), name(opponentName), isWin(won), goodsClass(currency),
          stakeAmount(stake), prizeAmount(prize) {}
};

/** One row of a generated leaderboard. */
struct RankInfo {
    int rank;
    Enumerate::PlayerStyle style;
    std::string name;  // owned copy
    int score;

    RankInfo(int place, Enumerate::PlayerStyle player, const std::string& displayName, int points)
        : rank(place), style(player), name(displayName), score(points) {}
};

/** The in-memory copy of one level of the 51-level table (saved keys "Level%d..."). */
struct LevelInfo {
    int index;          // "Level%dIndex": the level's number
    bool active;        // "Level%dActive": unlocked
    int starNum;        // "Level%dStarNum": 0 to 3
    int mission = 4;    // "Level%dMission": 0 distance, 1 enemies, 2 perfect hits, 3 points, 4 none
    int missionTarget;  // "Level%dMissionTarget"

    /** Sets only mission (to 4, no task). */
    LevelInfo() {}
    LevelInfo(int levelIndex, bool isActive, int stars, int task, int target)
        : index(levelIndex), active(isActive), starNum(stars), mission(task), missionTarget(target) {}
};

/** One skill of a playable character on the characters screen. */
struct RoleSkill {
    int skillId;  // an Enumerate::PersonSkill value
    bool active;  // the character owns the skill

    RoleSkill(int id, bool owned) : skillId(id), active(owned) {}
};

}  // namespace Structure

#endif  // TAMBER_PUBLIC_STRUCTURE_H
