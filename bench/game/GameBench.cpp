// The game benchmark: the whole game played headless in this process over the generated
// bundle, on the engine's clock stepped exactly 1/60 s per frame, with rand() seeded: the first
// launch through the loading screen and the cover's sign-in, a tour of the menus (cover, modes,
// level map, role, pet, ready, lottery, shop and back), then a run of F frames in each mode
// (level, standard, advance, versus) kept alive by the play kit's exact player (RunnerBot, which
// takes the revive window's video revive when the runner dies anyway), each
// entered through its menus and left through its results. Every frame is measured (FrameMeter):
// the engine's own CPU and wall time by phase, the rasteriser's part apart, and what reached GL
// (GLCounter). Printed per stretch: p50, p95, p99 and max of each; peak resident memory; the
// time from process start to the first drawn cover frame; the longest frames outside the
// loading screen with the phase they spent it in; and, interleaved with each run, its frame
// rate against bench_raw_quads drawing the same quads with the same textures.
//
// Usage: bench_game [--frames F] [--bundle DIR] [--modes level,standard,advance,versus]
//                   [--no-ceiling] [--frames-csv FILE] [--keep-quads FILE] [--tree FRAME]
//                   [--plain-sprites]
//        bench_game --fairness [--seeds N] [--run-frames F] [--bundle DIR] [--shots DIR] [--trace]
// --frames-csv writes every frame's figures; --keep-quads leaves the last stretch written down
// for bench_raw_quads; --tree prints the scene and its draw calls at that frame of each run;
// --plain-sprites turns the game's quad batcher off (every plain sprite one draw call).
// --fairness plays the fairness table instead (see FairnessTable.h); --run-frames leaves each of
// its runs after F frames, for a quick check that every flow gets through.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ftw.h>
#include <map>
#include <string>
#include <vector>

#include "FrameMeter.h"
#include "GLCounter.h"
#include "BenchDriver.h"
#include "FairnessTable.h"
#include "MenuFlows.h"
#include "RunnerBot.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Public/Tools.h"
#include "VexaExtensions.h"
#include "misc_nodes/VXProgressTimer.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

extern char** environ;

using namespace vexa;
using namespace gamebench;

namespace {

struct Options {
    int runFrames = 3600;
    std::string bundle;
    std::vector<std::string> modes = {"level", "standard", "advance", "versus"};
    bool ceiling = true;
    std::string csv;
    int treeFrame = -1;
    std::string keepQuads;  // where to leave the last recording, for running bench_raw_quads by hand
};

std::string selfDir() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "./";
    path[n] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/') + 1);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

void removeTree(const std::string& dir) { nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

/** What the player of a run did. */
struct RunnerTally {
    int jumps = 0, attacks = 0, deaths = 0, revives = 0;
};

bool s_plainSprites = false;  // --plain-sprites: every plain sprite draws itself, as before the game batched them

VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }

// ---------------------------------------------------------------------------------------------
// The ceiling: bench_raw_quads on the frames written down.

struct CeilingRound {
    double gameMedianMs = 0;  // the run's frames of the stretch, whole frames (rasteriser included)
    double rawMedianMs = 0;
    double quadsPerFrame = 0;
    int textures = 0;
    double drawsPerFrame = 0;
};

/** Runs the raw program on `file` for `frames` frames; its median frame time, or < 0. */
double runRaw(const std::string& file, long frames, double* quads, int* textures, double* draws) {
    const std::string program = selfDir() + "bench_raw_quads";
    const std::string count = std::to_string(frames);
    const std::string out = file + ".out";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), const_cast<char*>(count.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return -1;
    long n = 0;
    double median = -1, mean = 0, fps = 0, q = 0, d = 0;
    int t = 0;
    if (std::fscanf(f, "raw-quads %ld %lf %lf %d %lf %lf %lf", &n, &q, &d, &t, &median, &mean, &fps) != 7) median = -1;
    std::fclose(f);
    std::remove(out.c_str());
    *quads = q;
    *textures = t;
    *draws = d;
    return median;
}

// ---------------------------------------------------------------------------------------------
// Play.

bool enterModes(BenchDriver& game) {
    // Any tap on the cover leads on once its entrance has played.
    return game.tapUntilScene("ModeScene", 400, 100, 1200);
}

/** A player who has played through the first levels: the guides done, levels 1 to 13 open,
 *  gold and lives to spend. Written, not played for (the benchmark measures frames), as a won
 *  level writes them (the saved values and the in-memory level table) before the menus read
 *  them. */
void preparePlayer() {
    prefs()->setBoolForKey("Teacher", true);
    prefs()->setBoolForKey("isGuide", true);
    for (int level = 1; level <= 13; ++level) {
        char key[32];
        std::snprintf(key, sizeof(key), "Level%dActive", level);
        prefs()->setBoolForKey(key, true);
        if (size_t(level) <= Tamber::Tools::mLevelInfoVec.size()) Tamber::Tools::mLevelInfoVec[size_t(level) - 1].active = true;
    }
    prefs()->setIntegerForKey("GoldNumber", 100000);
    prefs()->setIntegerForKey("DiamondNumber", 100);
    prefs()->setIntegerForKey("LifeNumber", 60);
}

/** The loading screen, the cover and its sign-in window (a first launch on a new day). */
bool firstLaunch(BenchDriver& game) {
    game.beginSection("loading");
    if (!game.launch()) return false;
    if (s_plainSprites) VXQuadBatcher::setEnabled(false);
    // The sound phase starts when the bar first moves.
    VXProgressTimer* bar = nullptr;
    long soundPhaseFrom = -1;
    const bool covered = game.waitFor("the cover", [&] {
        if (!bar) bar = dynamic_cast<VXProgressTimer*>(game.findNode("vexa::VXProgressTimer"));
        if (bar && soundPhaseFrom < 0 && game.onScreen("LoadScene") && bar->getPercentage() > 0)
            soundPhaseFrom = game.frames();
        return game.onScreen("CoverScene");
    }, 6000);
    if (!covered) return false;
    game.sections().back().name = "loading";
    if (soundPhaseFrom >= 0) {
        const long first = long(game.sections().back().frames.size()) - (game.frames() - soundPhaseFrom) - 1;
        game.soundPhaseFirstFrame = std::max(0L, first);
    }

    game.beginSection("cover, sign-in");
    preparePlayer();
    return playkit::takeSignIn(game);
}

bool visitScreen(BenchDriver& game, const char* opener, const char* screen, const char* backButton, const char* home) {
    if (!game.tapUntil(opener, screen, [&] { return game.onScreen(screen); })) return false;
    game.step(60);
    return game.tapUntil(backButton, home, [&] { return game.onScreen(home); });
}

bool menuTour(BenchDriver& game) {
    game.beginSection("menu tour");
    // The sign-in's last tap may have gone on to the mode screen already.
    if (!enterModes(game)) return false;
    game.step(60);
    if (!game.tapUntil("mode1", "the level map", [&] { return game.onScreen("LevelScene"); })) return false;
    game.step(60);
    if (!visitScreen(game, "btn_13", "RoleScene", "ms_1", "LevelScene")) return false;
    if (!visitScreen(game, "btn_14", "PetScene", "ms_1", "LevelScene")) return false;
    if (!game.tapUntil("ms_1_0", "the mode screen", [&] { return game.onScreen("ModeScene"); })) return false;
    game.step(60);
    if (!visitScreen(game, "mode2", "ReadyScene", "ms_1_0", "ModeScene")) return false;
    if (!visitScreen(game, "find", "LotteryScene", "ms_1", "ModeScene")) return false;
    if (!game.tapUntil("shop", "the shop", [&] { return game.findNode("ShopWindow") != nullptr && game.shownWidget("closeBtn"); }))
        return false;
    game.step(60);
    if (!game.tapUntil("closeBtn", "the shop's closing", [&] {
            VXNode* shop = game.findNode("ShopWindow");
            return !shop || shop->getChildrenCount() == 0;
        }))
        return false;
    game.step(30);
    if (!game.tapUntil("ms_1", "the cover", [&] { return game.onScreen("CoverScene"); })) return false;
    game.step(60);
    return enterModes(game);
}

/** From the mode screen into a run of `mode`; the run's frames from its first moving frame. */
bool enterRun(BenchDriver& game, const std::string& mode) {
    game.step(30);
    if (mode == "level") {
        if (!game.tapUntil("mode1", "the level map", [&] { return game.onScreen("LevelScene"); })) return false;
        game.step(30);
        const int lives = prefs()->getIntegerForKey("LifeNumber");
        if (!game.tapUntil("Level_13", "the start", [&] { return prefs()->getIntegerForKey("LifeNumber") < lives; }))
            return false;
        if (!game.waitScene("GameScene", 900)) return false;
    } else if (mode == "standard" || mode == "advance") {
        const char* button = mode == "standard" ? "mode2" : "mode3";
        if (!game.tapUntil(button, "the ready screen", [&] { return game.onScreen("ReadyScene"); })) return false;
        game.step(30);
        // A run costs two lives; the screen leaves two seconds after the tap.
        const int lives = prefs()->getIntegerForKey("LifeNumber");
        if (!game.tapUntil("btn_16", "the start", [&] { return prefs()->getIntegerForKey("LifeNumber") < lives; }))
            return false;
        if (!game.waitScene("GameScene", 900)) return false;
    } else if (mode == "versus") {
        if (!game.tapUntil("mode4", "the world lobby", [&] { return game.onScreen("WorldScene"); })) return false;
        game.step(30);
        if (!game.tapUntil("buyBtn_1", "the matching screen", [&] { return game.onScreen("MatchingScene"); }))
            return false;
        if (!game.waitScene("GameScene", 20 * 60 + 120)) return false;
    } else {
        std::fprintf(stderr, "bench_game: no mode \"%s\"\n", mode.c_str());
        return false;
    }
    Player* runner = Player::sharePlayer();
    const float x = runner ? runner->getPositionX() : 0;
    return game.waitFor("the runner to move", [&] {
        return Player::sharePlayer() && Player::sharePlayer()->getPositionX() > x + 30;
    }, 900);
}

/** Leaves a run at its end or through the pause board, back to the mode screen. */
bool leaveRun(BenchDriver& game) {
    if (!playkit::leaveRun(game)) return false;
    return game.onScreen("ModeScene") ||
           game.tapUntil("ms_1_0", "the mode screen", [&] { return game.onScreen("ModeScene"); });
}

// ---------------------------------------------------------------------------------------------
// --tree: what one run frame draws, node by node and draw call by draw call.

void dumpTree(VXNode* node, int depth) {
    if (!node) return;
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string type = status == 0 && readable ? readable : typeid(*node).name();
    std::free(readable);
    std::string texture;
    if (VXTextureProtocol* t = dynamic_cast<VXTextureProtocol*>(node)) {
        if (VXTexture2D* tex = t->getTexture()) {
            char buf[64];
            std::snprintf(buf, sizeof(buf), " tex %u (%.0fx%.0f)", tex->getName(), tex->getContentSize().width,
                          tex->getContentSize().height);
            texture = buf;
        }
    }
    if (VXSprite* sprite = dynamic_cast<VXSprite*>(node)) {
        if (sprite->getBatchNode()) texture += " batched";
    }
    const unsigned children = node->getChildrenCount();
    std::fprintf(stderr, "%*s%s tag %d z %d%s%s children %u\n", depth * 2, "", type.c_str(), node->getTag(),
                 node->getZOrder(), node->isVisible() ? "" : " HIDDEN", texture.c_str(), children);
    if (!node->isVisible()) return;
    if (dynamic_cast<VXSpriteBatchNode*>(node) && children > 3) {
        std::fprintf(stderr, "%*s...\n", depth * 2 + 2, "");
        return;
    }
    VXArray* list = node->getChildren();
    for (unsigned i = 0; list && i < list->count(); ++i) dumpTree(static_cast<VXNode*>(list->objectAtIndex(i)), depth + 1);
}

void dumpFrame(BenchDriver& game) {
    GLCounter::logDraws(true);
    game.step(1);
    const auto draws = GLCounter::drawLog();
    GLCounter::logDraws(false);
    std::fprintf(stderr, "== %zu draw calls (texture, triangles):", draws.size());
    for (const auto& d : draws) std::fprintf(stderr, " %u:%ld", d.first, d.second);
    std::fprintf(stderr, "\n");
    dumpTree(VXDirector::sharedDirector()->getRunningScene(), 0);
}

// ---------------------------------------------------------------------------------------------
// The report.

double ms(int64_t ns) { return double(ns) / 1e6; }

struct Column {
    const char* name;
    const char* unit;
    double (*value)(const FrameRecord&);
};

const Column kColumns[] = {
    {"engine CPU", "ms", [](const FrameRecord& r) { return ms(r.engineCpu()); }},
    {"engine wall", "ms", [](const FrameRecord& r) { return ms(r.engineWall()); }},
    {"  input", "ms", [](const FrameRecord& r) { return ms(r.wall[kInput]); }},
    {"  scheduler", "ms", [](const FrameRecord& r) { return ms(r.wall[kScheduler]); }},
    {"  visit", "ms", [](const FrameRecord& r) { return ms(r.wall[kVisit]); }},
    {"    draw submission", "ms", [](const FrameRecord& r) { return ms(r.visitGlNanos); }},
    {"  present", "ms", [](const FrameRecord& r) { return ms(r.wall[kPresent]); }},
    {"raster wait", "ms", [](const FrameRecord& r) { return ms(r.wall[kRaster]); }},
    {"whole frame", "ms", [](const FrameRecord& r) { return ms(r.rawWall); }},
    {"draw calls", "", [](const FrameRecord& r) { return double(r.gl.drawCalls); }},
    {"texture binds", "", [](const FrameRecord& r) { return double(r.gl.textureBinds); }},
    {"quads", "", [](const FrameRecord& r) { return double(r.gl.triangles) / 2; }},
    {"upload KB", "", [](const FrameRecord& r) { return double(r.gl.uploadBytes) / 1024; }},
};

std::vector<const FrameRecord*> timedFrames(const Section& s, size_t from = 0) {
    std::vector<const FrameRecord*> out;
    for (size_t i = from; i < s.frames.size(); ++i) {
        if (i < s.recorded.size() && s.recorded[i]) continue;
        out.push_back(&s.frames[i]);
    }
    return out;
}

void printSection(const Section& s, size_t from = 0) {
    const std::vector<const FrameRecord*> frames = timedFrames(s, from);
    std::printf("\n%s: %zu frames timed", s.name.c_str(), frames.size());
    if (frames.size() != s.frames.size() - from) std::printf(" (%zu written down for the ceiling, not timed)", s.frames.size() - from - frames.size());
    std::printf("; peak resident memory %.1f MB (at its end %.1f MB anonymous, of which %d textures %.1f MB; %.1f MB "
                "of mapped files)\n",
                s.peakRssKb / 1024.0, s.anonKb / 1024.0, s.textures, s.textureKb / 1024.0, s.fileKb / 1024.0);
    std::printf("  %-22s %9s %9s %9s %9s %9s\n", "", "p50", "p95", "p99", "max", "mean");
    for (const Column& c : kColumns) {
        std::vector<double> v;
        v.reserve(frames.size());
        for (const FrameRecord* r : frames) v.push_back(c.value(*r));
        const Spread sp = Spread::of(v);
        const bool counts = c.unit[0] == 0;
        const char* f = counts ? "  %-22s %9.0f %9.0f %9.0f %9.0f %9.1f\n" : "  %-22s %9.3f %9.3f %9.3f %9.3f %9.3f\n";
        std::printf(f, (std::string(c.name) + (counts ? "" : " (ms)")).c_str(), sp.p50, sp.p95, sp.p99, sp.max, sp.mean);
    }
}

struct Longest {
    const Section* section;
    size_t index;
    const FrameRecord* frame;
};

void printLongest(const std::vector<Section>& sections, const char* title, bool (*which)(const Section&), size_t count) {
    std::vector<Longest> all;
    for (const Section& s : sections) {
        if (!which(s)) continue;
        for (size_t i = 0; i < s.frames.size(); ++i) {
            if (i < s.recorded.size() && s.recorded[i]) continue;
            all.push_back({&s, i, &s.frames[i]});
        }
    }
    std::sort(all.begin(), all.end(),
              [](const Longest& a, const Longest& b) { return a.frame->engineWall() > b.frame->engineWall(); });
    std::printf("\n%s\n", title);
    for (size_t i = 0; i < all.size() && i < count; ++i) {
        const FrameRecord& r = *all[i].frame;
        const int phase = r.longestPhase();
        std::printf("  %7.2f ms engine wall (%6.2f ms CPU), %s frame %zu on %s: %s %.2f ms%s%s\n", ms(r.engineWall()),
                    ms(r.engineCpu()), all[i].section->name.c_str(), all[i].index, r.scene.c_str(), phaseName(phase),
                    ms(r.wall[phase]), r.sceneChanged ? ", scene change" : "",
                    r.gl.textureUploads ? (", " + std::to_string(r.gl.textureUploads) + " texture uploads").c_str() : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    msSinceProcessStart();  // reads the start time while it is fresh
    Options o;
    FairnessOptions fairness;
    bool fair = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fairness") {
            fair = true;
        } else if (a == "--seeds" && i + 1 < argc) {
            fairness.seeds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--run-frames" && i + 1 < argc) {
            fairness.runFrames = std::atoi(argv[++i]);
        } else if (a == "--trace") {
            fairness.trace = true;
        } else if (a == "--shots" && i + 1 < argc) {
            fairness.shots = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            o.runFrames = std::atoi(argv[++i]);
        } else if (a == "--bundle" && i + 1 < argc) {
            o.bundle = argv[++i];
        } else if (a == "--modes" && i + 1 < argc) {
            o.modes.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                if (comma > at) o.modes.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (a == "--keep-quads" && i + 1 < argc) {
            o.keepQuads = argv[++i];
        } else if (a == "--tree" && i + 1 < argc) {
            o.treeFrame = std::atoi(argv[++i]);
        } else if (a == "--plain-sprites") {
            s_plainSprites = true;
        } else if (a == "--no-ceiling") {
            o.ceiling = false;
        } else if (a == "--frames-csv" && i + 1 < argc) {
            o.csv = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_game [--frames F] [--bundle DIR] [--modes level,standard,advance,versus] "
                         "[--no-ceiling] [--frames-csv FILE] [--keep-quads FILE] [--tree FRAME] [--plain-sprites]\n"
                         "       bench_game --fairness [--seeds N] [--run-frames F] [--bundle DIR] [--shots DIR] [--trace]\n");
            return 2;
        }
    }
    if (o.bundle.empty()) o.bundle = selfDir() + "Resources/";
    if (fair) {
        fairness.bundle = o.bundle;
        return runFairness(fairness);
    }
    char scratch[] = "/tmp/vexa-game-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string dir = std::string(scratch) + "/";

    // A Friday morning, the same for every run of the benchmark.
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 4;
    date.tm_mday = 10;
    date.tm_hour = 10;
    date.tm_isdst = -1;
    // The revive window's video is granted, so that a run the player loses goes on.
    setenv("TAMBER_GRANT_REWARDED_VIDEOS", "1", 1);
    BenchDriver game(o.bundle, dir + "data", std::mktime(&date), 20240510);
    bool ok = firstLaunch(game);
    const double coverMs = game.firstFrameOf("CoverScene");
    if (ok) ok = menuTour(game);

    std::map<std::string, std::vector<CeilingRound>> ceilings;
    std::map<std::string, RunnerTally> tallies;
    for (size_t m = 0; ok && m < o.modes.size(); ++m) {
        const std::string& mode = o.modes[m];
        game.beginSection("entering the " + mode + " run");
        if (!(ok = enterRun(game, mode))) break;
        Section& run = game.beginSection("run: " + mode);
        playkit::RunnerBot player(game);
        player.setReviving(true);
        const int chunk = 600, every = 6;
        for (int f = 0; f < o.runFrames; ++f) {
            const bool record = o.ceiling && f % every == every - 1;
            if (record && f % chunk == every - 1) GLCounter::startRecording(800, 480);
            game.setRecording(record);
            if (f == o.treeFrame) dumpFrame(game);
            player.frame();
            if (o.ceiling && (f % chunk == chunk - 1 || f == o.runFrames - 1)) {
                game.setRecording(false);
                const QuadRecording recording = GLCounter::stopRecording();
                const std::string file = dir + "frames.quads";
                if (!recording.frames.empty() && recording.write(file)) {
                    CeilingRound round;
                    std::vector<double> wall;
                    for (size_t i = run.frames.size() - std::min<size_t>(run.frames.size(), chunk); i < run.frames.size(); ++i) {
                        if (!run.recorded[i]) wall.push_back(ms(run.frames[i].rawWall));
                    }
                    round.gameMedianMs = Spread::of(wall).p50;
                    round.rawMedianMs = runRaw(file, long(recording.frames.size()) * 3, &round.quadsPerFrame,
                                               &round.textures, &round.drawsPerFrame);
                    if (round.rawMedianMs > 0) ceilings[mode].push_back(round);
                }
                if (o.keepQuads.empty() || std::rename(file.c_str(), o.keepQuads.c_str()) != 0) std::remove(file.c_str());
            }
        }
        game.setRecording(false);
        tallies[mode] = {player.jumps(), player.attacks(), player.deaths(), player.revives()};
        game.beginSection("leaving the " + mode + " run");
        if (!(ok = leaveRun(game))) break;
    }
    game.beginSection("end");
    game.shutdown();

    // The report.
    std::vector<Section>& sections = game.sections();
    std::printf("\n== game benchmark: %d frames per run, clock stepped 1/60 s, headless\n", o.runFrames);
    for (const Section& s : sections) {
        if (s.frames.empty() || s.name == "start" || s.name == "end") continue;
        printSection(s);
    }
    for (const auto& t : tallies) {
        std::printf("\nrun: %s — the player jumped %d times, attacked %d times; the runner died %d times (%d revived)\n",
                    t.first.c_str(), t.second.jumps, t.second.attacks, t.second.deaths, t.second.revives);
    }

    std::printf("\nstart-up (wall time from process start, stepped clock: frames drawn back to back)\n");
    std::printf("  first frame drawn (loading screen)   %8.0f ms\n", game.firstFrameMs());
    std::printf("  first cover frame drawn              %8.0f ms\n", coverMs);
    double coverThreadCpu = 0, coverProcessCpu = 0;
    if (game.firstFrameCpuOf("CoverScene", &coverThreadCpu, &coverProcessCpu)) {
        std::printf("  CPU by then: main thread %.0f ms, whole process %.0f ms (the rest of the wall time is spent waiting for a core, the disk or the rasteriser)\n",
                    coverThreadCpu, coverProcessCpu);
    }
    for (const Section& s : sections) {
        if (s.name != "loading" || game.soundPhaseFirstFrame < 0) continue;
        double timed = 0;
        for (size_t i = size_t(game.soundPhaseFirstFrame); i < s.frames.size(); ++i) timed += ms(s.frames[i].rawWall);
        std::printf("  of which the timed sound phase       %8.0f ms (%zu frames of the loading screen's 5.7 s)\n", timed,
                    s.frames.size() - size_t(game.soundPhaseFirstFrame));
        std::printf("  first cover frame without it         %8.0f ms\n", coverMs - timed);
    }

    printLongest(sections, "longest frames outside the loading screen (engine wall time, rasteriser excluded):",
                 [](const Section& s) { return s.name != "loading" && s.name != "start"; }, 8);

    if (!ceilings.empty()) {
        std::printf("\nrun frame rate against bench_raw_quads drawing the same quads with the same textures\n");
        std::printf("  (median whole-frame time of each 600-frame stretch, rasteriser included, each frame finished)\n");
        std::printf("  %-10s %8s %8s %8s %10s %10s %8s\n", "mode", "quads", "textures", "draws", "run fps", "raw fps", "ratio");
        for (const auto& c : ceilings) {
            std::vector<double> ratios, game, raw, quads, draws;
            int textures = 0;
            for (const CeilingRound& r : c.second) {
                ratios.push_back(r.rawMedianMs / r.gameMedianMs);
                game.push_back(1000.0 / r.gameMedianMs);
                raw.push_back(1000.0 / r.rawMedianMs);
                quads.push_back(r.quadsPerFrame);
                draws.push_back(r.drawsPerFrame);
                textures = std::max(textures, r.textures);
            }
            std::printf("  %-10s %8.0f %8d %8.1f %10.1f %10.1f %8.2f\n", c.first.c_str(), Spread::of(quads).p50, textures,
                        Spread::of(draws).p50, Spread::of(game).p50, Spread::of(raw).p50, Spread::of(ratios).p50);
        }
    }

    if (!o.csv.empty()) {
        FILE* f = std::fopen(o.csv.c_str(), "w");
        if (f) {
            std::fprintf(f, "section,frame,scene,input,scheduler,visit,gl,raster,present,cpu,draws,binds,quads,recorded\n");
            for (const Section& s : sections) {
                for (size_t i = 0; i < s.frames.size(); ++i) {
                    const FrameRecord& r = s.frames[i];
                    std::fprintf(f, "%s,%zu,%s,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%d,%d,%ld,%d\n", s.name.c_str(), i,
                                 r.scene.c_str(), ms(r.wall[kInput]), ms(r.wall[kScheduler]), ms(r.wall[kVisit]),
                                 ms(r.gl.glNanos), ms(r.wall[kRaster]), ms(r.wall[kPresent]), ms(r.engineCpu()),
                                 r.gl.drawCalls, r.gl.textureBinds, r.gl.triangles / 2,
                                 i < s.recorded.size() && s.recorded[i] ? 1 : 0);
                }
            }
            std::fclose(f);
        }
    }
    removeTree(scratch);
    if (!ok) {
        std::printf("\nbench_game: the play did not get through (see above); the figures cover what was played\n");
        return 1;
    }
    return 0;
}
