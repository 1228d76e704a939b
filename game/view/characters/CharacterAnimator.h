// A character's animator as its rules see it: the shared state table of every character (states,
// transitions and fallback aliases), built by the first character and bound by the rest, and the
// character look that plays the rules' choices on the entity's animator and clip.
#pragma once

#include <string>
#include <vector>

#include "game/rules/characters/CharacterAnimation.h"
#include "game/view/characters/Uses.h"

namespace brennic {
class Animator;
class Director;
}  // namespace brennic
namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::characters {

class Character;

// Registers the fallback aliases of one facing prefix in the animator's state table.
void AddDefaultAnimationAliases(Animator& animator, const std::string& prefix);

// Binds the animator to the characters' table (filling it when this is the first character),
// sets the facing suffix ("RF" and the four-way aliases for a character drawn in four directions)
// and starts the animator.
void SetUpCharacterAnimator(Character& character, Animator& animator, bool four_way);

// The battle animations every character drawn from a cat plays; its cat art fills their
// placeholders.
inline constexpr const char* kCatFighterClip = "CatFighter";

// What draws a character: its Transform, its MaskedRendererIso (the entity's, or one of the
// clip movieclip_name; "_CAT" asks for the cat art: the cats' battle clip with the CatParts of
// the character's cat), its Flasher, the animator with the characters' table, the animation sound
// events, its depth offset, scale, render layer and shadow; its portrait, the face hooks of a
// clip of its own, and the particle and light hooks of its clip's frame scripts.
void SetUpCharacterGraphics(Character& character);

// The clip a character is drawn with: its movieclip_name through the director's current tileset
// ("_CAT" stays as it is).
std::string drawn_clip_name(Character& character);

// The character's portrait made at set-up (owned by the character), or null.
swf::DisplayObject* portrait_of(const Character& character);

// What the status menu shows of a character: nothing once it has left the grid or is going;
// else its portrait, else its cat art's head (the whole cat when its art has none), else its clip.
swf::DisplayObject* GetPortraitClip(const Character& character);

// The frame labels of a clip's definition, in frame order.
std::vector<std::string> clip_frame_labels(const Character& character);

// Plays the rules' choices on the entity's Animator and its renderer's clip.
class AnimatorCharacterLook : public CharacterLook {
public:
    void set_state(Character& c, int32_t state, const std::string& animation) override;
    void set_up_graphics(Character& c) override { SetUpCharacterGraphics(c); }
    int32_t current_state(const Character& c) const override;
    void set_facing_suffix(Character& c, const std::string& suffix) override;
    bool has_animation(const Character& c, const std::string& name) const override;
    bool one_shot_busy(const Character& c) const override;
    void follow_twin(Character& c, TwinParts& parts) override;
    bool play_once(Character& c, const std::string& name, std::function<void()> done) override;
    bool play_once_uninterruptible(Character& c, const std::string& name, std::function<void()> done) override;
    void start_animator(Character& c) override;
    void play_spawn_in(Character& c, const std::string& name, bool random_frame) override;
    std::vector<std::string> clip_labels(const Character& c) const override { return clip_frame_labels(c); }
    void alias_changed(Character& c, const std::string& name, const std::string& target) override;
    void restart_state_animation(Character& c) override;
    void set_shadow_label(Character& c, const std::string& label) override;
    void refresh_cat_parts(Character& c) override;
    void set_face(Character& c, const std::string& face) override;
    void set_colour_set(Character& c, const std::string& name) override;
    void override_cat_parts(Character& c, const std::vector<std::pair<std::string, int32_t>>& settings) override;
    void forget_cat_part_overrides(Character& c, const std::vector<std::string>& keys) override;
    // The cat art (a CatParts) speaks and sings.
    void play_voice(Component& parts, const std::string& mood, bool force, double volume, double pitch) override;
    void set_singing(Component& parts, bool on) override;
    double sing_block_timer(const Component& parts) const override;
    // The campaign's guide has a sequence running.
    bool tutorial_dialogue_playing(const Component& voice) const override;
    const CatData* house_cat_record(const Component& house_cat) const override;
    bool house_cat_asleep(const Component& house_cat) const override;
    bool hook_waiting(const Character& c) const override;
    // The waiting clip goes on at its "HookReturn" label when it has one, else where it stopped.
    void release_hook(Character& c) override;
    // In CharacterMask.cpp: the water clip, the mask and the shadow of a character in water.
    void show_water(Character& c, bool in_water) override;
    // The event plays the named sound from now on (an empty name: none).
    void remap_sound(Character& c, const std::string& event, const std::string& name) override;
    // The portrait made at set-up plays on.
    void advance_portrait(Character& c, double frames) override;
    bool show_portrait_label(Character& c, const std::string& label) override;
    void show_child_frame(Character& c, const std::string& child, int32_t frame) override;
    void play_child(Character& c, const std::string& child) override;
    // A cloned "paletted" material on the entity (an OwnedMaterial), made at the first call.
    void set_palette(Character& c, int32_t row) override;
    // In StatusOverlays.cpp: the cubes and overlays of statuses and the held pose.
    void set_picture_time_scale(Character& c, double scale) override;
    void finish_queued_one_shot(Character& c) override;
    void draw_over(Character& c, const std::string& clip, const std::string& id) override;
    ComponentHandle lay_overlay(Character& c, const std::string& clip, int32_t state_table, bool scaled) override;
    void move_overlay(Character& c, const ComponentHandle& overlay, bool scaled) override;
    void break_overlay(const ComponentHandle& overlay) override;
    void offset_picture(Character& c, double down) override;
};

// Installs one AnimatorCharacterLook for the director's characters (it holds no state).
void install_character_look(Director& d);

}  // namespace brennic::characters
