// What the image widgets share about their renderers: a plain sprite or, in nine-slice mode, a
// nine-slice sprite, loaded from an image file or a sprite-frame name, fitted and flipped.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGERENDERERS_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGERENDERERS_H

#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {

/** A new empty renderer of the mode's kind (autoreleased). */
VXNode* createImageRenderer(bool scale9);

/** Loads `name` into the renderer, a VXScale9Sprite when `scale9` is set and a VXSprite when
 *  not: type 0 an image file, 1 a sprite-frame name; any other type loads nothing. A name that
 *  does not load leaves the renderer as it was (the renderer logs why). */
void loadImageRenderer(VXNode* renderer, bool scale9, const char* name, TextureResType type);

/** Scales a plain renderer showing an image of `textureSize` so that it fills `size`, and
 *  returns the scales in `sx`, `sy`. An image without area gets scale 1 and false is returned
 *  (`sx`, `sy` untouched). */
bool fitRendererToSize(VXNode* renderer, const VXSize& textureSize, const VXSize& size, float* sx = nullptr,
                       float* sy = nullptr);

/** Nine-slice renderers follow the widget's size: switching nine-slice on stops ignoring the
 *  size and keeps the former choice in `prevIgnoreSize`, which switching it off restores. */
void followScale9Switch(Widget* widget, bool scale9, bool* prevIgnoreSize);

/** Mirrors a renderer: a nine-slice one by the sign of its scale, a sprite by its flip. */
void flipImageRendererX(VXNode* renderer, bool scale9, bool flipped);
void flipImageRendererY(VXNode* renderer, bool scale9, bool flipped);

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGERENDERERS_H
