// Builders for the compressed and encoded inputs the support tests feed to the engine.
#ifndef VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H
#define VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace fixtures {

/** windowBits 15 gives a zlib wrapper, 31 a gzip wrapper, -15 raw deflate. */
inline std::string deflateBytes(const std::string& data, int windowBits = 15, int level = 6) {
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&s, data.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::string gzipBytes(const std::string& data) { return deflateBytes(data, 31); }

inline std::string base64Encode(const std::string& data) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8 | (unsigned char)data[i + 2];
        out += letters[v >> 18];
        out += letters[(v >> 12) & 63];
        out += letters[(v >> 6) & 63];
        out += letters[v & 63];
    }
    if (data.size() - i == 1) {
        const unsigned v = (unsigned char)data[i] << 16;
        out += letters[v >> 18];
        out += letters[(v >> 12) & 63];
        out += "==";
    } else if (data.size() - i == 2) {
        const unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8;
        out += letters[v >> 18];
        out += letters[(v >> 12) & 63];
        out += letters[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

/** Compressible but not trivial bytes. */
inline std::string sampleBytes(size_t size, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>("vexa engine "[rng() % 12] ^ (i % 5 == 0 ? rng() & 3 : 0));
    return out;
}

/** A compressed container: "CCZ!" (or another signature), type, version, reserved, length, body. */
inline std::string cczBytes(const std::string& body, unsigned type, unsigned version, unsigned length,
                            const char* signature = "CCZ!") {
    std::string out(signature, 4);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(type);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version);
    out += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    return out + body;
}

/** Frees a malloc'd engine buffer at scope end. */
struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

inline std::string str(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace fixtures

#endif  // VEXA_TESTS_SUPPORT_SUPPORTFIXTURES_H
