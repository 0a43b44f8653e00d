// Placeholder until this family is written: the run's named sheets (gift as PVR in CCZ) and its backgrounds.
#include "ResFamilies.h"

namespace resgen {

void writeRunArt(ResBundle&) {}

}  // namespace resgen
