#include "platform/VXThread.h"

NS_VX_BEGIN

// The desktop has no platform autorelease pools: there is nothing to open or to drain.
VXThread::~VXThread() { m_pAutoreleasePool = nullptr; }

void VXThread::createAutoreleasePool() {}

NS_VX_END
