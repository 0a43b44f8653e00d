// The built-in GL programs, built together at first use and handed out by key.
#ifndef VEXA_SHADERS_VXSHADERCACHE_H
#define VEXA_SHADERS_VXSHADERCACHE_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXDictionary;
class VXGLProgram;

/** Types of the built-in programs, in the order they are built. */
enum {
    kVXShaderType_PositionTextureColor,
    kVXShaderType_PositionTextureColorAlphaTest,
    kVXShaderType_PositionColor,
    kVXShaderType_PositionTexture,
    kVXShaderType_PositionTexture_uColor,
    kVXShaderType_PositionTextureA8Color,
    kVXShaderType_Position_uColor,
    kVXShaderType_PositionLengthTextureColor,
    kVXShaderType_ControlSwitch,
    kVXShaderType_MAX,
};

class VXShaderCache : public VXObject {
public:
    VXShaderCache();
    virtual ~VXShaderCache();

    /** The process-wide cache; builds the nine programs on first use. */
    static VXShaderCache* sharedShaderCache();
    /** Releases the cache and its programs; the next `sharedShaderCache` builds them again. */
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    /** Builds program `type` (0 to 8) into `program`; false when it failed to compile or link. */
    bool loadDefaultShader(VXGLProgram* program, int type);

    /** The program stored under `key`, not owned by the caller; null for an unknown key or a
     *  program that failed to build. */
    VXGLProgram* programForKey(const char* key);

private:
    VXDictionary* m_pPrograms;
};

NS_VX_END

#endif  // VEXA_SHADERS_VXSHADERCACHE_H
