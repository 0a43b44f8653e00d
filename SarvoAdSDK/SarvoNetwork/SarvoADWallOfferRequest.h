// The offer-wall list request, "/gwa.php".
#ifndef SARVO_SARVONETWORK_SARVOADWALLOFFERREQUEST_H
#define SARVO_SARVONETWORK_SARVOADWALLOFFERREQUEST_H

#include "SarvoNetwork/SarvoRequest.h"

class SarvoADWallOfferRequest : public SarvoRequest {
public:
    std::string requestUrl() const override { return "/gwa.php"; }
    Parameters requestParameters() override { return envelope(nullptr); }
    bool responseIsScrambled() const override { return true; }
};

#endif  // SARVO_SARVONETWORK_SARVOADWALLOFFERREQUEST_H
