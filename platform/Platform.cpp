// SDL2 start-up, counters, sleeping, the event queue and locales.
#include "platform/Platform.h"

#include <time.h>

#include <cstdlib>

#include <SDL.h>

#include "platform/SdlEventTranslate.h"

namespace brennic {

bool platform_init() {
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER |
                    SDL_INIT_EVENTS) == 0;
}

void platform_quit() { SDL_Quit(); }

std::string platform_error() { return SDL_GetError(); }

int64_t performance_counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

int64_t performance_frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

void delay_precise_ns(int64_t nanoseconds) {
    if (nanoseconds <= 0)
        return;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int64_t start_ns = int64_t{start.tv_sec} * 1000000000 + start.tv_nsec;
    const int64_t deadline = start_ns + nanoseconds;
    // Leave the last millisecond to the spin: the scheduler may wake us late.
    const int64_t spin_window = 1000000;
    if (nanoseconds > spin_window) {
        const int64_t sleep_until = deadline - spin_window;
        timespec until{static_cast<time_t>(sleep_until / 1000000000), static_cast<long>(sleep_until % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
    }
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (int64_t{now.tv_sec} * 1000000000 + now.tv_nsec >= deadline)
            return;
    }
}

bool poll_event(PlatformEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (translate_sdl_event(e, event))
            return true;
    }
    return false;
}

std::vector<std::string> preferred_locales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list)
        return out;
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string code = l->language;
        if (l->country)
            code += std::string("_") + l->country;
        out.push_back(code);
    }
    SDL_free(list);
    return out;
}

void unset_environment_variable(const char* name) { unsetenv(name); }

}  // namespace brennic
