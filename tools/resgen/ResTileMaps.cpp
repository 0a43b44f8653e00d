// Placeholder until this family is written: road segments, attack and gold maps, tilesets.
#include "ResFamilies.h"

namespace resgen {

void writeTileMaps(ResBundle&) {}

}  // namespace resgen
