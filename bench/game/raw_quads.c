/* The ceiling for the game benchmark: draws the frames the game drew, as the game benchmark
   wrote them down (the same triangles in surface pixels, with the same number and sizes of
   textures, in the same order), through raw OpenGL ES 2.0: one vertex upload per frame and one
   draw call per run of triangles sharing a texture and blend function. Textures are RGBA8888
   checkers of the recorded sizes. Each frame ends in glFinish, as the benchmark's frames do, so
   that frame times hold the rasteriser's work on both sides.

   Usage: bench_raw_quads FILE [FRAMES] [--sdl | --egl] [--rgb888]
   Draws FRAMES frames (default: the recorded ones once), cycling through the recorded frames,
   on SDL's offscreen driver or on a surfaceless EGL frame buffer (default: as $VEXA_HEADLESS_GL
   says, surfaceless EGL when unset), RGB565 with depth and stencil like the game's view unless
   --rgb888. Prints "raw-quads FRAMES quads/frame draws/frame textures median-ms mean-ms fps". */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Reads a recording into Frames of Batches (each with its own vertex array), opens a GL ES 2
   context on SDL or surfaceless EGL, builds one textured program and one checker texture per
   recorded size, then replays the frames. Each timed frame copies all its batches' vertices back
   to back into one staging array, uploads it once, and walks the batches again with the same
   running offset, issuing a draw per batch and changing texture or blend state only when they
   differ from the previous batch. Frame times are sorted for the median. */
typedef struct { float x, y, u, v; } Vertex;
/* texture indexes the recorded size list; src and dst are GL blend factors, with 0 and 0 meaning
   blending off; count is the number of vertices, owned by vertices. */
typedef struct { uint32_t texture, src, dst, count; Vertex *vertices; } Batch;
/* vertices is the sum of the batches' counts and sizes the shared upload array. */
typedef struct { uint32_t batches; Batch *batch; uint32_t vertices; } Frame;

/* Reads 4 bytes in host byte order; a short read clears *ok, which nothing sets again, so a run of
   fields can be read and checked once. */
static uint32_t get32(FILE *f, int *ok) {
  uint32_t v = 0;
  if (fread(&v, 4, 1, f) != 1) *ok = 0;
  return v;
}

/* Monotonic milliseconds, e.g. 2 s and 500000 ns give 2000.5. */
static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Yields -1, 0 or 1 by comparison rather than subtraction; x > y is 1 or 0. */
static int cmpDouble(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

static GLuint shader(GLenum kind, const char *src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, 0);
  glCompileShader(s);
  return s;
}

/* A surfaceless EGL context drawing into a frame buffer object like the engine's headless one. */
static int openEGL(int w, int h, int rgb565) {
  /* The surfaceless platform is reached through an extension entry point, so it is looked up at
     run time; any failure returns 0. */
  PFNEGLGETPLATFORMDISPLAYEXTPROC getDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
  if (!getDisplay) return 0;
  EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, NULL, NULL)) return 0;
  eglBindAPI(EGL_OPENGL_ES_API);
  /* The config only needs ES 2 and pbuffer support; colour, depth and stencil come from the
     renderbuffers below. */
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config;
  EGLint n = 0;
  if (!eglChooseConfig(d, configAttribs, &config, 1, &n) || n < 1) return 0;
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
  /* No surface is bound, so all drawing must go to the frame buffer object made next. */
  if (c == EGL_NO_CONTEXT || !eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) return 0;
  GLuint fb, colour, depth;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, rgb565 ? GL_RGB565 : GL_RGB8_OES, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  /* One packed depth-stencil buffer serves both attachment points. */
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

static SDL_Window *openSDL(int w, int h, int rgb565) {
  /* The hint must precede SDL_Init for the offscreen driver to be chosen. */
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return NULL;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rgb565 ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rgb565 ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rgb565 ? 5 : 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window *win = SDL_CreateWindow("q", 0, 0, w, h, SDL_WINDOW_OPENGL);
  if (!win || !SDL_GL_CreateContext(win)) return NULL;
  /* Interval 0 keeps swaps from waiting for a refresh. */
  SDL_GL_SetSwapInterval(0);
  return win;
}

int main(int argc, char **argv) {
  const char *path = NULL;
  /* -1 means not given; it becomes the recorded frame count after loading. */
  long frames = -1;
  int useSDL = 0, rgb565 = 1;
  /* The variable only sets the default; flags read after it override it. */
  const char *env = getenv("VEXA_HEADLESS_GL");
  if (env && strcmp(env, "sdl") == 0) useSDL = 1;
  /* The first plain argument is the path; any later one sets frames, the last winning. */
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--sdl") == 0) useSDL = 1;
    else if (strcmp(argv[i], "--egl") == 0) useSDL = 0;
    else if (strcmp(argv[i], "--rgb888") == 0) rgb565 = 0;
    else if (!path) path = argv[i];
    else frames = atol(argv[i]);
  }
  if (!path) {
    fprintf(stderr, "usage: bench_raw_quads FILE [FRAMES] [--sdl | --egl] [--rgb888]\n");
    return 2;
  }
  FILE *f = fopen(path, "rb");
  char magic[8];
  if (!f || fread(magic, 8, 1, f) != 1 || memcmp(magic, "VXQUADS1", 8) != 0) {
    fprintf(stderr, "bench_raw_quads: %s is not a recording\n", path);
    return 2;
  }
  int ok = 1;
  /* Header after the magic: width, height, texture count, then a width and height per texture. */
  const int w = (int)get32(f, &ok), h = (int)get32(f, &ok);
  const uint32_t textureCount = get32(f, &ok);
  /* At least two entries, so sizes is a valid allocation even with no textures. */
  uint32_t *sizes = calloc(textureCount ? textureCount * 2 : 2, sizeof(uint32_t));
  for (uint32_t i = 0; i < textureCount * 2 && ok; i++) sizes[i] = get32(f, &ok);
  const uint32_t frameCount = get32(f, &ok);
  Frame *recorded = calloc(frameCount ? frameCount : 1, sizeof(Frame));
  uint32_t maxVertices = 0;
  long quads = 0, draws = 0;
  for (uint32_t i = 0; i < frameCount && ok; i++) {
    Frame *fr = &recorded[i];
    fr->batches = get32(f, &ok);
    fr->batch = calloc(fr->batches ? fr->batches : 1, sizeof(Batch));
    for (uint32_t b = 0; b < fr->batches && ok; b++) {
      Batch *bt = &fr->batch[b];
      bt->texture = get32(f, &ok);
      bt->src = get32(f, &ok);
      bt->dst = get32(f, &ok);
      bt->count = get32(f, &ok);
      /* A texture index out of range or an oversized count marks the file damaged; with ok cleared
         the frame loop stops too. */
      if (!ok || bt->texture >= textureCount || bt->count > 10000000) { ok = 0; break; }
      bt->vertices = malloc(sizeof(Vertex) * (bt->count ? bt->count : 1));
      if (bt->count && fread(bt->vertices, sizeof(Vertex), bt->count, f) != bt->count) ok = 0;
      fr->vertices += bt->count;
      /* Two triangles per quad: 600 vertices count as 100 quads. */
      quads += bt->count / 6;
    }
    draws += fr->batches;
    /* The largest frame sizes the upload array once, so the copy loop never overruns it. */
    if (fr->vertices > maxVertices) maxVertices = fr->vertices;
  }
  fclose(f);
  /* Damaged or empty input is rejected before any GL context is opened. */
  if (!ok || frameCount == 0 || w <= 0 || h <= 0) {
    fprintf(stderr, "bench_raw_quads: %s is damaged or empty\n", path);
    return 2;
  }
  if (frames < 0) frames = frameCount;

  SDL_Window *win = NULL;
  if (useSDL) {
    win = openSDL(w, h, rgb565);
    if (!win) { fprintf(stderr, "bench_raw_quads: no SDL GL context: %s\n", SDL_GetError()); return 1; }
  } else if (!openEGL(w, h, rgb565)) {
    fprintf(stderr, "bench_raw_quads: no surfaceless EGL context\n");
    return 1;
  }

  GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER,
      "attribute vec2 a_p; attribute vec2 a_t; uniform vec2 u_s; varying vec2 v_t;"
      "void main(){ gl_Position = vec4(a_p * u_s - 1.0, 0.0, 1.0); v_t = a_t; }"));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER,
      "precision lowp float; varying vec2 v_t; uniform sampler2D s;"
      "void main(){ gl_FragColor = texture2D(s, v_t); }"));
  /* Locations are bound before linking so that 0 and 1 match the attribute pointers set each
     frame. */
  glBindAttribLocation(p, 0, "a_p");
  glBindAttribLocation(p, 1, "a_t");
  glLinkProgram(p);
  glUseProgram(p);
  glUniform2f(glGetUniformLocation(p, "u_s"), 2.0f / w, 2.0f / h);
  glViewport(0, 0, w, h);

  GLuint *textures = calloc(textureCount, sizeof(GLuint));
  glGenTextures((GLsizei)textureCount, textures);
  for (uint32_t i = 0; i < textureCount; i++) {
    /* Zero sizes become 1 so the allocation and upload are never empty. */
    const uint32_t tw = sizes[i * 2] ? sizes[i * 2] : 1, th = sizes[i * 2 + 1] ? sizes[i * 2 + 1] : 1;
    unsigned *px = malloc(sizeof(unsigned) * tw * th);
    /* Bit 2 of row plus column alternates colours every 4 texels along diagonals; each value is
       stored as one unsigned, so on a little-endian host its lowest byte is red. */
    for (uint32_t k = 0; k < tw * th; k++) px[k] = ((k / tw + k % tw) & 4) ? 0xff3080e0u : 0x80ffffffu;
    if (i == 0) px[0] = 0xffffffffu;
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei)tw, (GLsizei)th, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    free(px);
  }

  /* One staging array and one buffer object serve every frame. */
  Vertex *upload = malloc(sizeof(Vertex) * (maxVertices ? maxVertices : 1));
  GLuint vb;
  glGenBuffers(1, &vb);
  glBindBuffer(GL_ARRAY_BUFFER, vb);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glClearColor(0, 0, 0, 1);
  double *times = malloc(sizeof(double) * (size_t)frames);
  const double start = nowMs();
  for (long i = 0; i < frames; i++) {
    const double t0 = nowMs();
    /* Recorded frames cycle: 3 recorded and 7 requested draw 0, 1, 2, 0, 1, 2, 0. */
    const Frame *fr = &recorded[i % frameCount];
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    uint32_t at = 0;
    for (uint32_t b = 0; b < fr->batches; b++) {
      /* Batches are packed in order, so each starts at the running sum of earlier counts, the same
         sum the draw loop keeps in first. */
      memcpy(upload + at, fr->batch[b].vertices, sizeof(Vertex) * fr->batch[b].count);
      at += fr->batch[b].count;
    }
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(Vertex) * at), upload, GL_STREAM_DRAW);
    /* Attribute pointers are set after the upload; offset 8 skips x and y to reach u and v. */
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void *)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void *)8);
    /* The -1 sentinels match no recorded value, so the first batch always sets texture and blend
       state. */
    uint32_t first = 0, texture = (uint32_t)-1, src = (uint32_t)-1, dst = (uint32_t)-1;
    for (uint32_t b = 0; b < fr->batches; b++) {
      const Batch *bt = &fr->batch[b];
      if (bt->texture != texture) { glBindTexture(GL_TEXTURE_2D, textures[bt->texture]); texture = bt->texture; }
      /* src and dst are passed straight to glBlendFunc as GL enums. */
      if (bt->src != src || bt->dst != dst) {
        if (bt->src == 0 && bt->dst == 0) glDisable(GL_BLEND);
        else { glEnable(GL_BLEND); glBlendFunc(bt->src, bt->dst); }
        src = bt->src;
        dst = bt->dst;
      }
      glDrawArrays(GL_TRIANGLES, (GLint)first, (GLsizei)bt->count);
      first += bt->count;
    }
    /* glFinish inside the timed span makes each frame time include rasterisation. */
    glFinish();
    if (win) SDL_GL_SwapWindow(win);
    times[i] = nowMs() - t0;
  }
  const double total = nowMs() - start;
  /* For an even count the median is the upper middle: 4 frames use index 2. */
  qsort(times, (size_t)frames, sizeof(double), cmpDouble);
  const double median = times[frames / 2];
  /* Quads and draws are averaged over the recorded frames, not over the frames drawn. */
  printf("raw-quads %ld %.1f %.1f %u %.3f %.3f %.1f\n", frames, (double)quads / frameCount, (double)draws / frameCount,
         textureCount - 1, median, total / frames, 1000.0 / median);
  return 0;
}
