/*
 * Holds the process-wide ad-server settings in one instance that is made on first use and never
 * freed, and hands out the shared reply cache.
 */
#include "SarvoNetwork/SarvoRequestConfig.h"

#include "SarvoNetwork/SarvoRequestDataCache.h"

const char* const SarvoRequestConfig::kDefaultBaseUrl = "http://ads.invalid";
const char* const SarvoRequestConfig::kDefaultLogin = "1024";

SarvoRequestConfig* SarvoRequestConfig::sharedInstance() {
    static SarvoRequestConfig* instance = new SarvoRequestConfig();
    return instance;
}

SarvoRequestConfig::SarvoRequestConfig() : m_baseUrl(kDefaultBaseUrl), m_login(kDefaultLogin) {}

// The cache is the data cache's own singleton; it is not owned here.
SarvoDataCacheProtocol* SarvoRequestConfig::dataCache() { return SarvoRequestDataCache::sharedInstance(); }
