// tamber_resources: writes the game's placeholder resource bundle.
//   tamber_resources [--out DIR] [--list]
// DIR defaults to Resources/ beside this program (where tamber looks for its bundle); --list
// prints every written file with its size.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "ResBundle.h"
#include "ResFamilies.h"

namespace {

// Resolves the running executable through /proc/self/exe, which is Linux-only. readlink does not
// add a terminator, hence the reserved byte and the explicit '\0'. If the link cannot be read, the
// bare name is returned, so it resolves against the current directory.
std::string besideProgram(const char* name) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return name;
    path[n] = '\0';
    std::string folder(path);
    folder.erase(folder.rfind('/') + 1);
    return folder + name;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        // "--out" takes the next argument as DIR. "--out" given last, with nothing after it, falls
        // through to the usage message.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else {
            std::fprintf(stderr, "usage: %s [--out DIR] [--list]\n", argv[0]);
            return 2;
        }
    }
    if (out.empty()) out = besideProgram("Resources");

    // Timing covers only opening and writing the bundle, not argument parsing.
    const auto start = std::chrono::steady_clock::now();
    try {
        resgen::ResBundle bundle(out);
        resgen::writeBundle(bundle);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (list) {
            for (const resgen::WrittenFile& f : bundle.files()) std::printf("%10zu %s\n", f.bytes, f.path.c_str());
        }
        std::printf("tamber_resources: %zu files, %zu bytes, %.2f s, in %s\n", bundle.files().size(),
                    bundle.totalBytes(), seconds, out.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamber_resources: %s\n", e.what());
        return 1;
    }
    return 0;
}
