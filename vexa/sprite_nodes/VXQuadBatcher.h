// Draws consecutive plain sprites (sprites outside a batch node) that share a texture, blend
// function and the standard texture-and-colour program with one draw call, without changing what
// is drawn or in which order.
//
// While it is on, VXSprite::draw hands its quad over instead of drawing it: the quad is moved into
// eye space with the current model-view matrix and kept, together with the projection it was
// drawn under. The quads kept so far are drawn with one call as soon as anything else reaches GL
// or the GL state cache (while quads are kept, the engine's GL table flushes them before any call
// goes on, see vexa::vxgl; the state cache and the programs' uniform cache flush them before
// looking at what is set), when a quad with another texture, blend function or projection comes,
// and at the end of the director's frame. Quads of no area are dropped: they cover no pixel.
// Off by default; the application turns it on. Only the entries of vexa::vxgl it installed are put
// back when the kept quads go out: an entry replaced meanwhile (extensions loaded, a spy installed)
// stays as it was set. With nothing kept, the table is the plain one and the checks in the state
// cache are one test of a counter. Limitations: main thread only; 16-bit indices, so at most 16384
// quads a call.
#ifndef VEXA_SPRITE_NODES_VXQUADBATCHER_H
#define VEXA_SPRITE_NODES_VXQUADBATCHER_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXSprite;

class VXQuadBatcher {
public:
    /** Off also gives back the memory the kept quads used. */
    static void setEnabled(bool enabled);
    static bool isEnabled() { return s_bEnabled; }

    /** Keeps the quad of `sprite`, being drawn now, for a later call; false when the sprite must
     *  draw itself (batching off, a sprite in a batch node, another program). */
    static bool add(VXSprite* sprite) { return s_bEnabled && keep(sprite); }

    /** Draws the quads kept so far. Inline: every state change of the engine asks first. */
    static void flush() {
        if (s_uPending) drawKept();
    }

    /** Quads waiting to be drawn. */
    static unsigned pending() { return s_uPending; }

private:
    static bool keep(VXSprite* sprite);
    static void drawKept();

    static bool s_bEnabled;
    static unsigned s_uPending;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXQUADBATCHER_H
