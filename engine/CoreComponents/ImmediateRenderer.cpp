// Slot keys, and the release of renderers no longer asked for.
#include "engine/CoreComponents/ImmediateRenderer.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/AnimationDeleter.h"

namespace brennic {

ImmediateSlot& ImmediateRenderer::slot_for(const std::string& clip, const std::string& request_id, const char* function,
                                           int32_t type_id) {
    std::string key = request_id == "auto" ? clip + "|" + function : request_id;
    key += std::to_string(type_id) + "|";
    int32_t& count = occurrence_counts[key];
    key += std::to_string(count) + "|";
    ++count;
    auto [it, inserted] = slots.try_emplace(key);
    ImmediateSlot& slot = it->second;
    if (!inserted) {
        const Renderer* kept = slot.component.get();
        if (kept != nullptr && kept->clip_name != clip)
            release_slot(slot);
    }
    slot.used = true;
    return slot;
}

void ImmediateRenderer::release_slot(ImmediateSlot& slot) {
    Renderer* r = slot.component.get();
    if (r != nullptr) {
        if (slot.release_mode == 0) {
            r->destroy_entity();
        } else {
            // The clip plays once through its deleter's end hook, which stops it on its last frame
            // and lets the entity go. Stopping at the end by the clip's own flag would skip that
            // hook and keep the entity for ever, so the flag is cleared instead; across-loop
            // blending goes off with it, so the last frame does not drift towards the first.
            if (swf::MovieClip* clip = r->get_movieclip())
                clip->clip_flags &= static_cast<uint8_t>(~(swf::kStopAtEnd | swf::kInterpolateLoop));
            Entity* e = r->entity;
            if (e != nullptr && !e->being_destroyed && r->scene != nullptr)
                if (AnimationDeleter* d = r->scene->AddComponent<AnimationDeleter>(e))
                    d->keep_playing = true;
        }
    }
    slot.component = {};
    slot.release_mode = 0;
}

void ImmediateRenderer::early_update() {
    for (auto& [key, slot] : slots)
        slot.used = false;
    occurrence_counts.clear();
}

void ImmediateRenderer::late_update() {
    for (auto it = slots.begin(); it != slots.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        release_slot(it->second);
        it = slots.erase(it);
    }
}

} // namespace brennic
