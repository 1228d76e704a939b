// The numbers and words that float up from characters in a battle: damage, healing, shields,
// mana, coins, a miss, a status word. Each is a DamageNumber on an entity of its own: it takes its
// look from a named style of "data/damage_text_styles.ruk", waits behind the earlier numbers of
// the same character (a quarter second each), rises, follows its character, fades over its last
// half second and removes its entity. Everything here is the number's course; the view draws it
// (its clip, text, colours and icons) from these fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"
#include "util/geometry/Color.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Director;
class RukObject;
}  // namespace brennic

namespace brennic::characters {

class Character;

// A colour of the styles file: an array [r g b a] (missing or non-number elements keep the
// default's), one number for every component, a colour name, or anything else for the default.
Color color_from_ruk(const RukObject& value, const Color& fallback);

struct DamageNumberStyle {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    std::u16string prefix;
    std::u16string suffix;
    double scale = 1.0;
    std::string movieclip = "DamageNumber";
    std::string back_icon = "none";
    std::string left_icon = "none";
    std::string right_icon = "none";

    // base with the named style layered on it; the style's "<name>_thresholds" list may first
    // replace the name by magnitude (the last entry whose threshold |magnitude| reaches wins).
    static DamageNumberStyle apply(const RukObject& styles, const std::string& name, const DamageNumberStyle& base,
                                   int32_t magnitude);
};

// The styles file of a director's battles, read once through the resource layers.
const RukObject& damage_text_styles(Director& d);
// Puts styles in its place (tests, tools).
void set_damage_text_styles(Director& d, const RukObject& styles);

class DamageNumber : public DeriveComponentWithBoilerplate<DamageNumber, Component, 671> {
public:
    // Seconds a number waits behind the one before it for the same character or spot.
    static constexpr double kQueueGap = 0.25;

    void init_text(const std::u16string& text, Vec3D position, const std::string& style_name, Character* character,
                   const std::vector<std::string>& extra_styles, int32_t magnitude);
    // The text is the key's localised text (the key itself when unknown).
    void init_key(const std::string& key, Vec3D position, const std::string& style_name, Character* character,
                  const std::vector<std::string>& extra_styles, int32_t magnitude);
    // "+7", "0", "-12"; the magnitude is |amount|. A character off the board is not followed.
    void init_amount(int32_t amount, Vec3D position, const std::string& style_name, Character* character,
                     const std::vector<std::string>& extra_styles);

    // The character whose position the number tracks, or null.
    Character* GetFollowedCharacter() const;
    void update() override;
    // The update with an explicit step (before the time multiplier).
    void advance(double dt);
    // Shown at all (waiting numbers are not).
    bool shown() const { return !hidden; }

    // Where the number stands (x, height, z), and where it stood the step before.
    Vec3D position;
    Vec3D previous_position;
    Vec3D velocity{0.0, 2.0, 0.0};
    iVec2D cell{0, 0};
    // Above 1 waiting (hidden); 1 down to 0 shown; below 0 gone.
    double timer = 1.0;
    PooledHandle<Character> followed;
    // Pinned to the spot of this character, which is off the board.
    PooledHandle<Character> anchor;
    DamageNumberStyle style;
    std::u16string text;
    // Each number queued behind another sorts 0.01 nearer on x and z.
    Vec3D depth_offset;
    bool hidden = false;
    double alpha = 1.0;
    // Set when the picture must jump to the position without blending from the last one.
    bool snap = true;

private:
    double time_multiplier();
};

// --- Popups: what the character methods show, each on a new entity of the character's scene,
// half a unit above its picture. Null when the scene shuts down.
DamageNumber* PopupKey(Character& at, const std::string& key, const std::string& style,
                       const std::vector<std::string>& extra_styles = {});
// The same, made at a point of the caller's choosing (it still follows the character).
DamageNumber* PopupKeyAt(Character& at, Vec3D position, const std::string& key, const std::string& style);
DamageNumber* PopupText(Character& at, const std::u16string& text, const std::string& style);
DamageNumber* PopupAmount(Character& at, int32_t amount, const std::string& style,
                          const std::vector<std::string>& extra_styles = {});
// The extra styles of a hit's damage popups, in order: "damagesource_knockback" for a
// knock-block, "crit" for a critical hit that did something, then its own tag when it has one.
std::vector<std::string> HitPopupTags(int32_t damage_type, bool crit, int32_t amount, const std::string& hit_tag);

}  // namespace brennic::characters
