// The reply cache on disk: damaged, truncated and foreign entries are moved aside (never used,
// never written over), good ones stay, and a reply that does not unscramble is not kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "SarvoSupport.h"
#include "VXFileBytes.h"
#include "platform/linux/VXLaunchOptions.h"
#include "support/VXJsonReader.h"

using namespace sarvotest;
using vexa::testkit::TempDirs;

namespace {

// An entry file as the cache writes it.
std::string entry(SarvoResponseObject::Kind kind, const std::string& bytes) {
    SarvoResponseObject value;
    value.kind = kind;
    value.bytes = bytes;
    return SarvoRequestDataCache::encodeEntry(value);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

class SarvoCacheTest : public SarvoTest {
protected:
    SarvoRequestDataCache* cache() { return SarvoRequestDataCache::sharedInstance(); }
    std::string pathOf(const std::string& key) { return cache()->pathFromFileName(key); }

    /** Starts a cached list request and runs it to its end; the reply's bytes ("" on failure). */
    std::string fetch() {
        std::string got;
        bool done = false;
        auto request = std::make_shared<CachedListRequest>();
        request->startRequestWithCompletionBlockWithSuccess(
            [&](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
                got = reply.bytes;
                done = true;
            },
            [&](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&) { done = true; });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return got;
    }
    std::string listKey() { return CachedListRequest().cacheFileName(); }
};

TEST_F(SarvoCacheTest, OpeningTheFolderMovesDamagedEntriesAsideAndKeepsTheRest) {
    const std::string folder = dirs.root() + "caches/Replies";
    cache()->setCacheBasePath(folder);
    const std::string json = entry(SarvoResponseObject::kJSON, "{\"a\":1}");
    std::string flipped = json;
    flipped[flipped.size() - 2] = '2';
    // Whole and closed: read only by a reader that bounds nesting as every reader of replies does.
    const size_t tooDeep = vexa::VXJsonReader::kMaxDepth + 1;
    const std::string nested = std::string(tooDeep, '[') + std::string(tooDeep, ']');
    std::string unknownKind = entry(SarvoResponseObject::kBytes, "x");
    unknownKind[unknownKind.find('\n') + 1] = '7';
    const struct {
        const char* name;
        std::string bytes;
        bool keptAtOpening;  // its header and size match: the folder's check reads no body
        bool readable;
    } cases[] = {
        {"good bytes", entry(SarvoResponseObject::kBytes, "abc"), true, true},
        {"good JSON", json, true, true},
        {"empty body", entry(SarvoResponseObject::kBytes, ""), true, true},
        {"cut short", json.substr(0, json.size() - 3), false, false},
        {"grown", json + "}", false, false},
        {"body changed, size kept", flipped, true, false},
        {"whole, but no JSON", entry(SarvoResponseObject::kJSON, "{\"a\":"), true, false},
        {"JSON nested deeper than any stack", entry(SarvoResponseObject::kJSON, std::string(200000, '[')), true, false},
        {"JSON nested past the reader's bound", entry(SarvoResponseObject::kJSON, nested), true, false},
        {"magic cut short", "SARVOCAC", false, false},
        {"empty file", "", false, false},
        {"unknown kind", unknownKind, false, false},
        {"older format", "SARVOCACHE1\n1\nabc", false, false},
        {"foreign archive", std::string("bplist00\xd1\x01\x02", 11), false, false},
    };
    for (const auto& c : cases) writeFile(pathOf(c.name), c.bytes);
    writeFile(folder + "/notes.txt", "not an entry");

    testing::internal::CaptureStdout();
    cache()->setCacheBasePath(folder);  // as when the client starts
    const std::string openingLog = testing::internal::GetCapturedStdout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf(c.name);
        EXPECT_EQ(exists(path), c.keptAtOpening);
        EXPECT_EQ(cache()->containsObjectForKey(c.name), c.keptAtOpening);
        testing::internal::CaptureStdout();
        SarvoResponseObject value;
        EXPECT_EQ(cache()->objectForKey(c.name, &value), c.readable);
        const std::string log = openingLog + testing::internal::GetCapturedStdout();
        if (c.readable) {
            EXPECT_EQ(entry(value.kind, value.bytes), c.bytes);
            EXPECT_FALSE(exists(path + ".damaged"));
        } else {
            EXPECT_FALSE(exists(path));
            EXPECT_EQ(TempDirs::read(path + ".damaged"), c.bytes) << "the copy keeps every byte";
            EXPECT_NE(log.find(path + ".damaged"), std::string::npos) << "in the log:\n" << log;
            EXPECT_FALSE(cache()->containsObjectForKey(c.name));
        }
        if (c.bytes.find(nested) != std::string::npos) {
            EXPECT_NE(log.find("Vexa: sarvo: " + path + ": not read: JSON nested deeper than"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(TempDirs::read(folder + "/notes.txt"), "not an entry") << "files that are no entry are left alone";
}

TEST_F(SarvoCacheTest, EntryDamagedLaterIsMovedAsideNotOverwritten) {
    server.setHandler([](const HttpRequest&) { return scrambledReply("{\"state\":\"success\"}"); });
    const std::string path = pathOf(listKey());
    // The last one passes the look-up (its header is whole) and fails only as it is read.
    std::string flipped = entry(SarvoResponseObject::kBytes, serverScramble("{\"state\":\"stale\"}"));
    flipped.back() ^= 1;
    const std::string damaged[] = {entry(SarvoResponseObject::kJSON, "{").substr(0, 20), "garbage", flipped};
    for (const std::string& bytes : damaged) {
        writeFile(path, bytes);
        // Read as the request starts: the entry is no answer, the network is asked.
        EXPECT_EQ(fetch(), serverScramble("{\"state\":\"success\"}"));
        SarvoResponseObject value;
        ASSERT_TRUE(cache()->objectForKey(listKey(), &value));
        EXPECT_EQ(value.bytes, serverScramble("{\"state\":\"success\"}"));
    }
    EXPECT_EQ(server.count(), 3u);
    EXPECT_EQ(TempDirs::read(path + ".damaged"), damaged[0]);
    EXPECT_EQ(TempDirs::read(path + ".damaged.1"), damaged[1]);
    EXPECT_EQ(TempDirs::read(path + ".damaged.2"), damaged[2]);

    // Written over directly: the damaged file is still kept.
    writeFile(path, "SARVOCAC");
    SarvoResponseObject fresh;
    fresh.kind = SarvoResponseObject::kBytes;
    fresh.bytes = "new";
    cache()->setObject(fresh, listKey());
    EXPECT_EQ(TempDirs::read(path + ".damaged.3"), "SARVOCAC");
    SarvoResponseObject value;
    ASSERT_TRUE(cache()->objectForKey(listKey(), &value));
    EXPECT_EQ(value.bytes, "new");
}

TEST_F(SarvoCacheTest, ReplyThatDoesNotUnscrambleIsNotKept) {
    server.setHandler([](const HttpRequest&) {
        HttpReply reply;
        reply.body = "<html>busy</html>";
        return reply;
    });
    EXPECT_EQ(fetch(), "<html>busy</html>");  // the callback still gets what came
    EXPECT_FALSE(cache()->containsObjectForKey(listKey()));

    server.setHandler([](const HttpRequest&) { return scrambledReply("{}"); });
    fetch();
    EXPECT_TRUE(cache()->containsObjectForKey(listKey()));
    // Answered from the entry, unscrambled as a reply from the network is.
    bool unscrambled = false;
    auto request = std::make_shared<CachedListRequest>();
    request->startRequestWithCompletionBlockWithSuccess(
        [&](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
            unscrambled = reply.unscrambled && reply.plainText == "{}";
        },
        nullptr);
    EXPECT_TRUE(unscrambled);
    EXPECT_EQ(server.count(), 2u);
}

TEST_F(SarvoCacheTest, WithoutACachesFolderNothingIsKeptAnywhere) {
    // A shared folder such as /tmp is not a fallback: another user could plant replies there.
    vexa::VXLaunchOptions& options = vexa::VXLaunchOptions::shared();
    const std::string saved = options.cacheDir;
    options.cacheDir.clear();
    cache()->setCacheBasePath("");
    SarvoResponseObject value;
    value.kind = SarvoResponseObject::kBytes;
    value.bytes = "abc";
    cache()->setObject(value, "key");
    EXPECT_FALSE(cache()->containsObjectForKey("key"));
    EXPECT_FALSE(cache()->objectForKey("key", &value));
    EXPECT_FALSE(exists("/" + SarvoRequestDataCache::md5String("key").value_or("")));

    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    const std::string url = "http://pictures.invalid/kept-nowhere.png";
    EXPECT_FALSE(downloader->keepOnDisk(url, vexa::testkit::encodePng(1, 1, std::string(4, '\xff'))));
    EXPECT_FALSE(downloader->isImageCached(url));
    options.cacheDir = saved;
}
