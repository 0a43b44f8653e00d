// Linux stand-in for opening an address in the system browser: `xdg-open` started without a
// shell, the address as its single argument; the child is reaped on a helper thread. Only
// http and https addresses are opened (they come from the ad server, which is not trusted);
// others are logged and refused. Dependencies: posix_spawnp, xdg-utils at run time.
#ifndef SARVO_TOOLS_SARVOURLOPENER_H
#define SARVO_TOOLS_SARVOURLOPENER_H

#include <functional>
#include <string>
#include <vector>

class SarvoURLOpener {
public:
    /** Opens `url`; false when it is refused or the browser cannot be started (logged). */
    static bool openURL(const std::string& url);
    /** True for an http or https address with a host and no control characters or spaces. */
    static bool isWebAddress(const std::string& url);

    /** Replaces the process start (argument vector) for tests; an empty function restores it. */
    typedef std::function<bool(const std::vector<std::string>& argv)> Launcher;
    static void setLauncher(Launcher launcher);
};

#endif  // SARVO_TOOLS_SARVOURLOPENER_H
