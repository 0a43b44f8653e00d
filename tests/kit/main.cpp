// Entry point of every test binary. The shared GL surface is deliberately kept until the
// process exits: tearing it down unloads the GL driver, whose own leftovers would then show
// up as unattributable leaks.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
