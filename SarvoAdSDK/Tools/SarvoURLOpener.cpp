/*
 * Opens web addresses with xdg-open. openURL checks the address with isWebAddress and then runs
 * the test launcher if one is set, or else spawn. spawn starts the program and reaps it on a
 * detached thread.
 */
#include "Tools/SarvoURLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "platform/VXCommon.h"

extern char** environ;

namespace {

SarvoURLOpener::Launcher& launcher() {
    static SarvoURLOpener::Launcher l;
    return l;
}

bool spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers point into the strings of args, which outlive the posix_spawnp call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        vexa::VXLog("sarvo: cannot start %s: %s", argv[0], std::strerror(rc));
        return false;
    }
    try {
        std::thread([pid] {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait for it: it stays a zombie until the program ends, and the page opens.
    }
    return true;
}

}  // namespace

bool SarvoURLOpener::isWebAddress(const std::string& url) {
    size_t rest;
    // compare on a shorter string just reports a mismatch and does not throw.
    if (url.compare(0, 7, "http://") == 0) {
        rest = 7;
    } else if (url.compare(0, 8, "https://") == 0) {
        rest = 8;
    } else {
        return false;
    }
    if (url.size() <= rest || url[rest] == '/' || url[rest] == ':') return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool SarvoURLOpener::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        vexa::VXLog("sarvo: refusing to open an address that is not http or https");
        return false;
    }
    vexa::VXLog("sarvo: opening %s", url.c_str());
    const std::vector<std::string> argv = {"xdg-open", url};
    return launcher() ? launcher()(argv) : spawn(argv);
}

void SarvoURLOpener::setLauncher(Launcher l) { launcher() = std::move(l); }
