// Instant statuses that only change what is seen and heard of the character they land on: a word
// or a made-up damage number floating up, a sound, a spell clip on the character, the music, the
// animations its clip plays instead of others and a cat's face. The rules decide nothing by them;
// they ask the character's look, the battle's presentation or a floating number (each answered by
// the view, and doing nothing headless). Each is a row of one table, in byte order of the names.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace presentation_rows {

bool in_live_scene(const Character* c) {
    return c && c->entity && c->entity->scene && !c->entity->scene->shutting_down;
}

bool is_scalar(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// The data read as text: its own value when it is one, else empty.
std::string own_text(const RukObject& data) { return is_scalar(data) ? data.get_string_or("") : std::string(); }

// The names a list (or a single text) holds, in order.
std::vector<std::string> names_in(const RukObject& v) {
    std::vector<std::string> names;
    if (is_scalar(v)) {
        names.push_back(v.get_string_or(""));
    } else if (v.is_container()) {
        for (const RukObject& e : v.children)
            if (is_scalar(e)) names.push_back(e.get_string_or(""));
    }
    return names;
}

// The data's "text" (or the data itself when it is no object) as a popup over the target, in the
// data's "style" (else the status look) with the styles a list of them adds.
void show_text(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!in_live_scene(target)) return;
    const RukObject& key = data.type == RukObject::Type::Object ? data.child("text") : data;
    const std::string text = own_text(key);
    if (text.empty()) return;
    const RukObject& style = data.child("style");
    characters::PopupKey(*target, text, is_scalar(style) ? style.get_string_or("") : std::string("status_default"),
                         names_in(style));
}

// A damage number of the amount over the target, styled as the data's "style" names; nobody is hurt.
void show_fake_damage(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    if (!in_live_scene(target)) return;
    characters::PopupAmount(*target, held_negation(amount), "health_damage", names_in(data.child("style")));
}

// The sound event the data names, played on the target.
void sound_event_on_hit(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string event = own_text(data);
    if (!in_live_scene(target) || !target->director || event.empty()) return;
    target->director->presentation().play_sound_event(event, target);
}

// The spell clip the data names, played where the target stands and turned toward the hit (or the
// way the target faces without one); the clip lands no hit.
void visual_fx(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    const std::string clip = own_text(data);
    if (!in_live_scene(target) || clip.empty()) return;
    const iVec2D direction = damage ? damage->direction : target->facing;
    battlefield::SpawnSpellParticleAtPoint(target->entity->scene, clip, target->display_position, direction, nullptr,
                                           0.0, -1);
}

// The layer a music layer's name stands for; "same" keeps the current one (-1).
int music_layer_named(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (name == "same") return -1;
    if (name == "map") return 1;
    if (name == "event") return 2;
    if (name == "boss") return 3;
    return 0;
}

// The song ("new_song", or the data itself as text), the layer ("new_layer") and the crossfade
// speed ("crossfade_speed") the data asks for; "same" keeps what plays.
void switch_music(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->director) return;
    std::string song = "same";
    if (data.type == RukObject::Type::Object && data.contains("new_song")) song = data.child("new_song").get_string_or("same");
    else if (is_scalar(data)) song = data.get_string_or("same");
    const RukObject& layer_value = data.child("new_layer");
    const int layer = music_layer_named(is_scalar(layer_value) ? layer_value.get_string_or("same") : std::string("same"));
    const RukObject& speed_value = data.child("crossfade_speed");
    const double speed = speed_value.type == RukObject::Type::Number ? speed_value.get_number_or(-1.0) : -1.0;
    target->director->presentation().switch_music(target, song == "same" ? std::string() : song, layer, speed);
}

// Each field of the data maps an animation (its key) to an alternative (its value) the target's
// clip has, in both facings.
void set_animation_alts(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || data.type != RukObject::Type::Object) return;
    characters::CharacterLook& look = characters::character_look(target->director);
    for (const RukObject& field : data.children) {
        if (!is_scalar(field)) continue;
        const std::string alternative = field.get_string_or("");
        if (!alternative.empty() && look.has_animation(*target, alternative)) target->SetAnimationAlias(field.name, alternative);
    }
}

// The face the data names on a character drawn as a cat ("default": its class's own).
void set_default_face(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->cat_parts) return;
    characters::character_look(target->director).set_face(*target, data.get_string_or(""));
}

constexpr InstantEffect kPresentationEffects[] = {
    {"SetAnimationAlts", &set_animation_alts},
    {"SetDefaultFace", &set_default_face},
    {"ShowFakeDamage", &show_fake_damage},
    {"ShowText", &show_text},
    {"SoundEventOnHit", &sound_event_on_hit},
    {"SwitchMusic", &switch_music},
    {"VisualFX", &visual_fx},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kPresentationEffects); ++i) {
        if (i > 0 && !(kPresentationEffects[i - 1].name < kPresentationEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kPresentationEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace presentation_rows

std::span<const InstantEffect> presentation_effects() { return presentation_rows::kPresentationEffects; }

}  // namespace brennic::passives
