/*
 * Sits between the engine and the GL driver by rewriting the function table vexa::vxgl. install
 * keeps the driver's table in s_next and points every entry at a wrapper that forwards the call
 * and adds its duration to s_counts.glNanos. It then replaces a set of entries with handlers that
 * also count draws, triangles and uploads, and keep a shadow of the GL state: bindings, buffer
 * contents, attributes, the MVP uniform, blending and the viewport. Between startRecording and
 * stopRecording, each frame opened by recordFrame gets its draws projected to surface pixels and
 * grouped into batches, giving a QuadRecording that write saves to a file. take hands over and
 * resets the per-frame counts, and uninstall puts the kept table back.
 */
#include "GLCounter.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/VXGL.h"

namespace gamebench {

namespace {

using vexa::VXGLTable;

// Also what uninstall copies back, so it must stay untouched while the layer is installed.
VXGLTable s_next;  // where the calls go on to: the driver's table as it was at install
bool s_installed = false;
// Accumulates across calls until take returns it and starts a fresh one.
GLFrameCounts s_counts;
// Called at the start of every Clear, before that Clear's timer starts, so the hook's own time is
// not counted as GL time.
std::function<void()> s_clearHook;

inline int64_t nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Adds the time from its construction to its destruction to glNanos. Each handler declares it just
// before forwarding, so the bookkeeping before it is left out, and in a return statement it is
// destroyed only after the driver call has returned.
struct Timed {
    int64_t start = nowNs();
    ~Timed() { s_counts.glNanos += nowNs() - start; }
};

// The leftover vertices of a list are dropped: GL_TRIANGLES with 7 vertices gives 2, a strip or
// fan of 5 gives 3, and 2 vertices give 0. Lines and points count nothing.
long trianglesOf(GLenum mode, GLsizei count) {
    switch (mode) {
        case GL_TRIANGLES:
            return count / 3;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
            return count > 2 ? count - 2 : 0;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// What the recorder needs to know of the GL state, kept up to date while recording is possible.

struct Attrib {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    GLuint buffer = 0;
    // Set by VertexAttribPointer, which also stores the array buffer bound at that moment in
    // `buffer`.
    const void* pointer = nullptr;  // offset into `buffer`, or client memory when buffer is 0
};

// One per vertex array name, with name 0 standing for the state used when no vertex array is
// bound. The element buffer binding is kept here because it belongs to the bound vertex array.
struct VertexArray {
    Attrib position, texCoords;
    GLuint elements = 0;
};

struct ProgramInfo {
    GLint mvpLocation = -1;
    // Identity until the program's matrix is seen, so vertices of such a program pass through
    // unchanged.
    float mvp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct RecorderState {
    // Set by startRecording; without it recordFrame cannot turn recording on.
    bool armed = false;      // between startRecording and stopRecording
    bool recording = false;  // the current frame is kept
    QuadRecording out;
    std::unordered_map<GLuint, int> textureIndex;  // GL name -> index in out.textures

    // Filled by BufferData, BufferSubData and unmapping, and read back by attribAt and
    // DrawElements to find vertices and indices.
    std::unordered_map<GLuint, std::vector<unsigned char>> buffers;  // shadow copies
    std::unordered_map<GLuint, void*> mapped;
    std::unordered_map<GLuint, VertexArray> arrays;
    GLuint vao = 0;
    GLuint arrayBuffer = 0;
    GLuint program = 0;
    std::unordered_map<GLuint, ProgramInfo> programs;
    std::unordered_map<GLuint, std::pair<int, int>> textureSizes;
    // liveTextureBytes below is the sum of these values, kept in step by countTexture and
    // DeleteTextures.
    std::unordered_map<GLuint, long> textureBytes;  // per texture, all levels uploaded
    long liveTextureBytes = 0;
    // Eight units are followed for upload bookkeeping, but recording and the draw log read unit 0
    // only.
    GLuint boundTexture[8] = {0};
    int activeUnit = 0;
    bool blend = false;
    // GL's initial blend factors.
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    GLint viewport[4] = {0, 0, 0, 0};
};

RecorderState s_rec;
bool s_logDraws = false;
std::vector<std::pair<unsigned, long>> s_drawLog;

// Uses operator[], so the first look at a vertex array name creates an empty entry for it.
VertexArray& currentArray() { return s_rec.arrays[s_rec.vao]; }

GLuint& elementBinding() { return currentArray().elements; }

// With replace the copy becomes `size` zero bytes, which is also what a null `data` leaves. A
// sub-update that does not fit is dropped whole: a 100-byte buffer given 20 bytes at offset 90
// stays unchanged.
void storeBuffer(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data, bool replace) {
    std::vector<unsigned char>& shadow = s_rec.buffers[buffer];
    if (replace) shadow.assign(size_t(size), 0);
    if (!data || offset < 0 || size_t(offset) + size_t(size) > shadow.size()) return;
    std::memcpy(shadow.data() + offset, data, size_t(size));
}

// The element target goes to the current vertex array's binding; every other target goes to the
// array buffer.
GLuint bufferFor(GLenum target) { return target == GL_ELEMENT_ARRAY_BUFFER ? elementBinding() : s_rec.arrayBuffer; }

// Where an attribute's element `index` lies, or null when out of the data known.
const float* attribAt(const Attrib& a, unsigned index) {
    // Only float attributes with at least two components are read; anything else yields null.
    if (!a.enabled || a.type != GL_FLOAT || a.size < 2) return nullptr;
    // A stride of 0 means tightly packed: three floats give 12 bytes per element.
    const size_t stride = a.stride ? size_t(a.stride) : size_t(a.size) * sizeof(float);
    const size_t at = size_t(index) * stride;
    // Without a buffer the pointer is a client address and the element is read from it directly.
    if (a.buffer == 0) return a.pointer ? reinterpret_cast<const float*>(static_cast<const char*>(a.pointer) + at) : nullptr;
    auto it = s_rec.buffers.find(a.buffer);
    if (it == s_rec.buffers.end()) return nullptr;
    // With a buffer bound the pointer is a byte offset into its shadow copy, and the element's
    // whole size must fit inside it.
    const size_t offset = reinterpret_cast<size_t>(a.pointer) + at;
    if (offset + size_t(a.size) * sizeof(float) > it->second.size()) return nullptr;
    return reinterpret_cast<const float*>(it->second.data() + offset);
}

// Index 0 stands for no texture, matching the placeholder startRecording puts first. A name seen
// for the first time gets the next index and its level-0 size, or 1 by 1 when no upload of it was
// seen.
int recordedTexture(GLuint name) {
    if (name == 0) return 0;
    auto found = s_rec.textureIndex.find(name);
    if (found != s_rec.textureIndex.end()) return found->second;
    auto size = s_rec.textureSizes.find(name);
    QuadRecording::Texture t{1, 1};
    if (size != s_rec.textureSizes.end()) t = {size->second.first, size->second.second};
    s_rec.out.textures.push_back(t);
    const int index = int(s_rec.out.textures.size()) - 1;
    s_rec.textureIndex[name] = index;
    return index;
}

void recordDraw(GLenum mode, const std::vector<unsigned>& indices) {
    // Draws without a whole triangle are skipped, as are draws before recordFrame has opened a
    // frame.
    if (trianglesOf(mode, GLsizei(indices.size())) == 0 || s_rec.out.frames.empty()) return;
    const VertexArray& va = currentArray();
    const ProgramInfo& program = s_rec.programs[s_rec.program];
    const float* m = program.mvp;
    const GLint* vp = s_rec.viewport;

    // The draw's vertices in surface pixels, in triangle-list order.
    std::vector<unsigned> order;
    // A list is trimmed to whole triangles.
    if (mode == GL_TRIANGLES) {
        order = indices;
        order.resize(indices.size() / 3 * 3);
    } else {
        // Strips and fans are turned into separate triangles. A strip swaps the first two vertices
        // of every odd triangle to keep its winding, so strip 0,1,2,3 gives (0,1,2) then (2,1,3);
        // fan 0,1,2,3 gives (0,1,2) then (0,2,3).
        for (size_t i = 2; i < indices.size(); ++i) {
            if (mode == GL_TRIANGLE_FAN) {
                order.insert(order.end(), {indices[0], indices[i - 1], indices[i]});
            } else if (i % 2 == 0) {
                order.insert(order.end(), {indices[i - 2], indices[i - 1], indices[i]});
            } else {
                order.insert(order.end(), {indices[i - 1], indices[i - 2], indices[i]});
            }
        }
    }

    std::vector<RecordedBatch>& frame = s_rec.out.frames.back();
    const int texture = recordedTexture(s_rec.boundTexture[0]);
    const uint32_t src = s_rec.blend ? s_rec.blendSrc : 0, dst = s_rec.blend ? s_rec.blendDst : 0;
    // A new batch begins only when the texture or the blend factors differ from the last batch, so
    // consecutive draws sharing both merge into one. With blending off both factors are stored as
    // 0.
    if (frame.empty() || frame.back().texture != texture || frame.back().blendSrc != src || frame.back().blendDst != dst) {
        frame.emplace_back();
        frame.back().texture = texture;
        frame.back().blendSrc = src;
        frame.back().blendDst = dst;
    }
    std::vector<RecordedVertex>& out = frame.back().vertices;
    for (unsigned index : order) {
        const float* p = attribAt(va.position, index);
        // A vertex that cannot be read ends this draw's recording; the vertices pushed before it
        // stay in the batch.
        if (!p) return;
        const float x = p[0], y = p[1], z = va.position.size > 2 ? p[2] : 0.0f;
        // Applies the column-major matrix to (x, y, z, 1), with z taken as 0 for two-component
        // positions; a w of 0 is treated as 1.
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        const float w = cw != 0 ? cw : 1;
        RecordedVertex v;
        // Maps clip space to the viewport: with viewport 0, 0, 800, 600, an x of 0 after the
        // divide lands on 400 and -1 lands on 0.
        v.x = vp[0] + (cx / w + 1) * 0.5f * vp[2];
        v.y = vp[1] + (cy / w + 1) * 0.5f * vp[3];
        const float* t = attribAt(va.texCoords, index);
        v.u = t ? t[0] : 0;
        v.v = t ? t[1] : 0;
        out.push_back(v);
    }
}

// ---------------------------------------------------------------------------------------------
// The layer's entry points.

#define VX_GL_CORE(ret, name, params, args) \
    ret GL_APIENTRY counted_##name params {  \
        Timed timed;                         \
        return s_next.name args;             \
    }
// Extension entries get the same forwarding wrapper; the include then expands into one counted_
// function for each entry of the table.
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT

void GL_APIENTRY my_Clear(GLbitfield mask) {
    if (s_clearHook) s_clearHook();
    Timed timed;
    s_next.Clear(mask);
}

void GL_APIENTRY my_BindTexture(GLenum target, GLuint texture) {
    ++s_counts.textureBinds;
    // Only 2D textures on units 0 to 7 are shadowed; other targets are counted and forwarded.
    if (target == GL_TEXTURE_2D && s_rec.activeUnit >= 0 && s_rec.activeUnit < 8) s_rec.boundTexture[s_rec.activeUnit] = texture;
    Timed timed;
    s_next.BindTexture(target, texture);
}

void GL_APIENTRY my_ActiveTexture(GLenum unit) {
    // Stores the unit as an offset from GL_TEXTURE0. An enum outside the eight followed units
    // leaves activeUnit out of range, and the binds and uploads that follow are then not shadowed.
    s_rec.activeUnit = int(unit - GL_TEXTURE0);
    Timed timed;
    s_next.ActiveTexture(unit);
}

void GL_APIENTRY my_DrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++s_counts.drawCalls;
    // Each entry is the texture on unit 0 and the draw's triangle count.
    if (s_logDraws) s_drawLog.emplace_back(s_rec.boundTexture[0], trianglesOf(mode, count));
    s_counts.triangles += trianglesOf(mode, count);
    if (s_rec.recording) {
        // Vertices are numbered first to first+count-1: first 4 with count 3 gives 4, 5, 6. A
        // negative count gives no indices.
        std::vector<unsigned> indices(size_t(count > 0 ? count : 0));
        for (GLsizei i = 0; i < count; ++i) indices[size_t(i)] = unsigned(first + i);
        recordDraw(mode, indices);
    }
    Timed timed;
    s_next.DrawArrays(mode, first, count);
}

void GL_APIENTRY my_DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    ++s_counts.drawCalls;
    if (s_logDraws) s_drawLog.emplace_back(s_rec.boundTexture[0], trianglesOf(mode, count));
    s_counts.triangles += trianglesOf(mode, count);
    if (s_rec.recording && count > 0) {
        const unsigned char* base = nullptr;
        size_t available = 0;
        // With an element buffer bound, the offset counts bytes into its shadow copy. Otherwise it
        // is a client pointer whose extent is not known, so no limit is applied.
        if (GLuint buffer = elementBinding()) {
            auto it = s_rec.buffers.find(buffer);
            if (it != s_rec.buffers.end() && reinterpret_cast<size_t>(offset) <= it->second.size()) {
                base = it->second.data() + reinterpret_cast<size_t>(offset);
                available = it->second.size() - reinterpret_cast<size_t>(offset);
            }
        } else {
            base = static_cast<const unsigned char*>(offset);
            available = size_t(-1);
        }
        // Two bytes for short indices, one for bytes, four for any other type.
        const size_t width = type == GL_UNSIGNED_SHORT ? 2 : type == GL_UNSIGNED_BYTE ? 1 : 4;
        // All indices must lie inside the known data: 6 short indices need 12 bytes.
        if (base && size_t(count) * width <= available) {
            std::vector<unsigned> indices(static_cast<size_t>(count));
            for (GLsizei i = 0; i < count; ++i) {
                if (width == 2)
                    indices[size_t(i)] = reinterpret_cast<const GLushort*>(base)[i];
                else if (width == 1)
                    indices[size_t(i)] = base[i];
                else
                    indices[size_t(i)] = reinterpret_cast<const GLuint*>(base)[i];
            }
            recordDraw(mode, indices);
        }
    }
    Timed timed;
    s_next.DrawElements(mode, count, type, offset);
}

// The packed 16-bit types are 2 bytes whatever the format; otherwise the format decides, with 4
// for RGBA and anything unlisted. A 256 by 256 RGBA level comes to 262144 bytes.
int bytesPerPixel(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_SHORT_5_6_5) return 2;
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        default:
            return 4;
    }
}

// A level-0 upload restarts the texture's tally and takes its old bytes off the live total; other
// levels add to it. A 64 by 64 RGBA level 0 (16384) followed by a 32 by 32 level 1 (4096) leaves
// 20480.
void countTexture(GLuint name, GLint level, long bytes) {
    if (level == 0) {
        auto it = s_rec.textureBytes.find(name);
        if (it != s_rec.textureBytes.end()) s_rec.liveTextureBytes -= it->second;
        s_rec.textureBytes[name] = 0;
    }
    s_rec.textureBytes[name] += bytes;
    s_rec.liveTextureBytes += bytes;
}

void GL_APIENTRY my_TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                               GLint border, GLenum format, GLenum type, const void* pixels) {
    ++s_counts.textureUploads;
    // The recorded size is that of level 0 of the texture bound on the active unit.
    if (target == GL_TEXTURE_2D && level == 0 && s_rec.activeUnit >= 0 && s_rec.activeUnit < 8)
        s_rec.textureSizes[s_rec.boundTexture[s_rec.activeUnit]] = {width, height};
    if (target == GL_TEXTURE_2D && s_rec.activeUnit >= 0 && s_rec.activeUnit < 8)
        countTexture(s_rec.boundTexture[s_rec.activeUnit], level, long(width) * height * bytesPerPixel(format, type));
    Timed timed;
    s_next.TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void GL_APIENTRY my_CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLsizei imageSize, const void* data) {
    ++s_counts.textureUploads;
    if (target == GL_TEXTURE_2D && level == 0 && s_rec.activeUnit >= 0 && s_rec.activeUnit < 8)
        s_rec.textureSizes[s_rec.boundTexture[s_rec.activeUnit]] = {width, height};
    if (target == GL_TEXTURE_2D && s_rec.activeUnit >= 0 && s_rec.activeUnit < 8)
        countTexture(s_rec.boundTexture[s_rec.activeUnit], level, imageSize);
    Timed timed;
    s_next.CompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void GL_APIENTRY my_TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                  GLenum format, GLenum type, const void* pixels) {
    // Counted as an upload, but it does not change the byte totals.
    ++s_counts.textureUploads;
    Timed timed;
    s_next.TexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void GL_APIENTRY my_DeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        auto it = s_rec.textureBytes.find(textures[i]);
        if (it != s_rec.textureBytes.end()) {
            s_rec.liveTextureBytes -= it->second;
            s_rec.textureBytes.erase(it);
        }
        // The size is dropped too, so a reused name is later recorded as 1 by 1 until it is
        // uploaded again.
        s_rec.textureSizes.erase(textures[i]);
    }
    Timed timed;
    s_next.DeleteTextures(n, textures);
}

void GL_APIENTRY my_BindBuffer(GLenum target, GLuint buffer) {
    if (target == GL_ARRAY_BUFFER) s_rec.arrayBuffer = buffer;
    if (target == GL_ELEMENT_ARRAY_BUFFER) elementBinding() = buffer;
    Timed timed;
    s_next.BindBuffer(target, buffer);
}

void GL_APIENTRY my_BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // Only uploads with data count; a null pointer only allocates.
    s_counts.uploadBytes += data ? size : 0;
    {
        Timed timed;
        // The driver call gets its own scope so that the shadow copy after it is left out of the
        // GL time.
        s_next.BufferData(target, size, data, usage);
    }
    storeBuffer(bufferFor(target), 0, size, data, true);
}

void GL_APIENTRY my_BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    s_counts.uploadBytes += size;
    {
        Timed timed;
        s_next.BufferSubData(target, offset, size, data);
    }
    storeBuffer(bufferFor(target), offset, size, data, false);
}

void* GL_APIENTRY my_MapBufferOES(GLenum target, GLenum access) {
    void* p;
    {
        Timed timed;
        p = s_next.MapBufferOES(target, access);
    }
    // The mapped address is kept until unmapping, when it is read.
    s_rec.mapped[bufferFor(target)] = p;
    return p;
}

GLboolean GL_APIENTRY my_UnmapBufferOES(GLenum target) {
    const GLuint buffer = bufferFor(target);
    auto it = s_rec.mapped.find(buffer);
    // On unmapping, the whole shadow copy is refreshed from the mapped memory, at the size the
    // last BufferData gave it, and counted as uploaded bytes.
    if (it != s_rec.mapped.end() && it->second) {
        std::vector<unsigned char>& shadow = s_rec.buffers[buffer];
        std::memcpy(shadow.data(), it->second, shadow.size());
        s_counts.uploadBytes += long(shadow.size());
    }
    s_rec.mapped.erase(buffer);
    Timed timed;
    return s_next.UnmapBufferOES(target);
}

void GL_APIENTRY my_DeleteBuffers(GLsizei n, const GLuint* buffers) {
    for (GLsizei i = 0; i < n; ++i) {
        // The shadow copy goes, and an array buffer binding to the deleted name falls back to 0.
        s_rec.buffers.erase(buffers[i]);
        if (s_rec.arrayBuffer == buffers[i]) s_rec.arrayBuffer = 0;
    }
    Timed timed;
    s_next.DeleteBuffers(n, buffers);
}

void GL_APIENTRY my_BindVertexArrayOES(GLuint array) {
    s_rec.vao = array;
    Timed timed;
    s_next.BindVertexArrayOES(array);
}

void GL_APIENTRY my_DeleteVertexArraysOES(GLsizei n, const GLuint* arrays) {
    for (GLsizei i = 0; i < n; ++i) {
        // The entry for name 0 is never removed, as it holds the state used without a vertex
        // array.
        if (arrays[i] != 0) s_rec.arrays.erase(arrays[i]);
        if (s_rec.vao == arrays[i]) s_rec.vao = 0;
    }
    Timed timed;
    s_next.DeleteVertexArraysOES(n, arrays);
}

// Only attribute locations 0 and 2 are followed, as position and texture coordinates; others are
// forwarded with no bookkeeping.
Attrib* attribSlot(GLuint index) {
    if (index == 0) return &currentArray().position;
    if (index == 2) return &currentArray().texCoords;
    return nullptr;
}

void GL_APIENTRY my_EnableVertexAttribArray(GLuint index) {
    if (Attrib* a = attribSlot(index)) a->enabled = true;
    Timed timed;
    s_next.EnableVertexAttribArray(index);
}

void GL_APIENTRY my_DisableVertexAttribArray(GLuint index) {
    if (Attrib* a = attribSlot(index)) a->enabled = false;
    Timed timed;
    s_next.DisableVertexAttribArray(index);
}

void GL_APIENTRY my_VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                        const void* pointer) {
    if (Attrib* a = attribSlot(index)) {
        a->size = size;
        a->type = type;
        a->stride = stride;
        a->buffer = s_rec.arrayBuffer;
        a->pointer = pointer;
    }
    Timed timed;
    s_next.VertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void GL_APIENTRY my_UseProgram(GLuint program) {
    s_rec.program = program;
    Timed timed;
    s_next.UseProgram(program);
}

GLint GL_APIENTRY my_GetUniformLocation(GLuint program, const GLchar* name) {
    GLint location;
    {
        Timed timed;
        location = s_next.GetUniformLocation(program, name);
    }
    // Only the uniform named VX_MVPMatrix is followed, per program.
    if (name && std::strcmp(name, "VX_MVPMatrix") == 0) s_rec.programs[program].mvpLocation = location;
    return location;
}

void GL_APIENTRY my_UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    ProgramInfo& p = s_rec.programs[s_rec.program];
    // Only the first matrix is kept, and only when it targets the current program's MVP location;
    // the transpose flag is ignored.
    if (location >= 0 && location == p.mvpLocation && count >= 1 && value) std::memcpy(p.mvp, value, sizeof(p.mvp));
    Timed timed;
    s_next.UniformMatrix4fv(location, count, transpose, value);
}

void GL_APIENTRY my_Enable(GLenum cap) {
    if (cap == GL_BLEND) s_rec.blend = true;
    Timed timed;
    s_next.Enable(cap);
}

void GL_APIENTRY my_Disable(GLenum cap) {
    if (cap == GL_BLEND) s_rec.blend = false;
    Timed timed;
    s_next.Disable(cap);
}

void GL_APIENTRY my_BlendFunc(GLenum src, GLenum dst) {
    s_rec.blendSrc = src;
    s_rec.blendDst = dst;
    Timed timed;
    s_next.BlendFunc(src, dst);
}

void GL_APIENTRY my_BlendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
    // Only the colour factors are kept; the alpha factors are forwarded only.
    s_rec.blendSrc = src;
    s_rec.blendDst = dst;
    Timed timed;
    s_next.BlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
}

void GL_APIENTRY my_Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    s_rec.viewport[0] = x;
    s_rec.viewport[1] = y;
    s_rec.viewport[2] = width;
    s_rec.viewport[3] = height;
    Timed timed;
    s_next.Viewport(x, y, width, height);
}

}  // namespace

// A second install does nothing, so s_next keeps the driver's table and is not replaced with the
// layer's own wrappers.
void GLCounter::install() {
    if (s_installed) return;
    s_next = vexa::vxgl;
    // What the state was before the layer went in is not known: the engine sets its viewport,
    // program and bindings again as it draws.
    s_rec = RecorderState();
#define VX_GL_CORE(ret, name, params, args) vexa::vxgl.name = &counted_##name;
// Extensions the driver lacks stay null, so checks for their presence still work.
#define VX_GL_EXT(ret, name, params, args) vexa::vxgl.name = s_next.name ? &counted_##name : nullptr;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
    // These are assigned after the generic pass, which would otherwise overwrite them with plain
    // counted wrappers.
    vexa::VXGLTable& t = vexa::vxgl;
    t.Clear = &my_Clear;
    t.BindTexture = &my_BindTexture;
    t.ActiveTexture = &my_ActiveTexture;
    t.DrawArrays = &my_DrawArrays;
    t.DrawElements = &my_DrawElements;
    t.TexImage2D = &my_TexImage2D;
    t.CompressedTexImage2D = &my_CompressedTexImage2D;
    t.TexSubImage2D = &my_TexSubImage2D;
    t.DeleteTextures = &my_DeleteTextures;
    t.BindBuffer = &my_BindBuffer;
    t.BufferData = &my_BufferData;
    t.BufferSubData = &my_BufferSubData;
    t.DeleteBuffers = &my_DeleteBuffers;
    t.EnableVertexAttribArray = &my_EnableVertexAttribArray;
    t.DisableVertexAttribArray = &my_DisableVertexAttribArray;
    t.VertexAttribPointer = &my_VertexAttribPointer;
    t.UseProgram = &my_UseProgram;
    t.GetUniformLocation = &my_GetUniformLocation;
    t.UniformMatrix4fv = &my_UniformMatrix4fv;
    t.Enable = &my_Enable;
    t.Disable = &my_Disable;
    t.BlendFunc = &my_BlendFunc;
    t.BlendFuncSeparate = &my_BlendFuncSeparate;
    t.Viewport = &my_Viewport;
    // The optional entries are replaced only when the driver provides them.
    if (s_next.MapBufferOES) t.MapBufferOES = &my_MapBufferOES;
    if (s_next.UnmapBufferOES) t.UnmapBufferOES = &my_UnmapBufferOES;
    if (s_next.BindVertexArrayOES) t.BindVertexArrayOES = &my_BindVertexArrayOES;
    if (s_next.DeleteVertexArraysOES) t.DeleteVertexArraysOES = &my_DeleteVertexArraysOES;
    s_installed = true;
}

void GLCounter::uninstall() {
    if (!s_installed) return;
    // Restores the table as it was at install; entries changed in vxgl since then are overwritten
    // as well.
    vexa::vxgl = s_next;
    s_installed = false;
}

// Hands over everything counted since the previous call and starts again from zero.
GLFrameCounts GLCounter::take() {
    GLFrameCounts c = s_counts;
    s_counts = GLFrameCounts();
    return c;
}

// Reads the running total without resetting it.
int64_t GLCounter::glNanosSoFar() { return s_counts.glNanos; }

long GLCounter::textureBytes() { return s_rec.liveTextureBytes; }

// Counts names with an upload seen since install and not deleted since.
int GLCounter::textureCount() { return int(s_rec.textureBytes.size()); }

void GLCounter::setClearHook(std::function<void()> hook) { s_clearHook = std::move(hook); }

// Resets only the recording; the shadowed GL state is kept. Texture indices restart at 1 after the
// placeholder at 0.
void GLCounter::startRecording(int width, int height) {
    s_rec.armed = true;
    s_rec.recording = false;
    s_rec.out = QuadRecording();
    s_rec.out.width = width;
    s_rec.out.height = height;
    s_rec.out.textures.push_back({1, 1});
    s_rec.textureIndex.clear();
}

// Must be called before a frame's draws; an unarmed recorder ignores it and opens no frame.
void GLCounter::recordFrame(bool on) {
    s_rec.recording = s_rec.armed && on;
    if (s_rec.recording) s_rec.out.frames.emplace_back();
}

// Moves the recording out and leaves an empty one in its place.
QuadRecording GLCounter::stopRecording() {
    s_rec.armed = false;
    s_rec.recording = false;
    QuadRecording out = std::move(s_rec.out);
    s_rec.out = QuadRecording();
    return out;
}

// Clears the log whether turning logging on or off.
void GLCounter::logDraws(bool on) {
    s_logDraws = on;
    s_drawLog.clear();
}

// Returns a copy of the log.
std::vector<std::pair<unsigned, long>> GLCounter::drawLog() { return s_drawLog; }

// Two triangles are taken as one quad: batches of 6, 6 and 12 vertices make 8 triangles, so 4
// quads.
long QuadRecording::quads() const {
    long triangles = 0;
    for (const auto& frame : frames)
        for (const RecordedBatch& b : frame) triangles += long(b.vertices.size() / 3);
    return triangles / 2;
}

// The file: "VXQUADS1", width, height, texture count, (w, h) each, frame count, then per frame
// its batch count and per batch texture, blend source, blend destination, vertex count and the
// vertices (x, y, u, v as floats). Integers are 32-bit, all little-endian as the machine's.
bool QuadRecording::write(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Writes each integer in the machine's own byte order.
    auto put = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    std::fwrite("VXQUADS1", 8, 1, f);
    put(uint32_t(width));
    put(uint32_t(height));
    put(uint32_t(textures.size()));
    for (const Texture& t : textures) {
        put(uint32_t(t.width));
        put(uint32_t(t.height));
    }
    put(uint32_t(frames.size()));
    for (const auto& frame : frames) {
        put(uint32_t(frame.size()));
        for (const RecordedBatch& b : frame) {
            put(uint32_t(b.texture));
            put(b.blendSrc);
            put(b.blendDst);
            put(uint32_t(b.vertices.size()));
            // Vertices are written raw, sizeof(RecordedVertex) bytes each, so the file follows
            // that struct's layout.
            if (!b.vertices.empty()) std::fwrite(b.vertices.data(), sizeof(RecordedVertex), b.vertices.size(), f);
        }
    }
    // The result comes from fclose, which also reports a failed final flush.
    return std::fclose(f) == 0;
}

}  // namespace gamebench
