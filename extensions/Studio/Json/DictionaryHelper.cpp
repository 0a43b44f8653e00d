#include "Studio/Json/DictionaryHelper.h"

namespace vexa {
namespace extension {

namespace {

// What a missing member or element reads as. Never handed out for writing.
const rapidjson::Value& nullValue() {
    static const rapidjson::Value s_null;
    return s_null;
}

// The first member of `root` named `key`, or null when `root` is no object or has no such
// member. RapidJSON's own operator[] asserts on a missing name, so lookups go through here.
const rapidjson::Value* member(const rapidjson::Value& root, const char* key) {
    if (!key || !root.IsObject()) return nullptr;
    rapidjson::Value::ConstMemberIterator it = root.FindMember(key);
    return it == root.MemberEnd() ? nullptr : &it->value;
}

// The member `key` unless it is missing or null.
const rapidjson::Value* present(const rapidjson::Value& root, const char* key) {
    const rapidjson::Value* v = member(root, key);
    return v && !v->IsNull() ? v : nullptr;
}

const rapidjson::Value* element(const rapidjson::Value& array, int idx) {
    if (!array.IsArray() || idx < 0 || static_cast<rapidjson::SizeType>(idx) >= array.Size()) return nullptr;
    return &array[static_cast<rapidjson::SizeType>(idx)];
}

// Element `idx` of the array under `key`, unless any step is missing or null.
const rapidjson::Value* presentElement(const rapidjson::Value& root, const char* key, int idx) {
    const rapidjson::Value* array = present(root, key);
    const rapidjson::Value* v = array ? element(*array, idx) : nullptr;
    return v && !v->IsNull() ? v : nullptr;
}

}  // namespace

DictionaryHelper* DictionaryHelper::shareHelper() {
    // Both the main thread and the skeleton loader's thread may ask first; a function-local
    // static is created exactly once whichever wins.
    static DictionaryHelper* s_helper = new DictionaryHelper();
    return s_helper;
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key) {
    const rapidjson::Value* v = member(root, key);
    return v ? *v : nullValue();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key,
                                                                int idx) {
    const rapidjson::Value* array = member(root, key);
    const rapidjson::Value* v = array ? element(*array, idx) : nullptr;
    return v ? *v : nullValue();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, int idx) {
    const rapidjson::Value* v = element(root, idx);
    return v ? *v : nullValue();
}

int DictionaryHelper::getIntValue_json(const rapidjson::Value& root, const char* key, int def) {
    const rapidjson::Value* v = present(root, key);
    return v && v->IsInt() ? v->GetInt() : def;
}

float DictionaryHelper::getFloatValue_json(const rapidjson::Value& root, const char* key, float def) {
    const rapidjson::Value* v = present(root, key);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : def;
}

bool DictionaryHelper::getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def) {
    const rapidjson::Value* v = present(root, key);
    return v && v->IsBool() ? v->GetBool() : def;
}

const char* DictionaryHelper::getStringValue_json(const rapidjson::Value& root, const char* key, const char* def) {
    const rapidjson::Value* v = present(root, key);
    return v && v->IsString() ? v->GetString() : def;
}

int DictionaryHelper::getArrayCount_json(const rapidjson::Value& root, const char* key, int def) {
    const rapidjson::Value* v = present(root, key);
    return v && v->IsArray() ? static_cast<int>(v->Size()) : def;
}

float DictionaryHelper::getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                                    float def) {
    const rapidjson::Value* v = presentElement(root, arrayKey, idx);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : def;
}

const char* DictionaryHelper::getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey,
                                                           int idx, const char* def) {
    const rapidjson::Value* v = presentElement(root, arrayKey, idx);
    return v && v->IsString() ? v->GetString() : def;
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray_json(const rapidjson::Value& root, const char* key,
                                                                      int idx) {
    return getSubDictionary_json(root, key, idx);
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root) {
    return !root.IsNull();
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, const char* key) {
    return member(root, key) != nullptr;
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, int index) {
    return element(root, index) != nullptr;
}

}  // namespace extension
}  // namespace vexa
