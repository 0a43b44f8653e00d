#include "FairnessTable.h"

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/GameUILayer.h"
#include "Game/Player.h"
#include "GameDriver.h"
#include "HumanBot.h"
#include "MenuFlows.h"
#include "Public/Tools.h"
#include "platform/VXGL.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

namespace gamebench {

namespace {

const int kLevels = 4;
const int kStandardMetres = 1000;
const int kEndlessMetres = 8000;     // where a standard run played to its end is stopped
const int kRunFrames = 60 * 60 * 20; // a run that neither ends nor dies in twenty minutes is stuck

struct Profile {
    const char* name;
    int firstSkill, secondSkill, pet;
};

// The first launch writes skills 8 and 9 (a free revive, four jumps); the guide chooses pet 1.
const Profile kPlayers[] = {
    {"first-time player (4 jumps, a free revive a run, the guide's pet)", 8, 9, 1},
    {"plain player (2 jumps, no revive, no pet)", 0, 2, 0},
};

struct Outcome {
    bool won = false;
    int metres = 0;
    int count = 0;        // the level task's count
    int revivesUsed = 0;  // free revives spent
};

VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }

void GL_APIENTRY noDrawArrays(GLenum, GLint, GLsizei) {}
void GL_APIENTRY noDrawElements(GLenum, GLsizei, GLenum, const void*) {}

/** Draw calls on or off: the game reads no pixels, so off changes nothing but the time. */
void setDrawing(bool on) {
    vexa::vxgl.DrawArrays = on ? vxglDriverTable().DrawArrays : &noDrawArrays;
    vexa::vxgl.DrawElements = on ? vxglDriverTable().DrawElements : &noDrawElements;
}

void openLevels(int last);

/** What the set-up writes instead of playing it (the fairness of the runs is the point here):
 *  the guides seen, lives enough for every run, the hero at the level the guide's upgrade
 *  leaves it, and the standard mode open. */
void prepareSavedState() {
    prefs()->setBoolForKey("Teacher", true);
    prefs()->setBoolForKey("isGuide", true);
    prefs()->setIntegerForKey("LifeNumber", 9999);
    prefs()->setIntegerForKey("PetLevel_1", 2);
    openLevels(kLevels);
}

/** Levels 1 to `last` open and no other, in the saved values and the in-memory level table (as
 *  a won level writes them): the level map then shows `last` where a player finds it, in
 *  place of a player's swipe along the road. */
void openLevels(int last) {
    for (size_t i = 0; i < Tamber::Tools::mLevelInfoVec.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof(key), "Level%dActive", int(i) + 1);
        prefs()->setBoolForKey(key, int(i) < last);
        Tamber::Tools::mLevelInfoVec[i].active = int(i) < last;
    }
}

/** The profile's skills and pet written, not chosen in the shop (the runs are the point). */
void usePlayer(const Profile& p) {
    prefs()->setIntegerForKey("FirstSkill", p.firstSkill);
    prefs()->setIntegerForKey("SecondSkill", p.secondSkill);
    prefs()->setIntegerForKey("FightPetIndex", p.pet);
}

bool toModes(playkit::GameDriver& game) {
    if (game.onScreen("ModeScene")) return true;
    return game.tapUntil("ms_1_0", "the mode screen", [&] { return game.onScreen("ModeScene"); });
}

/** From a menu to the screen that `opener` of the mode screen leads to. */
bool toMenu(playkit::GameDriver& game, const char* screen, const char* opener) {
    if (game.onScreen(screen)) return true;
    if (!toModes(game)) return false;
    game.step(30);
    return game.tapUntil(opener, screen, [&] { return game.onScreen(screen); });
}

/** Taps `button` until a life is spent, then waits until the runner moves. */
bool startRun(playkit::GameDriver& game, const std::string& button, unsigned seed) {
    if (!game.waitFor(button + " on the screen", [&] { return playkit::GameDriver::pressable(game.shownWidget(button)); },
                      600))
        return false;
    const int lives = playkit::GameDriver::savedInt("LifeNumber");
    // The dice seeded, not left to the frames the menus took: one seed, one run.
    std::srand(seed);
    if (!game.tapUntil(button, "the start", [&] { return playkit::GameDriver::savedInt("LifeNumber") < lives; }))
        return false;
    if (!game.waitScene("GameScene", 900)) return false;
    Player* runner = Player::sharePlayer();
    const float x = runner ? runner->getPositionX() : 0;
    return game.waitFor("the runner to move", [&] {
        return Player::sharePlayer() && Player::sharePlayer()->getPositionX() > x + 30;
    }, 900);
}

bool s_trace = false;
int s_runFrames = kRunFrames;

/** Plays until `won`, a death that opens the revive window, or the frame bound. */
Outcome play(playkit::GameDriver& game, unsigned seed, const std::function<bool()>& won, const std::string& shots) {
    Outcome out;
    playkit::HumanBot bot(game, seed);
    bot.setTrace(s_trace);
    const int revives = Player::sharePlayer()->getFreeRevives();
    if (!shots.empty()) setDrawing(true);
    for (int f = 0; f < s_runFrames && game.onScreen("GameScene"); ++f) {
        if (!shots.empty() && f % 120 == 0) {
            char name[64];
            std::snprintf(name, sizeof(name), "level1-%05d.png", f);
            game.savePicture(shots + "/" + name);
        }
        if (won()) {
            out.won = true;
            break;
        }
        if (game.findNode("Revive")) break;
        bot.frame();
    }
    if (!shots.empty()) setDrawing(false);
    if (GameUILayer* hud = GameScene::shareUILayer()) out.metres = hud->getMetle();
    if (GameScene* scene = GameScene::shareGameScene()) out.count = scene->getTaskCount();
    if (Player* runner = Player::sharePlayer()) out.revivesUsed = revives - runner->getFreeRevives();
    return out;
}

/** After a run: the revive refused, the results' buttons, back to a menu. */
bool finishRun(playkit::GameDriver& game) {
    if (game.findNode("Revive") &&
        !game.tapUntil("closeBtn", "the revive window's closing", [&] { return !game.findNode("Revive"); }))
        return false;
    return playkit::leaveRun(game);
}

bool playLevel(playkit::GameDriver& game, int level, unsigned seed, const std::string& shots, Outcome* out) {
    if (game.onScreen("LevelScene") && !toModes(game)) return false;
    openLevels(level);
    if (!toMenu(game, "LevelScene", "mode1")) return false;
    if (!startRun(game, "Level_" + std::to_string(level), seed)) return false;
    *out = play(game, seed, [] { return GameScene::shareGameScene() && !GameScene::shareGameScene()->isTaskActive(); },
                shots);
    return finishRun(game);
}

bool playStandard(playkit::GameDriver& game, unsigned seed, int metres, Outcome* out) {
    if (!toMenu(game, "ReadyScene", "mode2")) return false;
    if (!startRun(game, "btn_16", seed)) return false;
    *out = play(game, seed, [&] { return GameScene::shareUILayer() && GameScene::shareUILayer()->getMetle() >= metres; },
                "");
    return finishRun(game);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

std::string row(const std::vector<Outcome>& outcomes, bool metres) {
    int won = 0, revives = 0;
    std::string lost;
    for (const Outcome& o : outcomes) {
        won += o.won;
        revives += o.revivesUsed;
        if (!o.won) lost += (lost.empty() ? "" : ", ") + std::to_string(metres ? o.metres : o.count);
    }
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%2d/%-2zu  %-60s %d", won, outcomes.size(), lost.empty() ? "-" : lost.c_str(),
                  revives);
    return buf;
}

}  // namespace

int runFairness(const FairnessOptions& o) {
    s_trace = o.trace;
    const bool cut = o.runFrames > 0 && o.runFrames < kRunFrames;
    s_runFrames = cut ? o.runFrames : kRunFrames;
    char scratch[] = "/tmp/vexa-fairness-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    playkit::GameDriver game(o.bundle, std::string(scratch) + "/data");
    bool ok = game.launch(playkit::localTime(2024, 5, 10)) && game.waitScene("CoverScene", 6000) &&
              playkit::takeSignIn(game);
    if (ok) {
        prepareSavedState();
        setDrawing(false);
        ok = game.tapUntilScene("ModeScene", 400, 100, 1200);
    }

    const int players = sizeof(kPlayers) / sizeof(kPlayers[0]);
    // [player][level 1..4, the standard run to 1,000 m, the standard run to its end][seed]
    std::vector<std::vector<std::vector<Outcome>>> results(players, std::vector<std::vector<Outcome>>(kLevels + 2));
    for (int p = 0; ok && p < players; ++p) {
        usePlayer(kPlayers[p]);
        for (int s = 1; ok && s <= o.seeds; ++s) {
            for (int level = 1; ok && level <= kLevels; ++level) {
                Outcome out;
                const bool shoot = !o.shots.empty() && p == 0 && s == 1 && level == 1;
                ok = playLevel(game, level, unsigned(s * 100 + level), shoot ? o.shots : "", &out);
                results[p][level - 1].push_back(out);
            }
            Outcome out;
            if (ok) ok = playStandard(game, unsigned(s * 100), kStandardMetres, &out);
            results[p][kLevels].push_back(out);
            // Another draw of the same run, on until the runner falls.
            if (ok) ok = playStandard(game, unsigned(s * 100 + 50), kEndlessMetres, &out);
            results[p][kLevels + 1].push_back(out);
        }
    }
    game.shutdown();
    nftw(scratch, removeEntry, 16, FTW_DEPTH | FTW_PHYS);

    std::printf("\n== fairness: a player with a person's reactions (%d ± %d ms, one obstacle ahead, the HUD's "
                "shown buttons), %d seeds\n",
                playkit::HumanBot::kReactionMs, playkit::HumanBot::kJitterMs, o.seeds);
    bool met = ok;
    for (int p = 0; p < players; ++p) {
        std::printf("\n%s\n  %-26s %-6s %-60s %s\n", kPlayers[p].name, "run", "won", "lost at (metres, or foes)",
                    "free revives used");
        for (int r = 0; r <= kLevels; ++r) {
            const std::vector<Outcome>& outcomes = results[p][r];
            char name[64];
            if (r < kLevels) {
                const Structure::LevelInfo& info = Tamber::Tools::mLevelInfoVec[size_t(r)];
                std::snprintf(name, sizeof(name), "level %d (%d %s)", r + 1, info.missionTarget,
                              info.mission == 0 ? "m" : info.mission == 1 ? "foes" : info.mission == 2 ? "perfects" : "points");
            } else {
                std::snprintf(name, sizeof(name), "standard to %d m", kStandardMetres);
            }
            std::printf("  %-26s %s\n", name, row(outcomes, r == kLevels || Tamber::Tools::mLevelInfoVec[size_t(r)].mission == 0).c_str());
            int won = 0;
            for (const Outcome& x : outcomes) won += x.won;
            const int n = int(outcomes.size());
            met = met && n == o.seeds && (r < kLevels ? won * 10 >= n * 9 : won * 2 >= n);
        }
        // The standard run to its end: where the harder roads, at the higher speeds, end it.
        std::vector<int> ends;
        for (const Outcome& x : results[p][kLevels + 1]) ends.push_back(x.won ? kEndlessMetres : x.metres);
        std::sort(ends.begin(), ends.end());
        std::string list;
        for (int m : ends) list += (list.empty() ? "" : ", ") + std::to_string(m);
        std::printf("  %-26s median %d m (%s; stopped at %d)\n", "standard to its end",
                    ends.empty() ? 0 : ends[ends.size() / 2], list.c_str(), kEndlessMetres);
    }
    if (!ok) std::printf("\nbench_game --fairness: the play did not get through (see above)\n");
    if (cut) {
        std::printf("\nbars not judged: every run was left after %d frames; every run %s\n", s_runFrames,
                    ok ? "was entered and left through the menus" : "was NOT played");
        return ok ? 0 : 1;
    }
    std::printf("\nbars (levels 1-4 won in at least 9 of 10 seeds, 1,000 m in at least half): %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}

}  // namespace gamebench
