#include "VXGLSpy.h"

#include "platform/VXGL.h"

namespace vexa {
namespace testkit {

namespace {
GLSpy* s_active = nullptr;

#define VX_GL_CORE(ret, name, params, args)      \
    ret GL_APIENTRY spy_##name params {           \
        GLSpy::record(#name);                     \
        return vexa::vxglDriverTable().name args; \
    }
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
}  // namespace

GLSpy::GLSpy() {
    s_active = this;
#define VX_GL_CORE(ret, name, params, args) vexa::vxgl.name = &spy_##name;
#define VX_GL_EXT(ret, name, params, args) \
    vexa::vxgl.name = vexa::vxglDriverTable().name ? &spy_##name : nullptr;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
}

GLSpy::~GLSpy() {
    vexa::vxgl = vexa::vxglDriverTable();
    s_active = nullptr;
}

void GLSpy::record(const char* name) {
    if (!s_active) return;
    s_active->m_counts[name]++;
    s_active->m_calls.emplace_back(name);
}

int GLSpy::count(const std::string& name) const {
    const std::string key = name.rfind("gl", 0) == 0 ? name.substr(2) : name;
    auto it = m_counts.find(key);
    return it == m_counts.end() ? 0 : it->second;
}

void GLSpy::reset() {
    m_counts.clear();
    m_calls.clear();
}

}  // namespace testkit
}  // namespace vexa
