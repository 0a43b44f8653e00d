/*
 * Turns the offer-wall reply's JSON into offer records. parseReply walks the document down through
 * "WallList" and "PointList", lets SarvoJSON::records keep as many offers as an ad list may hold,
 * then builds one model per kept record. Integer keys are read into int64 fields. Every other key
 * is kept as a Value that points into its record and keeps that record alive. The caller's vector
 * is replaced only when true is returned; a false return leaves it as it was.
 */
#include "WallOffer/WallOfferModel.h"

#include "SarvoAdSDK.h"
#include "Tools/SarvoJSON.h"
#include "platform/VXCommon.h"

namespace {

// The value under `key` where it lies in its record (null when missing): no copy.
WallOfferModel::Value member(const SarvoAdRecord& record, const char* key) {
    // A missing key gives a null Value, which text() turns into "" and readers must check before
    // dereferencing.
    auto it = record->FindMember(key);
    if (it == record->MemberEnd()) return nullptr;
    // Shares ownership with the whole record while pointing at the member, so each field stays
    // valid as long as any model field still holds it.
    return WallOfferModel::Value(record, &it->value);
}

}  // namespace

std::string WallOfferModel::text(const Value& value) {
    // Passing the length keeps embedded NUL characters; null, numbers, objects and arrays all read
    // as "".
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

bool WallOfferModel::parseReply(const std::string& text, std::vector<std::shared_ptr<WallOfferModel>>* records) {
    // Text that fails to parse gives a null document, which the other overload answers with an
    // empty list and true.
    return parseReply(SarvoJSON::parse(text, "sarvo: the offer-wall reply").get(), records);
}

bool WallOfferModel::parseReply(const rapidjson::Document* doc, std::vector<std::shared_ptr<WallOfferModel>>* records) {
    std::vector<std::shared_ptr<WallOfferModel>> list;
    // A null document means the text was not JSON; it counts as a reply with no offers rather than
    // a malformed one.
    if (!doc) {
        records->clear();
        return true;
    }
    // Returning false here and below leaves the caller's vector untouched.
    if (!doc->IsObject()) return false;
    auto wall = doc->FindMember("WallList");
    if (wall == doc->MemberEnd()) {
        records->clear();
        return true;
    }
    if (!wall->value.IsObject()) return false;
    auto points = wall->value.FindMember("PointList");
    if (points == wall->value.MemberEnd()) {
        records->clear();
        return true;
    }
    if (!points->value.IsArray()) return false;
    // The offers kept live in one document, as an ad list does, and as many as an ad list.
    std::vector<SarvoAdRecord> offers;
    size_t dropped = 0;
    // Copies offers in order until either the count or the byte limit is reached, counting the
    // rest in dropped; false rejects the whole reply.
    if (!SarvoJSON::records(points->value, &offers, SarvoAdSDK::kMaxAdsPerList, SarvoAdSDK::kMaxListBytes, &dropped)) {
        return false;
    }
    // For example, if 30 offers arrive and 20 fit, the line reads "lists 30 offers; the first 20
    // are kept … 10 dropped".
    if (dropped) {
        vexa::VXLog("sarvo: the offer-wall reply lists %zu offers; the first %zu are kept (at most %zu, in %zu bytes), "
                    "%zu dropped",
                    offers.size() + dropped, offers.size(), SarvoAdSDK::kMaxAdsPerList, SarvoAdSDK::kMaxListBytes,
                    dropped);
    }
    for (const SarvoAdRecord& record : offers) {
        const rapidjson::Value& r = *record;
        auto m = std::make_shared<WallOfferModel>();
        m->originalData = record;
        bool ok = true;
        // The first key without an integer reading latches ok to false, and every later integer
        // key of that record is skipped.
        auto integer = [&](const char* key, int64_t* field) {
            if (ok && !SarvoJSON::intForKey(r, key, field)) ok = false;
        };
        m->step_remark_list = member(record, "step_remark_list");
        integer("install_count", &m->install_count);
        m->urlschemes = member(record, "urlschemes");
        m->track_id = member(record, "track_id");
        m->ad_id = member(record, "ad_id");
        m->ad_subject = member(record, "ad_subject");
        m->ad_summary = member(record, "ad_summary");
        m->icon_path = member(record, "icon_path");
        m->package_name = member(record, "package_name");
        m->download_url = member(record, "download_url");
        m->search_key = member(record, "search_key");
        integer("has_finish", &m->has_finish);
        integer("after_sign", &m->after_sign);
        integer("today_sign", &m->today_sign);
        m->StepLogList = member(record, "StepLogList");
        integer("totalpoint", &m->totalpoint);
        m->now_step_remark = member(record, "now_step_remark");
        integer("now_step_point", &m->now_step_point);
        m->now_step_log_id = member(record, "now_step_log_id");
        m->first_step = member(record, "first_step");
        m->remain_steps = member(record, "remain_steps");
        integer("has_sign", &m->has_sign);
        integer("has_aso", &m->has_aso);
        m->poin_unit = member(record, "poin_unit");
        // One bad record rejects the whole reply; the models built so far are discarded with the
        // local list.
        if (!ok) return false;
        list.push_back(std::move(m));
    }
    *records = std::move(list);
    return true;
}
