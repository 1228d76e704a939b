// The end hook, and the check each update that ends the entity.
#include "engine/CoreComponents/AnimationDeleter.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"

namespace brennic {

void AnimationDeleter::init(swf::MovieClip* given) {
    finished = false;
    if (given != nullptr) {
        clip = PooledHandle<swf::MovieClip>(given);
        renderer = {};
        watch(given);
        return;
    }
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    if (r == nullptr) {
        destroy_entity();
        return;
    }
    renderer = PooledHandle<Renderer>(r);
    // A renderer that shows no clip has nothing to play to its end.
    if (swf::MovieClip* shown = r->get_movieclip())
        watch(shown);
    else
        finished = true;
}

void AnimationDeleter::watch(swf::MovieClip* watched_clip) {
    // The hook outlives this component when the clip does: it checks first.
    const PooledHandle<AnimationDeleter> self(this);
    const swf::DisplayObjectHandle target(watched_clip);
    swf::MovieClip::setHook(
        watched_clip->endHooks(),
        [self, target] {
            AnimationDeleter* d = self.get();
            auto* c = static_cast<swf::MovieClip*>(target.get());
            if (d == nullptr || c == nullptr)
                return;
            c->setPlaying(false);
            d->finished = true;
        },
        kTypeId);
}

swf::MovieClip* AnimationDeleter::watched() const {
    if (clip.pointer != nullptr)
        return clip.get();
    Renderer* r = renderer.get();
    return r != nullptr ? r->get_movieclip() : nullptr;
}

void AnimationDeleter::update() {
    swf::MovieClip* c = watched();
    if (c == nullptr) {
        destroy_entity();
        return;
    }
    if (keep_playing && !c->playing() && !finished)
        c->setPlaying(true);
    if (!(c->display_flags & swf::kLive) || finished)
        destroy_entity();
}

} // namespace brennic
