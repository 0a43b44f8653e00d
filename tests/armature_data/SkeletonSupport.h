// Skeleton files for the tests: the binary form written from a JSON text, JSON skeletons and
// sprite sheets through the resource generator's writers, and a fixture that loads files from a
// temporary bundle and removes what they registered afterwards.
#ifndef VEXA_TESTS_ARMATURE_DATA_SKELETONSUPPORT_H
#define VEXA_TESTS_ARMATURE_DATA_SKELETONSUPPORT_H

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResSheet.h"
#include "ResSkeleton.h"
#include "VXBundle.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "platform/linux/VXFileUtilsLinux.h"

namespace armtest {

using namespace vexa;
using namespace vexa::extension;

inline VXArmatureDataManager* registry() { return VXArmatureDataManager::sharedArmatureDataManager(); }

inline std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

/**
 * The binary document form of a JSON text, member order kept: objects are nodes of the one
 * object description "obj" named by their value text, arrays are named by their value text,
 * and values are nodes carrying their own JSON type and name, numbers as decimal text and
 * booleans as "1" or "0". The body is stored, or zlib-compressed.
 */
class CsbWriter {
public:
    static std::string fromJson(const std::string& json, bool compress = false) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        return CsbWriter().file(document, compress);
    }

private:
    struct Node {
        const rapidjson::Value* value;
        std::string name;
    };

    std::string file(const rapidjson::Value& root, bool compress) {
        // Object description 0, "obj", without attribute descriptions.
        std::string objects = std::string(4, '\0') + le32(str("obj")) + le32(0);
        std::string nodes(16, '\0');
        std::deque<std::pair<Node, size_t>> queue{{{&root, ""}, 0}};
        size_t slots = 1;
        while (!queue.empty()) {
            const Node n = queue.front().first;
            const size_t at = queue.front().second * 16;
            queue.pop_front();
            const rapidjson::Value& v = *n.value;
            std::vector<Node> children;
            int object = -1, attrib = -1, typeOrCount = 0;
            std::string value, name;
            if (v.IsObject()) {
                object = 0;
                value = n.name;
                for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
                    children.push_back({&m->value, m->name.GetString()});
            } else if (v.IsArray()) {
                value = n.name;
                for (auto e = v.Begin(); e != v.End(); ++e) children.push_back({&*e, ""});
            } else {
                attrib = 0;
                name = n.name;
                typeOrCount = v.GetType();
                value = text(v);
            }
            nodes[at] = static_cast<char>(object & 0xff);
            nodes[at + 1] = static_cast<char>((object >> 8) & 0xff);
            nodes[at + 2] = static_cast<char>(attrib & 0xff);
            nodes[at + 3] = static_cast<char>((attrib >> 8) & 0xff);
            nodes.replace(at + 8, 4, le32(str(value)));
            if (attrib >= 0) {
                nodes[at + 4] = static_cast<char>(typeOrCount);
                nodes.replace(at + 12, 4, le32(str(name)));
                continue;
            }
            nodes[at + 4] = static_cast<char>(children.size());
            nodes.replace(at + 12, 4, le32(static_cast<uint32_t>(slots * 16)));
            for (const Node& c : children) queue.push_back({c, slots++});
            nodes.resize(slots * 16);
        }
        const uint32_t attribs = static_cast<uint32_t>(objects.size());
        const uint32_t nodeTable = attribs;
        const uint32_t strings = nodeTable + static_cast<uint32_t>(nodes.size());
        const std::string body = objects + nodes + m_pool;

        std::string header(88, '\0');
        header.replace(64, 4, le32(static_cast<uint32_t>(body.size())));
        header.replace(76, 4, le32(attribs));
        header.replace(80, 4, le32(nodeTable));
        header.replace(84, 4, le32(strings));
        if (!compress) return header + body;
        const std::string packed = vexa::testkit::deflateBytes(body);
        header.replace(68, 4, le32(static_cast<uint32_t>(packed.size())));
        return header + packed;
    }

    static std::string text(const rapidjson::Value& v) {
        char buffer[64];
        if (v.IsString()) return v.GetString();
        if (v.IsBool()) return v.GetBool() ? "1" : "0";
        if (v.IsInt64())
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v.GetInt64()));
        else if (v.IsNumber())
            std::snprintf(buffer, sizeof buffer, "%.9g", v.GetDouble());
        else
            return "";
        return buffer;
    }

    uint32_t str(const std::string& s) {
        auto it = m_strings.find(s);
        if (it != m_strings.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(m_pool.size());
        m_pool += s;
        m_pool += '\0';
        m_strings[s] = at;
        return at;
    }

    std::map<std::string, uint32_t> m_strings;
    std::string m_pool;
};

/** Writes the sprite sheet `stem`.plist with its texture `stem`.png into the folder `bundle`
 *  through the resource generator's sheet writer: one opaque square frame of `size` points per
 *  name. */
inline void writeSheet(const std::string& bundle, const std::string& stem, const std::vector<std::string>& frames,
                       int size = 2) {
    resgen::ResBundle files(bundle);
    resgen::ResSheet sheet;
    for (const std::string& frame : frames) sheet.add(frame, resgen::ResCanvas(size, size, resgen::rgb(0xc82828)));
    sheet.write(files, stem + ".plist", stem + ".png");
}

/** A JSON skeleton file through the resource generator's writer: the armature `name` without
 *  bones and its animation without movements, a texture entry `name`.png when asked, and the
 *  sprite sheets `sheets`. */
inline std::string skeletonJson(const std::string& name, const std::vector<std::string>& sheets = {},
                                bool withTexture = false) {
    resgen::ResSkeleton skeleton(name, 1.0f);
    if (withTexture) skeleton.texture(name + ".png", 0, 0, 0, 0);
    for (const std::string& sheet : sheets) skeleton.sheet(sheet);
    return skeleton.json();
}

/** The bundle's file utilities, counting the reads of each file; the loading thread reads
 *  through them too, so the count is guarded and can be waited for. */
class CountingFileUtils : public vexa::VXFileUtilsLinux {
public:
    /** Installs a new instance as the shared file utilities over the bundle folder `bundle`
     *  (the one the launch options name); they delete it when they are purged. */
    static CountingFileUtils* install(const std::string& bundle) {
        VXFileUtils::purgeFileUtils();
        CountingFileUtils* files = new CountingFileUtils(bundle);
        files->init();
        s_sharedFileUtils = files;
        return files;
    }

    unsigned char* getFileData(const char* path, const char* mode, unsigned long* size) override {
        unsigned char* bytes = VXFileUtilsLinux::getFileData(path, mode, size);
        std::string name = path ? path : "";
        if (name.compare(0, m_bundle.size(), m_bundle) == 0) name = name.substr(m_bundle.size());
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_reads[name];
        }
        m_changed.notify_all();
        return bytes;
    }

    /** How often the bundle file `name` was read. */
    int reads(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads[name];
    }

    /** Waits until `name` has been read at least once (false after 30 s, a bound for a hang). */
    bool waitForRead(const std::string& name) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_reads[name] > 0; });
    }

private:
    explicit CountingFileUtils(const std::string& bundle) : m_bundle(bundle) {}

    std::string m_bundle;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, int> m_reads;
};

/** Remembers the skeleton files a test registers and removes them at its end, so that every
 *  test starts from a registry without them and may read the same paths again. */
class LoadedFiles {
public:
    ~LoadedFiles() { clear(); }
    void note(const std::string& path) { m_paths.push_back(path); }
    void clear() {
        for (const std::string& path : m_paths) registry()->removeArmatureFileInfo(path.c_str());
        m_paths.clear();
    }

private:
    std::vector<std::string> m_paths;
};

/** Decoding tests: files in a temporary bundle, registered synchronously. */
class SkeletonFileTest : public vexa::testkit::BundleDirTest {
protected:
    void TearDown() override { loaded.clear(); }

    std::string put(const std::string& name, const std::string& bytes) { return dirs.writeBundle(name, bytes); }

    /** Writes the file and registers it with the sprite sheets it names (none in these tests). */
    void load(const std::string& name, const std::string& bytes) {
        put(name, bytes);
        loaded.note(name);
        registry()->addArmatureFileInfo(name.c_str());
    }

    /** The same JSON text as a ".ExportJson" file and as a ".csb" file, each under its own
     *  name; returns the two stems. */
    std::vector<std::string> loadBoth(const std::string& stem, const std::string& json) {
        load(stem + "_json.ExportJson", json);
        load(stem + "_csb.csb", CsbWriter::fromJson(json));
        return {stem + "_json", stem + "_csb"};
    }

    LoadedFiles loaded;
};

inline VXArmatureData* armature(const std::string& name) { return registry()->getArmatureData(name.c_str()); }
inline VXAnimationData* animation(const std::string& name) { return registry()->getAnimationData(name.c_str()); }
inline VXTextureData* texture(const std::string& name) { return registry()->getTextureData(name.c_str()); }

inline VXBoneData* bone(const std::string& armatureName, const char* boneName) {
    VXArmatureData* data = armature(armatureName);
    return data ? data->getBoneData(boneName) : nullptr;
}

inline VXMovementBoneData* track(const std::string& animationName, const char* movement, const char* boneName) {
    VXAnimationData* data = animation(animationName);
    VXMovementData* movementData = data ? data->getMovement(movement) : nullptr;
    return movementData ? movementData->getMovementBoneData(boneName) : nullptr;
}

inline VXFrameData* frameAt(VXMovementBoneData* movBoneData, int index) {
    return movBoneData ? movBoneData->getFrameData(index) : nullptr;
}

inline VXDisplayData* displayAt(VXBoneData* boneData, unsigned int index) {
    if (!boneData || index >= boneData->displayDataList.count()) return nullptr;
    return static_cast<VXDisplayData*>(boneData->displayDataList.objectAtIndex(index));
}

const float kPi = static_cast<float>(M_PI);

}  // namespace armtest

#endif  // VEXA_TESTS_ARMATURE_DATA_SKELETONSUPPORT_H
