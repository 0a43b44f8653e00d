// The real program, headless, on the generated bundle: through the loading screen into the
// cover it logs no missing or unreadable file, and both screens are visibly drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BundleSupport.h"
#include "VXCommandRun.h"

using namespace vexa::testkit;

namespace {

std::string outputPath(const std::string& name) {
    const char* folder = std::getenv("VEXA_TEST_OUTPUT");
    return (folder && *folder ? std::string(folder) + "/" : std::string()) + name;
}

// Runs tamber headless for `frames` frames on `bundle`; gives its exit status and output.
int runTamber(const std::string& bundle, const std::string& data, int frames, const std::string& screenshot,
              std::string* output) {
    return runCommand("env -u SDL_VIDEODRIVER " + quoted(besideSelf("tamber")) + " --headless --frames " +
                          std::to_string(frames) + " --screenshot " + quoted(screenshot) + " --bundle " +
                          quoted(bundle) + " --data " + quoted(data),
                      output);
}

// Share of the picture's pixels that differ clearly from its most common colour; -1 when the
// file does not read as a PNG.
double shareOffTheMainColour(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
    return bundletest::shareOffTheMainColour(rgb.data(), rgb.size() / 3, 3);
}

}  // namespace

TEST(BundleRun, LoadingAndCoverLogNoMissingFileAndAreDrawn) {
    const bundletest::Generated& generated = bundletest::shared();
    if (!generated.emptyFamilies.empty()) {
        std::string names;
        for (const std::string& name : generated.emptyFamilies) names += " " + name;
        GTEST_SKIP() << "the generator writes nothing yet for:" << names << "; the run needs the whole bundle";
    }
    struct Step {
        const char* screen;
        int frames;  // the loading screen lasts some 350 frames, then the cover waits for a tap
    };
    for (const Step step : {Step{"loading", 120}, Step{"cover", 1500}}) {
        SCOPED_TRACE(step.screen);
        vexa::testkit::TempDirs data;
        const std::string shot = outputPath(std::string("BundleRun.") + step.screen + ".png");
        std::remove(shot.c_str());
        std::string output;
        const int status = runTamber(generated.root(), data.root() + "data", step.frames, shot, &output);
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(bundletest::complaints(output), "") << "the " << step.screen << " run's log names files it lacks";
        const double off = shareOffTheMainColour(shot);
        EXPECT_GT(off, 0.05) << "the " << step.screen << " screen is (nearly) one colour: " << shot;
    }
}
