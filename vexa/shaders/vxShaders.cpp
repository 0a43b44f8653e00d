/*
 * Holds the GLSL texts of the built-in programs as raw string literals, which VXShaderCache pairs
 * into programs. The vertex texts read the attributes that the cache binds to fixed indices. They
 * pass colour and texture coordinates on through varyings whose names the paired fragment text
 * must repeat. The #ifdef GL_ES branches keep precision qualifiers to GL ES builds.
 */
#include "shaders/vxShaders.h"

NS_VX_BEGIN

const char* const vxPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = VX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const vxPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = VX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const vxPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = VX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Same body as vxPositionTexture_vert; the colour comes from u_color in the paired fragment text.
const char* const vxPositionTexture_uColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = VX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// The caller sets u_color and u_pointSize; gl_PointSize matters only when drawing points.
const char* const vxPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = VX_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Premultiplies the colour by its alpha: a_color (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5).
const char* const vxPositionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = VX_MVPMatrix * a_position;
}
)";

const char* const vxPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(VX_Texture0, v_texCoord);
}
)";

// With VX_alpha_value 0.5, a texel whose alpha is exactly 0.5 is discarded; with 0, only fully
// transparent texels are.
const char* const vxPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D VX_Texture0;
uniform float VX_alpha_value;

void main()
{
    vec4 texColor = texture2D(VX_Texture0, v_texCoord);
    if (texColor.a <= VX_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Also the fragment text of the Position_uColor program, whose vertex text fills v_fragmentColor
// from u_color.
const char* const vxPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const vxPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main()
{
    gl_FragColor = texture2D(VX_Texture0, v_texCoord);
}
)";

const char* const vxPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main()
{
    gl_FragColor = texture2D(VX_Texture0, v_texCoord) * u_color;
}
)";

// Uses only the texture's alpha; the colour channels come from the vertex colour.
const char* const vxPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(VX_Texture0, v_texCoord).a);
}
)";

// step(0.0, x) is 1 for x >= 0. So v_texcoord (0.6, 0.8) has length 1 and keeps the colour, while
// (0.8, 0.8) has length about 1.13 and gives transparent black.
const char* const vxPositionColorLengthTexture_frag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Neither sampler is VX_Texture0, so updateUniforms does not set them. A sampler uniform starts at
// unit 0 after linking, so both read unit 0 until the caller points u_mask at another unit.
const char* const vxControlSwitch_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.r, texColor.g, texColor.b, maskColor.a * texColor.a);
}
)";

NS_VX_END
