// The window that offers to continue a lost run after a rewarded video, or to give up.
#ifndef TAMBER_GAME_REVIVE_H
#define TAMBER_GAME_REVIVE_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

class Revive : public vexa::ui::TouchGroup {
public:
    Revive();
    virtual ~Revive();

    static Revive* create();
    virtual bool init();

    /** The next step of the opening sequence. */
    void ActionCallBack();
    void btnCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** The revive itself, once the video was watched to the end. */
    void chargeSuccess();

    int getStep() const { return m_step; }

private:
    int m_step;
    bool m_closed;
};

#endif  // TAMBER_GAME_REVIVE_H
