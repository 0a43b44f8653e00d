#include "platform/linux/VXLaunchOptions.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// `dir` from the working folder: file lookups tell bundle names from full paths by the leading
// "/", so a folder given relative (a program started as build/bin/tamber, --bundle res) must
// not stay relative.
std::string absolute(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return dir;
    // Joined and with "." and ".." resolved by name (the folders need not exist yet).
    const std::string joined = withSlash(cwd) + dir;
    std::string out;
    size_t start = 1;
    while (start < joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            out.erase(out.empty() ? 0 : out.rfind('/'));
        } else if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        start = end + 1;
    }
    return out + "/";
}

// Whether other users may write in `folder`: what is kept there would be theirs to change.
bool writableByOthers(const std::string& folder) {
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWOTH);
}

// The account's home folder: $HOME when it names one, else the password database's entry; ""
// when there is none, or when other users may write in it, with the reason in `why`.
std::string homeFolder(std::string* why) {
    const char* env = std::getenv("HOME");
    if (env && env[0] == '/') {
        if (!writableByOthers(env)) return env;
        *why = std::string("$HOME ") + env + " is writable by other users";
        return std::string();
    }
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/') {
        *why = "no $HOME and no home folder in the password database";
        return std::string();
    }
    if (!writableByOthers(found->pw_dir)) return found->pw_dir;
    *why = std::string("the home folder ") + found->pw_dir + " is writable by other users";
    return std::string();
}

// An XDG base folder ending in "/": the variable when it names an absolute folder (the XDG rules
// ignore a relative one) that other users may not write in, else `inHome` in the home folder; ""
// without either, with the reason in `why`. A variable refused for the home's folder is logged
// once per process.
std::string baseFolder(const char* variable, const char* inHome, std::string* why = nullptr) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/' && !writableByOthers(v)) return withSlash(v);
    std::string noHome;
    const std::string home = homeFolder(&noHome);
    const std::string refused = v && v[0] == '/' ? std::string("$") + variable + " " + v + " is writable by other users" : "";
    if (home.empty()) {
        if (why) *why = refused.empty() ? noHome : refused + ", and " + noHome;
        return std::string();
    }
    const std::string base = withSlash(home) + inHome;
    static std::set<std::string> said;
    if (!refused.empty() && said.insert(refused).second) {
        VXLog("%s: not used; %s is used instead", refused.c_str(), base.c_str());
    }
    return base;
}

}  // namespace

VXLaunchOptions& VXLaunchOptions::shared() {
    static VXLaunchOptions options;
    return options;
}

bool VXLaunchOptions::hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool VXLaunchOptions::parse(int argc, const char* const* argv, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!value(&v)) return fail("--frames needs a number");
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(v.c_str(), &end, 10);
            if (errno || end == v.c_str() || *end || n < 0) return fail("--frames needs a number >= 0, not '" + v + "'");
            frames = n;
        } else if (arg == "--screenshot") {
            if (!value(&screenshot) || screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (arg == "--bundle") {
            if (!value(&v) || v.empty()) return fail("--bundle needs a folder");
            bundleDir = withSlash(v);
        } else if (arg == "--data") {
            if (!value(&v) || v.empty()) return fail("--data needs a folder");
            dataDir = withSlash(v);
        } else if (arg == "--language") {
            if (!value(&language) || language.empty()) return fail("--language needs a code such as pt_BR");
        } else {
            return fail("unknown argument '" + arg + "'");
        }
    }
    if (!hasDisplay()) headless = true;
    return true;
}

bool VXLaunchOptions::checkBundle(std::string* error) const {
    if (bundleDir.empty()) return true;
    // Without its resources the program could only fail file by file, further on.
    std::string folder = bundleDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    std::string why;
    if (::stat(folder.c_str(), &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        why = "not a folder";
    } else {
        return true;
    }
    if (error) *error = "--bundle " + folder + ": " + why;
    return false;
}

void VXLaunchOptions::applyDefaults(const std::string& executablePath, const std::string& appName) {
    if (bundleDir.empty()) {
        const size_t slash = executablePath.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string("./") : executablePath.substr(0, slash + 1);
        bundleDir = dir + "Resources/";
    }
    if (dataDir.empty()) {
        dataDir = defaultDataDir(appName);
        if (cacheDir.empty()) {
            const std::string base = baseFolder("XDG_CACHE_HOME", ".cache/");
            if (!base.empty()) cacheDir = base + appName + "/";
        }
    }
    // Without a home there is no data folder: nothing is written anywhere then.
    if (cacheDir.empty() && !dataDir.empty()) cacheDir = dataDir + "caches/";
    bundleDir = absolute(bundleDir);
    dataDir = absolute(dataDir);
    cacheDir = absolute(cacheDir);
}

std::string VXLaunchOptions::defaultDataDir(const std::string& appName) {
    const std::string base = baseFolder("XDG_DATA_HOME", ".local/share/");
    return base.empty() ? std::string() : base + appName + "/";
}

std::string VXLaunchOptions::noDataFolderReason() {
    std::string why;
    return baseFolder("XDG_DATA_HOME", ".local/share/", &why).empty() ? why : std::string();
}

std::string VXLaunchOptions::programName() {
    const char* name = program_invocation_short_name;
    return (name && *name) ? std::string(name) : std::string("vexa");
}

std::string VXLaunchOptions::documentsDir() const {
    return dataDir.empty() ? std::string() : dataDir + "documents/";
}

bool VXLaunchOptions::makeFolders(const std::string& folder, std::string* error, int (*look)(const char*, struct stat*),
                                  std::string* failed) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        int err = errno;
        const char* what = "create";
        struct stat st;
        if (err == EEXIST) {
            // Something is there: a folder, something else, or what the disk cannot tell.
            if ((look ? look(part.c_str(), &st) : ::stat(part.c_str(), &st)) != 0) {
                err = errno;
                what = "look at";
            } else if (S_ISDIR(st.st_mode)) {
                continue;
            } else {
                err = ENOTDIR;
            }
        }
        if (error) *error = std::string("cannot ") + what + " folder " + part + ": " + std::strerror(err);
        if (failed) *failed = part;
        errno = err;
        return false;
    }
    return true;
}

bool VXLaunchOptions::createFolders(std::string* error) const {
    std::string data = dataDir;
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    for (const std::string& folder : {dataDir, documentsDir(), cacheDir}) {
        std::string why, part;
        if (folder.empty() || makeFolders(folder, &why, nullptr, &part)) continue;
        // A data folder that is not there and cannot be made (a link that leads nowhere, a file in
        // its way) is the store's line, which says what becomes of the saved progress.
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        const bool ofData = absent && !data.empty() && !part.empty() && data.compare(0, part.size(), part) == 0 &&
                            (part.size() == data.size() || data[part.size()] == '/' || part == "/");
        if (ofData) continue;
        if (error) *error = why;
        return false;
    }
    return true;
}

std::string VXLaunchOptions::cachesFolder() {
    std::string folder = shared().cacheDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

NS_VX_END
