/*
 * Checks DocLoader on binary documents written by doc::Builder. A stored document is read in place
 * inside the caller's buffer, and a compressed one is inflated into memory held by the loader. The
 * tests also cover how node kinds, types and names read back, the emptying of "null" strings,
 * refusal of damaged or deeply nested files, and reuse of a loader after refusal. Each test builds
 * bytes, copies them into a vector<char>, calls ReadDocBinBuff, then walks the nodes through
 * accessors that take the loader to resolve offsets. dump turns a tree into text so that whole
 * documents compare in one line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DocBuilder.h"
#include "VXBReader/DocLoader.h"

using namespace vexa::extension;
using doc::array;
using doc::loose;
using doc::member;
using doc::Node;
using doc::object;

namespace {

// Object descriptions of a small layout-like document.
enum { kDocument, kWidget, kOptions };

// The description indices match the enum above. The attribute types are rapidjson type numbers: 1
// false, 2 true, 3 object, 4 array, 5 string and 6 number.
doc::Builder layoutBuilder() {
    doc::Builder b;
    b.objects = {
        {"Document", {{"version", 5}, {"textures", 4}, {"designWidth", 6}, {"widgetTree", 3}}},
        {"WidgetDesc", {{"classname", 5}, {"options", 3}, {"children", 4}}},
        {"Options", {{"name", 5}, {"visible", 1}, {"touchAble", 2}, {"tag", 6}, {"customProperty", 5}}},
    };
    return b;
}

// The members of a widget description.
std::vector<Node> widget(const std::string& cls, const std::string& name, std::vector<Node> children) {
    // A widget has three members: classname, an options object with five Options members, and a
    // children array. customProperty holds the string "null".
    return {member(kWidget, 0, cls),
            member(kWidget, 1, "", {member(kOptions, 0, name), member(kOptions, 1, "0"), member(kOptions, 2, "1"),
                                    member(kOptions, 3, "7"), member(kOptions, 4, "null")}),
            member(kWidget, 2, "", std::move(children))};
}

// The document has a Panel tree holding one Button. Its textures are loose string elements with
// empty names.
Node layoutRoot() {
    Node button = object(kWidget, widget("Button", "ok", {}));
    return object(kDocument, {member(kDocument, 0, "1.6.0.0"),
                              member(kDocument, 1, "", {loose("", 5, "ui.plist"), loose("", 5, "more.plist")}),
                              member(kDocument, 2, "480"),
                              member(kDocument, 3, "", widget("Panel", "root", {button}))});
}

// The document as text: name(type)=value, children in brackets.
std::string dump(DocLoader& loader, stExpDocNode* node) {
    // The value is printed only when non-empty. Children come from one contiguous array, so
    // children + i walks them.
    std::string out = std::string(node->GetName(&loader)) + "(" + std::to_string(node->GetType(&loader)) + ")";
    const char* value = node->GetValue(&loader);
    if (*value) out += std::string("=") + value;
    const int n = node->GetChildNum();
    if (n == 0) return out;
    stExpDocNode* children = node->GetChildArray(&loader);
    out += "[";
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + dump(loader, children + i);
    return out + "]";
}

// customProperty shows no value because a string-typed "null" reads as empty. The Button's
// children array has no entries, so it prints without brackets.
const char* kLayoutDump =
    "Document(3)[version(5)=1.6.0.0 textures(4)[(5)=ui.plist (5)=more.plist] designWidth(6)=480 "
    "widgetTree(3)[classname(5)=Panel options(3)[name(5)=root visible(1)=0 touchAble(2)=1 tag(6)=7 "
    "customProperty(5)] children(4)[WidgetDesc(3)[classname(5)=Button options(3)[name(5)=ok visible(1)=0 "
    "touchAble(2)=1 tag(6)=7 customProperty(5)] children(4)]]]]";

std::vector<char> bytesOf(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// This separates nodes read in place from nodes in memory the loader allocated.
bool inside(const void* p, const std::vector<char>& buffer) {
    const char* c = static_cast<const char*>(p);
    return c >= buffer.data() && c < buffer.data() + buffer.size();
}

}  // namespace

TEST(DocLoader, StoredDocumentIsReadInPlace) {
    doc::Builder b = layoutBuilder();
    std::vector<char> buffer = bytesOf(b.file(layoutRoot(), false));
    const std::vector<char> original = buffer;
    {
        DocLoader loader;
        ASSERT_TRUE(loader.ReadDocBinBuff(buffer.data(), buffer.size()));
        stExpDocNode* root = loader.GetRootDocNode();
        EXPECT_TRUE(inside(root, buffer));
        EXPECT_EQ(static_cast<void*>(loader.GetFileHeader()), buffer.data());
        // Object descriptions start right after the 88-byte header that Builder::file writes.
        EXPECT_EQ(static_cast<void*>(loader.GetDocObjectDescArray()), buffer.data() + 88);
        EXPECT_STREQ(loader.GetDocObjectDescArray()[kWidget].GetName(&loader), "WidgetDesc");
        EXPECT_STREQ(loader.GetDocObjectDescArray()[kOptions].GetAttribDescArray(&loader)[3].GetName(&loader), "tag");
        EXPECT_STREQ(root->GetName(&loader), "Document");
        EXPECT_EQ(root->GetChildNum(), 4);
    }
    // Only names were read. Reading a "null" string value would write into the buffer, so this
    // confirms that loading and name lookups leave the bytes unchanged, even after the loader is
    // destroyed.
    EXPECT_EQ(buffer, original);
}

TEST(DocLoader, CompressedDocumentIsInflatedOnce) {
    doc::Builder b = layoutBuilder();
    std::vector<char> stored = bytesOf(b.file(layoutRoot(), false));
    std::vector<char> packed = bytesOf(b.file(layoutRoot(), true));
    EXPECT_LT(packed.size(), stored.size());

    DocLoader storedLoader, loader;
    ASSERT_TRUE(storedLoader.ReadDocBinBuff(stored.data(), stored.size()));
    ASSERT_TRUE(loader.ReadDocBinBuff(packed.data(), packed.size()));
    stExpDocNode* root = loader.GetRootDocNode();
    // The root lies outside the packed bytes, so the nodes live in the inflated copy.
    EXPECT_FALSE(inside(root, packed));
    EXPECT_EQ(dump(loader, root), kLayoutDump);
    EXPECT_EQ(dump(storedLoader, storedLoader.GetRootDocNode()), kLayoutDump);

    // A loader keeps its first document.
    EXPECT_TRUE(loader.ReadDocBinBuff(stored.data(), stored.size()));
    EXPECT_EQ(loader.GetRootDocNode(), root);
}

TEST(DocLoader, NullStringReadsEmptyForGood) {
    doc::Builder b;
    // All three "null" values share one pool entry, because the Builder stores each string only
    // once.
    b.objects = {{"Holder", {{"number", 6}, {"text", 5}}}};
    std::vector<char> buffer =
        bytesOf(b.file(object(0, {member(0, 0, "null"), member(0, 1, "null"), loose("loose", 5, "null")}), false));
    DocLoader loader;
    ASSERT_TRUE(loader.ReadDocBinBuff(buffer.data(), buffer.size()));
    stExpDocNode* c = loader.GetRootDocNode()->GetChildArray(&loader);
    EXPECT_STREQ(c[0].GetValue(&loader), "null");  // a number keeps its text
    char* text = c[1].GetValue(&loader);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(inside(text, buffer));  // emptied in the caller's buffer
    EXPECT_STREQ(c[1].GetValue(&loader), "");
    // The three share one pool string: the number now reads it empty too.
    EXPECT_STREQ(c[0].GetValue(&loader), "");
    EXPECT_STREQ(c[2].GetValue(&loader), "");
}

TEST(DocLoader, KindsTypesAndNames) {
    doc::Builder b;
    b.objects = {{"Flags", {{"a", 1}, {"b", 2}, {"c", 2}}}, {"Named", {}}};
    // In Flags, a is declared false and b and c true. The dump shows c reading as false for "0.5"
    // and a reading as true for "x". An array takes its value "list" as its name. An object with a
    // value shows that value as its name, while one without shows its class name.
    Node root = array({object(0, {member(0, 0, "0"), member(0, 1, "1"), member(0, 2, "0.5"), member(0, 0, "x")}),
                       object(1, {}), object(1, {}, "custom"),
                       loose("f", 1, "0"), loose("t", 2, "yes"), loose("s", 5, "str"), loose("n", 3, "")},
                      "list");
    std::vector<char> buffer = bytesOf(b.file(root, true));
    DocLoader loader;
    ASSERT_TRUE(loader.ReadDocBinBuff(buffer.data(), buffer.size()));
    stExpDocNode* r = loader.GetRootDocNode();
    EXPECT_EQ(r->GetType(&loader), rapidjson::kArrayType);
    EXPECT_STREQ(r->GetName(&loader), "list");
    // Booleans by the value text's first character, whatever the stored letter said.
    EXPECT_EQ(dump(loader, r),
              "list(4)=list[Flags(3)[a(1)=0 b(2)=1 c(1)=0.5 a(2)=x] Named(3) custom(3)=custom "
              "f(1)=0 t(2)=yes s(5)=str n(3)]");
    // A node typed and named by itself keeps its type where a count would be: it has no children,
    // even when that type says object.
    stExpDocNode* n = r->GetChildArray(&loader) + 6;
    EXPECT_EQ(n->GetType(&loader), rapidjson::kObjectType);
    EXPECT_EQ(n->GetChildNum(), 0);
    EXPECT_EQ(n->GetChildArray(&loader), nullptr);
}

// Before any successful read, every accessor returns null.
TEST(DocLoader, EmptyLoaderHandsOutNothing) {
    DocLoader loader;
    EXPECT_EQ(loader.GetRootDocNode(), nullptr);
    EXPECT_EQ(loader.GetFileHeader(), nullptr);
    EXPECT_EQ(loader.GetMemoryAddr_String(), nullptr);
}

namespace {

// Each case breaks exactly one thing, either in the body before it is wrapped or in the finished
// file.
struct Damage {
    const char* what;
    bool compress;
    // Edits the body (before compressing) or, when null, nothing.
    std::function<void(std::string& body, const doc::Layout& l)> body;
    // Edits the finished file.
    std::function<void(std::string& file)> file;
};

// A node is 16 bytes. Field 8 is the value offset, and field 12 is the child offset or the name
// offset of a loose node.
void node32(std::string& body, const doc::Layout& l, int node, int field, uint32_t v) {
    doc::put32(body, l.nodes + 16 * node + field, v);
}

}  // namespace

// In the file, offset 64 holds the inflated size, 68 the compressed size, and 76, 80 and 84 the
// starts of the attribute, node and string tables. Object descriptions are 12 bytes, with the
// class name at +4 and the attribute table at +8. Attribute descriptions are 8 bytes: a type
// letter 'N' plus type, then the name at +4. In a node, byte 4 holds the child count or the loose
// type.
TEST(DocLoader, DamagedDocumentsAreRefused) {
    // Node slots of layoutRoot(): 0 root, 1-4 its members, 5-6 the textures, 7-9 the tree's members.
    const Damage cases[] = {
        {"shorter than a header", false, nullptr, [](std::string& f) { f.resize(87); }},
        {"cut inside the string pool", false, nullptr, [](std::string& f) { f.resize(f.size() - 3); }},
        {"cut inside the node table", false, nullptr, [](std::string& f) { f.resize(88 + 300); }},
        {"compressed size beyond the file", true, nullptr,
         [](std::string& f) { doc::put32(f, 68, static_cast<uint32_t>(f.size())); }},
        {"inflated size beyond any deflate ratio", true, nullptr,
         [](std::string& f) { doc::put32(f, 64, 0xfffffff0u); }},
        {"inflated size zero", true, nullptr, [](std::string& f) { doc::put32(f, 64, 0); }},
        {"inflated size too small", true, nullptr,
         [](std::string& f) { doc::put32(f, 64, doc::get32(f, 64) - 1); }},
        {"zlib stream damaged", true, nullptr, [](std::string& f) { f[88 + 5] ^= 0x5a; f[88 + 9] ^= 0x33; }},
        {"node table beyond the body", false, nullptr, [](std::string& f) { doc::put32(f, 80, 0x7ffffff0u); }},
        {"string pool beyond the body", false, nullptr,
         [](std::string& f) { doc::put32(f, 84, static_cast<uint32_t>(f.size() - 88)); }},
        {"attribute table beyond the body", false, nullptr, [](std::string& f) { doc::put32(f, 76, 0xffffffffu); }},
        {"children beyond the body", true,
         [](std::string& b, const doc::Layout& l) { node32(b, l, 0, 12, 0xfffffff0u); }, nullptr},
        {"too many children", false, [](std::string& b, const doc::Layout& l) { b[l.nodes + 16 * 4 + 4] = '\xff'; },
         nullptr},
        {"object index beyond the body", false,
         [](std::string& b, const doc::Layout& l) { b[l.nodes + 16 * 2 + 1] = 0x7f; }, nullptr},
        {"attribute index beyond the body", false,
         [](std::string& b, const doc::Layout& l) { b[l.nodes + 16 * 3 + 3] = 0x7f; }, nullptr},
        {"value text beyond the pool", false,
         [](std::string& b, const doc::Layout& l) { node32(b, l, 9, 8, 0x10000); }, nullptr},
        {"element name beyond the pool", false,
         [](std::string& b, const doc::Layout& l) { node32(b, l, 6, 12, 0x10000); }, nullptr},
        {"class name beyond the pool", false,
         [](std::string& b, const doc::Layout&) { doc::put32(b, 12 * kWidget + 4, 0x10000); }, nullptr},
        {"attribute name beyond the pool", false,
         [](std::string& b, const doc::Layout& l) { doc::put32(b, l.attribs + 8 * 5 + 4, 0x10000); }, nullptr},
        {"attribute table of an object beyond the body", false,
         [](std::string& b, const doc::Layout&) { doc::put32(b, 12 * kOptions + 8, 0x10000); }, nullptr},
        {"attribute type letter unknown", false,
         [](std::string& b, const doc::Layout& l) { b[l.attribs + 8 * 0] = 'Z'; }, nullptr},
        {"element type unknown", false, [](std::string& b, const doc::Layout& l) { b[l.nodes + 16 * 5 + 4] = 9; },
         nullptr},
        {"pool without a final zero", false, [](std::string& b, const doc::Layout&) { b.back() = 'x'; }, nullptr},
        {"child range loops back to the root", false,
         [](std::string& b, const doc::Layout& l) { node32(b, l, 2, 12, 0); }, nullptr},
        {"children overlap their parent", true,
         [](std::string& b, const doc::Layout& l) { node32(b, l, 4, 12, 16 * 3); }, nullptr},
    };
    doc::Builder b = layoutBuilder();
    doc::Layout layout;
    // The good body and its layout are built once, and each case edits a fresh copy.
    const std::string goodBody = b.body(layoutRoot(), &layout);
    for (const Damage& c : cases) {
        std::string body = goodBody;
        if (c.body) c.body(body, layout);
        std::string file = doc::Builder::file(body, layout, c.compress);
        if (c.file) c.file(file);
        std::vector<char> buffer = bytesOf(file);
        const std::vector<char> original = buffer;
        DocLoader loader;
        // A refusal must return false, leave no root and leave the caller's buffer untouched.
        EXPECT_FALSE(loader.ReadDocBinBuff(buffer.data(), buffer.size())) << c.what;
        EXPECT_EQ(loader.GetRootDocNode(), nullptr) << c.what;
        EXPECT_EQ(buffer, original) << c.what;

        // The refused loader is still empty and takes a sound document.
        std::vector<char> good = bytesOf(b.file(layoutRoot(), c.compress));
        // The same loader must then accept a sound file with the same compression.
        ASSERT_TRUE(loader.ReadDocBinBuff(good.data(), good.size())) << c.what;
        EXPECT_EQ(dump(loader, loader.GetRootDocNode()), kLayoutDump) << c.what;
    }
    DocLoader loader;
    // A null buffer is refused even with a non-zero size.
    EXPECT_FALSE(loader.ReadDocBinBuff(nullptr, 1000));
}

TEST(DocLoader, NestingIsLimited) {
    // The chain has exactly `levels` nesting levels: the root, levels - 2 nested arrays, then the
    // leaf. For example, 3 gives root, one array, leaf.
    auto chain = [](unsigned levels) {
        Node root = array({}, "a");
        Node* n = &root;
        for (unsigned i = 2; i < levels; ++i) {
            n->children.push_back(array({}, "a"));
            n = &n->children.back();
        }
        n->children.push_back(loose("leaf", 6, "1"));
        return root;
    };
    doc::Builder b;
    for (unsigned levels : {DocLoader::kMaxDepth, DocLoader::kMaxDepth + 1}) {
        std::vector<char> buffer = bytesOf(b.file(chain(levels), true));
        DocLoader loader;
        // Depth kMaxDepth must load, and one level more must be refused.
        EXPECT_EQ(loader.ReadDocBinBuff(buffer.data(), buffer.size()), levels <= DocLoader::kMaxDepth) << levels;
    }
}
