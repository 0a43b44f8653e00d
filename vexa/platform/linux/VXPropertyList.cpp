#include "platform/linux/VXPropertyList.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"
#include "platform/linux/VXAtomicFile.h"

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

NS_VX_BEGIN

namespace {

// Deeper nesting is refused by the XML parser itself; the writer keeps to the same bound so that
// everything it writes can be read back (and a container that holds itself cannot recurse forever).
const int kMaxDepth = TINYXML2_MAX_ELEMENT_DEPTH - 4;

// The whole file through the one reader, as a buffer that frees itself; null for nothing read. A
// missing file is for the caller to judge (some are optional); any other reason nothing comes
// (not a file, too large, no permission, a loop of links) is logged here, where it is known.
std::unique_ptr<unsigned char[]> readWholeFile(const std::string& path, unsigned long* size) {
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    std::string why;
    std::unique_ptr<unsigned char[]> bytes(VXFileReader::read(path, VXFileReader::kData, size, &outcome, &why));
    if (outcome == VXFileReader::kRefused) VXLog("cannot read property list %s: %s", path.c_str(), why.c_str());
    return bytes;
}

// All text of an element (text and CDATA pieces), nothing decoded further.
std::string textOf(const XMLElement* e) {
    std::string text;
    for (const XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        if (n->ToText()) text += n->Value();
    }
    return text;
}

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// Decimal text of an integer value: a minus sign when negative, no leading zeros.
bool integerText(const std::string& raw, std::string* out) {
    std::string t = trimmed(raw);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    if (t.empty() || t[0] < '0' || t[0] > '9') return false;
    uint64_t magnitude = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    if (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    char buf[32];
    char* p = buf;
    if (negative && magnitude != 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, magnitude).ptr;
    out->assign(buf, p);
    return true;
}

// Shortest decimal text that reads back as the same double, whatever the numeric locale.
bool realText(const std::string& raw, std::string* out) {
    std::string t = trimmed(raw);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double value = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (r.ptr != t.data() + t.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        *out = t;  // the C library reads it as infinity or zero, as the writer meant
        return true;
    }
    if (r.ec != std::errc()) return false;
    char buf[64];
    out->assign(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    return true;
}

class Reader {
public:
    explicit Reader(const std::string& path) : m_path(path) {}

    // A new object (one reference for the caller) for a value element; null when the value is
    // dropped or malformed (then failed() is true).
    VXObject* readValue(const XMLElement* e) {
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            VXDictionary* dict = new VXDictionary();
            if (!readDictionary(e, dict)) {
                dict->release();
                return nullptr;
            }
            return dict;
        }
        if (std::strcmp(name, "array") == 0) {
            VXArray* array = new VXArray();
            if (!readArray(e, array)) {
                array->release();
                return nullptr;
            }
            return array;
        }
        if (std::strcmp(name, "string") == 0) return new VXString(textOf(e));
        if (std::strcmp(name, "true") == 0) return new VXString("1");
        if (std::strcmp(name, "false") == 0) return new VXString("0");
        std::string text;
        if (std::strcmp(name, "integer") == 0) {
            if (integerText(textOf(e), &text)) return new VXString(text);
            return fail(e, "not an integer");
        }
        if (std::strcmp(name, "real") == 0) {
            if (realText(textOf(e), &text)) return new VXString(text);
            return fail(e, "not a number");
        }
        return nullptr;  // date, data and anything unknown are left out
    }

    bool readDictionary(const XMLElement* e, VXDictionary* dict) {
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail(k, "a value without a key"), false;
            const XMLElement* v = k->NextSiblingElement();
            if (!v) return fail(k, "a key without a value"), false;
            VXObject* o = readValue(v);
            if (m_failed) return false;
            if (o) {
                dict->setObject(o, textOf(k));
                o->release();
            }
            k = v;
        }
        return true;
    }

    bool readArray(const XMLElement* e, VXArray* array) {
        for (const XMLElement* v = e->FirstChildElement(); v; v = v->NextSiblingElement()) {
            VXObject* o = readValue(v);
            if (m_failed) return false;
            if (o) {
                array->addObject(o);
                o->release();
            }
        }
        return true;
    }

    // The root value element: the one inside <plist>, or a bare root.
    const XMLElement* parse(const unsigned char* bytes, unsigned long size, tinyxml2::XMLDocument* doc) {
        if (size >= 6 && std::memcmp(bytes, "bplist", 6) == 0) {
            VXLog("property list %s is in the binary form, which is not read", m_path.c_str());
            return nullptr;
        }
        if (doc->Parse(reinterpret_cast<const char*>(bytes), size) != tinyxml2::XML_SUCCESS) {
            VXLog("malformed property list %s: %s", m_path.c_str(), doc->ErrorStr());
            return nullptr;
        }
        const XMLElement* root = doc->RootElement();
        if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
        return root;
    }

private:
    VXObject* fail(const XMLElement* e, const char* what) {
        VXLog("malformed property list %s, line %d: %s", m_path.c_str(), e->GetLineNum(), what);
        m_failed = true;
        return nullptr;
    }

    std::string m_path;
    bool m_failed = false;
};

void appendEscaped(std::string* out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': *out += "&amp;"; break;
            case '<': *out += "&lt;"; break;
            case '>': *out += "&gt;"; break;
            case '\r': *out += "&#13;"; break;  // a bare carriage return would be read as a newline
            default: *out += c;
        }
    }
}

class Writer {
public:
    std::string out;

    bool writable(VXObject* object, int depth) {
        if (!dynamic_cast<VXString*>(object) && !dynamic_cast<VXArray*>(object) && !dynamic_cast<VXDictionary*>(object)) {
            return false;
        }
        if (depth > kMaxDepth) {
            if (!m_truncated) VXLog("property list nested too deeply: the inner values are left out");
            m_truncated = true;
            return false;
        }
        return true;
    }

    void writeValue(VXObject* object, int depth) {
        out.append(depth, '\t');
        if (VXString* s = dynamic_cast<VXString*>(object)) {
            out += "<string>";
            appendEscaped(&out, s->getCString());
            out += "</string>\n";
        } else if (VXArray* a = dynamic_cast<VXArray*>(object)) {
            out += "<array>\n";
            VXObject* item = nullptr;
            VXARRAY_FOREACH(a, item) {
                if (writable(item, depth + 1)) writeValue(item, depth + 1);
            }
            out.append(depth, '\t');
            out += "</array>\n";
        } else if (VXDictionary* d = dynamic_cast<VXDictionary*>(object)) {
            out += "<dict>\n";
            // Integer-keyed dictionaries are written with their keys as decimal text.
            const bool integerKeys = d->m_eDictType == VXDictionary::kVXDictInt;
            VXDictElement* element = nullptr;
            VXDICT_FOREACH(d, element) {
                if (!writable(element->getObject(), depth + 1)) continue;
                out.append(depth + 1, '\t');
                out += "<key>";
                appendEscaped(&out, integerKeys ? std::to_string(element->getIntKey()) : element->getStrKey());
                out += "</key>\n";
                writeValue(element->getObject(), depth + 1);
            }
            out.append(depth, '\t');
            out += "</dict>\n";
        }
    }

private:
    bool m_truncated = false;
};

}  // namespace

VXDictionary* VXPropertyList::createDictionaryWithContentsOfFile(const std::string& fullPath) {
    unsigned long size = 0;
    const std::unique_ptr<unsigned char[]> bytes = readWholeFile(fullPath, &size);
    if (!bytes) return nullptr;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    Reader reader(fullPath);
    const XMLElement* root = reader.parse(bytes.get(), size, &doc);
    if (!root || std::strcmp(root->Name(), "dict") != 0) return nullptr;
    VXDictionary* dict = new VXDictionary();
    if (!reader.readDictionary(root, dict)) {
        dict->release();
        return nullptr;
    }
    return dict;
}

VXArray* VXPropertyList::createArrayWithContentsOfFile(const std::string& fullPath) {
    unsigned long size = 0;
    const std::unique_ptr<unsigned char[]> bytes = readWholeFile(fullPath, &size);
    if (!bytes) return nullptr;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    Reader reader(fullPath);
    const XMLElement* root = reader.parse(bytes.get(), size, &doc);
    if (!root || std::strcmp(root->Name(), "array") != 0) return nullptr;
    VXArray* array = new VXArray();
    if (!reader.readArray(root, array)) {
        array->release();
        return nullptr;
    }
    return array;
}

std::string VXPropertyList::serialize(VXDictionary* dict) {
    Writer writer;
    writer.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (dict) {
        writer.writeValue(dict, 0);
    } else {
        writer.out += "<dict>\n</dict>\n";
    }
    writer.out += "</plist>\n";
    return writer.out;
}

bool VXPropertyList::writeToFile(VXDictionary* dict, const std::string& fullPath) {
    const std::string text = serialize(dict);
    return vxWriteFileAtomically(fullPath, text.data(), text.size());
}

NS_VX_END
