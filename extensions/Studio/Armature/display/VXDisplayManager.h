// The displays of one bone: one slot per display of its bone data, every node made in advance,
// and the current display chosen by index. Switching creates nothing.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYMANAGER_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYMANAGER_H

#include "foundation/VXArray.h"
#include "foundation/VXGeometry.h"

namespace vexa {

class VXNode;

namespace extension {

class VXBone;
class VXBoneData;
class VXDecorativeDisplay;

class VXDisplayManager : public VXObject {
public:
    VXDisplayManager();
    virtual ~VXDisplayManager();

    /** Builds the list from the bone's bone data; true. */
    bool init(VXBone* bone);

    /** One slot per display of the bone data (none without bone data). A display shown from
     *  the old list is taken off first. */
    virtual void initDisplayList(VXBoneData* boneData);

    /**
     * Shows the display at `index` (a negative index shows none) and stores `force`: while it
     * is set, key frames do not change the display. An index beyond the list is refused with
     * a log line and changes nothing else.
     */
    void changeDisplayWithIndex(int index, bool force);

    /** Makes the slot current: its detector active, its node (a nested armature linked to
     *  the bone, a particle system restarted) given the bone's colour and the visibility. */
    virtual void setCurrentDecorativeDisplay(VXDecorativeDisplay* decorativeDisplay);
    virtual VXDecorativeDisplay* getCurrentDecorativeDisplay() { return m_pCurrentDecoDisplay; }
    /** The slot at `index`, or null outside the list. */
    virtual VXDecorativeDisplay* getDecorativeDisplayByIndex(int index);

    /** The current node (retained while current) and its display type (3: none). */
    VXNode* getDisplayRenderNode() { return m_pDisplayRenderNode; }
    int getDisplayRenderNodeType() { return m_eDisplayType; }

    /** Ignored while no node is current. */
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_bVisible; }

    /** The current node's bounding box in the armature's space, or (0, 0, 0, 0). */
    VXRect getBoundingBox();

    /** Whether a world point hits the current sprite display (see the implementation). */
    virtual bool containPoint(VXPoint& point);
    virtual bool containPoint(float x, float y);

    virtual bool getForceChangeDisplay() const { return m_bForceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_bForceChangeDisplay = force; }

protected:
    VXArray* m_pDecoDisplayList;
    VXNode* m_pDisplayRenderNode;
    int m_eDisplayType;
    VXDecorativeDisplay* m_pCurrentDecoDisplay;
    int m_iDisplayIndex;
    bool m_bForceChangeDisplay;
    bool m_bVisible;
    VXBone* m_pBone;

private:
    VXDisplayManager(const VXDisplayManager&) = delete;
    VXDisplayManager& operator=(const VXDisplayManager&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYMANAGER_H
