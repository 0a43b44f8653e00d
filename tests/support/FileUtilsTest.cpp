/*
 * Tests the file utilities through TestFileUtils, a subclass that records each existence test in
 * `probes` and serves dictionaries from its `plists` map instead of reading plist files. The tests
 * pin down the search order, the full-path cache and what clears it, how paths and resolutions are
 * normalised, the filename lookup dictionary and its version rule, whole-file and zip-entry reads
 * with their failure cases, and concurrent resolution while the cache is purged. They also check
 * that purging destroys the shared instance. Each test gets temporary directories from TempDirTest
 * and runs inside an autorelease pool pushed in SetUp and popped in TearDown.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SupportFixtures.h"
#include "TestFileUtils.h"
#include "VXTempDirs.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"

using namespace vexa;
using Strings = std::vector<std::string>;

// Counts TestFileUtils destructions; the last test expects purging the shared instance to add
// exactly one.
int TestFileUtils::destroyed = 0;

// Replaces plist reading. It looks up the exact full path in the map and returns that dictionary
// retained, so the caller holds its own reference. Any path not in the map gives null, which the
// lookup test uses as an unreadable file.
VXDictionary* TestFileUtils::createVXDictionaryWithContentsOfFile(const std::string& path) {
    const auto found = plists.find(path);
    if (found == plists.end()) return nullptr;
    found->second->retain();
    return found->second;
}

namespace {

// Builds a dictionary from key/value pairs, used both as a lookup table and as a prepared plist.
VXDictionary* dictionary(const std::vector<std::pair<std::string, VXObject*>>& entries) {
    VXDictionary* dict = VXDictionary::create();
    for (const auto& e : entries) dict->setObject(e.second, e.first);
    return dict;
}

VXString* text(const char* s) { return VXString::create(s); }

// Owns the buffers getFileData hands out.
struct Data {
    std::unique_ptr<unsigned char[]> bytes;
    // Starts at 99 so a failed read is seen to reset the size to 0 rather than leave it alone.
    unsigned long size = 99;
    // A missing buffer prints as "<null>" so failure messages tell it apart from empty content.
    std::string str() const { return bytes ? fixtures::str(bytes.get(), size) : "<null>"; }
};

Data fileData(VXFileUtils& files, const std::string& name, const char* mode = "rb") {
    Data d;
    // getFileData writes the size through the pointer; the returned buffer, possibly null, goes
    // straight into the owning pointer.
    d.bytes.reset(files.getFileData(name.c_str(), mode, &d.size));
    return d;
}

Data zipData(VXFileUtils& files, const char* zip, const char* entry) {
    Data d;
    d.bytes.reset(files.getFileDataFromZip(zip, entry, &d.size));
    return d;
}

}  // namespace

// SetUp and TearDown bracket each test with an autorelease pool, so objects autoreleased during a
// test are drained when it ends.
class FileUtils : public vexa::testkit::TempDirTest {
protected:
    void SetUp() override { VXPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { VXPoolManager::sharedPoolManager()->pop(); }

    TestFileUtils files;
};

// A fresh instance has one empty search path and one empty resolution, so a bare name is tried as
// given. The popup flag defaults to on and is set back to on at the end.
TEST_F(FileUtils, StartsWithTheRootAndOneEmptyResolution) {
    EXPECT_EQ(files.getSearchPaths(), Strings{""});
    EXPECT_EQ(files.getSearchResolutionsOrder(), Strings{""});
    EXPECT_EQ(files.getClassTypeInfo(), vxTypeNameHash("N4vexa11VXFileUtilsE"));
    EXPECT_TRUE(files.isPopupNotify());
    files.setPopupNotify(false);
    EXPECT_FALSE(files.isPopupNotify());
    files.setPopupNotify(true);
}

// The six expected probes show the nesting. Each path is tried with the resolution directory
// inserted before the file name, then without it, and the empty root entry comes last. A name
// found nowhere is returned unchanged.
TEST_F(FileUtils, SearchOrderIsPathsOuterResolutionsInner) {
    const std::string a = dirs.mkdirs("A"), b = dirs.mkdirs("B");
    files.setSearchPaths({a, b});
    files.setSearchResolutionsOrder({"hd"});
    // Nothing exists yet, so every candidate is probed and the name comes back as given.
    EXPECT_EQ(files.fullPathForFilename("img/x.png"), "img/x.png");
    const Strings expected = {a + "img/hd/x.png", a + "img/x.png", b + "img/hd/x.png",
                              b + "img/x.png",    "img/hd/x.png",  "img/x.png"};
    EXPECT_EQ(files.probes, expected);

    // Present only under the second path: found there, after the first path tried both.
    dirs.write("B/img/x.png", "b");
    dirs.write("B/img/y.png", "b");
    files.probes.clear();
    EXPECT_EQ(files.fullPathForFilename("img/x.png"), b + "img/x.png");
    // Probing stops at the first hit, so only the four candidates up to B's plain copy are tested.
    EXPECT_EQ(files.probes, Strings(expected.begin(), expected.begin() + 4));

    // A higher-resolution copy under the first path wins.
    dirs.write("A/img/hd/y.png", "a");
    // Paths are the outer loop, so A's hd copy is reached before B's plain copy.
    EXPECT_EQ(files.fullPathForFilename("img/y.png"), a + "img/hd/y.png");
}

TEST_F(FileUtils, OneSeriesOfTestsPerFoundNameAndNoNegativeCache) {
    files.setSearchPaths({dirs.bundle()});
    dirs.write("bundle/x.png", "x");
    const std::string found = files.fullPathForFilename("x.png");
    EXPECT_EQ(found, dirs.bundle() + "x.png");
    // Taken after the first hit; an unchanged count on the repeat shows the answer came from the
    // cache without probing.
    const size_t probes = files.probes.size();
    EXPECT_EQ(files.fullPathForFilename("x.png"), found);
    EXPECT_EQ(files.probes.size(), probes);

    // Misses search every time and find the file once it exists.
    EXPECT_EQ(files.fullPathForFilename("late.png"), "late.png");
    // A second miss adds more probes, showing that no negative entry was stored, which is why the
    // file written next is found at once.
    const size_t afterMiss = files.probes.size();
    EXPECT_EQ(files.fullPathForFilename("late.png"), "late.png");
    EXPECT_GT(files.probes.size(), afterMiss);
    dirs.write("bundle/late.png", "l");
    EXPECT_EQ(files.fullPathForFilename("late.png"), dirs.bundle() + "late.png");

    // Absolute names are returned as they are, never tested, never cached.
    files.probes.clear();
    // The cache size is taken so the absolute lookup can be shown to add no entry.
    const size_t cached = files.cachedEntries();
    EXPECT_EQ(files.fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_TRUE(files.probes.empty());
    EXPECT_EQ(files.cachedEntries(), cached);
}

TEST_F(FileUtils, WhatClearsTheCache) {
    files.setSearchPaths({dirs.bundle()});
    dirs.write("bundle/x.png", "x");
    // Clears the record, resolves x.png and returns how many probes that took; 0 means the answer
    // came from the cache.
    auto resolveCountsProbes = [&] {
        files.probes.clear();
        files.fullPathForFilename("x.png");
        return files.probes.size();
    };
    EXPECT_GT(resolveCountsProbes(), 0u);
    // Neither adding nor removing a path or resolution empties the cache, as the zero-probe check
    // below expects.
    files.addSearchPath(dirs.caches().c_str());
    files.addSearchResolutionsOrder("hd");
    files.removeSearchPath(dirs.caches().c_str());
    EXPECT_EQ(resolveCountsProbes(), 0u) << "add and remove keep the cache";

    const std::vector<std::function<void()>> clearers = {
        [&] { files.purgeCachedEntries(); },
        [&] { files.setSearchPaths({dirs.bundle()}); },
        [&] { files.setSearchResolutionsOrder({}); },
        [&] { files.setFilenameLookupDictionary(nullptr); },
    };
    // After each clearer the first lookup must probe again and the second must be a cache hit, so
    // every clearer is checked from a warm cache.
    for (const auto& clear : clearers) {
        clear();
        EXPECT_GT(resolveCountsProbes(), 0u);
        EXPECT_EQ(resolveCountsProbes(), 0u);
    }
}

// Each setter normalises its list. Non-empty entries get a trailing slash, relative paths are
// prefixed with the constructor's root, and absolute paths keep their own form. The root (empty by
// default) is appended unless the list already yields it, in which case its position is kept. For
// example, root "/res/" with {"x", "/abs/"} gives {"/res/x/", "/abs/", "/res/"}.
TEST_F(FileUtils, NormalisationTables) {
    struct Case {
        std::string root;
        Strings in, out;
    };
    const Case paths[] = {
        {"", {}, {""}},
        {"", {"x"}, {"x/", ""}},
        {"", {"", "x"}, {"", "x/"}},
        {"", {"x/", "/abs"}, {"x/", "/abs/", ""}},
        {"/res/", {}, {"/res/"}},
        {"/res/", {"x", "/abs/"}, {"/res/x/", "/abs/", "/res/"}},
        {"/res/", {"", "y"}, {"/res/", "/res/y/"}},
    };
    for (const Case& c : paths) {
        TestFileUtils withRoot(c.root);
        withRoot.setSearchPaths(c.in);
        EXPECT_EQ(withRoot.getSearchPaths(), c.out) << c.root << " " << c.in.size();
    }

    const Case resolutions[] = {
        {"", {}, {""}},
        {"", {"hd"}, {"hd/", ""}},
        {"", {"", "hd"}, {"", "hd/"}},
        {"", {"hd/", "sd"}, {"hd/", "sd/", ""}},
    };
    for (const Case& c : resolutions) {
        files.setSearchResolutionsOrder(c.in);
        EXPECT_EQ(files.getSearchResolutionsOrder(), c.out);
    }
    // addSearchResolutionsOrder appends its argument as given: no slash is added, and the existing
    // empty entry stays in the middle.
    files.addSearchResolutionsOrder("hd");
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"hd/", "sd/", "", "hd"}));

    // addSearchPath prefixes and slashes its argument like the setter and appends it at the end.
    // removeSearchPath normalises the same way, so "z" removes "/res/z/", while an absent path
    // changes nothing.
    TestFileUtils withRoot("/res/");
    withRoot.addSearchPath("z");
    withRoot.addSearchPath("/abs");
    EXPECT_EQ(withRoot.getSearchPaths(), (Strings{"/res/", "/res/z/", "/abs/"}));
    withRoot.removeSearchPath("nothing");
    EXPECT_EQ(withRoot.getSearchPaths(), (Strings{"/res/", "/res/z/", "/abs/"}));
    withRoot.removeSearchPath("z");
    withRoot.removeSearchPath("/abs/");
    EXPECT_EQ(withRoot.getSearchPaths(), Strings{"/res/"});
}

// Only a leading slash makes a path absolute. getPathForFilename inserts the resolution directory
// before the file name and returns an empty string when that file is missing; only the hd copy
// exists here.
TEST_F(FileUtils, PathPiecesAndAbsoluteRule) {
    EXPECT_TRUE(files.isAbsolutePath("/a"));
    EXPECT_FALSE(files.isAbsolutePath(""));
    EXPECT_FALSE(files.isAbsolutePath("a/b"));
    dirs.write("bundle/img/hd/x.png", "x");
    EXPECT_EQ(files.getPathForFilename("img/x.png", "hd/", dirs.bundle()), dirs.bundle() + "img/hd/x.png");
    EXPECT_EQ(files.getPathForFilename("img/x.png", "", dirs.bundle()), "");
    EXPECT_EQ(files.getFullPathForDirectoryAndFilename(dirs.bundle() + "img/hd/", "x.png"),
              dirs.bundle() + "img/hd/x.png");
}

// The lookup maps requested names to replacements, and an empty replacement is ignored. Resolution
// searches only for the replacement, so it takes a single probe, and caches the answer under the
// requested alias.
TEST_F(FileUtils, LookupDictionaryRenamesBeforeSearching) {
    files.setSearchPaths({dirs.bundle()});
    dirs.write("bundle/real.png", "r");
    files.setFilenameLookupDictionary(dictionary({{"alias.png", text("real.png")}, {"blank.png", text("")}}));
    EXPECT_EQ(files.getNewFilename("alias.png"), "real.png");
    EXPECT_EQ(files.getNewFilename("blank.png"), "blank.png") << "an empty replacement is ignored";
    EXPECT_EQ(files.getNewFilename("other.png"), "other.png");

    files.probes.clear();
    EXPECT_EQ(files.fullPathForFilename("alias.png"), dirs.bundle() + "real.png");
    EXPECT_EQ(files.probes, Strings{dirs.bundle() + "real.png"});
    files.probes.clear();
    EXPECT_EQ(files.fullPathForFilename("alias.png"), dirs.bundle() + "real.png");
    EXPECT_TRUE(files.probes.empty()) << "cached under the requested name";
    EXPECT_EQ(files.fullPathForFilename("real.png"), dirs.bundle() + "real.png");

    // fullPathFromRelativeFile also applies the lookup, then joins the name to the directory of
    // the relative file. A relative file with no directory yields the bare name.
    EXPECT_STREQ(files.fullPathFromRelativeFile("alias.png", "dir/sub/a.plist"), "dir/sub/real.png");
    EXPECT_STREQ(files.fullPathFromRelativeFile("b.png", "dir/sub/a.plist"), "dir/sub/b.png");
    EXPECT_STREQ(files.fullPathFromRelativeFile("b.png", "a.plist"), "b.png");
}

// The filenames are applied only when metadata has version 1. The version 1 case comes last, so
// each rejected case runs before any mapping has been installed and must leave alias.png unmapped.
TEST_F(FileUtils, LookupFileNeedsVersionOne) {
    files.setSearchPaths({dirs.bundle()});
    dirs.write("bundle/real.png", "r");
    // The file has to exist so that "lookup.plist" resolves to lookupPath, the key the fake reader
    // is asked for; its content is never read as a plist.
    const std::string lookupPath = dirs.write("bundle/lookup.plist", "(prepared by the test)");
    auto lookupFile = [&](VXObject* version, bool withFilenames) {
        std::vector<std::pair<std::string, VXObject*>> root = {
            {"metadata", version ? dictionary({{"version", version}}) : dictionary({})}};
        if (withFilenames) root.push_back({"filenames", dictionary({{"alias.png", text("real.png")}})});
        return dictionary(root);
    };

    struct Case {
        const char* name;
        VXDictionary* plist;
        bool applied;
    };
    const Case cases[] = {
        {"version 2", lookupFile(text("2"), true), false},
        {"no version", lookupFile(nullptr, true), false},
        {"no metadata", dictionary({{"filenames", dictionary({{"alias.png", text("real.png")}})}}), false},
        {"unreadable", nullptr, false},
        {"version 1", lookupFile(text("1"), true), true},
    };
    for (const Case& c : cases) {
        // Cleared every round so a case without a plist behaves as an unreadable file.
        files.plists.clear();
        if (c.plist) files.plists[lookupPath] = c.plist;
        files.loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files.getNewFilename("alias.png"), c.applied ? "real.png" : "alias.png") << c.name;
    }

    // A version 1 file without "filenames" removes the lookup.
    files.plists[lookupPath] = lookupFile(text("1"), false);
    files.loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(files.getNewFilename("alias.png"), "alias.png");
}

// Reads return exact sizes. A 70000-byte binary survives whole, text mode "rt" keeps the "\r\n"
// unchanged, and an empty file gives a non-null buffer of size 0. A missing file gives null, size
// 0 and nothing on stdout.
TEST_F(FileUtils, WholeFileReads) {
    files.setSearchPaths({dirs.bundle()});
    std::string binary = fixtures::sampleBytes(70000);
    // A zero byte near the start would cut short any read that treated the data as a C string.
    binary[10] = '\0';
    dirs.write("bundle/data/blob.bin", binary);
    dirs.write("bundle/empty.txt", "");
    dirs.write("bundle/lines.txt", "a\nb\r\n");

    Data blob = fileData(files, "data/blob.bin");
    EXPECT_EQ(blob.size, binary.size());
    EXPECT_TRUE(blob.str() == binary);
    EXPECT_EQ(fileData(files, "lines.txt", "rt").str(), "a\nb\r\n");

    Data empty = fileData(files, "empty.txt");
    EXPECT_NE(empty.bytes, nullptr);
    EXPECT_EQ(empty.size, 0u);

    ::testing::internal::CaptureStdout();
    Data missing = fileData(files, "missing.txt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a missing file is not logged";
    EXPECT_EQ(missing.bytes, nullptr);
    EXPECT_EQ(missing.size, 0u);
}

// Directories (with and without the trailing slash), a FIFO and a character device must all give
// null and size 0. Opening a FIFO with no writer blocks, and /dev/zero never ends, so either would
// hang the test if it were read.
TEST_F(FileUtils, FoldersAndSpecialFilesAreNotRead) {
    const std::string fifo = dirs.root() + "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dirs.bundle(), dirs.root() + "bundle", fifo, std::string("/dev/zero")}) {
        Data d = fileData(files, path);
        EXPECT_EQ(d.bytes, nullptr) << path;
        EXPECT_EQ(d.size, 0u) << path;
    }
}

namespace {

struct ZipEntry {
    std::string name, data;
    int method;  // 0 stored, Z_DEFLATED
};

// Creates a fresh archive with minizip, one entry per item in order, each with zeroed file info.
// An ASSERT here only returns from this helper, not from the calling test.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        ASSERT_EQ(zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        // Empty entries skip the write and are just opened and closed.
        if (!e.data.empty()) zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Rewrites the uncompressed size that the local header and the central directory record for
// the first entry, so that the archive stays coherent but lies about the entry.
void patchUncompressedSize(std::string* zip, unsigned int size) {
    // The first local header and the first central record belong to the first entry written.
    const size_t local = zip->find("PK\x03\x04"), central = zip->find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // Writes the 32-bit size low byte first into both records, so the two stay consistent with
    // each other.
    for (int i = 0; i < 4; ++i) {
        (*zip)[local + 22 + i] = static_cast<char>(size >> (8 * i));
        (*zip)[central + 24 + i] = static_cast<char>(size >> (8 * i));
    }
}

}  // namespace

// Deflated, stored and empty entries read back exactly, and the empty one gives a non-null buffer
// of size 0. Each failure case (wrong-case name, missing entry, null or empty arguments, missing
// file, non-archive file, directory) must give null and size 0.
TEST_F(FileUtils, ZipEntries) {
    const std::string text = fixtures::sampleBytes(50000);
    const std::string zip = dirs.root() + "pack.zip";
    writeZip(zip, {{"a.txt", text, Z_DEFLATED}, {"dir/b.bin", "stored bytes", 0}, {"empty", "", Z_DEFLATED}});

    Data a = zipData(files, zip.c_str(), "a.txt");
    EXPECT_EQ(a.size, text.size());
    EXPECT_TRUE(a.str() == text);
    EXPECT_EQ(zipData(files, zip.c_str(), "dir/b.bin").str(), "stored bytes");
    Data empty = zipData(files, zip.c_str(), "empty");
    EXPECT_NE(empty.bytes, nullptr);
    EXPECT_EQ(empty.size, 0u);

    struct Case {
        const char* zip;
        const char* entry;
    };
    const std::string missingZip = dirs.root() + "none.zip";
    const std::string notZip = dirs.write("plain.zip", "not an archive");
    const Case failures[] = {
        {zip.c_str(), "A.txt"},  // names compare case-sensitively
        {zip.c_str(), "missing"},
        {zip.c_str(), nullptr},
        {nullptr, "a.txt"},
        {"", "a.txt"},
        {missingZip.c_str(), "a.txt"},
        {notZip.c_str(), "a.txt"},
        {dirs.root().c_str(), "a.txt"},
    };
    for (const Case& c : failures) {
        Data d = zipData(files, c.zip, c.entry);
        EXPECT_EQ(d.bytes, nullptr) << (c.zip ? c.zip : "null") << " " << (c.entry ? c.entry : "null");
        EXPECT_EQ(d.size, 0u);
    }
}

TEST_F(FileUtils, DamagedZipEntriesFail) {
    const std::string text = fixtures::sampleBytes(20000);
    const std::string zip = dirs.root() + "pack.zip";
    writeZip(zip, {{"a.txt", text, Z_DEFLATED}});
    // Each damaged copy starts from these same valid archive bytes.
    const std::string good = vexa::testkit::TempDirs::read(zip);

    // The entry claims more bytes than it holds: the read comes back short.
    std::string longer = good;
    patchUncompressedSize(&longer, static_cast<unsigned int>(text.size() + 100));
    // A claim no deflate stream of this size can meet.
    std::string huge = good;
    patchUncompressedSize(&huge, 0xFFFFFFF0u);
    // Flipped bytes in the middle of the stream: a data or checksum error.
    std::string flipped = good;
    for (size_t i = 200; i < 260; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);

    // Every damaged copy overwrites pack.zip and must fail outright with null and size 0, never
    // returning a short or partial buffer.
    for (const std::string* bad : {&longer, &huge, &flipped}) {
        dirs.write("pack.zip", *bad);
        Data d = zipData(files, zip.c_str(), "a.txt");
        EXPECT_EQ(d.bytes, nullptr);
        EXPECT_EQ(d.size, 0u);
    }
}

// Four threads each resolve 200 names plus an alias while the main thread purges the cache 200
// times; `wrong` counts every answer that differs from the expected path.
TEST_F(FileUtils, ConcurrentResolution) {
    for (int i = 0; i < 20; ++i) dirs.write("bundle/f" + std::to_string(i), "x");
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    // The recording subclass's probe list is not shared-safe; count nothing while threads run.
    struct Quiet : TestFileUtils {
        // Tests existence with stat and records nothing, so the threads never append to the shared
        // probes vector.
        bool isFileExist(const std::string& path) override {
            struct stat info;
            return stat(path.c_str(), &info) == 0;
        }
    } quiet;
    quiet.setSearchPaths({dirs.bundle()});
    quiet.setFilenameLookupDictionary(dictionary({{"alias", text("f3")}}));
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Adding t staggers the threads; in round 0, thread 2 asks for f2 while thread 0
                // asks for f0.
                const int i = (round + t) % 20;
                if (quiet.fullPathForFilename(("f" + std::to_string(i)).c_str()) != dirs.bundle() + "f" + std::to_string(i))
                    ++wrong;
                if (quiet.fullPathForFilename("alias") != dirs.bundle() + "f3") ++wrong;
            }
        });
    }
    for (int round = 0; round < 200; ++round) quiet.purgeCachedEntries();
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The test expects a newly constructed TestFileUtils to become the shared instance, and
// purgeFileUtils to destroy it exactly once.
TEST_F(FileUtils, PurgeDestroysTheSharedInstance) {
    TestFileUtils* shared = new TestFileUtils();
    ASSERT_EQ(VXFileUtils::sharedFileUtils(), shared);
    const int before = TestFileUtils::destroyed;
    VXFileUtils::purgeFileUtils();
    EXPECT_EQ(TestFileUtils::destroyed, before + 1);
}
