// One exchange with the ad server. A request class overrides the answers below; callers create
// a request, start it with two callbacks and drop it: the agent keeps it until it has finished.
#ifndef SARVO_SARVONETWORK_SARVOBASEREQUEST_H
#define SARVO_SARVONETWORK_SARVOBASEREQUEST_H

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>

#include "SarvoNetwork/SarvoError.h"
#include "SarvoNetwork/SarvoHTTPTask.h"
#include "SarvoNetwork/SarvoRequestDelegate.h"
#include "SarvoNetwork/SarvoResponseObject.h"

enum SarvoRequestMethod { SarvoRequestMethodGet = 0, SarvoRequestMethodPost = 1, SarvoRequestMethodPut = 2,
                          SarvoRequestMethodDelete = 3 };
enum SarvoRequestSerializerType { SarvoRequestSerializerTypeHTTP = 0, SarvoRequestSerializerTypeJSON = 1 };
enum SarvoResponseSerializerType { SarvoResponseSerializerTypeHTTP = 0, SarvoResponseSerializerTypeJSON = 1,
                                   SarvoResponseSerializerTypeXML = 2 };
enum SarvoNetworkStatus { SarvoNetworkStatusUnknown = 0, SarvoNetworkStatusNotReachable = 1,
                          SarvoNetworkStatusWWAN = 2, SarvoNetworkStatusWiFi = 3 };

class SarvoBaseRequest : public std::enable_shared_from_this<SarvoBaseRequest> {
public:
    typedef std::function<void(const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject&)> SuccessBlock;
    typedef std::function<void(const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&)> FailureBlock;
    typedef std::shared_ptr<rapidjson::Document> Parameters;

    virtual ~SarvoBaseRequest() = default;

    // The answers that define a request class.
    virtual std::string baseUrl() const { return std::string(); }
    virtual std::string requestUrl() const { return std::string(); }
    /** A new object each call: the common parameters (null for none). */
    virtual Parameters requestParameters();
    virtual int requestMethod() const { return SarvoRequestMethodPost; }
    virtual int requestSerializerType() const { return SarvoRequestSerializerTypeHTTP; }
    virtual int responseSerializerType() const { return SarvoResponseSerializerTypeHTTP; }
    /** The configured time-out (20 s unless set otherwise, SarvoRequestConfig). */
    virtual double requestTimeoutInterval() const;
    /** The ad server scrambles this request's replies: the request layer unscrambles them
     *  before the callbacks see them. */
    virtual bool responseIsScrambled() const { return false; }
    /** Header fields as a JSON object (only text values are used); null for none. */
    virtual Parameters requestHeaderFieldValueDictionary() const { return nullptr; }
    virtual void requestCompleteSuccess() {}

    void startRequestWithCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failue);
    virtual void start();
    void stop();
    /** The running task's state; kCompleted without a task. */
    SarvoHTTPTask::State requestSessionTaskState() const;
    void clearCompletionBlock();

    /** The common parameters: application, device and network, all texts. */
    static Parameters commonParameters();

    std::shared_ptr<SarvoHTTPTask> requestSessionTask;
    std::weak_ptr<SarvoRequestDelegate> delegate;
    SarvoResponseObject responseObject;
    std::shared_ptr<SarvoError> error;
    SuccessBlock successCompletionBlock;
    FailureBlock failureCompletionBlock;

protected:
    /** The envelope: the common parameters plus what `addOwnFields` adds, as compact JSON,
     *  scrambled, in the single field "data". When `addOwnFields` fails (returns false), the
     *  plain common parameters. */
    Parameters envelope(const std::function<bool(rapidjson::Document&)>& addOwnFields);
};

#endif  // SARVO_SARVONETWORK_SARVOBASEREQUEST_H
