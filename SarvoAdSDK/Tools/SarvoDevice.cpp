/*
 * Supplies device details from the Linux host. The identifier is an MD5 of the machine id and
 * bundle id. Version and model come from uname. The screen size is the set value, else the
 * director's window size, else a default. Bundle values come from fields that the setters fill.
 */
#include "Tools/SarvoDevice.h"

#include <sys/utsname.h>

#include <cstdio>

#include "Tools/SarvoMD5.h"
#include "platform/VXCommon.h"
#include "VXDirector.h"

namespace {

// Reads at most 127 bytes of the first line and strips trailing newline and carriage-return
// characters; an unreadable or empty file gives empty text.
std::string readFirstLine(const char* path) {
    FILE* f = std::fopen(path, "re");
    if (!f) return std::string();
    char buf[128] = {0};
    const bool ok = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!ok) return std::string();
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

SarvoDevice* SarvoDevice::sharedInstance() {
    static SarvoDevice* instance = new SarvoDevice();
    return instance;
}

std::string SarvoDevice::identifierForVendor() {
    std::string machine = readFirstLine("/etc/machine-id");
    if (machine.empty()) machine = readFirstLine("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        // The static flag means the missing-id warning is logged once per process however often
        // this is called.
        static bool warned = false;
        if (!warned) vexa::VXLog("sarvo: no machine id: the vendor identifier is the zero UUID");
        warned = true;
        return "00000000-0000-0000-0000-000000000000";
    }
    // The bundle id is part of the digest, so two applications on one machine get different
    // identifiers, and setting the bundle id later changes the result.
    const std::string d = SarvoMD5::hexDigest("sarvo-vendor:" + machine + ":" + m_bundleId);
    std::string uuid;
    for (size_t i = 0; i < d.size(); ++i) {
        // Dashes before hex positions 8, 12, 16 and 20 give the 8-4-4-4-12 layout, with letters
        // upper-cased: "0123456789abcdef…" becomes "01234567-89AB-CDEF-…".
        if (i == 8 || i == 12 || i == 16 || i == 20) uuid += '-';
        uuid += static_cast<char>(d[i] >= 'a' ? d[i] - 'a' + 'A' : d[i]);
    }
    return uuid;
}

std::string SarvoDevice::systemVersion() {
    struct utsname u;
    return ::uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string SarvoDevice::systemModel() {
    struct utsname u;
    return ::uname(&u) == 0 ? std::string(u.sysname) : std::string();
}

// A size set with setScreenSize wins; otherwise the director's window size once a GL view exists;
// otherwise 800 × 480.
vexa::VXSize SarvoDevice::screenSize() {
    if (m_screen) return *m_screen;
    vexa::VXDirector* director = vexa::VXDirector::sharedDirector();
    if (director->getOpenGLView()) return director->getWinSize();
    return vexa::VXSize(800, 480);
}

std::string SarvoDevice::bundleInfo(const std::string& key) const {
    if (key == "CFBundleIdentifier") return m_bundleId;
    if (key == "CFBundleVersion" || key == "CFBundleShortVersionString") return m_bundleVersion;
    return std::string();
}
