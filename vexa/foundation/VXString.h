// A reference-counted text: the value type of property lists and dictionaries, and the
// engine's printf-style text builder.
#ifndef VEXA_FOUNDATION_VXSTRING_H
#define VEXA_FOUNDATION_VXSTRING_H

#include <cstdarg>
#include <string>

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Formatted texts are cut to this many bytes minus one. */
static const unsigned int kVXMaxStringLen = 1024 * 100;

class VXString : public VXObject {
public:
    VXString();
    /** Null reads as the empty text. */
    VXString(const char* str);
    VXString(const std::string& str);
    /** A fresh object holding the same text. */
    VXString(const VXString& str);
    virtual ~VXString();

    /** Copies the text only. */
    VXString& operator=(const VXString& other);

    /** The text, autoreleased. */
    static VXString* create(const std::string& str);
    /** The printf-style formatting of the arguments (at most 102399 bytes), autoreleased. */
    static VXString* createWithFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    /** The bytes up to the first zero byte, autoreleased; null for null data. */
    static VXString* createWithData(const unsigned char* pData, unsigned long nLen);
    /** The whole file read through the file utilities as by createWithData; null when unreadable. */
    static VXString* createWithContentsOfFile(const char* pszFileName);

    /** Replaces the text by the formatting of the arguments; false only when out of memory. */
    bool initWithFormatAndValist(const char* format, va_list ap);

    const char* getCString() const { return m_sString.c_str(); }
    /** Length in bytes. */
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }

    /** atoi of the text; 0 when empty. */
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    /** False for "", "0" and "false" (exactly); true for every other text. */
    bool boolValue() const;

    /** Same text; false for null and for objects of other classes. */
    virtual bool isEqual(const VXObject* pObject);
    /** A new string with the same text, one reference for the caller. */
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void acceptVisitor(VXDataVisitor& visitor);

    std::string m_sString;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXSTRING_H
