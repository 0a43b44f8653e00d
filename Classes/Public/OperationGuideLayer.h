// The first-run tutorial veil: darkens the window except a hole over the widget of the current
// step, points a hand at it and lets touches through only inside the hole. The host screen adds
// it at half the window size (its origin at the window's centre) and asks for the saved step.
#ifndef TAMBER_PUBLIC_OPERATIONGUIDELAYER_H
#define TAMBER_PUBLIC_OPERATIONGUIDELAYER_H

#include "Studio/GUI/TouchGroup.h"
#include "foundation/VXGeometry.h"

namespace vexa {
class VXRenderTexture;
class VXSprite;
}  // namespace vexa

namespace Tamber {

class OperationGuideLayer : public vexa::ui::TouchGroup {
public:
    /** Tag of the pointing hand among the layer's children. */
    static const int kHandTag = 911;

    OperationGuideLayer();
    virtual ~OperationGuideLayer();

    static OperationGuideLayer* create();
    /** The touch group, a transparent window-sized veil at the origin, touch on. */
    virtual bool init();
    /** Raises the saved "TeacherStep" and shows step `step` (1 to 8); steps outside that range
     *  leave the veil and the hand as they are. */
    void SetHighLightRect(int step);
    /** Claims (swallows) touches that begin outside the hole; lets the others through. */
    virtual bool vxTouchBegan(vexa::VXTouch* touch, vexa::VXEvent* event);

    const vexa::VXRect& getHighLightRect() const { return mHighLightRect; }
    vexa::VXRenderTexture* getRenderTexture() const { return mRenderTexture; }

protected:
    vexa::VXRenderTexture* mRenderTexture;
    vexa::VXRect mHighLightRect;
    vexa::VXSprite* mHighLightSprite;
};

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_OPERATIONGUIDELAYER_H
