// Skeleton files holding the ends of the int range: each form reads them and plays them with
// every step defined (the sanitizers abort on an overflow), whatever pose they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../armature_data/SkeletonSupport.h"
#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

const std::string kMax = "2147483647";
const std::string kMin = "-2147483648";

/** A JSON skeleton "x": bone "b" (the red frame) with the members `bone`, and a movement "m"
 *  with the members `movement` whose track of "b" has the key frames `frames`. */
std::string jsonSkeleton(const std::string& version, const std::string& bone, const std::string& movement,
                         const std::string& frames) {
    // The binary form reads an armature by position: type, version, name, bones.
    return "{\"armature_data\": [{\"__type\": \"ArmatureData\", \"version\": " + version +
           ", \"name\": \"x\", \"bone_data\": [{\"name\": \"b\", \"parent\": \"\"" + bone +
           ", \"display_data\": [{\"name\": \"red.png\", \"displayType\": 0}]}]}],"
           " \"animation_data\": [{\"name\": \"x\", \"mov_data\": [{\"name\": \"m\", \"lp\": true" +
           movement + ", \"mov_bone_data\": [{\"name\": \"b\", \"frame_data\": [" + frames + "]}]}]}]}";
}

std::string colour(const std::string& value) {
    return "\"color\": {\"a\": " + value + ", \"r\": " + value + ", \"g\": " + value + ", \"b\": " + value + "}";
}

struct Case {
    const char* name;
    std::string json;  // read as ".ExportJson" and as ".csb"; empty for an XML case
    std::string xml;
    float xAfterFive;  // where the bone is after five frames; negative for anywhere
};

class ExtremeFileValuesTest : public ArmatureTest {
protected:
    void TearDown() override {
        for (const std::string& file : files)
            VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file.c_str());
        ArmatureTest::TearDown();
    }

    /** Reads the file, then plays "m" through two passes, jumps into its middle and draws. */
    void play(const std::string& file, const std::string& bytes, float xAfterFive) {
        SCOPED_TRACE(file);
        put(file, bytes);
        files.push_back(file);
        VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
        VXArmatureData* data = VXArmatureDataManager::sharedArmatureDataManager()->getArmatureData("x");
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->getBoneData("b"), nullptr);
        VXArmature* armature = keep(VXArmature::create("x"));
        ASSERT_NE(armature, nullptr);
        ASSERT_NE(armature->getBone("b"), nullptr);
        VXArmatureAnimation* animation = armature->getAnimation();
        animation->play("m");
        for (int i = 1; i <= 40; ++i) {
            step(armature);
            if (i == 5 && xAfterFive >= 0) {
                EXPECT_NEAR(origin(armature->getBone("b")).x, xAfterFive, 1);
            }
            const int frame = animation->getCurrentFrameIndex();
            EXPECT_GE(frame, 0);
            EXPECT_LE(frame, std::max(animation->getRawDuration(), 1));
        }
        animation->gotoAndPlay(animation->getRawDuration() / 2);
        step(armature, 3);
        renderNode(armature);
        VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file.c_str());
    }

    std::vector<std::string> files;
};

}  // namespace

TEST_F(ExtremeFileValuesTest, EveryFormPlaysTheEndsOfTheIntRange) {
    const Case cases[] = {
        {"key frames at both ends of the int range",
         jsonSkeleton("1.0", "", ", \"dr\": 10", "{\"fi\": " + kMin + "}, {\"fi\": " + kMax + ", \"x\": 9}"), "",
         -1},
        {"old durations, -5 then the largest",
         jsonSkeleton("0.1", "", ", \"dr\": 10", "{\"dr\": -5}, {\"dr\": " + kMax + ", \"x\": 7}"), "", -1},
        {"a movement of the largest length",
         jsonSkeleton("1.0", "", ", \"dr\": " + kMax, "{\"fi\": 0}, {\"fi\": 10, \"x\": 100}"), "", 50},
        {"colours of the bone and its key frames at both ends",
         jsonSkeleton("1.1", ", " + colour(kMax), ", \"dr\": 10",
                      "{\"fi\": 0, " + colour(kMin) + "}, {\"fi\": 5, " + colour(kMax) + "}, {\"fi\": 9, " +
                          colour("2147483648") + "}"),
         "", -1},
        {"the top z-order of a bone plus its key frames'",
         jsonSkeleton("1.0", ", \"z\": " + kMax, ", \"dr\": 10",
                      "{\"fi\": 0, \"z\": 5}, {\"fi\": 5, \"z\": " + kMax + "}, {\"fi\": 9, \"z\": " + kMin + "}"),
         "", -1},
        {"every integer of the XML form at its end", "",
         "<skeleton version=\"2.0\"><armatures><armature name=\"x\"><b name=\"b\" z=\"" + kMax +
             "\"><d name=\"red.png\"/></b></armature></armatures><animations><animation name=\"x\">"
             "<mov name=\"m\" lp=\"1\" dr=\"" + kMax + "\" to=\"" + kMax + "\" drTW=\"" + kMax +
             "\"><b name=\"b\" sc=\"1e10\"><f dr=\"" + kMax + "\" z=\"" + kMax + "\"><colorTransform a=\"" + kMax +
             "\" aM=\"" + kMax + "\" r=\"" + kMin + "\" rM=\"" + kMax + "\"/></f><f dr=\"-5\" z=\"" + kMin +
             "\"><colorTransform a=\"" + kMin + "\" aM=\"" + kMin + "\" r=\"" + kMax + "\" rM=\"" + kMin +
             "\"/></f><f dr=\"" + kMax + "\" vexa_x=\"4\"/></b></mov></animation></animations></skeleton>",
         -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = "extreme" + std::to_string(n++);
        if (!c.json.empty()) {
            play(stem + ".ExportJson", c.json, c.xAfterFive);
            play(stem + ".csb", armtest::CsbWriter::fromJson(c.json), c.xAfterFive);
        } else {
            play(stem + ".xml", c.xml, c.xAfterFive);
        }
    }
}
