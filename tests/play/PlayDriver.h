// Plays the whole game headless, as a player would, through the play kit's driver (see
// tools/playkit/GameDriver.h) over the generated resource bundle and a data folder of the test's
// own. Waits that run out fail the test with the scene stack, the running scene and the last log
// lines. Every step can leave a screenshot in the test's output folder
// ($VEXA_TEST_OUTPUT/play/<name>/), and the engine's log is kept for checks.
//
// Each play-through runs in a process of its own (inFreshProcess): the game keeps its tables in
// static storage, as a fresh process starts them, and the leak check at that process's exit
// covers the scenes it left behind.
#ifndef TAMBER_TESTS_PLAY_PLAYDRIVER_H
#define TAMBER_TESTS_PLAY_PLAYDRIVER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameDriver.h"
#include "HumanBot.h"
#include "RunnerBot.h"

namespace playtest {

using playkit::localTime;

/** Runs `body` in a forked child and expects it to end with status 0 (no failed expectation, no
 *  leak reported at its exit). Nothing of the game may have run in this process before. */
void inFreshProcess(const std::function<void()>& body);

/** The engine's log (standard output) copied line by line while it is installed, still shown. */
class LogTap {
public:
    LogTap();
    ~LogTap();
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    std::vector<std::string> lines();
    /** The last `count` lines, one string. */
    std::string tail(size_t count = 25);
    /** Lines that tell of a file that is missing or could not be loaded or read. */
    std::vector<std::string> loadFailures();
    /** Lines containing `text`. */
    size_t count(const std::string& text);

private:
    void pump();
    int m_savedFd = -1;
    int m_readFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::string m_partial;
};

/** The play kit's driver with what a play-through adds: the failures of the play as failed
 *  expectations, screenshots in the output folder and the engine's log. */
class PlayDriver : public playkit::GameDriver {
public:
    /** `name` names the output folder; `data` is the data folder (made when missing). */
    PlayDriver(const std::string& name, const std::string& data);
    ~PlayDriver() override;

    /** The generated bundle: $TAMBER_PLAY_BUNDLE, else Resources/ beside the test binary. */
    static std::string bundleDir();

    /** Several lines about where the game is, with the last log lines. */
    std::string state() override;
    /** A failed expectation of the test, with the state of the game. */
    void fail(const std::string& message) override;

    // Pictures and the log.

    /** Draws the next frame, saves it as "<NN>-<step>.png" in the output folder and expects it
     *  not to be of one colour. Returns the path. */
    std::string shot(const std::string& step);
    const std::string& outputDir() const { return m_out; }
    LogTap& log() { return m_log; }
    /** Expects no line of the log to tell of a missing or unloadable file. */
    void expectNoLoadFailures();

private:
    std::string m_name;
    std::string m_out;
    LogTap m_log;
    int m_shots = 0;
};

using playkit::HumanBot;
using playkit::RunnerBot;

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_PLAYDRIVER_H
