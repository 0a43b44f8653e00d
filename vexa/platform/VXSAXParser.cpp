/*
 * Reads XML through tinyxml2 into a whole document, then walks it with a visitor that turns each
 * element start, element end and text node into the delegator's callbacks. A delegator must be set
 * first; without one nothing is parsed. The file overload reads the bytes through the file
 * utilities and passes the file name as the source for log lines.
 */
#include "platform/VXSAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXFileProblem.h"

NS_VX_BEGIN

/** Turns a walk over a parsed document into the parser's events. */
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(VXSAXParser* parser) : m_pParser(parser) {}

    // Documents, declarations and comments keep the base behaviour: continue, no event.
    using tinyxml2::XMLVisitor::Visit;
    using tinyxml2::XMLVisitor::VisitEnter;
    using tinyxml2::XMLVisitor::VisitExit;

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
        // The array is rebuilt per element as name, value pairs ending in null, so one attribute
        // id="a" yields {"id", "a", null}.
        m_attributes.clear();
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            m_attributes.push_back(a->Name());
            m_attributes.push_back(a->Value());
        }
        m_attributes.push_back(nullptr);
        VXSAXParser::startElement(m_pParser, element.Value(), m_attributes.data());
        // Returning true visits the children and continues the walk.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        VXSAXParser::endElement(m_pParser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* s = text.Value();
        // tinyxml2 text is nul-terminated, so the whole node goes out in one call; whitespace-only
        // text arrives too, since whitespace is preserved.
        VXSAXParser::textHandler(m_pParser, s, static_cast<int>(std::strlen(s)));
        return true;
    }

    // Unknown constructs such as a DOCTYPE are skipped without an event.
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    VXSAXParser* m_pParser;
    // Reused between elements; each array only has to live through its own call.
    std::vector<const char*> m_attributes;
};

VXSAXParser::VXSAXParser() : m_pDelegator(nullptr) {}

VXSAXParser::~VXSAXParser() {}

bool VXSAXParser::init(const char* pszEncoding) {
    VX_UNUSED_PARAM(pszEncoding);
    return true;
}

bool VXSAXParser::parse(const char* pXMLData, unsigned int uDataLength) {
    return parse(pXMLData, uDataLength, "XML text");
}

bool VXSAXParser::parse(const char* pXMLData, unsigned int uDataLength, const char* source) {
    if (!m_pDelegator) {
        VXLog("VXSAXParser: parse called without a delegator");
        return false;
    }
    if (!pXMLData) return false;

    // The parser refuses elements nested deeper than TINYXML2_MAX_ELEMENT_DEPTH (100), which
    // also bounds the recursive walk below.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The document's true argument processes entities, so text reaches the delegator with &amp;
    // already turned into &.
    if (document.Parse(pXMLData, uDataLength) != tinyxml2::XML_SUCCESS) {
        VXLog("VXSAXParser: malformed XML in %s: %s", source, document.ErrorStr());
        return false;
    }
    XmlSaxHander handler(this);
    // Accept reports whether the walk ran to its end; every visit here returns true.
    return document.Accept(&handler);
}

bool VXSAXParser::parse(const char* pszFile) {
    if (!pszFile) return false;
    unsigned long size = 0;
    // Read in text mode; the buffer is new[]-allocated and freed below.
    unsigned char* data = VXFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size);
    bool ok = false;
    if (data && size > 0) {
        ok = parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size), pszFile);
    } else if (data || !vxReadRefusalLogged(VXFileUtils::sharedFileUtils()->fullPathForFilename(pszFile))) {
        // A file that is there but refused was named in the reader's own line already.
        const std::string why = data ? std::string() : vxWhyUnreadable(pszFile);
        VXLog("VXSAXParser: cannot read %s: %s", pszFile, data ? "the file is empty" : why.empty() ? "read error" : why.c_str());
    }
    delete[] data;
    return ok;
}

void VXSAXParser::setDelegator(VXSAXDelegator* pDelegator) { m_pDelegator = pDelegator; }

void VXSAXParser::startElement(void* ctx, const char* name, const char** atts) {
    // Only reached from within a parse, after the delegator was checked to be set.
    static_cast<VXSAXParser*>(ctx)->m_pDelegator->startElement(ctx, name, atts);
}

void VXSAXParser::endElement(void* ctx, const char* name) {
    static_cast<VXSAXParser*>(ctx)->m_pDelegator->endElement(ctx, name);
}

void VXSAXParser::textHandler(void* ctx, const char* s, int len) {
    static_cast<VXSAXParser*>(ctx)->m_pDelegator->textHandler(ctx, s, len);
}

NS_VX_END
