// Show and click statistics, "/rep.php". Shows are counted per ad in a pending list kept in the
// preferences store ("sarvo_ad_show_data_stat") and sent in batches; clicks are sent at once;
// closing an ad view sends what is pending. Nothing reads the server's answer, nothing is
// retried: a batch whose sending fails is lost.
#ifndef SARVO_SARVONETWORK_SARVOADSTATISTICS_H
#define SARVO_SARVONETWORK_SARVOADSTATISTICS_H

#include "SarvoNetwork/SarvoRequest.h"
#include "Tools/SarvoJSON.h"

class SarvoADStatistics : public SarvoRequest {
public:
    std::string requestUrl() const override { return "/rep.php"; }
    /** The envelope with "isClose" ("1", only when set) and "statData" (the entries). */
    Parameters requestParameters() override;

    /** With an ad: counts one show, sending the batch when at least 10 shows were pending
     *  before it. With none: sends everything pending, marked as a close. */
    static void showADData(const SarvoAdRecord& ad);
    /** Sends one click of `ad` at once. */
    static void clickADData(const SarvoAdRecord& ad);
    static void installADData(const SarvoAdRecord& ad);

    static const char* const kPendingKey;

    std::shared_ptr<rapidjson::Document> statArray;  // array of entries
    bool isClose = false;

private:
    static void send(const std::shared_ptr<SarvoADStatistics>& request);
    static std::shared_ptr<rapidjson::Document> takePending(bool* valid);
};

#endif  // SARVO_SARVONETWORK_SARVOADSTATISTICS_H
