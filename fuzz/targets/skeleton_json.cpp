// Skeleton files in the JSON form (".ExportJson").
#include "SkeletonFuzz.h"

VX_FUZZ_RUN(skeleton_json) {
    vexa::fuzz::loadSkeleton("input.ExportJson", data, size);
    return 0;
}

VX_FUZZ_SEEDS(skeleton_json) {
    using namespace vexa::fuzz;
    seeds->push_back({"hero.ExportJson", skeletonJson(skeletonFrames())});
    seeds->push_back({"still.ExportJson", skeletonJson("")});
    // Nesting far past any stack a recursive reader could use.
    seeds->push_back({"deep.ExportJson", std::string(200000, '[')});
}
