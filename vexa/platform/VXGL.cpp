/*
 * Builds the table of GL entry points: core ones taken from the linked driver functions, extension
 * ones null until vxglLoadExtensions fills them from advertised extensions. s_driver holds the
 * real driver entries, returned by vxglDriverTable. vxgl is a separate copy in which a spy may
 * replace entries. Loading extensions writes s_driver, then copies only its extension slots into
 * vxgl.
 */
#define VX_GL_NO_REDIRECT
#include "platform/VXGL.h"

#include <cstring>

#include "platform/VXCommon.h"

namespace vexa {

namespace {

VXGLTable makeDriverTable() {
    VXGLTable t{};
// Each function listed in the include expands to one assignment; core slots get the address of the
// matching global gl function, extension slots stay null.
#define VX_GL_CORE(ret, name, params, args) t.name = &::gl##name;
#define VX_GL_EXT(ret, name, params, args) t.name = nullptr;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
    return t;
}

VXGLTable s_driver = makeDriverTable();

}  // namespace

// Initialised after s_driver, because both are defined in this translation unit and s_driver comes
// first.
VXGLTable vxgl = s_driver;

const VXGLTable& vxglDriverTable() { return s_driver; }

bool vxglHasExtension(const char* extension) {
    if (!extension || !*extension) return false;
    // A null string gives false below.
    const char* all = reinterpret_cast<const char*>(s_driver.GetString(GL_EXTENSIONS));
    if (!all) return false;
    const size_t n = std::strlen(extension);
    // Each hit must be a whole space-separated name. Searching "GL_EXT_foo" in "GL_EXT_foobar
    // GL_EXT_foo" rejects the first hit for its end and moves past it to accept the second.
    for (const char* p = all; (p = std::strstr(p, extension)) != nullptr; p += n) {
        const bool startsWord = p == all || p[-1] == ' ';
        const bool endsWord = p[n] == ' ' || p[n] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

void vxglLoadExtensions(void* (*getProcAddress)(const char*)) {
    struct Ext {
        const char* extension;
        const char* symbol;
        void** slot;
    };
    // Each entry point is taken only when its extension is advertised: a driver may export
    // symbols it does not support for the current context.
    const Ext wanted[] = {
        {"GL_OES_vertex_array_object", "glGenVertexArraysOES", reinterpret_cast<void**>(&s_driver.GenVertexArraysOES)},
        {"GL_OES_vertex_array_object", "glBindVertexArrayOES", reinterpret_cast<void**>(&s_driver.BindVertexArrayOES)},
        {"GL_OES_vertex_array_object", "glDeleteVertexArraysOES", reinterpret_cast<void**>(&s_driver.DeleteVertexArraysOES)},
        {"GL_OES_vertex_array_object", "glIsVertexArrayOES", reinterpret_cast<void**>(&s_driver.IsVertexArrayOES)},
        {"GL_OES_mapbuffer", "glMapBufferOES", reinterpret_cast<void**>(&s_driver.MapBufferOES)},
        {"GL_OES_mapbuffer", "glUnmapBufferOES", reinterpret_cast<void**>(&s_driver.UnmapBufferOES)},
        {"GL_OES_mapbuffer", "glGetBufferPointervOES", reinterpret_cast<void**>(&s_driver.GetBufferPointervOES)},
        {"GL_EXT_discard_framebuffer", "glDiscardFramebufferEXT", reinterpret_cast<void**>(&s_driver.DiscardFramebufferEXT)},
        {"GL_EXT_multisampled_render_to_texture", "glRenderbufferStorageMultisampleEXT",
         reinterpret_cast<void**>(&s_driver.RenderbufferStorageMultisampleEXT)},
    };
    // An extension that is not advertised, or a null getProcAddress, leaves its slot null, so
    // loading again for another context clears stale pointers.
    for (const Ext& e : wanted) {
        *e.slot = vxglHasExtension(e.extension) && getProcAddress ? getProcAddress(e.symbol) : nullptr;
    }
    // Keep whatever a spy installed for the core entry points; refresh the extension slots.
#define VX_GL_CORE(ret, name, params, args)
// Only extension slots are copied into vxgl; its core slots keep whatever they hold.
#define VX_GL_EXT(ret, name, params, args) vxgl.name = s_driver.name;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
}

}  // namespace vexa
