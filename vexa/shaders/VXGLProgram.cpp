/*
 * Builds a GL program from vertex and fragment source, links it, and caches uniform values so that
 * re-uploading the same bytes is skipped. The caller's order is initWithVertexShaderByteArray,
 * then addAttribute for each attribute, then link, then updateUniforms, which looks up the
 * built-in uniform locations and points the sampler at texture unit 0. Every setter goes through
 * updateUniformLocation, which flushes batched quads and compares the new bytes with a hash of the
 * last upload, keyed by location. setUniformsForBuiltins pushes the current projection and
 * model-view matrices and, when the shader declares them, time and random values.
 */
#include "shaders/VXGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <uthash.h>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXQuadBatcher.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

typedef struct _hashUniformEntry {
    int location;  // key
    unsigned bytes;
    void* value;
    UT_hash_handle hh;
} tHashUniformEntry;

namespace {

// Put before every shader's own source, so shader code can use these built-in uniforms without
// declaring them.
const char* const kBuiltinUniformHeader =
    "uniform mat4 VX_PMatrix;\n"
    "uniform mat4 VX_MVMatrix;\n"
    "uniform mat4 VX_MVPMatrix;\n"
    "uniform vec4 VX_Time;\n"
    "uniform vec4 VX_SinTime;\n"
    "uniform vec4 VX_CosTime;\n"
    "uniform vec4 VX_Random01;\n"
    "//VX INCLUDES END\n\n";

// Indexed by the kVXUniform enum, so entry i names the uniform whose location updateUniforms
// stores in m_uUniforms[i].
const char* const kBuiltinUniformNames[kVXUniform_MAX] = {
    kVXUniformPMatrix_s,  kVXUniformMVMatrix_s, kVXUniformMVPMatrix_s, kVXUniformTime_s,
    kVXUniformSinTime_s,  kVXUniformCosTime_s,  kVXUniformRandom01_s,  kVXUniformSampler_s,
};

void logInfoLog(const char* what, GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating NUL. The extra byte and the zero fill leave a
    // terminated string even when no log was written, and the message then ends with an empty log.
    std::vector<char> log(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) {
        if (isProgram) {
            glGetProgramInfoLog(object, length, nullptr, log.data());
        } else {
            glGetShaderInfoLog(object, length, nullptr, log.data());
        }
    }
    VXLog("VXGLProgram: %s failed: %s", what, log.data());
}

}  // namespace

VXGLProgram::VXGLProgram()
    : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_pHashForUniforms(nullptr), m_bUsesTime(false) {
    std::memset(m_uUniforms, 0, sizeof(m_uUniforms));
}

VXGLProgram::~VXGLProgram() {
    // Shaders are still alive when init failed or link was never reached.
    if (m_uVertShader) glDeleteShader(m_uVertShader);
    if (m_uFragShader) glDeleteShader(m_uFragShader);
    if (m_uProgram) vxGLDeleteProgram(m_uProgram);
    clearUniformCache();
}

// Frees every entry and its value buffer; HASH_DEL on the last entry leaves the hash head null,
// ready for new entries.
void VXGLProgram::clearUniformCache() {
    tHashUniformEntry* entry = nullptr;
    tHashUniformEntry* tmp = nullptr;
    HASH_ITER(hh, m_pHashForUniforms, entry, tmp) {
        HASH_DEL(m_pHashForUniforms, entry);
        free(entry->value);
        free(entry);
    }
}

bool VXGLProgram::initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray) {
    // On a shader failure the false return leaves the program and any created shader in the
    // fields, and the destructor deletes them.
    m_uProgram = glCreateProgram();
    m_uVertShader = m_uFragShader = 0;

    // A null source skips that stage, so a program can be built with only one shader attached.
    if (vShaderByteArray && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) {
        return false;
    }
    if (fShaderByteArray && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) {
        return false;
    }
    if (m_uVertShader) glAttachShader(m_uProgram, m_uVertShader);
    if (m_uFragShader) glAttachShader(m_uProgram, m_uFragShader);

    // The new program holds none of the values cached for an earlier one, and stale entries would
    // suppress needed uploads.
    clearUniformCache();
    return true;
}

bool VXGLProgram::compileShader(unsigned* shader, unsigned type, const char* source) {
    if (!source) return false;

    *shader = glCreateShader(type);
    // The three strings compile as one text: a default float precision (high for vertex, medium
    // for fragment), the built-in uniform declarations, then the caller's source.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinUniformHeader,
        source,
    };
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        logInfoLog(type == GL_VERTEX_SHADER ? "vertex shader compile" : "fragment shader compile", *shader,
                   false);
        // The handle stays in *shader, so the destructor still deletes it.
        return false;
    }
    return true;
}

void VXGLProgram::addAttribute(const char* attributeName, unsigned index) {
    // A binding only takes effect at the next link, so attributes must be added before link().
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool VXGLProgram::link() {
    glLinkProgram(m_uProgram);

    // The shaders are no longer needed once linking has run, pass or fail. Zeroing the handles
    // keeps the destructor from deleting them again.
    if (m_uVertShader) glDeleteShader(m_uVertShader);
    if (m_uFragShader) glDeleteShader(m_uFragShader);
    m_uVertShader = m_uFragShader = 0;

    GLint status = 0;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        logInfoLog("link", m_uProgram, true);
        return false;
    }
    return true;
}

void VXGLProgram::updateUniforms() {
    // A uniform the linked program does not use gets -1, which the setters then skip.
    for (int i = 0; i < kVXUniform_MAX; ++i) {
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    }
    m_bUsesTime = m_uUniforms[kVXUniformTime] != -1 || m_uUniforms[kVXUniformSinTime] != -1 ||
                  m_uUniforms[kVXUniformCosTime] != -1;

    // glUniform writes to the program in use, so this program is made current before the sampler
    // is set to unit 0.
    use();
    setUniformLocationWith1i(m_uUniforms[kVXUniformSampler], 0);
}

int VXGLProgram::getUniformLocationForName(const char* name) const {
    return name ? glGetUniformLocation(m_uProgram, name) : -1;
}

void VXGLProgram::use() { vxGLUseProgram(m_uProgram); }

// Returns true when the caller should upload: a new location, changed bytes, or an allocation
// failure that leaves the value uncached. Returns false for a negative location or bytes equal to
// the cache. Example: setting 1i to 0 twice uploads once; the second call returns false.
bool VXGLProgram::updateUniformLocation(int location, const void* data, unsigned bytes) {
    // Kept quads are drawn first: a value skipped as already set must still be set when this
    // program's next draw comes.
    VXQuadBatcher::flush();
    if (location < 0) return false;

    tHashUniformEntry* element = nullptr;
    HASH_FIND_INT(m_pHashForUniforms, &location, element);
    if (!element) {
        element = static_cast<tHashUniformEntry*>(malloc(sizeof(*element)));
        void* value = malloc(bytes);
        if (!element || !value) {
            free(element);
            free(value);
            return true;  // upload uncached rather than drop the value
        }
        element->location = location;
        element->bytes = bytes;
        element->value = value;
        std::memcpy(value, data, bytes);
        HASH_ADD_INT(m_pHashForUniforms, location, element);
        return true;
    }

    // Same size and same bytes means the program already holds this value.
    if (element->bytes == bytes && std::memcmp(element->value, data, bytes) == 0) return false;

    // A location may be set with a different element count than before (an array uniform
    // with fewer or more entries): keep exactly the bytes of this upload.
    if (element->bytes != bytes) {
        void* value = realloc(element->value, bytes);
        if (!value) {
            // With the entry dropped, the next set of this location is treated as new and
            // uploaded.
            HASH_DEL(m_pHashForUniforms, element);
            free(element->value);
            free(element);
            return true;
        }
        element->value = value;
        element->bytes = bytes;
    }
    std::memcpy(element->value, data, bytes);
    return true;
}

void VXGLProgram::setUniformLocationWith1i(int location, int i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void VXGLProgram::setUniformLocationWith1f(int location, float f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void VXGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    const float floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

void VXGLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned numberOfArrays) {
    // Each element is four floats, so three elements compare 48 bytes.
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void VXGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned numberOfMatrices) {
    // Sixteen floats per matrix: one matrix compares 64 bytes.
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

void VXGLProgram::setUniformsForBuiltins() {
    vmMat4 matrixP;
    vmMat4 matrixMV;
    vmMat4 matrixMVP;
    vmGLGetMatrix(VM_GL_PROJECTION, &matrixP);
    vmGLGetMatrix(VM_GL_MODELVIEW, &matrixMV);
    // MVP is projection times model-view, read from the matrix stacks at the moment of this call.
    vmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    setUniformLocationWithMatrix4fv(m_uUniforms[kVXUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kVXUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kVXUniformMVPMatrix], matrixMVP.mat, 1);

    // Set only when updateUniforms found a time, sine-time or cosine-time uniform.
    if (m_bUsesTime) {
        // Time is counted in frames, so it advances with the frame rate the game assumes.
        VXDirector* director = VXDirector::sharedDirector();
        // Example: 600 frames at an interval of 1/60 gives time 10, so VX_Time is (1, 10, 20, 40)
        // and VX_SinTime's w is sin(10).
        const float time =
            static_cast<float>(static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kVXUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kVXUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f, sinf(time));
        setUniformLocationWith4f(m_uUniforms[kVXUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f, cosf(time));
    }

    // These values differ on almost every call, so this uniform is uploaded on nearly every draw
    // that sets the built-ins.
    if (m_uUniforms[kVXUniformRandom01] != -1) {
        // Each rand() result is multiplied by 2^-31, which maps results up to 2^31-1 into roughly
        // 0 to 1.
        const float scale = 4.656613e-10f;  // 2^-31
        const float x = static_cast<float>(rand()) * scale;
        const float y = static_cast<float>(rand()) * scale;
        const float z = static_cast<float>(rand()) * scale;
        const float w = static_cast<float>(rand()) * scale;
        setUniformLocationWith4f(m_uUniforms[kVXUniformRandom01], x, y, z, w);
    }
}

NS_VX_END
