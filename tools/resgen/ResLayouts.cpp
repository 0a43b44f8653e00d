// Placeholder until this family is written: the editor layouts with their atlases and animations.
#include "ResFamilies.h"

namespace resgen {

void writeLayouts(ResBundle&) {}

}  // namespace resgen
