// Base64 text as tile-map layers and particle files embed it.
#include <cstdlib>

#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "support/base64.h"

VX_FUZZ_RUN(base64) {
    unsigned char* out = nullptr;
    // The decoder fills `out` and returns a length that may be zero or negative on bad input; only
    // a positive length reaches touch, and free(nullptr) does nothing.
    const int length = vexa::base64Decode(data, static_cast<unsigned int>(size), &out);
    vexa::fuzz::touch(out, length > 0 ? length : 0);
    std::free(out);
    return 0;
}

VX_FUZZ_SEEDS(base64) {
    using vexa::testkit::base64;
    seeds->push_back({"padded", base64("tile data")});
    seeds->push_back({"one-pad", base64("ab")});
    // Spaces, a bare newline and a CRLF surround the groups, and there is a single pad at the end.
    seeds->push_back({"lines", "  QUJD\nREVG\r\n R0g=  "});
    seeds->push_back({"empty", ""});
}
