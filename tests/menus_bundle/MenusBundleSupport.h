// The menus over the generated placeholder bundle: the resource generator writes its layouts and
// the menus' art once per test binary, every test gets a copy in its own bundle folder, and the
// engine's log is captured so a test can show that nothing of those families was missing.
// The run's sheets are written too (the guide's walk ends in a run); the other families
// (skeletons, tile maps, particles, sounds) are not, and their lines are left out of the check.
#ifndef TAMBER_TESTS_MENUS_BUNDLE_MENUSBUNDLESUPPORT_H
#define TAMBER_TESTS_MENUS_BUNDLE_MENUSBUNDLESUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Public/Tools.h"
#include "ResBundle.h"
#include "ResFamilies.h"
#include "VXTempDirs.h"

namespace bundletest {

using namespace menustest;

/** The generated families, written once for the whole binary. */
class GeneratedMenus {
public:
    static const GeneratedMenus& get() {
        static GeneratedMenus generated;
        return generated;
    }
    const std::vector<resgen::WrittenFile>& files() const { return m_files; }
    const std::vector<resgen::Expectation>& expectations() const { return m_expectations; }
    const std::string& folder() const { return m_dirs.bundle(); }

private:
    GeneratedMenus() {
        resgen::ResBundle bundle(m_dirs.bundle());
        resgen::writeMenuArt(bundle);
        resgen::writeLayouts(bundle);
        // The guide's walk ends by starting the first level's run, which opens the run's sheets.
        resgen::writeRunArt(bundle);
        m_files = bundle.files();
        m_expectations = bundle.expectations();
    }
    vexa::testkit::TempDirs m_dirs;
    std::vector<resgen::WrittenFile> m_files;
    std::vector<resgen::Expectation> m_expectations;
};

/** Log lines that tell of a missing or unreadable piece of the layouts or the menus' art:
 *  widgets, animations, layouts, frames, images. Lines about the families this binary does not
 *  write are not counted. */
inline std::vector<std::string> missingLines(const std::string& log) {
    static const char* const kTrouble[] = {"missing", "could not be read", "cannot load", "error!", "no sprite frame",
                                           "is not a", "of another kind", "expected", "could not be made", "no \"",
                                           "not loaded", "not registered"};
    static const char* const kOthers[] = {"skeleton", "rmature", "article", "sound", ".caf", ".ogg", ".tmx",
                                          "map/player", "map/pets", "map/Arms", "map/Effects", "map/enemy",
                                          "map/BackGround", "map/plists", "juese", "goumaidaojutexiao", "leveup",
                                          "qordz", "kaishidonghau", "music", "RunEffects"};
    std::vector<std::string> found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        bool trouble = false, other = false;
        for (const char* t : kTrouble) trouble = trouble || line.find(t) != std::string::npos;
        for (const char* o : kOthers) other = other || line.find(o) != std::string::npos;
        if (trouble && !other) found.push_back(line);
    }
    return found;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n  " + l;
    return text;
}

class MenusBundleTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        const GeneratedMenus& generated = GeneratedMenus::get();
        for (const resgen::WrittenFile& f : generated.files()) {
            put(f.path, vexa::testkit::TempDirs::read(generated.folder() + f.path));
            const std::string file = f.path.substr(f.path.rfind('/') + 1);
            if (f.kind == resgen::FileKind::Layout) trackLayout(file);
        }
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("Textures/Textures_1.plist");
        firstRunState();
        ::testing::internal::CaptureStdout();
        mCapturing = true;
    }
    void TearDown() override {
        if (mCapturing) {
            mLog += ::testing::internal::GetCapturedStdout();
            mCapturing = false;
            // The capture also took the test's own failure messages: give those back.
            std::fputs(notLogged(mLog).c_str(), stdout);
        }
        MenusTest::TearDown();
        Tamber::Tools::mLevelInfoVec.clear();
    }

    /** The saved state and tables of a first launch that the menus read. */
    void firstRunState() {
        prefs()->setBoolForKey("Teacher", false);
        prefs()->setIntegerForKey("TeacherStep", 1);
        prefs()->setIntegerForKey("LifeNumber", 30);
        prefs()->setBoolForKey("Control", true);
        prefs()->setBoolForKey("Level1Active", true);
        prefs()->setBoolForKey("BuyPerson_1", true);
        prefs()->setBoolForKey("Pet1", true);
        prefs()->setIntegerForKey("FightPetIndex", 0);
        prefs()->setIntegerForKey("roleIndex", 1);
        prefs()->setIntegerForKey("PetLevel_1", 1);
        prefs()->setIntegerForKey("PetMaxLevel_1", 40);
        Tamber::Tools::mLevelInfoVec.clear();
        for (int n = 1; n <= 51; ++n) Tamber::Tools::mLevelInfoVec.push_back(Structure::LevelInfo(n, n == 1, 0, 4, 0));
    }

    /** The log so far (capture goes on). */
    std::string logSoFar() {
        mLog += ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        return mLog;
    }
    /** The lines of `text` that are not the engine's log. */
    static std::string notLogged(const std::string& text) {
        std::string kept;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (text.compare(start, 6, "Vexa: ") != 0) kept += text.substr(start, end - start) + "\n";
            start = end + 1;
        }
        return kept;
    }
    /** Passes when the log holds no line of a missing piece of the generated families. */
    ::testing::AssertionResult nothingMissing() {
        const std::vector<std::string> lines = missingLines(logSoFar());
        if (lines.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "missing pieces:" << joined(lines);
    }

    /** The frame has at least `colours` distinct colours (it is drawn, not a flat fill); the
     *  frame is saved under `name` when it fails. */
    static ::testing::AssertionResult drawnWithColours(const vexa::testkit::Frame& frame, size_t colours,
                                                        const std::string& name) {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < frame.rgba.size() && seen.size() < colours; i += 4 * 7) {
            seen.insert(uint32_t(frame.rgba[i]) << 16 | uint32_t(frame.rgba[i + 1]) << 8 | frame.rgba[i + 2]);
        }
        if (seen.size() >= colours) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " shows " << seen.size() << " colours; saved as "
                                             << frame.save(name);
    }

private:
    bool mCapturing = false;
    std::string mLog;
};

}  // namespace bundletest

#endif  // TAMBER_TESTS_MENUS_BUNDLE_MENUSBUNDLESUPPORT_H
