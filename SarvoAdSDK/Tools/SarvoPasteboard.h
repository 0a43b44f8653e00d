// Linux stand-in for the system pasteboard: SDL's clipboard while SDL's video is running;
// without it (headless) the text is kept for this process only, with a warning the first time.
// Dependencies: SDL2.
#ifndef SARVO_TOOLS_SARVOPASTEBOARD_H
#define SARVO_TOOLS_SARVOPASTEBOARD_H

#include <string>

class SarvoPasteboard {
public:
    static void setString(const std::string& text);
    static std::string string();
};

#endif  // SARVO_TOOLS_SARVOPASTEBOARD_H
