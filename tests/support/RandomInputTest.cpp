// Garbage and damaged copies of good data through every decoder; the sanitizers do the checking.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SupportFixtures.h"
#include "TestFileUtils.h"
#include "VXTempDirs.h"
#include "platform/VXSAXParser.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"

using namespace vexa;
using fixtures::Buffer;

namespace {

// Lengths run from 0 to maxSize inclusive, so an empty input is among the draws; each byte is the
// low 8 bits of one draw.
std::string randomBytes(std::mt19937& rng, size_t maxSize) {
    std::string out(rng() % (maxSize + 1), '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Flips, drops or cuts a few bytes of a good input.
std::string damage(std::mt19937& rng, std::string s) {
    // Each branch below picks a position with rng() % s.size(), which would divide by zero on an
    // empty string.
    if (s.empty()) return s;
    switch (rng() % 3) {
        case 0:
            // The mask is 1 to 255, never 0, so each flip changes its byte, though two flips on
            // one position can combine.
            for (int i = 0; i < 3; ++i) s[rng() % s.size()] ^= static_cast<char>(1 + rng() % 255);
            break;
        case 1:
            // std::string::erase stops at the end, so a run of up to 8 bytes near the end removes
            // only what is left.
            s.erase(rng() % s.size(), 1 + rng() % 8);
            break;
        default:
            // The new size is 0 to size-1, so at least one byte is always cut.
            s.resize(rng() % s.size());
            break;
    }
    return s;
}

// Points into the string's own buffer, so it stays valid only while the string is alive and not
// resized.
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }

// Reads the first character of every attribute string and the last byte of every text run, so the
// sanitizers see any pointer or length that runs past its buffer.
struct Ignore : VXSAXDelegator {
    void startElement(void*, const char*, const char** atts) override {
        for (const char** a = atts; *a; ++a) (void)**a;
    }
    void endElement(void*, const char*) override {}
    // The length check keeps empty text from reading s[-1].
    void textHandler(void*, const char* s, int len) override {
        if (len > 0) (void)s[len - 1];
    }
};

}  // namespace

// Even rounds decode random bytes, odd rounds damaged base64 of 200 good bytes; e.g. 300 bytes of
// input may decode to at most 226.
TEST(RandomInput, Base64AndInflate) {
    std::mt19937 rng(20240611);
    const std::string good = fixtures::sampleBytes(4000);
    const std::string zlibData = fixtures::deflateBytes(good), gzipData = fixtures::gzipBytes(good);
    for (int i = 0; i < 400; ++i) {
        std::string text = i % 2 ? randomBytes(rng, 300) : damage(rng, fixtures::base64(good.substr(0, 200)));
        unsigned char* out = nullptr;
        const int n = base64Decode(bytes(text), static_cast<unsigned int>(text.size()), &out);
        // Frees with std::free when the round ends; the buffer may be null.
        Buffer owned(out);
        EXPECT_LE(static_cast<size_t>(n), text.size() * 3 / 4 + 1);

        // Every third input is random; the rest alternate between damaged zlib data (i % 3 == 1)
        // and damaged gzip data.
        std::string input = i % 3 == 0 ? randomBytes(rng, 600) : damage(rng, i % 3 == 1 ? zlibData : gzipData);
        unsigned char* inflated = nullptr;
        // The last argument ranges from 1 to 5000, below and above the 4000 bytes the good data
        // inflates to.
        const int m = ZipUtils::vxInflateMemoryWithHint(bytes(input), static_cast<unsigned int>(input.size()),
                                                        &inflated, 1 + rng() % 5000);
        Buffer ownedInflated(inflated);
        if (!inflated) {
            EXPECT_EQ(m, 0);
        }
    }
}

class RandomFiles : public vexa::testkit::TempDirTest {
protected:
    TestFileUtils files;
};

// Damage may only make the read fail: a result must be -1 or exactly the 2000 good bytes.
TEST_F(RandomFiles, CCZContainers) {
    std::mt19937 rng(7);
    const std::string good = fixtures::sampleBytes(2000);
    const std::string container = fixtures::cczBytes(fixtures::deflateBytes(good), 0, 2, 2000);
    for (int i = 0; i < 200; ++i) {
        std::string file = damage(rng, container);
        // Every fourth file keeps the container's first 16 bytes and puts random bytes after them.
        if (i % 4 == 0) file = container.substr(0, 16) + randomBytes(rng, 200);
        const std::string path = dirs.write("bundle/r.ccz", file);
        unsigned char* out = nullptr;
        const int n = ZipUtils::vxInflateCCZFile(path.c_str(), &out);
        Buffer owned(out);
        EXPECT_TRUE(n == -1 || (n == 2000 && fixtures::str(out, 2000) == good));
    }
}

// The good document mixes both quote styles, entity and character references, a comment and a
// self-closing element; results go unchecked.
TEST_F(RandomFiles, SAXDocuments) {
    std::mt19937 rng(99);
    const std::string good =
        "<?xml version='1.0'?><map a='1' b=\"&amp;\"><layer name='x'><data>QUJD</data></layer>"
        "<!-- c --><objectgroup><object x='1' y='2'/></objectgroup>text &#x41;</map>";
    Ignore ignore;
    VXSAXParser parser;
    parser.setDelegator(&ignore);
    for (int i = 0; i < 400; ++i) {
        const std::string xml = i % 3 == 0 ? randomBytes(rng, 200) : damage(rng, good);
        parser.parse(xml.data(), static_cast<unsigned int>(xml.size()));
    }
    const std::string path = dirs.write("bundle/r.tmx", damage(rng, good));
    // One damaged copy also goes through the path that reads a file.
    parser.parse(path.c_str());
}
