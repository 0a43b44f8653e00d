// The one-time explanation of the run controls, shown over a paused run.
#ifndef TAMBER_GAME_GAMEGUIDE_H
#define TAMBER_GAME_GAMEGUIDE_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

class GameGuide : public vexa::ui::TouchGroup {
public:
    GameGuide();
    virtual ~GameGuide();
    static GameGuide* create();
    virtual bool init();

    void calcAction(float dt);
    void btnCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void ActionFunc();
    bool isReady() const { return ready; }

private:
    bool ready;
};

#endif  // TAMBER_GAME_GAMEGUIDE_H
