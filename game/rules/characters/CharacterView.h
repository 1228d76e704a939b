// What the rules ask of whoever draws a battle character: its animator. The animation queue and
// the displacement manager decide what a character does and when; the view plays the clips and
// tells the queue when a clip raises a castpoint or ends. A headless run installs nothing and
// gets the default below, whose animations are over as soon as they are asked for: the queue
// then lands every hit of a step at the step's end, in the same order as a drawn battle does.
//
// Where the picture stands is the character's own state (Character::display_position): the rules
// move it and the view copies it into the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/characters/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Component;
class Director;
}  // namespace brennic

namespace brennic::characters {

class BuddyCatDisplayBubble;
class Character;
class DamageNumber;
class ItemBagger;
class OverlayAnimation;

// What a landed hit shows beyond its numbers, sounds and animation (the rules choose the numbers;
// the view spawns the particles and drives the battle's pause and shake).
struct HitEffects {
    // Blood particles, flying along the hit's direction, or drawn back into the attacker.
    int32_t blood_count = 0;
    double blood_scale = 0.0;
    bool blood_to_source = false;
    bool crit = false;
    // The crit overlay on the character, a hit pause and a screen shake.
    bool crit_overlay = false;
    int32_t hit_cell_x = 0, hit_cell_y = 0;
    int32_t direction_x = 0, direction_y = 0;
    // The hit pause and screen shake a crit asks for (seconds, time scale, shake strength).
    static constexpr double kPauseSeconds = 0.25;
    static constexpr double kPauseDelay = 0.034;
    static constexpr double kPauseTimeScale = 0.1;
    static constexpr double kShakeSeconds = 0.25;
    static constexpr double kShakeStrength = 5.0;
};

// What a popped corpse leaves besides its splat: a poof over the corpse and a ground splat (both
// empty when the corpse splatted), and its gibs. The rules say which effects and how many pieces;
// the view finds which of them its particle data has.
struct CorpsePopArt {
    std::string poof;
    std::string ground_splat;
    // The poof follows the character's picture; not for a gib, whose animation keeps playing.
    bool poof_follows = true;
    // The character's art splats: its picture goes under the living (also when a gib keeps its
    // running animation from being replaced by the splat).
    bool picture_under_living = false;
    // One particle effect per tag, in the tags' order; the fallback when none of them exists
    // (empty for objects, which shed nothing of their own).
    std::vector<std::string> gibs;
    std::string fallback_gibs;
    // Pieces before the footprint's size, and how far apart they start (the footprint's size).
    int32_t gib_count = 0;
    double size = 1.0;
};

class CharacterView {
public:
    virtual ~CharacterView() = default;

    // Plays a one-off animation of the character in its current state; on_end runs once when it
    // has played or was cut off. False when the character's art has no such animation: nothing
    // plays and on_end is dropped without a call.
    virtual bool play(Character&, const std::string& /*name*/, std::function<void()> /*on_end*/) { return true; }
    // Whether the art has the animation (variants count).
    virtual bool has_animation(const Character&, const std::string& /*name*/) const { return false; }
    // Where the character's projectiles leave from, relative to its position: its art's
    // "projectile_origin" marker, else its projectile_spawn_offset turned to its facing (forward,
    // up), scaled with its picture.
    virtual Vec3D projectile_origin(const Character&) const;
    // An item gained in the battle: the view gives it its picture ("CollectItemFloater"), held
    // still and hidden until revealed; revealed, it shows, plays "GetItemInCombat" and animates
    // while item_floater_animating answers true.
    virtual void show_item_floater(ItemBagger&) {}
    virtual void item_floater_revealed(ItemBagger&) {}
    virtual bool item_floater_animating(const ItemBagger&) const { return false; }
    // A buddy's speech bubble was set up: the view gives it its clip, with the buddy's picture in
    // it, and keeps it where the bubble's course puts it until the bubble's entity goes.
    virtual void show_buddy_bubble(BuddyCatDisplayBubble&) {}
    // A one-off animation plays or waits to start.
    virtual bool animating(const Character&) const { return false; }
    // The animation that plays now (a one-off's or the state's).
    virtual std::string current_animation(const Character&) const { return {}; }
    // A state or direction change waits for the next animator update.
    virtual bool has_pending_change(const Character&) const { return false; }
    // Forces an animator state; a non-empty animation replaces the state's own.
    virtual void set_state(Character&, int32_t /*state*/, const std::string& /*animation*/ = {}) {}
    // The one-off that plays no longer reports its end (its step ended at a castpoint).
    virtual void drop_completion(Character&) {}
    // The animator starts over: what plays and what waits end without reporting their end.
    virtual void restart_animator(Character&) {}
    // Completes the queued one-off without playing it, when it has that name.
    virtual void finish_queued(Character&, const std::string& /*name*/) {}
    // A turn animation plays or waits.
    virtual bool turning(const Character&) const { return false; }
    // Effects of the character still in flight (projectiles, particles, overlays) that a step
    // waiting for effects must wait for.
    virtual bool effects_hold(const Character&) const { return false; }
    // Plays a sound event on the character.
    virtual void play_sound(Character&, const std::string& /*event*/) {}
    // A floating number was set up: the view gives it its picture.
    virtual void show_number(DamageNumber&) {}

    // --- The battle's pace. `in_battle` is any component of the battle scene.
    // The turn controller's combat speed, handed over every update: the view runs the game at it.
    virtual void set_combat_speed(Component& /*in_battle*/, double /*speed*/) {}
    // The combat speed the view runs the battle at (1 headless); floating numbers divide their
    // own pace by it, so they rise alike at every speed.
    virtual double combat_speed(Component& /*in_battle*/) { return 1.0; }

    // --- A character held inside another's clip (grabs, slams, throws, swallowing).
    // The holder's clip shows `target` at its placeholder spots from now on; null shows nobody, and
    // the target held before appears again. `on_shown` hears whether the target has just been
    // hidden (true) or shown again (false); with `wince` a held cat winces and cries out when
    // hidden and looks as before when shown; `with_puppet` asks for a second set of its cat parts
    // that the holder's clip uses.
    virtual void show_in_placeholder(Character& /*holder*/, Character* /*target*/,
                                     std::function<void(bool)> /*on_shown*/, bool /*with_puppet*/, bool /*wince*/) {}
    // `from` turned into `into`: every clip of the scene that shows `from` shows `into` from now on,
    // with the same callback, and with a puppet of its parts when it had one of `from`'s.
    virtual void retarget_placeholders(Character& /*from*/, Character& /*into*/) {}
    // Plays an overlay's clip over the character of its entity, hiding the character under it
    // when the overlay asks; false when nothing plays (the overlay is finished at once). The view
    // sets the overlay's `finished` when the clip has played.
    virtual bool play_overlay(OverlayAnimation&) { return false; }
    // The overlay ends: its clip goes and the character is drawn again.
    virtual void end_overlay(OverlayAnimation&) {}

    // --- A character swallowed by another.
    // How many frames the character's "ani" clip has yet to play before it reaches `label`; 0 when
    // it has no such clip or label, or the label is not ahead of the clip's current frame.
    virtual int32_t frames_until_label(const Character&, const std::string& /*label*/) const { return 0; }
    // The holder draws the held cat on itself, in the held cat's looks and colours; the component
    // that draws it (null when nothing is drawn), which the caller destroys when the holding ends.
    virtual Component* mount(Character& /*holder*/, Character& /*held*/) { return nullptr; }
    // The drawing takes the held cat's looks and colours again.
    virtual void refresh_mount(Component& /*mounted*/, Character& /*holder*/, Character& /*held*/) {}
    // The held character's sounds are heard muffled, through a low-pass channel at the holder.
    virtual void muffle_sounds(Character& /*holder*/, Character& /*held*/) {}
    // The held character's sounds are heard as before.
    virtual void unmuffle_sounds(Character& /*held*/) {}

    // --- Hits.
    // The character plays an animation that a hit may not cut off (it only flashes).
    virtual bool uninterruptible(const Character&) const { return false; }
    // Blood, the crit overlay, the hit pause and the screen shake of a hit that hurt.
    virtual void show_hit(Character&, const HitEffects&) {}
    // The character's picture flashes white for the given seconds (no hit animation could play).
    virtual void flash(Character&, double /*seconds*/) {}
    // The character pulses as a target of what the player aims, for this frame.
    virtual void flash_as_target(Character&) {}
    // The targets' pulse starts over with its bright beat (the aim now reaches other characters).
    virtual void restart_target_flash() {}
    // Composes a colour change onto the character's tint of this step (multiplied first, then the
    // offset added, per red, green and blue channel); the tint is worn until the step's end.
    virtual void compose_tint(Character&, const float (& /*multiply*/)[3], const float (& /*add*/)[3]) {}
    // Multiplies the opacity of the character's art for this step only (a hidden character asks
    // every step while it stays hidden).
    virtual void fade_for_step(Character&, double /*factor*/) {}
    // Sets the colour of the character's art itself (red, green, blue and alpha, multiplied first,
    // then the offset added), under every per-step tint; it stays until something sets it again.
    virtual void set_art_colour(Character&, const float (& /*multiply*/)[4], const float (& /*add*/)[4]) {}
    // Tints the character's art itself: its red, green and blue multipliers become these, under
    // every per-step tint and flash; its offsets (a flat colour) and its alpha stay as they are.
    virtual void tint_art(Character&, const std::array<float, 3>& /*multiply*/) {}
    // A popped corpse that splats: a still picture of the character lying on the ground stays
    // behind as a splatter, and the character's own picture goes under the living.
    virtual void lay_splat(Character&) {}
    // The poof, ground splat and gibs of a popped corpse.
    virtual void show_corpse_pop(Character&, const CorpsePopArt&) {}
    // The world position of a named child of the character's art; false when it has none.
    virtual bool child_world_position(const Character&, const std::string& /*name*/, Vec3D& /*out*/) const {
        return false;
    }
};

// The view of a director's characters: the one installed, else the headless default.
CharacterView& character_view(Director& d);
// The do-nothing view of a headless run.
CharacterView& character_view_headless();
// Installs (or with null, removes) a director's character view; not owned.
void set_character_view(Director& d, CharacterView* view);

}  // namespace brennic::characters
