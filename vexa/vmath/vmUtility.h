// Scalar helpers shared by the matrix and vector functions.
#ifndef VEXA_VMATH_VMUTILITY_H
#define VEXA_VMATH_VMUTILITY_H

/** Degrees to radians by the engine's fixed factor (0.017453, not the exact pi / 180): the
 *  projections and camera were tuned against it. */
#define VM_PI_OVER_180 0.017453f

float vmSQR(float s);
float vmDegreesToRadians(float degrees);

/** Stops the process with `message` on standard error. Only for broken preconditions of the
 *  matrix library (programming errors, never input). */
[[noreturn]] void vmFatal(const char* message);

#endif  // VEXA_VMATH_VMUTILITY_H
