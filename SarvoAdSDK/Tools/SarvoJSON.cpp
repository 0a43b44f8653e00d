#include "Tools/SarvoJSON.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <climits>
#include <cmath>

#include "support/VXJsonReader.h"
#include "support/user_default/VXUserDefault.h"

using vexa::VXUserDefault;

std::shared_ptr<rapidjson::Document> SarvoJSON::parse(const std::string& text, const std::string& source) {
    auto doc = std::make_shared<rapidjson::Document>();
    if (!vexa::VXJsonReader::parse(doc.get(), text.data(), text.size(), source)) return nullptr;
    return doc;
}

std::string SarvoJSON::write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool SarvoJSON::intValue(const rapidjson::Value& value, int64_t* out) {
    if (value.IsInt64()) {
        *out = value.GetInt64();
    } else if (value.IsUint64()) {
        *out = INT64_MAX;
    } else if (value.IsNumber()) {
        const double d = std::trunc(value.GetDouble());
        *out = !(d == d) ? 0 : d >= 9.2e18 ? INT64_MAX : d <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(d);
    } else if (value.IsBool()) {
        *out = value.GetBool() ? 1 : 0;
    } else if (value.IsString()) {
        const char* s = value.GetString();
        while (*s && std::isspace(static_cast<unsigned char>(*s))) ++s;
        bool negative = false;
        if (*s == '+' || *s == '-') negative = *s++ == '-';
        int64_t v = 0;
        for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
            const int digit = *s - '0';
            if (v > (INT64_MAX - digit) / 10) {
                v = INT64_MAX;
                break;
            }
            v = v * 10 + digit;
        }
        *out = negative ? -v : v;
    } else {
        return false;
    }
    return true;
}

bool SarvoJSON::intForKey(const rapidjson::Value& object, const char* key, int64_t* out) {
    *out = 0;
    if (!object.IsObject()) return true;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    return intValue(it->value, out);
}

int32_t SarvoJSON::int32ForKey(const rapidjson::Value& object, const char* key) {
    int64_t v = 0;
    if (!intForKey(object, key, &v)) return 0;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

std::string SarvoJSON::stringForKey(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

bool SarvoJSON::records(const rapidjson::Value& array, std::vector<SarvoAdRecord>* out) {
    if (!array.IsArray()) return false;
    std::vector<SarvoAdRecord> list;
    for (const auto& element : array.GetArray()) {
        if (!element.IsObject()) return false;
        auto doc = std::make_shared<rapidjson::Document>();
        doc->CopyFrom(element, doc->GetAllocator());
        list.push_back(std::move(doc));
    }
    *out = std::move(list);
    return true;
}

std::string SarvoJSON::writeRecords(const std::vector<SarvoAdRecord>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += ',';
        text += write(*list[i]);
    }
    return text + "]";
}

std::shared_ptr<rapidjson::Document> SarvoJSON::loadStored(const char* key) {
    std::string bytes;
    if (!VXUserDefault::sharedUserDefault()->getDataForKey(key, &bytes)) return nullptr;
    return parse(bytes, std::string("sarvo: stored value \"") + key + "\"");
}

bool SarvoJSON::hasStored(const char* key) {
    std::string bytes;
    return VXUserDefault::sharedUserDefault()->getDataForKey(key, &bytes);
}

void SarvoJSON::store(const char* key, const std::string& jsonText) {
    VXUserDefault::sharedUserDefault()->setDataForKey(key, jsonText);
}

void SarvoJSON::removeStored(const char* key) { VXUserDefault::sharedUserDefault()->removeObjectForKey(key); }
