// The points consumption request, "/gs.php".
#ifndef SARVO_SARVONETWORK_SARVOWALLOFFERPOINTSREQUEST_H
#define SARVO_SARVONETWORK_SARVOWALLOFFERPOINTSREQUEST_H

#include <cstdint>

#include "SarvoNetwork/SarvoRequest.h"

class SarvoWallOfferPointsRequest : public SarvoRequest {
public:
    void consumePoints(int64_t points) { mPoints = points; }
    std::string requestUrl() const override { return "/gs.php"; }
    /** Adds "points": the low 32 bits of `mPoints` as signed decimal text. */
    Parameters requestParameters() override;
    bool responseIsScrambled() const override { return true; }

    int64_t mPoints = 0;
};

#endif  // SARVO_SARVONETWORK_SARVOWALLOFFERPOINTSREQUEST_H
