// Behind the world: a full-screen picture of one of five types with five layers of
// decorations drifting left at fixed speeds; the type changes behind a white flash.
#ifndef TAMBER_GAME_BACKGROUNDLAYER_H
#define TAMBER_GAME_BACKGROUNDLAYER_H

#include "Public/Enumerate.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"

class BackgroundLayer : public vexa::VXLayer {
public:
    enum { kTagPicture = 1000000, kTagFirstDecorationLayer = 10086 };

    BackgroundLayer();
    static BackgroundLayer* create();
    virtual bool init();

    virtual Enumerate::BackGroundIndex getBackGroundType() { return backGroundType; }
    virtual void setBackGroundType(Enumerate::BackGroundIndex type) { backGroundType = type; }

    void initBackground();
    void updateBackGround(float dt);
    void toChangeScene();
    void changeScene();
    bool getIsChanging() const { return isChanging; }

private:
    void removeLight(vexa::VXNode* light);

    Enumerate::BackGroundIndex backGroundType;
    bool isChanging;
};

#endif  // TAMBER_GAME_BACKGROUNDLAYER_H
