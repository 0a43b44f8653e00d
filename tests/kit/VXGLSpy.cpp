/*
 * Installs wrappers into the engine's GL table that count each call by name and then call the
 * driver's function. Four texture calls get a second layer that tracks the active unit, the 2D
 * texture bound on each unit and the level-0 size uploaded to each texture, which gives the
 * running and peak texture bytes. All recording goes through the static s_active, so only the most
 * recently constructed spy records, and none does once a spy is destroyed.
 */
#include "VXGLSpy.h"

#include <algorithm>

#include "platform/VXGL.h"

namespace vexa {
namespace testkit {

namespace {
GLSpy* s_active = nullptr;

// Each entry of the function list becomes spy_<name>, which records the name as written in the
// list and then calls the driver table's function with the same arguments.
#define VX_GL_CORE(ret, name, params, args)      \
    ret GL_APIENTRY spy_##name params {           \
        GLSpy::record(#name);                     \
        return vexa::vxglDriverTable().name args; \
    }
// Extensions get the same wrapper; the constructor installs it only when the driver has that
// function.
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT

// The calls that make, bind and delete textures are also followed for the texture bytes.
void GL_APIENTRY track_ActiveTexture(GLenum texture) {
    // The plain wrapper counts the call; the note after it updates the texture bookkeeping.
    spy_ActiveTexture(texture);
    GLSpy::noteActive(texture);
}
void GL_APIENTRY track_BindTexture(GLenum target, GLuint texture) {
    spy_BindTexture(target, texture);
    GLSpy::noteBind(target, texture);
}
void GL_APIENTRY track_TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const void* pixels) {
    spy_TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    GLSpy::noteUpload(target, level, width, height, format, type);
}
void GL_APIENTRY track_DeleteTextures(GLsizei n, const GLuint* textures) {
    spy_DeleteTextures(n, textures);
    GLSpy::noteDelete(n, textures);
}

int bytesPerPixel(GLenum format, GLenum type) {
    // Packed 16-bit types are 2 bytes whatever the format. Otherwise the size follows the channel
    // count, and any other format counts as 1 byte.
    if (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_SHORT_5_6_5) return 2;
    switch (format) {
        case GL_RGBA: return 4;
        case GL_RGB: return 3;
        case GL_LUMINANCE_ALPHA: return 2;
        default: return 1;
    }
}
}  // namespace

GLSpy::GLSpy() {
    s_active = this;
#define VX_GL_CORE(ret, name, params, args) vexa::vxgl.name = &spy_##name;
#define VX_GL_EXT(ret, name, params, args) \
    vexa::vxgl.name = vexa::vxglDriverTable().name ? &spy_##name : nullptr;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
    // These must follow the include, which has just set the four entries to the plain counting
    // wrappers.
    vexa::vxgl.ActiveTexture = &track_ActiveTexture;
    vexa::vxgl.BindTexture = &track_BindTexture;
    vexa::vxgl.TexImage2D = &track_TexImage2D;
    vexa::vxgl.DeleteTextures = &track_DeleteTextures;
}

GLSpy::~GLSpy() {
    // Copying the whole driver table back undoes every wrapper at once.
    vexa::vxgl = vexa::vxglDriverTable();
    s_active = nullptr;
}

void GLSpy::record(const char* name) {
    if (!s_active) return;
    s_active->m_counts[name]++;
    s_active->m_calls.emplace_back(name);
}

void GLSpy::noteActive(unsigned unit) {
    if (s_active) s_active->m_unit = unit;
}

void GLSpy::noteBind(unsigned target, unsigned texture) {
    // Only GL_TEXTURE_2D bindings are kept, keyed by the value last passed to ActiveTexture (the
    // GL_TEXTURE0 + n enum itself).
    if (s_active && target == GL_TEXTURE_2D) s_active->m_bound[s_active->m_unit] = texture;
}

void GLSpy::noteUpload(unsigned target, int level, int width, int height, unsigned format, unsigned type) {
    if (!s_active || target != GL_TEXTURE_2D || level != 0 || width < 0 || height < 0) return;
    GLSpy& spy = *s_active;
    const unsigned texture = spy.m_bound[spy.m_unit];
    // Texture 0 means nothing is bound, and uploads to it are not counted.
    if (!texture) return;
    long long& size = spy.m_textureSizes[texture];
    // A second upload replaces the texture's old size. For example, 64 × 64 RGBA followed by 32 ×
    // 32 RGBA moves its share from 16384 to 4096 bytes.
    spy.m_textureBytes -= size;
    size = static_cast<long long>(width) * height * bytesPerPixel(format, type);
    spy.m_textureBytes += size;
    spy.m_peakTextureBytes = std::max(spy.m_peakTextureBytes, spy.m_textureBytes);
}

void GLSpy::noteDelete(int n, const unsigned* textures) {
    if (!s_active || !textures) return;
    for (int i = 0; i < n; ++i) {
        auto it = s_active->m_textureSizes.find(textures[i]);
        // Textures that had no upload counted while the spy was installed are skipped.
        if (it == s_active->m_textureSizes.end()) continue;
        s_active->m_textureBytes -= it->second;
        s_active->m_textureSizes.erase(it);
    }
}

int GLSpy::count(const std::string& name) const {
    // "glDrawElements" and "DrawElements" both look up "DrawElements".
    const std::string key = name.rfind("gl", 0) == 0 ? name.substr(2) : name;
    auto it = m_counts.find(key);
    return it == m_counts.end() ? 0 : it->second;
}

void GLSpy::reset() {
    // Texture sizes, bindings and the peak survive a reset.
    m_counts.clear();
    m_calls.clear();
}

}  // namespace testkit
}  // namespace vexa
