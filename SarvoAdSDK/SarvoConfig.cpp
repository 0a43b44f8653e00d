/*
 * Holds the single configuration, created on first use and never freed, and sets the default
 * banner and intercut sizes.
 */
#include "SarvoConfig.h"

#include "Tools/SarvoDevice.h"

SarvoConfig* SarvoConfig::sharedInstance() {
    static SarvoConfig* instance = new SarvoConfig();
    return instance;
}

SarvoConfig::SarvoConfig() {
    mBannerAdSize = {SarvoDevice::sharedInstance()->screenSize().width, 50};
    mInterCutAdSize = {280, 280};
}
