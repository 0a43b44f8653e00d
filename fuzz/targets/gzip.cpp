// gzip files as the texture reader opens ".gz" files, and the same bytes as the in-memory
// inflater takes them (tile-map layers, particle images: zlib or gzip detected).
#include <cstdlib>

#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "support/zip_support/ZipUtils.h"

VX_FUZZ_RUN(gzip) {
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.pvr.gz", data, size);
    unsigned char* out = nullptr;
    int length = vexa::ZipUtils::vxInflateGZipFile(path.c_str(), &out);
    vexa::fuzz::touch(out, length > 0 ? length : 0);
    std::free(out);

    out = nullptr;
    // A small first buffer makes the growing path run on small inputs too.
    length = vexa::ZipUtils::vxInflateMemoryWithHint(const_cast<unsigned char*>(data),
                                                      static_cast<unsigned int>(size), &out, 16);
    vexa::fuzz::touch(out, length > 0 ? length : 0);
    std::free(out);
    return 0;
}

VX_FUZZ_SEEDS(gzip) {
    using namespace vexa::testkit;
    const std::string text = "gzip body gzip body gzip body, and some more bytes to inflate";
    seeds->push_back({"file.gz", deflateBytes(text, 31)});
    seeds->push_back({"stream.zlib", deflateBytes(text, 15)});
    seeds->push_back({"empty.gz", deflateBytes("", 31)});
}
