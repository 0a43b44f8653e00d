// The SAX walk over XML (tile maps go through it): every callback the parser fires, with the
// attribute list read to its end.
#include <cstring>

#include "FuzzEnv.h"
#include "platform/VXSAXParser.h"

namespace {

class Walker : public vexa::VXSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        touch(name);
        for (const char** a = atts; a && *a; ++a) touch(*a);
    }
    void endElement(void*, const char* name) override { touch(name); }
    void textHandler(void*, const char* s, int len) override {
        if (len > 0) sum = sum + static_cast<unsigned char>(s[0]) + static_cast<unsigned char>(s[len - 1]);
    }

private:
    void touch(const char* s) { sum = sum + static_cast<unsigned>(std::strlen(s)); }
    volatile unsigned sum = 0;
};

}  // namespace

VX_FUZZ_RUN(sax) {
    Walker walker;
    vexa::VXSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&walker);
    parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    return 0;
}

VX_FUZZ_SEEDS(sax) {
    seeds->push_back({"nested", "<?xml version=\"1.0\"?>\n<a x=\"1\" y='two'><b>text &amp; more</b><c/><!-- c --></a>"});
    seeds->push_back({"cdata", "<root><![CDATA[raw <data>]]>tail<e k=\"&#x4e2d;\"/></root>"});
    // Nesting up to the parser's bound of 100 elements (walked recursively) and past it.
    std::string nested, past;
    for (int i = 0; i < 99; ++i) nested += "<a x=\"1\">";
    for (int i = 0; i < 99; ++i) nested += "</a>";
    for (int i = 0; i < 200; ++i) past += "<a>";
    seeds->push_back({"nested", nested});
    seeds->push_back({"deep", past});
}
