// One slot of a bone's display list: the display's description, the node made from it (made
// once, whether shown or not) and, for sprites with collision contours, their detector.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDECORATIVEDISPLAY_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDECORATIVEDISPLAY_H

#include "foundation/VXObject.h"

namespace vexa {

class VXNode;

namespace extension {

class VXColliderDetector;
class VXDisplayData;

class VXDecorativeDisplay : public VXObject {
public:
    /** An empty slot, autoreleased. */
    static VXDecorativeDisplay* create();

    VXDecorativeDisplay();
    virtual ~VXDecorativeDisplay();

    virtual bool init();

    /** Each field is retained; null is allowed. */
    virtual VXNode* getDisplay() { return m_pDisplay; }
    virtual void setDisplay(VXNode* display);
    virtual VXDisplayData* getDisplayData() { return m_pDisplayData; }
    virtual void setDisplayData(VXDisplayData* data);
    virtual VXColliderDetector* getColliderDetector() { return m_pColliderDetector; }
    virtual void setColliderDetector(VXColliderDetector* detector);

private:
    VXNode* m_pDisplay;
    VXDisplayData* m_pDisplayData;
    VXColliderDetector* m_pColliderDetector;

    VXDecorativeDisplay(const VXDecorativeDisplay&) = delete;
    VXDecorativeDisplay& operator=(const VXDecorativeDisplay&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDECORATIVEDISPLAY_H
