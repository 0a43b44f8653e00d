// One text rendering request, passed from the system-font label through the texture to the
// text rasteriser, and the text alignments it carries.
#ifndef VEXA_PLATFORM_VXFONTDEFINITION_H
#define VEXA_PLATFORM_VXFONTDEFINITION_H

#include <string>

#include "foundation/VXGeometry.h"
#include "vxTypes.h"

NS_VX_BEGIN

typedef enum {
    kVXTextAlignmentLeft = 0,
    kVXTextAlignmentCenter = 1,
    kVXTextAlignmentRight = 2,
} VXTextAlignment;

typedef enum {
    kVXVerticalTextAlignmentTop = 0,
    kVXVerticalTextAlignmentCenter = 1,
    kVXVerticalTextAlignmentBottom = 2,
} VXVerticalTextAlignment;

typedef struct _vxFontDefinition {
    std::string m_fontName;
    /** In pixels. */
    int m_fontSize = 0;
    VXTextAlignment m_alignment = kVXTextAlignmentCenter;
    VXVerticalTextAlignment m_vertAlignment = kVXVerticalTextAlignmentTop;
    /** Text box in pixels; (0, 0) fits the box to the text. */
    VXSize m_dimensions = VXSize(0.0f, 0.0f);
    vxColor3B m_fontFillColor = {255, 255, 255};
    bool m_shadowEnabled = false;
    /** In pixels. */
    VXSize m_shadowOffset = VXSize(0.0f, 0.0f);
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
    bool m_strokeEnabled = false;
    vxColor3B m_strokeColor = {0, 0, 0};
    /** Outline width in pixels. */
    float m_strokeSize = 0.0f;
} vxFontDefinition;

NS_VX_END

#endif  // VEXA_PLATFORM_VXFONTDEFINITION_H
