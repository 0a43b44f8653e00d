// Two device queries of the application layer (no part of the game calls them).
#ifndef TAMBER_PUBLIC_DEVICEINFO_H
#define TAMBER_PUBLIC_DEVICEINFO_H

#include <string>

class DeviceInfo {
public:
    /** The device's hardware model name. */
    static std::string getDeviceVersion();
    /** The application's build number. */
    static std::string getClientVersion();
};

#endif  // TAMBER_PUBLIC_DEVICEINFO_H
