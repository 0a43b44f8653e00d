// The run's intro: plays the start armature, then replaces itself with the run scene. Without
// the armature there is nothing to wait for: the run follows once the intro has come in. An
// armature that ends while the intro is still fading in hands over once it has come in too.
#ifndef TAMBER_GAME_STARTGAME_H
#define TAMBER_GAME_STARTGAME_H

#include "Public/Structure.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXScene;
}  // namespace vexa

class StartGame : public vexa::VXLayer {
public:
    enum { kTagArmature = 10086 };

    static vexa::VXScene* createScene(Structure::GameInfo info);
    static StartGame* create(Structure::GameInfo info);
    virtual bool init(Structure::GameInfo info);
    virtual void onEnterTransitionDidFinish();
    const Structure::GameInfo& getGameInfo() const { return gameInfo; }

    /** The intro armature's movement listener. */
    void armatureCallBack(vexa::VXNode* armature, int type, const char* name);

private:
    /** Replaces the intro with the run under a 0.5 s fade, once. */
    void startRun(float dt = 0);

    Structure::GameInfo gameInfo;
    bool hasIntro = false;
    bool entered = false;
    bool ended = false;
    bool started = false;
};

#endif  // TAMBER_GAME_STARTGAME_H
