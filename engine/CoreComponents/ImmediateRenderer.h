// Renderers asked for frame by frame: game code asks every fixed step for a clip by name at a
// place in its code, gets the same renderer back as long as it keeps asking, and the renderers
// no longer asked for are released at the end of the step.
#pragma once

#include <map>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/CoreComponents/Renderer.h"
#include "util/memory/ComponentHandle.h"
#include "util/diagnostics/SourceLocation.h"

namespace brennic {

struct ImmediateSlot {
    // Weak: a renderer whose entity went by other means reads as none.
    PooledHandle<Renderer> component;
    int32_t release_mode = 0; // 0 destroy the entity at once, 1 let its animation finish first
    bool used = false;
};

class ImmediateRenderer : public DeriveComponentWithBoilerplate<ImmediateRenderer, Component, 41> {
public:
    std::map<std::string, int32_t> occurrence_counts;
    std::map<std::string, ImmediateSlot> slots;

    int32_t update_priority() const override { return 999; }
    void early_update() override;
    void late_update() override;

    // The slot for the k-th request this step from one place (or one id) for a renderer class;
    // a slot holding another clip is released first. Params needs only an `id` text ("auto":
    // the clip name and the calling function).
    template <class T, class Params>
    ImmediateSlot& get_slot(const std::string& clip, const Params& params,
                            SourceLocation where = SourceLocation::current()) {
        return slot_for(clip, params.id, where.function_name(), T::kTypeId);
    }
    void release_slot(ImmediateSlot& slot);

private:
    ImmediateSlot& slot_for(const std::string& clip, const std::string& request_id, const char* function, int32_t type_id);
};

} // namespace brennic
