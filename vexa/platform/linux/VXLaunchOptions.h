// Linux stand-in: what the phone's launch gives the application (its bundle, its writable
// folders, whether a screen exists), taken here from the command line and the environment.
#ifndef VEXA_PLATFORM_LINUX_VXLAUNCHOPTIONS_H
#define VEXA_PLATFORM_LINUX_VXLAUNCHOPTIONS_H

#include <string>

#include "platform/VXPlatformMacros.h"

struct stat;

NS_VX_BEGIN

struct VXLaunchOptions {
    bool headless = false;   // offscreen GL, no window
    long frames = -1;        // stop after this many frames; -1 runs until the window closes
    std::string screenshot;  // PNG of the last frame, when set
    std::string bundleDir;   // read-only resources, ends in "/"
    std::string dataDir;     // writable data (documents, caches, preferences), ends in "/"
    std::string cacheDir;    // writable caches, ends in "/"
    std::string language;    // overrides the environment's language when set

    /** The options of this process (filled by `parse`, defaults otherwise). */
    static VXLaunchOptions& shared();

    /** Reads `--headless`, `--frames N`, `--screenshot FILE`, `--bundle DIR`, `--data DIR`,
     *  `--language CODE`. Returns false with a one-line `error` on a bad argument. */
    bool parse(int argc, const char* const* argv, std::string* error);

    /** True when `bundleDir` (as given, before `applyDefaults`) is empty or names an existing
     *  folder; false with a one-line `error` when it names a file or nothing. */
    bool checkBundle(std::string* error) const;

    /** Fills unset folders: the bundle is "Resources/" beside the executable; data and
     *  caches go under $XDG_DATA_HOME and $XDG_CACHE_HOME (or ~/.local/share, ~/.cache). Only
     *  absolute XDG folders count, and none that other users may write in (refused with one log
     *  line); the home is $HOME or else the account's entry in the password database, and none
     *  that other users may write in. Without one both stay "". */
    void applyDefaults(const std::string& executablePath, const std::string& appName);

    /** The data folder `applyDefaults` gives `appName`: "$XDG_DATA_HOME/<appName>/" (or
     *  "~/.local/share/<appName>/"); "" without a home. */
    static std::string defaultDataDir(const std::string& appName);

    /** Why `defaultDataDir` is "" (for instance "$HOME /home/x is writable by other users");
     *  "" when it names a folder. */
    static std::string noDataFolderReason();
    /** The shared options' cache folder without a final "/"; "" when none is set. */
    static std::string cachesFolder();

    /** The running program's file name, without its folder. */
    static std::string programName();

    /** The writable documents folder: "documents/" in the data folder ("" without one). */
    std::string documentsDir() const;

    /** Creates the data, documents and cache folders with their parents. Returns false with a
     *  one-line `error` naming a folder that cannot be made; a data folder that is not there and
     *  cannot be made (a part of its path missing or no folder) is not this one's to say: the
     *  preferences store says it, in one line. */
    bool createFolders(std::string* error) const;
    /** Creates `folder` and its parents; false with the failing folder and the system's reason in
     *  `error` (errno set), and that folder in `failed`. `look` stats a part that is there already
     *  (::stat by default). */
    static bool makeFolders(const std::string& folder, std::string* error, int (*look)(const char*, struct stat*) = nullptr,
                            std::string* failed = nullptr);

    /** True when the environment names an X11 or Wayland display. */
    static bool hasDisplay();
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXLAUNCHOPTIONS_H
