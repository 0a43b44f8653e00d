// A drawing test over a temporary bundle, for tests of what loads textures from files.
#ifndef VEXA_TESTS_KIT_VXBUNDLEGLTEST_H
#define VEXA_TESTS_KIT_VXBUNDLEGLTEST_H

#include <string>

#include "VXBundle.h"
#include "VXTestGL.h"

namespace vexa {
namespace testkit {

/**
 * GLTest over a temporary bundle: GL and the state cache in the known state of resetDrawState,
 * the context's limits read into the configuration, and the animation, sprite-frame and texture
 * caches made fresh around every test.
 */
class BundleGLTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void purgeCaches();

    /** Writes a file into the bundle folder. */
    void put(const std::string& name, const std::string& bytes) { dirs.writeBundle(name, bytes); }

    BundleDirs dirs;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXBUNDLEGLTEST_H
