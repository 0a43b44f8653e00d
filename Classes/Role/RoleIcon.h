// A small character portrait of the characters screen's icon strip; it can be switched to
// another character when the strip wraps around.
#ifndef TAMBER_ROLE_ROLEICON_H
#define TAMBER_ROLE_ROLEICON_H

#include "Public/Enumerate.h"
#include "sprite_nodes/VXSprite.h"

namespace Tamber {

class RoleIcon : public vexa::VXSprite {
public:
    RoleIcon();
    virtual ~RoleIcon();

    /** Autoreleased; null when init fails. */
    static RoleIcon* create(Enumerate::PlayerStyle style, vexa::VXPoint position);
    virtual bool init(Enumerate::PlayerStyle style, vexa::VXPoint position);

    /** Shows the cached frame "roleIcon%d" of `style`. */
    void setCurStyle(Enumerate::PlayerStyle style);
    Enumerate::PlayerStyle getCurStyle() const { return mCurStyle; }

private:
    Enumerate::PlayerStyle mCurStyle;
    char mFrameNameBuffer[20];
};

}  // namespace Tamber

#endif  // TAMBER_ROLE_ROLEICON_H
