// JSON helpers of the client: parsing untrusted text, compact writing, the integer reading of
// server values, and JSON values kept as data in the preferences store.
#ifndef SARVO_TOOLS_SARVOJSON_H
#define SARVO_TOOLS_SARVOJSON_H

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One ad record: a JSON object kept exactly as the server sent it. The records of a list live
 *  in the one document of that list, which each of them keeps alive. */
typedef std::shared_ptr<const rapidjson::Value> SarvoAdRecord;

class SarvoJSON {
public:
    /** The value of `text`; null when it is not JSON, nests too deeply or would take more
     *  memory than a parse may or the system gives (never throws, never asserts, never
     *  recurses), with a log line naming `source`, where the text came from. */
    static std::shared_ptr<rapidjson::Document> parse(const std::string& text,
                                                      const std::string& source = "sarvo: JSON text");
    /** Compact UTF-8 text of `value`. */
    static std::string write(const rapidjson::Value& value);

    /** The integer reading of a server value: a number gives its whole part, true and false 1
     *  and 0, text its leading decimal integer after white space (0 when there is none). False
     *  for null, arrays and objects, which have no integer reading. */
    static bool intValue(const rapidjson::Value& value, int64_t* out);
    /** `object[key]` read as above; a missing key (or a non-object) reads 0. */
    static bool intForKey(const rapidjson::Value& object, const char* key, int64_t* out);
    /** As intForKey, clamped to 32 bits; 0 when the value has no integer reading. */
    static int32_t int32ForKey(const rapidjson::Value& object, const char* key);
    /** `object[key]` when it is a string, else "". */
    static std::string stringForKey(const rapidjson::Value& object, const char* key);

    /** The first elements of `array`, copied into one new document: as many as fit in `maxCount`
     *  records and `maxBytes` of their compact text, the others counted in `dropped` (when
     *  given) and never looked at. False (and `out` untouched) when `array` is not an array or a
     *  kept element is not an object. */
    static bool records(const rapidjson::Value& array, std::vector<SarvoAdRecord>* out, size_t maxCount = SIZE_MAX,
                        size_t maxBytes = SIZE_MAX, size_t* dropped = nullptr);
    /** The elements of the array `list` as records sharing that document, without a copy; the
     *  same checks. */
    static bool records(const std::shared_ptr<const rapidjson::Document>& list, std::vector<SarvoAdRecord>* out);
    /** The records as one JSON array text. */
    static std::string writeRecords(const std::vector<SarvoAdRecord>& list);

    /** The JSON value stored as data under `key`; null when absent or not JSON (logged). */
    static std::shared_ptr<rapidjson::Document> loadStored(const char* key);
    static bool hasStored(const char* key);
    static void store(const char* key, const std::string& jsonText);
    static void removeStored(const char* key);
};

#endif  // SARVO_TOOLS_SARVOJSON_H
