// GLSL ES 1.00 texts of the built-in programs. `VXGLProgram::compileShader` puts a precision
// line and the declarations of the built-in uniforms (VX_MVPMatrix, ...) in front of each.
#ifndef VEXA_SHADERS_VXSHADERS_H
#define VEXA_SHADERS_VXSHADERS_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

// Vertex texts.
extern const char* const vxPositionTextureColor_vert;   // a_position, a_texCoord, a_color
extern const char* const vxPositionColor_vert;          // a_position, a_color
extern const char* const vxPositionTexture_vert;        // a_position, a_texCoord
extern const char* const vxPositionTexture_uColor_vert; // a_position, a_texCoord
extern const char* const vxPosition_uColor_vert;        // a_position; u_color, u_pointSize
extern const char* const vxPositionColorLengthTexture_vert;  // a_position, a_texcoord, a_color

// Fragment texts.
extern const char* const vxPositionTextureColor_frag;           // texture x colour
extern const char* const vxPositionTextureColorAlphaTest_frag;  // discards alpha <= VX_alpha_value
extern const char* const vxPositionColor_frag;                  // colour
extern const char* const vxPositionTexture_frag;                // texture
extern const char* const vxPositionTexture_uColor_frag;         // texture x u_color
extern const char* const vxPositionTextureA8Color_frag;         // colour, alpha x texture alpha
extern const char* const vxPositionColorLengthTexture_frag;     // colour inside the unit circle
extern const char* const vxControlSwitch_frag;                  // u_texture with u_mask's alpha

NS_VX_END

#endif  // VEXA_SHADERS_VXSHADERS_H
