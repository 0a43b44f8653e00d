/*
 * Checks VXSAXParser by recording each delegate callback as one line of text. The tests cover the
 * order of events, how entities are decoded, the shape of the attribute array, and that a
 * malformed document makes no callback at all. They also cover reading a file through the search
 * paths of TestFileUtils, and that each file failure prints one stdout line naming the path and
 * the cause.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestFileUtils.h"
#include "VXTempDirs.h"
#include "platform/VXSAXParser.h"

using namespace vexa;

namespace {

// Writes every event as one line, so a whole document's events compare as one list.
class Recorder : public VXSAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override {
        contexts.push_back(ctx);
        std::string line = std::string("start ") + name;
        // The attribute array holds name and value pairs and ends at a null name.
        for (const char** a = atts; *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override {
        contexts.push_back(ctx);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        contexts.push_back(ctx);
        // The byte count sits beside the text, so whitespace and multibyte characters show in the
        // comparison.
        events.push_back("text [" + std::string(s, static_cast<size_t>(len)) + "] " + std::to_string(len));
    }
    std::vector<std::string> events;
    std::vector<void*> contexts;
};

bool parseText(VXSAXParser& parser, const std::string& xml) {
    return parser.parse(xml.data(), static_cast<unsigned int>(xml.size()));
}

}  // namespace

TEST(SAXParser, EventsInDocumentOrder) {
    Recorder recorder;
    VXSAXParser parser;
    // Only this test calls init; the other tests parse without it and still expect success.
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&recorder);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- a comment -->\n"
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"3\">\n"
        "  <layer name=\"a &amp; b\"><data encoding=\"base64\">  QUJD\n  </data></layer>\n"
        "  <empty/>\n"
        "  <t>x &lt; y &#233; <!-- gone --></t>\n"
        "</map>\n";
    ASSERT_TRUE(parseText(parser, xml));
    // Whitespace between elements and comments gives no text event. "&#233;" becomes the UTF-8
    // bytes C3 A9, so "x < y é " counts 9 bytes.
    const std::vector<std::string> expected = {
        "start map version=1.0 orientation=orthogonal width=3",
        "start layer name=a & b",
        "start data encoding=base64",
        "text [  QUJD\n  ] 9",
        "end data",
        "end layer",
        "start empty",
        "end empty",
        "start t",
        "text [x < y \xC3\xA9 ] 9",
        "end t",
        "end map",
    };
    EXPECT_EQ(recorder.events, expected);
    // Every callback gets the parser itself as its context.
    for (void* ctx : recorder.contexts) EXPECT_EQ(ctx, &parser);
}

TEST(SAXParser, AttributeArrayHasPairsAndOneNull) {
    struct Counter : VXSAXDelegator {
        // The count adds up across every start tag of a parse, so it is reset between documents.
        void startElement(void*, const char*, const char** atts) override {
            while (atts[entries]) ++entries;
            ++entries;  // the terminator
        }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
        int entries = 0;
    } counter;
    VXSAXParser parser;
    parser.setDelegator(&counter);
    ASSERT_TRUE(parseText(parser, "<a x='1' y='2' z='3'/>"));
    // Three attributes give six strings plus the terminator.
    EXPECT_EQ(counter.entries, 7);
    counter.entries = 0;
    ASSERT_TRUE(parseText(parser, "<a/>"));
    // With no attributes the array is still passed, holding only its null terminator.
    EXPECT_EQ(counter.entries, 1);
}

TEST(SAXParser, MalformedXmlAndMissingDelegatorFail) {
    Recorder recorder;
    VXSAXParser parser;
    EXPECT_FALSE(parseText(parser, "<a/>")) << "no delegator";
    parser.setDelegator(&recorder);
    // An element closed out of order, an open quote, an unclosed root, no element at all, and
    // empty input.
    for (const char* bad : {"<a><b></a>", "<a x='1>", "<a>", "just text", ""}) {
        recorder.events.clear();
        EXPECT_FALSE(parseText(parser, bad)) << bad;
        // Failure comes before any callback, so a partly read document reports nothing.
        EXPECT_TRUE(recorder.events.empty()) << bad;
    }
    EXPECT_FALSE(parser.parse(static_cast<const char*>(nullptr), 10));
}

class SAXParserFile : public vexa::testkit::TempDirTest {
protected:
    TestFileUtils files;
    Recorder recorder;
    VXSAXParser parser;
    // The delegator is set before each test; the member files installs itself as the shared file
    // utilities.
    void SetUp() override { parser.setDelegator(&recorder); }
};

TEST_F(SAXParserFile, ReadsThroughTheFileUtilities) {
    dirs.write("bundle/maps/m.tmx", "<map w='2'>hi</map>");
    // The relative path resolves against the bundle directory given as the search path.
    files.setSearchPaths({dirs.bundle()});
    ASSERT_TRUE(parser.parse("maps/m.tmx"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start map w=2", "text [hi] 2", "end map"}));
}

TEST_F(SAXParserFile, FilesThatGiveNoDocumentMakeNoCallAndSayWhichAndWhy) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    const std::string loop = dirs.root() + "loop.tmx";
    // A link that points to itself, so opening it fails with a loop error.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dirs.write("bundle/empty.tmx", ""), ": the file is empty"},
        {dirs.root() + "missing.tmx", ": No such file or directory"},
        {dirs.root() + "bundle", ": not a regular file"},
        {loop, ": Too many levels of symbolic links"},
        {dirs.write("bundle/bad.tmx", "<map><layer></map>"), ": Error=XML_ERROR_MISMATCHED_ELEMENT"},
        // The parser stops at 100 levels, so the walk over what it built stays shallow too.
        {dirs.write("bundle/deep.tmx", deep), ": Error=XML_ELEMENT_DEPTH_EXCEEDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(parser.parse(c.path.c_str()));
        const std::string out = testing::internal::GetCapturedStdout();
        // The path must be followed at once by its cause.
        EXPECT_NE(out.find(c.path + c.why), std::string::npos) << out;
        // The only newline must be the last character, so the output is exactly one line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    }
    EXPECT_TRUE(recorder.events.empty());
}
