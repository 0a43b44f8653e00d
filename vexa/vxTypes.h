// Plain records shared by the renderers: colours, blend factors, vertex layouts and quads.
// The vertex records are fed to GL as client arrays and vertex buffers, so their sizes and
// offsets are fixed and checked below.
#ifndef VEXA_VXTYPES_H
#define VEXA_VXTYPES_H

#include <cstddef>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Colour of three unsigned bytes. */
typedef struct _vxColor3B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
} vxColor3B;

static inline vxColor3B vxc3(unsigned char r, unsigned char g, unsigned char b) {
    vxColor3B c = {r, g, b};
    return c;
}

static const vxColor3B vxWHITE = {255, 255, 255};
static const vxColor3B vxGRAY = {166, 166, 166};
static const vxColor3B vxBLACK = {0, 0, 0};

/** Colour with alpha, four unsigned bytes. */
typedef struct _vxColor4B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
} vxColor4B;

static inline vxColor4B vxc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    vxColor4B c = {r, g, b, a};
    return c;
}

/** Colour with alpha, four floats from 0 to 1. */
typedef struct _vxColor4F {
    float r;
    float g;
    float b;
    float a;
} vxColor4F;

static inline vxColor4F vxc4f(float r, float g, float b, float a) {
    vxColor4F c = {r, g, b, a};
    return c;
}

/** A pair of GL blending factors (GL_ONE, GL_ONE_MINUS_SRC_ALPHA, ...). */
typedef struct _vxBlendFunc {
    unsigned int src;
    unsigned int dst;
} vxBlendFunc;

typedef struct _vxVertex2F {
    float x;
    float y;
} vxVertex2F;

typedef struct _vxVertex3F {
    float x;
    float y;
    float z;
} vxVertex3F;

typedef struct _vxTex2F {
    float u;
    float v;
} vxTex2F;

/** Textured 3D vertex: sprites, atlases and particles (stride 24). */
typedef struct _vxV3F_C4B_T2F {
    vxVertex3F vertices;
    vxColor4B colors;
    vxTex2F texCoords;
} vxV3F_C4B_T2F;

/** Textured 2D vertex: draw node and progress timer (stride 20). */
typedef struct _vxV2F_C4B_T2F {
    vxVertex2F vertices;
    vxColor4B colors;
    vxTex2F texCoords;
} vxV2F_C4B_T2F;

/** Four textured 3D vertices: top-left, bottom-left, top-right, bottom-right. */
typedef struct _vxV3F_C4B_T2F_Quad {
    vxV3F_C4B_T2F tl;
    vxV3F_C4B_T2F bl;
    vxV3F_C4B_T2F tr;
    vxV3F_C4B_T2F br;
} vxV3F_C4B_T2F_Quad;

static_assert(sizeof(vxColor3B) == 3, "colour of three bytes");
static_assert(sizeof(vxColor4B) == 4, "colour of four bytes");
static_assert(sizeof(vxColor4F) == 16, "colour of four floats");
static_assert(sizeof(vxBlendFunc) == 8, "two 32-bit blend factors");
static_assert(sizeof(vxV3F_C4B_T2F) == 24, "textured 3D vertex");
static_assert(offsetof(vxV3F_C4B_T2F, colors) == 12, "textured 3D vertex: colour");
static_assert(offsetof(vxV3F_C4B_T2F, texCoords) == 16, "textured 3D vertex: texture coordinates");
static_assert(sizeof(vxV2F_C4B_T2F) == 20, "textured 2D vertex");
static_assert(offsetof(vxV2F_C4B_T2F, colors) == 8, "textured 2D vertex: colour");
static_assert(offsetof(vxV2F_C4B_T2F, texCoords) == 12, "textured 2D vertex: texture coordinates");
static_assert(sizeof(vxV3F_C4B_T2F_Quad) == 96, "quad of four textured 3D vertices");

NS_VX_END

#endif  // VEXA_VXTYPES_H
