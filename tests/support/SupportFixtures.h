// Builders for the compressed and encoded inputs the support tests feed to the engine.
#ifndef VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H
#define VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "VXFileBytes.h"

namespace fixtures {

using vexa::testkit::base64;
using vexa::testkit::cczBytes;
using vexa::testkit::deflateBytes;

inline std::string gzipBytes(const std::string& data) { return deflateBytes(data, 31); }

/** Compressible but not trivial bytes. */
inline std::string sampleBytes(size_t size, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>("vexa engine "[rng() % 12] ^ (i % 5 == 0 ? rng() & 3 : 0));
    return out;
}

/** Frees a malloc'd engine buffer at scope end. */
struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

inline std::string str(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace fixtures

#endif  // VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H
