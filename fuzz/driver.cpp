// The libFuzzer driver of one target (VX_FUZZ_NAME names it). With VX_FUZZ_WRITE_SEEDS set to a
// folder, it writes the target's seeds there and exits instead of fuzzing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzEnv.h"

VX_FUZZ_RUN(VX_FUZZ_NAME);
VX_FUZZ_SEEDS(VX_FUZZ_NAME);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Before any seed or input: whatever a target's code writes (the ad client's store, its
    // reply and picture caches) goes to the target's scratch folder, never to the user's.
    vexa::fuzz::FuzzEnv::get();
    const char* folder = std::getenv("VX_FUZZ_WRITE_SEEDS");
    if (!folder || !*folder) return 0;
    vexa::fuzz::Seeds seeds;
    VX_FUZZ_PASTE(vxFuzzSeeds_, VX_FUZZ_NAME)(&seeds);
    for (const vexa::fuzz::Seed& seed : seeds) {
        const std::string path = std::string(folder) + "/" + seed.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) != seed.bytes.size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        std::fclose(f);
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int result = VX_FUZZ_PASTE(vxFuzzRun_, VX_FUZZ_NAME)(data, size);
    vexa::fuzz::FuzzEnv::drainPool();
    // A fault only the target sees ends the run like a crash, with the input kept.
    const std::vector<std::string> faults = vexa::fuzz::FuzzEnv::takeFaults();
    for (const std::string& fault : faults) std::fprintf(stderr, "fuzz: %s\n", fault.c_str());
    if (!faults.empty()) std::abort();
    return result;
}
