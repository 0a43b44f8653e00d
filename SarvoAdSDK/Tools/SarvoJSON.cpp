/*
 * Wraps rapidjson for the SDK: parsing through the engine's reader, compact writing, lenient
 * integer reading, ad-record lists and JSON kept in user defaults. records first counts how many
 * leading objects fit the count and byte limits, then copies just those into one new document.
 * Each SarvoAdRecord is built from that shared document and a pointer to its element.
 */
#include "Tools/SarvoJSON.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <climits>
#include <cmath>

#include "platform/VXCommon.h"
#include "support/VXJsonReader.h"
#include "support/user_default/VXUserDefault.h"

using vexa::VXUserDefault;

namespace {

// Measures the compact text of values, one after the other.
class TextSize {
public:
    // The writer outputs into a counter that only counts characters, so a value's compact size is
    // measured without building its text.
    TextSize() : m_writer(m_counter) {}
    size_t of(const rapidjson::Value& value) {
        // The writer must be reset to accept a new root value after finishing one, so one TextSize
        // can measure many values.
        m_counter.size = 0;
        m_writer.Reset(m_counter);
        value.Accept(m_writer);
        return m_counter.size;
    }

private:
    struct Counter {
        typedef char Ch;
        void Put(char) { ++size; }
        void Flush() {}
        size_t size = 0;
    };
    Counter m_counter;
    rapidjson::Writer<Counter> m_writer;
};

// Hands a value's events on to a document, every text copied into it (a text the value only
// refers to would not outlive the value's own document).
class Copier {
public:
    explicit Copier(rapidjson::Document& doc) : m_doc(doc) {}
    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return m_doc.RawNumber(s, n, true); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return m_doc.String(s, n, true); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return m_doc.Key(s, n, true); }
    bool StartObject() { return m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return m_doc.EndObject(members); }
    bool StartArray() { return m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return m_doc.EndArray(elements); }

private:
    rapidjson::Document& m_doc;
};

}  // namespace

std::shared_ptr<rapidjson::Document> SarvoJSON::parse(const std::string& text, const std::string& source) {
    auto doc = std::make_shared<rapidjson::Document>();
    // Returns nullptr on any parse failure; source is passed so the reader's messages can name
    // where the text came from.
    if (!vexa::VXJsonReader::parse(doc.get(), text.data(), text.size(), source)) return nullptr;
    return doc;
}

std::string SarvoJSON::write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Numbers that fit int64 are read directly, and larger unsigned values become INT64_MAX. Doubles
// are truncated toward zero, NaN becomes 0, and values at or beyond ±9.2e18 are clamped. Bools
// give 1 or 0. Strings skip leading spaces, take an optional sign and read digits up to the first
// non-digit: " -42abc" gives -42, "abc" gives 0 and true.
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
            // v*10+digit exceeds INT64_MAX exactly when v > (INT64_MAX - digit)/10, so the digit
            // is never applied past the limit.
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

// A non-object or a missing key gives 0 and true; only a present value of an unconvertible type
// gives false.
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
    // Clamps to the int32 range, so 3000000000 gives 2147483647.
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

std::string SarvoJSON::stringForKey(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The byte count starts at 1 for '[' and adds each element's text plus one. With maxBytes 10 and
// elements of sizes 4, 4 and 2, the totals are 5, 10 and then 13, so the third breaks out before
// count increments and count is 2. A non-object in the measured prefix fails the whole call.
// SIZE_MAX skips measuring.
bool SarvoJSON::records(const rapidjson::Value& array, std::vector<SarvoAdRecord>* out, size_t maxCount,
                        size_t maxBytes, size_t* dropped) {
    if (!array.IsArray()) return false;
    const size_t total = array.Size();
    size_t count = 0;
    TextSize textSize;
    for (size_t text = 1; count < total && count < maxCount; ++count) {
        const rapidjson::Value& element = array[static_cast<rapidjson::SizeType>(count)];
        if (!element.IsObject()) return false;
        if (maxBytes == SIZE_MAX) continue;
        text += textSize.of(element) + 1;  // and its comma, or the closing bracket
        if (text > maxBytes) break;
    }
    // One document for the whole list, built in one pass: a record costs what its values cost.
    auto list = std::make_shared<rapidjson::Document>();
    auto copy = [&](rapidjson::Document& doc) {
        Copier copier(doc);
        copier.StartArray();
        for (size_t i = 0; i < count; ++i) array[static_cast<rapidjson::SizeType>(i)].Accept(copier);
        return copier.EndArray(static_cast<rapidjson::SizeType>(count));
    };
    // Populate hands the document itself to copy as the event handler, so the copied array becomes
    // the root.
    list->Populate(copy);
    if (dropped) *dropped = total - count;
    return records(std::shared_ptr<const rapidjson::Document>(std::move(list)), out);
}

// Any non-object element returns false with out untouched; only a full success replaces out.
bool SarvoJSON::records(const std::shared_ptr<const rapidjson::Document>& list, std::vector<SarvoAdRecord>* out) {
    if (!list || !list->IsArray()) return false;
    std::vector<SarvoAdRecord> kept;
    kept.reserve(list->Size());
    for (const rapidjson::Value& element : list->GetArray()) {
        if (!element.IsObject()) return false;
        kept.emplace_back(list, &element);
    }
    *out = std::move(kept);
    return true;
}

// Writes all records back as one compact JSON array, in list order.
std::string SarvoJSON::writeRecords(const std::vector<SarvoAdRecord>& list) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const SarvoAdRecord& record : list) record->Accept(writer);
    writer.EndArray(static_cast<rapidjson::SizeType>(list.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Returns nullptr for a missing key and also for stored bytes that do not parse as JSON.
std::shared_ptr<rapidjson::Document> SarvoJSON::loadStored(const char* key) {
    std::string bytes;
    if (!VXUserDefault::sharedUserDefault()->getDataForKey(key, &bytes)) return nullptr;
    return parse(bytes, std::string("sarvo: stored value \"") + key + "\"");
}

// Checks presence only; the stored bytes are not parsed.
bool SarvoJSON::hasStored(const char* key) {
    std::string bytes;
    return VXUserDefault::sharedUserDefault()->getDataForKey(key, &bytes);
}

void SarvoJSON::store(const char* key, const std::string& jsonText) {
    VXUserDefault::sharedUserDefault()->setDataForKey(key, jsonText);
}

void SarvoJSON::removeStored(const char* key) { VXUserDefault::sharedUserDefault()->removeObjectForKey(key); }
