// OpenGL ES 2.0 for the engine.
//
// Every gl* call made by engine code goes through the table `vexa::vxgl`, so a test can
// swap in a counting spy and see exactly which calls reach the driver. Core entry points
// are bound to libGLESv2 at start; extension entry points (vertex array objects, buffer
// mapping, frame-buffer discard, multisample storage) stay null until
// `vxglLoadExtensions` finds them, after a context is current and its extension string
// names them.
#ifndef VEXA_PLATFORM_VXGL_H
#define VEXA_PLATFORM_VXGL_H

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace vexa {

struct VXGLTable {
#define VX_GL_CORE(ret, name, params, args) ret(GL_APIENTRY* name) params;
#define VX_GL_EXT(ret, name, params, args) ret(GL_APIENTRY* name) params;
#include "VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
};

/** The table engine GL calls go through. */
extern VXGLTable vxgl;

/** The table as bound to the real driver (a spy keeps calling through this). */
const VXGLTable& vxglDriverTable();

/** Looks up the extension entry points with `getProcAddress` for the current context.
 *  Entry points whose extension the context lacks stay null. */
void vxglLoadExtensions(void* (*getProcAddress)(const char*));

/** True when the current context's extension string names `extension` exactly. */
bool vxglHasExtension(const char* extension);

}  // namespace vexa

#ifndef VX_GL_NO_REDIRECT
#include "VXGLRedirect.inc"
#endif

#endif  // VEXA_PLATFORM_VXGL_H
