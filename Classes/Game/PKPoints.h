// The versus verdict shown over the HUD at the end of a world-mode run.
#ifndef TAMBER_GAME_PKPOINTS_H
#define TAMBER_GAME_PKPOINTS_H

#include "Game/PKInfo.h"
#include "Public/Enumerate.h"
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXScene;
}

/** Won, lost, or the opponent still running; a win pays the stake's prize at once. */
class PKPoints : public vexa::ui::TouchGroup {
public:
    PKPoints();
    virtual ~PKPoints();

    /** A new scene node holding one verdict layer. */
    static vexa::VXScene* createScene(Enumerate::PKResultType type, Structure::PKInfo info);
    static PKPoints* create(Enumerate::PKResultType type, Structure::PKInfo info);
    virtual bool init(Enumerate::PKResultType type, Structure::PKInfo info);
    virtual void onEnterTransitionDidFinish();

    void ActionCallBack();
    void BtnCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    Enumerate::PKResultType getResultType() const { return m_type; }

private:
    Enumerate::PKResultType m_type;
    Structure::PKInfo m_info;
};

#endif  // TAMBER_GAME_PKPOINTS_H
