// What a swallow shows and sounds like: the swallower's mouth closes on its meal as the meal
// arrives, a swallowed cat may be drawn on its swallower in its own looks and colours, and
// whatever the swallowed one says is heard through the swallower's belly.
#include <cmath>
#include <string>

#include "audio/SoundEffect/AudioEngine.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"

namespace brennic::characters {

namespace {

// A belly lets through only the low end of a voice.
constexpr int kLowPass = 0;
constexpr float kMuffleCutoffHz = 500.0f;
constexpr float kMuffleOneOverQ = 1.5f;

// The size of the meal against the swallower's, as their pictures stand.
double size_ratio(const Character& holder, const Character& held) {
    const Transform* own = holder.transform ? holder.transform : holder.GetComponent<Transform>();
    const Transform* theirs = held.transform ? held.transform : held.GetComponent<Transform>();
    if (!own || !theirs || own->scale.x == 0.0) return 1.0;
    return std::fabs(theirs->scale.x / own->scale.x);
}

}  // namespace

int32_t AnimatorCharacterView::frames_until_label(const Character& c, const std::string& label) const {
    const Animator* animator = c.entity ? c.entity->GetComponent<Animator>() : nullptr;
    swf::MovieClip* root = animator ? animator->get_target() : nullptr;
    auto* ani = root ? dynamic_cast<swf::MovieClip*>(root->getChildByName("ani")) : nullptr;
    if (!ani || !ani->hasLabel(label)) return 0;
    const int32_t ahead = ani->labelFrame(label) - ani->current_frame;
    return ahead > 0 ? ahead : 0;
}

Component* AnimatorCharacterView::mount(Character& holder, Character& held) {
    Entity* e = holder.entity;
    if (!e || !e->GetComponent<Renderer>()) return nullptr;
    // A swallower with cat art of its own keeps it: the meal fills the placeholders named for the other cat.
    return make_cat_puppet(*e, held, size_ratio(holder, held));
}

void AnimatorCharacterView::refresh_mount(Component& mounted, Character& holder, Character& held) {
    if (mounted.destroyed || !mounted.has_type(CatParts::kTypeId)) return;
    auto& drawn = static_cast<CatParts&>(mounted);
    follow_cat_puppet(drawn, held);
    drawn.size_scale = size_ratio(holder, held);
}

void AnimatorCharacterView::muffle_sounds(Character& holder, Character& held) {
    Entity* belly = holder.entity;
    Entity* voice = held.entity;
    if (!belly || !voice || !belly->scene || belly->being_destroyed || voice->being_destroyed) return;
    auto* channel = belly->GetComponent<AudioFilterChannel>();
    if (!channel) channel = belly->scene->AddComponent<AudioFilterChannel>(belly, "environment", true, "auto");
    // Without sound the channel gives itself up at once.
    if (!channel || channel->destroyed) return;
    if (channel->bus && channel->bus->voice) channel->bus->SetFilter(kLowPass, kMuffleCutoffHz, kMuffleOneOverQ, 1.0);
    if (!voice->GetComponent<RouteAudio>()) voice->scene->AddComponent<RouteAudio>(voice, channel);
}

void AnimatorCharacterView::unmuffle_sounds(Character& held) {
    if (!held.entity) return;
    for (RouteAudio* route : held.entity->GetComponents<RouteAudio>())
        if (route && !route->destroyed) route->destroy();
}

}  // namespace brennic::characters
