/*
 * Makes the floating numbers and moves them through their life. A Popup function creates an entity
 * with a DamageNumber in the character's scene and calls an init method; these all end in
 * init_text, which resolves the style, finds a place in the queue and hands the number to the
 * character view. From then on update measures the step and advance waits, rises, fades and at
 * last destroys the entity. The styles are kept in one slot of the director's context, filled on
 * first use, while each number holds its own resolved copy of its look.
 */
#include "game/rules/characters/DamageNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/content/SpawnContent.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/text/StringsDatabase.h"
#include "util/text/Strings.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

// Null until the first lookup. Afterwards it either points into the director's content or owns a
// separate object, and readers need not know which.
struct StylesSlot {
    std::shared_ptr<const RukObject> styles;
};

// A string, number or bool by its text; anything else is not a text.
bool scalar_text(const RukObject& v, std::string& out) {
    if (v.type != RukObject::Type::String && v.type != RukObject::Type::Number && v.type != RukObject::Type::Bool)
        return false;
    out = v.string_value;
    return true;
}

}  // namespace

Color color_from_ruk(const RukObject& value, const Color& fallback) {
    Color c = fallback;
    switch (value.type) {
    case RukObject::Type::Array: {
        float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
        // A short array changes just its leading components: [1, 0] over opaque white gives 1, 0,
        // 1, 1.
        for (int i = 0; i < 4 && i < value.child_count(); ++i) {
            const RukObject& e = value.item(i);
            if (e.type == RukObject::Type::Number) *parts[i] = static_cast<float>(e.number_value);
        }
        return c;
    }
    case RukObject::Type::Number: {
        const float v = static_cast<float>(value.number_value);
        // Alpha takes the number too, so 0.5 gives a half-transparent grey and not an opaque one.
        return {v, v, v, v};
    }
    case RukObject::Type::String:
        return color_from_name(value.string_value, fallback);
    default:
        return c;
    }
}

DamageNumberStyle DamageNumberStyle::apply(const RukObject& styles, const std::string& style_name,
                                           const DamageNumberStyle& base, int32_t magnitude) {
    std::string name = style_name;
    const RukObject& thresholds = styles.child(style_name + "_thresholds");
    if (thresholds.is_container())
        for (const RukObject& entry : thresholds) {
            if (entry.child_count() < 2) continue;
            const RukObject& limit = entry.item(0);
            std::string other;
            if (limit.type != RukObject::Type::Number || !scalar_text(entry.item(1), other)) continue;
            // Widened to 64 bits because the absolute value of the lowest int32 does not fit in
            // 32. With limits 10 "big" and 50 "huge", a magnitude of -60 ends on "huge", 20 on
            // "big", and 5 keeps the given name. Limits must rise down the list, or a later small
            // one overrides a larger match.
            if (std::abs(static_cast<int64_t>(magnitude)) >= static_cast<int64_t>(limit.int_value)) name = other;
        }
    const RukObject& s = styles.child(name);
    // Starts from the base, so whatever the style leaves out or gives in an unusable type keeps
    // the value of the layer below.
    DamageNumberStyle out = base;
    out.color = color_from_ruk(s.child("color"), base.color);
    out.outline_color = color_from_ruk(s.child("outline_color"), base.outline_color);
    std::string text;
    // Each layer wraps the one below: its prefix goes in front of the base's and its suffix behind
    // the base's, so the latest layer stands outermost.
    if (s.contains("prefix") && scalar_text(s.child("prefix"), text))
        out.prefix = strings_database().do_replacements(strings_database().lookup(text, true)) + base.prefix;
    if (s.contains("suffix") && scalar_text(s.child("suffix"), text))
        out.suffix = base.suffix + strings_database().do_replacements(strings_database().lookup(text, true));
    const RukObject& scale = s.child("scale");
    // Scales multiply across layers while colours and icons replace: 1.5 over a base of 2 gives 3.
    if (scale.type == RukObject::Type::Number) out.scale = base.scale * scale.number_value;
    for (auto [key, field] : {std::pair{"movieclip", &out.movieclip}, std::pair{"back_icon", &out.back_icon},
                              std::pair{"left_icon", &out.left_icon}, std::pair{"right_icon", &out.right_icon}})
        if (scalar_text(s.child(key), text)) *field = text;
    return out;
}

const RukObject& damage_text_styles(Director& d) {
    StylesSlot& slot = d.context.local<StylesSlot>();
    if (!slot.styles) {
        // The director's content has the styles; a director run without content (tools, tests)
        // reads the file itself.
        const ContentDatabase* content = d.context.content.get();
        if (const content::SpawnContent* spawn = content ? content->get<content::SpawnContent>() : nullptr) {
            // Shares ownership of the whole content while pointing at one member, so the styles
            // stay alive as long as the slot holds them, without a copy.
            slot.styles = std::shared_ptr<const RukObject>(d.context.content, &spawn->damage_text_styles);
        } else {
            auto file = get_ruk_or_leave_out("data/damage_text_styles.ruk", "content");
            // A file that can't be had leaves an empty object in the slot. The slot is then no
            // longer null, so the read is not tried again and numbers get the default style.
            slot.styles = std::make_shared<const RukObject>(file ? file->object : RukObject());
        }
    }
    return *slot.styles;
}

// Stores a copy, so the caller's object may go away. Numbers already made keep their look, because
// init_text resolved it into their own style field.
void set_damage_text_styles(Director& d, const RukObject& styles) {
    d.context.local<StylesSlot>().styles = std::make_shared<const RukObject>(styles);
}

// --- The number ---------------------------------------------------------------------------------

double DamageNumber::time_multiplier() {
    // The combat speed scales the frame's time; numbers keep their own pace. A hit pause slows
    // them with the rest of the battle.
    const double speed = director ? character_view(*director).combat_speed(*this) : 1.0;
    // At combat speed 2 the factor is 0.5, which cancels the doubling. A speed of zero or less
    // gives 1 instead of a division by it.
    return speed > 0.0 ? 1.0 / speed : 1.0;
}

// Null for a stale handle as well as for a character without a grid object or with a removed one.
// Callers then leave the position alone, so the number goes on from where it was.
Character* DamageNumber::GetFollowedCharacter() const {
    Character* c = followed.get();
    if (!c || !c->grid_object || c->grid_object->removed) return nullptr;
    return c;
}

namespace {

// The battle scene's HUD-hidden flag (a debug command sets it): floating numbers stay hidden.
bool hud_hidden_here(const Component& number) {
    const BattleSceneRecord* battle = battle_scene_record(number);
    return battle != nullptr && battle->nohud;
}

}  // namespace

void DamageNumber::init_text(const std::u16string& shown, Vec3D at, const std::string& style_name, Character* character,
                             const std::vector<std::string>& extra_styles, int32_t magnitude) {
    // Static, because the reference below must outlive the expression that picks it.
    static const RukObject no_styles;
    const RukObject& styles = director ? damage_text_styles(*director) : no_styles;
    style = DamageNumberStyle::apply(styles, style_name, DamageNumberStyle(), magnitude);
    // Extra styles are layered in list order on the result so far, each checking its own
    // thresholds against the same magnitude.
    for (const std::string& extra : extra_styles) style = DamageNumberStyle::apply(styles, extra, style, magnitude);
    text = style.prefix + shown + style.suffix;
    position = at;
    // Half-unit squares, used to queue numbers that have no character: x 1.3 falls in column 2 and
    // 1.6 in column 3. Floor keeps the squares even below zero, where -0.2 falls in -1.
    cell = {static_cast<int32_t>(std::floor(2.0 * at.x)), static_cast<int32_t>(std::floor(2.0 * at.z))};
    followed = PooledHandle<Character>(character);
    timer = 1.0;
    velocity = {0.0, 2.0, 0.0};
    hidden = false;

    // Behind the latest number of the same character (or spot): a quarter second later.
    const DamageNumber* latest = nullptr;
    ComponentListRef<DamageNumber> all = GetSceneComponents<DamageNumber>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        const DamageNumber* n = all[i];
        if (!n || n == this || n->destroyed) continue;
        // The generation is compared with the pointer, so a new character in a reused pool slot
        // does not queue behind the old one's numbers. The anchor test catches numbers that
        // stopped following but still belong to this character.
        const bool stacks = followed.valid() ? (n->followed.pointer == followed.pointer && n->followed.generation == followed.generation) ||
                                                   (n->anchor.valid() && n->anchor.pointer == followed.pointer)
                                             : n->cell == cell;
        if (stacks && (!latest || n->timer > latest->timer)) latest = n;
    }
    if (latest) {
        // A latest timer of 1.0 gives 1.25, and the next number gets 1.5. If the latest is already
        // down to 0.6, the sum of 0.85 is raised to 1, so this one has no wait and still gets its
        // full second.
        timer = std::max(latest->timer + kQueueGap, 1.0);
        depth_offset = {latest->depth_offset.x - 0.01, latest->depth_offset.y, latest->depth_offset.z - 0.01};
        hidden = true;
    }
    position.y += 0.5;
    if (Character* c = followed.get(); c && c->grid_object && c->grid_object->cell == kOffMapCell) {
        // Off the map: shown at a fixed spot, sinking.
        position = {10.0, 0.0, 10.0};
        // Later steps recompute the size of velocity.y but keep its sign, so this one flip makes
        // the number sink for its whole course.
        velocity.y = -velocity.y;
        anchor = followed;
    }
    if (Character* c = GetFollowedCharacter(); c && is_off_board(c->grid_object)) {
        position.x = c->display_position.x;
        position.z = c->display_position.z;
        anchor = followed;
    }
    if (hud_hidden_here(*this)) hidden = true;
    time_scale = time_multiplier();
    // Equal positions together with snap keep the first picture from blending in from an unrelated
    // place.
    previous_position = position;
    snap = true;
    if (director) character_view(*director).show_number(*this);
}

void DamageNumber::init_key(const std::string& key, Vec3D at, const std::string& style_name, Character* character,
                            const std::vector<std::string>& extra_styles, int32_t magnitude) {
    init_text(strings_database().get_text(key), at, style_name, character, extra_styles, magnitude);
}

void DamageNumber::init_amount(int32_t amount, Vec3D at, const std::string& style_name, Character* character,
                               const std::vector<std::string>& extra_styles) {
    const std::string number = (amount > 0 ? "+" : "") + std::to_string(amount);
    // Negated in 64 bits, because the lowest int32 has no positive counterpart in 32.
    init_key(number, at, style_name, character, extra_styles, held(amount < 0 ? -int64_t{amount} : amount));
    // A character off the board is not followed: the number stays where it was made.
    if (Character* c = GetFollowedCharacter(); c && is_off_board(c->grid_object)) {
        position.x = c->display_position.x;
        position.z = c->display_position.z;
        // Without this, advance would pull the number back to the character at each shown step.
        // The anchor set in init_text stays, so later numbers of the same character still queue
        // behind this one.
        followed = {};
    }
}

void DamageNumber::update() {
    time_scale = time_multiplier();
    advance(scaled_dt());
}

void DamageNumber::advance(double step) {
    previous_position = position;
    // The step that takes the timer to 1 or below still returns hidden; the number appears on the
    // following one. From 1.25 with steps of 0.1 it goes 1.15, 1.05, 0.95, and is then shown.
    if (timer > 1.0) {
        timer -= step;
        hidden = true;
        return;
    }
    const bool was_hidden = hidden;
    hidden = false;
    // Slows as it ages: 2 units a second at timer 1, 1.25 at 0.5 and 0.5 at 0.
    const double speed = 2.0 * timer + 0.5 * (1.0 - timer);
    velocity.y = velocity.y > 0.0 ? speed : velocity.y < 0.0 ? -speed : 0.0;
    position.x += step * velocity.x;
    position.y += step * velocity.y;
    position.z += step * velocity.z;
    // Takes over x and z but not the height, so the number keeps its own rise while the character
    // moves.
    if (const Character* c = GetFollowedCharacter()) {
        position.x = c->display_position.x;
        position.z = c->display_position.z;
    }
    timer -= step;
    // Stays at 1 until the timer falls to 0.5, then drops evenly: 0.25 left gives an alpha of 0.5.
    alpha = std::min(2.0 * timer, 1.0);
    // The first shown step starts where it is, not from where it waited.
    snap = was_hidden;
    if (timer < 0.0) destroy_entity();
    // Comes after hidden was cleared above, so it has the last word. Time still runs while the
    // flag is set, and a number uncovered later appears partway through its course.
    if (hud_hidden_here(*this)) hidden = true;
}

// --- Popups -------------------------------------------------------------------------------------

namespace {

DamageNumber* new_number(Character& at) {
    // Prefers the scene of the character's entity and falls back on the component's own when it
    // has no entity.
    Scene* scene = at.entity ? at.entity->scene : at.scene;
    if (!scene || scene->shutting_down) return nullptr;
    return scene->AddComponent<DamageNumber>(scene->create_entity());
}

Vec3D above(const Character& c) { return {c.display_position.x, c.display_position.y + 0.5, c.display_position.z}; }

}  // namespace

DamageNumber* PopupKey(Character& at, const std::string& key, const std::string& style,
                       const std::vector<std::string>& extra_styles) {
    DamageNumber* n = new_number(at);
    // Words carry magnitude 0, so a threshold entry can replace their style just when its limit is
    // 0 or less.
    if (n) n->init_key(key, above(at), style, &at, extra_styles, 0);
    return n;
}

DamageNumber* PopupKeyAt(Character& at, Vec3D position, const std::string& key, const std::string& style) {
    DamageNumber* n = new_number(at);
    if (n) n->init_key(key, position, style, &at, {}, 0);
    return n;
}

DamageNumber* PopupText(Character& at, const std::u16string& text, const std::string& style) {
    DamageNumber* n = new_number(at);
    if (n) n->init_text(text, above(at), style, &at, {}, 0);
    return n;
}

DamageNumber* PopupAmount(Character& at, int32_t amount, const std::string& style,
                          const std::vector<std::string>& extra_styles) {
    DamageNumber* n = new_number(at);
    if (n) n->init_amount(amount, above(at), style, &at, extra_styles);
    return n;
}

// The order decides the look: init_text layers the tags in turn, so colours and icons of hit_tag
// win over those of "crit", while their scales multiply.
std::vector<std::string> HitPopupTags(int32_t damage_type, bool crit, int32_t amount, const std::string& hit_tag) {
    std::vector<std::string> tags;
    if (damage_type == damage_type::knockblock) tags.push_back("damagesource_knockback");
    if (crit && amount != 0) tags.push_back("crit");
    if (!hit_tag.empty()) tags.push_back(hit_tag);
    return tags;
}

}  // namespace brennic::characters
