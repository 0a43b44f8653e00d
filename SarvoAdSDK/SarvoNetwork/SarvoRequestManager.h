// The request agent: configures the shared HTTP client for a request, sends it, keeps it in a
// registry while it runs, and finishes it on the main thread (callback, delegate, the request's
// completion hook, unregistering, dropping the callbacks).
#ifndef SARVO_SARVONETWORK_SARVOREQUESTMANAGER_H
#define SARVO_SARVONETWORK_SARVOREQUESTMANAGER_H

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SarvoNetwork/SarvoBaseRequest.h"

class SarvoRequestManager {
public:
    static SarvoRequestManager* sharedInstance();

    void startRequest(const std::shared_ptr<SarvoBaseRequest>& request);
    void cancelRequest(const std::shared_ptr<SarvoBaseRequest>& request);
    void cancelAllRequests();

    /** The full address: `requestUrl` when it begins with "http", else the request's
     *  `baseUrl` (or the configured one) directly followed by `requestUrl`. */
    std::string configRequestUrl(const SarvoBaseRequest& request) const;

    /** Last status the reachability monitor reported (SarvoNetworkStatus). */
    int64_t reachabilityStatus = SarvoNetworkStatusUnknown;
    size_t runningRequestCount();

    /** Form encoding ("a=b&c=d", keys sorted, values percent-escaped; non-text values as JSON). */
    static std::string formEncode(const rapidjson::Value& parameters);
    /** The reply decoder (SarvoResponseSerializerType) applied to a reply's body, then the reply
     *  unscrambled when `scrambled`; false, with `error` set, when the JSON decoder finds no JSON.
     *  Any thread. */
    static bool decodeReply(int decoder, bool scrambled, std::string body, SarvoResponseObject* reply,
                            SarvoError* error);

private:
    SarvoRequestManager();
    void startNetworkStateMonitoring();
    void configRequest(const SarvoBaseRequest& request);
    void handleReponseResult(const std::shared_ptr<SarvoHTTPTask>& task, SarvoResponseObject* reply,
                             const SarvoError* error);
    void requestDidFinished(const std::shared_ptr<SarvoBaseRequest>& request);
    void addRequest(const std::shared_ptr<SarvoBaseRequest>& request);
    void removeRequest(const std::shared_ptr<SarvoHTTPTask>& task);
    static std::string taskHashKey(const SarvoHTTPTask& task);

    // The shared client object's settings, kept from one request to the next.
    int m_requestSerializer = SarvoRequestSerializerTypeHTTP;
    int m_responseSerializer = SarvoResponseSerializerTypeHTTP;
    double m_timeout = 60;
    std::vector<std::pair<std::string, std::string>> m_headers;

    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<SarvoBaseRequest>> m_requestsRecordDictionary;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTMANAGER_H
