// A request with an optional reply cache: answered from an earlier identical request's stored
// reply while that is fresh, and storing its own reply when asked to (never a damaged one). Off
// by default.
#ifndef SARVO_SARVONETWORK_SARVOREQUEST_H
#define SARVO_SARVONETWORK_SARVOREQUEST_H

#include "SarvoNetwork/SarvoBaseRequest.h"
#include "SarvoNetwork/SarvoDataCacheProtocol.h"

class SarvoRequest : public SarvoBaseRequest {
public:
    SarvoRequest();

    void start() override;
    void requestCompleteSuccess() override;
    /** Lifetime of a stored reply; below 1 the cache is not used. */
    virtual long cacheTimeInSeconds() const { return -1; }

    /** "method_<method>_host_<baseUrl>_url:<requestUrl>": the parameters are not part of it. */
    std::string cacheFileName() const;
    /** True when the stored reply is older than the lifetime. */
    bool cacheInvalidation();
    /** Answers from the stored reply, before returning. False, answering nothing, when the
     *  entry turns out damaged as it is read (the caller asks the network instead). */
    bool startLoadCacheData();

    SarvoDataCacheProtocol* dataCacheManager;
    bool shouldCacheResponse = false;
    bool shouldIgnoreCache = true;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUEST_H
