// Placeholder until this family is written: the menus' sheet Textures/Textures_1 and the images the menus and the loading screen open.
#include "ResFamilies.h"

namespace resgen {

void writeMenuArt(ResBundle&) {}

}  // namespace resgen
