// The per-class readers on their own: a folder set by a layout file in "ui/", images of distinct
// sizes there (so a renderer's size tells which file it holds), a sheet frame "f.png", and both
// forms of an options text handed to a reader.
#ifndef VEXA_TESTS_LAYOUT_READER_READERSFIXTURE_H
#define VEXA_TESTS_LAYOUT_READER_READERSFIXTURE_H

#include <string>

#include "../controls/ControlsSupport.h"
#include "ReaderSupport.h"

namespace vexa {
namespace readertest {

using controlstest::renderersOf;

inline bool sameColour(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

/** A JSON resource entry. */
inline std::string res(const std::string& path, int type = 0) {
    return R"({"path":")" + path + R"(","plistFile":"","resourceType":)" + std::to_string(type) + "}";
}

class ReadersTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        put("ui/panel.json", "{}");
        printed([] { extension::GUIReader::shareReader()->widgetFromJsonFile("ui/panel.json"); });
        folder = dirs.bundle() + "ui/";
        ASSERT_EQ(reader()->getFilePath(), folder);
        // a.png 10 x 6 up to e.png 18 x 14, each 2 larger than the one before.
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i) {
            put(std::string("ui/") + names[i] + ".png", controlstest::solidPng(10 + 2 * i, 6 + 2 * i, 0xff0000ff));
        }
        putSheet("ui/s", "f.png", 6, 4, vxc3(0, 255, 0));
        VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((folder + "s.plist").c_str());
    }

    template <class R>
    static void json(R* r, ui::Widget* w, const std::string& options) {
        rapidjson::Document d = parse(options);
        r->setPropsFromJsonDictionary(w, d);
    }
    template <class R>
    static void binary(R* r, ui::Widget* w, const std::string& options) {
        BinaryDoc doc(options);
        r->setPropsFromBinary(w, doc.loader(), doc.root());
    }
    /** Whether the texture cache holds the file `name` of the folder. */
    bool loaded(const std::string& name) {
        return VXTextureCache::sharedTextureCache()->textureForKey((folder + name).c_str()) != nullptr;
    }

    std::string folder;
};

}  // namespace readertest
}  // namespace vexa

#endif  // VEXA_TESTS_LAYOUT_READER_READERSFIXTURE_H
