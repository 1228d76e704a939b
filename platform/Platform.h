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
void platform_quit();
std::string platform_error();

int64_t performance_counter();
int64_t performance_frequency();

// Sleeps close to the requested time: the system sleep for all but the last stretch, then a
// short spin, since a plain sleep can overshoot by a scheduler tick.
void delay_precise_ns(int64_t nanoseconds);

// Takes the next event from the queue, translated; false when the queue is empty.
bool poll_event(PlatformEvent& event);

// Locale codes in order of preference, such as "de" or "pt_BR"; empty when the system says none.
std::vector<std::string> preferred_locales();

void unset_environment_variable(const char* name);

}  // namespace brennic
