// Observer of a request's end, called after the request's own callback.
#ifndef SARVO_SARVONETWORK_SARVOREQUESTDELEGATE_H
#define SARVO_SARVONETWORK_SARVOREQUESTDELEGATE_H

#include <memory>

#include "SarvoNetwork/SarvoError.h"

class SarvoBaseRequest;

class SarvoRequestDelegate {
public:
    virtual ~SarvoRequestDelegate() = default;
    virtual void requestDidFinished(const std::shared_ptr<SarvoBaseRequest>& request,
                                    const std::shared_ptr<SarvoError>& error) = 0;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTDELEGATE_H
