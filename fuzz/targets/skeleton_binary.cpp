// Skeleton files in the binary document form (".csb"), stored and compressed.
#include "SkeletonFuzz.h"
#include "armature_data/SkeletonSupport.h"

VX_FUZZ_RUN(skeleton_binary) {
    vexa::fuzz::loadSkeleton("input.csb", data, size);
    return 0;
}

VX_FUZZ_SEEDS(skeleton_binary) {
    using namespace vexa::fuzz;
    const std::string json = skeletonJson(skeletonFrames());
    seeds->push_back({"stored.csb", armtest::CsbWriter::fromJson(json, false)});
    seeds->push_back({"packed.csb", armtest::CsbWriter::fromJson(json, true)});
}
