// The compressed container ("CCZ!"), read as texture files ending in ".ccz" are.
#include <cstdlib>

#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "support/zip_support/ZipUtils.h"

VX_FUZZ_RUN(ccz) {
    // The inflater takes a path rather than bytes, so the input is first written to a file whose
    // name ends as a compressed texture's does.
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.pvr.ccz", data, size);
    unsigned char* out = nullptr;
    // A zero or negative result is passed to touch as zero, so nothing is read from `out` then.
    const int length = vexa::ZipUtils::vxInflateCCZFile(path.c_str(), &out);
    vexa::fuzz::touch(out, length > 0 ? length : 0);
    std::free(out);
    return 0;
}

VX_FUZZ_SEEDS(ccz) {
    using namespace vexa::testkit;
    const std::string body = "PVR texture bytes, repeated: PVR texture bytes";
    seeds->push_back({"plain", cczBytes(deflateBytes(body), 0, 2, static_cast<unsigned>(body.size()))});
    seeds->push_back({"empty", cczBytes(deflateBytes(""), 0, 0, 0)});
}
