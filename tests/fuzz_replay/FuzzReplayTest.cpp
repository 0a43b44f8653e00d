// Every fuzz target's seeds, the generated bundle's files of its kinds and every input kept under
// fuzz/regressions/<target>/ (each one once crashed, hung or leaked a reader) fed through the
// same entry points the fuzzers use. The sanitizers of this build fail the test on any fault; a
// folder named after no target fails it, and so do a target that could not run its reader (no
// GL) or saw a fault of its own, and any one allocation over 512 MB (the campaign's limit; the
// kit's allocation meter sees every allocation asked for, with or without AddressSanitizer).
// VEXA_FUZZ_CORPUS may name a folder of further corpora (one sub-folder per target) to replay.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "VXAllocationMeter.h"

#define VX_FUZZ_TARGET(NAME, EXTENSIONS, MAX_LEN) \
    VX_FUZZ_RUN(NAME);                            \
    VX_FUZZ_SEEDS(NAME);
#include "FuzzTargets.def"
#undef VX_FUZZ_TARGET

namespace {

const size_t kLargestAllocation = 512u << 20;

}  // namespace

namespace {

struct Target {
    const char* name;
    const char* extensions;
    int (*run)(const uint8_t*, size_t);
    void (*seeds)(vexa::fuzz::Seeds*);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {
#define VX_FUZZ_TARGET(NAME, EXTENSIONS, MAX_LEN) {#NAME, EXTENSIONS, &vxFuzzRun_##NAME, &vxFuzzSeeds_##NAME},
#include "FuzzTargets.def"
#undef VX_FUZZ_TARGET
};

std::vector<std::string> entries(const std::string& folder, bool folders) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
        if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(name);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void feed(const Target& target, const std::string& bytes) {
    const vexa::testkit::AllocationMeter meter;
    target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    vexa::fuzz::FuzzEnv::drainPool();
    EXPECT_LE(meter.largestBlock(), kLargestAllocation) << "one allocation of " << meter.largestBlock() << " bytes";
    std::string faults;
    for (const std::string& fault : vexa::fuzz::FuzzEnv::takeFaults()) faults += fault + "\n";
    // Fatal: a target that cannot run its reader would say so for every input.
    ASSERT_EQ(faults, "");
}

void replayFolder(const Target& target, const std::string& folder) {
    for (const std::string& name : entries(folder, false)) {
        SCOPED_TRACE(folder + "/" + name);
        feed(target, readFile(folder + "/" + name));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Files under `folder` (at any depth) whose extension is one of the target's, in name order.
void replayBundle(const Target& target, const std::string& folder) {
    std::set<std::string> wanted;
    std::istringstream words(lower(target.extensions));
    for (std::string w; words >> w;) wanted.insert("." + w);
    if (wanted.empty()) return;
    std::vector<std::string> pending{folder}, files;
    while (!pending.empty()) {
        const std::string dir = pending.back();
        pending.pop_back();
        for (const std::string& sub : entries(dir, true)) pending.push_back(dir + "/" + sub);
        for (const std::string& name : entries(dir, false)) {
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && wanted.count(lower(name.substr(dot)))) files.push_back(dir + "/" + name);
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        feed(target, readFile(path));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

class FuzzReplay : public ::testing::TestWithParam<Target> {
protected:
    // As the fuzz driver does: every target's seeds and inputs write in the scratch folder,
    // whichever target runs first.
    void SetUp() override { vexa::fuzz::FuzzEnv::get(); }
};

TEST_P(FuzzReplay, SeedsAndRegressionsRunClean) {
    const Target& target = GetParam();
    vexa::fuzz::Seeds seeds;
    target.seeds(&seeds);
    EXPECT_FALSE(seeds.empty()) << "a target starts from at least one valid input";
    for (const vexa::fuzz::Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        feed(target, seed.bytes);
        if (HasFatalFailure()) return;
    }
    replayBundle(target, VEXA_FUZZ_BUNDLE);
    if (HasFatalFailure()) return;
    replayFolder(target, std::string(VEXA_FUZZ_DIR) + "/regressions/" + target.name);
    if (HasFatalFailure()) return;
    if (const char* corpus = std::getenv("VEXA_FUZZ_CORPUS")) replayFolder(target, std::string(corpus) + "/" + target.name);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

TEST(FuzzRegressions, EveryFolderNamesATarget) {
    std::set<std::string> names;
    for (const Target& t : kTargets) names.insert(t.name);
    for (const std::string& folder : entries(std::string(VEXA_FUZZ_DIR) + "/regressions", true))
        EXPECT_TRUE(names.count(folder)) << "fuzz/regressions/" << folder << " belongs to no target";
}

}  // namespace
