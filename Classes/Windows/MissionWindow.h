// The daily mission window: the current mission, its progress, its prizes and the receipt that
// pays them and draws the next mission. Opened by the mode scene only.
#ifndef TAMBER_WINDOWS_MISSIONWINDOW_H
#define TAMBER_WINDOWS_MISSIONWINDOW_H

#include <vector>

#include "Public/Structure.h"
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {
class Button;
class ImageView;
class LabelAtlas;
class LoadingBar;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class MissionWindow : public vexa::ui::TouchGroup {
public:
    MissionWindow();
    virtual ~MissionWindow();

    static MissionWindow* create();
    virtual bool init();
    /** Plays "meiri_in". */
    virtual void onEnterTransitionDidFinish();

    /** Listener of the receive (164) and close (110) buttons; finished touches only. */
    void normalBtnCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** The table row with that id; a match also makes its target the runs' progress cap
     *  (g_nDailyTaskMaxCount). An empty row (id 0, target 0) when none matches. */
    Structure::Missions getCurMission(int index);
    /** Pays every prize of the current mission. */
    void receivePrize();
    /** Moves on in the group, draws the next mission and shows it with no progress. */
    void resetCurMission();

    int getMissIndex() const { return mMissIndex; }
    int getMissGroup() const { return mMissGroup; }
    int getCompleteNum() const { return mCompleteNum; }
    bool isHeroMission() const { return mIsHeroMission; }
    const Structure::Missions& getCurrentMission() const { return mCurMission; }

private:
    /** Badges, description, labels, bar and prize icons for the current mission. */
    void showMission();
    /** Draws a mission of the kind into mCurMission and saves its id; false, changing nothing,
     *  when the table is incomplete. */
    bool drawMission(bool hero);
    /** Hands an amount to the mode scene under the window, or saves it when there is none. */
    void grant(int kind);

    char mTextBuffer[32];
    int mMissIndex;
    int mMissGroup;
    int mCompleteNum;
    bool mIsHeroMission;
    Structure::Missions mCurMission;
    std::vector<int> mPrizeKinds;

    // Layout widgets, owned by the layout tree; null when the layout lacks them.
    vexa::ui::Widget* mPanel;
    vexa::ui::Button* mReceiveBtn;
    vexa::ui::Button* mCloseBtn;
    vexa::ui::ImageView* mDescribe;
    vexa::ui::LabelAtlas* mProgressLabel;
    vexa::ui::LabelAtlas* mTargetLabel;
    vexa::ui::LoadingBar* mProgressBar;
    vexa::ui::ImageView* mPrizeIcon1;
    vexa::ui::ImageView* mPrizeIcon2;
    vexa::ui::ImageView* mGroupBadge;
    vexa::ui::LabelAtlas* mGroupLabel;
    vexa::ui::ImageView* mHeroBadge;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_MISSIONWINDOW_H
