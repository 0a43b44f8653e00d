// The reply cache on disk: damaged, truncated and foreign entries are moved aside (never used,
// never written over), good ones stay, and a reply that does not unscramble is not kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "SarvoSupport.h"

using namespace sarvotest;
using vexa::testkit::TempDirs;

namespace {

std::string entry(char kind, const std::string& bytes) { return std::string("SARVOCACHE1\n") + kind + "\n" + bytes; }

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
    const struct {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"good bytes", entry('1', "abc"), true},
        {"good JSON", entry('2', "{\"a\":1}"), true},
        {"empty body", entry('1', ""), true},
        {"JSON cut short", entry('2', "{\"a\":"), false},
        {"magic cut short", "SARVOCAC", false},
        {"empty file", "", false},
        {"unknown kind", entry('7', "x"), false},
        {"no line after the kind", "SARVOCACHE1\n1x", false},
        {"foreign archive", std::string("bplist00\xd1\x01\x02", 11), false},
    };
    for (const auto& c : cases) writeFile(pathOf(c.name), c.bytes);
    writeFile(folder + "/notes.txt", "not an entry");

    testing::internal::CaptureStdout();
    cache()->setCacheBasePath(folder);  // as when the client starts
    const std::string log = testing::internal::GetCapturedStdout();
    for (const auto& c : cases) {
        const std::string path = pathOf(c.name);
        SarvoResponseObject value;
        if (c.kept) {
            EXPECT_TRUE(cache()->objectForKey(c.name, &value)) << c.name;
            EXPECT_FALSE(exists(path + ".damaged")) << c.name;
        } else {
            EXPECT_FALSE(exists(path)) << c.name;
            EXPECT_EQ(TempDirs::read(path + ".damaged"), c.bytes) << c.name << ": the copy keeps every byte";
            EXPECT_NE(log.find(path + ".damaged"), std::string::npos) << c.name << " in the log:\n" << log;
            EXPECT_FALSE(cache()->objectForKey(c.name, &value)) << c.name;
        }
    }
    EXPECT_EQ(TempDirs::read(folder + "/notes.txt"), "not an entry") << "files that are no entry are left alone";
}

TEST_F(SarvoCacheTest, EntryDamagedLaterIsMovedAsideNotOverwritten) {
    server.setHandler([](const HttpRequest&) { return scrambledReply("{\"state\":\"success\"}"); });
    const std::string path = pathOf(listKey());
    for (const char* damaged : {"SARVOCACHE1\n2\n{", "garbage"}) {
        writeFile(path, damaged);
        // Read as the request starts: the entry is no answer, the network is asked.
        EXPECT_EQ(fetch(), serverScramble("{\"state\":\"success\"}"));
        SarvoResponseObject value;
        ASSERT_TRUE(cache()->objectForKey(listKey(), &value));
        EXPECT_EQ(value.bytes, serverScramble("{\"state\":\"success\"}"));
    }
    EXPECT_EQ(server.count(), 2u);
    EXPECT_EQ(TempDirs::read(path + ".damaged"), "SARVOCACHE1\n2\n{");
    EXPECT_EQ(TempDirs::read(path + ".damaged.1"), "garbage");

    // Written over directly: the damaged file is still kept.
    writeFile(path, "SARVOCAC");
    SarvoResponseObject fresh;
    fresh.kind = SarvoResponseObject::kBytes;
    fresh.bytes = "new";
    cache()->setObject(fresh, listKey());
    EXPECT_EQ(TempDirs::read(path + ".damaged.2"), "SARVOCAC");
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
