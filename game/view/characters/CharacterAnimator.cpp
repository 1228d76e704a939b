// The characters' state table on the engine's animator, and the look that follows the rules.
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/StatusProps.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterMask.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/Material.h"
#include "util/diagnostics/Logger.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/passives/looks/CharacterLights.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/Flasher.h"
#include "game/view/cats/OwnedMaterial.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/HouseCat.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

// The battle's shade camera draws this layer into the picture the shadow materials read.
constexpr int32_t kShadeLayer = 22;

Animator* animator_of(const Character& c) { return c.entity ? c.entity->GetComponent<Animator>() : nullptr; }

// The cat art of a character drawn from a cat: its body parts go into the placeholders of the
// cats' battle clip. Without a cat the art shows random looks, as a cat without a record would.
void set_up_character_cat_art(Character& c) {
    Entity* e = c.entity;
    CatParts* parts = e->GetComponent<CatParts>();
    if (!parts) parts = AddCatParts(c, static_cast<const CatData*>(c.cat), std::string(), false);
    if (!parts) return;
    // The art follows no other cat art: the character is its only owner.
    parts->source = {};
    c.cat_parts = parts;
    // The face it rests in: a data-defined cat's own, else its class's; a name the face table
    // lacks leaves the default.
    const auto rest_in = [&](const std::string& face) {
        if (face.empty() || !cat_face_table().faces.contains(face)) return;
        parts->default_face = cat_face_table().get(face);
        parts->face_name = face;
    };
    rest_in(c.custom_cat_default_face);
    if (c.cat)
        rest_in(cat_content().class_definition(c.cat->class_name).child("graphics").child("default_face").get_string_or(""));
}

// --- The portrait: the art's first symbol named after the data's override, then the definition,
// then the clip drawn; a champion's own before the plain one. It may stay empty.
void set_up_character_portrait(Character& c, const std::string& clip) {
    Shell* shell = c.director ? c.director->context.shell : nullptr;
    if (!shell || c.portrait_clip) return;
    std::vector<std::string> bases;
    const RukObject& named = c.definition->child("graphics").child("override_portrait");
    if (named.type == RukObject::Type::String) bases.push_back(named.get_string());
    bases.push_back(c.name);
    bases.push_back(clip);
    for (const std::string& base : bases) {
        for (const char* suffix : {"ChampionPortrait", "Portrait"}) {
            if (!c.is_champion && std::string_view(suffix) == "ChampionPortrait") continue;
            if (swf::DisplayObject* made = shell->instantiate(base + suffix)) {
                c.portrait_clip = std::shared_ptr<void>(
                    made, [](void* p) { swf::DisplayObject::release(static_cast<swf::DisplayObject*>(p)); });
                return;
            }
        }
    }
}

}  // namespace

swf::DisplayObject* portrait_of(const Character& c) {
    return static_cast<swf::DisplayObject*>(c.portrait_clip.get());
}

swf::DisplayObject* GetPortraitClip(const Character& c) {
    if ((c.grid_object && c.grid_object->removed) || c.destroyed || (c.entity && c.entity->being_destroyed))
        return nullptr;
    if (swf::DisplayObject* own = portrait_of(c)) return own;
    if (c.cat_parts && c.cat_parts->renderer)
        if (swf::DisplayObject* cat = c.cat_parts->renderer->display) {
            // A cat is known by its face: its head, where its art has one.
            auto* body = dynamic_cast<swf::DisplayObjectContainer*>(cat);
            swf::DisplayObject* head = body ? body->findChild("head") : nullptr;
            return head ? head : cat;
        }
    return c.renderer ? c.renderer->display : nullptr;
}

std::string drawn_clip_name(Character& c) {
    if (c.movieclip_name == "_CAT") return c.movieclip_name;
    // The current place's tileset may draw a generic clip with one of its own.
    return c.director ? content::TilesetEntry(c.director->context, c.movieclip_name, "auto")
                      : c.movieclip_name;
}

void AddDefaultAnimationAliases(Animator& animator, const std::string& prefix) {
    if (!animator.state_table) return;
    for (auto& [name, target] : default_animation_aliases(prefix)) animator.state_table->set_alias(name, target);
}

void SetUpCharacterAnimator(Character& character, Animator& animator, bool four_way) {
    if (!animator.use_state_table(kCharacterStateTable)) {
        AnimatorStateTable& table = *animator.state_table;
        for (const AnimStateRow& row : kCharacterStates) table.set_state_animation(row.state, std::string(row.animation));
        for (const AnimTransitionRow& row : kCharacterTransitions)
            table.add_transition(row.from, row.to, std::string(row.animation), 0);
        AddDefaultAnimationAliases(animator, "");
    }
    character.facing_suffix = "F";
    if (four_way) {
        character.facing_suffix = "RF";
        // Every four-way character adds these, also to a table that already existed.
        AddDefaultAnimationAliases(animator, "L");
        AddDefaultAnimationAliases(animator, "R");
    }
    animator.default_state = character.facing_suffix;
    for (const auto& [name, target] : character.animation_aliases) animator.aliases[name] = target;
    animator.start();
}

void SetUpCharacterGraphics(Character& c) {
    Entity* e = c.entity;
    if (!e || !c.scene || c.animator) return;
    c.transform = c.GetOrAddComponent<Transform>();
    const std::string& clip = c.movieclip_name;
    // A character whose definition was never read (its file was left out, and said so) has no
    // art to ask for: it stays undrawn instead of ending the game.
    if (clip.empty()) return;
    const bool cat_art = clip == "_CAT";
    const std::string drawn = drawn_clip_name(c);
    // A mod's character naming a clip that no file of the art holds ended the game through the
    // renderer's fatal error, naming only the clip: it fights undrawn, named once with its file.
    Shell* shell = c.director ? c.director->context.shell : nullptr;
    if (shell && !cat_art && !shell->has_symbol(drawn)) {
        const std::string& definition = c.definition->name;
        Logger::warning_once(character_content().file_of(definition) + ": key \"" + definition +
                                 ".graphics.movieclip\": \"" + drawn +
                                 "\" is a clip no file of the game's art holds; the character is not drawn",
                             "content");
        return;
    }
    auto* renderer = GetOrAddMaskedRenderer(c, cat_art ? std::string(kCatFighterClip) : drawn);
    if (!renderer) return;
    c.renderer = renderer;
    // A clip of its own may record faces and random parts from its scripts; cat art has its parts.
    if (cat_art)
        set_up_character_cat_art(c);
    else
        AddFaceHooks(c);
    const RukObject& graphics = c.definition->child("graphics");
    if (graphics.child("hint_uses_persistent_character_placeholder").get_bool_or(false)) GetOrAddPlaceholderAnimation(c);
    set_up_character_portrait(c, drawn);
    c.flasher = c.GetOrAddComponent<Flasher>();
    // The definition's tint keys (a champion's grey among them) are the art's own colour.
    colour_character_art(c, c.color_multiply, &c.color_add);
    // The clip's frame scripts start particle effects and drive lights.
    AddParticleHooks(c);
    AddLightSourceHooks(c);
    const double d = graphics.child("depth_offset").get_number_or(0.0);
    renderer->depth_offset = {d, 0.0, d};
    // The battle's shade camera draws every character once more; what characters may stand
    // behind draws with the material that reads that picture instead, and shows them through.
    if (graphics.child("shade_occluded_objects").get_bool_or(false)) {
        if (Shell* director_shell = c.director ? c.director->context.shell : nullptr)
            renderer->material = director_shell->material("shadow_occluded", "");
    } else if (std::find(renderer->extra_layers.begin(), renderer->extra_layers.end(), kShadeLayer) ==
               renderer->extra_layers.end()) {
        renderer->extra_layers.push_back(kShadeLayer);
    }
    if (c.transform) c.transform->scale = {c.draw_scale, c.draw_scale};
    // The mask that cuts the picture at the waterline; hidden until the character stands in water.
    set_up_character_mask(c, *renderer);

    Animator* animator = c.GetOrAddComponent<Animator>();
    if (!animator) return;
    c.animator = animator;
    SetUpCharacterAnimator(c, *animator, c.four_way_animations);

    const RukObject& prefix = c.definition->child("sound").child("animation_prefix");
    const std::string sounds = prefix.exists() ? prefix.get_string_or("") : clip == "_CAT" ? "Cat" : clip;
    if (!sounds.empty()) AddSoundEvents(c, sounds);
    renderer->set_layer(25);
    // Drawn in the battle's reflections too (and on layer 2), unless a passive it already carries
    // keeps it out of them.
    const bool reflected = !std::any_of(c.entity->components.begin(), c.entity->components.end(), [](Component* k) {
        return k && !k->destroyed && k->has_type(passives::NoReflection::kTypeId) && !static_cast<passives::Passive*>(k)->removed;
    });
    for (const int32_t layer : {kReflectionLayer, 2})
        if ((layer != kReflectionLayer || reflected) &&
            std::find(renderer->extra_layers.begin(), renderer->extra_layers.end(), layer) == renderer->extra_layers.end())
            renderer->extra_layers.push_back(layer);
    // --- The definition's sound renames (sound.alt_sounds) on the character's source; a later pair
    // for the same event replaces an earlier one.
    if (AudioSource* source = c.GetOrAddComponent<AudioSource>())
        for (auto& [event, name] : alias_pairs(c.definition->child("sound").child("alt_sounds")))
            source->remap[event] = std::move(name);
    if (!c.shadow) {
        if (auto* shadow = AddShadow(c, c.shadow_clip)) {
            c.shadow = shadow;
            shadow->size = c.shadow_draw_scale;
            if (shadow->shadow_renderer) {
                if (c.cat_parts) shadow->shadow_renderer->material = c.cat_parts->palette_material;
                if (swf::MovieClip* m = shadow->shadow_renderer->get_movieclip()) m->setPlaying(false);
            }
        }
    }
    // The clip's castpoints reach the animation queue, its frame scripts the game's functions,
    // and the picture stands where the rules put it.
    bind_character_picture(c, *renderer);

    // --- The status row above the character.
    if (!c.status_bar) c.status_bar = GetOrAddStatusBar(c);
}

void AnimatorCharacterLook::set_shadow_label(Character& c, const std::string& label) {
    Shadow* shadow = c.shadow;
    swf::MovieClip* clip = shadow && shadow->shadow_renderer ? shadow->shadow_renderer->get_movieclip() : nullptr;
    if (clip && clip->hasLabel(label)) clip->gotoAndStopLabel(label);
}

void AnimatorCharacterLook::refresh_cat_parts(Character& c) {
    if (c.cat_parts) c.cat_parts->refresh();
}

void AnimatorCharacterLook::set_face(Character& c, const std::string& face) {
    if (c.cat_parts) c.cat_parts->set_face(face);
}

void AnimatorCharacterLook::set_colour_set(Character& c, const std::string& name) {
    if (!c.cat_parts) return;
    if (const CatColourSet* set = find_cat_colour_set(name)) c.cat_parts->colour_set = *set;
}

void AnimatorCharacterLook::override_cat_parts(Character& c, const std::vector<std::pair<std::string, int32_t>>& settings) {
    if (!c.cat_parts) return;
    for (const auto& [key, value] : settings) c.cat_parts->part_settings.insert_or_assign(key, value);
    c.cat_parts->refresh();
}

void AnimatorCharacterLook::forget_cat_part_overrides(Character& c, const std::vector<std::string>& keys) {
    if (!c.cat_parts) return;
    for (const std::string& key : keys) c.cat_parts->part_settings.erase(key);
    c.cat_parts->refresh();
}

namespace {

CatParts* as_cat_parts(Component& c) { return c.has_type(CatParts::kTypeId) ? static_cast<CatParts*>(&c) : nullptr; }

}  // namespace

void AnimatorCharacterLook::play_voice(Component& parts, const std::string& mood, bool force, double volume, double pitch) {
    if (CatParts* art = as_cat_parts(parts)) art->play_voice(mood, force, volume, pitch);
}

void AnimatorCharacterLook::set_singing(Component& parts, bool on) {
    if (CatParts* art = as_cat_parts(parts); art && art->singing) art->singing->singing_enabled = on;
}

double AnimatorCharacterLook::sing_block_timer(const Component& parts) const {
    return parts.has_type(CatParts::kTypeId) ? static_cast<const CatParts&>(parts).sing_block_timer : 0.0;
}

bool AnimatorCharacterLook::tutorial_dialogue_playing(const Component& voice) const {
    // Found each time rather than kept: a voice made before the campaign's guide, or one that
    // outlives it, still asks the live one.
    const dialogue::Tutorial* guide = voice.director ? dialogue::campaign_guide(*voice.director) : nullptr;
    return guide && guide->current_sequence != nullptr;
}

const CatData* AnimatorCharacterLook::house_cat_record(const Component& c) const {
    return c.has_type(house::HouseCat::kTypeId) ? static_cast<const house::HouseCat&>(c).cat() : nullptr;
}

bool AnimatorCharacterLook::house_cat_asleep(const Component& c) const {
    return c.has_type(house::HouseCat::kTypeId) && static_cast<const house::HouseCat&>(c).state == house::kCatSleep;
}

bool AnimatorCharacterLook::hook_waiting(const Character& c) const { return c.hook_wait_clip.get() != nullptr; }

void AnimatorCharacterLook::remap_sound(Character& c, const std::string& event, const std::string& name) {
    if (AudioSource* source = c.GetOrAddComponent<AudioSource>()) source->remap[event] = name;
}

void AnimatorCharacterLook::advance_portrait(Character& c, double frames) {
    if (swf::DisplayObject* portrait = portrait_of(c)) portrait->advance(frames);
}

bool AnimatorCharacterLook::show_portrait_label(Character& c, const std::string& label) {
    swf::DisplayObject* portrait = portrait_of(c);
    if (!portrait || portrait->kind() != 2) return false;
    auto* clip = static_cast<swf::MovieClip*>(portrait);
    if (clip->hasLabel(label)) clip->gotoAndStopLabel(label);
    return true;
}

void AnimatorCharacterLook::show_child_frame(Character& c, const std::string& child, int32_t frame) {
    Renderer* r = c.entity ? c.entity->GetComponent<Renderer>() : nullptr;
    swf::DisplayObject* found = r ? r->find_child(child) : nullptr;
    if (!found || found->kind() != 2) return;
    auto* clip = static_cast<swf::MovieClip*>(found);
    const int32_t last = clip->frameCount() - 1;
    if (last < 0) return;
    clip->gotoAndStop(std::clamp(frame, 0, last));
}

void AnimatorCharacterLook::play_child(Character& c, const std::string& child) {
    Renderer* r = c.entity ? c.entity->GetComponent<Renderer>() : nullptr;
    swf::DisplayObject* found = r ? r->find_child(child) : nullptr;
    if (found && found->kind() == 2) static_cast<swf::MovieClip*>(found)->setPlaying(true);
}

void AnimatorCharacterLook::set_palette(Character& c, int32_t row) {
    Entity* e = c.entity;
    if (!e || e->being_destroyed) return;
    auto* own = e->GetComponent<cats::OwnedMaterial>();
    if (!own) {
        Shell* shell = c.director ? c.director->context.shell : nullptr;
        Material* shared = shell ? shell->material("paletted", "paletted.shader") : nullptr;
        if (!shared || !e->scene) return;
        own = e->scene->AddComponent<cats::OwnedMaterial>(e, shared->clone());
    }
    if (!own || !own->material) return;
    own->material->set_int("palette", row);
    // The copy may have been made before the character's picture was.
    if (Renderer* r = e->GetComponent<Renderer>())
        if (auto* art = dynamic_cast<swf::DisplayObjectContainer*>(r->display)) art->material_override = own->material;
}

void AnimatorCharacterLook::release_hook(Character& c) {
    swf::DisplayObject* waiting = c.hook_wait_clip.get();
    c.hook_wait_clip = {};
    if (!waiting || waiting->kind() != 2) return;
    auto* clip = static_cast<swf::MovieClip*>(waiting);
    if (clip->hasLabel("HookReturn"))
        clip->gotoAndPlayLabel("HookReturn");
    else
        clip->setPlaying(true);
}

std::vector<std::string> clip_frame_labels(const Character& character) {
    std::vector<std::string> out;
    const Renderer* r = character.entity ? character.entity->GetComponent<Renderer>() : nullptr;
    const swf::MovieClip* clip = r ? r->get_movieclip() : nullptr;
    const swf::Timeline* timeline = clip ? clip->definition() : nullptr;
    if (!timeline) return out;
    std::vector<std::pair<int32_t, std::string>> by_frame;
    for (const auto& [frame, label] : timeline->label_of_frame) by_frame.emplace_back(frame, label);
    std::sort(by_frame.begin(), by_frame.end());
    out.reserve(by_frame.size());
    for (auto& [frame, label] : by_frame) out.push_back(std::move(label));
    return out;
}

void AnimatorCharacterLook::set_state(Character& c, int32_t state, const std::string& animation) {
    Animator* a = animator_of(c);
    if (!a) return;
    if (animation.empty())
        a->set_state(state);
    else
        a->set_state_with_animation(state, animation);
}

int32_t AnimatorCharacterLook::current_state(const Character& c) const {
    const Animator* a = animator_of(c);
    return a ? a->current.state : CharacterLook::current_state(c);
}

void AnimatorCharacterLook::set_facing_suffix(Character& c, const std::string& suffix) {
    if (Animator* a = animator_of(c)) a->default_state = suffix;
}

bool AnimatorCharacterLook::has_animation(const Character& c, const std::string& name) const {
    Animator* a = animator_of(c);
    return a && a->has_animation(name, "_DEFAULT", true);
}

bool AnimatorCharacterLook::one_shot_busy(const Character& c) const {
    const Animator* a = animator_of(c);
    return a && (a->running.active || a->queued.active);
}

bool AnimatorCharacterLook::play_once(Character& c, const std::string& name, std::function<void()> done) {
    Animator* a = animator_of(c);
    if (!a) return CharacterLook::play_once(c, name, std::move(done));
    return a->play(name, std::move(done));
}

bool AnimatorCharacterLook::play_once_uninterruptible(Character& c, const std::string& name,
                                                      std::function<void()> done) {
    Animator* a = animator_of(c);
    if (!a) return CharacterLook::play_once_uninterruptible(c, name, std::move(done));
    return a->play(name, std::move(done), false);
}

void AnimatorCharacterLook::start_animator(Character& c) {
    if (Animator* a = animator_of(c)) a->start();
}

void AnimatorCharacterLook::play_spawn_in(Character& c, const std::string& name, bool random_frame) {
    Animator* a = animator_of(c);
    if (!a) return;
    if (a->play_in_state(name, "_DEFAULT")) {
        a->commit_queued();
        return;
    }
    if (!a->start_animation("idle", "_DEFAULT") || !random_frame) return;
    // Crowds of one creature must not move in step: its idle starts at a random frame. A
    // presentation choice, so it draws from the visual stream.
    swf::MovieClip* ani = a->get_ani_clip();
    if (!ani || !ani->playing() || ani->frameCount() <= 0) return;
    ani->gotoFrame(random_index(ani->frameCount(), thread_visual_random));
}

void AnimatorCharacterLook::alias_changed(Character& c, const std::string& name, const std::string& target) {
    Animator* a = animator_of(c);
    if (!a) return;
    if (target.empty())
        a->aliases.erase(name);
    else
        a->aliases[name] = target;
}

void AnimatorCharacterLook::restart_state_animation(Character& c) {
    Animator* a = animator_of(c);
    if (a && !a->running.active && !a->queued.active) a->restart(false);
}

void install_character_look(Director& d) {
    static AnimatorCharacterLook look;
    set_character_look(d, &look);
    install_status_art_look(d);
}

}  // namespace brennic::characters
