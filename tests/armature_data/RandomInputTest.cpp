// Mutated skeleton files of the three forms: each must load without a crash, a leak or undefined
// behaviour (the sanitizers watch), and leave the registry usable.
#include <random>

#include "SkeletonSupport.h"

using namespace armtest;

namespace {

// Version 0.1 sends frames through the duration-summing path that adds closing frames. The seed
// also covers every display type, colour, easing parameters, a contour and a sheet name that has
// no file.
const char* const kJsonSeed =
    "{\"content_scale\": 1.5, \"armature_data\": [{\"__type\": \"A\", \"version\": 0.1, \"name\": \"fuzz\", "
    "\"bone_data\": [{\"name\": \"root\", \"parent\": \"\", \"x\": 1, \"y\": 2, \"z\": 3, \"kX\": 0.1, \"kY\": -0.1, "
    "\"cX\": 1, \"cY\": 1, \"color\": {\"a\": 255, \"r\": 1, \"g\": 2, \"b\": 3}, \"display_data\": [{\"name\": "
    "\"a.png\", \"displayType\": 0, \"skin_data\": [{\"x\": 1, \"y\": 2, \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": "
    "0}]}, "
    "{\"name\": \"nested\", \"displayType\": 1}, {\"name\": \"\", \"displayType\": 2, \"plist\": \"p.plist\"}]}, "
    "{\"name\": \"arm\", \"parent\": \"root\", \"display_data\": []}]}], \"animation_data\": [{\"name\": \"fuzz\", "
    "\"mov_data\": [{\"name\": \"run\", \"dr\": 10, \"to\": 2, \"drTW\": 12, \"lp\": true, \"sc\": 1, \"twE\": 3, "
    "\"mov_bone_data\": [{\"name\": \"root\", \"dl\": 0.2, \"frame_data\": [{\"dr\": 4, \"fi\": 0, \"x\": 1, \"kX\": "
    "3, "
    "\"twE\": -1, \"twEP\": [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1], \"dI\": 0, \"bd_src\": 770, \"bd_dst\": 1, "
    "\"tweenFrame\": true, \"evt\": \"e\"}, {\"dr\": 6, \"fi\": 4, \"kX\": -3, \"dI\": 1}]}]}]}], \"texture_data\": "
    "[{\"name\": \"a.png\", \"width\": 10, \"height\": 12, \"pX\": 0.5, \"pY\": 0.5, \"contour_data\": [{\"vertex\": "
    "[{\"x\": 1, \"y\": 2}, {\"x\": 3, \"y\": 4}]}]}], \"config_file_path\": [\"missing_sheet.png\"]}";

const char* const kXmlSeed =
    "<?xml version=\"1.0\"?><skeleton version=\"2.0\"><armatures><armature name=\"fuzz\"><b name=\"root\" z=\"1\">"
    "<d name=\"a.png\"/><d name=\"n\" isArmature=\"1\"/></b><b name=\"arm\" parent=\"root\"><d name=\"b.png\"/></b>"
    "</armature></armatures><animations><animation name=\"fuzz\"><mov name=\"run\" dr=\"10\" to=\"2\" drTW=\"12\" "
    "lp=\"1\" twE=\"NaN\"><b name=\"root\" sc=\"1\" dl=\"1.2\"><f dr=\"5\" vexa_x=\"10\" vexa_y=\"5\" kX=\"30\" "
    "kY=\"30\" cX=\"1\" cY=\"1\" dI=\"0\" z=\"1\" twR=\"1\" bd=\"8\" twE=\"2\" evt=\"e\" mov=\"m\" sd=\"s\" sdE=\"t\" "
    "tweenFrame=\"true\"><colorTransform a=\"0\" r=\"0\" g=\"0\" b=\"0\" aM=\"100\" rM=\"50\" gM=\"50\" bM=\"50\"/>"
    "</f><f dr=\"5\" vexa_x=\"20\" kX=\"-170\" kY=\"-170\"/></b><b name=\"arm\"><f dr=\"3\" vexa_x=\"12\"/>"
    "<f dr=\"8\" vexa_x=\"30\"/></b></mov></animation></animations><TextureAtlas><SubTexture name=\"a.png\" "
    "vexa_pX=\"5\" vexa_pY=\"6\" width=\"10\" height=\"12\"><con><con_vt x=\"1\" y=\"2\"/><con_vt x=\"3\" y=\"4\"/>"
    "</con></SubTexture></TextureAtlas></skeleton>";

// These replacement values target numeric limits and overflow, non-numbers, empty containers,
// version changes and injected markup.
const char* const kWords[] = {"-1",
                              "2147483648",
                              "-2147483649",
                              "1e40",
                              "-1e40",
                              "nan",
                              "NaN",
                              "0",
                              "null",
                              "[]",
                              "{}",
                              "\"\"",
                              "99999999999999999999",
                              "0.29",
                              "1.1",
                              "<b/>",
                              "\"version\": 0.1,",
                              "<f dr=\"-5\"/>",
                              "\xff\xfe"};

// Picks one entry by modulo over the array length.
std::string word(std::mt19937& random) { return kWords[random() % (sizeof kWords / sizeof kWords[0])]; }

/** Changes a file a few times in the ways damaged or hostile files differ: bytes flipped, cut,
 *  dropped or repeated anywhere, and for text also values swapped for odd ones, which keeps the
 *  structure whole so that the decoders see the odd values. */
std::string mutate(std::string bytes, std::mt19937& random, bool text) {
    // Between 1 and 4 edits are applied.
    const int edits = 1 + static_cast<int>(random() % 4);
    // Stops once the buffer is empty, since every position below is taken modulo its size.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = random() % bytes.size();
        // Text draws from 8 cases and binary from 6. The quoted-value replacement in the default
        // branch therefore happens only to text, and case 5 splits by form.
        switch (random() % (text ? 8 : 6)) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.resize(at);
                break;
            case 2:
                bytes.erase(at, 1 + random() % 16);
                break;
            case 3:
                // Copies up to 32 bytes from a random position. substr clips at the end, so a copy
                // near the tail is shorter.
                bytes.insert(at, bytes.substr(random() % bytes.size(), 1 + random() % 32));
                break;
            case 4:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 5:
                if (text) {
                    bytes.insert(at, word(random));
                } else {
                    // A digit of the string pool (the file's end) changed: values, not structure.
                    const size_t pool = bytes.size() - 1 - random() % (bytes.size() / 3 + 1);
                    bytes[pool] = "0123456789-.e"[random() % 13];
                }
                break;
            default: {
                // The value between the next pair of double quotes, or after the next ": ".
                const size_t open = bytes.find('"', at);
                // With no opening quote at or after `at`, `close` also stays npos and the edit
                // does nothing. The same holds when no closing quote follows.
                const size_t close = open == std::string::npos ? open : bytes.find('"', open + 1);
                if (close != std::string::npos) bytes.replace(open + 1, close - open - 1, word(random));
                break;
            }
        }
    }
    return bytes;
}

TEST_F(SkeletonFileTest, MutatedFilesOfEveryFormLoadSafely) {
    // A fixed seed makes every run produce the same sequence of mutated files, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    // Both the plain and the packed binary forms (fromJson with and without the flag) are mutated.
    const std::string csb = CsbWriter::fromJson(kJsonSeed);
    const std::string csbPacked = CsbWriter::fromJson(kJsonSeed, true);
    const struct {
        const char* extension;
        std::string seed;
        bool text;
    } forms[] = {
        {".ExportJson", kJsonSeed, true}, {".xml", kXmlSeed, true}, {".csb", csb, false}, {".csb", csbPacked, false}};

    // The seeds themselves decode.
    int n = 0;
    for (const auto& form : forms) {
        // `n` keeps growing across seeds and mutations, so no path repeats. A repeated path would
        // not be read again while still registered.
        const std::string name = "seed" + std::to_string(n++) + form.extension;
        load(name, form.seed);
        EXPECT_NE(armature("fuzz"), nullptr) << name;
        EXPECT_NE(animation("fuzz"), nullptr) << name;
        // Cleared between loads; the final check expects that no "fuzz" entry survives.
        loaded.clear();
    }

    // 1000 rounds over 4 seeds gives 4000 mutated loads.
    for (int i = 0; i < 1000; ++i) {
        for (const auto& form : forms) {
            const std::string name = "fuzz" + std::to_string(n++) + form.extension;
            load(name, mutate(form.seed, random, form.text));
            loaded.clear();
        }
    }
    EXPECT_EQ(armature("fuzz"), nullptr);
}

}  // namespace
