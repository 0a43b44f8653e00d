// The engine's matrix and vector math.
#ifndef VEXA_VMATH_VMATH_H
#define VEXA_VMATH_VMATH_H

#include "vmath/vmUtility.h"
#include "vmath/vmVec3.h"
#include "vmath/vmVec4.h"
#include "vmath/vmMat4.h"
#include "vmath/vmMat4Stack.h"
#include "vmath/vmGLMatrix.h"

#endif  // VEXA_VMATH_VMATH_H
