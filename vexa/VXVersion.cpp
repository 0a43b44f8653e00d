/*
 * Returns the engine's version text as a fixed string literal.
 */
#include "VXVersion.h"

NS_VX_BEGIN

const char* vexaVersion() { return "vexa 1.0.0"; }

NS_VX_END
