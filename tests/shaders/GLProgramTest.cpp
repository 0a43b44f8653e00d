// Building programs, their uniform cache and built-in uniforms, and the shader cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawHelpers.h"
#include "VXGLSpy.h"
#include "VXDirector.h"
#include "VXTestGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "shaders/vxShaders.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// The keys of the nine programs the shader cache builds itself. The first test walks all of them,
// and the length-texture-colour entry is the only one it treats apart.
const char* const kAllKeys[] = {
    kVXShader_PositionTextureColor,  kVXShader_PositionTextureColorAlphaTest, kVXShader_PositionColor,
    kVXShader_PositionTexture,       kVXShader_PositionTexture_uColor,        kVXShader_PositionTextureA8Color,
    kVXShader_Position_uColor,       kVXShader_PositionLengthTextureColor,     kVXShader_ControlSwitch,
};

// Every test starts and ends with resetDrawState, so GL and the state cache agree on program,
// blending, attributes and bindings. The second call keeps whatever a test leaves current from
// reaching the next test.
class GLProgramTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetDrawState();
    }
    void TearDown() override {
        resetDrawState();
        GLTest::TearDown();
    }

    /** A linked program of the position-colour texts, owned by the test. */
    VXGLProgram* makeColorProgram() {
        // Built with a plain new, so the caller must release it. Only the position attribute is
        // bound before linking. Link, then updateUniforms, is the order every test here follows
        // before it reads any location.
        VXGLProgram* p = new VXGLProgram();
        EXPECT_TRUE(p->initWithVertexShaderByteArray(vxPosition_uColor_vert, vxPositionColor_frag));
        p->addAttribute(kVXAttributeNamePosition, kVXVertexAttrib_Position);
        EXPECT_TRUE(p->link());
        p->updateUniforms();
        return p;
    }
};

}  // namespace

TEST_F(GLProgramTest, AllNineBuiltInProgramsCompileAndLink) {
    VXShaderCache* cache = VXShaderCache::sharedShaderCache();
    for (const char* key : kAllKeys) {
        SCOPED_TRACE(key);
        VXGLProgram* program = cache->programForKey(key);
        ASSERT_NE(program, nullptr);
        GLint linked = 0;
        // Asks GL itself for the link status rather than relying on the cache having returned a
        // program.
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_NE(program->getUniformLocation(kVXUniformMVPMatrix), -1);
        // None of the nine texts reads the time uniforms.
        EXPECT_FALSE(program->usesTime());
        // Attributes sit at the engine's fixed indices.
        if (std::string(key) != kVXShader_PositionLengthTextureColor) {
            const GLint pos = glGetAttribLocation(program->getProgram(), "a_position");
            EXPECT_EQ(pos, kVXVertexAttrib_Position);
        }
    }
    // An unknown key and a null key both come back as null.
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);

    VXGLProgram* length = cache->programForKey(kVXShader_PositionLengthTextureColor);
    EXPECT_EQ(glGetAttribLocation(length->getProgram(), "a_texcoord"), kVXVertexAttrib_TexCoords);
    EXPECT_EQ(glGetAttribLocation(length->getProgram(), "a_color"), kVXVertexAttrib_Color);

    // The switch mask has no VX_Texture0, so its samplers keep unit 0.
    EXPECT_EQ(cache->programForKey(kVXShader_ControlSwitch)->getUniformLocation(kVXUniformSampler), -1);
    EXPECT_NE(cache->programForKey(kVXShader_PositionTexture)->getUniformLocation(kVXUniformSampler), -1);
}

TEST_F(GLProgramTest, PurgeBuildsFreshProgramsAndDeletesTheOldOnes) {
    VXGLProgram* before = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
    ASSERT_NE(before, nullptr);
    const GLuint oldName = before->getProgram();
    // Making the old program current means GL may only flag it for deletion when the purge deletes
    // it, rather than removing it at once.
    before->use();

    VXShaderCache::purgeSharedShaderCache();  // as the director's purge does
    GLint deleted = GL_TRUE;  // still current in GL, so it may only be flagged for deletion
    // If the name no longer names a program at all, it was removed outright and the starting
    // GL_TRUE stands.
    if (glIsProgram(oldName)) glGetProgramiv(oldName, GL_DELETE_STATUS, &deleted);
    EXPECT_EQ(deleted, GL_TRUE);

    VXGLProgram* after = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
    ASSERT_NE(after, nullptr);
    // The deleted program was forgotten by the state cache: using the new one reaches GL.
    GLSpy spy;
    // GL may give the new program the same name as the deleted one. If the state cache still
    // remembered the old name as current, this use would be skipped and the count would be 0.
    after->use();
    EXPECT_EQ(spy.count("UseProgram"), 1);
}

TEST_F(GLProgramTest, EqualUniformValuesReachGLOncePerProgram) {
    VXGLProgram* a = makeColorProgram();
    VXGLProgram* b = makeColorProgram();
    // Both programs come from the same texts, so only the first location needs checking.
    const int locA = a->getUniformLocationForName("u_color");
    const int locB = b->getUniformLocationForName("u_color");
    ASSERT_NE(locA, -1);

    GLSpy spy;
    a->use();
    a->setUniformLocationWith4f(locA, 0.1f, 0.2f, 0.3f, 0.4f);
    // The identical repeat is filtered by the program's cache and the count stays at 1. Changing
    // only the last component at the next line is enough to upload again.
    a->setUniformLocationWith4f(locA, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(spy.count("Uniform4f"), 1);
    a->setUniformLocationWith4f(locA, 0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_EQ(spy.count("Uniform4f"), 2);

    b->use();
    b->setUniformLocationWith4f(locB, 0.1f, 0.2f, 0.3f, 0.4f);  // each program keeps its own values
    EXPECT_EQ(spy.count("Uniform4f"), 3);

    a->use();
    // Zeroes the counts, so the total below covers only the calls made with location -1.
    spy.reset();
    // Location -1 means the uniform is absent from the program. Each setter then makes no GL call,
    // so the total stays at 0.
    a->setUniformLocationWith1f(-1, 1.0f);
    a->setUniformLocationWith1i(-1, 1);
    a->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    const float m[16] = {1};
    a->setUniformLocationWithMatrix4fv(-1, m, 1);
    EXPECT_EQ(spy.total(), 0);
    // The cache check itself reports false for -1.
    EXPECT_FALSE(a->updateUniformLocation(-1, m, 4));
    a->release();
    b->release();
}

TEST_F(GLProgramTest, UniformCacheComparesTheSizeOfEachUpload) {
    // An array uniform set first with one entry, then with two whose first equals the old one.
    static const char* const kFrag = R"(
        #ifdef GL_ES
        precision lowp float;
        #endif
        varying vec4 v_fragmentColor;
        uniform vec4 u_colors[2];
        void main() { gl_FragColor = v_fragmentColor * u_colors[0] * u_colors[1]; }
    )";
    VXGLProgram* program = new VXGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vxPositionColor_vert, kFrag));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const int loc = program->getUniformLocationForName("u_colors");
    ASSERT_NE(loc, -1);

    const float one[4] = {1, 0, 0, 1};
    const float two[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    GLSpy spy;
    program->setUniformLocationWith4fv(loc, one, 1);
    program->setUniformLocationWith4fv(loc, two, 2);
    program->setUniformLocationWith4fv(loc, two, 2);
    program->setUniformLocationWith4fv(loc, one, 1);
    // Traced: one entry uploads (1); two entries differ in size even though the first four floats
    // match (2); the same two again are filtered; one entry after two differs in size again (3).
    EXPECT_EQ(spy.count("Uniform4fv"), 3);

    GLfloat second[4] = {};
    // Reading the second element through its own location shows the two-entry upload reached GL:
    // its green component is 1.
    glGetUniformfv(program->getProgram(), program->getUniformLocationForName("u_colors[1]"), second);
    EXPECT_EQ(second[1], 1.0f);
    program->release();
}

TEST_F(GLProgramTest, BuiltInMatricesUploadOnlyWhenTheyChange) {
    VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionColor);
    ASSERT_NE(program, nullptr);
    program->use();
    // This first call uploads whatever the matrices are; the spy starts counting only after it.
    program->setUniformsForBuiltins();

    GLSpy spy;
    // With no matrix changed since the last call, nothing is uploaded.
    program->setUniformsForBuiltins();
    EXPECT_EQ(spy.count("UniformMatrix4fv"), 0);

    vmGLPushMatrix();
    // Translating the model-view changes the product. The model-view matrix itself is uploaded
    // only when the program has a location for it.
    vmGLTranslatef(10, 20, 0);
    program->setUniformsForBuiltins();
    vmGLPopMatrix();
    // The programs' texts use only the product; the others are -1 and make no call.
    EXPECT_EQ(spy.count("UniformMatrix4fv"), program->getUniformLocation(kVXUniformMVMatrix) == -1 ? 1 : 2);

    GLfloat mvp[16] = {};
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kVXUniformMVPMatrix), mvp);
    // The projection maps pixel 0 to -1 and the surface width to +1, so a 10-pixel translation
    // becomes -1 + 10 * 2 / width in element 12, the x translation of the column-major product.
    EXPECT_NEAR(mvp[12], -1.0f + 10.0f * 2.0f / kSurfaceWidth, 1e-6);
    EXPECT_NEAR(mvp[13], -1.0f + 20.0f * 2.0f / kSurfaceHeight, 1e-6);
}

TEST_F(GLProgramTest, ACompileFailureIsLoggedAndReported) {
    VXGLProgram* program = new VXGLProgram();
    testing::internal::CaptureStdout();
    // The fragment text names an undeclared identifier, so compiling it fails and init returns
    // false.
    const bool ok = program->initWithVertexShaderByteArray(vxPositionColor_vert, "void main() { oops; }");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(log.find("fragment shader compile failed"), std::string::npos) << log;
    EXPECT_NE(log.find("oops"), std::string::npos) << log;  // GL's own message names the culprit
    program->release();

    // A null source fails before any GL shader is made, and the out parameter keeps its sentinel
    // 1234.
    unsigned shader = 1234;
    VXGLProgram* other = new VXGLProgram();
    EXPECT_FALSE(other->compileShader(&shader, GL_VERTEX_SHADER, nullptr));
    EXPECT_EQ(shader, 1234u);
    other->release();
}

TEST_F(GLProgramTest, ALinkFailureIsLoggedAndReported) {
    // The fragment text reads a varying the vertex text never writes.
    static const char* const kFrag = R"(
        #ifdef GL_ES
        precision lowp float;
        #endif
        varying vec4 v_missing;
        void main() { gl_FragColor = v_missing; }
    )";
    VXGLProgram* program = new VXGLProgram();
    // Each text compiles on its own; the mismatch in the varying shows up only when linking.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vxPositionColor_vert, kFrag));
    testing::internal::CaptureStdout();
    const bool linked = program->link();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(linked);
    EXPECT_NE(log.find("link failed"), std::string::npos) << log;
    program->release();
}

TEST_F(GLProgramTest, RandomUniformIsSetWhenAProgramReadsIt) {
    static const char* const kFrag = R"(
        #ifdef GL_ES
        precision lowp float;
        #endif
        varying vec4 v_fragmentColor;
        void main() { gl_FragColor = v_fragmentColor * VX_Random01; }
    )";
    VXGLProgram* program = new VXGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vxPositionColor_vert, kFrag));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    // Reading VX_Random01 is what gives the program a location for the random uniform.
    ASSERT_NE(program->getUniformLocation(kVXUniformRandom01), -1);

    srand(7);
    const float expected = static_cast<float>(rand()) * 4.656613e-10f;
    // Seeding with 7 again makes the program's first rand() the same value as the expected one
    // computed just above. Only its first component is compared exactly; the fourth is only
    // checked to lie in [0, 1).
    srand(7);
    program->use();
    program->setUniformsForBuiltins();
    GLfloat value[4] = {};
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kVXUniformRandom01), value);
    EXPECT_FLOAT_EQ(value[0], expected);
    EXPECT_GE(value[3], 0.0f);
    EXPECT_LT(value[3], 1.0f);
    program->release();
}

TEST_F(GLProgramTest, TimeUniformsCountFramesAtTheAnimationInterval) {
    static const char* const kFrag = R"(
        #ifdef GL_ES
        precision highp float;
        #endif
        varying vec4 v_fragmentColor;
        void main() { gl_FragColor = v_fragmentColor * (VX_Time + VX_SinTime + VX_CosTime); }
    )";
    VXGLProgram* program = new VXGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vxPositionColor_vert, kFrag));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    ASSERT_TRUE(program->usesTime());

    VXDirector* director = VXDirector::sharedDirector();
    const unsigned framesBefore = director->getTotalFrames();
    // Each drawScene advances the director's total frame count by one.
    for (int i = 0; i < 90; ++i) director->drawScene();
    // drawScene leaves its own GL state behind, so the known state is restored before the program
    // is used.
    resetDrawState();
    // The elapsed time is computed in double, then narrowed to float, and set against the
    // components below.
    const float t =
        static_cast<float>(static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval());
    ASSERT_EQ(director->getTotalFrames(), framesBefore + 90);

    program->use();
    program->setUniformsForBuiltins();
    GLfloat time[4] = {}, sinTime[4] = {}, cosTime[4] = {};
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kVXUniformTime), time);
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kVXUniformSinTime), sinTime);
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kVXUniformCosTime), cosTime);
    // The time vector is (t/10, t, 2t, 4t): a t of 1.5 would give (0.15, 1.5, 3, 6). Of the sine
    // and cosine vectors, only t/8 and sin t, and t/2 and cos t, are checked.
    EXPECT_FLOAT_EQ(time[0], t / 10);
    EXPECT_FLOAT_EQ(time[1], t);
    EXPECT_FLOAT_EQ(time[2], 2 * t);
    EXPECT_FLOAT_EQ(time[3], 4 * t);
    EXPECT_FLOAT_EQ(sinTime[0], t / 8);
    EXPECT_FLOAT_EQ(sinTime[3], std::sin(t));
    EXPECT_FLOAT_EQ(cosTime[2], t / 2);
    EXPECT_FLOAT_EQ(cosTime[3], std::cos(t));
    program->release();
}
