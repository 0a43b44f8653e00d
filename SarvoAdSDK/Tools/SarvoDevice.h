// Linux stand-in for the phone's device information. The vendor identifier is a UUID made from
// the MD5 of /etc/machine-id (or /var/lib/dbus/machine-id) and the bundle identifier, so it is
// stable per machine and application and reveals neither; without a machine id it is the zero
// UUID (logged once). System version and model come from uname. The screen is the director's
// design surface once a GL view is set (800 x 480 before), scale 1, no status bar; the shell or
// a test may set other values. Bundle entries are set by the shell (empty by default).
// Main thread only. Dependencies: POSIX uname.
#ifndef SARVO_TOOLS_SARVODEVICE_H
#define SARVO_TOOLS_SARVODEVICE_H

#include <optional>
#include <string>

#include "foundation/VXGeometry.h"

class SarvoDevice {
public:
    static SarvoDevice* sharedInstance();

    std::string identifierForVendor();
    std::string systemVersion();
    std::string systemModel();

    /** The main screen's bounds in points (origin 0, 0). */
    vexa::VXSize screenSize();
    double screenScale() const { return m_scale; }
    /** Height of the status bar's frame; 0 on a desktop. */
    double statusBarHeight() const { return m_statusBarHeight; }

    /** "CFBundleIdentifier", "CFBundleVersion", "CFBundleShortVersionString"; "" when not set.
     *  Other keys are not known here. */
    std::string bundleInfo(const std::string& key) const;

    void setScreenSize(const vexa::VXSize& size) { m_screen = size; }
    void clearScreenSize() { m_screen.reset(); }
    void setScreenScale(double scale) { m_scale = scale; }
    void setStatusBarHeight(double height) { m_statusBarHeight = height; }
    void setBundleIdentifier(const std::string& id) { m_bundleId = id; }
    void setBundleVersion(const std::string& version) { m_bundleVersion = version; }

private:
    SarvoDevice() = default;
    std::optional<vexa::VXSize> m_screen;
    double m_scale = 1;
    double m_statusBarHeight = 0;
    std::string m_bundleId;
    std::string m_bundleVersion;
};

#endif  // SARVO_TOOLS_SARVODEVICE_H
