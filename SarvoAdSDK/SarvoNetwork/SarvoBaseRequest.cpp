/*
 * Provides what every request shares. This is the common parameter set, the scrambled envelope
 * that request classes build around it, and the handover of started or stopped requests to the
 * request manager. Callbacks are stored on the request and the request started in one step, and
 * the manager is what keeps the request alive until it has finished.
 */
#include "SarvoNetwork/SarvoBaseRequest.h"

#include <cstdio>

#include "SarvoConfig.h"
#include "SarvoNetwork/SarvoReachability.h"
#include "SarvoNetwork/SarvoRequestConfig.h"
#include "SarvoNetwork/SarvoRequestManager.h"
#include "Tools/PublicExtensions.h"
#include "Tools/SarvoDevice.h"
#include "Tools/SarvoJSON.h"

// envelope calls this base version by qualified name, so a subclass whose override calls envelope
// does not recurse into itself.
SarvoBaseRequest::Parameters SarvoBaseRequest::requestParameters() { return commonParameters(); }

double SarvoBaseRequest::requestTimeoutInterval() const {
    return SarvoRequestConfig::sharedInstance()->requestTimeout();
}

SarvoBaseRequest::Parameters SarvoBaseRequest::commonParameters() {
    SarvoConfig* config = SarvoConfig::sharedInstance();
    SarvoDevice* device = SarvoDevice::sharedInstance();
    auto doc = std::make_shared<rapidjson::Document>();
    doc->SetObject();
    auto& a = doc->GetAllocator();
    // Each value is copied into the document's allocator, so temporaries such as the device
    // strings may be passed.
    auto add = [&](const char* key, const std::string& value) {
        doc->AddMember(rapidjson::Value(key, a), rapidjson::Value(value.c_str(), value.size(), a), a);
    };
    const vexa::VXSize screen = device->screenSize();
    char buf[64];
    add("appid", config->mAppId);
    add("appkey", config->mAppKey);
    add("channel", config->mChannel);
    add("deviceID", device->identifierForVendor());
    add("systemVersion", device->systemVersion());
    add("systemModel", device->systemModel());
    add("appName", device->bundleInfo("CFBundleIdentifier"));
    add("appVersion", device->bundleInfo("CFBundleVersion"));
    add("net_type", SarvoReachability::sharedInstance()->isReachable() ? "1" : "0");
    // Whole points, as in "320*568". The scale uses "%1.0f", so a scale of 2.0 gives "2".
    std::snprintf(buf, sizeof buf, "%d*%d", static_cast<int>(screen.width), static_cast<int>(screen.height));
    add("screenSize", buf);
    std::snprintf(buf, sizeof buf, "%1.0f", device->screenScale());
    add("screensScale", buf);
    std::snprintf(buf, sizeof buf, "%d", 112);
    add("sdkVersion", buf);
    return doc;
}

SarvoBaseRequest::Parameters SarvoBaseRequest::envelope(const std::function<bool(rapidjson::Document&)>& addOwnFields) {
    Parameters params = SarvoBaseRequest::requestParameters();
    // Handles a base version that returns null, which the header allows to mean no parameters.
    if (!params) {
        params = std::make_shared<rapidjson::Document>();
        params->SetObject();
    }
    // When the request's own fields fail, the plain common parameters are sent unscrambled and
    // without the "data" wrapper.
    if (addOwnFields && !addOwnFields(*params)) return commonParameters();
    // The whole parameter object is written as compact JSON and scrambled into the single "data"
    // field.
    const std::string scrambled = PublicExtensions::encrypt(SarvoJSON::write(*params));
    auto data = std::make_shared<rapidjson::Document>();
    data->SetObject();
    data->AddMember("data", rapidjson::Value(scrambled.c_str(), scrambled.size(), data->GetAllocator()),
                    data->GetAllocator());
    return data;
}

void SarvoBaseRequest::startRequestWithCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failue) {
    successCompletionBlock = std::move(success);
    failureCompletionBlock = std::move(failue);
    start();
}

// shared_from_this requires the request to be owned by a std::shared_ptr, as the make_shared
// callers do.
void SarvoBaseRequest::start() { SarvoRequestManager::sharedInstance()->startRequest(shared_from_this()); }

void SarvoBaseRequest::stop() { SarvoRequestManager::sharedInstance()->cancelRequest(shared_from_this()); }

SarvoHTTPTask::State SarvoBaseRequest::requestSessionTaskState() const {
    // Before a task exists, or after it is dropped, the request reports itself completed.
    return requestSessionTask ? requestSessionTask->state() : SarvoHTTPTask::kCompleted;
}

void SarvoBaseRequest::clearCompletionBlock() {
    successCompletionBlock = nullptr;
    failureCompletionBlock = nullptr;
}
