// JSON from outside the program (files of the bundle, server replies, stored values) read into a
// RapidJSON document without recursion and with a bound on nesting, so that no input can exhaust
// the stack of the thread that reads it, nor of code that walks the document afterwards; and
// within a memory budget, so that no input can take more than that, nor crash the reader when the
// system has less.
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

    /** The longest server reply there is: the HTTP transport cuts every reply at 4 MiB. */
    static constexpr size_t kLargestReply = 4u << 20;
    /** What the costliest text takes per byte: an array of one-digit numbers, "[0,0,...]", whose
     *  every two bytes make a 16-byte value (8 bytes per byte) that also sits on the stack the
     *  values are built on until the array closes (8 more). Any other shape takes less: members
     *  take 64 bytes for at least 5 ("\"\":0,", 12.8), an empty container 32 for 3 (10.7), a
     *  string its length and at most 1.5 times it on the reader's stack while it is read (2.5). */
    static constexpr size_t kWorstBytesPerByte = 16;
    /** What a parse takes whatever the text's length: the containers open at the nesting bound
     *  (their next values counted on the builder's stack, their states on the reader's), the
     *  stacks' first blocks. */
    static constexpr size_t kFixedBytes = 1u << 20;
    /** What one parse may take: the longest reply of the costliest shape, 65 MiB. */
    static constexpr size_t kBudgetBytes = kWorstBytesPerByte * kLargestReply + kFixedBytes;

    /** Reads `length` bytes of UTF-8 JSON into `doc`, which takes a new allocator of its own
     *  holding the values. On failure (not JSON, nested too deeply, more memory than the budget
     *  or than the system gives) `doc` is null and one line is logged naming `source` (a file or
     *  a server) and the reason; returns false. Any thread. */
    static bool parse(rapidjson::Document* doc, const char* bytes, size_t length, const std::string& source);
    /** The same for text that ends at its first NUL byte, as padded files are read. */
    static bool parse(rapidjson::Document* doc, const char* text, const std::string& source);

    /** The budget of the parses that start from now on (kBudgetBytes by default; tests). */
    static void setBudget(size_t bytes);
    /** Where the reader's and the builder's stacks take their memory (realloc's contract: null
     *  when there is none, the block untouched); null for the C library's. Tests put one in that
     *  fails. Set it while no parse runs. */
    typedef void* (*Reallocate)(void* block, size_t size);
    static void setReallocate(Reallocate reallocate);
};

NS_VX_END

#endif  // VEXA_SUPPORT_VXJSONREADER_H
