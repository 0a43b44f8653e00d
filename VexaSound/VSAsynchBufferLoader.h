// One background load: the requests' files into their sound ids, in order, on a worker thread,
// with the engine's progress raised after each file.
#ifndef VEXASOUND_VSASYNCHBUFFERLOADER_H
#define VEXASOUND_VSASYNCHBUFFERLOADER_H

#include <vector>

#include "VSBufferLoadRequest.h"

namespace VexaSound {

class VSSoundEngine;

class VSAsynchBufferLoader {
public:
    /** The engine must outlive the load (it waits for its loads when it goes). */
    VSAsynchBufferLoader(const std::vector<VSBufferLoadRequest>& loadRequests, VSSoundEngine* engine);

    /** Loads every request, sets the progress to 1 and posts kVSN_AsynchLoadComplete. */
    void main();

private:
    std::vector<VSBufferLoadRequest> _loadRequests;
    VSSoundEngine* _soundEngine;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSASYNCHBUFFERLOADER_H
