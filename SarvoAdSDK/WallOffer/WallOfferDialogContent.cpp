/*
 * Lays out the offer dialog in fixed positions. The header row of icon, name and summary at the
 * top is followed by a separator and then a steps area. The steps area holds a title, a red points
 * badge, one numbered row per step, a rule, the grey keyword box with a copyable text view, and a
 * hint. Views are built once the model is set; each later position is derived from the previous
 * one, so the vertical layout follows the number of steps.
 */
#include "WallOffer/WallOfferDialogContent.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Tools/SarvoDevice.h"
#include "UI/SarvoButton.h"
#include "UI/SarvoImageView.h"
#include "UI/SarvoLabel.h"
#include "UI/SarvoTextView.h"
#include "WallOffer/WallOfferModel.h"

using namespace vexa;

namespace {
const vxColor4B kGreyLine = {128, 128, 128, 77};  // 50 % grey at 30 % opacity
}

WallOfferDialogContent* WallOfferDialogContent::create() {
    WallOfferDialogContent* view = new WallOfferDialogContent();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    const VXSize screen = SarvoDevice::sharedInstance()->screenSize();
    // A 375 by 667 screen gives a 345-point square.
    const float s = std::min(screen.width, screen.height) - 30;
    view->setFrame(VXRect(0, 0, s, s));
    return view;
}

void WallOfferDialogContent::reloadDataWith(const std::shared_ptr<WallOfferModel>& record) {
    mWallOfferModel = record;
    // A null record is stored but builds nothing. Each non-null call adds a new set of subviews
    // without removing the earlier ones.
    if (record) setupMainView();
}

void WallOfferDialogContent::setupMainView() {
    // Requires a non-null model; reloadDataWith is the caller that checks it.
    const WallOfferModel& m = *mWallOfferModel;
    const float s = m_frame.size.width;

    imageView_cell = SarvoImageView::create();
    imageView_cell->setContentMode(SarvoImageView::kScaleAspectFit);
    imageView_cell->setFrame(VXRect(0, 0, 60, 60));
    addSubview(imageView_cell);
    nameLabel = SarvoLabel::create(15);
    addSubview(nameLabel);
    summaryLabel = SarvoLabel::create(12);
    summaryLabel->setTextColor(vxColor3B{132, 132, 132});
    addSubview(summaryLabel);
    SarvoView* separator = SarvoView::createWithFrame(VXRect(0, 70, s, 1));
    separator->setBackgroundColor(kGreyLine);
    addSubview(separator);

    // This area starts 10 points below the separator at y 70 and is as tall as the content is
    // wide.
    stepsArea = SarvoView::createWithFrame(VXRect(0, 81, s, s));
    addSubview(stepsArea);
    SarvoLabel* title = SarvoLabel::create(16, true);
    title->setText("获取奖励步骤");
    title->setFrame(VXRect(0, 0, title->textSize().width, title->textSize().height));
    stepsArea->addSubview(title);
    pointLabel = SarvoLabel::create(14, true);
    pointLabel->setBackgroundColor(vxColor4B{255, 0, 0, 255});
    pointLabel->setTextColor(vxColor3B{255, 255, 255});
    pointLabel->setCentred(true);
    // Right edge 6 points past the area's, top 5 below the separator.
    pointLabel->setFrame(VXRect(s + 6 - 90, -5, 90, 30));
    stepsArea->addSubview(pointLabel);

    imageView_cell->setImageURL(WallOfferModel::text(m.icon_path), true);
    nameLabel->setText(WallOfferModel::text(m.ad_subject));
    nameLabel->setFrame(VXRect(70, 0, nameLabel->textSize().width, 20));
    char points[48];
    // The total is cast to int, so 120.7 becomes 120 in the label.
    std::snprintf(points, sizeof points, "+%d积分", static_cast<int>(m.totalpoint));
    pointLabel->setText(points);
    summaryLabel->setText(WallOfferModel::text(m.ad_summary));
    summaryLabel->setFrame(VXRect(70, 30, summaryLabel->textSize().width, 20));

    // With no steps the last step's y stays 20, so the rule lands at 50.
    float lastStepY = 20;
    if (m.step_remark_list && m.step_remark_list->IsArray()) {
        int i = 0;
        for (const rapidjson::Value& step : m.step_remark_list->GetArray()) {
            SarvoButton* badge = SarvoButton::create();
            // The badge sits 2 points below its step label's top so the 16-point badge is centred
            // on the 20-point row. Its title is the index, so the first badge shows 0.
            badge->setFrame(VXRect(0, 32 + 20.f * i, 16, 16));
            badge->setBackgroundColor(vxColor4B{0, 170, 255, 255});
            badge->setEnabled(false);
            badge->setTitle(std::to_string(i), 12, vxColor3B{255, 255, 255});
            stepsArea->addSubview(badge);
            SarvoLabel* label = SarvoLabel::create(12);
            label->setFrame(VXRect(20, 30 + 20.f * i, 400, 20));
            label->setText(step.IsString() ? step.GetString() : "");
            stepsArea->addSubview(label);
            // After three steps this is 70, so the rule is at 100, the keyword box at 120 and the
            // hint at 180.
            lastStepY = 30 + 20.f * i;
            ++i;
        }
    }

    line = SarvoView::createWithFrame(VXRect(0, lastStepY + 30, s, 1));
    line->setBackgroundColor(kGreyLine);
    stepsArea->addSubview(line);
    keywordBox = SarvoButton::create();
    // The 150-point box is centred horizontally, 20 points below the rule.
    keywordBox->setFrame(VXRect((s - 150) * 0.5f, line->getFrame().origin.y + 20, 150, 50));
    keywordBox->setBackgroundColor(vxColor4B{222, 222, 222, 255});
    stepsArea->addSubview(keywordBox);
    // A long press on this text copies the keyword; the disabled badges above and this box's plain
    // button do not take that touch.
    keywordText = SarvoTextView::create(16);
    keywordText->setCentred(true);
    keywordText->setFrame(VXRect(0, 10, 150, 30));
    keywordText->setText(WallOfferModel::text(m.search_key));
    keywordBox->addSubview(keywordText);
    hintLabel = SarvoLabel::create(12);
    hintLabel->setTextColor(vxColor3B{128, 128, 128});
    hintLabel->setText("长按灰色框，拷贝关键字");
    const float hw = hintLabel->textSize().width;
    // The hint's top is 20 points below the keyword text's bottom: 10 for the text's offset, 30
    // for its height and 20 of gap.
    hintLabel->setFrame(VXRect((s - hw) * 0.5f, keywordBox->getFrame().origin.y + 10 + 30 + 20, hw, 20));
    stepsArea->addSubview(hintLabel);
}
