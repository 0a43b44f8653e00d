// Effects and music.
#include "ResFamilies.h"

namespace resgen {

void writeSounds(ResBundle&) {}

}  // namespace resgen
