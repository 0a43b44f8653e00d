/*
 * Keeps the hooks in one static, both null until vxSetFileReadHooks copies new ones in.
 */
#include "foundation/VXFileReadHooks.h"

NS_VX_BEGIN

namespace {
VXFileReadHooks s_hooks = {nullptr, nullptr};
}  // namespace

void vxSetFileReadHooks(const VXFileReadHooks& hooks) { s_hooks = hooks; }

const VXFileReadHooks& vxGetFileReadHooks() { return s_hooks; }

NS_VX_END
