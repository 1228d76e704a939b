// Sounds keyed to animation frames: hooks on the clips note the frames entered, late_update
// plays their events.
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Animator.h"

namespace brennic {

namespace {

// Null and objects of another kind both come back as null, so callers can pass handle.get()
// straight in. The kind test is what makes the static_cast valid.
swf::MovieClip* audio_events_clip(swf::DisplayObject* object) {
    return object != nullptr && object->kind() == 2 ? static_cast<swf::MovieClip*>(object) : nullptr;
}

// Takes off this component's hook, when the clip still lives and still carries one.
void unhook(PooledHandle<swf::DisplayObject>& handle, int32_t key) {
    // A clip that died or has no hook table is skipped, yet the handle is emptied either way.
    if (swf::MovieClip* clip = audio_events_clip(handle.get()); clip != nullptr && clip->hooks)
        clip->enterframeHooks().erase(key);
    handle = {};
}

}  // namespace

// An entity without an AudioSource is given one by its first sound; a component outside an entity
// plays nothing.
void PlaySound(Component& component, const std::string& name) {
    if (component.entity == nullptr) return;
    if (AudioSource* audio = component.GetOrAddComponent<AudioSource>()) audio->play_sound_event(name, 1.0, 1.0, 0.0, false);
}

// An animator decides alone: while it has no target the result is null, with no fallback to the
// renderer.
swf::MovieClip* AnimationAudioEvents::target_clip() const {
    if (animator != nullptr) return animator->get_target();
    const Renderer* r = GetComponent<Renderer>();
    return r != nullptr ? r->get_movieclip() : nullptr;
}

// Without an animator the child "ani" is preferred and the first child is the fallback. An "ani"
// that is not a MovieClip yields null and does not fall back.
swf::MovieClip* AnimationAudioEvents::inner_clip() const {
    if (animator != nullptr) return animator->get_ani_clip();
    swf::MovieClip* target = target_clip();
    if (target == nullptr) return nullptr;
    if (swf::DisplayObject* ani = target->getChildByPath("ani")) return audio_events_clip(ani);
    return audio_events_clip(target->first_child());
}

void AnimationAudioEvents::init(const std::string& name, bool force) {
    prefix = "Ani_" + name + "_";
    animator = GetComponent<Animator>();
    // An empty `silenced` silences nobody. The return matters: no hook may be set for a component
    // that has just removed itself.
    if ((animator == nullptr && !force) || (silenced && silenced(*this))) {
        if (entity != nullptr && entity->scene != nullptr) entity->scene->destroy_component(this, true);
        return;
    }
    if (swf::MovieClip* target = target_clip()) hook_target(*target);
}

// Runs again in every late_update that has a target, so the old hook comes off only when the clip
// really changed.
void AnimationAudioEvents::hook_target(swf::MovieClip& target) {
    if (swf::MovieClip* old = audio_events_clip(hooked_outer_.get()); old != nullptr && old != &target) unhook(hooked_outer_, kTypeId);
    // The hook lives in the clip and can outlast this component, so it captures handles and
    // resolves both on each call instead of keeping raw pointers.
    swf::MovieClip::setHook(
        target.enterframeHooks(),
        [self = ComponentHandle(this), clip = PooledHandle<swf::DisplayObject>(&target)] {
            auto* me = self.get_as<AnimationAudioEvents>();
            swf::MovieClip* outer = audio_events_clip(clip.get());
            if (me != nullptr && !me->destroyed && outer != nullptr) me->outer_enterframe(*outer);
        },
        kTypeId);
    hooked_outer_ = PooledHandle<swf::DisplayObject>(&target);
    // Called at once so the inner clip already showing is picked up without waiting for the next
    // frame.
    outer_enterframe(target);
}

void AnimationAudioEvents::outer_enterframe(swf::MovieClip& outer) {
    swf::MovieClip* inner = inner_clip();
    // The instance id tells a new inner clip from the known one. The label is read only when a new
    // one appears, so all hits of one inner clip carry the label it started under.
    if (inner == nullptr || inner->instance_id == inner_clip_id) return;
    if (swf::MovieClip* old = audio_events_clip(hooked_inner_.get()); old != nullptr && old != inner) unhook(hooked_inner_, kTypeId);
    swf::MovieClip::setHook(
        inner->enterframeHooks(),
        [self = ComponentHandle(this), clip = PooledHandle<swf::DisplayObject>(inner)] {
            auto* me = self.get_as<AnimationAudioEvents>();
            swf::MovieClip* c = audio_events_clip(clip.get());
            if (me != nullptr && !me->destroyed && c != nullptr) me->record_hit(*c);
        },
        kTypeId);
    hooked_inner_ = PooledHandle<swf::DisplayObject>(inner);
    inner_clip_id = inner->instance_id;
    outer_label = outer.currentLabel();
    // The frame the new clip already stands on is noted here rather than left to the hook just
    // set.
    record_hit(*inner);
}

// Clip frames count from 0 and event names from 1, so current_frame 0 becomes "_Frame1".
void AnimationAudioEvents::record_hit(swf::MovieClip& inner) { hits.push_back({outer_label, inner.current_frame + 1}); }

void AnimationAudioEvents::late_update() {
    std::string label;
    for (const Hit& hit : hits) {
        // Facing variants ("attackF", "attackB") also sound as their plain label.
        label = hit.label;
        // With prefix "Ani_hero_", label "attackF" and frame 3 ask for "Ani_hero_attackF_Frame3"
        // and then "Ani_hero_attack_Frame3".
        if (!label.empty() && (label.back() == 'F' || label.back() == 'B')) label.pop_back();
        const std::string frame = "_Frame" + std::to_string(hit.frame);
        PlaySound(*this, prefix + hit.label + frame);
        if (label != hit.label) PlaySound(*this, prefix + label + frame);
    }
    // Taken before the clear, and the clear comes before hook_target, which may record a first hit
    // of a new clip. That hit then stays for the next step.
    const bool had_hits = !hits.empty();
    hits.clear();

    // Follows an animator that switched to another clip.
    if (swf::MovieClip* target = target_clip()) hook_target(*target);

    // After the loop `label` is the plain label of the last hit, so the newest animation chooses
    // the loop sound.
    const std::string loop = prefix + label + "_Loop";
    if (!had_hits || loop == loop_name) return;
    auto* audio = source.get_as<AudioSource>();
    if (audio == nullptr) {
        audio = GetOrAddComponent<AudioSource>();
        source = ComponentHandle(audio);
    }
    if (audio == nullptr) return;
    // The name is cleared with the old loop, so if the new one cannot start, the next step with
    // hits tries again.
    if (loop_sound != -1) {
        audio->StopSound(loop_sound);
        loop_name.clear();
        loop_sound = -1;
    }
    if (const int sound = audio->PlaySoundNow(loop, 1.0, 1.0, true); sound != -1) {
        loop_name = loop;
        loop_sound = sound;
    }
}

// The clips may live on after the component, so its hooks are taken off here.
void AnimationAudioEvents::end() {
    unhook(hooked_outer_, kTypeId);
    unhook(hooked_inner_, kTypeId);
}

void SingleAnimationAudioEvents::init(const std::string& clip_name) {
    renderer = GetComponent<Renderer>();
    name = clip_name;
    // Without a renderer the name stays the literal "auto".
    if (name == "auto" && renderer != nullptr) name = renderer->clip_name;
}

void SingleAnimationAudioEvents::late_update() {
    // A renderer that shows no MovieClip has no frames to pass.
    swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    if (clip == nullptr) return;
    const int32_t cur = clip->current_frame;
    const int32_t count = clip->frameCount();
    // The loop below only visits 0 to count - 1, so a frame outside that range, or an empty clip,
    // would keep it running forever.
    if (cur < 0 || cur >= count) return;
    // A clip swapped for a shorter one starts counting afresh.
    if (last_frame >= count) last_frame = -1;
    // With 10 frames, last_frame 8 and cur 1 this plays frames 10, 1 and 2. A clip standing still
    // plays nothing, and a jump backwards from 5 to 3 goes round through the wrap and plays eight
    // frames.
    while (last_frame != cur) {
        if (++last_frame >= count) last_frame = 0;
        PlaySound(*this, "Ani_" + name + "_Frame" + std::to_string(last_frame + 1));
    }
}

}  // namespace brennic
