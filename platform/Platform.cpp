// SDL2 start-up, counters, sleeping, the event queue and locales.
#include "platform/Platform.h"

#include <cerrno>

#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/SdlEventTranslate.h"

namespace brennic {

namespace {
// What every owner starts at once: the window and its events. Sound and the pads would cost the
// first picture one to three milliseconds of the main thread (the sound drivers probed, the pads'
// devices and mapping table read), and some memory: they wait for platform_start.
constexpr uint32_t kPlatformSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

constexpr uint32_t subsystems_of(PlatformPart part) {
    return part == PlatformPart::Sound ? SDL_INIT_AUDIO : SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
}

// The owners (platform_init calls not taken back yet) and the later parts started for them: each
// later part holds one start of SDL's until the last owner quits. A part SDL refused is not asked
// for again.
struct Owners {
    std::mutex mutex;
    int count = 0;
    bool tried[kPlatformPartCount] = {};
    bool started[kPlatformPartCount] = {};
};

Owners& owners() {
    static Owners o;
    return o;
}

std::atomic<DisplayLostHook> g_display_lost_hook{nullptr};
std::atomic<bool> g_display_lost{false};
thread_local bool t_ending = false;

[[noreturn]] void end_on_lost_display() {
    // Several threads can lose their connections at once (the window's and the pointer
    // reader's): the first ends the process, the others must not return into the dead display.
    // A hook that broke its promise and lost the display again ends it on the spot.
    if (t_ending)
        _exit(kDisplayLostExitCode);
    t_ending = true;
    if (g_display_lost.exchange(true))
        for (;;)
            pause();
    std::fprintf(stderr, "%s\n", kDisplayLostMessage);
    std::fflush(stderr);
    if (DisplayLostHook hook = g_display_lost_hook.load())
        hook();
    std::fflush(nullptr);
    _exit(kDisplayLostExitCode);
}

// Never returns: on a return Xlib would call exit() itself.
int on_display_io_error(Display*) { end_on_lost_display(); }

}  // namespace

void set_display_lost_hook(DisplayLostHook hook) { g_display_lost_hook.store(hook); }

bool platform_init() {
    {
        std::lock_guard<std::mutex> lock(owners().mutex);
        ++owners().count;
    }
    const bool ok = SDL_InitSubSystem(kPlatformSubsystems) == 0;
    // After the video part started, which opened the display: one handler serves every
    // connection of the process, SDL's, the GL driver's and the pointer reader's.
    XSetIOErrorHandler(&on_display_io_error);
    return ok;
}

bool platform_start(PlatformPart part) {
    Owners& o = owners();
    std::lock_guard<std::mutex> lock(o.mutex);
    const int i = static_cast<int>(part);
    // Without an owner no platform_quit would take the start back.
    if (o.tried[i] || o.count == 0)
        return o.started[i];
    o.tried[i] = true;
    o.started[i] = SDL_InitSubSystem(subsystems_of(part)) == 0;
    return o.started[i];
}

namespace {

// Sanitizer builds keep every library that is loaded now mapped after SDL_Quit. The GL driver and
// the window system's libraries that SDL loaded leave blocks behind that the exit-time leak check
// reports; only a library that is still mapped can be named there, and matched by the leak
// suppressions, instead of showing as an unknown module.
void keep_libraries_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

void platform_quit() {
    // SDL counts the starts of each part: a quit takes back one start, and only the last one
    // closes the video and audio parts. Tearing all of SDL down here would close the display
    // under every other window and GL context of the process that still draws.
    {
        Owners& o = owners();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.count > 0 && --o.count == 0) {
            // SDL's own order: the pads and the sound close before the video part.
            for (PlatformPart part : {PlatformPart::Gamepads, PlatformPart::Sound}) {
                const int i = static_cast<int>(part);
                if (o.started[i])
                    SDL_QuitSubSystem(subsystems_of(part));
                o.tried[i] = o.started[i] = false;
            }
        }
    }
    SDL_QuitSubSystem(kPlatformSubsystems);
    if (SDL_WasInit(0) != 0)
        return;
    keep_libraries_loaded();
    SDL_Quit();
}

std::string platform_error() { return SDL_GetError(); }

int64_t performance_counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

int64_t performance_frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

namespace {

int64_t monotonic_now_ns(void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

bool monotonic_sleep_until_ns(void*, int64_t deadline) {
    const timespec until{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
    // Only a signal wakes it early; any other error would repeat forever, so it ends the sleep
    // and the spin covers the rest.
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

}  // namespace

void delay_precise_ns(int64_t nanoseconds) {
    delay_precise_ns_on(PreciseClock{&monotonic_now_ns, &monotonic_sleep_until_ns, nullptr}, nanoseconds);
}

void delay_precise_ns_on(const PreciseClock& clock, int64_t nanoseconds) {
    if (nanoseconds <= 0)
        return;
    const int64_t deadline = clock.now_ns(clock.context) + nanoseconds;
    // Leave the last stretch to the spin: the scheduler may wake us late.
    if (nanoseconds > kPreciseSpinNs)
        while (!clock.sleep_until_ns(clock.context, deadline - kPreciseSpinNs)) {
        }
    while (clock.now_ns(clock.context) < deadline) {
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
