// One offer of the offer wall, as the server listed it. Integer fields hold the integer reading
// of their value; every other field holds the value as received (null when the key is
// missing), its type unchecked.
#ifndef SARVO_WALLOFFER_WALLOFFERMODEL_H
#define SARVO_WALLOFFER_WALLOFFERMODEL_H

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WallOfferModel {
public:
    /** A value where it lies in the reply's list, which it keeps alive. */
    typedef std::shared_ptr<const rapidjson::Value> Value;

    /** The records of an unscrambled "/gwa.php" reply, in order, at most as many as an ad list
     *  keeps (the others dropped with a line). False when the reply must be dropped (a level that
     *  is not an object, an integer field without an integer reading); true with an empty list
     *  for text that is not JSON or lacks "WallList" or "PointList". */
    static bool parseReply(const std::string& text, std::vector<std::shared_ptr<WallOfferModel>>* records);
    /** The same with the reply's JSON value already read (null: the text was not JSON). */
    static bool parseReply(const rapidjson::Document* doc, std::vector<std::shared_ptr<WallOfferModel>>* records);

    /** Text of a value, "" when it is no text. */
    static std::string text(const Value& value);

    Value step_remark_list;
    int64_t install_count = 0;
    Value urlschemes;
    Value track_id;
    Value ad_id;
    Value ad_subject;
    Value ad_summary;
    Value icon_path;
    Value package_name;
    Value download_url;
    Value search_key;
    int64_t has_finish = 0;
    int64_t after_sign = 0;
    int64_t today_sign = 0;
    Value StepLogList;
    int64_t totalpoint = 0;
    Value now_step_remark;
    int64_t now_step_point = 0;
    Value now_step_log_id;
    Value first_step;
    Value remain_steps;
    int64_t has_sign = 0;
    int64_t has_aso = 0;
    Value poin_unit;
    Value originalData;  // the whole record
};

#endif  // SARVO_WALLOFFER_WALLOFFERMODEL_H
