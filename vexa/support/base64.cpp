/*
 * Decodes base64 through a 256-entry table built once from the alphabet. Letters add six bits at a
 * time to a group, each four letters emit three bytes, and padding decides what a final partial
 * group yields.
 */
#include "support/base64.h"

#include <cstdlib>

NS_VX_BEGIN

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0xFF marks a byte outside the alphabet.
struct DecodeTable {
    unsigned char value[256];
    // Every byte starts invalid, then each alphabet letter gets its 6-bit index, so any input byte
    // indexes the table directly.
    DecodeTable() {
        for (unsigned char& v : value) v = 0xFF;
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    }
};

const DecodeTable s_table;

// Returns the number of errors (0 or 1); *outLength receives the bytes written.
int _base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char* output,
                  unsigned int* outLength) {
    unsigned int group = 0;
    int pending = 0;
    unsigned int written = 0;
    bool padded = false;

    for (unsigned int i = 0; i < inputLength; ++i) {
        const unsigned char c = input[i];
        if (c == '=') {
            padded = true;
            break;
        }
        const unsigned char v = s_table.value[c];
        // Skipped bytes such as newlines or spaces do not count towards the four letters of a
        // group.
        if (v == 0xFF) continue;
        group = (group << 6) | v;
        if (++pending == 4) {
            output[written++] = static_cast<unsigned char>(group >> 16);
            output[written++] = static_cast<unsigned char>(group >> 8);
            output[written++] = static_cast<unsigned char>(group);
            group = 0;
            pending = 0;
        }
    }

    int errors = 0;
    // Without '=' a partial group is dropped; with it, 2 letters hold 12 bits (one byte) and 3
    // hold 18 (two bytes). Example: "TQ==" gives 19<<6|16 = 1232, and 1232>>4 = 77.
    if (padded) {
        switch (pending) {
            case 1:
                errors = 1;
                break;
            case 2:
                output[written++] = static_cast<unsigned char>(group >> 4);
                break;
            case 3:
                output[written++] = static_cast<unsigned char>(group >> 10);
                output[written++] = static_cast<unsigned char>(group >> 2);
                break;
            default:
                break;
        }
    }
    *outLength = written;
    return errors;
}

}  // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    // Without a place for the buffer nothing is allocated.
    if (!out) return 0;
    if (!in) inLength = 0;
    // Every four letters give three bytes; the extra byte covers a final padded group.
    const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    *out = static_cast<unsigned char*>(std::malloc(capacity));
    // Allocation failure returns 0 with *out null, the same as a decode error.
    if (!*out) return 0;

    unsigned int length = 0;
    if (_base64Decode(in, inLength, *out, &length) > 0) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(length);
}

NS_VX_END
