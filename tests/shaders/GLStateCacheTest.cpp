// What the GL state cache lets through to the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXDirector.h"
#include "VXGLSpy.h"
#include "VXTestGL.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Each test starts from an invalidated cache, so the first call of any kind is expected to reach
// GL and the spy can count what the cache lets through after that.
class GLStateCacheTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        vxGLInvalidateStateCache();
    }
    // The vx calls go through the cache, and the raw GL calls reset state behind its back; the
    // final invalidate makes the cache forget what those raw calls made stale.
    void TearDown() override {
        // Leave GL and the cache agreeing for the next test.
        vxGLBindVAO(0);
        vxGLEnableVertexAttribs(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        glUseProgram(0);
        vxGLInvalidateStateCache();
        GLTest::TearDown();
    }
};

// Gives the recorded call names in sequence, so EXPECT_EQ against a vector checks both which calls
// were made and in what order.
std::vector<std::string> callsOf(const GLSpy& spy) { return spy.calls(); }

}  // namespace

TEST_F(GLStateCacheTest, BlendPairReachesGLOnlyWhenItChanges) {
    GLSpy spy;
    // With the cache empty, the pair (GL_ONE, GL_ZERO) is expected to reach GL as a single
    // Disable, with no BlendFunc call.
    vxGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"Disable"}));

    spy.reset();
    // Repeating the cached pair must reach GL not at all.
    vxGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(spy.total(), 0);

    vxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"Enable", "BlendFunc"}));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Repeating the current pair is dropped; the next pair differs only in its source factor, and
    // the expectation is the same Enable and BlendFunc as a full change.
    spy.reset();
    vxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // one member differs: applied
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"Enable", "BlendFunc"}));
}

TEST_F(GLStateCacheTest, TextureBindsReachGLOncePerChangeAndUnit) {
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    GLSpy spy;
    vxGLBindTexture2D(textures[0]);
    vxGLBindTexture2D(textures[0]);
    // The second bind of the same name on unit 0 adds nothing: one ActiveTexture and one
    // BindTexture in all.
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"ActiveTexture", "BindTexture"}));

    spy.reset();
    vxGLBindTexture2DN(1, textures[0]);  // another unit has its own record
    vxGLBindTexture2DN(1, textures[0]);
    // Two ActiveTexture calls are expected: one for unit 1, then one back to unit 0 for this bind.
    // The repeated unit-1 bind adds no calls.
    vxGLBindTexture2D(textures[1]);
    EXPECT_EQ(spy.count("ActiveTexture"), 2);
    EXPECT_EQ(spy.count("BindTexture"), 2);

    // The last cached bind was on unit 0, so GL's active unit is left at GL_TEXTURE0.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glDeleteTextures(2, textures);
    // glDeleteTextures bypasses the cache, which would otherwise still list these names as bound.
    vxGLInvalidateStateCache();
}

// Unit 15 is the highest unit accepted. Units 16 and 1000 make no GL call and print a line
// containing "out of range" to stdout.
TEST_F(GLStateCacheTest, UnitsAbove15AreRefused) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GLSpy spy;
    vxGLBindTexture2DN(15, texture);
    EXPECT_EQ(spy.count("BindTexture"), 1);
    spy.reset();
    testing::internal::CaptureStdout();
    vxGLBindTexture2DN(16, texture);
    vxGLBindTexture2DN(1000, texture);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(spy.total(), 0);
    EXPECT_NE(log.find("out of range"), std::string::npos);
    // Raw GL unbinds unit 15 and returns to unit 0, so the cache is not involved in the cleanup.
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &texture);
}

TEST_F(GLStateCacheTest, DeletingATextureForgetsItOnEveryUnit) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    vxGLBindTexture2DN(0, texture);
    vxGLBindTexture2DN(3, texture);

    GLSpy spy;
    // Deleting through the cache makes exactly one DeleteTextures call, even though the name was
    // bound on two units.
    vxGLDeleteTexture(texture);
    EXPECT_EQ(spy.count("DeleteTextures"), 1);

    // A later texture may get the freed name; binding it on either unit must reach GL.
    const GLuint again = texture;
    spy.reset();
    vxGLBindTexture2DN(0, again);
    vxGLBindTexture2DN(3, again);
    // Both binds reaching GL shows the delete cleared the record on unit 0 and on unit 3 alike.
    EXPECT_EQ(spy.count("BindTexture"), 2);

    // Reads unit 3's binding straight from GL to confirm that the rebind actually landed there.
    glActiveTexture(GL_TEXTURE3);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), again);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    vxGLDeleteTexture(again);
}

TEST_F(GLStateCacheTest, ProgramSwitchReachesGLOnceAndDeleteForgetsIt) {
    const GLuint program = glCreateProgram();
    GLSpy spy;
    // With the cache invalidated, only the first UseProgram(0) reaches GL.
    vxGLUseProgram(0);
    vxGLUseProgram(0);
    EXPECT_EQ(spy.count("UseProgram"), 1);

    spy.reset();
    // Deleting a program that is not current makes only the DeleteProgram call, and it keeps 0
    // recorded as the current program.
    vxGLDeleteProgram(program);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"DeleteProgram"}));
    vxGLUseProgram(0);  // still current: no call
    EXPECT_EQ(spy.count("UseProgram"), 0);
}

TEST_F(GLStateCacheTest, AttributeArraysToggleOnlyOnChange) {
    GLSpy spy;
    // The combined flag enables three arrays, one call each.
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"EnableVertexAttribArray", "EnableVertexAttribArray",
                                                      "EnableVertexAttribArray"}));
    spy.reset();
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
    EXPECT_EQ(spy.total(), 0);

    // Dropping only the colour flag disables just that one array and leaves position and texture
    // coordinates alone.
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"DisableVertexAttribArray"}));
    // The value starts at 1 so that a query that writes nothing cannot pass as disabled.
    GLint enabled = 1;
    glGetVertexAttribiv(kVXVertexAttrib_Color, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(GLStateCacheTest, AttributeFlagsWithAVertexArrayObjectBoundOnlyUnbindIt) {
    // Skipped when the vertex array object entry point was not loaded.
    if (!vxgl.GenVertexArraysOES) GTEST_SKIP() << "no vertex array objects";
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    // Enabled before the VAO is bound, so the cache's array record already matches the flags used
    // at the later call.
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);

    GLSpy spy;
    vxGLBindVAO(vao);
    vxGLBindVAO(vao);
    EXPECT_EQ(spy.count("BindVertexArrayOES"), 1);

    spy.reset();
    // With a VAO bound, the same flags are expected to unbind it (a single BindVertexArrayOES) and
    // to toggle no arrays.
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
    EXPECT_EQ(callsOf(spy), (std::vector<std::string>{"BindVertexArrayOES"}));
    // The value starts at -1 so the check only passes if GL reports binding 0.
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCacheTest, InvalidationMakesEveryNextCallReachGL) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    vxGLUseProgram(0);
    vxGLBlendFunc(GL_ONE, GL_ZERO);
    vxGLBindTexture2D(texture);
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position);

    GLSpy spy;
    // Invalidating makes no GL call itself. Afterwards, each of the four calls repeated below
    // reaches GL exactly once, just as with an empty cache.
    vxGLInvalidateStateCache();
    EXPECT_EQ(spy.total(), 0);
    vxGLUseProgram(0);
    vxGLBlendFunc(GL_ONE, GL_ZERO);
    vxGLBindTexture2D(texture);
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position);
    EXPECT_EQ(spy.count("UseProgram"), 1);
    // (GL_ONE, GL_ZERO) shows up as one Disable, matching the first test.
    EXPECT_EQ(spy.count("Disable"), 1);
    EXPECT_EQ(spy.count("BindTexture"), 1);
    EXPECT_EQ(spy.count("EnableVertexAttribArray"), 1);
    vxGLDeleteTexture(texture);
}

TEST_F(GLStateCacheTest, DirectorBlendsThroughTheCacheAndItsPurgeForgetsIt) {
    VXDirector* director = VXDirector::sharedDirector();
    GLSpy spy;
    director->setGLDefaultValues();
    vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Only one BlendFunc is expected across the director's defaults and this call.
    EXPECT_EQ(spy.count("BlendFunc"), 1);

    director->end();
    // Ending the director and then running its loop purges it. The same pair then has to reach GL
    // again, which brings the count to 2.
    director->mainLoop();  // the purge forgets every value
    vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(spy.count("BlendFunc"), 2);
}
