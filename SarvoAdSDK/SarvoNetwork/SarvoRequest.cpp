/*
 * Decides for each request whether it is answered from the shared reply cache or by the network,
 * and stores successful replies under a key made of method, base address and path.
 */
#include "SarvoNetwork/SarvoRequest.h"

#include <cstdio>
#include <ctime>

#include "SarvoNetwork/SarvoRequestConfig.h"

SarvoRequest::SarvoRequest() : dataCacheManager(SarvoRequestConfig::sharedInstance()->dataCache()) {}

std::string SarvoRequest::cacheFileName() const {
    return "method_" + std::to_string(static_cast<long>(requestMethod())) + "_host_" + baseUrl() +
           "_url:" + requestUrl();
}

void SarvoRequest::start() {
    // Any one of these sends the request to the network: the cache ignored (the default), a
    // lifetime under 1, no cache, no entry, an entry older than its lifetime, or an entry found
    // damaged as it is read.
    if (shouldIgnoreCache || cacheTimeInSeconds() < 1 || !dataCacheManager ||
        !dataCacheManager->containsObjectForKey(cacheFileName()) || cacheInvalidation() || !startLoadCacheData()) {
        SarvoBaseRequest::start();
    }
}

bool SarvoRequest::cacheInvalidation() {
    std::time_t stored = 0;
    double age = 0;
    // When the entry's date cannot be read the age stays 0, so the entry counts as fresh; a
    // lifetime of 60 and an entry stored 90 s ago gives 60 < 90, which is stale.
    if (dataCacheManager->objectLastDate(cacheFileName(), &stored)) age = std::difftime(std::time(nullptr), stored);
    return static_cast<double>(cacheTimeInSeconds()) < age;
}

bool SarvoRequest::startLoadCacheData() {
    // The look-up read the entry's header only; a body that fails its check is no answer.
    SarvoResponseObject cached;
    if (!dataCacheManager->objectForKey(cacheFileName(), &cached)) return false;
    // Keeps the request alive through the completion blocks and the delegate call below.
    std::shared_ptr<SarvoBaseRequest> self = shared_from_this();
    if (responseIsScrambled()) cached.unscramble();
    responseObject = std::move(cached);
    if (error) {
        if (failureCompletionBlock) failureCompletionBlock(self, *error);
    } else if (successCompletionBlock) {
        successCompletionBlock(self, responseObject);
    }
    if (std::shared_ptr<SarvoRequestDelegate> observer = delegate.lock()) observer->requestDidFinished(self, error);
    clearCompletionBlock();
    return true;
}

void SarvoRequest::requestCompleteSuccess() {
    // A reply that does not unscramble is damaged: it is not kept to answer later requests.
    if (shouldCacheResponse && cacheTimeInSeconds() >= 1 && dataCacheManager && !responseObject.isDamaged()) {
        dataCacheManager->setObject(responseObject, cacheFileName());
    }
}
