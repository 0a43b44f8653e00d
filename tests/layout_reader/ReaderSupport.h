// Layout files written by the tests: a running scene with a bundle, JSON documents, and the
// binary form made from the same JSON text, so that both forms read one fixture.
#ifndef VEXA_TESTS_LAYOUT_READER_READERSUPPORT_H
#define VEXA_TESTS_LAYOUT_READER_READERSUPPORT_H

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "../json/DocBuilder.h"
#include "../widgets/WidgetsSupport.h"
#include "VXBundle.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTextureCache.h"

namespace vexa {
namespace readertest {

/** The binary document of a JSON text: every object gets an object description whose
 *  attributes are its members in order; array elements carry their own types. */
class BinaryFromJson {
public:
    std::string file(const std::string& jsonText, bool compress = false) {
        rapidjson::Document d;
        d.Parse(jsonText.c_str());
        EXPECT_FALSE(d.HasParseError()) << jsonText;
        builder_.objects.clear();
        return builder_.file(objectNode(d, "root"), compress);
    }

private:
    static int typeOf(const rapidjson::Value& v) { return static_cast<int>(v.GetType()); }

    static std::string text(const rapidjson::Value& v) {
        if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
        if (v.IsBool()) return v.GetBool() ? "1" : "0";
        if (v.IsInt()) return std::to_string(v.GetInt());
        if (v.IsInt64()) return std::to_string(v.GetInt64());
        if (v.IsUint64()) return std::to_string(v.GetUint64());
        if (v.IsNumber()) {
            char buffer[40];
            snprintf(buffer, sizeof buffer, "%.9g", v.GetDouble());
            return buffer;
        }
        return v.IsNull() ? "null" : "";
    }

    // The members of `v` as members of a new object description.
    std::vector<doc::Node> members(const rapidjson::Value& v, int* descIndex, const std::string& className) {
        *descIndex = static_cast<int>(builder_.objects.size());
        builder_.objects.push_back(doc::ObjectDesc{className, {}});
        std::vector<doc::Node> out;
        int attrib = 0;
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m, ++attrib) {
            const std::string name(m->name.GetString(), m->name.GetStringLength());
            builder_.objects[*descIndex].attribs.push_back({name, typeOf(m->value)});
            std::vector<doc::Node> children;
            if (m->value.IsObject()) {
                int nested = 0;
                children = members(m->value, &nested, name);
            } else if (m->value.IsArray()) {
                children = elements(m->value);
            }
            out.push_back(doc::member(*descIndex, attrib, text(m->value), std::move(children)));
        }
        return out;
    }

    std::vector<doc::Node> elements(const rapidjson::Value& v) {
        std::vector<doc::Node> out;
        for (auto e = v.Begin(); e != v.End(); ++e) {
            if (e->IsObject()) {
                out.push_back(objectNode(*e, "element"));
            } else if (e->IsArray()) {
                out.push_back(doc::array(elements(*e)));
            } else {
                out.push_back(doc::loose("", typeOf(*e), text(*e)));
            }
        }
        return out;
    }

    doc::Node objectNode(const rapidjson::Value& v, const std::string& className) {
        int desc = 0;
        std::vector<doc::Node> children = members(v, &desc, className);
        return doc::object(desc, std::move(children));
    }

    doc::Builder builder_;
};

/** A binary document held in memory with its loader; root() is the document's root node. */
class BinaryDoc {
public:
    explicit BinaryDoc(const std::string& jsonText) : bytes_(BinaryFromJson().file(jsonText)) {
        ok_ = loader_.ReadDocBinBuff(&bytes_[0], bytes_.size());
        EXPECT_TRUE(ok_);
    }
    extension::DocLoader* loader() { return &loader_; }
    extension::stExpDocNode* root() { return ok_ ? loader_.GetRootDocNode() : nullptr; }

private:
    std::string bytes_;
    extension::DocLoader loader_;
    bool ok_ = false;
};

inline rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

/** A one-frame sprite sheet `sheet` over a `w` x `h` PNG of one colour, its texture file
 *  named by the sheet's own name with ".png". */
inline std::string sheetText(const std::string& frame, int w, int h) {
    const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0}," + size + "}</string><key>offset</key>"
           "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>" + size +
           "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict>"
           "</plist>";
}

/** A running scene with a touch group over a temporary bundle, the frame and texture caches
 *  fresh around each test; what the readers print to standard output can be captured. */
class ReaderTest : public widgetstest::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        purgeCaches();
    }
    void TearDown() override {
        purgeCaches();
        WidgetsTest::TearDown();
    }
    static void purgeCaches() {
        VXSpriteFrameCache::purgeSharedSpriteFrameCache();
        VXTextureCache::purgeSharedTextureCache();
    }

    std::string put(const std::string& name, const std::string& bytes) { return dirs.writeBundle(name, bytes); }
    /** A sprite sheet `name`.plist with one frame over `name`.png. */
    void putSheet(const std::string& name, const std::string& frame, int w, int h, const vxColor3B& c) {
        put(name + ".png", testkit::encodePng(w, h, testkit::rgbaPixels(w * h, c.r, c.g, c.b)));
        put(name + ".plist", sheetText(frame, w, h));
    }

    /** Runs `load` and returns what it printed to standard output. */
    template <class F>
    static std::string printed(F load) {
        ::testing::internal::CaptureStdout();
        load();
        return ::testing::internal::GetCapturedStdout();
    }

    static extension::GUIReader* reader() { return extension::GUIReader::shareReader(); }

    testkit::BundleDirs dirs;
};

}  // namespace readertest
}  // namespace vexa

#endif  // VEXA_TESTS_LAYOUT_READER_READERSUPPORT_H
