#include <gtest/gtest.h>

#include <string>

#include "SupportFixtures.h"
#include "support/base64.h"

using namespace vexa;
using fixtures::Buffer;

namespace {

// Decodes text; returns the bytes, or "<error>" when the decoder reported an error.
std::string decode(const std::string& text) {
    unsigned char* out = nullptr;
    const int n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<unsigned int>(text.size()), &out);
    Buffer owned(out);
    if (!out) return n == 0 ? "<error>" : "<null with length>";
    return fixtures::str(out, static_cast<size_t>(n));
}

}  // namespace

TEST(Base64, DecodeTable) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"TWFu", "Man"},                        // whole groups need no "="
        {"TWFuTWFu", "ManMan"},
        {"TWE=", "Ma"},                         // three letters pending at "=": two bytes
        {"TQ==", "M"},                          // two letters pending at "=": one byte
        {"TQ=", "M"},                           // one "=" is enough to finish the group
        {"T=", "<error>"},                      // a lone pending letter is the only error
        {"TWFuT=", "<error>"},
        {"TW Fu\r\nTW\tE=", "ManMa"},           // white space and line breaks are skipped
        {"T*W!F-u", "Man"},                     // so is anything outside the alphabet
        {"TWFuTWE=TWFu", "ManMa"},              // "=" ends the text
        {"TWFuT", "Man"},                       // pending letters without "=" are dropped
        {"TWFuTWE", "Man"},
        {"", ""},
        {"=", ""},
        {"////", "\xff\xff\xff"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.bytes) << c.text;
}

TEST(Base64, EmptyInputGivesAValidBuffer) {
    unsigned char* out = nullptr;
    EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>(""), 0, &out), 0);
    EXPECT_NE(out, nullptr);
    free(out);
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (size_t cut = 0; cut < 4; ++cut) {
        const std::string data = all.substr(cut);
        EXPECT_EQ(decode(fixtures::base64(data)), data) << cut;
    }
}
