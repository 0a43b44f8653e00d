/*
 * Sends requests through the shared HTTP client and tracks each running one in a map keyed by its
 * task's hash, guarded by m_lock. startRequest copies the request's serializers, timeout and
 * headers into the manager's fields, builds the address and body, and starts a task whose decode
 * step runs decodeReply on the transfer's worker. Success or failure then reaches
 * handleReponseResult, which finds the request by its task and passes it to requestDidFinished.
 * That method runs the callback, the delegate and the completion hook, then unregisters the
 * request and drops its callbacks. A reply that arrives after its request was unregistered finds
 * no entry and is ignored.
 */
#include "SarvoNetwork/SarvoRequestManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "SarvoNetwork/SarvoHTTPClient.h"
#include "SarvoNetwork/SarvoReachability.h"
#include "SarvoNetwork/SarvoRequestConfig.h"
#include "Tools/SarvoJSON.h"
#include "support/vxURLEscape.h"

namespace {

// Passed as the acceptable content types of every HTTP request this manager sends.
const char* const kAcceptedContentTypes[] = {"text/html", "text/xml", "application/xml", "text/json",
                                             "application/json"};

}  // namespace

// Created on first use and never destroyed, so the reachability callback that captures `this`
// never outlives the manager.
SarvoRequestManager* SarvoRequestManager::sharedInstance() {
    static SarvoRequestManager* instance = new SarvoRequestManager();
    return instance;
}

// Sets the shared client's concurrent-operation limit to 5 and starts monitoring, so
// reachabilityStatus is updated from the moment the manager exists.
SarvoRequestManager::SarvoRequestManager() {
    SarvoHTTPClient::sharedInstance()->setMaxConcurrentOperationCount(5);
    startNetworkStateMonitoring();
}

void SarvoRequestManager::startNetworkStateMonitoring() {
    SarvoReachability* monitor = SarvoReachability::sharedInstance();
    // Maps the monitor's four statuses onto the SarvoNetworkStatus values; startRequest refuses
    // only NotReachable, so Unknown still lets requests through.
    monitor->setStatusChangeBlock([this](SarvoReachability::Status status) {
        switch (status) {
            case SarvoReachability::kUnknown: reachabilityStatus = SarvoNetworkStatusUnknown; break;
            case SarvoReachability::kNotReachable: reachabilityStatus = SarvoNetworkStatusNotReachable; break;
            case SarvoReachability::kReachableViaWWAN: reachabilityStatus = SarvoNetworkStatusWWAN; break;
            case SarvoReachability::kReachableViaWiFi: reachabilityStatus = SarvoNetworkStatusWiFi; break;
        }
    });
    monitor->startMonitoring(SarvoRequestConfig::sharedInstance()->baseUrl());
}

// Counts registered requests only; a request that never got a task was never registered and is not
// counted.
size_t SarvoRequestManager::runningRequestCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requestsRecordDictionary.size();
}

// Pairs are sorted by key, then by value, so the body is the same whatever the member order.
// Example: {"b":1,"a":"x"} gives ("a","x"), ("b","1") and then "a=x&b=1". Parameters that are not
// an object give an empty body.
std::string SarvoRequestManager::formEncode(const rapidjson::Value& parameters) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (parameters.IsObject()) {
        for (const auto& m : parameters.GetObject()) {
            std::string value = m.value.IsString() ? std::string(m.value.GetString(), m.value.GetStringLength())
                                                   : SarvoJSON::write(m.value);
            fields.emplace_back(std::string(m.name.GetString(), m.name.GetStringLength()), std::move(value));
        }
    }
    std::sort(fields.begin(), fields.end());
    std::string body;
    for (const auto& f : fields) {
        if (!body.empty()) body += '&';
        body += vexa::vxPercentEscape(f.first) + "=" + vexa::vxPercentEscape(f.second);
    }
    return body;
}

std::string SarvoRequestManager::configRequestUrl(const SarvoBaseRequest& request) const {
    const std::string path = request.requestUrl();
    // "https" also begins with "http", so both schemes pass through unchanged. Otherwise the base
    // is joined directly to the path with no separator added, so "/gs.php" needs its own leading
    // slash.
    if (path.compare(0, 4, "http") == 0) return path;
    std::string base = request.baseUrl();
    if (base.empty()) base = SarvoRequestConfig::sharedInstance()->baseUrl();
    return base + path;
}

// These fields persist between requests. A serializer value outside the known range leaves the
// previous request's choice in place, while headers are cleared every time. Header values that are
// not text are skipped.
void SarvoRequestManager::configRequest(const SarvoBaseRequest& request) {
    const int serializer = request.requestSerializerType();
    if (serializer == SarvoRequestSerializerTypeHTTP || serializer == SarvoRequestSerializerTypeJSON) {
        m_requestSerializer = serializer;
    }
    const int decoder = request.responseSerializerType();
    if (decoder >= SarvoResponseSerializerTypeHTTP && decoder <= SarvoResponseSerializerTypeXML) {
        m_responseSerializer = decoder;
    }
    m_timeout = request.requestTimeoutInterval();
    m_headers.clear();
    if (SarvoBaseRequest::Parameters headers = request.requestHeaderFieldValueDictionary()) {
        if (headers->IsObject()) {
            for (const auto& m : headers->GetObject()) {
                if (m.value.IsString()) m_headers.emplace_back(m.name.GetString(), m.value.GetString());
            }
        }
    }
}

void SarvoRequestManager::startRequest(const std::shared_ptr<SarvoBaseRequest>& request) {
    if (!request) return;
    // Fails at once without sending: error code 208 and an empty reply, finished through the same
    // path as a real reply. No task exists, so the removeRequest inside requestDidFinished does
    // nothing.
    if (reachabilityStatus == SarvoNetworkStatusNotReachable) {
        // The monitor only checks on demand here, so ask again for the next request.
        SarvoReachability::sharedInstance()->startMonitoring(SarvoRequestConfig::sharedInstance()->baseUrl());
        request->error = std::make_shared<SarvoError>(SarvoError{"网络不可用", 208, "网络不可用"});
        request->responseObject = SarvoResponseObject();
        requestDidFinished(request);
        return;
    }
    configRequest(*request);

    const std::string url = vexa::vxPercentEscape(configRequestUrl(*request), true);
    SarvoBaseRequest::Parameters params = request->requestParameters();
    if (m_requestSerializer == SarvoRequestSerializerTypeJSON && params && !params->IsObject()) return;

    SarvoHTTPRequest http;
    http.url = url;
    http.timeout = m_timeout;
    http.headers = m_headers;
    http.basicAuth = true;
    http.user = SarvoRequestConfig::sharedInstance()->loginName();
    http.password = SarvoRequestConfig::sharedInstance()->loginPassword();
    http.acceptableContentTypes.assign(std::begin(kAcceptedContentTypes), std::end(kAcceptedContentTypes));
    const int method = request->requestMethod();
    // Indexed by the request's method value: 0 GET, 1 POST, 2 PUT, 3 DELETE. For an out-of-range
    // value no task is made, so addRequest returns at once and nothing is sent or registered.
    static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    if (method < 0 || method > 3) {
        addRequest(request);
        return;
    }
    http.method = kMethods[method];
    // GET and DELETE carry parameters in the query. For example, "/x?a=1" with {b:2} becomes
    // "/x?a=1&b=2", and "/x" becomes "/x?b=2".
    const bool inQuery = method == SarvoRequestMethodGet || method == SarvoRequestMethodDelete;
    // A JSON body is used only for POST and PUT; the application/json header is added even when
    // there are no parameters and the body is empty.
    if (m_requestSerializer == SarvoRequestSerializerTypeJSON && !inQuery) {
        if (params) http.body = SarvoJSON::write(*params);
        http.headers.emplace_back("Content-Type", "application/json");
    } else if (params) {
        const std::string form = formEncode(*params);
        if (inQuery) {
            if (!form.empty()) http.url += (http.url.find('?') == std::string::npos ? "?" : "&") + form;
        } else {
            http.body = form;
            http.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        }
    }

    // The reply is decoded, and unscrambled when the request's replies are, on the transfer's
    // worker: only the result comes to the main thread.
    const int decoder = m_responseSerializer;
    // The decoder and scramble flag are captured by value, so the worker never reads manager
    // fields that the next startRequest may overwrite.
    const bool scrambled = request->responseIsScrambled();
    // Shared between the decode step, which fills it on the worker, and the success callback,
    // which moves it into the request; the failure callback never touches it.
    auto reply = std::make_shared<SarvoResponseObject>();
    // The query is cut off, so log lines that name the source carry no parameter values.
    reply->source = "sarvo: the reply from " + url.substr(0, url.find('?'));
    SarvoHTTPClient* client = SarvoHTTPClient::sharedInstance();
    client->setNetworkActivityIndicatorEnabled(true);
    // The task must be stored before addRequest, because the registry key is derived from it.
    request->requestSessionTask = client->startTask(
        std::move(http),
        [this, reply](const std::shared_ptr<SarvoHTTPTask>& task, const SarvoHTTPResponse&) {
            handleReponseResult(task, reply.get(), nullptr);
        },
        [this](const std::shared_ptr<SarvoHTTPTask>& task, const SarvoError& error) {
            handleReponseResult(task, nullptr, &error);
        },
        [reply, decoder, scrambled](SarvoHTTPResponse& response, SarvoError* error) {
            return decodeReply(decoder, scrambled, std::move(response.body), reply.get(), error);
        });
    addRequest(request);
}

// The body moves into reply->bytes first, so every kind keeps the raw text and any unscrambling
// reads those same bytes. Only the JSON decoder can fail (code 3840); any XML parse outcome counts
// as success with kind kXML.
bool SarvoRequestManager::decodeReply(int decoder, bool scrambled, std::string body, SarvoResponseObject* reply,
                                      SarvoError* error) {
    reply->bytes = std::move(body);
    if (decoder == SarvoResponseSerializerTypeJSON) {
        reply->json = SarvoJSON::parse(reply->bytes, reply->source);
        if (!reply->json) {
            *error = SarvoError{"SarvoHTTPClient", 3840, "The reply is not JSON"};
            return false;
        }
        reply->kind = SarvoResponseObject::kJSON;
    } else if (decoder == SarvoResponseSerializerTypeXML) {
        reply->xml = std::make_shared<tinyxml2::XMLDocument>();
        reply->xml->Parse(reply->bytes.data(), reply->bytes.size());
        reply->kind = SarvoResponseObject::kXML;
    } else {
        reply->kind = SarvoResponseObject::kBytes;
    }
    if (scrambled) reply->unscramble();
    return true;
}

// The reply is moved out of the shared object into the request. The error, if any, is copied into
// a new shared SarvoError.
void SarvoRequestManager::handleReponseResult(const std::shared_ptr<SarvoHTTPTask>& task, SarvoResponseObject* reply,
                                              const SarvoError* error) {
    std::shared_ptr<SarvoBaseRequest> request;
    auto it = m_requestsRecordDictionary.find(taskHashKey(*task));
    if (it == m_requestsRecordDictionary.end()) return;  // stopped
    request = it->second;
    request->responseObject = reply ? std::move(*reply) : SarvoResponseObject();
    request->error = error ? std::make_shared<SarvoError>(*error) : nullptr;
    requestDidFinished(request);
}

// Order: the success or failure callback, then the delegate if it is still alive, then the
// request's completion hook, then unregistering. The callbacks are cleared last, which releases
// whatever they capture only after they have run.
void SarvoRequestManager::requestDidFinished(const std::shared_ptr<SarvoBaseRequest>& request) {
    if (request->error) {
        if (request->failureCompletionBlock) request->failureCompletionBlock(request, *request->error);
    } else if (request->successCompletionBlock) {
        request->successCompletionBlock(request, request->responseObject);
    }
    if (std::shared_ptr<SarvoRequestDelegate> observer = request->delegate.lock()) {
        observer->requestDidFinished(request, request->error);
    }
    request->requestCompleteSuccess();
    removeRequest(request->requestSessionTask);
    request->clearCompletionBlock();
}

// The task is cancelled and then unregistered, so a reply already on its way to
// handleReponseResult finds no entry and is dropped.
void SarvoRequestManager::cancelRequest(const std::shared_ptr<SarvoBaseRequest>& request) {
    if (!request) return;
    if (request->requestSessionTask) request->requestSessionTask->cancel();
    removeRequest(request->requestSessionTask);
}

// The snapshot is taken under the lock and stop runs outside it, so any call from stop back into
// this manager that takes the non-recursive m_lock cannot deadlock.
void SarvoRequestManager::cancelAllRequests() {
    std::vector<std::shared_ptr<SarvoBaseRequest>> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& entry : m_requestsRecordDictionary) snapshot.push_back(entry.second);
    }
    for (auto& request : snapshot) request->stop();
}

void SarvoRequestManager::addRequest(const std::shared_ptr<SarvoBaseRequest>& request) {
    if (!request->requestSessionTask) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_requestsRecordDictionary[taskHashKey(*request->requestSessionTask)] = request;
}

void SarvoRequestManager::removeRequest(const std::shared_ptr<SarvoHTTPTask>& task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_requestsRecordDictionary.erase(taskHashKey(*task));
}

// The hash is written as decimal text. Two tasks with the same hash share one entry, and the later
// one replaces the earlier.
std::string SarvoRequestManager::taskHashKey(const SarvoHTTPTask& task) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(task.hash()));
    return buf;
}
