// The panel shown while a run is paused: continue after a 3-2-1 countdown, or leave the run.
#ifndef TAMBER_GAME_PAUSEBOARD_H
#define TAMBER_GAME_PAUSEBOARD_H

#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXMenu;
class VXMenuItemSprite;
class VXSprite;
}  // namespace vexa

class PauseBoard : public vexa::VXLayer {
public:
    enum { kTagPanel = 3574, kTagContinue = 10086, kTagLeave = 10087, kTagDigit = 3543 };

    PauseBoard();
    virtual ~PauseBoard();

    static PauseBoard* create();
    virtual bool init();

    bool IsInCountDown() const { return m_countingDown; }
    int getCount() const { return m_count; }
    /** Target of both buttons, told apart by tag. */
    void call_back(vexa::VXObject* sender);
    /** Replaces the panel with the countdown digits. */
    void startSchedule();
    /** One countdown tick; the last resumes the run and removes the board. */
    void scheduleResume(float dt);

private:
    int m_count;
    bool m_countingDown;
    vexa::VXSprite* m_backdrop;
    vexa::VXMenu* m_buttonMenu;
    vexa::VXMenuItemSprite* m_leaveItem;
    vexa::VXMenuItemSprite* m_continueItem;
};

#endif  // TAMBER_GAME_PAUSEBOARD_H
