// The headless step: fixed update, unlocked update, frame allocator reset.
#include "engine/ComponentSystem/FixedStepper.h"

#include "engine/ComponentSystem/Director.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"

namespace brennic {

void FixedStepper::step(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        director_.update();
        director_.unlocked_update(step_seconds_);
        // Lists on the frame allocator live for one step, as under the shell.
        frame_allocator().reset();
        ++steps_;
    }
}

}  // namespace brennic
