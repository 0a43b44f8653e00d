// JSON from outside the program (files of the bundle, server replies, stored values) read into a
// RapidJSON document without recursion and with a bound on nesting, so that no input can exhaust
// the stack of the thread that reads it, nor of code that walks the document afterwards.
#ifndef VEXA_SUPPORT_VXJSONREADER_H
#define VEXA_SUPPORT_VXJSONREADER_H

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXJsonReader {
public:
    /** Objects and arrays nested deeper than this are refused. The game's files nest a dozen
     *  levels; a layout's widget tree is built up to 256 widgets deep, two levels each. Code that
     *  walks a document recursively (copies, writers) needs well under a megabyte at this depth. */
    static const unsigned kMaxDepth = 1024;

    /** Reads `length` bytes of UTF-8 JSON into `doc`. On failure `doc` is null and one line is
     *  logged naming `source` (a file or a server) and the reason; returns false. Any thread. */
    static bool parse(rapidjson::Document* doc, const char* bytes, size_t length, const std::string& source);
    /** The same for text that ends at its first NUL byte, as padded files are read. */
    static bool parse(rapidjson::Document* doc, const char* text, const std::string& source);
};

NS_VX_END

#endif  // VEXA_SUPPORT_VXJSONREADER_H
