/*
 * Checks how the Linux property-list reader and writer turn plist files into VXDictionary and
 * VXArray trees, and back again. Each test writes its input into the temporary bundle or documents
 * folder that the fixture sets up. It then reads the file through the shared file utilities,
 * VXDictionary or VXPropertyList, and checks what the reader kept, dropped or rejected. Every read
 * value comes back as a VXString, and keys keep their file order. The tests also cover reference
 * counts, the stdout log lines for bad files, failed writes, and independence from the numeric
 * locale.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileUtilsTestSupport.h"
#include "foundation/VXArray.h"
#include "foundation/VXBool.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXInteger.h"
#include "foundation/VXString.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXPropertyList.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// The standard XML property-list prologue; plist() puts it in front of each test body.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Wraps a body in the prologue and the closing plist tag, so each test spells out only the root
// element.
std::string plist(const std::string& body) { return kHead + body + "\n</plist>\n"; }

// Returns a marker rather than crashing when the key is absent or holds a non-string, so the
// failure message shows what went wrong.
std::string text(VXDictionary* d, const char* key) {
    VXString* s = dynamic_cast<VXString*>(d->objectForKey(key));
    return s ? s->getCString() : std::string("<not a string>");
}

// VXDICT_FOREACH walks the dictionary in its own order; the tests compare that order with the
// order of the keys in the file.
std::vector<std::string> keysInOrder(VXDictionary* d) {
    std::vector<std::string> keys;
    VXDictElement* e = nullptr;
    VXDICT_FOREACH(d, e) { keys.push_back(e->getStrKey()); }
    return keys;
}

// Owns one reference and releases it at the end of the scope.
template <typename T>
struct Owned {
    explicit Owned(T* p) : ptr(p) {}
    // Releases the single reference the create* call handed over; the pointer is never retained
    // again here.
    ~Owned() { VX_SAFE_RELEASE(ptr); }
    T* operator->() const { return ptr; }
    T* get() const { return ptr; }
    T* ptr;
};

}  // namespace

class PropertyListTest : public SharedFileUtilsTest {};

// Scalars of every kind become strings: integers are normalised, booleans become "1" and "0",
// reals are printed shortest, and dates and data are left out entirely.
TEST_F(PropertyListTest, ValuesBecomeStringsAndDatesAndDataAreDropped) {
    dirs.write("bundle/sheet.plist", plist(R"(<dict>
	<key>metadata</key>
	<dict>
		<key>format</key>
		<integer>2</integer>
		<key>big</key>
		<integer> -0042 </integer>
		<key>zero</key>
		<integer>-0</integer>
		<key>huge</key>
		<integer>18446744073709551615</integer>
	</dict>
	<key>frame</key>
	<dict>
		<key>rotated</key>
		<true/>
		<key>trimmed</key>
		<false/>
		<key>half</key>
		<real>0.5</real>
		<key>tenth</key>
		<real>+.1</real>
		<key>big real</key>
		<real>1.25E3</real>
		<key>when</key>
		<date>2013-01-01T00:00:00Z</date>
		<key>blob</key>
		<data>AAEC</data>
		<key>name</key>
		<string>  a &amp; b &lt;c&gt; caf&#233;  </string>
		<key>empty</key>
		<string/>
	</dict>
</dict>)"));
    // The reader returns one owned, non-autoreleased reference, so Owned must release it; the
    // retain and autorelease counts prove it.
    Owned<VXDictionary> d(files->createVXDictionaryWithContentsOfFile("sheet.plist"));
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(d->retainCount(), 1u);
    EXPECT_EQ(d->autoreleaseCount(), 0u);

    VXDictionary* meta = dynamic_cast<VXDictionary*>(d->objectForKey("metadata"));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(text(meta, "format"), "2");
    // Blanks around the digits and leading zeros are stripped: " -0042 " becomes "-42", and "-0"
    // becomes "0".
    EXPECT_EQ(text(meta, "big"), "-42");
    EXPECT_EQ(text(meta, "zero"), "0");
    // A value this large is kept digit for digit rather than clamped or wrapped.
    EXPECT_EQ(text(meta, "huge"), "18446744073709551615");

    VXDictionary* frame = dynamic_cast<VXDictionary*>(d->objectForKey("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(text(frame, "rotated"), "1");
    EXPECT_EQ(text(frame, "trimmed"), "0");
    EXPECT_EQ(text(frame, "half"), "0.5");
    // "+.1" loses its sign and gains a leading zero, and "1.25E3" prints without an exponent as
    // "1250".
    EXPECT_EQ(text(frame, "tenth"), "0.1");
    EXPECT_EQ(text(frame, "big real"), "1250");
    // Entities are expanded, the character reference turns into the bytes written in the
    // expectation, and the blanks inside the string are kept.
    EXPECT_EQ(text(frame, "name"), "  a & b <c> caf\xC3\xA9  ");
    EXPECT_EQ(text(frame, "empty"), "");
    EXPECT_EQ(frame->objectForKey("when"), nullptr);
    EXPECT_EQ(frame->objectForKey("blob"), nullptr);
    // The dropped "when" and "blob" entries leave no gap, and the rest keep the file's order.
    EXPECT_EQ(keysInOrder(frame),
              (std::vector<std::string>{"rotated", "trimmed", "half", "tenth", "big real", "name", "empty"}));
}

TEST_F(PropertyListTest, KeysKeepTheFilesOrder) {
    dirs.write("bundle/order.plist",
               plist("<dict><key>z</key><string>1</string><key>a</key><string>2</string>"
                     "<key>m</key><array><string>x</string><date>2013-01-01T00:00:00Z</date><integer>3</integer></array></dict>"));
    // The thread-safe creator resolves a bare name against the bundle, as the file utilities do.
    Owned<VXDictionary> d(VXDictionary::createWithContentsOfFileThreadSafe("order.plist"));
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(keysInOrder(d.get()), (std::vector<std::string>{"z", "a", "m"}));
    VXArray* m = dynamic_cast<VXArray*>(d->objectForKey("m"));
    ASSERT_NE(m, nullptr);
    // Inside an array the date is dropped as well, and the integer 3 becomes the string "3",
    // leaving two items.
    ASSERT_EQ(m->count(), 2u);
    EXPECT_STREQ(static_cast<VXString*>(m->objectAtIndex(0))->getCString(), "x");
    EXPECT_STREQ(static_cast<VXString*>(m->objectAtIndex(1))->getCString(), "3");
}

// Every bad input gives a null dictionary but a non-null, empty array, and logs one line that
// names the file and the reason.
TEST_F(PropertyListTest, UnreadableFilesGiveNullDictionariesAndEmptyArrays) {
    dirs.write("bundle/list.plist", plist("<array><string>a</string><string>b</string></array>"));
    dirs.write("bundle/dict.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    std::string deep;
    // 200000 nested array tags, well past the parser's depth limit noted in the table below.
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    const std::string loop = dirs.bundle() + "loop.plist";
    // A symlink pointing at itself, so opening it fails with a loop error.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const struct {
        std::string name;
        const char* said;  // in the line naming the file; "" for none (a missing file may be optional)
    } cases[] = {
        {"missing.plist", ""},
        {dirs.write("bundle/garbage.plist", "this is not xml <"), "malformed property list"},
        {dirs.write("bundle/binary.plist", std::string("bplist00\xd1\x01\x02", 11)), "in the binary form"},
        {dirs.write("bundle/empty.plist", ""), "XML_ERROR_EMPTY_DOCUMENT"},
        {dirs.write("bundle/badint.plist", plist("<dict><key>n</key><integer>12abc</integer></dict>")), "not an integer"},
        {dirs.write("bundle/badreal.plist", plist("<dict><key>n</key><real>0,5</real></dict>")), "not a number"},
        {dirs.write("bundle/nokey.plist", plist("<dict><string>v</string></dict>")), "a value without a key"},
        {dirs.write("bundle/novalue.plist", plist("<dict><key>k</key></dict>")), "a key without a value"},
        {dirs.write("bundle/badarray.plist", plist("<array><integer>x</integer></array>")), "not an integer"},
        {loop, "Too many levels of symbolic links"},
        // The parser stops at 100 levels, so the recursive reading of what it built stays shallow.
        {dirs.write("bundle/deep.plist", plist(deep)), "XML_ELEMENT_DEPTH_EXCEEDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both reads happen inside one capture, so the checks below see everything the two calls
        // logged.
        testing::internal::CaptureStdout();
        EXPECT_EQ(files->createVXDictionaryWithContentsOfFile(c.name), nullptr);
        Owned<VXArray> a(files->createVXArrayWithContentsOfFile(c.name));
        const std::string out = testing::internal::GetCapturedStdout();
        // The array reader never returns null, even for a missing file.
        ASSERT_NE(a.get(), nullptr);
        EXPECT_EQ(a->count(), 0u);
        // An empty reason means the case must log nothing at all.
        if (*c.said) {
            EXPECT_NE(out.find(c.name), std::string::npos) << out;
            EXPECT_NE(out.find(c.said), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    // A root of the other kind.
    EXPECT_EQ(files->createVXDictionaryWithContentsOfFile("list.plist"), nullptr);
    // A dictionary root read as an array is not an error line case; it just yields no items.
    Owned<VXArray> wrong(files->createVXArrayWithContentsOfFile("dict.plist"));
    EXPECT_EQ(wrong->count(), 0u);
    Owned<VXArray> right(files->createVXArrayWithContentsOfFile("list.plist"));
    EXPECT_EQ(right->count(), 2u);
}

// The writer emits only strings, arrays and dictionaries, and silently skips other objects
// together with their keys.
TEST_F(PropertyListTest, OnlyStringsArraysAndDictionariesAreWritten) {
    VXDictionary* d = VXDictionary::create();
    d->setObject(VXString::create("7"), "string");
    d->setObject(VXInteger::create(7), "integer");
    VXArray* a = VXArray::create();
    a->addObject(VXBool::create(true));
    a->addObject(VXString::create("kept"));
    d->setObject(a, "array");

    // The output goes into the writable path, which the later read resolves by its full path.
    const std::string path = files->getWritablePath() + "out.plist";
    ASSERT_TRUE(files->writeToFile(d, path));
    const std::string written = TempDirs::read(path);
    EXPECT_NE(written.find("<key>string</key>"), std::string::npos);
    // The word "integer" is absent, so neither the skipped key nor an integer tag was written; the
    // same holds for "true".
    EXPECT_EQ(written.find("integer"), std::string::npos);
    EXPECT_EQ(written.find("true"), std::string::npos);

    Owned<VXDictionary> back(VXPropertyList::createDictionaryWithContentsOfFile(path));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(keysInOrder(back.get()), (std::vector<std::string>{"string", "array"}));
    EXPECT_EQ(text(back.get(), "string"), "7");
    VXArray* backArray = dynamic_cast<VXArray*>(back->objectForKey("array"));
    ASSERT_NE(backArray, nullptr);
    // The array keeps only "kept"; the bool before it was skipped.
    ASSERT_EQ(backArray->count(), 1u);

    // No dictionary writes an empty one.
    ASSERT_TRUE(files->writeToFile(nullptr, path));
    Owned<VXDictionary> empty(VXPropertyList::createDictionaryWithContentsOfFile(path));
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty->count(), 0u);
}

// Strings with leading and trailing blanks, XML-special characters, quotes, CR LF, a tab and
// non-ASCII bytes must come back unchanged, along with empty strings, empty containers and key
// order.
TEST_F(PropertyListTest, NestedValuesSurviveARoundTrip) {
    const std::string tricky = " lead & <tag> \"q\" 'a'\r\nline\ttab caf\xC3\xA9 ";
    VXDictionary* d = VXDictionary::create();
    VXDictionary* inner = VXDictionary::create();
    VXArray* list = VXArray::create();
    VXArray* nested = VXArray::create();
    nested->addObject(VXString::create(""));
    nested->addObject(VXDictionary::create());
    list->addObject(VXString::create("0.5"));
    list->addObject(nested);
    list->addObject(VXArray::create());
    inner->setObject(VXString::create(tricky), "text");
    inner->setObject(list, "list");
    d->setObject(VXString::create("b"), "second");
    d->setObject(inner, "key with spaces & (parens)");
    d->setObject(VXString::create("a"), "first");

    const std::string path = dirs.documents() + "round.plist";
    ASSERT_TRUE(VXPropertyList::writeToFile(d, path));
    Owned<VXDictionary> back(VXDictionary::createWithContentsOfFileThreadSafe(path.c_str()));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(keysInOrder(back.get()), (std::vector<std::string>{"second", "key with spaces & (parens)", "first"}));
    VXDictionary* backInner = dynamic_cast<VXDictionary*>(back->objectForKey("key with spaces & (parens)"));
    ASSERT_NE(backInner, nullptr);
    EXPECT_EQ(text(backInner, "text"), tricky);
    VXArray* backList = dynamic_cast<VXArray*>(backInner->objectForKey("list"));
    ASSERT_NE(backList, nullptr);
    ASSERT_EQ(backList->count(), 3u);
    EXPECT_STREQ(static_cast<VXString*>(backList->objectAtIndex(0))->getCString(), "0.5");
    VXArray* backNested = dynamic_cast<VXArray*>(backList->objectAtIndex(1));
    ASSERT_NE(backNested, nullptr);
    ASSERT_EQ(backNested->count(), 2u);
    EXPECT_STREQ(static_cast<VXString*>(backNested->objectAtIndex(0))->getCString(), "");
    EXPECT_NE(dynamic_cast<VXDictionary*>(backNested->objectAtIndex(1)), nullptr);
    EXPECT_EQ(dynamic_cast<VXArray*>(backList->objectAtIndex(2))->count(), 0u);

    // Writing what was read gives the same bytes.
    EXPECT_EQ(VXPropertyList::serialize(back.get()), VXPropertyList::serialize(d));
}

// The dictionary contains itself; writing must still finish and produce a file that reads back.
TEST_F(PropertyListTest, ADictionaryHoldingItselfIsWrittenToAReadableDepth) {
    VXDictionary* d = VXDictionary::create();
    d->setObject(VXString::create("v"), "value");
    d->setObject(d, "self");
    const std::string path = dirs.documents() + "cycle.plist";
    EXPECT_TRUE(VXPropertyList::writeToFile(d, path));
    // Removing the self entry breaks the retain cycle before the fixture's pool is popped.
    d->removeObjectForKey("self");
    Owned<VXDictionary> back(VXPropertyList::createDictionaryWithContentsOfFile(path));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(text(back.get(), "value"), "v");
}

// Three kinds of failed write are tried: the parent is a plain file, the parent is missing, and
// the target is a folder. Each must report false.
TEST_F(PropertyListTest, FailedWriteIsReportedAndLeavesNoTemporaryFile) {
    VXDictionary* d = VXDictionary::create();
    d->setObject(VXString::create("v"), "k");
    dirs.write("documents/plain", "not a folder");
    EXPECT_FALSE(files->writeToFile(d, dirs.documents() + "plain/x.plist"));
    EXPECT_FALSE(files->writeToFile(d, dirs.documents() + "missing/x.plist"));
    dirs.mkdirs("documents/taken.plist");
    EXPECT_FALSE(files->writeToFile(d, dirs.documents() + "taken.plist"));
    EXPECT_TRUE(files->writeToFile(d, dirs.documents() + "fine.plist"));
    // The plain file standing where a parent was expected is left untouched.
    EXPECT_EQ(TempDirs::read(dirs.documents() + "plain"), "not a folder");

    std::vector<std::string> left;
    if (DIR* folder = opendir(dirs.documents().c_str())) {
        while (dirent* e = readdir(folder)) left.push_back(e->d_name);
        closedir(folder);
    }
    std::sort(left.begin(), left.end());
    // Only the expected names remain, so neither the failed writes nor the good one left a
    // temporary file behind.
    EXPECT_EQ(left, (std::vector<std::string>{".", "..", "fine.plist", "plain", "taken.plist"}));
}

// Reading and writing reals must not follow the numeric locale (a comma-decimal locale would
// turn 0.5 into 0,5 or read it as 0).
TEST_F(PropertyListTest, RealsIgnoreACommaDecimalLocale) {
    // Common comma-decimal locale names, tried in turn until setlocale accepts one.
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : names) switched = switched || std::setlocale(LC_NUMERIC, name);
    // If none is installed, a de_DE locale is built with localedef inside the temporary root.
    if (!switched && std::system(("localedef -i de_DE -f UTF-8 '" + dirs.root() + "de_DE.UTF-8' 2>/dev/null").c_str()) == 0) {
        // LOCPATH makes setlocale look in the temporary root. It is unset straight after, since
        // the locale is already loaded by then.
        setenv("LOCPATH", dirs.root().c_str(), 1);
        switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
    }
    if (!switched) GTEST_SKIP() << "no comma-decimal locale can be made on this machine";
    // Confirms the switch really made the comma the decimal point; otherwise the test would prove
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    dirs.write("bundle/reals.plist",
               plist("<dict><key>half</key><real>0.5</real><key>pi</key><real>3.14159265358979</real>"
                     "<key>small</key><real>-1.5e-7</real></dict>"));
    VXDictionary* d = files->createVXDictionaryWithContentsOfFile("reals.plist");
    // The old locale is restored before any assertion can return, so later tests never run under
    // the comma locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "half"), "0.5");
    EXPECT_EQ(text(d, "pi"), "3.14159265358979");
    // The small value is compared by its numeric value, because only that is pinned, not how its
    // exponent is printed.
    EXPECT_EQ(std::strtod(text(d, "small").c_str(), nullptr), -1.5e-7);
    d->release();
}
