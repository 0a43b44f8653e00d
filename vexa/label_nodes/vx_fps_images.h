// The digits of the statistics labels: a 256 x 32 RGBA PNG holding ".", "/" and "0" to "9" in
// white, one character per 12-pixel cell from the left edge.
#ifndef VEXA_LABEL_NODES_VX_FPS_IMAGES_H
#define VEXA_LABEL_NODES_VX_FPS_IMAGES_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

extern const unsigned char vx_fps_images_png[];
/** Bytes of vx_fps_images_png. */
unsigned int vx_fps_images_len();

NS_VX_END

#endif  // VEXA_LABEL_NODES_VX_FPS_IMAGES_H
