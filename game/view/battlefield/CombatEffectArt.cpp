/*
 * Turns the rules' projectiles, spell particles and character reactions into clips, sounds,
 * particles and screen effects. New effects come in through effect_started: a grid gets its
 * spawner and a projectile its art, while a spell particle only darkens the screen there and gets
 * its clip through queue_animation. From then on a shot's renderer copies its place each frame out
 * of the projectile and its chain, and writes nothing back to them. Callbacks reach the rules'
 * objects through pooled handles and must resolve them on each call, since the object may have
 * ended first. Clips are made only where effect_art_shell finds a drawing scene and a shell.
 */
#include "game/view/battlefield/CombatEffectArt.h"

#include "game/rules/battlefield/TurnControl.h"
#include "game/view/battleui/BattleHud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/abilities/Ability.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlefield/TrapArt.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/view/music/QuilsicController.h"
#include "rendering/Material.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {

namespace {

// Clips are made by the director's shell into a scene that draws; anything else (headless
// battles, the AI's speculation) draws nothing.
Shell* effect_art_shell(Component& c) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down || !c.director || !c.director->context.shell) return nullptr;
    // The shell belongs to the director and the RenderCore to the scene, so a scene without one
    // gets no art even when the director has a shell.
    if (!scene->first_of_type(RenderCore::kTypeId)) return nullptr;
    return c.director->context.shell;
}

// Returns the scene's darkener, or makes one on an entity of its own so that it does not end with
// the effect that asked for it. Null means the scene is missing or closing, and callers have to
// check for it.
ScreenDarkener* effect_darkener(Component& c) {
    if (ScreenDarkener* d = c.FindSceneComponent<ScreenDarkener>()) return d;
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    return scene->AddComponent<ScreenDarkener>(scene->create_entity());
}

void play_on_entity(Component& at, const std::string& event, double volume = 1.0, double pitch = 1.0,
                    double delay = 0.0) {
    // Tested before GetOrAddComponent, which would otherwise add a source to a scene that is
    // shutting down. The source stays on the entity, so later sounds reuse it.
    if (!at.entity || !at.entity->scene || at.entity->scene->shutting_down) return;
    if (AudioSource* sound = at.GetOrAddComponent<AudioSource>()) sound->play_sound_event(event, volume, pitch, delay);
}

// The frame scripts' particle effects and animated lights, on an effect whose art is made.
void add_art_hooks(Component& c) {
    // Each hook is added only when absent, so attaching art twice leaves one of each.
    if (!c.GetComponent<ParticleActionscriptHooks>()) c.AddComponent<ParticleActionscriptHooks>();
    if (!c.GetComponent<AnimatedLightSourceHooks>()) c.AddComponent<AnimatedLightSourceHooks>();
}

// The caster's own weapon or trinket as the shot: its clip stopped on the cat's variant, in the
// colours of the cat's part.
RendererIso* caster_item_art(Projectile& p, Shell& shell) {
    // Any name other than "source_trinket" is drawn as the weapon.
    const bool trinket = p.name == "source_trinket";
    const char* clip = trinket ? "Trinket" : "Weapon";
    const Character* caster = p.ability ? p.ability->owner : nullptr;
    // A null return here is not the end of the shot's art: attach_projectile_art then falls back
    // to the clip named by art_name.
    if (!caster || !caster->cat || !shell.has_symbol(clip)) return nullptr;
    auto* r = p.owning_scene()->AddComponent<RendererIso>(p.entity, std::string(clip));
    if (!r) return nullptr;
    // A part frame of 3 stops the clip on frame 2, and a frame of 0 is clamped to 0 rather than
    // giving -1.
    const CatPartEntry& part = caster->cat->visuals.entry(trinket ? kPartTrinket : kPartWeapon);
    // Variants count from 1; the clip's frames from 0.
    if (swf::MovieClip* mc = r->get_movieclip()) mc->gotoAndStop(std::max(part.frame - 1, 0));
    if (r->display) {
        // The first four numbers of the part's colour multiply the channels and the next four are
        // added to them: channel 2 is multiplied by color[2] and then shifted by color[6].
        for (int i = 0; i < 4; ++i) {
            r->display->color_transform.mult[i] = part.color[size_t(i)];
            r->display->color_transform.add[i] = part.color[size_t(i + 4)];
        }
    }
    if (r->transform) r->transform->scale = {0.621, 0.621};
    return r;
}

// Where the head and its links stand: the flight while the shot flies, the chain's end after.
void follow_flight(RendererIso& head, const PooledHandle<Projectile>& shot, const PooledHandle<ProjectileChain>& chain,
                   const PooledHandle<RendererIso>& shadow) {
    Transform* t = head.transform;
    if (!t) return;
    const Projectile* p = shot.get();
    const ProjectileChain* c = chain.get();
    // A live shot leads the head until its chain starts to retract. From then on, or once the shot
    // is gone, the chain's own head fields lead. With neither left, the head stays where it last
    // stood.
    if (p && (!c || !c->retracting)) {
        t->position = p->position;
        t->rotation = p->rotation;
        t->flip.y = p->mirror_y;
        // The shadow is hidden on landing, and nothing here shows it again.
        if (p->landed())
            if (RendererIso* s = shadow.get()) s->visible = false;
    } else if (c) {
        t->position = c->head;
        t->rotation = c->head_rotation;
        t->flip.y = c->head_mirror_y;
    }
    if (!c) return;
    // The links are renderers of the same entity, each at a Transform of its own, so they go
    // with the entity whatever ends it.
    const int32_t n = c->link_count();
    // The links are not stored anywhere: each frame finds them again among the entity's renderers
    // by clip name. The head and the shadow are left out by pointer, because either could share
    // the link's clip name.
    std::vector<RendererIso*> links;
    for (RendererIso* r : head.entity->GetComponents<RendererIso>())
        if (r != &head && r != shadow.get() && r->clip_name == c->link_clip) links.push_back(r);
    Scene* scene = head.owning_scene();
    // A link clip that no loaded file has draws no links rather than stopping the game.
    Shell* shell = head.director ? head.director->context.shell : nullptr;
    const bool drawable = shell && shell->has_symbol(c->link_clip);
    // Links are added up to the count needed and never removed, so a chain that shortens and grows
    // again reuses them.
    while (drawable && int32_t(links.size()) < n && scene && !scene->shutting_down) {
        // The entity's first Transform carries the head. A link sharing it would be drawn on top
        // of the head, and moving the link would move the head too.
        Transform* own = scene->AddComponent<Transform>(head.entity);
        auto* link = scene->AddComponent<RendererIso>(head.entity, c->link_clip);
        // Without this break a failed add would leave the list short and the loop would never end.
        if (!link || !own) break;
        link->transform = own;
        links.push_back(link);
    }
    for (size_t k = 0; k < links.size(); ++k) {
        RendererIso* link = links[k];
        // With five links made and three needed, links 0 to 2 show while 3 and 4 are hidden.
        link->visible = int32_t(k) < n;
        if (!link->transform) continue;
        link->transform->position = chain_link_position(*c, int32_t(k));
        link->transform->rotation = c->head_rotation;
        link->transform->flip.y = c->head_mirror_y;
    }
}

// A darkening spell's start: the screen darkens from now (its shadows too unless it says not),
// and with keep_cell_bright the characters on its cell stay out of the darkening. The darkener
// keeps the screen dark while the spell lives.
void start_spell_darkening(SpellParticle& p) {
    // Spells that do not darken leave before effect_darkener is called, so they never cause a
    // darkener to be made.
    if (!p.darken_screen || !effect_art_shell(p)) return;
    ScreenDarkener* d = effect_darkener(p);
    if (!d) return;
    d->hold = kSpellDarkeningHold;
    // The flag is only ever switched on here; a spell that spares the shadows does not undo what
    // another spell set.
    if (p.darken_shadows) d->include_shadows = 1;
    if (!p.keep_cell_bright) return;
    const TacticsGrid* grid = p.FindSceneComponent<TacticsGrid>();
    // The darkening has already been set by now, so a cell off the grid loses only the bright
    // spot.
    if (!grid || !grid->in_bounds(p.bright_cell)) return;
    // The characters are those on the cell at this moment; one that steps onto it later is not
    // added.
    for (Character* c : grid->characters_at(p.bright_cell, TacticsLayer::Any))
        if (c->renderer) d->exclude(c->renderer);
}

// A private copy of the shared "paletted" material that colours spell art from the palette map:
// its key colours become the colours of row `palette`.
std::shared_ptr<Material> spell_palette_material(Shell& shell, int32_t palette) {
    // The shared material is cloned because setting "palette" on it directly would recolour
    // everything else that draws with it. The caller must keep the returned pointer, as the
    // renderer is handed only a raw one.
    Material* shared = shell.material("paletted", "paletted.shader");
    if (!shared) return nullptr;
    std::shared_ptr<Material> own(shared->clone());
    own->set_int("palette", palette);
    Texture2D* map = shell.texture(kSpellPaletteTexture);
    own->set_texture("palettemap", map, kSpellPaletteUnit);
    // Without a loaded map the material is told that it has zero rows.
    own->set_int("palettemap_rows", map ? map->height : 0);
    return own;
}

}  // namespace

// Steps from the chain's end point towards its anchor, spacing apart. With the end at (0,0,0), the
// anchor at (100,0,0) and a spacing of 20, link 2 is at a fraction of 20 * 2 / 100 = 0.4, which is
// (40,0,0). The fraction is not capped, so a large k lands beyond the anchor.
Vec3D chain_link_position(const ProjectileChain& chain, int32_t k) {
    const Vec3D d = chain.anchor - chain.end_point;
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Covers a chain of no length, which would divide by zero, and a length that is not a number,
    // since that comparison is false too.
    if (!(length > 0.0)) return chain.end_point;
    return chain.end_point + d * (chain.spacing * k / length);
}

// Expects the projectile's position, rotation and chain to be set already, since all three are
// read here. A renderer already on the entity is kept, so a second call does not add another clip.
void attach_projectile_art(Projectile& p) {
    Shell* shell = effect_art_shell(p);
    if (!shell) return;
    Scene* scene = p.owning_scene();
    RendererIso* r = p.GetComponent<RendererIso>();
    if (!r && p.caster_art) r = caster_item_art(p, *shell);
    // Item shots skip the animator set up below, because their clip must stay stopped on the cat's
    // variant. If the caster's item could not be drawn, r is still null here and the shot is
    // treated as an ordinary one.
    const bool item = r != nullptr && p.caster_art;
    if (!r) {
        std::string clip = p.art_name;
        if (!shell->has_symbol(clip)) {
            Logger::warning("a projectile names the clip \"" + clip + "\", which no loaded file has; it flies as \"Projectile\"",
                            "Projectile");
            clip = "Projectile";
        }
        // Even the fallback clip may not be loaded; the shot then flies undrawn, with its rules
        // untouched.
        if (!shell->has_symbol(clip)) return;
        r = scene->AddComponent<RendererIso>(p.entity, clip);
        if (!r) return;
    }
    r->set_layer(kCombatEffectLayer);
    if (r->transform) {
        // The previous values are set along with the current ones, so the shot does not start with
        // a past position it never had.
        r->transform->position = r->transform->previous_position = p.position;
        r->transform->rotation = r->transform->previous_rotation = p.rotation;
    }

    // Stays empty when there is no shadow clip; follow_flight resolves the handle and copes with
    // null.
    PooledHandle<RendererIso> shadow_art;
    if (shell->has_symbol("DefaultShadow")) {
        Shadow* shadow = p.GetComponent<Shadow>();
        if (!shadow) shadow = scene->AddComponent<Shadow>(p.entity, std::string("DefaultShadow"));
        if (shadow) {
            shadow->size = kProjectileShadowSize;
            if (shadow->shadow_renderer)
                if (swf::MovieClip* mc = shadow->shadow_renderer->get_movieclip()) mc->gotoAndStop(0);
            shadow_art = PooledHandle<RendererIso>(shadow->shadow_renderer);
        }
    }
    add_art_hooks(p);
    // Darkening for a spell never dims what flies through it.
    if (ScreenDarkener* d = effect_darkener(p)) d->exclude(r);

    if (!item) {
        Animator* a = p.GetOrAddComponent<Animator>();
        if (a) {
            a->set_target(nullptr);
            // The table is shared between shots through the type id, so its entries are written
            // only when use_state_table returns false and there is a table to fill.
            if (!a->use_state_table(Projectile::kTypeId) && a->state_table) {
                a->state_table->set_state_animation(0, "idle");
                a->state_table->set_alias("idle", "unarmed");
                a->state_table->set_alias("miss", "hit");
            }
            // These names are set on the animator itself too, outside the test above, so each shot
            // has them whether or not it filled the table.
            a->aliases["idle"] = "unarmed";
            a->aliases["miss"] = "hit";
            // Comes last because state 0 finds its "idle" animation through the table and names
            // set above.
            a->set_state(0);
        }
    }

    if (swf::MovieClip* mc = r->get_movieclip()) {
        // The clip's script can call after the shot has ended, so the function holds a handle and
        // plays nothing once it is empty.
        const PooledHandle<Component> at(&p);
        mc->ensureBindings().bind_function("PlaySound", [at](std::string event) {
            if (Component* c = at.get()) play_on_entity(*c, event);
        });
    }
    const PooledHandle<Projectile> shot(&p);
    // The chain is read once, here; one given to the projectile afterwards would not be drawn. It
    // has a handle separate from the shot's so that the head can follow a retracting chain after
    // the shot has gone.
    const PooledHandle<ProjectileChain> chain(p.chain);
    // Capturing r itself is sound because the callback is stored on r and goes with it.
    r->frame_callback = [r, shot, chain, shadow_art] { follow_flight(*r, shot, chain, shadow_art); };
}

void attach_spell_particle_art(SpellParticle& p) {
    Shell* shell = effect_art_shell(p);
    if (!shell) return;
    // Leaving here adds neither a renderer nor a deleter, the two things is_busy looks for, so the
    // battle does not wait on a clip that cannot play.
    if (!shell->has_symbol(p.clip)) {
        Logger::warning("a spell names the clip \"" + p.clip + "\", which no loaded file has; its hit lands at once",
                        "SpellParticle");
        return;
    }
    Scene* scene = p.owning_scene();
    RendererIso* r = p.GetComponent<RendererIso>();
    if (!r) r = scene->AddComponent<RendererIso>(p.entity, p.clip);
    if (!r) return;
    r->set_layer(kCombatEffectLayer);
    if (r->transform) {
        r->transform->position = r->transform->previous_position = p.position;
        r->transform->flip.x = r->transform->previous_flip.x = p.mirror_x;
    }
    // A material already on the particle wins, then a named one, then a palette. Row 0 is a real
    // palette; a negative number means none.
    if (!p.material) {
        if (!p.particle_material.empty()) {
            p.material = shell->material(p.particle_material, p.particle_material + ".shader");
        } else if (p.palette >= 0) {
            // The particle owns the clone, while its material field and the renderer hold plain
            // pointers to it, so owned_material must not be reset while the clip draws.
            p.owned_material = spell_palette_material(*shell, p.palette);
            p.material = p.owned_material.get();
        }
    }
    if (p.material) r->material = p.material;
    // Sets the lowest tag bit and keeps the others.
    if (p.unlit) r->tag |= 1;
    // The spell's own clip is kept out of the darkness it brings.
    if (p.darken_screen)
        if (ScreenDarkener* d = effect_darkener(p)) d->exclude(r);
    // Ends the entity when the clip has played. It is also one half of what is_busy tests, so
    // without it a playing clip would count as finished.
    if (!p.GetComponent<AnimationDeleter>()) scene->AddComponent<AnimationDeleter>(p.entity);
    add_art_hooks(p);

    // Standing in for a character: the clip shows that character at the spots it marks.
    if (Character* stand_in = p.character.get()) {
        CharacterPlaceholderAnimation* placeholder = p.GetComponent<CharacterPlaceholderAnimation>();
        if (!placeholder) {
            placeholder = scene->AddComponent<CharacterPlaceholderAnimation>(p.entity);
            // The script functions are bound once, when the component is made, while the target
            // below is set on each call.
            if (placeholder) placeholder->BindScriptFunctions();
        }
        if (placeholder) placeholder->SetTarget(stand_in, {}, false);
    }

    swf::MovieClip* mc = r->get_movieclip();
    if (!mc) return;
    swf::ScriptBindings& b = mc->ensureBindings();
    const PooledHandle<SpellParticle> who(&p);
    // The clip's frame script decides when the hit lands: this call finishes the particle's rules
    // side, and it does nothing if the particle has already gone.
    b.bind_function("castpoint", [who] {
        if (SpellParticle* s = who.get()) s->finish();
    });
    b.bind_function("PlaySound", [who](std::string event) {
        if (SpellParticle* s = who.get()) play_on_entity(*s, event);
    });
    // The label is read when the script calls, so a change made to it after the clip was attached
    // still counts.
    b.bind_function("SetEffectAltFrame", [who](swf::MovieClip* clip) {
        const SpellParticle* s = who.get();
        if (s && clip) clip->gotoAndStopLabel(s->alt_frame_label);
    });
    // Puts a named clip on a new entity with its own deleter, so the effect plays to its end even
    // if the spell that started it ends first. A name with no loaded clip is passed over silently.
    const auto full_screen = [who](const std::string& name, int32_t layer) {
        SpellParticle* s = who.get();
        Scene* sc = s && s->entity ? s->entity->scene : nullptr;
        if (!sc || sc->shutting_down || !s->director || !s->director->context.shell ||
            !s->director->context.shell->has_symbol(name))
            return;
        Entity* e = sc->create_entity();
        auto* effect = sc->AddComponent<Renderer>(e, name);
        if (!effect) return;
        effect->set_layer(layer);
        sc->AddComponent<AnimationDeleter>(e);
        if (Transform* t = e->GetComponent<Transform>()) t->position = t->previous_position = {640.0, 360.0, 0.0};
    };
    b.bind_function("FullScreenEffect", [full_screen](std::string name) { full_screen(name, kFullScreenEffectLayer); });
    // A second form under the same name, told apart by its arguments. Passing false gives the same
    // layer as the one-argument form, 38, and passing true gives 45.
    b.bind_function("FullScreenEffect", [full_screen](std::string name, bool above) {
        full_screen(name, above ? kFullScreenEffectAboveLayer : kFullScreenEffectLayer);
    });
    // Scripts that give only a time get an intensity of 5; the two-argument form below passes its
    // own.
    b.bind_function("ScreenShake", [who](double time) {
        if (SpellParticle* s = who.get())
            if (ScreenShake* shake = ScreenShake::of_scene(*s)) shake->request(time, 5.0);
    });
    b.bind_function("ScreenShake", [who](double time, double intensity) {
        if (SpellParticle* s = who.get())
            if (ScreenShake* shake = ScreenShake::of_scene(*s)) shake->request(time, intensity);
    });
}

namespace {

// A character's own animation (a dodge, a turn's start, a shell closing): played once in its
// facing, then back to the state it was in. The character's next steps wait for it, unless the
// queue counts it as idle; art without it shows nothing, as a reaction missing from a creature's
// art is no fault of the battle's, but a character that runs off without a clip for it leaves a
// dust cloud where it stood.
void play_character_animation(characters::Character& c, const std::string& name, bool interruptible) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    characters::CharacterLook& look = characters::character_look(c.director);
    if (!look.has_animation(c, name)) {
        if (name == "runAway" && effect_art_shell(c))
            SpawnSpellParticleAtPoint(scene, "Dustcloud", c.display_position, iVec2D{0, 0}, nullptr, 0.0, -1);
        return;
    }
    // A refused animation returns below before the queue is touched; otherwise the queue would
    // wait for something that never started.
    const bool accepted =
        interruptible ? look.play_once(c, name, nullptr) : look.play_once_uninterruptible(c, name, nullptr);
    if (!accepted) return;
    characters::CombatAnimationQueue* queue = c.combat_animation_queue;
    if (!queue) return;
    const std::vector<std::string>& idle = queue->idle_animations;
    // The wait goes to the front so that it comes before the steps already queued. An animation
    // listed as idle adds no wait and the next steps run alongside it.
    if (std::find(idle.begin(), idle.end(), name) == idle.end()) queue->QueueWaitForAnimationFront({});
}

}  // namespace

// Chooses by the owner's run-time type, and each static_cast relies on the has_type test just
// before it. Popups and spell particles have a single thing to show, so the animation name is
// ignored for them.
void CombatEffectPresentation::queue_animation(Component* owner, std::string_view animation) {
    if (!owner) return;
    if (owner->has_type(characters::Character::kTypeId)) {
        play_character_animation(*static_cast<characters::Character*>(owner), std::string(animation), true);
        return;
    }
    if (owner->has_type(CombatMessagePopup::kTypeId)) {
        battleui::show_combat_message(*static_cast<CombatMessagePopup*>(owner));
        return;
    }
    if (owner->has_type(SpellParticle::kTypeId)) {
        attach_spell_particle_art(*static_cast<SpellParticle*>(owner));
        return;
    }
    if (owner->has_type(Trap::kTypeId)) {
        play_trap_animation(*static_cast<Trap*>(owner), animation);
        return;
    }
    if (owner->has_type(Projectile::kTypeId)) {
        // A landing: the shot's "hit" (or "miss") plays once; its end lets the shot go.
        Animator* a = owner->GetComponent<Animator>();
        // An item shot gets no animator from attach_projectile_art, so its landing plays nothing
        // here and is_busy lets it go at once.
        if (a && a->play(std::string(animation))) return;
    }
}

// Only characters have an uninterruptible form; all other owners, and null, are passed on to
// queue_animation.
void CombatEffectPresentation::queue_uninterruptible_animation(Component* owner, std::string_view animation) {
    if (owner && owner->has_type(characters::Character::kTypeId)) {
        play_character_animation(*static_cast<characters::Character*>(owner), std::string(animation), false);
        return;
    }
    queue_animation(owner, animation);
}

// The battle asks this to learn whether a drawn effect still plays. Owners of types not handled
// here, and owners without an entity, answer false, so they can never hold up a turn.
bool CombatEffectPresentation::is_busy(const Component* owner) const {
    // Asked for the battle as a whole: the marker of the running turn still flies there.
    if (owner == nullptr) return battleui::turn_indicator_travelling();
    if (!owner->entity) return false;
    if (owner->has_type(CombatMessagePopup::kTypeId))
        return battleui::combat_message_playing(*static_cast<const CombatMessagePopup*>(owner));
    if (owner->has_type(SpellParticle::kTypeId)) {
        // The clip plays until its deleter ends the entity; without one nothing draws it.
        return owner->entity->GetComponent<AnimationDeleter>() != nullptr && owner->entity->GetComponent<RendererIso>() != nullptr;
    }
    if (owner->has_type(Projectile::kTypeId)) {
        const Animator* a = owner->entity->GetComponent<Animator>();
        // A queued animation counts as well, so the shot is not let go between the request and its
        // first frame.
        return a && (a->running.active || a->queued.active);
    }
    if (owner->has_type(Trap::kTypeId)) return trap_animating(*static_cast<const Trap*>(owner));
    return false;
}

void CombatEffectPresentation::play_sound_event(std::string_view event, Component* at) {
    if (at) play_on_entity(*at, std::string(event));
}

void CombatEffectPresentation::play_scaled_sound_event(std::string_view event, Component* at, double volume,
                                                       double pitch, double delay) {
    if (at) play_on_entity(*at, std::string(event), volume, pitch, delay);
}

// Returns the id that stop_sound_loop needs, or -1 when no loop could be started. The id belongs
// to the source on this entity, so the caller has to stop it through a component of the same
// entity.
int CombatEffectPresentation::start_sound_loop(std::string_view event, Component* at) {
    if (!at || !at->entity || !at->entity->scene || at->entity->scene->shutting_down) return -1;
    AudioSource* sound = at->GetOrAddComponent<AudioSource>();
    return sound ? sound->PlaySoundNow(std::string(event), 1.0, 1.0, true) : -1;
}

void CombatEffectPresentation::stop_sound_loop(Component* at, int id) {
    if (!at || !at->entity || id < 0) return;
    // Uses GetComponent, so stopping a sound never creates a source. The -1 of a failed start was
    // turned away above and needs no check by the caller.
    if (AudioSource* sound = at->GetComponent<AudioSource>()) sound->StopSound(id);
}

void CombatEffectPresentation::play_particles(std::string_view definition, Component* at) {
    if (!at || !at->entity || !at->entity->scene || at->entity->scene->shutting_down) return;
    ParticleCore* core = at->FindSceneComponent<ParticleCore>();
    if (!core) return;
    const auto* transform = at->entity->GetComponent<Transform>();
    // An entity without a Transform emits at the origin rather than not at all.
    const Vec3D where = transform ? transform->position : Vec3D{0.0, 0.0, 0.0};
    emit_on_systems(core->spawn(std::string(definition), at), where, Vec3D{0.0, 0.0, 0.0}, -1, Vec3D{1.0, 1.0, 1.0},
                    Vec3D{0.0, 0.0, 0.0});
}

// The two components have separate roles: bound_to gives the scene and is what the particle system
// is spawned for, while at only lends its position at the moment of the call.
void CombatEffectPresentation::play_particles_from(std::string_view definition, Component* bound_to, Component* at,
                                                   int count) {
    if (!bound_to || !bound_to->entity || !bound_to->entity->scene || bound_to->entity->scene->shutting_down) return;
    // A count of zero or less emits nothing, so the -1 that play_particles passes on can never
    // come from here.
    if (!at || !at->entity || count <= 0) return;
    ParticleCore* core = bound_to->FindSceneComponent<ParticleCore>();
    if (!core) return;
    const auto* transform = at->entity->GetComponent<Transform>();
    const Vec3D where = transform ? transform->position : Vec3D{0.0, 0.0, 0.0};
    emit_on_systems(core->spawn(std::string(definition), bound_to), where, Vec3D{0.0, 0.0, 0.0}, count,
                    Vec3D{1.0, 1.0, 1.0}, Vec3D{0.0, 0.0, 0.0});
}

void CombatEffectPresentation::shake_screen(Component* in_scene_of, double time, double intensity) {
    if (!in_scene_of) return;
    if (ScreenShake* shake = ScreenShake::of_scene(*in_scene_of)) shake->request(time, intensity);
}

void CombatEffectPresentation::distortion_ring(Component* at, double speed, double intensity, double radius) {
    if (!at || !at->entity || !at->entity->scene || at->entity->scene->shutting_down) return;
    Scene* scene = at->entity->scene;
    const auto* transform = at->entity->GetComponent<Transform>();
    const Vec3D where = transform ? transform->position : Vec3D{0.0, 0.0, 0.0};
    // The ring has its own entity and gets a position rather than the component, so it stays where
    // it began if the source moves or ends.
    if (DistortionRing* ring = scene->AddComponent<DistortionRing>(scene->create_entity())) ring->init(where, speed, intensity, radius);
}

void CombatEffectPresentation::black_out(Component* in_scene_of, double seconds) {
    if (!in_scene_of) return;
    if (RealityScrambler* scrambler = RealityScrambler::find_or_make(*in_scene_of)) scrambler->black_out(seconds);
}

void CombatEffectPresentation::switch_music(Component* in_game_of, std::string_view song, int layer,
                                            double crossfade_speed) {
    music::QuilsicController* music = in_game_of ? cats::FindQuilsicController(in_game_of->director) : nullptr;
    if (!music) return;
    // The layer and the song are independent: a negative layer leaves the layer alone, and an
    // empty song leaves the song alone. The layer gets the speed as given, while a song given a
    // speed of 0 or less fades at 0.5. Layer 2 with no song and speed 0 therefore makes one call,
    // SetMusicLayer(2, 0).
    if (layer >= 0) music->SetMusicLayer(layer, crossfade_speed);
    if (!song.empty()) music->PlayMusic(std::string(song), crossfade_speed > 0.0 ? crossfade_speed : 0.5, false);
}

// Replaces whatever spawn_effect the grid held. The function is stored on the grid, so it looks
// the grid up by handle on each call.
void install_spell_effect_spawner(TacticsGrid& grid) {
    const PooledHandle<TacticsGrid> board(&grid);
    grid.spawn_effect = [board](std::string_view clip, iVec2D cell, iVec2D direction, std::function<void()> on_hit,
                                const TacticsGrid::EffectArt& art) {
        TacticsGrid* g = board.get();
        Scene* scene = g ? g->owning_scene() : nullptr;
        std::function<void(int64_t)> done;
        // The wrapper drops the number the particle passes, since the grid's callback takes none.
        // An empty on_hit leaves done empty too, which is why it is tested before the direct call
        // below.
        if (on_hit) done = [on_hit = std::move(on_hit)](int64_t) { on_hit(); };
        // A scene that is going away makes no particle; the hit still lands.
        if (!scene || scene->shutting_down) {
            if (done) done(-1);
            return;
        }
        SpellParticle* p = SpawnSpellParticleAtPoint(scene, std::string(clip), TacticsGrid::cell_center(cell), direction,
                                                     std::move(done), 0.0, art.palette);
        if (p) p->source = art.source;
    };
}

// Safe to call with null or with any other component type, both of which do nothing.
void CombatEffectPresentation::effect_started(Component* effect) {
    if (effect && effect->has_type(TacticsGrid::kTypeId)) install_spell_effect_spawner(*static_cast<TacticsGrid*>(effect));
    if (effect && effect->has_type(Projectile::kTypeId)) attach_projectile_art(*static_cast<Projectile*>(effect));
    if (effect && effect->has_type(SpellParticle::kTypeId)) start_spell_darkening(*static_cast<SpellParticle*>(effect));
}

}  // namespace brennic::battlefield
