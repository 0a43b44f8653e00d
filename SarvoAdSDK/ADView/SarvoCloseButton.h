// The carousel's round close button: 32 x 32 points, a dark disc with a white ring and a white
// cross, each with a black shadow. The picture is drawn once per process, by the first button,
// and shared.
#ifndef SARVO_ADVIEW_SARVOCLOSEBUTTON_H
#define SARVO_ADVIEW_SARVOCLOSEBUTTON_H

#include "UI/SarvoButton.h"

namespace vexa {
class VXImage;
}

class SarvoCloseButton : public SarvoButton {
public:
    static SarvoCloseButton* create();
    bool init() override;

    /** The shared close picture (straight-alpha RGBA, 32 x 32 points at the screen's scale). */
    static vexa::VXImage* closeButtonImage();

private:
    SarvoCloseButton() = default;
    static vexa::VXImage* drawCloseImage(float scale);
};

#endif  // SARVO_ADVIEW_SARVOCLOSEBUTTON_H
