/*
 * Holds the engine's process-wide settings in a dictionary of typed values and records what the
 * current GL context supports. sharedConfiguration() creates the instance and runs init(), which
 * seeds the version and build entries. gatherGPUInfo() must then run with a context current to
 * fill the limit and feature fields and their matching "gl.*" entries. The typed getters read the
 * dictionary back, converting between value types. purgeConfiguration() drops the instance, so the
 * next call starts over with no GPU data.
 */
#include "VXConfiguration.h"

#include <cstdio>

#include "VXVersion.h"
#include "foundation/VXBool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXDouble.h"
#include "foundation/VXInteger.h"
#include "foundation/VXString.h"
#include "platform/VXImageLimits.h"

NS_VX_BEGIN

VXConfiguration* VXConfiguration::s_sharedConfiguration = nullptr;

namespace {

// The sample limit is one enum, core from OpenGL ES 3.0 and otherwise owned by these
// extensions. A GL with neither rejects the query and leaves GL_INVALID_ENUM queued for the
// next, unrelated error check to misreport.
const char* const kMaxSamplesExtensions[] = {
    "GL_APPLE_framebuffer_multisample",
    "GL_EXT_multisampled_render_to_texture",
    "GL_ANGLE_framebuffer_multisample",
    "GL_NV_framebuffer_multisample",
};
const GLenum kMaxSamples = 0x8D57;
const GLenum kMaxCombinedTextureImageUnits = 0x8B4D;

// Parses the GL_VERSION text: "OpenGL ES 3.0 ..." gives major 3 and true, while an "OpenGL ES 2.0"
// string, a text without the "OpenGL ES" prefix, or the empty text from glText all give false.
bool isES3OrLater(const char* version) {
    int major = 0, minor = 0;
    return std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2 && major >= 3;
}

// Turns a null glGetString result into an empty string, so callers can always build a VXString
// from it or parse it.
const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

VXConfiguration::VXConfiguration()
    : m_nMaxTextureSize(0),
      m_bSupportsPVRTC(false),
      m_bSupportsNPOT(false),
      m_bSupportsBGRA8888(false),
      m_bSupportsDiscardFramebuffer(false),
      m_bSupportsShareableVAO(false),
      m_nMaxSamplesAllowed(0),
      m_nMaxTextureUnits(0),
      m_bHasGLExtensions(false),
      m_pValueDict(nullptr) {}

VXConfiguration::~VXConfiguration() { VX_SAFE_RELEASE(m_pValueDict); }

VXConfiguration* VXConfiguration::sharedConfiguration() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new VXConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void VXConfiguration::purgeConfiguration() { VX_SAFE_RELEASE_NULL(s_sharedConfiguration); }

bool VXConfiguration::init() {
    // Releasing first makes a second init() start again from only these three entries, dropping
    // gathered and stored values.
    VX_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = VXDictionary::create();
    m_pValueDict->retain();
    m_pValueDict->setObject(VXString::create(vexaVersion()), "vexa.version");
    m_pValueDict->setObject(VXBool::create(false), "vexa.compiled_with_profiler");
    m_pValueDict->setObject(VXBool::create(true), "vexa.compiled_with_gl_state_cache");
    return true;
}

void VXConfiguration::gatherGPUInfo() {
    m_pValueDict->setObject(VXString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(VXString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(VXString::create(glText(GL_VERSION)), "gl.version");

    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    // Records whether GL returned any extension text at all; checkForGLExtension() answers false
    // without it.
    m_bHasGLExtensions = extensions != nullptr;
    m_sGLExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    // Images larger than any texture are then refused before they are decoded.
    vxImageMaxTextureSide().store(m_nMaxTextureSize > 0 ? static_cast<uint32_t>(m_nMaxTextureSize) : 0);
    m_pValueDict->setObject(VXInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    glGetIntegerv(kMaxCombinedTextureImageUnits, &m_nMaxTextureUnits);
    m_pValueDict->setObject(VXInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // The sample limit is queried only for ES 3 or later or when a listed extension appears. The
    // loop stops testing once one is found; with none, the limit stays 0.
    bool canQuerySamples = isES3OrLater(glText(GL_VERSION));
    for (const char* name : kMaxSamplesExtensions) canQuerySamples = canQuerySamples || checkForGLExtension(name);
    m_nMaxSamplesAllowed = 0;
    if (canQuerySamples) glGetIntegerv(kMaxSamples, &m_nMaxSamplesAllowed);
    m_pValueDict->setObject(VXInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(VXBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    m_bSupportsNPOT = true;
    m_pValueDict->setObject(VXBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(VXBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(VXBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(VXBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

bool VXConfiguration::checkForGLExtension(const std::string& searchName) const {
    // A substring search over the whole extensions text, so a name matches wherever it appears in
    // the list.
    return m_bHasGLExtensions && m_sGLExtensions.find(searchName) != std::string::npos;
}

const char* VXConfiguration::getCString(const char* key, const char* defaultValue) const {
    // The dynamic_cast treats a value of any other type as absent, so a number stored under the
    // key yields defaultValue.
    VXString* text = dynamic_cast<VXString*>(m_pValueDict->objectForKey(key));
    return text ? text->getCString() : defaultValue;
}

bool VXConfiguration::getBool(const char* key, bool defaultValue) const {
    VXObject* value = m_pValueDict->objectForKey(key);
    if (VXBool* b = dynamic_cast<VXBool*>(value)) return b->getValue();
    // A string value is converted through its own boolValue(), so text settings can serve as
    // flags.
    if (VXString* s = dynamic_cast<VXString*>(value)) return s->boolValue();
    return defaultValue;
}

double VXConfiguration::getNumber(const char* key, double defaultValue) const {
    VXObject* value = m_pValueDict->objectForKey(key);
    // Tests double first, then integer, which is how the gathered GL limits are stored, then
    // string. For example, "vexa.fps" set as the string "30" reads back as 30.0.
    if (VXDouble* d = dynamic_cast<VXDouble*>(value)) return d->getValue();
    if (VXInteger* i = dynamic_cast<VXInteger*>(value)) return i->getValue();
    if (VXString* s = dynamic_cast<VXString*>(value)) return s->doubleValue();
    return defaultValue;
}

// The dictionary takes the value first and the key second, the reverse of this method's order.
void VXConfiguration::setObject(const char* key, VXObject* value) { m_pValueDict->setObject(value, key); }

NS_VX_END
