/*
 * Implements the string box. The constructors and create wrap a std::string, and the createWith
 * factories fill one from a printf format, a byte buffer or a file. The conversions parse the text
 * with the C library. Every factory hands its result to the autorelease pool, so callers retain
 * what they keep, while copyWithZone returns an object outside the pool that carries the caller's
 * reference.
 */
#include "foundation/VXString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/VXDataVisitor.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"

NS_VX_BEGIN

VXString::VXString() {}

VXString::VXString(const char* str) : m_sString(str ? str : "") {}

VXString::VXString(const std::string& str) : m_sString(str) {}

VXString::VXString(const VXString& str) : VXObject(), m_sString(str.m_sString) {}

VXString::~VXString() { m_sString.clear(); }

VXString& VXString::operator=(const VXString& other) {
    m_sString = other.m_sString;
    return *this;
}

bool VXString::initWithFormatAndValist(const char* format, va_list ap) {
    m_sString.clear();
    // A null format leaves the text empty and still reports success.
    if (!format) return true;
    // Most texts are short: format on the stack first and only take a heap buffer, at most
    // kVXMaxStringLen bytes, for the long ones.
    char small[512];
    va_list probe;
    // vsnprintf consumes a va_list, so the sizing pass uses a copy and leaves ap for the second
    // pass below.
    va_copy(probe, ap);
    const int needed = vsnprintf(small, sizeof(small), format, probe);
    va_end(probe);
    // A negative result is a formatting error; the text stays empty and true is still returned.
    if (needed < 0) return true;
    // needed excludes the terminator, so 511 bytes of output fit the 512-byte buffer but 512 do
    // not.
    if (static_cast<size_t>(needed) < sizeof(small)) {
        m_sString = small;
        return true;
    }
    // The buffer is needed plus one byte, capped at kVXMaxStringLen. For example, 200000 bytes of
    // output get 102400 bytes and keep the first 102399.
    const size_t size = static_cast<size_t>(needed) + 1 < kVXMaxStringLen ? static_cast<size_t>(needed) + 1
                                                                          : static_cast<size_t>(kVXMaxStringLen);
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) return false;
    vsnprintf(buffer, size, format, ap);
    m_sString = buffer;
    std::free(buffer);
    return true;
}

VXString* VXString::create(const std::string& str) {
    VXString* ret = new VXString(str);
    ret->autorelease();
    return ret;
}

VXString* VXString::createWithFormat(const char* format, ...) {
    // Starting from an autoreleased empty string means a failed formatting still returns an
    // object, with empty text.
    VXString* ret = VXString::create("");
    va_list ap;
    va_start(ap, format);
    ret->initWithFormatAndValist(format, ap);
    va_end(ap);
    return ret;
}

VXString* VXString::createWithData(const unsigned char* pData, unsigned long nLen) {
    if (!pData) return nullptr;
    const char* text = reinterpret_cast<const char*>(pData);
    // The text ends at the first zero byte; no copy of the whole buffer is needed to find it.
    const void* zero = std::memchr(text, 0, nLen);
    // The bytes 'a', 'b', 0, 'c' with nLen 4 give "ab"; without a zero byte, all nLen bytes are
    // kept.
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : nLen;
    VXString* ret = new (std::nothrow) VXString();
    if (!ret) return nullptr;
    try {
        ret->m_sString.assign(text, length);
    } catch (const std::bad_alloc&) {
        // The count goes from one to zero and the object is deleted, so nothing reaches the pool.
        ret->release();
        return nullptr;
    }
    ret->autorelease();
    return ret;
}

VXString* VXString::createWithContentsOfFile(const char* pszFileName) {
    unsigned long size = 0;
    unsigned char* data = VXFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    if (!data) return nullptr;
    VXString* ret = createWithData(data, size);
    // The file buffer is freed with delete[] once createWithData has copied the text out of it.
    delete[] data;
    return ret;
}

// atoi reads a leading number and gives 0 when the text does not start with one.
int VXString::intValue() const { return m_sString.empty() ? 0 : std::atoi(m_sString.c_str()); }

float VXString::floatValue() const {
    return m_sString.empty() ? 0.f : static_cast<float>(std::atof(m_sString.c_str()));
}

double VXString::doubleValue() const { return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str()); }

bool VXString::boolValue() const {
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

bool VXString::isEqual(const VXObject* pObject) {
    // dynamic_cast gives null both for a null argument and for other classes, so both compare
    // unequal.
    const VXString* other = dynamic_cast<const VXString*>(pObject);
    return other && m_sString == other->m_sString;
}

VXObject* VXString::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    return new VXString(m_sString.c_str());
}

void VXString::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
