// One writer per family of files the game opens; writeBundle calls them in this order. Each keeps
// its table (names, kinds, sizes, looks) in its own source and records the names the game looks
// up in its files with ResBundle::expect, for the bundle checks.
#ifndef TAMBER_RESGEN_RESFAMILIES_H
#define TAMBER_RESGEN_RESFAMILIES_H

#include <vector>

namespace resgen {

class ResBundle;

void writeMenuArt(ResBundle& bundle);    // ResMenuArt.cpp: the menus' sheet Textures/Textures_1 and the images the menus and the loading screen open
void writeLayouts(ResBundle& bundle);    // ResLayouts.cpp: the editor layouts with their atlases and animations
void writeRunArt(ResBundle& bundle);     // ResRunArt.cpp: the run's named sheets (gift as PVR in CCZ) and its backgrounds
void writeSkeletons(ResBundle& bundle);  // ResSkeletons.cpp: armatures with their sheets and movements
void writeTileMaps(ResBundle& bundle);   // ResTileMaps.cpp: road segments, attack and gold maps, tilesets
void writeParticles(ResBundle& bundle);  // ResParticles.cpp
void writeSounds(ResBundle& bundle);     // ResSounds.cpp: effects and music

struct FamilyWriter {
    const char* name;
    void (*write)(ResBundle& bundle);
};

/** The families above, in the order they are written. */
const std::vector<FamilyWriter>& families();

/** Writes every family into `bundle`. */
void writeBundle(ResBundle& bundle);

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESFAMILIES_H
