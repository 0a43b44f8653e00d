// The level and world leaderboards, ten rows each, on two tabs. It shows the tables built at
// launch and changes nothing.
#ifndef TAMBER_WINDOWS_RANKWINDOW_H
#define TAMBER_WINDOWS_RANKWINDOW_H

#include <vector>

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIWidget.h"

#include "Public/Structure.h"

namespace vexa {
class VXArray;
namespace ui {
class Button;
class ListView;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class RankWindow : public vexa::ui::TouchGroup {
public:
    enum CheckBoxTag {
        kLevelRank = 0,
        kWorldRank = 1,
    };

    RankWindow();
    virtual ~RankWindow();

    static RankWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void initLevelRankList(vexa::ui::ListView* list);
    void initWorldRankList(vexa::ui::ListView* list);
    void changeListViewShow(CheckBoxTag tab);
    void checkBtnListener(vexa::VXObject* sender, vexa::ui::CheckBoxEventType type);
    void touchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    CheckBoxTag getCurrentTab() const { return m_currentTab; }

private:
    void fillList(vexa::ui::ListView* list, const std::vector<Structure::RankInfo>& rows);

    char m_text[24];
    vexa::ui::Button* m_closeBtn;
    CheckBoxTag m_currentTab;
    vexa::VXArray* m_lists;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_RANKWINDOW_H
