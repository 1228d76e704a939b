// What is drawn of the fight's detached effects: a projectile's clip, drop shadow and chain links
// following the flight its rules compute, and a spell particle's clip, whose "castpoint" lands its
// hit. The rules never wait on any of it except through the presentation below, which answers
// "busy" only while a drawn landing, spell clip or trap's clip still plays; so a drawn battle takes
// the same turns as a headless one.
#pragma once

#include <string>
#include <string_view>

#include "engine/ComponentSystem/Presentation.h"
#include "game/view/battlefield/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RendererIso;
}  // namespace brennic

namespace brennic::battlefield {

class Projectile;
class ProjectileChain;
class SpellParticle;
class TacticsGrid;

// The render layer spell bursts and shots draw on, and the layers of full-screen effects.
constexpr int32_t kCombatEffectLayer = 25;
constexpr int32_t kFullScreenEffectLayer = 38;
constexpr int32_t kFullScreenEffectAboveLayer = 45;
// The colours of palette-coloured spell art (one row of base, markings and light per palette)
// and the texture unit the battle gives its materials' named textures.
constexpr const char* kSpellPaletteTexture = "fx_palette.png";
constexpr int32_t kSpellPaletteUnit = 6;
// How long the screen stays dark after a darkening spell's last frame, in seconds.
constexpr double kSpellDarkeningHold = 0.1;
// How big the drop shadow under a shot is, against a character's.
constexpr double kProjectileShadowSize = 0.3;

// The shot's clip (or the caster's own weapon or trinket), its drop shadow, its animator with the
// shots' shared state table, its place on the darkener's exclusion list and its "PlaySound".
// Headless scenes (no shell to make clips) get nothing.
void attach_projectile_art(Projectile& p);
// The spell clip at the particle's point, mirrored to face its caster, with the script functions
// its frames call; it ends its entity when the clip has played. It draws in its named material,
// or, given a palette, in a private copy of "paletted" coloured by that row of the palette map;
// standing in for a character, it shows that character at the spots its clip marks.
void attach_spell_particle_art(SpellParticle& p);
// The grid's effects (tiles, conduction) play as spell particles: each named clip
// spawns at its cell, faces its direction and lands its hit at its castpoint; a palette row
// given with the effect colours it.
void install_spell_effect_spawner(TacticsGrid& grid);
// Where link k of a chain stands (k = 0 at the head).
Vec3D chain_link_position(const ProjectileChain& chain, int32_t k);

// The battle's presentation for the detached effects: it gives each grid its effect spawner, draws
// the effects, plays their sound events on their entities and keeps a landing shot or a spell clip
// busy until its animation has played; a trap arms and springs on its own clip (TrapArt.h). A
// character's own animations (a dodge, a block, a shell) play on its animator, and its animation
// queue waits for them.
class CombatEffectPresentation : public Presentation {
public:
    void queue_animation(Component* owner, std::string_view animation) override;
    // A character's own animation that nothing cuts short; anything else as queue_animation.
    void queue_uninterruptible_animation(Component* owner, std::string_view animation) override;
    bool is_busy(const Component* owner) const override;
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component* at) override;
    void play_scaled_sound_event(std::string_view event, Component* at, double volume, double pitch,
                                 double delay) override;
    int start_sound_loop(std::string_view event, Component* at) override;
    void stop_sound_loop(Component* at, int id) override;
    void effect_started(Component* effect) override;
    void play_particles(std::string_view definition, Component* at) override;
    void play_particles_from(std::string_view definition, Component* bound_to, Component* at, int count) override;
    void shake_screen(Component* in_scene_of, double time, double intensity) override;
    void distortion_ring(Component* at, double speed, double intensity, double radius) override;
    // The battle's scene is not drawn, no new sound plays and the frame is cleared to black until
    // the seconds have passed; the battle's RealityScrambler counts them down, and the battle's
    // turns do not wait for it.
    void black_out(Component* in_scene_of, double seconds) override;
    // Through the game's music director, when it has one.
    void switch_music(Component* in_game_of, std::string_view song, int layer, double crossfade_speed) override;
};

}  // namespace brennic::battlefield
