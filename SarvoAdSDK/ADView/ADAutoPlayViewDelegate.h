// What a carousel asks its owner. The list and the interval are required; the rest optional
// (`answers...` tells whether the owner answers the optional question).
#ifndef SARVO_ADVIEW_ADAUTOPLAYVIEWDELEGATE_H
#define SARVO_ADVIEW_ADAUTOPLAYVIEWDELEGATE_H

#include <cstdint>
#include <vector>

#include "Tools/SarvoJSON.h"

class ADAutoPlayView;

class ADAutoPlayViewDelegate {
public:
    virtual ~ADAutoPlayViewDelegate() = default;
    virtual std::vector<SarvoAdRecord> getADSourceAutoPlayView(ADAutoPlayView* view) = 0;
    virtual double getTheTimeToAutoADShow() = 0;

    virtual bool answersAdSourceOrigin() { return false; }
    virtual int64_t adSourceOrigin() { return 0; }
    virtual bool answersADScrollDirction() { return false; }
    virtual int64_t getADScrollDirction() { return 1; }
    virtual bool answersClickADEvent() { return false; }
    virtual void clickADEvent(ADAutoPlayView*, const SarvoAdRecord&) {}
};

#endif  // SARVO_ADVIEW_ADAUTOPLAYVIEWDELEGATE_H
