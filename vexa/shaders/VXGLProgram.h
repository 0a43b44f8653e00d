// One linked GL program: its built-in uniforms (projection, model-view and their product,
// time, random, sampler 0) and a per-program cache of uniform values, so that a value
// equal to the last one uploaded to a location never reaches GL.
#ifndef VEXA_SHADERS_VXGLPROGRAM_H
#define VEXA_SHADERS_VXGLPROGRAM_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Indices of the built-in uniforms in `VXGLProgram::m_uUniforms`. */
enum {
    kVXUniformPMatrix,
    kVXUniformMVMatrix,
    kVXUniformMVPMatrix,
    kVXUniformTime,
    kVXUniformSinTime,
    kVXUniformCosTime,
    kVXUniformRandom01,
    kVXUniformSampler,
    kVXUniform_MAX,
};

// Keys of the built-in programs in the shader cache.
#define kVXShader_PositionTextureColor "ShaderPositionTextureColor"
#define kVXShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kVXShader_PositionColor "ShaderPositionColor"
#define kVXShader_PositionTexture "ShaderPositionTexture"
#define kVXShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kVXShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kVXShader_Position_uColor "ShaderPosition_uColor"
#define kVXShader_PositionLengthTextureColor "ShaderPositionLengthTextureColor"
#define kVXShader_ControlSwitch "Shader_ControlSwitch"

// Names of the built-in uniforms.
#define kVXUniformPMatrix_s "VX_PMatrix"
#define kVXUniformMVMatrix_s "VX_MVMatrix"
#define kVXUniformMVPMatrix_s "VX_MVPMatrix"
#define kVXUniformTime_s "VX_Time"
#define kVXUniformSinTime_s "VX_SinTime"
#define kVXUniformCosTime_s "VX_CosTime"
#define kVXUniformRandom01_s "VX_Random01"
#define kVXUniformSampler_s "VX_Texture0"
#define kVXUniformAlphaTestValue "VX_alpha_value"

// Attribute names of the built-in programs.
#define kVXAttributeNameColor "a_color"
#define kVXAttributeNamePosition "a_position"
#define kVXAttributeNameTexCoord "a_texCoord"

struct _hashUniformEntry;

class VXGLProgram : public VXObject {
public:
    VXGLProgram();
    virtual ~VXGLProgram();

    /** Creates the program and compiles each non-null source. A source that does not compile
     *  logs GL's info log and makes this return false; the program must then not be used. */
    bool initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray);

    /** Binds an attribute name to an index; only between init and `link`. */
    void addAttribute(const char* attributeName, unsigned index);

    /** Links, then deletes the shaders. A link failure logs GL's info log and returns false. */
    bool link();

    /** Reads the built-in uniform locations, makes the program current and points
     *  VX_Texture0 at texture unit 0. */
    void updateUniforms();

    /** Location of any uniform of the linked program (-1 when it has none of that name). */
    int getUniformLocationForName(const char* name) const;

    /** Makes the program current through the state cache. */
    void use();

    /** Uploads the projection, model-view and their product (each only when it changed),
     *  then the time and random uniforms when the program uses them. */
    void setUniformsForBuiltins();

    /** True when `bytes` bytes of `data` differ from what `location` last received from this
     *  program (and records them); false for a negative location or an unchanged value. */
    bool updateUniformLocation(int location, const void* data, unsigned bytes);

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned numberOfArrays);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned numberOfMatrices);

    /** Location of a built-in uniform (kVXUniformPMatrix ... kVXUniformSampler). */
    int getUniformLocation(int builtin) const { return m_uUniforms[builtin]; }
    unsigned getProgram() const { return m_uProgram; }
    bool usesTime() const { return m_bUsesTime; }

    bool compileShader(unsigned* shader, unsigned type, const char* source);

private:
    void clearUniformCache();

    unsigned m_uProgram;
    unsigned m_uVertShader;
    unsigned m_uFragShader;
    int m_uUniforms[kVXUniform_MAX];
    struct _hashUniformEntry* m_pHashForUniforms;
    bool m_bUsesTime;
};

NS_VX_END

#endif  // VEXA_SHADERS_VXGLPROGRAM_H
