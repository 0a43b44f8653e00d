/*
 * Copies text to SDL's clipboard while SDL's video is initialised, and always keeps the last
 * copied text for this process as a fallback.
 */
#include "Tools/SarvoPasteboard.h"

#include <SDL.h>

#include "platform/VXCommon.h"

namespace {
std::string& kept() {
    static std::string text;
    return text;
}
}  // namespace

void SarvoPasteboard::setString(const std::string& text) {
    // Kept first, so string() can still give it back when the system clipboard is unavailable.
    kept() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return;
    static bool warned = false;
    if (!warned) vexa::VXLog("sarvo: no system clipboard here: copied text stays inside the application");
    warned = true;
}

std::string SarvoPasteboard::string() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        // SDL allocates this copy, and it must be freed with SDL_free.
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    return kept();
}
