// Event-style XML reading: a delegator gets start, end and text calls in document order.
#ifndef VEXA_PLATFORM_VXSAXPARSER_H
#define VEXA_PLATFORM_VXSAXPARSER_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Receives the parser's events. `ctx` is the VXSAXParser making the call. `atts` alternates
 *  attribute names and values in document order and ends with a null pointer; the array and
 *  every text are valid only during the call. */
class VXSAXDelegator {
public:
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;

protected:
    ~VXSAXDelegator() = default;
};

class VXSAXParser {
public:
    VXSAXParser();
    ~VXSAXParser();

    /** The encoding is not used; always true. */
    bool init(const char* pszEncoding);

    /** Parses `uDataLength` bytes of XML and walks the document, firing the callbacks.
     *  False without any callback when there is no delegator or the XML is malformed (logged,
     *  naming `source`, where the text came from). */
    bool parse(const char* pXMLData, unsigned int uDataLength);
    bool parse(const char* pXMLData, unsigned int uDataLength, const char* source);

    /** Reads the whole file through the file utilities and parses it; false (logged with the
     *  file's name) when it cannot be read, is empty or is malformed. */
    bool parse(const char* pszFile);

    /** Not retained; must outlive every parse. */
    void setDelegator(VXSAXDelegator* pDelegator);

    // Forward one event to the delegator of the parser given as `ctx`.
    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, int len);

private:
    VXSAXDelegator* m_pDelegator;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXSAXPARSER_H
