/*
 * Runs each play-through in a forked child process, captures the program's standard output so a
 * test can search its log, and adds failure reports and screenshots to the game driver. LogTap
 * points stdout at a pipe when it is built; a background thread copies each chunk back to the real
 * stdout and splits it into lines under a mutex; its destructor restores stdout, which ends that
 * thread. PlayDriver appends the tail of its m_log to every state() report, and numbers its
 * screenshots in the order they are taken, in a folder named after the play-through.
 */
#include "PlayDriver.h"

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "VXCommandRun.h"
#include "VXPixels.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXScreenshot.h"

using namespace vexa;

namespace playtest {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Flushing before the fork keeps buffered output from being written twice, once by each process.
void inFreshProcess(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        body();
        // The child's failures stay in the child; the parent learns of them only through this exit
        // code.
        const bool failed = ::testing::Test::HasFailure();
        std::fflush(stdout);
        // exit, not _exit: the leak check runs at exit.
        std::exit(failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A crash or kill in the child fails here with the signal's number, instead of reading a
    // meaningless exit status.
    ASSERT_TRUE(WIFEXITED(status)) << "the play-through's process ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the play-through failed (its messages are above; 23 is a leak report)";
}

// ---------------------------------------------------------------------------------------------
// LogTap

LogTap::LogTap() {
    int fds[2];
    // If the pipe cannot be made, nothing is redirected and no thread starts.
    if (pipe(fds) != 0) return;
    // Text already buffered for the real stdout must leave before stdout is redirected, or it
    // would land in the captured log.
    std::fflush(stdout);
    m_savedFd = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    // After dup2, stdout is the pipe's only write end, so restoring stdout later closes the last
    // writer and lets the reader see end of file.
    close(fds[1]);
    m_readFd = fds[0];
    m_thread = std::thread([this] { pump(); });
}

LogTap::~LogTap() {
    // The constructor gave up before redirecting, so there is nothing to undo.
    if (m_savedFd < 0) return;
    std::fflush(stdout);
    // Closing the last writer ends the copy.
    dup2(m_savedFd, STDOUT_FILENO);
    close(m_savedFd);
    if (m_thread.joinable()) m_thread.join();
    close(m_readFd);
}

// Each chunk is echoed to the saved stdout and then split at newlines: with the chunk "a\nb", the
// line "a" is stored and "b" waits in m_partial for its newline.
void LogTap::pump() {
    char buf[4096];
    for (;;) {
        const ssize_t n = read(m_readFd, buf, sizeof(buf));
        // A signal caught on this thread interrupts the read; only the writers' end stops it.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = write(m_savedFd, buf + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            // If the echo fails, the rest of this chunk is not echoed, but the whole chunk is
            // still recorded below.
            if (w <= 0) break;
            written += w;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_partial.append(buf, static_cast<size_t>(n));
        size_t end;
        while ((end = m_partial.find('\n')) != std::string::npos) {
            m_lines.push_back(m_partial.substr(0, end));
            m_partial.erase(0, end + 1);
        }
    }
}

// It waits while FIONREAD reports unread bytes in the pipe, for at most 20 tries of 1 ms each,
// then returns a copy of the lines taken so far.
std::vector<std::string> LogTap::lines() {
    std::fflush(stdout);
    // The copy runs on its own thread: give it a moment to catch up with what was just written.
    for (int i = 0; i < 20; ++i) {
        int pending = 0;
        if (ioctl(m_readFd, FIONREAD, &pending) != 0 || pending == 0) break;
        usleep(1000);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::string LogTap::tail(size_t count) {
    const std::vector<std::string> all = lines();
    std::string out;
    // It starts count lines from the end: with 3 lines and a count of 10 it starts at 0, and with
    // 30 lines and a count of 10 it starts at 20.
    for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
    return out;
}

std::vector<std::string> LogTap::loadFailures() {
    // Matching ignores case and looks for substrings, so "Errors" matches "error"; a line that
    // matches several words is listed once.
    static const char* const kWords[] = {"missing", "not found", "cannot", "can't", "could not", "couldn't",
                                         "failed", "fails", "unable", "no such", "not loaded", "error"};
    std::vector<std::string> found;
    for (const std::string& line : lines()) {
        const std::string l = lower(line);
        for (const char* word : kWords) {
            if (l.find(word) != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

size_t LogTap::count(const std::string& text) {
    size_t n = 0;
    // It counts the lines that contain the text, not the number of times the text occurs.
    for (const std::string& line : lines()) n += line.find(text) != std::string::npos;
    return n;
}

// ---------------------------------------------------------------------------------------------
// PlayDriver

PlayDriver::PlayDriver(const std::string& name, const std::string& data)
    : playkit::GameDriver(bundleDir(), data), m_name(name), m_out(testkit::testOutputDir() + "play/" + name + "/") {
    playkit::makeFolders(m_out);
}

PlayDriver::~PlayDriver() { shutdown(); }

// TAMBER_PLAY_BUNDLE overrides the Resources folder beside the executable; an empty value counts
// as unset. The trailing slash lets callers append file names directly.
std::string PlayDriver::bundleDir() {
    const char* env = std::getenv("TAMBER_PLAY_BUNDLE");
    std::string dir = env && *env ? env : testkit::besideSelf("Resources");
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string PlayDriver::state() { return playkit::GameDriver::state() + "  last log lines:\n" + m_log.tail(); }

void PlayDriver::fail(const std::string& message) { ADD_FAILURE() << message << "\n" << state(); }

std::string PlayDriver::shot(const std::string& stepName) {
    const std::vector<uint8_t> pixels = grab();
    char prefix[16];
    // The zero-padded "01-", "02-" prefix makes the files sort in the order they were taken.
    std::snprintf(prefix, sizeof(prefix), "%02d-", ++m_shots);
    const std::string path = m_out + prefix + stepName + ".png";
    const int w = view() ? view()->getWidth() : 0;
    const int h = view() ? view()->getHeight() : 0;
    // A frame needs w × h × 4 bytes of RGBA; with no view, w and h are 0, and the empty frame is
    // reported as not drawn.
    if (pixels.size() != static_cast<size_t>(w) * h * 4 || pixels.empty()) {
        ADD_FAILURE() << "no frame was drawn for " << stepName;
        return path;
    }
    vxWritePNG(path, pixels.data(), w, h, true);
    bool oneColour = true;
    // It compares only the red, green and blue of each pixel with the first pixel and ignores
    // alpha, so a frame that is all one colour fails.
    for (size_t i = 4; i < pixels.size() && oneColour; i += 4) {
        oneColour = pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    }
    EXPECT_FALSE(oneColour) << stepName << ": the screen \"" << sceneName() << "\" drew one colour only (" << path
                            << ")";
    return path;
}

void PlayDriver::expectNoLoadFailures() {
    const std::vector<std::string> failures = m_log.loadFailures();
    std::string listed;
    for (const std::string& line : failures) listed += "    " + line + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " log lines tell of missing or unloadable files:\n" << listed;
}

}  // namespace playtest
