// The carousel's repeating timer, on the director's scheduler (so it follows the engine's
// clock). While scheduled, the scheduler holds the tool.
#ifndef SARVO_ADVIEW_ADAUTOPLAYTIMERTOOL_H
#define SARVO_ADVIEW_ADAUTOPLAYTIMERTOOL_H

#include <functional>

#include "foundation/VXObject.h"

class ADAutoPlayTimerTool : public vexa::VXObject {
public:
    static ADAutoPlayTimerTool* create();
    ~ADAutoPlayTimerTool() override;

    /** A repeating timer of `seconds`, not yet scheduled, unless one exists. */
    void initTimerWithTimeInterval(double seconds);
    /** Forgets the current timer; a positive interval prepares a new one. */
    void adAutoPlayTime(double seconds);
    void adAutoPlayBegin();
    void adAutoPlayStop();
    void adAutoPlayPause() { adAutoPlayStop(); }
    void adAutoPlayResume() { adAutoPlayBegin(); }
    void autoPlayAction(float dt);

    bool isScheduled() const { return m_scheduled; }
    bool hasTimer() const { return m_hasTimer; }
    double interval() const { return m_interval; }

    std::function<void()> block;

private:
    ADAutoPlayTimerTool() = default;
    bool m_hasTimer = false;
    bool m_scheduled = false;
    double m_interval = 0;
};

#endif  // SARVO_ADVIEW_ADAUTOPLAYTIMERTOOL_H
