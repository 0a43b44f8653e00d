// The run's generated pictures and skeletons read back through the engine, against what the
// game's code asks of them: the movements and loop flags its listeners chain on, every frame it
// looks up in the sheets it loads by name (the items on the batch texture), and the sizes and
// formats it relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "VexaExtensions.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::extension;

namespace {

enum Loop { kAny, kLoops, kOnce };

struct Movement {
    const char* name;  // null: only the index matters
    Loop loop;
};

struct Skeleton {
    const char* path;
    const char* armature;
    std::vector<Movement> byIndex;  // index 0, 1, … as the code plays them by index
    std::vector<Movement> byName;
    float height = 0;  // shown at 0.8 by the run: its height then, when it matters
};

// What the code plays: Player (runners, effects), PlayerShadow, StartGame, PlayerSprite (pets),
// OtherEnemy/Enemy/Boss, RoleScene, ReadyScene; LoadScene registers "vrxbd" without playing it.
std::vector<Skeleton> requiredSkeletons() {
    // roll ends in a run, att's pass ends the attack, run's passes raise the dust.
    const std::vector<Movement> runner = {{"run", kLoops}, {"jump1", kAny}, {"jump2", kAny}, {"roll", kOnce},
                                          {"down", kAny},  {"att", kLoops}, {"fly", kAny}};
    std::vector<Skeleton> s;
    // The body is the 48 × 80 the run measures hits with; big forms are half as large again.
    for (const char* n : {"qordz1", "tobbeck", "lunt", "merrow", "vorrimax"})
        s.push_back({nullptr, n, {{nullptr, kAny}, {nullptr, kAny}}, runner, 80});
    for (const char* n : {"bdqor", "tbkbd", "luntbd", "bdmrw", "vmxbd"})
        s.push_back({nullptr, n, {{nullptr, kAny}, {nullptr, kAny}}, runner, 120});
    s.push_back({"map/Arms/kaishidonghau.ExportJson", "kaishidonghau", {{"start", kOnce}, {"end", kLoops}}, {}});
    s.push_back({"map/Effects/qitiaotexiao.ExportJson", "qitiaotexiao", {{nullptr, kAny}}, {}});
    s.push_back({"map/Effects/bianshentexiao.ExportJson", "bianshentexiao", {{nullptr, kOnce}}, {}});
    s.push_back({"map/Arms/fly.ExportJson", "fly", {}, {{"chongci", kAny}}});
    s.push_back({"map/Arms/citie.ExportJson", "citie", {{nullptr, kAny}}, {}});
    s.push_back({"map/Arms/hudun.ExportJson", "hudun", {{nullptr, kAny}}, {}});
    for (const char* n : {"cwyang", "cwemo", "cwshi", "cwhuli"}) s.push_back({nullptr, n, {{nullptr, kLoops}}, {}});
    for (const char* n : {"xueren", "woniu", "huli", "eyu"}) s.push_back({nullptr, n, {{nullptr, kLoops}}, {}});
    // Fighters replay a random idle at the end of each idle pass and fly off at the end of a
    // "die" pass.
    for (const char* n : {"bianbian", "daxiang", "ldg"})
        s.push_back({nullptr, n, {}, {{"daiji", kLoops}, {"daiji1", kLoops}, {"daiji2", kLoops}, {"die", kLoops}}});
    s.push_back({"map/enemy/bosstuzi.ExportJson", "bosstuzi", {{nullptr, kAny}, {nullptr, kAny}}, {}});
    s.push_back({"armature/leveup.ExportJson", "leveup", {{nullptr, kAny}}, {}});
    s.push_back({"armature/goumaidaojutexiao.ExportJson",
                 "goumaidaojutexiao",
                 {},
                 {{"goumaidaoju", kAny}, {"kaishiyouxi", kAny}}});
    s.push_back({"map/player/vrxbd.ExportJson", "vrxbd", {}, {}});
    return s;
}

std::string folderOf(const std::string& armature) {
    for (const char* n : {"cwyang", "cwemo", "cwshi", "cwhuli"})
        if (armature == n) return "map/pets/";
    for (const char* n : {"xueren", "woniu", "huli", "eyu", "bianbian", "daxiang", "ldg"})
        if (armature == n) return "map/enemy/";
    return "map/player/";
}

class RunFilesTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
    }
    static VXSpriteFrame* frameNamed(const std::string& name) {
        return VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    }
};

TEST_F(RunFilesTest, SkeletonsHoldTheMovementsTheCodePlaysWithTheirLoopFlags) {
    VXArmatureDataManager* registry = VXArmatureDataManager::sharedArmatureDataManager();
    for (const Skeleton& s : requiredSkeletons()) {
        SCOPED_TRACE(s.armature);
        const std::string path = s.path ? s.path : folderOf(s.armature) + s.armature + ".ExportJson";
        // The asynchronous loads get their sheet only from the file's own list.
        registry->addArmatureFileInfo(path.c_str());
        VXAnimationData* animation = registry->getAnimationData(s.armature);
        ASSERT_NE(registry->getArmatureData(s.armature), nullptr) << path;
        ASSERT_NE(animation, nullptr) << path;
        const auto loopsAsNeeded = [](VXMovementData* m, Loop loop) {
            return loop == kAny || m->loop == (loop == kLoops);
        };
        ASSERT_GE(animation->movementNames.size(), s.byIndex.size());
        for (size_t i = 0; i < s.byIndex.size(); ++i) {
            const Movement& want = s.byIndex[i];
            const std::string name = animation->movementNames[i];
            if (want.name) {
                EXPECT_EQ(name, want.name) << "index " << i;
            }
            EXPECT_TRUE(loopsAsNeeded(animation->getMovement(name.c_str()), want.loop)) << name;
        }
        for (const Movement& want : s.byName) {
            VXMovementData* m = animation->getMovement(want.name);
            ASSERT_NE(m, nullptr) << want.name;
            EXPECT_TRUE(loopsAsNeeded(m, want.loop)) << want.name;
            EXPECT_GE(m->duration, 8) << want.name;
            EXPECT_LE(m->duration, 24) << want.name;
        }

        // Every display is a frame of the sheet the file lists, and the figure has a size.
        VXArmature* armature = VXArmature::create(s.armature);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->playWithIndex(0);
        armature->update(0);
        const VXSize size = armature->getContentSize();
        EXPECT_GT(size.width, 10);
        EXPECT_GT(size.height, 10);
        if (s.height > 0) {
            EXPECT_NEAR(size.height * 0.8f, s.height, s.height * 0.15f);
            EXPECT_NEAR(size.width * 0.8f, s.height * 0.6f, s.height * 0.15f);
        }
        registry->removeArmatureFileInfo(path.c_str());
    }
}

// Every frame the run looks up, in the sheet it loads by name; items and their children on the
// item batch's texture.
TEST_F(RunFilesTest, SheetsHoldEveryFrameTheRunLooksUp) {
    const auto numbered = [](const std::string& format, int from, int to, std::vector<std::string>* out) {
        char name[64];
        for (int i = from; i <= to; ++i) {
            std::snprintf(name, sizeof name, format.c_str(), i);
            out->push_back(name);
        }
    };
    struct Sheet {
        const char* plist;
        std::vector<std::string> frames;
    };
    std::vector<Sheet> sheets(6);
    sheets[0].plist = "map/plists/NewAnimation20.plist";
    sheets[1].plist = "map/plists/NewAnimation21.plist";
    std::vector<std::string> run = {"hurt.png",
                                    "jsqj1.png",
                                    "jsqj2.png",
                                    "jsqj3.png",
                                    "speedLine.png",
                                    "dangban.png",
                                    "congratulations.png",
                                    "getLolly.png",
                                    "Bouns.png",
                                    "rainBow.png",
                                    "UpBox.png",
                                    "UpBoxLow.png",
                                    "fire.png",
                                    "fireTail01.png",
                                    "fireTail02.png",
                                    "warning.png",
                                    "Start_Sprilt.png",
                                    "Start_Shield.png",
                                    "End_Sprilt.png",
                                    "End_ChangePeople.png",
                                    "StartAndEndProgress.png"};
    for (int road = 0; road <= 4; ++road) numbered("door" + std::to_string(road) + "_%d.png", 1, 3, &run);
    numbered("enemy1Bow0%d.png", 1, 4, &run);
    numbered("jump_light%d.png", 1, 7, &run);
    sheets[2].plist = "map/plists/dici.plist";
    numbered("dici%d.png", 1, 5, &sheets[2].frames);
    sheets[2].frames.push_back("falsh.png");
    sheets[3].plist = "map/Effects/Effects.plist";
    sheets[3].frames = {"attLight.png", "perfect.png", "great.png", "cool.png"};
    numbered("jump1Effect_0%d.png", 1, 3, &sheets[3].frames);
    numbered("runEffect_0%d.png", 1, 3, &sheets[3].frames);
    numbered("bigLoad%d.png", 1, 4, &sheets[3].frames);
    numbered("attackBow0%d.png", 1, 4, &sheets[3].frames);
    sheets[4].plist = "map/plists/pauseUI.plist";
    sheets[4].frames = {"canSee.png", "pauseBG.png", "goonGame.png", "restartGame.png", "resumeBG.png"};
    numbered("resume%d.png", 1, 3, &sheets[4].frames);
    sheets[5].plist = "map/plists/gift.plist";
    sheets[5].frames = {"money1.png",      "money2.png",          "money3.png",       "gem.png",
                        "prop_rush.png",   "balkBow.png",         "prop_protect.png", "prop_power.png",
                        "prop_magnet.png", "prop_changeGold.png", "propEffect.png",   "gold_star.png",
                        "gold_circle.png"};
    numbered("tanguo%d.png", 1, 4, &sheets[5].frames);
    for (const char* f : {"box_0%d.png", "vmx_0%d.png", "tbk_0%d.png", "lunt_0%d.png", "lolly_%d.png"})
        numbered(f, 1, 2, &sheets[5].frames);

    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    // NewAnimation20 and 21 are loaded together; their frames may sit in either.
    cache->addSpriteFramesWithFile(sheets[1].plist);
    sheets[0].frames = run;
    sheets.erase(sheets.begin() + 1);
    for (const Sheet& sheet : sheets) {
        cache->addSpriteFramesWithFile(sheet.plist);
        for (const std::string& f : sheet.frames) EXPECT_NE(frameNamed(f), nullptr) << f << " in " << sheet.plist;
    }

    // The item batch draws over this texture only: the items, their children and the flying
    // coins (from their own plist, drawn in the same batch) must lie on it.
    VXTexture2D* batch = VXTextureCache::sharedTextureCache()->addImage("map/plists/gift.pvr.ccz");
    ASSERT_NE(batch, nullptr);
    std::vector<std::string> flying;
    for (int v = 1; v <= 7; ++v) numbered("feijinbi" + std::to_string(v) + "_0%d.png", 1, 2, &flying);
    flying.push_back("score20.png");
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();  // the flying coins alone, as DiePoints loads them
    cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("map/plists/feijinbi.plist");
    for (const std::string& f : flying) {
        VXSpriteFrame* frame = frameNamed(f);
        ASSERT_NE(frame, nullptr) << f;
        EXPECT_EQ(frame->getTexture(), batch) << f;
    }
    cache->addSpriteFramesWithFile("map/plists/gift.plist");
    for (const std::string& f : sheets.back().frames) {
        VXSpriteFrame* frame = frameNamed(f);
        ASSERT_NE(frame, nullptr) << f;
        EXPECT_EQ(frame->getTexture(), batch) << f;
        EXPECT_GE(frame->getOriginalSize().width, 5) << f;
        EXPECT_GE(frame->getOriginalSize().height, 5) << f;
    }

    // Sizes the code places things by.
    cache->addSpriteFramesWithFile("map/plists/NewAnimation20.plist");
    cache->addSpriteFramesWithFile("map/plists/pauseUI.plist");
    EXPECT_EQ(frameNamed("dangban.png")->getOriginalSize().width, 27);  // laid as 27-point boards
    const VXSize board = frameNamed("pauseBG.png")->getOriginalSize();
    for (const char* button : {"goonGame.png", "restartGame.png"}) {
        // The buttons sit at three quarters of the board's width: they must fit inside it.
        EXPECT_LE(frameNamed(button)->getOriginalSize().width / 2, board.width / 4) << button;
    }
    // Dims the screen at twelve times its size, catches touches at a thousand times.
    const VXSize veil = frameNamed("canSee.png")->getOriginalSize();
    EXPECT_GE(veil.width * 12, 800);
    EXPECT_GE(veil.height * 12, 480);
    EXPECT_LE(veil.width, 100);
}

// The backgrounds: real JPEG pictures of the screen's size, per road type a strip at least as
// wide as the screen (drawn twice) and a narrower decoration.
TEST_F(RunFilesTest, BackgroundsAreScreenSizedWithStripsAndDecorations) {
    VXTextureCache* textures = VXTextureCache::sharedTextureCache();
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    const auto isJpeg = [files](const std::string& path) {
        unsigned long size = 0;
        unsigned char* bytes = files->getFileData(files->fullPathForFilename(path.c_str()).c_str(), "rb", &size);
        const bool jpeg = bytes && size > 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
        delete[] bytes;
        return jpeg;
    };
    std::vector<std::string> pictures = {"map/BackGround/goldMap.jpg"};
    for (int road = 0; road <= 4; ++road)
        pictures.push_back("map/BackGround/background" + std::to_string(road) + ".jpg");
    for (const std::string& p : pictures) {
        EXPECT_TRUE(isJpeg(p)) << p;
        VXTexture2D* t = textures->addImage(p.c_str());
        ASSERT_NE(t, nullptr) << p;
        EXPECT_EQ(t->getContentSize().width, 800) << p;
        EXPECT_EQ(t->getContentSize().height, 480) << p;
    }
    EXPECT_TRUE(isJpeg("map/BackGround/light.jpg"));
    for (int road = 0; road <= 4; ++road) {
        int strips = 0, decorations = 0;
        for (int layer = 1; layer <= 5; ++layer) {
            for (int i = 1;; ++i) {
                const std::string p = "map/BackGround/background" + std::to_string(road) + "_" + std::to_string(layer) +
                                      "_" + std::to_string(i) + ".png";
                if (!files->isFileExist(files->fullPathForFilename(p.c_str()))) break;
                VXTexture2D* t = textures->addImage(p.c_str());
                ASSERT_NE(t, nullptr) << p;
                (t->getContentSize().width >= 800 ? strips : decorations) += 1;
            }
        }
        EXPECT_GE(strips, 1) << "road " << road;
        EXPECT_GE(decorations, 1) << "road " << road;
    }
}

}  // namespace
