/*
 * Squaring, degree conversion and the fatal exit.
 */
#include "vmath/vmUtility.h"

#include <cstdio>
#include <cstdlib>

float vmSQR(float s) { return s * s; }

float vmDegreesToRadians(float degrees) { return degrees * VM_PI_OVER_180; }

void vmFatal(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    // Flushed first, because abort does not flush the streams.
    std::fflush(stderr);
    std::abort();
}
