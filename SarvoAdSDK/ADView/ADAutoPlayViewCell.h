// One page of the carousel: a white page with the ad's picture, aspect fill, clipped.
#ifndef SARVO_ADVIEW_ADAUTOPLAYVIEWCELL_H
#define SARVO_ADVIEW_ADAUTOPLAYVIEWCELL_H

#include <string>

#include "UI/SarvoView.h"

class SarvoImageView;

class ADAutoPlayViewCell : public SarvoView {
public:
    static ADAutoPlayViewCell* initWithFrame(const vexa::VXRect& frame);
    /** A bundle image name when `isFromLocal`, else an address (cached pictures first; a new
     *  download is kept in memory only). */
    void setDataOfAD(const std::string& picture, bool isFromLocal);
    SarvoImageView* showImageView = nullptr;
    void layoutSubviews() override;

private:
    ADAutoPlayViewCell() = default;
};

#endif  // SARVO_ADVIEW_ADAUTOPLAYVIEWCELL_H
