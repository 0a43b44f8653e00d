/*
 * Keeps the family writers in one fixed list, built on first use, and writeBundle runs each of
 * them over the same bundle in that order.
 */
#include "ResFamilies.h"

namespace resgen {

const std::vector<FamilyWriter>& families() {
    // A function-local static, built once on the first call and then shared by every caller.
    static const std::vector<FamilyWriter> all = {
        {"menu art", writeMenuArt}, {"layouts", writeLayouts},   {"run art", writeRunArt}, {"skeletons", writeSkeletons},
        {"tile maps", writeTileMaps}, {"particles", writeParticles}, {"sounds", writeSounds},
    };
    return all;
}

void writeBundle(ResBundle& bundle) {
    for (const FamilyWriter& family : families()) family.write(bundle);
}

}  // namespace resgen
