// Drives a Director without the application shell, for tests and tools: each step is one fixed
// update followed by one unlocked update of the same fixed length, then the reset of the frame
// allocator, which is the order the shell's main loop keeps. There is no clock, no window, no
// event pump and no settings file: a run depends only on the number of steps.
#pragma once

#include <cstdint>

namespace brennic {

class Director;

class FixedStepper {
public:
    explicit FixedStepper(Director& director, double step_seconds = 1.0 / 60.0)
        : director_(director), step_seconds_(step_seconds) {}

    void step(int64_t count = 1);

    int64_t steps() const { return steps_; }
    double step_seconds() const { return step_seconds_; }

private:
    Director& director_;
    double step_seconds_;
    int64_t steps_ = 0;
};

}  // namespace brennic
