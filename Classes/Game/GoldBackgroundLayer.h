// The background of the gold stretch: two gold pictures looping left and a rainbow that
// leaves after the first 780 points.
#ifndef TAMBER_GAME_GOLDBACKGROUNDLAYER_H
#define TAMBER_GAME_GOLDBACKGROUNDLAYER_H

#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXSprite;
}

class GoldBackgroundLayer : public vexa::VXLayer {
public:
    GoldBackgroundLayer();
    static GoldBackgroundLayer* create();
    virtual bool init();

    void move1(float dt);
    void move2(float dt);
    vexa::VXNode* getRainbow() const { return rainbow; }

private:
    vexa::VXNode* rainbow;
};

#endif  // TAMBER_GAME_GOLDBACKGROUNDLAYER_H
