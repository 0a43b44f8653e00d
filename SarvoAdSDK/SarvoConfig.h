// Settings of the client: its identifiers from the last start, and the banner size, intercut
// size and carousel interval the ad server sent last.
#ifndef SARVO_SARVOCONFIG_H
#define SARVO_SARVOCONFIG_H

#include <cstdint>
#include <string>

struct SarvoSize {
    double width = 0;
    double height = 0;
};

class SarvoConfig {
public:
    static SarvoConfig* sharedInstance();

    std::string mAppId;
    std::string mAppKey;
    std::string mChannel;
    SarvoSize mBannerAdSize;    // points; the screen's width and 50 until a reply says otherwise
    SarvoSize mInterCutAdSize;  // points
    int64_t mAutoScrollTime = 10;  // seconds

private:
    SarvoConfig();
};

#endif  // SARVO_SARVOCONFIG_H
