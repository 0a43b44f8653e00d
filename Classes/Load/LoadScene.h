// Placeholder for the loading screen, the first scene of the game: an empty scene until the
// menus' own loading scene replaces this file.
#ifndef TAMBER_LOAD_LOADSCENE_H
#define TAMBER_LOAD_LOADSCENE_H

#include "layers_scenes_transitions_nodes/VXLayer.h"
#include "layers_scenes_transitions_nodes/VXScene.h"

namespace Tamber {

class LoadScene : public vexa::VXLayer {
public:
    /** A new autoreleased scene holding the loading screen. */
    static vexa::VXScene* createScene();
    static LoadScene* create();
};

}  // namespace Tamber

#endif  // TAMBER_LOAD_LOADSCENE_H
