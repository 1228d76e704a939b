// What is drawn of battle characters: their animators answer the animation queue, their clips'
// "castpoint" calls reach it, their pictures stand where the rules put them, and every damage
// number gets its clip with its text, colours and icons.
#pragma once

#include <array>

#include "game/rules/characters/CharacterView.h"
#include "game/view/characters/Uses.h"

namespace brennic {
class Animator;
class Renderer;
}  // namespace brennic

namespace brennic::characters {

class DamageNumber;

class AnimatorCharacterView : public CharacterView {
public:
    // The render layer of floating numbers.
    static constexpr int32_t kNumberLayer = 36;
    // A splatted corpse and the picture it leaves lie under the living.
    static constexpr int32_t kSplatLayer = 11;
    // A popped corpse's poof draws over the battle, with the spell bursts.
    static constexpr int32_t kPoofLayer = 25;
    // Gibs in one in this many pops come a thousandfold.
    static constexpr double kGibBonanzaChance = 0.000001;
    static constexpr int32_t kGibBonanzaFactor = 1000;

    bool play(Character& c, const std::string& name, std::function<void()> on_end) override;
    bool has_animation(const Character& c, const std::string& name) const override;
    Vec3D projectile_origin(const Character& c) const override;
    bool animating(const Character& c) const override;
    std::string current_animation(const Character& c) const override;
    bool has_pending_change(const Character& c) const override;
    void set_state(Character& c, int32_t state, const std::string& animation) override;
    void drop_completion(Character& c) override;
    void restart_animator(Character& c) override;
    void finish_queued(Character& c, const std::string& name) override;
    bool turning(const Character& c) const override;
    void play_sound(Character& c, const std::string& event) override;
    void show_number(DamageNumber& n) override;
    // In FloaterPictures.cpp.
    void show_item_floater(ItemBagger& b) override;
    void item_floater_revealed(ItemBagger& b) override;
    bool item_floater_animating(const ItemBagger& b) const override;
    void show_buddy_bubble(BuddyCatDisplayBubble& b) override;
    // Through the battle's hit pause, which runs the game at the combat speed.
    void set_combat_speed(Component& in_battle, double speed) override;
    double combat_speed(Component& in_battle) override;
    void show_hit(Character& c, const HitEffects& e) override;
    void flash(Character& c, double seconds) override;
    void flash_as_target(Character& c) override;
    void compose_tint(Character& c, const float (&multiply)[3], const float (&add)[3]) override;
    void set_art_colour(Character& c, const float (&multiply)[4], const float (&add)[4]) override;
    void tint_art(Character& c, const std::array<float, 3>& multiply) override;
    void fade_for_step(Character& c, double factor) override;
    void restart_target_flash() override;
    void lay_splat(Character& c) override;
    // In CorpsePopPictures.cpp.
    void show_corpse_pop(Character& c, const CorpsePopArt& art) override;
    bool child_world_position(const Character& c, const std::string& name, Vec3D& out) const override;
    // In CharacterPlaceholderAnimation.cpp.
    void retarget_placeholders(Character& from, Character& into) override;
    void show_in_placeholder(Character& holder, Character* held, std::function<void(bool)> on_shown, bool with_puppet,
                             bool wince) override;
    // In SwallowPictures.cpp.
    int32_t frames_until_label(const Character& c, const std::string& label) const override;
    Component* mount(Character& holder, Character& held) override;
    void refresh_mount(Component& mounted, Character& holder, Character& held) override;
    void muffle_sounds(Character& holder, Character& held) override;
    void unmuffle_sounds(Character& held) override;
    // In CharacterOverlays.cpp.
    bool play_overlay(OverlayAnimation& o) override;
    void end_overlay(OverlayAnimation& o) override;
};

// Binds a character's clip to its animation queue: the clip's "castpoint" calls are counted and
// handled right after the renderer has played the frame that made them, and the picture follows
// the character's display position and scale.
void bind_character_picture(Character& c, Renderer& r);
// The game's functions that the character's frame scripts call by name (screen shakes and
// effects, rings, sounds, render layers, the champion variant, a wait for the projectiles).
void bind_character_script_functions(Character& c, Renderer& r);
// Lays red, green and blue multipliers, and offsets when given, on the character's art (when it
// is a container or a clip) and under its flasher's flashes and tints; alpha stays as it is.
void colour_character_art(Character& c, const std::array<float, 3>& multiply, const std::array<float, 3>* add);

}  // namespace brennic::characters
