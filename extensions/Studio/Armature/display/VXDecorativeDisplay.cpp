/*
 * Holds the three retained references of one display slot and swaps each through one helper that
 * keeps the reference counts balanced; the destructor releases whatever remains.
 */
#include "Studio/Armature/display/VXDecorativeDisplay.h"

#include "Studio/Armature/datas/VXDisplayData.h"
#include "Studio/Armature/physics/VXColliderDetector.h"
#include "base_nodes/VXNode.h"

namespace vexa {
namespace extension {

namespace {
template <typename T>
void exchange(T*& field, T* value) {
    if (field == value) return;
    // Retaining before releasing keeps the new object alive even when the old one held its only
    // other reference; null on either side is skipped.
    VX_SAFE_RETAIN(value);
    VX_SAFE_RELEASE(field);
    field = value;
}
}  // namespace

VXDecorativeDisplay* VXDecorativeDisplay::create() {
    // new gives one reference, which autorelease hands to the pool, so a caller must retain the
    // slot to keep it.
    VXDecorativeDisplay* display = new VXDecorativeDisplay();
    display->init();
    display->autorelease();
    return display;
}

VXDecorativeDisplay::VXDecorativeDisplay() : m_pDisplay(nullptr), m_pDisplayData(nullptr), m_pColliderDetector(nullptr) {}

VXDecorativeDisplay::~VXDecorativeDisplay() {
    VX_SAFE_RELEASE(m_pDisplayData);
    VX_SAFE_RELEASE(m_pDisplay);
    VX_SAFE_RELEASE(m_pColliderDetector);
}

bool VXDecorativeDisplay::init() { return true; }

void VXDecorativeDisplay::setDisplay(VXNode* display) { exchange(m_pDisplay, display); }
void VXDecorativeDisplay::setDisplayData(VXDisplayData* data) { exchange(m_pDisplayData, data); }
void VXDecorativeDisplay::setColliderDetector(VXColliderDetector* detector) { exchange(m_pColliderDetector, detector); }

}  // namespace extension
}  // namespace vexa
