// One file to load into one sound id by a background load.
#ifndef VEXASOUND_VSBUFFERLOADREQUEST_H
#define VEXASOUND_VSBUFFERLOADREQUEST_H

#include <string>

namespace VexaSound {

struct VSBufferLoadRequest {
    VSBufferLoadRequest(int soundIdValue, const std::string& filePathValue)
        : soundId(soundIdValue), filePath(filePathValue) {}

    int soundId;
    std::string filePath;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSBUFFERLOADREQUEST_H
