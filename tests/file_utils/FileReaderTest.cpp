// Resource files read whole: what is no regular file, or is larger than a file of its kind may
// be, is refused with one line naming the file and why, without waiting on it or allocating its
// size; and a file name read from a file stays among the resources.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "FileUtilsTestSupport.h"
#include "VXAllocationMeter.h"
#include "VXFifo.h"
#include "foundation/VXDictionary.h"
#include "platform/VXFileReader.h"
#include "platform/VXFileUtils.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// A file of `size` bytes that takes no room on disk.
void sparse(const std::string& path, uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << path;
    ::close(fd);
}

size_t lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

class FileReaderTest : public SharedFileUtilsTest {};

TEST_F(FileReaderTest, NoFilesAndFilesTooLargeForTheirKindAreRefusedBeforeTheyAreRead) {
    const std::string b = dirs.bundle();
    Fifo fifo(b + "pipe.plist");
    ASSERT_EQ(symlink("/dev/zero", (b + "zero.png").c_str()), 0);
    sparse(b + "coverBg.png", 3ull << 30);
    sparse(b + "layout.ExportJson", 9ull << 20);
    sparse(b + "road.tmx", (8ull << 20) + 1);
    const struct {
        const char* name;
        const char* why;       // through getFileData, whose kind follows the name
        const char* plistWhy;  // through the property-list reader, which reads data files
    } cases[] = {
        {"pipe.plist", "not a regular file (a FIFO)", "not a regular file (a FIFO)"},
        {"zero.png", "not a regular file (a character device)", "not a regular file (a character device)"},
        {"coverBg.png", "3221225472 bytes, over the limit of 33554432 bytes for an image",
         "3221225472 bytes, over the limit of 8388608 bytes for a data file"},
        {"layout.ExportJson", "9437184 bytes, over the limit of 8388608 bytes for a data file",
         "9437184 bytes, over the limit of 8388608 bytes for a data file"},
        {"road.tmx", "8388609 bytes, over the limit of 8388608 bytes for a tile map",
         "8388609 bytes, over the limit of 8388608 bytes for a data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = b + c.name;
        AllocationMeter meter;
        testing::internal::CaptureStdout();
        unsigned long size = 99;
        unsigned char* data = files->getFileData(path.c_str(), "rb", &size);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(out, "Vexa: cannot read " + path + ": " + c.why + "\n");

        testing::internal::CaptureStdout();
        EXPECT_EQ(files->createVXDictionaryWithContentsOfFile(path), nullptr);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Vexa: cannot read property list " + path + ": " + c.plistWhy + "\n");
        EXPECT_LT(meter.largestBlock(), 1u << 20);
        delete[] data;
    }

    // The limit itself is allowed.
    sparse(b + "road.tmx", 8ull << 20);
    unsigned long size = 0;
    unsigned char* data = files->getFileData((b + "road.tmx").c_str(), "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 8u << 20);
    delete[] data;
}

TEST_F(FileReaderTest, KindsFollowTheExtensionInAnyCase) {
    const struct {
        const char* name;
        VXFileReader::Kind kind;
    } cases[] = {
        {"a/b.PNG", VXFileReader::kImage},        {"gift.pvr.ccz", VXFileReader::kImage},
        {"bg.jpg", VXFileReader::kImage},         {"voice/sound/tap.caf", VXFileReader::kSound},
        {"speak.ogg", VXFileReader::kSound},      {"mapPass1.tmx", VXFileReader::kTileMap},
        {"DejaVu.ttf", VXFileReader::kFont},      {"pack.zip", VXFileReader::kArchive},
        {"x.ExportJson", VXFileReader::kData},    {"s.plist", VXFileReader::kData},
        {"png", VXFileReader::kData},             {"noextension", VXFileReader::kData},
    };
    for (const auto& c : cases) EXPECT_EQ(VXFileReader::kindOfName(c.name), c.kind) << c.name;
}

TEST_F(FileReaderTest, FileNamesReadFromFilesStayAmongTheResources) {
    const std::string b = dirs.bundle();
    const std::string extra = dirs.root() + "extra/";
    files->addSearchPath(extra.c_str());
    const struct {
        std::string name, referrer;
        std::string path;  // "" when refused
    } cases[] = {
        {"tiles.png", b + "map/road0/mapPass1.tmx", b + "map/road0/tiles.png"},
        {"../tiles.png", b + "map/road0/mapPass1.tmx", b + "map/road0/../tiles.png"},
        {"../../top.png", b + "map/road0/mapPass1.tmx", b + "map/road0/../../top.png"},
        {"a/../../b.png", b + "Interface/x.json", b + "Interface/a/../../b.png"},
        {"a..b/c..png", b + "Interface/", b + "Interface/a..b/c..png"},
        {"../../../out.png", b + "map/road0/mapPass1.tmx", ""},
        {"../../../../../../../../dev/zero", b + "Interface/", ""},
        {"..", b + "s.plist", ""},
        {"/dev/zero", b + "Interface/x.json", ""},
        // A resource name the lookup did not place stands among the resources already.
        {"../b.png", "Interface/x.json", "Interface/../b.png"},
        {"../../b.png", "Interface/x.json", ""},
        // Another resource folder is a root of its own.
        {"../b.png", extra + "sub/a.plist", extra + "sub/../b.png"},
        {"../../b.png", extra + "sub/a.plist", ""},
        // A file outside every resource folder names only what lies beside or below it.
        {"c/b.png", dirs.root() + "elsewhere/a.plist", dirs.root() + "elsewhere/c/b.png"},
        {"../b.png", dirs.root() + "elsewhere/a.plist", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " in " + c.referrer);
        testing::internal::CaptureStdout();
        EXPECT_EQ(files->fullPathForReferencedName(c.name, c.referrer), c.path);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.path.empty()) {
            EXPECT_EQ(out.find("Vexa: file name \"" + c.name + "\" in " + c.referrer + " refused: "), 0u) << out;
            EXPECT_EQ(lines(out), 1u) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    // A sheet's texture goes the same way.
    testing::internal::CaptureStdout();
    EXPECT_STREQ(files->fullPathFromRelativeFile("../../etc/passwd", (b + "x.plist").c_str()), "");
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout()), 1u);
}
