// The scrambler both ways, Base64, MD5, the integer reading of server values, and data values
// in the preferences store.
#include <gtest/gtest.h>

#include "SarvoSupport.h"
#include "VXStackThread.h"
#include "support/VXJsonReader.h"
#include "Tools/SarvoMD5.h"

using namespace sarvotest;

TEST(SarvoScrambler, Base64MatchesTheStandardVectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        EXPECT_EQ(PublicExtensions::base64Encode(c.plain), c.encoded);
        EXPECT_EQ(PublicExtensions::base64Decode(c.encoded).value_or("<none>"), c.plain);
    }
    for (const char* bad : {"Zg=", "Zm9v\n", "Zm 9", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"}) {
        EXPECT_FALSE(PublicExtensions::base64Decode(bad).has_value()) << bad;
    }
}

TEST(SarvoScrambler, OutgoingTextsReadBackOnTheServer) {
    // The texts cover JSON, multibyte UTF-8, NUL and high bytes, and a long run, and each must
    // come back whole through the server's unscrambling and differ from plain Base64 of the same
    // bytes.
    for (const std::string& text : {std::string("{\"appid\":\"162621430\"}"), std::string("免费获取积分"),
                                   std::string(1, '\0') + "\x7f\x80", std::string(1000, 'x')}) {
        const std::string scrambled = PublicExtensions::encrypt(text);
        EXPECT_EQ(serverUnscramble(scrambled), text);
        EXPECT_NE(scrambled, PublicExtensions::base64Encode(text));
    }
    EXPECT_EQ(PublicExtensions::encrypt(""), "");
    // Each byte is turned, then the order reversed: "ab" scrambles to the turned "b" first.
    const uint8_t a = static_cast<uint8_t>((('a' << 3) | ('a' >> 5)) ^ 0x5C);
    const uint8_t b = static_cast<uint8_t>((('b' << 3) | ('b' >> 5)) ^ 0x5C);
    EXPECT_EQ(PublicExtensions::encrypt("ab"), PublicExtensions::base64Encode(std::string{char(b), char(a)}));
}

TEST(SarvoScrambler, RepliesUnscrambleAndDamageIsRecognised) {
    EXPECT_EQ(PublicExtensions::decrypt(serverScramble("{\"state\":\"success\"}")).value_or("<none>"),
              "{\"state\":\"success\"}");
    EXPECT_EQ(PublicExtensions::decrypt(serverScramble("积分")).value_or("<none>"), "积分");
    // Not Base64: no bytes, so empty text.
    EXPECT_EQ(PublicExtensions::decrypt("not base64!").value_or("<none>"), "");
    EXPECT_EQ(PublicExtensions::decrypt("").value_or("<none>"), "");
    // Base64 of bytes that do not unscramble to UTF-8: nothing.
    std::string raw = "\xC3";  // a lead byte without its continuation
    // Each byte gets XOR 0x3A and then a right rotation by 5, which the test relies on decrypt to
    // turn back into the lone 0xC3.
    for (char& c : raw) c = static_cast<char>(rotr(static_cast<uint8_t>(c) ^ 0x3A, 5));
    EXPECT_FALSE(PublicExtensions::decrypt(PublicExtensions::base64Encode(raw)).has_value());
    // The two directions differ: decrypt does not undo encrypt.
    EXPECT_NE(PublicExtensions::decrypt(PublicExtensions::encrypt("hello")).value_or(""), "hello");
}

// Refused in turn are a stray continuation byte, an overlong encoding, a surrogate, a code point
// above U+10FFFF, a truncated sequence and a byte never used in UTF-8.
TEST(SarvoScrambler, Utf8CheckRejectsMalformedSequences) {
    EXPECT_TRUE(PublicExtensions::isValidUTF8("a\xC3\xA9\xE7\xA7\xAF\xF0\x9F\x98\x80"));
    for (const char* bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE7\xA7", "\xFF"}) {
        EXPECT_FALSE(PublicExtensions::isValidUTF8(bad)) << bad;
    }
}

TEST(SarvoMD5, MatchesTheReferenceDigests) {
    EXPECT_EQ(SarvoMD5::hexDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(SarvoMD5::hexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(SarvoMD5::hexDigest("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(SarvoMD5::hexDigest("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    EXPECT_EQ(SarvoMD5::hexDigest(std::string(56, 'a')).size(), 32u);  // the padding spills into a second block
}

// The table sets out intForKey's rules. A double truncates toward zero (-7.9 gives -7), and a
// string is read past leading blanks and a sign up to its first non-digit ("  +42abc" gives 42). A
// string with no digits, false and a missing key each give 0 with success, true gives 1, and null,
// arrays and objects fail.
TEST(SarvoJSONReading, IntegersReadLikeTheServerMeansThem) {
    auto doc = SarvoJSON::parse(
        R"({"n":120,"d":-7.9,"t":"  +42abc","neg":"-3","none":"x","yes":true,"no":false,"null":null,"arr":[1],"obj":{}})");
    ASSERT_TRUE(doc);
    const struct {
        const char* key;
        bool ok;
        int64_t value;
    } cases[] = {{"n", true, 120},   {"d", true, -7},  {"t", true, 42},     {"neg", true, -3}, {"none", true, 0},
                 {"yes", true, 1},   {"no", true, 0},  {"missing", true, 0}, {"null", false, 0}, {"arr", false, 0},
                 {"obj", false, 0}};
    for (const auto& c : cases) {
        // Starting at -1 shows whether a successful read actually wrote the value.
        int64_t v = -1;
        EXPECT_EQ(SarvoJSON::intForKey(*doc, c.key, &v), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.key;
        }
    }
    // Truncated or non-JSON text parses to a null result.
    EXPECT_FALSE(SarvoJSON::parse("{\"a\":"));
    EXPECT_FALSE(SarvoJSON::parse("garbage"));
}

TEST(SarvoJSONReading, RecordsNestedToTheBoundAreCopiedAndWrittenOnAQuarterOfAWorkersStack) {
    // Parsing never recurses; copying a record and writing it do, once per level, so the bound
    // keeps them far within the stack of any thread that handles a reply.
    const size_t depth = vexa::VXJsonReader::kMaxDepth - 1;  // inside the list
    // The outer list, the record object and depth - 1 arrays nest kMaxDepth levels in all.
    const std::string record = "{\"ad_id\":1,\"v\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    std::string written;
    // If parsing or reading the records fails, written stays empty and the comparison below
    // reports it.
    const size_t stack = vexa::testkit::defaultThreadStack() / 4;
    ASSERT_TRUE(vexa::testkit::runOnStack(stack, [&] {
        auto doc = SarvoJSON::parse("[" + record + "]");
        std::vector<SarvoAdRecord> list;
        if (doc && SarvoJSON::records(*doc, &list)) written = SarvoJSON::writeRecords(list);
    }));
    // Writing must reproduce the input byte for byte, nesting included.
    EXPECT_EQ(written, "[" + record + "]");
}

class SarvoPreferencesData : public vexa::testkit::BundleDirTest {
protected:
    // Purging on both sides makes each test read the store from storage and leaves no shared
    // instance behind for the next test.
    void SetUp() override { vexa::VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { vexa::VXUserDefault::purgeSharedUserDefault(); }
};

TEST_F(SarvoPreferencesData, DataValuesAndRemovalsSurviveARestart) {
    auto* prefs = vexa::VXUserDefault::sharedUserDefault();
    const std::string bytes = "[{\"ad_id\":\"5\",\"t\":\"积分\"}]";
    prefs->setDataForKey("sarvo_ad_data", bytes);
    prefs->setDataForKey("gone", "x");
    // Removing a key that was never stored must leave the store usable.
    prefs->removeObjectForKey("gone");
    prefs->removeObjectForKey("never-there");
    // Purging here stands in for a restart, so the reads below come from what was persisted.
    vexa::VXUserDefault::purgeSharedUserDefault();

    prefs = vexa::VXUserDefault::sharedUserDefault();
    std::string read;
    ASSERT_TRUE(prefs->getDataForKey("sarvo_ad_data", &read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(prefs->getDataForKey("gone", &read));
}

TEST(SarvoURLOpening, OnlyWebAddressesReachTheBrowserAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // The recording launcher returns true, so any false below comes from openURL's own checks.
    SarvoURLOpener::setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // The refused inputs are non-web schemes, text starting with an option, web addresses with no
    // host, whitespace or a newline inside, and the empty string, and none of them may reach the
    // launcher.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-e http://x", "http://", "https:///x",
                                "http://a b", "http://x\n--help", "", "smb://host/share"}) {
        EXPECT_FALSE(SarvoURLOpener::openURL(refused)) << refused;
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(SarvoURLOpener::openURL("https://example.com/a?b=1&c=$(id)"));
    ASSERT_EQ(launched.size(), 1u);
    // The address goes through unchanged, shell characters included, as the single argument after
    // xdg-open.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/a?b=1&c=$(id)"}));
    // Clearing the launcher keeps the recorder, which refers to this test's local vector, from
    // outliving the test.
    SarvoURLOpener::setLauncher(nullptr);
}
