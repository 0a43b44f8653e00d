// The generated resource bundle for the bundle tests: written once per test program into a
// temporary folder by the generator's library, in-process, with the list of what each family
// wrote.
#ifndef TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H
#define TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResFamilies.h"
#include "VXTempDirs.h"
#include "platform/VXImage.h"

namespace bundletest {

struct Generated {
    vexa::testkit::TempDirs dirs;
    std::unique_ptr<resgen::ResBundle> bundle;
    std::vector<std::string> emptyFamilies;  // families that wrote no file (not written yet)

    /** The bundle's folder, ending in "/". */
    std::string root() const { return bundle->root() + "/"; }
};

/** Writes a bundle into a fresh temporary folder, family by family. */
inline std::unique_ptr<Generated> generate() {
    std::unique_ptr<Generated> g(new Generated());
    g->bundle.reset(new resgen::ResBundle(g->dirs.root() + "generated"));
    for (const resgen::FamilyWriter& family : resgen::families()) {
        const size_t before = g->bundle->files().size();
        family.write(*g->bundle);
        if (g->bundle->files().size() == before) g->emptyFamilies.push_back(family.name);
    }
    return g;
}

/** The bundle every test of the program shares (written on first use). */
inline const Generated& shared() {
    static std::unique_ptr<Generated> g = generate();
    return *g;
}

/** Lines of a log that report a file the game could not find or read, or that hold one of the
 *  `more` marks a test looks for besides. */
inline std::string complaints(const std::string& log, const std::vector<std::string>& more = {}) {
    std::vector<std::string> marks = {"missing", "could not be read", "cannot load", "error!", "not registered",
                                      "not loaded"};
    marks.insert(marks.end(), more.begin(), more.end());
    std::istringstream lines(log);
    std::string line, found;
    while (std::getline(lines, line)) {
        for (const std::string& mark : marks) {
            if (line.find(mark) != std::string::npos) {
                found += "  " + line + "\n";
                break;
            }
        }
    }
    return found;
}

/** Share of `count` pixels (`channels` bytes each, red, green, blue first) clearly off the
 *  picture's most common colour. */
inline double shareOffTheMainColour(const unsigned char* pixels, size_t count, int channels) {
    const auto colour = [&](size_t i) {
        const unsigned char* p = pixels + i * channels;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i < count; ++i) ++counts[colour(i)];
    uint32_t main = 0;
    size_t most = 0;
    for (const auto& c : counts)
        if (c.second > most) main = c.first, most = c.second;
    size_t off = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = colour(i);
        int distance = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            distance += std::abs(int(c >> shift & 255) - int(main >> shift & 255));
        if (distance > 48) ++off;
    }
    return count ? static_cast<double>(off) / count : 0;
}

/** A PNG's pixels, RGBA rows from the top, as the engine decodes it (empty when it does not). */
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};
inline Pixels decodePng(const std::string& bytes) {
    Pixels p;
    vexa::VXImage* image = new vexa::VXImage();
    if (image->initWithImageData(bytes.data(), static_cast<long>(bytes.size()))) {
        p.w = image->getWidth();
        p.h = image->getHeight();
        p.rgba.assign(image->getData(), image->getData() + image->getDataLen());
    }
    image->release();
    return p;
}

}  // namespace bundletest

#endif  // TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H
