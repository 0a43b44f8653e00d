#include "ResFamilies.h"

namespace resgen {

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"menu art", writeMenuArt}, {"layouts", writeLayouts},   {"run art", writeRunArt}, {"skeletons", writeSkeletons},
        {"tile maps", writeTileMaps}, {"particles", writeParticles}, {"sounds", writeSounds},
    };
    return all;
}

void writeBundle(ResBundle& bundle) {
    for (const Family& family : families()) family.write(bundle);
}

}  // namespace resgen
