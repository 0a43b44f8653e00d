/*
 * Helpers for tests that run other programs: locating the test executable, quoting arguments,
 * running shell commands with their combined output captured, and counting matches in that output.
 */
#include "VXCommandRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace vexa {
namespace testkit {

std::string selfPath() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the length comes from n; a failure gives an empty string.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string besideSelf(const std::string& name) {
    const std::string self = selfPath();
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the result is just `name`.
    return self.substr(0, self.rfind('/') + 1) + name;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

int runCommand(const std::string& command, std::string* output) {
    // stderr is merged into stdout, so `output` collects both.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) output->append(buf, n);
    const int status = pclose(pipe);
    // Returns the exit code, or -1 when popen fails or the command did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool onPath(const std::string& program) {
    std::string ignored;
    // `command -v` exits with 0 only when the shell can find the program.
    return runCommand("command -v " + program + " >/dev/null", &ignored) == 0;
}

size_t countIn(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one past each match, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace testkit
}  // namespace vexa
