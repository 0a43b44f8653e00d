// The settlement of the advance, standard and world modes: points, best score, distance, gold
// and lollipops, and the way back to the menus.
#ifndef TAMBER_GAME_SETTLEMENTSCENE_H
#define TAMBER_GAME_SETTLEMENTSCENE_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXScene;
}

/** Every reward (best score, gold, lollipops, daily step) is saved in init, before any tap. */
class SettlementScene : public vexa::ui::TouchGroup {
public:
    SettlementScene();
    virtual ~SettlementScene();

    static vexa::VXScene* createScene();
    static SettlementScene* create();
    virtual bool init();

    void ActionCallBack();
    /** Shows and grants n lollipops. */
    void addLollyCount(int n);
    void buttonCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    int getBestScore() const { return m_bestScore; }
    bool isNewRecord() const { return m_newRecord; }
    float getGoldBonus() const { return m_goldBonus; }
    int getGold() const { return m_gold; }

private:
    int m_bestScore;
    bool m_newRecord;
    float m_goldBonus;
    int m_gold;
};

#endif  // TAMBER_GAME_SETTLEMENTSCENE_H
