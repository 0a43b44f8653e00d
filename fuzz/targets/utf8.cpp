// UTF-8 helpers on any bytes: the labels' conversion to UTF-16 and trimming, the strict
// converters and the validity checks.
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "support/ConvertUTF.h"
#include "support/vxUTF8.h"

VX_FUZZ_RUN(utf8) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated copy

    int units = 0;
    // On failure the result is null and the UTF-16 helpers are skipped; otherwise the array is
    // freed with delete[] after they have run on it.
    unsigned short* utf16 = vexa::vx_utf8_to_utf16(text.c_str(), &units);
    if (utf16) {
        std::vector<unsigned short> vec = vexa::vx_utf16_vec_from_utf16_str(utf16);
        vexa::vx_utf8_trim_ws(&vec);
        vexa::vx_utf8_find_last_not_char(vec, ' ');
        vexa::vx_wcslen(utf16);
        delete[] utf16;
    }

    const vexa::UTF8* start = reinterpret_cast<const vexa::UTF8*>(text.data());
    const vexa::UTF8* end = start + text.size();
    const vexa::UTF8* cursor = start;
    // The cursor is passed by address so start keeps pointing at the first byte for the checks
    // below.
    vexa::isLegalUTF8String(&cursor, end);
    // Each prefix length from 1 to 4, capped by the input's length: an empty input checks none, a
    // 2-byte input checks lengths 1 and 2.
    for (int n = 1; n <= 4 && static_cast<size_t>(n) <= text.size(); ++n) vexa::isLegalUTF8(start, n);

    for (unsigned width : {1u, 2u, 4u}) {
        // Room for every byte widened to `width` bytes plus one extra unit: 3 input bytes at width
        // 4 get 16 bytes.
        std::vector<char> room(text.size() * width + width);
        char* result = room.data();
        const vexa::UTF8* error = nullptr;
        vexa::ConvertUTF8toWide(width, text, result, error);
    }
    return 0;
}

VX_FUZZ_SEEDS(utf8) {
    seeds->push_back({"ascii", "  Score: 1200  "});
    seeds->push_back({"mixed", "\xe7\xa6\xbb\xe7\xba\xbf caf\xc3\xa9 \xf0\x9f\x98\x80"});
    seeds->push_back({"spaces", "\xe3\x80\x80text\xc2\xa0\x20"});
}
