// Placeholder until this family is written: armatures with their sheets and movements.
#include "ResFamilies.h"

namespace resgen {

void writeSkeletons(ResBundle&) {}

}  // namespace resgen
