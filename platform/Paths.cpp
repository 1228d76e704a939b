// Base and preference paths from SDL2; neither needs SDL_Init.
#include "platform/Paths.h"

#include <SDL.h>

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
    return take_sdl_path(SDL_GetPrefPath(organisation.c_str(), application.c_str()));
}

}  // namespace brennic
