// Process-wide services of the platform layer: start-up and shutdown of SDL, the performance
// counter, precise sleeping, the event queue and the user's preferred languages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformEvent.h"

namespace brennic {

// Audio, video, joystick, gamepad and event parts; false when SDL refused (callers go on).
bool platform_init();
// Takes back one platform_init: the parts close with the last owner that quits.
void platform_quit();
std::string platform_error();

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
