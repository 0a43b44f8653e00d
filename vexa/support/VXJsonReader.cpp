#include "support/VXJsonReader.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

// Hands the reader's events on to the document, ending the parse at the first container nested
// past the bound.
class DepthLimit {
public:
    explicit DepthLimit(rapidjson::Document& doc) : m_doc(doc) {}

    bool tooDeep() const { return m_tooDeep; }

    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.Key(s, n, copy); }
    bool StartObject() { return enter() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return m_doc.EndObject(members);
    }
    bool StartArray() { return enter() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_doc.EndArray(elements);
    }

private:
    bool enter() {
        if (++m_depth <= VXJsonReader::kMaxDepth) return true;
        m_tooDeep = true;
        return false;
    }

    rapidjson::Document& m_doc;
    unsigned m_depth = 0;
    bool m_tooDeep = false;
};

}  // namespace

bool VXJsonReader::parse(rapidjson::Document* doc, const char* bytes, size_t length, const std::string& source) {
    doc->SetNull();
    if (!bytes) length = 0;
    rapidjson::MemoryStream memory(bytes ? bytes : "", length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    DepthLimit limit(*doc);
    bool parsed = false;
    auto generate = [&](rapidjson::Document&) {
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limit).IsError();
        return parsed;
    };
    doc->Populate(generate);
    if (parsed) return true;
    doc->SetNull();
    if (limit.tooDeep()) {
        VXLog("%s: not read: JSON nested deeper than %u levels (at byte %zu)", source.c_str(), kMaxDepth,
              reader.GetErrorOffset());
    } else {
        VXLog("%s: not read: %s (at byte %zu of %zu)", source.c_str(),
              rapidjson::GetParseError_En(reader.GetParseErrorCode()), reader.GetErrorOffset(), length);
    }
    return false;
}

bool VXJsonReader::parse(rapidjson::Document* doc, const char* text, const std::string& source) {
    return parse(doc, text, text ? std::strlen(text) : 0, source);
}

NS_VX_END
