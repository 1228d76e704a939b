// The shared animation tables' derived lists, the director's character look, and the
// per-character aliases and variants.
#include "game/rules/characters/CharacterAnimation.h"

#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"

namespace brennic::characters {

namespace {

// Joins the rules' record of a character's animation to whatever draws it. Each director has a
// slot with a default look and an optional installed one, and character_look picks between them.
// The setters write the character's own fields first and then pass the change to that look, so the
// record is complete even when the look does nothing. Variants, injury alternatives and graphics
// lists all end in SetAnimationAlias, where a later alias for a name replaces an earlier one, so
// the order of those calls decides which target wins.
struct LookSlot {
    CharacterLook defaults;
    CharacterLook* installed = nullptr;
};

// A character without a director (built by hand in a test) gets this one.
CharacterLook& headless_look() {
    // One object can serve all characters without a director, because CharacterLook has no data
    // members that could mix them up.
    static CharacterLook look;
    return look;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> alias_pairs(const RukObject& list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const RukObject& e : list) {
        if (e.is_container())
            pairs.emplace_back(e.item(0).get_string_or(""), e.item(1).get_string_or(""));
        else
            pairs.emplace_back(e.get_string_or(""), e.get_string_or(""));
    }
    return pairs;
}

std::vector<std::pair<std::string, std::string>> default_animation_aliases(std::string_view prefix) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(std::size(kDefaultAnimationAliases) * 2);
    const std::string front = std::string(prefix) + "F";
    const std::string back = std::string(prefix) + "B";
    // With prefix "L" the row weak to idle gives weakLF to idleLF, then weakLB to idleLB.
    for (const AnimAliasRow& row : kDefaultAnimationAliases) {
        out.emplace_back(std::string(row.name) + front, std::string(row.target) + front);
        out.emplace_back(std::string(row.name) + back, std::string(row.target) + back);
    }
    return out;
}

std::vector<std::string> animation_variant_bases(const std::vector<std::string>& labels, std::string_view suffix) {
    std::vector<std::string> bases;
    for (const std::string& label : labels)
        for (const char facing : {'F', 'B'}) {
            const std::string ending = std::string(suffix) + facing;
            // The size test comes first because the subtraction would wrap on a shorter label.
            // With suffix "Hurt", walkHurtF gives walk and walkHurtB gives walk again. Both
            // callers tolerate the repeat: setting the alias again stores the same target, and
            // clearing it again finds nothing to erase.
            if (label.size() >= ending.size() && label.compare(label.size() - ending.size(), ending.size(), ending) == 0)
                bases.push_back(label.substr(0, label.size() - ending.size()));
        }
    return bases;
}

int32_t CharacterLook::current_state(const Character& c) const { return c.animation_state; }

CharacterLook& character_look(Director* d) {
    if (!d) return headless_look();
    LookSlot& slot = d->context.local<LookSlot>();
    return slot.installed ? *slot.installed : slot.defaults;
}

// The slot keeps the bare pointer, so a look must be removed with null before it is destroyed.
void set_character_look(Director& d, CharacterLook* look) { d.context.local<LookSlot>().installed = look; }

void Character::SetAnimationState(int32_t state, const std::string& animation) {
    animation_state = state;
    animation_state_animation = animation;
    character_look(director).set_state(*this, state, animation);
}

void Character::SetFacingSuffix(const std::string& suffix) {
    facing_suffix = suffix;
    character_look(director).set_facing_suffix(*this, suffix);
}

void Character::SetAnimationAlias(const std::string& alias, const std::string& target) {
    CharacterLook& look = character_look(director);
    // The alias is stored bare and for both facings: idle to idleHurt also gives idleF to
    // idleHurtF and idleB to idleHurtB, the label forms that animation_variant_bases searches for.
    for (const char* suffix : {"", "F", "B"}) {
        std::string from = alias + suffix;
        std::string to = target + suffix;
        animation_aliases[from] = to;
        look.alias_changed(*this, from, to);
    }
}

void Character::ClearAnimationAlias(const std::string& alias) {
    CharacterLook& look = character_look(director);
    for (const char* suffix : {"", "F", "B"}) {
        std::string from = alias + suffix;
        // The look hears only of names that had an alias.
        if (animation_aliases.erase(from)) look.alias_changed(*this, from, {});
    }
}

void Character::ApplyAnimationVariant(const std::string& suffix) {
    for (const std::string& base : animation_variant_bases(character_look(director).clip_labels(*this), suffix))
        SetAnimationAlias(base, base + suffix);
}

void Character::ApplyAltAnimations(const std::string& injury_name) {
    for (const auto& [from, to] : InjuryAltAnimations(injury_name)) SetAnimationAlias(from, to);
}

void Character::ApplyGraphicsAliases(const std::string& class_anis) {
    // Class pairs first, then the character's own, so that its own win.
    if (cat)
        for (const auto& [from, to] :
             alias_pairs(cat_content().class_definition(cat->class_name).child("graphics").child("alt_animations")))
            SetAnimationAlias(from, to);
    if (!class_anis.empty())
        for (const auto& [from, to] :
             alias_pairs(cat_content().class_definition(class_anis).child("graphics").child("alt_animations")))
            SetAnimationAlias(from, to);
    for (const auto& [from, to] : alias_pairs(definition->child("graphics").child("alt_animations")))
        SetAnimationAlias(from, to);
    // Runs last, so the injury's alternatives replace a class or character pair for the same name.
    if (cat && cat->last_injury != "none") ApplyAltAnimations(cat->last_injury);
}

void Character::RemoveAnimationVariant(const std::string& suffix) {
    // The bases are worked out from the clip's labels anew, and each alias is erased by name,
    // whatever target it holds.
    for (const std::string& base : animation_variant_bases(character_look(director).clip_labels(*this), suffix))
        ClearAnimationAlias(base);
}

}  // namespace brennic::characters
