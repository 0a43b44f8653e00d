// The shop: diamonds for lives or gold, and a rewarded video for two lives. Every scene with a
// wealth header opens it; amounts reach that scene only through the three callbacks it hands
// over, so the shop never needs to know which scene lies under it.
#ifndef TAMBER_WINDOWS_SHOPWINDOW_H
#define TAMBER_WINDOWS_SHOPWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIWidget.h"

#include "Public/Enumerate.h"

namespace vexa {
class VXArray;
class VXCallFunc;
namespace ui {
class Layout;
class CheckBox;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class ShopWindow : public vexa::ui::TouchGroup {
public:
    ShopWindow();
    virtual ~ShopWindow();

    /** `goods` 1 opens the lives tab, 2 the gold tab. */
    static ShopWindow* create(Enumerate::GoodsClasses goods, Enumerate::ScreenIndex screen,
                              vexa::VXCallFunc* callback);
    virtual void onEnterTransitionDidFinish();
    /** Lets go of the opener's callbacks, which hold the opener that holds this window. */
    virtual void cleanup();
    virtual bool init(Enumerate::GoodsClasses goods, Enumerate::ScreenIndex screen,
                      vexa::VXCallFunc* callback);

    /** The opener's change operations for lives, gold and diamonds; each non-null one is retained. */
    void setBuyResultFunc(vexa::VXCallFunc* lives, vexa::VXCallFunc* gold, vexa::VXCallFunc* diamonds);

    void entranceActionEndCallBack();
    void checkBtnListener(vexa::VXObject* sender, vexa::ui::CheckBoxEventType type);
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void resetGoodsType(Enumerate::GoodsClasses goods);
    void changePanelBtnState(vexa::ui::Layout* panel, bool on);
    void buySpecifiedGoods(Enumerate::GoodsClasses goods, int amount, Enumerate::CostClasses cost,
                           int price, int boxIndex);
    void completeVedio();
    void showGoodsBuyResultPanle(Enumerate::GoodsClasses goods, int boxIndex);
    void goodsPanelActionEndCallBack();
    void closeGoodsPanel(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void showTip();

    int getCurrentTab() const { return m_currentTab; }
    Enumerate::ScreenIndex getScreenIndex() const { return m_screen; }

private:
    vexa::ui::Layout* panelOfTab(int tab) const;
    vexa::ui::CheckBox* checkBoxOfTab(int tab) const;
    void startVideo();

    Enumerate::ScreenIndex m_screen;
    vexa::VXCallFunc* m_callback;
    vexa::VXArray* m_buttons;
    vexa::VXArray* m_panels;
    int m_currentTab;
    vexa::ui::CheckBox* m_livesTab;
    vexa::ui::CheckBox* m_goldTab;
    vexa::VXCallFunc* m_livesFunc;
    vexa::VXCallFunc* m_goldFunc;
    vexa::VXCallFunc* m_diamondsFunc;
    vexa::ui::Layout* m_resultPanel;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_SHOPWINDOW_H
