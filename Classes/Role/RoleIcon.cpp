/*
 * Shows one portrait of the icon strip. `init` sets the style through `setCurStyle`, which formats
 * "roleIcon<style>" into the member buffer and shows that cached frame. When the frame is missing
 * it only logs and keeps the current picture.
 */
#include "Role/RoleIcon.h"

#include <cstdio>

#include "sprite_nodes/VXSpriteFrameCache.h"
#include "vexa.h"

using namespace vexa;

namespace Tamber {

// The style stays at this default until `init` calls `setCurStyle`.
RoleIcon::RoleIcon() : mCurStyle(Enumerate::kPlayerStyleHero) { mFrameNameBuffer[0] = '\0'; }

RoleIcon::~RoleIcon() {}

RoleIcon* RoleIcon::create(Enumerate::PlayerStyle style, VXPoint position) {
    RoleIcon* icon = new RoleIcon();
    if (icon->init(style, position)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

bool RoleIcon::init(Enumerate::PlayerStyle style, VXPoint position) {
    if (!VXSprite::init()) return false;
    setCurStyle(style);
    setAnchorPoint(VXPoint(0.5f, 0.5f));
    setPosition(position);
    return true;
}

void RoleIcon::setCurStyle(Enumerate::PlayerStyle style) {
    // The style is stored even when its frame is missing, so the strip's wrap arithmetic still
    // works from it.
    mCurStyle = style;
    std::snprintf(mFrameNameBuffer, sizeof mFrameNameBuffer, "roleIcon%d", static_cast<int>(style));
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(mFrameNameBuffer);
    if (frame)
        setDisplayFrame(frame);
    else
        VXLog("RoleIcon: no sprite frame %s", mFrameNameBuffer);
}

}  // namespace Tamber
