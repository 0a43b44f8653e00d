// Entry point of every test binary. The shared GL surface is deliberately kept until the
// process exits: tearing it down unloads the GL driver, whose own leftovers would then show
// up as unattributable leaks. Preferences of tests that name no data folder stay in memory
// instead of going to the user's data folder, so no run sees another's values.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VEXA_PREFERENCES_IN_MEMORY", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
