// A small reward window: a claim button granting a diamond or ten gold, and a close button.
#ifndef TAMBER_GAME_FREEGIFT_H
#define TAMBER_GAME_FREEGIFT_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXCallFunc;
}

/** 0 and 5-7: the diamond gift ("ZorvGift"); 1-4: the gold gift ("PassGift"). */
enum FreeGiftType {
    kFreeGiftType0 = 0, kFreeGiftType1, kFreeGiftType2, kFreeGiftType3,
    kFreeGiftType4, kFreeGiftType5, kFreeGiftType6, kFreeGiftType7
};

class FreeGift : public vexa::ui::TouchGroup {
public:
    FreeGift();
    virtual ~FreeGift();

    /** `onClaim` runs after the claim button, `onClose` after the close button; either may be
     *  null. */
    static FreeGift* create(FreeGiftType type, vexa::VXCallFunc* onClaim, vexa::VXCallFunc* onClose);
    virtual bool init(FreeGiftType type, vexa::VXCallFunc* onClaim, vexa::VXCallFunc* onClose);

    /** A window torn down with its scene lets go of the callbacks (they hold the scene). */
    virtual void cleanup();

    void ActionCallBack();
    void touchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void Remove();

    bool grantsDiamond() const { return m_diamond; }

private:
    vexa::VXCallFunc* m_onClaim;
    vexa::VXCallFunc* m_onClose;
    bool m_diamond;
    bool m_answered;
    const char* m_animationFile;
};

#endif  // TAMBER_GAME_FREEGIFT_H
