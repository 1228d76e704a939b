// Process-wide services of the platform layer: start-up and shutdown of SDL, the performance
// counter, precise sleeping, the event queue and the user's preferred languages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformEvent.h"

namespace brennic {

// The video and event parts; false when SDL refused (callers go on). The first picture needs no
// more: the other parts wait for platform_start.
bool platform_init();

// The parts started where the game first needs them: the sound by the sound engine's start, the
// gamepads (SDL's joystick and game controller parts) by the controls' first look at the pads,
// which then receive an "added" event for every pad already connected.
enum class PlatformPart { Sound, Gamepads };
inline constexpr int kPlatformPartCount = 2;
// Starts the part once for all owners of platform_init; true when it runs. False when SDL
// refused it, or with no platform_init to take it back (nothing is started then).
bool platform_start(PlatformPart part);

// Takes back one platform_init: the parts close with the last owner that quits, the later parts
// with them.
void platform_quit();
std::string platform_error();

// A broken connection to the display (its server killed or gone) ends the process: nothing can
// be drawn any more, and the window system's library would otherwise call exit() from inside the
// frame, running the exit handlers and static destructors under the threads that still mix
// sound, decode streams and write the log. platform_init installs the handler. It prints
// kDisplayLostMessage on stderr, runs the hook (set_display_lost_hook; it must return and must
// not touch the display), and ends the process with kDisplayLostExitCode without running exit
// handlers or destructors. The first thread to lose its connection does this; any other one
// waits for the end. A file write cut short there leaves what the writer's own scheme leaves:
// the settings and save backups go to a temporary name and are renamed, and the save database
// commits atomically.
constexpr int kDisplayLostExitCode = 1;
inline constexpr char kDisplayLostMessage[] = "The connection to the display was lost: the program ends";
using DisplayLostHook = void (*)();
void set_display_lost_hook(DisplayLostHook hook);

int64_t performance_counter();
int64_t performance_frequency();

// Sleeps close to the requested time: the system sleep for all but the last stretch, then a
// short spin, since a plain sleep can overshoot by a scheduler tick.
void delay_precise_ns(int64_t nanoseconds);

// The clock delay_precise_ns reads and sleeps on; tests give it a simulated one. Times are
// nanoseconds on a monotonic clock; sleep_until may wake early (a signal), and then says false.
struct PreciseClock {
    int64_t (*now_ns)(void* context) = nullptr;
    bool (*sleep_until_ns)(void* context, int64_t deadline) = nullptr;
    void* context = nullptr;
};
// How much of the wait is spun instead of slept.
constexpr int64_t kPreciseSpinNs = 1000000;
void delay_precise_ns_on(const PreciseClock& clock, int64_t nanoseconds);

// Takes the next event from the queue, translated; false when the queue is empty.
bool poll_event(PlatformEvent& event);

// Locale codes in order of preference, such as "de" or "pt_BR"; empty when the system says none.
std::vector<std::string> preferred_locales();

void unset_environment_variable(const char* name);

}  // namespace brennic
