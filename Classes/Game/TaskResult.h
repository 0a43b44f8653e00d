// The window that closes a level run: won or lost with the goal, the stars counted up, the next
// level unlocked, and the way back to the menus.
#ifndef TAMBER_GAME_TASKRESULT_H
#define TAMBER_GAME_TASKRESULT_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

/** Steps: the opening (0, or 4 when lost), stars 1-3, task completed 4, buttons live 5. */
class TaskResult : public vexa::ui::TouchGroup {
public:
    TaskResult();
    virtual ~TaskResult();

    static TaskResult* create();
    virtual bool init();

    /** The next step of the reveal, run as each animation's completion. */
    void callBack();
    /** One firework, every 0.8 s from the first star on. */
    void particle(float dt);
    void btnCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    int getStep() const { return m_step; }
    int getStars() const { return m_stars; }

private:
    void play(const char* name, bool chained);

    int m_step;
    int m_stars;
};

#endif  // TAMBER_GAME_TASKRESULT_H
