// Keeps the test kit's GL surface (and with it SDL's video subsystem and the GL driver) alive
// for the whole run, so that views and renderers made and destroyed by the tests never unload the
// driver, whose own leftovers would then show up as leaks of no known module.
#include <gtest/gtest.h>

#include "VXTestGL.h"

namespace {

class KeepGL : public ::testing::Environment {
public:
    void SetUp() override { vexa::testkit::glSurface(); }
};

const ::testing::Environment* const s_keepGL = ::testing::AddGlobalTestEnvironment(new KeepGL);

}  // namespace
