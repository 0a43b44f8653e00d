// The generated bundle read back through the engine: every file it lists opens with the reader
// the game opens it with, and holds the names the game looks up in it (each family records
// those with ResBundle::expect); a second run writes the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "VexaExtensions.h"
#include "VexaSound.h"
#include "foundation/VXAutoreleasePool.h"
#include "linux/VSAudioFile.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

using namespace vexa;
using namespace vexa::extension;
using resgen::Check;
using resgen::Expectation;
using resgen::FileKind;
using resgen::WrittenFile;

namespace {

// Gives the word for a file's kind that is printed beside its path when the file fails; "?" comes
// back only for a value that matches none of the listed kinds.
const char* kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Image: return "image";
        case FileKind::SheetPlist: return "sheet";
        case FileKind::Texture: return "texture";
        case FileKind::Layout: return "layout";
        case FileKind::LayoutAtlas: return "layout atlas";
        case FileKind::Skeleton: return "skeleton";
        case FileKind::TileMap: return "tile map";
        case FileKind::Tileset: return "tileset";
        case FileKind::Particle: return "particle";
        case FileKind::Sound: return "sound";
        case FileKind::Other: return "other";
    }
    return "?";
}

// Keeps what follows the last '/', e.g. "Interface/word.ExportJson" gives "word.ExportJson"; with
// no slash, rfind gives npos, npos + 1 wraps to 0, and the whole path comes back.
std::string bareName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The director and GL of a run, with the engine's bundle folder moved to the generated one.
class BundleFilesTest : public runtest::RunTest {
protected:
    // The base setup runs first, then bundleDir is pointed at the generated folder, and only after
    // that are the file utilities purged, so that lookups made later by this test go through
    // utilities purged after the change.
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
    }

    // Opens `file` with the game's reader and checks the names expected in it; "" when all
    // is well, else what went wrong.
    std::string read(const WrittenFile& file, const std::vector<const Expectation*>& expected) {
        // The bundle-relative path is what the engine readers below are given, to resolve against
        // the bundle folder set in SetUp; only the audio loader is given the root joined with the
        // path.
        const char* path = file.path.c_str();
        std::string problems;
        // Collects problems instead of stopping at the first one, joined with "; ", so one file
        // can report e.g. "no frame a; no frame b".
        const auto fail = [&problems](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
        switch (file.kind) {
            case FileKind::Image:
            case FileKind::Texture:
            case FileKind::Tileset: {
                // A texture that loads but is zero pixels wide counts as a failure too.
                VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(path);
                if (!texture || texture->getPixelsWide() == 0) fail("does not load as a texture");
                break;
            }
            case FileKind::SheetPlist:
            case FileKind::LayoutAtlas: {
                // Only Frame expectations are checked for sheets and layout atlases; a frame that
                // is found but has no texture still fails.
                VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path);
                for (const Expectation* e : expected) {
                    if (e->check != Check::Frame) continue;
                    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(e->name.c_str());
                    if (!frame || !frame->getTexture()) fail("no frame " + e->name);
                }
                break;
            }
            case FileKind::Layout: {
                // A widget name without a slash is sought anywhere in the tree; "parent/child"
                // seeks the parent anywhere and then a direct child. Only the first slash splits,
                // so "a/b/c" asks for a child named "b/c". A non-empty detail must equal the
                // widget's description.
                ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile(path);
                if (!root) {
                    fail("the layout reader refuses it");
                    break;
                }
                for (const Expectation* e : expected) {
                    if (e->check == Check::Widget) {
                        ui::Widget* widget = nullptr;
                        const size_t slash = e->name.find('/');
                        if (slash == std::string::npos) {
                            widget = ui::UIHelper::seekWidgetByName(root, e->name.c_str());
                        } else if (ui::Widget* parent = ui::UIHelper::seekWidgetByName(root, e->name.substr(0, slash).c_str())) {
                            widget = parent->getChildByName(e->name.substr(slash + 1).c_str());
                        }
                        if (!widget) {
                            fail("no widget " + e->name);
                        } else if (!e->detail.empty() && widget->getDescription() != e->detail) {
                            fail("widget " + e->name + " is a " + widget->getDescription() + ", not a " + e->detail);
                        }
                    } else if (e->check == Check::Animation &&
                               !ActionManager::shareManager()->getActionByName(bareName(file.path).c_str(), e->name.c_str())) {
                        fail("no animation " + e->name);
                    }
                }
                // Runs after the animation lookups, which need the actions registered under this
                // bare name, and re-initialises that entry with an empty value.
                ActionManager::shareManager()->initWithDictionary(bareName(file.path).c_str(), rapidjson::Value(), nullptr);
                break;
            }
            case FileKind::Skeleton: {
                // Movements are found through the animation named in detail. A detail2 of "loop"
                // demands a looping movement, any other non-empty value demands one that plays
                // once, and an empty one checks neither.
                VXArmatureDataManager* registry = VXArmatureDataManager::sharedArmatureDataManager();
                registry->addArmatureFileInfo(path);
                for (const Expectation* e : expected) {
                    if (e->check == Check::Armature && !registry->getArmatureData(e->name.c_str())) {
                        fail("no armature " + e->name);
                    } else if (e->check == Check::Movement) {
                        VXAnimationData* animation = registry->getAnimationData(e->detail.c_str());
                        VXMovementData* movement = animation ? animation->getMovement(e->name.c_str()) : nullptr;
                        if (!movement) {
                            fail("no movement " + e->detail + "." + e->name);
                        } else if (!e->detail2.empty() && movement->loop != (e->detail2 == "loop")) {
                            fail("movement " + e->detail + "." + e->name + " should " +
                                 (e->detail2 == "loop" ? "loop" : "play once"));
                        }
                    }
                }
                // The skeleton file is unregistered after its checks, so its armatures are not
                // left registered when the next file is read.
                registry->removeArmatureFileInfo(path);
                break;
            }
            case FileKind::TileMap: {
                VXTMXTiledMap* map = VXTMXTiledMap::create(path);
                if (!map) {
                    fail("the tile-map parser refuses it");
                    break;
                }
                for (const Expectation* e : expected) {
                    if (e->check == Check::ObjectGroup && !map->objectGroupNamed(e->name.c_str())) fail("no object group " + e->name);
                }
                break;
            }
            case FileKind::Particle: {
                VXParticleSystemQuad* particles = VXParticleSystemQuad::create(path);
                if (!particles) {
                    fail("the particle reader refuses it");
                } else if (!particles->getTexture()) {
                    fail("has no texture");
                } else if (particles->getTotalParticles() == 0 || particles->getTotalParticles() > 50) {
                    fail("has " + std::to_string(particles->getTotalParticles()) + " particles, not 1 to 50");
                }
                break;
            }
            case FileKind::Sound: {
                std::unique_ptr<VexaSound::VSAudioFile> sound(
                    VexaSound::VSAudioFile::openForReading(bundletest::shared().root() + file.path));
                int64_t frames = 0;
                if (!sound || !sound->fileLengthFrames(&frames) || frames <= 0) {
                    fail("the audio loader does not open it");
                    break;
                }
                // The decoded format asked for is 16-bit signed packed PCM at the stored rate and
                // channel count, one frame per packet, so a stereo frame is 2 × 2 = 4 bytes.
                VexaSound::VSAudioStreamBasicDescription stored, client;
                sound->dataFormat(&stored);
                client.mSampleRate = stored.mSampleRate;
                client.mFormatID = VexaSound::kVSAudioFormatLinearPCM;
                client.mFormatFlags = VexaSound::kVSAudioFormatFlagIsSignedInteger | VexaSound::kVSAudioFormatFlagIsPacked;
                client.mChannelsPerFrame = stored.mChannelsPerFrame;
                client.mBitsPerChannel = 16;
                client.mBytesPerFrame = client.mBytesPerPacket = 2 * stored.mChannelsPerFrame;
                client.mFramesPerPacket = 1;
                // Holds every frame at once: 44100 stereo frames give 88200 shorts. readFrames may
                // report fewer frames than asked for, and a read of 0 counts as a failure.
                std::vector<short> samples(static_cast<size_t>(frames) * stored.mChannelsPerFrame);
                uint32_t read = static_cast<uint32_t>(frames);
                if (!sound->setClientDataFormat(client) || !sound->readFrames(&read, samples.data()) || read == 0) {
                    fail("its frames do not decode");
                }
                break;
            }
            case FileKind::Other: {
                // Files of other kinds are only checked for existence, after the file utilities
                // resolve their full path.
                if (!VXFileUtils::sharedFileUtils()->isFileExist(VXFileUtils::sharedFileUtils()->fullPathForFilename(path))) {
                    fail("is not there");
                }
                break;
            }
        }
        return problems;
    }
};

}  // namespace

// Reads every written file with the reader of its kind and checks the names recorded for it, then
// checks that every path with recorded names was written at all.
TEST_F(BundleFilesTest, EveryFileOpensWithTheGamesReaderAndHoldsTheNamesTheGameAsksFor) {
    const bundletest::Generated& generated = bundletest::shared();
    const resgen::ResBundle& bundle = *generated.bundle;
    ASSERT_FALSE(bundle.files().empty());
    // Families that wrote nothing are printed as a note, not failed.
    if (!generated.emptyFamilies.empty()) {
        std::string names;
        for (const std::string& name : generated.emptyFamilies) names += " " + name;
        std::printf("[ NOTE     ] families that write nothing yet:%s\n", names.c_str());
    }

    std::map<std::string, std::vector<const Expectation*>> expectedIn;
    // Groups the expectations by the path they concern; a path with none gets an empty list
    // through operator[] below.
    for (const Expectation& e : bundle.expectations()) expectedIn[e.path].push_back(&e);
    std::set<std::string> written;
    for (const WrittenFile& file : bundle.files()) {
        written.insert(file.path);
        // Each file is read inside its own autorelease pool, and the caches are purged afterwards,
        // so objects and cached textures or frames from one file are gone before the next file is
        // read.
        VXPoolManager::sharedPoolManager()->push();
        const std::string problems = read(file, expectedIn[file.path]);
        VXPoolManager::sharedPoolManager()->pop();
        purgeCaches();
        EXPECT_EQ(problems, "") << file.path << " (" << kindName(file.kind) << ")";
    }
    // The loop above visits only written files, so expectations for a path that was never written
    // would otherwise pass unnoticed.
    for (const auto& entry : expectedIn) {
        EXPECT_TRUE(written.count(entry.first)) << entry.first << " is expected to hold names but was not written";
    }
}

// Generates a second bundle into a fresh temporary folder and compares it with the shared one file
// by file, in list order.
TEST(BundleRepeat, ASecondRunWritesTheSameBytes) {
    const bundletest::Generated& first = bundletest::shared();
    const std::unique_ptr<bundletest::Generated> second = bundletest::generate();
    const std::vector<WrittenFile>& a = first.bundle->files();
    const std::vector<WrittenFile>& b = second->bundle->files();
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < a.size(); ++i) {
        // Paths must match one to one in order; the first mismatch stops the test, since the bytes
        // of different files would be compared otherwise.
        ASSERT_EQ(a[i].path, b[i].path);
        if (vexa::testkit::TempDirs::read(first.root() + a[i].path) != vexa::testkit::TempDirs::read(second->root() + b[i].path)) {
            differing.push_back(a[i].path);
        }
    }
    std::string list;
    // Lists at most the first 20 differing files; the count before the list gives the full number.
    for (size_t i = 0; i < differing.size() && i < 20; ++i) list += "\n  " + differing[i];
    EXPECT_TRUE(differing.empty()) << differing.size() << " files differ between two runs:" << list;
}
