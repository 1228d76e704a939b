// Base and preference paths from SDL2; neither needs SDL_Init.
#include "platform/Paths.h"

#include <SDL.h>

#include <cstdlib>

namespace brennic {

namespace {

std::string take_sdl_path(char* path) {
    if (!path)
        return {};
    std::string result(path);
    SDL_free(path);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

}  // namespace

std::string base_path() { return take_sdl_path(SDL_GetBasePath()); }

std::string preference_path(const std::string& organisation, const std::string& application) {
    // By the XDG rule an empty value is the same as none, and a relative one is ignored; the
    // system library took either as a folder and made ours at the file system's root or in the
    // working folder (the game's data). Removed, the variable reads as unset to it and to any
    // program started from here.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/')
        ::unsetenv("XDG_DATA_HOME");
    return take_sdl_path(SDL_GetPrefPath(organisation.c_str(), application.c_str()));
}

}  // namespace brennic
