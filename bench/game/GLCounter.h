// A counting layer over the engine's GL table for the game benchmark: per frame, the draw
// calls, texture binds and triangles that reach the driver and the wall time spent inside GL
// calls. Cheap enough to stay on for a whole run (a clock read on each side of a call and a few
// counters). On request it also writes down what a frame drew, in surface pixels, per texture
// (see QuadRecording), so that a raw GLES2 program can draw exactly the same quads.
#ifndef VEXA_BENCH_GAME_GLCOUNTER_H
#define VEXA_BENCH_GAME_GLCOUNTER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamebench {

/** What one frame sent to GL. */
struct GLFrameCounts {
    int drawCalls = 0;
    int textureBinds = 0;
    long triangles = 0;
    long uploadBytes = 0;   // vertex and index data handed to buffers
    int textureUploads = 0; // glTexImage2D and friends
    int64_t glNanos = 0;    // wall time inside GL calls
};

/** One vertex of a recorded frame: surface pixels (origin bottom left) and texture coordinates. */
struct RecordedVertex {
    float x, y, u, v;
};

/** Consecutive triangles of one frame that share a texture and a blend function. */
struct RecordedBatch {
    int texture = 0;  // index into QuadRecording::textures; 0 is "no texture"
    uint32_t blendSrc = 0, blendDst = 0;  // 0, 0: blending off
    std::vector<RecordedVertex> vertices;  // triangle list
};

/** The frames drawn while recording, with the sizes of the textures they sampled. */
struct QuadRecording {
    int width = 0, height = 0;
    struct Texture {
        int width, height;
    };
    std::vector<Texture> textures;  // [0] is the stand-in for untextured draws (1 × 1)
    std::vector<std::vector<RecordedBatch>> frames;

    /** The file the raw program reads (see bench/game/raw_quads.c). */
    bool write(const std::string& path) const;
    long quads() const;
};

class GLCounter {
public:
    /** Puts the counting layer over the engine's table (after the GL view exists, so that
     *  the extension entry points are known). */
    static void install();
    static void uninstall();

    /** The counts since the last take, reset. */
    static GLFrameCounts take();
    /** Wall time spent in GL calls since the last take, in ns. */
    static int64_t glNanosSoFar();
    /** Bytes of texture images the driver holds (level 0 and mipmaps as uploaded), and how many
     *  textures. */
    static long textureBytes();
    static int textureCount();
    /** Called before each glClear reaches the driver (the director clears once its scheduler
     *  step is over). */
    static void setClearHook(std::function<void()> hook);

    /** Writes down what the frames draw, from the next recordFrame() on, until
     *  stopRecording(). Writing down costs time: recorded frames are not for timing. */
    static void startRecording(int width, int height);
    /** Starts a new recorded frame; frames in between calls with `on` false are not kept. */
    static void recordFrame(bool on);
    static QuadRecording stopRecording();

    /** Keeps, while on, each draw call's texture (GL name) and triangles, for --tree. */
    static void logDraws(bool on);
    static std::vector<std::pair<unsigned, long>> drawLog();
};

}  // namespace gamebench

#endif  // VEXA_BENCH_GAME_GLCOUNTER_H
