#include "WallOffer/WallOfferModel.h"

#include "Tools/SarvoJSON.h"

namespace {

WallOfferModel::Value copyOf(const rapidjson::Value& record, const char* key) {
    auto it = record.FindMember(key);
    if (it == record.MemberEnd()) return nullptr;
    auto doc = std::make_shared<rapidjson::Document>();
    doc->CopyFrom(it->value, doc->GetAllocator());
    return doc;
}

}  // namespace

std::string WallOfferModel::text(const Value& value) {
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

bool WallOfferModel::parseReply(const std::string& text, std::vector<std::shared_ptr<WallOfferModel>>* records) {
    return parseReply(SarvoJSON::parse(text, "sarvo: the offer-wall reply").get(), records);
}

bool WallOfferModel::parseReply(const rapidjson::Document* doc, std::vector<std::shared_ptr<WallOfferModel>>* records) {
    std::vector<std::shared_ptr<WallOfferModel>> list;
    if (!doc) {
        records->clear();
        return true;
    }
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

    for (const rapidjson::Value& r : points->value.GetArray()) {
        if (!r.IsObject()) return false;
        auto m = std::make_shared<WallOfferModel>();
        auto whole = std::make_shared<rapidjson::Document>();
        whole->CopyFrom(r, whole->GetAllocator());
        m->originalData = whole;
        bool ok = true;
        auto integer = [&](const char* key, int64_t* field) {
            if (ok && !SarvoJSON::intForKey(r, key, field)) ok = false;
        };
        m->step_remark_list = copyOf(r, "step_remark_list");
        integer("install_count", &m->install_count);
        m->urlschemes = copyOf(r, "urlschemes");
        m->track_id = copyOf(r, "track_id");
        m->ad_id = copyOf(r, "ad_id");
        m->ad_subject = copyOf(r, "ad_subject");
        m->ad_summary = copyOf(r, "ad_summary");
        m->icon_path = copyOf(r, "icon_path");
        m->package_name = copyOf(r, "package_name");
        m->download_url = copyOf(r, "download_url");
        m->search_key = copyOf(r, "search_key");
        integer("has_finish", &m->has_finish);
        integer("after_sign", &m->after_sign);
        integer("today_sign", &m->today_sign);
        m->StepLogList = copyOf(r, "StepLogList");
        integer("totalpoint", &m->totalpoint);
        m->now_step_remark = copyOf(r, "now_step_remark");
        integer("now_step_point", &m->now_step_point);
        m->now_step_log_id = copyOf(r, "now_step_log_id");
        m->first_step = copyOf(r, "first_step");
        m->remain_steps = copyOf(r, "remain_steps");
        integer("has_sign", &m->has_sign);
        integer("has_aso", &m->has_aso);
        m->poin_unit = copyOf(r, "poin_unit");
        if (!ok) return false;
        list.push_back(std::move(m));
    }
    *records = std::move(list);
    return true;
}
