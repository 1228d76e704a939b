// The animation states every character shares, the animations played between them, the fallback
// aliases that let a clip with few animations stand in for the rest, and what a character's rules
// ask of whatever draws it. The rules decide which state a character shows; the view's animator
// plays it, and a headless run (no look installed) keeps only the rules' record of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "game/rules/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Component;
class Director;
class RukObject;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::characters {

class Character;

// Every character binds to the one table filed under the character class id.
inline constexpr int32_t kCharacterStateTable = 503;

// The shared states; each loops the animation of its row in kCharacterStates.
enum CharacterAnimState : int32_t {
    kAnimIdle = 0,
    kAnimWalk = 1,
    kAnimStunned = 2,
    kAnimSleep = 3,
    kAnimPrimed = 4,
    kAnimKnockback = 5,
    kAnimDead = 6,
    kAnimWeak = 7,
    kAnimSplat = 8,
    kAnimUp = 9,
    kAnimDown = 10,
    kAnimHitUp = 11,
    kAnimHitDown = 12,
    kAnimUp2 = 13,
    kAnimDown2 = 14,
    kAnimVictory = 15,
};

struct AnimStateRow {
    int32_t state;
    std::string_view animation;
};
struct AnimTransitionRow {
    int32_t from;
    int32_t to;
    std::string_view animation;
};
struct AnimAliasRow {
    std::string_view name;
    std::string_view target;
};

// In the order the table registers them (the order is kept: a table dump compares against it).
inline constexpr AnimStateRow kCharacterStates[] = {
    {kAnimIdle, "idle"},         {kAnimWalk, "walk"},       {kAnimStunned, "stunned"}, {kAnimSleep, "sleepLoop"},
    {kAnimKnockback, "knockback"}, {kAnimDead, "dead"},     {kAnimWeak, "weak"},       {kAnimSplat, "splat"},
    {kAnimPrimed, "primed"},     {kAnimVictory, "Victory"}, {kAnimUp, "up"},           {kAnimDown, "down"},
    {kAnimHitUp, "hit_up"},      {kAnimHitDown, "hit_down"}, {kAnimUp2, "up"},         {kAnimDown2, "down"},
};

// Played once on the way from one state to the other; every one is registered with the value 0.
inline constexpr AnimTransitionRow kCharacterTransitions[] = {
    {kAnimWalk, kAnimIdle, "toidle"},          {kAnimWalk, kAnimWeak, "toidle"},
    {kAnimUp, kAnimDown, "up2down"},           {kAnimWeak, kAnimHitUp, "hit_jump"},
    {kAnimIdle, kAnimHitUp, "hit_jump"},       {kAnimHitUp, kAnimHitDown, "hit_up2down"},
    {kAnimHitDown, kAnimIdle, "hit_land"},     {kAnimHitDown, kAnimWeak, "hit_land"},
    {kAnimIdle, kAnimPrimed, "idle2primed"},   {kAnimWeak, kAnimPrimed, "idle2primed"},
};

// A clip without the name plays the target instead; the animator follows chains of them, so
// primed leads through chargingSpellHeavy on to idle.
inline constexpr AnimAliasRow kDefaultAnimationAliases[] = {
    {"weak", "idle"},        {"stunned", "idle"},     {"sleepLoop", "idle"},
    {"knockback", "idle"},   {"bound", "weak"},       {"walk", "idle"},
    {"up", "idle"},          {"down", "idle"},        {"hit_up", "idle"},
    {"hit_down", "idle"},    {"dying_offmap", "dying"}, {"primed", "chargingSpellHeavy"},
    {"chargingSpellHeavy", "idle"}, {"meow", "shoot"},
};

// The fallback aliases of one facing prefix ("", "L" or "R"): for each pair in order, the front
// form (name + prefix + "F" to target + prefix + "F") and then the back form.
std::vector<std::pair<std::string, std::string>> default_animation_aliases(std::string_view prefix);

// The pairs of a data list of animation pairs: a list entry gives (its first, its second), a
// missing element reading as empty text; a single value gives (value, value).
std::vector<std::pair<std::string, std::string>> alias_pairs(const RukObject& list);

// The (base, base + suffix) pairs that a clip's frame labels give for an animation variant: a
// label ending in suffix + "F", then the same label tested against suffix + "B". A label equal to
// the ending gives an empty base.
std::vector<std::string> animation_variant_bases(const std::vector<std::string>& labels, std::string_view suffix);

// What a character's rules ask of whoever draws it. The defaults are the headless answers: there
// is no clip, so nothing is playing, no animation exists, a one-shot request is refused (its
// completion runs at once, as the animator does with a refused request), and the voice is silent.
class CharacterLook {
public:
    virtual ~CharacterLook() = default;

    // Builds what draws the character (renderer, animator and its state table, sound events,
    // scale) once, before it starts.
    virtual void set_up_graphics(Character&) {}
    // The animator goes to the state with the character's facing suffix; a non-empty animation
    // loops instead of the state's own.
    virtual void set_state(Character&, int32_t /*state*/, const std::string& /*animation*/) {}
    // The state the animator is in: a state set during a frame takes effect only when the
    // animator next updates. Headless, the state the rules last set.
    virtual int32_t current_state(const Character& c) const;
    // The facing suffix the character's rules set ("F", "RF" ...).
    virtual void set_facing_suffix(Character&, const std::string& /*suffix*/) {}
    // Whether the animator can play the animation for the current facing.
    virtual bool has_animation(const Character&, const std::string& /*name*/) const { return false; }
    // A one-shot animation is playing or held.
    virtual bool one_shot_busy(const Character&) const { return false; }
    // Plays an animation once; true when accepted. `done` runs when it ends, or at once when it is
    // refused.
    virtual bool play_once(Character&, const std::string& /*name*/, std::function<void()> done) {
        if (done) done();
        return false;
    }
    // The same, but no one-shot asked for while it plays or waits to play can take its place: a
    // change the character goes through (a stance, a rise from the ground) is seen whole.
    virtual bool play_once_uninterruptible(Character& c, const std::string& name, std::function<void()> done) {
        return play_once(c, name, std::move(done));
    }
    // Starts the animator, and the spawn-in animation of a new character: played once when the
    // clip has it, else idle from a random frame when `random_frame` is set.
    virtual void start_animator(Character&) {}
    virtual void play_spawn_in(Character&, const std::string& /*name*/, bool /*random_frame*/) {}
    // Every frame label of the character's clip, in the clip's order.
    virtual std::vector<std::string> clip_labels(const Character&) const { return {}; }
    // A per-character alias was set (an empty target clears it).
    virtual void alias_changed(Character&, const std::string& /*name*/, const std::string& /*target*/) {}
    // A looping state animation keeps what it resolved to when it started: this starts it again
    // through the aliases as they are now. A one-off that plays goes on; the state's animation
    // follows it through the new aliases anyway.
    virtual void restart_state_animation(Character&) {}
    // The label the shadow clip stops at.
    virtual void set_shadow_label(Character&, const std::string& /*label*/) {}
    // A death injury changed the cat: its parts are drawn anew, and a sound event of the
    // character may play another sound from now on.
    virtual void refresh_cat_parts(Character&) {}
    // A cat's drawn face becomes the named one ("default": its class's own).
    virtual void set_face(Character&, const std::string& /*face*/) {}
    // A character drawn as a cat is drawn in the named colour set of the cat art's shared table
    // ("default": its parts' own colours) from its next frame on.
    virtual void set_colour_set(Character&, const std::string& /*name*/) {}
    // Parts of a cat drawn otherwise than its looks say, in order (a part name: that part's
    // frame; "texture": the body's texture; "palette": the fur palette); each replaces an entry
    // of the same key, and the cat is drawn anew so they show at once.
    virtual void override_cat_parts(Character&, const std::vector<std::pair<std::string, int32_t>>& /*settings*/) {}
    // The parts of those keys are drawn by the cat's looks again, and the cat is drawn anew.
    virtual void forget_cat_part_overrides(Character&, const std::vector<std::string>& /*keys*/) {}
    virtual void remap_sound(Character&, const std::string& /*event*/, const std::string& /*name*/) {}
    // A clip stopped by a frame script waits for the character's projectiles; answers whether one
    // waits, and releases it.
    virtual bool hook_waiting(const Character&) const { return false; }
    virtual void release_hook(Character&) {}
    // Whether any projectile of the character is still in flight.
    virtual bool projectiles_in_flight(const Character&) const { return false; }

    // --- A cat's voice: the entity's cat art (the component given) speaks and sings.
    virtual void play_voice(Component&, const std::string& /*mood*/, bool /*force*/, double /*volume*/,
                            double /*pitch*/) {}
    virtual void set_singing(Component&, bool /*on*/) {}
    // Seconds during which the cat said something else and must not sing.
    virtual double sing_block_timer(const Component&) const { return 0.0; }
    // The tutorial is playing a dialogue sequence.
    virtual bool tutorial_dialogue_playing(const Component&) const { return false; }
    // A house cat's record (null when the house cannot find it) and whether it sleeps.
    virtual const CatData* house_cat_record(const Component& /*house_cat*/) const { return nullptr; }
    virtual bool house_cat_asleep(const Component& /*house_cat*/) const { return false; }

    // --- Water: the late update decided whether the character stands in water (its
    // water_overlay_name and water_overlay_tile are set); the look shows the water clip, the mask
    // and the shadow accordingly.
    virtual void show_water(Character&, bool /*in_water*/) {}
    // --- The portrait: its clip plays on by the frames of each unlocked step.
    virtual void advance_portrait(Character&, double /*frames*/) {}
    // A form was entered: a portrait clip with a frame label of the form's name stops there.
    // True when the portrait is a clip, whose art may then have changed.
    virtual bool show_portrait_label(Character&, const std::string& /*label*/) { return false; }

    // --- A pickup's art: the child of that name of the character's clip stops at the 0-based
    // frame (held to the child's frames); art without such a child is left as it is.
    virtual void show_child_frame(Character&, const std::string& /*child*/, int32_t /*frame*/) {}
    // The child of that name of the character's clip plays on from where it is.
    virtual void play_child(Character&, const std::string& /*child*/) {}
    // The character's picture is drawn in a copy of the "paletted" material of its own, coloured
    // by that row of the palette map.
    virtual void set_palette(Character&, int32_t /*row*/) {}

    // --- What statuses show on the character.
    // The speed the character's picture animates at: 0 holds its pose (ice, stone), 1 lets it run.
    virtual void set_picture_time_scale(Character&, double /*scale*/) {}
    // Completes the one-shot that waits to start, without playing it.
    virtual void finish_queued_one_shot(Character&) {}
    // Draws a clip over the character for this step only (the clip goes when a step no longer asks
    // for it), under the key `id`: in front of the character, at its size, cut by the character's
    // mask and fading in and out with it.
    virtual void draw_over(Character&, const std::string& /*clip*/, const std::string& /*id*/) {}
    // Lays a clip on an entity of its own over the character's cell: its animator, on the state
    // table `state_table` (whose state 0 idles on "idle"), plays "in". `scaled` sizes it as the
    // character's picture. Answers the overlay's animator (empty headless).
    virtual ComponentHandle lay_overlay(Character&, const std::string& /*clip*/, int32_t /*state_table*/, bool /*scaled*/) {
        return {};
    }
    // The overlay goes to where the character stands now.
    virtual void move_overlay(Character&, const ComponentHandle& /*overlay*/, bool /*scaled*/) {}
    // The overlay plays "break", then goes with its entity.
    virtual void break_overlay(const ComponentHandle& /*overlay*/) {}

    // --- The character's picture is drawn `down` world units below its place (above it when
    // negative); only characters whose entity has a YOffsetController are asked.
    virtual void offset_picture(Character&, double /*down*/) {}

    // --- A mirror image of the character on the point-mirrored side of the board: made once
    // the character is drawn, then kept in step with it at every fixed step. The parts are the
    // view's and stay empty headless.
    struct TwinParts {
        ComponentHandle body;
        ComponentHandle shadow;
        ComponentHandle mask;
        ComponentHandle animator;
        // The clip of the ground the character stands in (water), mirrored with it.
        ComponentHandle overlay;
    };
    virtual void follow_twin(Character&, TwinParts&) {}
};

// The look of a director's characters: the installed one, else the headless default.
CharacterLook& character_look(Director* d);
// Installs (or with null removes) a director's look; not owned.
void set_character_look(Director& d, CharacterLook* look);

}  // namespace brennic::characters
