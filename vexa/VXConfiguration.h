// The engine's configuration values and what the GPU can do.
#ifndef VEXA_VXCONFIGURATION_H
#define VEXA_VXCONFIGURATION_H

#include <string>

#include "foundation/VXObject.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

class VXDictionary;

/** Process-wide, created on first use. The GPU fields stay zero until gatherGPUInfo runs
 *  with a GL context current. */
class VXConfiguration : public VXObject {
public:
    static VXConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~VXConfiguration() override;

    bool init();

    /** Reads the GL strings, limits and extension flags into the fields and values
     *  ("gl.vendor", "gl.max_texture_size", "gl.supports_NPOT", ...); gathering again
     *  refreshes them. Leaves no GL error behind. */
    void gatherGPUInfo();
    /** Kept for callers; the dump goes nowhere. */
    void dumpInfo() const {}

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    /** Always true once gathered. */
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    /** Substring test on the GL extensions text; false before gathering. */
    bool checkForGLExtension(const std::string& searchName) const;

    /** A string value's text, else `defaultValue` (also for an absent key). */
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    /** A VXBool, or a VXString's boolValue; else `defaultValue`. */
    bool getBool(const char* key, bool defaultValue = false) const;
    /** A VXDouble, a VXInteger, or a VXString's doubleValue; else `defaultValue`. */
    double getNumber(const char* key, double defaultValue = 0.0) const;
    /** Stores `value` (retained) under `key`, replacing what was there. */
    void setObject(const char* key, VXObject* value);

private:
    VXConfiguration();

    static VXConfiguration* s_sharedConfiguration;

    GLint m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    GLint m_nMaxSamplesAllowed;
    GLint m_nMaxTextureUnits;
    std::string m_sGLExtensions;  // copied: stays valid after the context goes
    bool m_bHasGLExtensions;
    VXDictionary* m_pValueDict;
};

NS_VX_END

#endif  // VEXA_VXCONFIGURATION_H
