// Zip archives read entry by entry through the file utilities.
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "FuzzEnv.h"
#include "platform/VXFileUtils.h"

namespace {
// These names match the entries the seed archive writes, so the seed reaches each entry's data.
const char* const kEntries[] = {"a.txt", "dir/b.bin", "empty"};
}

VX_FUZZ_RUN(zip) {
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.zip", data, size);
    vexa::VXFileUtils* files = vexa::VXFileUtils::sharedFileUtils();
    for (const char* entry : kEntries) {
        unsigned long length = 0;
        // Each name is looked up in the same archive file, and whatever comes back is touched and
        // freed with delete[].
        unsigned char* bytes = files->getFileDataFromZip(path.c_str(), entry, &length);
        vexa::fuzz::touch(bytes, length);
        delete[] bytes;
    }
    return 0;
}

VX_FUZZ_SEEDS(zip) {
    const std::string path = vexa::fuzz::FuzzEnv::get().bundlePath("seed.zip");
    // The seed is built as a real archive on disk in the bundle folder, then read back as bytes
    // and removed.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return;
    // One stored entry (method 0) and two deflated ones, so both kinds of entry are seeded.
    const std::pair<const char*, int> entries[] = {{"a.txt", Z_DEFLATED}, {"dir/b.bin", 0}, {"empty", Z_DEFLATED}};
    for (const auto& e : entries) {
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, e.first, &info, nullptr, 0, nullptr, 0, nullptr, e.second, Z_DEFAULT_COMPRESSION);
        // Only "empty", the one name starting with 'e', gets no data; the other two get the same
        // 24 bytes.
        if (e.first[0] != 'e') zipWriteInFileInZip(zip, "entry bytes, entry bytes", 24);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    seeds->push_back({"three-entries.zip", bytes.str()});
}
