// The particle descriptions.
#include "ResFamilies.h"

namespace resgen {

void writeParticles(ResBundle&) {}

}  // namespace resgen
