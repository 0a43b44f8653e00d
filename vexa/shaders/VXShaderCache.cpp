/*
 * Builds the nine built-in GL programs once and hands them out by key. sharedShaderCache creates
 * the process-wide instance and calls init, which makes the dictionary and runs
 * loadDefaultShaders. That function walks kBuiltins by type and calls loadDefaultShader for each
 * row, which compiles the texts, binds the row's attribute indices, links and reads the uniforms,
 * in that order. Only programs that built are stored, so programForKey returns null for one that
 * failed.
 */
#include "shaders/VXShaderCache.h"

#include "foundation/VXDictionary.h"
#include "platform/VXCommon.h"
#include "shaders/VXGLProgram.h"
#include "shaders/vxGLStateCache.h"
#include "shaders/vxShaders.h"

NS_VX_BEGIN

namespace {

// Null until the first sharedShaderCache call, and null again after purgeSharedShaderCache.
VXShaderCache* s_sharedShaderCache = nullptr;

struct AttributeBinding {
    const char* name;
    unsigned index;
};

// One table row: the cache key, the addresses of the vertex and fragment text pointers (read only
// when the row is built), and the first attributeCount entries of attributes, which are bound
// before linking.
struct BuiltinProgram {
    const char* key;
    const char* const* vert;
    const char* const* frag;
    AttributeBinding attributes[3];
    int attributeCount;
};

// Indexed by kVXShaderType value, so the rows must stay in that enum's order. A row's unused
// attribute slots are zero and never read, because attributeCount ends the binding loop. The
// PositionLengthTextureColor row binds "a_texcoord" in lower case, the name its vertex text
// declares.
const BuiltinProgram kBuiltins[kVXShaderType_MAX] = {
    {kVXShader_PositionTextureColor, &vxPositionTextureColor_vert, &vxPositionTextureColor_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position},
      {kVXAttributeNameColor, kVXVertexAttrib_Color},
      {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     3},
    {kVXShader_PositionTextureColorAlphaTest, &vxPositionTextureColor_vert, &vxPositionTextureColorAlphaTest_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position},
      {kVXAttributeNameColor, kVXVertexAttrib_Color},
      {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     3},
    {kVXShader_PositionColor, &vxPositionColor_vert, &vxPositionColor_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position}, {kVXAttributeNameColor, kVXVertexAttrib_Color}},
     2},
    {kVXShader_PositionTexture, &vxPositionTexture_vert, &vxPositionTexture_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position}, {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     2},
    {kVXShader_PositionTexture_uColor, &vxPositionTexture_uColor_vert, &vxPositionTexture_uColor_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position}, {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     2},
    {kVXShader_PositionTextureA8Color, &vxPositionTextureColor_vert, &vxPositionTextureA8Color_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position},
      {kVXAttributeNameColor, kVXVertexAttrib_Color},
      {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     3},
    {kVXShader_Position_uColor, &vxPosition_uColor_vert, &vxPositionColor_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position}},
     1},
    {kVXShader_PositionLengthTextureColor, &vxPositionColorLengthTexture_vert, &vxPositionColorLengthTexture_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position},
      {"a_texcoord", kVXVertexAttrib_TexCoords},
      {kVXAttributeNameColor, kVXVertexAttrib_Color}},
     3},
    {kVXShader_ControlSwitch, &vxPositionTextureColor_vert, &vxControlSwitch_frag,
     {{kVXAttributeNamePosition, kVXVertexAttrib_Position},
      {kVXAttributeNameColor, kVXVertexAttrib_Color},
      {kVXAttributeNameTexCoord, kVXVertexAttrib_TexCoords}},
     3},
};

}  // namespace

VXShaderCache::VXShaderCache() : m_pPrograms(nullptr) {}

VXShaderCache::~VXShaderCache() { VX_SAFE_RELEASE(m_pPrograms); }

VXShaderCache* VXShaderCache::sharedShaderCache() {
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new VXShaderCache();
        s_sharedShaderCache->init();
    }
    return s_sharedShaderCache;
}

void VXShaderCache::purgeSharedShaderCache() { VX_SAFE_RELEASE_NULL(s_sharedShaderCache); }

bool VXShaderCache::init() {
    // The dictionary must exist before loadDefaultShaders runs, because that function stores into
    // it.
    m_pPrograms = new VXDictionary();
    loadDefaultShaders();
    return true;
}

void VXShaderCache::loadDefaultShaders() {
    for (int type = 0; type < kVXShaderType_MAX; ++type) {
        VXGLProgram* program = new VXGLProgram();
        // A program that failed to build is left out: its users get null, not a broken program.
        if (loadDefaultShader(program, type)) m_pPrograms->setObject(program, kBuiltins[type].key);
        // Drops the reference taken by new in both outcomes, so a program that failed to build has
        // no holder left here.
        program->release();
    }
}

bool VXShaderCache::loadDefaultShader(VXGLProgram* program, int type) {
    if (!program || type < 0 || type >= kVXShaderType_MAX) return false;
    const BuiltinProgram& builtin = kBuiltins[type];
    if (!program->initWithVertexShaderByteArray(*builtin.vert, *builtin.frag)) {
        VXLog("VXShaderCache: program \"%s\" did not compile", builtin.key);
        return false;
    }
    for (int i = 0; i < builtin.attributeCount; ++i) {
        // Attribute bindings take effect at link time, so they must be made before the link below.
        program->addAttribute(builtin.attributes[i].name, builtin.attributes[i].index);
    }
    if (!program->link()) {
        VXLog("VXShaderCache: program \"%s\" did not link", builtin.key);
        return false;
    }
    // Needs a linked program, since uniform locations exist only after linking.
    program->updateUniforms();
    return true;
}

VXGLProgram* VXShaderCache::programForKey(const char* key) {
    // m_pPrograms is null only on a cache that never ran init.
    if (!key || !m_pPrograms) return nullptr;
    return static_cast<VXGLProgram*>(m_pPrograms->objectForKey(key));
}

NS_VX_END
