// The configuration and ad list request, "/ga.php".
#ifndef SARVO_SARVONETWORK_SARVOADDATAREQUEST_H
#define SARVO_SARVONETWORK_SARVOADDATAREQUEST_H

#include "SarvoNetwork/SarvoRequest.h"

// Sends only the scrambled envelope of the common parameters; the request layer unscrambles the
// reply before SarvoAdSDK's handler sees it.
class SarvoADDataRequest : public SarvoRequest {
public:
    std::string requestUrl() const override { return "/ga.php"; }
    Parameters requestParameters() override { return envelope(nullptr); }
    bool responseIsScrambled() const override { return true; }
};

#endif  // SARVO_SARVONETWORK_SARVOADDATAREQUEST_H
