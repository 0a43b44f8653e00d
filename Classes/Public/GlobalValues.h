// The game's process-wide values that scenes, windows and the run read and write. Main thread
// only; nothing here is locked.
#ifndef TAMBER_PUBLIC_GLOBALVALUES_H
#define TAMBER_PUBLIC_GLOBALVALUES_H

namespace vexa {
namespace ui {
class Label;
}
}  // namespace vexa

extern int mLifeTime;             // seconds per life regained by waiting (180)
extern int mTimeGiftTime;         // seconds of the timed-gift countdown (900)
extern int mCurLifeTime;          // seconds left until the next life
extern int mCurTimeGiftTime;      // seconds left of the timed gift
extern int SelectPerson;          // selected character (Enumerate::PlayerStyle), from "roleIndex"
extern int g_eGameSelectedMode;   // Enumerate::GameModel of the next run (2)
extern int g_eTaskMode;           // task kind of the selected level (4: none)
extern int g_nTaskNum;            // task target of the selected level
extern int g_nDailyTaskMaxCount;  // target of the current daily mission (1)
extern bool g_bReceiveCarnival;   // today's carnival reward can still be collected
extern bool mShowExit;            // the exit window opened by the back key is showing
extern int nCalc;                 // amount for the next changeLife/Gold/DiamondNumber; negative spends
extern int g_nCurrentPoints;      // points of the last run
extern int g_nCurrentDistance;    // metres of the last run
extern int g_FreeTurnCount;       // raised by the daily sign-in window on each new day
extern int g_OnLineTime;          // seconds online today, counted to 3600
/** The current screen's label of today's remaining free videos; valid only while that screen
 *  exists. */
extern vexa::ui::Label* freeGoldLabel;

#endif  // TAMBER_PUBLIC_GLOBALVALUES_H
