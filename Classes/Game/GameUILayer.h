// The run's head-up display and controls; it also simulates the versus opponent.
#ifndef TAMBER_GAME_GAMEUILAYER_H
#define TAMBER_GAME_GAMEUILAYER_H

#include "Public/Enumerate.h"
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXCallFunc;
}

/**
 * Loads "map/UI/MissionMode.ExportJson", turns its Jump, Attack, Slide and Pause buttons into
 * calls on the runner and the run scene, and keeps the run's distance, bonus points and power.
 * Widgets are looked up by name each time; a layout without them leaves the counters working.
 */
class GameUILayer : public vexa::ui::TouchGroup {
public:
    GameUILayer();
    virtual ~GameUILayer();

    static GameUILayer* create();
    virtual bool init();

    /** Listener of the four buttons: acts on touch-began only. */
    void callBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Ends a held slide whichever touch of this layer ends. */
    virtual void vxTouchEnded(vexa::VXTouch* pTouch, vexa::VXEvent* pEvent);
    /** The back key pauses the run. */
    virtual void keyBackClicked();
    /** The level time bar, every frame of a level run. */
    virtual void update(float dt);

    /** Pixels scrolled this frame. */
    void addScore(int pixels);
    /** Bonus points earned, scaled by the bonus factor. */
    void addBX(int points);
    void addPower(int points);
    int getBX() const { return m_bonusPoints; }
    /** Metres run: pixels / 25. */
    int getMetle() const { return m_distance / 25; }
    /** Always false; marks the check as done. */
    bool endCheck();
    /** The percentage of the current bar (remaining time in a level run). */
    int getProgressPercent();
    void autoUseProtect();
    void changeToBossMode(bool on);
    void setBossBlood(int percent);

    // Kept as no-ops: callers may call them at any time.
    void updateProgress() {}
    void setSkillEnable(bool) {}
    void protectBrken() {}

    // The versus opponent.
    void StartWorldSchedule();
    void WorldSchedule(float dt);
    /** The opponent's character, 1 to 5. */
    Enumerate::PlayerType getPKerType() const { return static_cast<Enumerate::PlayerType>(m_pkType); }
    int getPKerCurrentPerformance() const { return m_pkPoints; }
    bool getPKerIsDie() const { return m_pkFailed; }

    /** The Slide button is held (from its touch-began to the next touch end). */
    bool isSlideHeld() const { return m_slideHeld; }
    float getPower() const { return m_power; }
    float getBonusFactor() const { return m_bonusFactor; }
    int getLevelFrameBudget() const { return m_levelFrameBudget; }

    /** The 51 levels' time budgets in seconds, in level order. */
    static const int pingXingTime[51];

private:
    void playAnimation(const char* name, vexa::VXCallFunc* done = nullptr);
    void setAtlas(const char* parent, const char* name, int value);
    vexa::ui::Widget* progressChild(int bar, const char* name);
    void showPKPoints();

    int m_distance;
    int m_gameModel;
    float m_bonusFactor;
    int m_pkRunCount;
    int m_pkPauseCount;
    float m_pkTimer;
    bool m_pkFailed;
    int m_pkType;
    int m_pkPoints;
    float m_power;
    bool m_endChecked;
    int m_levelFrameCount;
    int m_levelFrameBudget;
    int m_bonusPoints;
    bool m_slideHeld;
};

#endif  // TAMBER_GAME_GAMEUILAYER_H
