/*
 * Tests VXConfiguration, the shared key/value store. It covers built-in entries, typed reads that
 * fall back to the caller's default, and GPU facts filled in by gatherGPUInfo. ConfigurationTest
 * needs no GL context. ConfigurationGLTest builds on GLTest and checks gathered values against
 * direct GL queries. It also swaps entries of the vxgl dispatch table to imitate a plain ES 2.0
 * driver. Both fixtures purge the configuration and pop the autorelease pool, so stored values do
 * not carry into the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "VXTestGL.h"
#include "VXConfiguration.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXBool.h"
#include "foundation/VXInteger.h"
#include "foundation/VXString.h"
#include "platform/VXGL.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    // Purging first drops the shared instance; popping then empties the pool that holds the
    // objects given to setObject.
    void TearDown() override {
        VXConfiguration::purgeConfiguration();
        VXPoolManager::sharedPoolManager()->pop();
    }
};

TEST_F(ConfigurationTest, BuiltInValuesAndDefaults) {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    EXPECT_EQ(conf, VXConfiguration::sharedConfiguration());
    EXPECT_STREQ(conf->getCString("vexa.version", nullptr), "vexa 1.0.0");
    EXPECT_TRUE(conf->getBool("vexa.compiled_with_gl_state_cache", false));
    EXPECT_FALSE(conf->getBool("vexa.compiled_with_profiler", true));
    EXPECT_EQ(conf->getNumber("vexa.fps", 60), 60);
    EXPECT_STREQ(conf->getCString("vexa.gl.projection", "3d"), "3d");
    EXPECT_TRUE(conf->getBool("vexa.display_fps", true));
    // A value of another type gives the caller's default.
    EXPECT_EQ(conf->getNumber("vexa.compiled_with_profiler", 7), 7);
    EXPECT_STREQ(conf->getCString("vexa.compiled_with_profiler", "x"), "x");
}

TEST_F(ConfigurationTest, ValuesAreReadAcrossTypes) {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    conf->setObject("text", VXString::create("2.5"));
    conf->setObject("int", VXInteger::create(12));
    conf->setObject("no", VXString::create("false"));
    conf->setObject("yes", VXString::create("False"));
    // A string value is parsed when read as a number, so "2.5" gives 2.5.
    EXPECT_EQ(conf->getNumber("text", 0), 2.5);
    EXPECT_EQ(conf->getNumber("int", 0), 12);
    // Only the exact lowercase "false" reads as false; "False" reads as true.
    EXPECT_FALSE(conf->getBool("no", true));
    EXPECT_TRUE(conf->getBool("yes", false));
    EXPECT_TRUE(conf->getBool("int", true));  // an integer is not a boolean: default
    conf->setObject("text", VXBool::create(true));  // replaces
    // setObject replaces the entry under the same key, and a boolean read as a number gives the
    // default -1.
    EXPECT_EQ(conf->getNumber("text", -1), -1);
}

// Until gatherGPUInfo runs, the texture size is 0, the support flags are false and no gl.* keys
// exist.
TEST_F(ConfigurationTest, NothingIsKnownOfTheGPUBeforeGathering) {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_FALSE(conf->supportsPVRTC());
    // Even a bare prefix and the empty string match nothing while no extension list has been
    // gathered.
    EXPECT_FALSE(conf->checkForGLExtension("GL_"));
    EXPECT_FALSE(conf->checkForGLExtension(""));
    EXPECT_STREQ(conf->getCString("gl.vendor", "none"), "none");
}

class ConfigurationGLTest : public GLTest {
protected:
    void TearDown() override {
        VXConfiguration::purgeConfiguration();
        VXPoolManager::sharedPoolManager()->pop();
        GLTest::TearDown();
    }
};

TEST_F(ConfigurationGLTest, GathersTheContextsCapabilities) {
    // Pending GL errors are drained first, so the check after gatherGPUInfo sees only errors
    // raised by that call.
    while (glGetError() != GL_NO_ERROR) {
    }
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    conf->gatherGPUInfo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_GT(maxSize, 0);
    EXPECT_EQ(conf->getMaxTextureSize(), maxSize);
    EXPECT_EQ(conf->getNumber("gl.max_texture_size", 0), maxSize);
    EXPECT_GT(conf->getNumber("gl.max_texture_units", 0), 0);
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_TRUE(conf->getBool("gl.supports_NPOT", false));
    EXPECT_EQ(std::string(conf->getCString("gl.vendor", "")),
              reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(std::string(conf->getCString("gl.version", "")),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    EXPECT_EQ(conf->checkForGLExtension("GL_OES_vertex_array_object"),
              extensions.find("GL_OES_vertex_array_object") != std::string::npos);
    EXPECT_EQ(conf->getBool("gl.supports_vertex_array_object", false),
              extensions.find("vertex_array_object") != std::string::npos);
    EXPECT_FALSE(conf->checkForGLExtension("GL_NO_SUCH_extension"));
    EXPECT_FALSE(conf->supportsPVRTC());  // no such extension on Mesa

    // A new configuration knows nothing until it gathers again.
    VXConfiguration::purgeConfiguration();
    EXPECT_EQ(VXConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
}

// An OpenGL ES 2.0 driver without any multisample extension: it rejects the vendor sample
// query the way such a GL does, by queueing GL_INVALID_ENUM.
struct PlainES2 {
    // Only the version and extension strings are replaced; every other name goes to the real
    // driver table.
    static const GLubyte* GL_APIENTRY getString(GLenum name) {
        if (name == GL_VERSION) return reinterpret_cast<const GLubyte*>("OpenGL ES 2.0 plain");
        if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>("GL_OES_depth24 GL_OES_rgb8_rgba8");
        return vxglDriverTable().GetString(name);
    }
    static void GL_APIENTRY getIntegerv(GLenum name, GLint* value) {
        // This query is refused by queueing GL_INVALID_ENUM, and the value is returned without
        // being written.
        if (name == 0x8D57) {
            pendingError = GL_INVALID_ENUM;
            return;
        }
        vxglDriverTable().GetIntegerv(name, value);
    }
    // The queued error is reported once and then cleared; with nothing queued, the real driver's
    // error is returned.
    static GLenum GL_APIENTRY getError() {
        const GLenum error = pendingError;
        pendingError = GL_NO_ERROR;
        return error != GL_NO_ERROR ? error : vxglDriverTable().GetError();
    }
    // The queued error is static and shared by the three stubs, so it stands in for a single GL
    // error flag.
    static GLenum pendingError;
};
GLenum PlainES2::pendingError = GL_NO_ERROR;

TEST_F(ConfigurationGLTest, SampleQueryOnlyWhereTheGLHasIt) {
    // Pending errors are drained so the next check sees only errors from gatherGPUInfo.
    while (glGetError() != GL_NO_ERROR) {
    }
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    conf->gatherGPUInfo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint samples = -1;
    glGetIntegerv(0x8D57, &samples);  // Mesa's context is ES 3, where the query is core
    EXPECT_EQ(conf->getNumber("gl.max_samples_allowed", -1), samples);

    // The dispatch table entries are replaced, so the queries made by gatherGPUInfo reach the
    // stubs.
    vxgl.GetString = &PlainES2::getString;
    vxgl.GetIntegerv = &PlainES2::getIntegerv;
    vxgl.GetError = &PlainES2::getError;
    conf->gatherGPUInfo();  // gathering again refreshes in place
    // The error is read while the stubs are still installed, and then the real driver table is put
    // back before any further GL use.
    const GLenum error = glGetError();
    vxgl = vxglDriverTable();
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    // With the query refused, the limit is stored as 0. The stub's extension list has no
    // vertex_array_object, so that flag turns false. NPOT support stays true under the stub's
    // version string.
    EXPECT_EQ(conf->getNumber("gl.max_samples_allowed", -1), 0);
    EXPECT_FALSE(conf->getBool("gl.supports_vertex_array_object", true));
    EXPECT_STREQ(conf->getCString("gl.version", ""), "OpenGL ES 2.0 plain");
    EXPECT_TRUE(conf->supportsNPOT());
}

}  // namespace
