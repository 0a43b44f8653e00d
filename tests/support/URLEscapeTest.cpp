/*
 * Checks vxPercentEscape in two modes: field values escape everything except letters, digits and
 * "-._~", byte by byte as UTF-8, NUL included, while whole addresses keep URL punctuation and
 * existing escapes, e.g. "%41".
 */
#include <gtest/gtest.h>

#include <string>

#include "support/vxURLEscape.h"

using namespace vexa;

TEST(URLEscape, FieldValuesAndWholeAddresses) {
    const struct {
        std::string text;
        bool keepURLCharacters;
        std::string escaped;
    } cases[] = {
        {"a b&c=d/é~", false, "a%20b%26c%3Dd%2F%C3%A9~"},
        {"AZaz09-._~", false, "AZaz09-._~"},
        {"100%+1", false, "100%25%2B1"},
        {std::string("a\0b", 3), false, "a%00b"},
        {"", false, ""},
        {"http://h:1/p?q=1&r=[x]#f", true, "http://h:1/p?q=1&r=[x]#f"},
        {"http://h/a b/%41\"<>", true, "http://h/a%20b/%41%22%3C%3E"},
        {std::string("/x\0", 3) + "é", true, "/x%00%C3%A9"},
    };
    for (const auto& c : cases) EXPECT_EQ(vxPercentEscape(c.text, c.keepURLCharacters), c.escaped) << c.text;
}
