// What kind of ability a cast is (basic attack, move, spell, item ability, slot) and the texts
// and numbers shown for it (type icon, damage figure, shell frame, uses, name, description).
#include <algorithm>
#include <cstdlib>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "game/rules/characters/VirtualCharacter.h"

namespace brennic::abilities {

namespace {

// Classifies a cast and works out what its tooltip shows. Classification climbs parent_ability to
// the root, so a child counts as whatever its topmost parent is, while icon, damage figure and
// shell frame go down sub_ability and describe the last one. Words in the definition's "meta"
// block win over computed values, and "auto" or a missing word leaves the choice to the code. The
// name and description first write replacements into the shared strings database and then ask
// SpawnDatabase for the text, so that order has to stay.
std::string meta_text(const Ability* a, std::string_view key, const std::string& fallback) {
    const RukObject& v = a->def("meta").child(key);
    return is_text(v) ? v.string_value : fallback;
}

std::u16string number_text(int64_t v) { return utf8_to_wide(std::to_string(v)); }

// Removed entries can still sit in the list, so they are skipped here; a status that was taken off
// does not count as present.
template <class List> bool named(const List& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return !e.removed() && e.is(name); });
}

const Ability* last_sub(const Ability* a) {
    while (a->sub_ability) a = a->sub_ability.get();
    return a;
}

// Adds up stacks, not passives: two matching passives with 2 and 3 stacks give 5. A null character
// gives 0, which lets callers pass an owner unchecked. The const_cast only serves the call to
// for_each_passive; the lambda reads and changes nothing.
int32_t trample_total(const Character* c) {
    int32_t total = 0;
    if (!c) return 0;
    const_cast<Character*>(c)->for_each_passive([&](Passive* p) {
        if (p->has_type(2087)) total += p->stacks;  // Trample and its kin
    });
    return total;
}

}  // namespace

// --- Classification -----------------------------------------------------------------------------

const Ability* Ability::root() const {
    // An ability without a parent is its own root, so the result is never null.
    const Ability* a = this;
    while (a->parent_ability) a = a->parent_ability;
    return a;
}

// direct_only matters only for an ability without a parent: it then ignores the two basic-attack
// flags. With counts_as_basic_attack set, slot_code 0 and a different basic attack on the owner,
// the answer is true for false and false for true. A child ability gets the full test either way.
bool Ability::IsBasicAttack(bool direct_only) const {
    const Ability* r = root();
    const bool is_owners = r->owner && owner_basic_attack(r->owner) == r;
    if (!parent_ability && direct_only) return is_owners || slot_code == -1;
    return is_owners || r->counts_as_basic_attack || r->is_basic_attack || r->slot_code == -1;
}

// The slot code alone is enough, so a move without an owner is still recognised.
bool Ability::IsBasicMove() const {
    const Ability* r = root();
    return (r->owner && owner_basic_move(r->owner) == r) || r->slot_code == -2;
}

// Matches by item id, not by pointer, so each ability that comes from the equipped weapon
// qualifies. The -1 test keeps abilities without an item out of the id comparison; they can still
// pass through is_weapon.
bool Ability::IsWeaponAbility() const {
    const Ability* r = root();
    if (r->source_item_id != -1 && r->owner && r->owner->has_cat_data && r->source_item_id == owner_weapon_item_id(r->owner))
        return true;
    return r->is_weapon;
}

bool Ability::IsTrinketAbility() const {
    const Ability* r = root();
    if (r->source_item_id != -1 && r->owner && r->owner->has_cat_data && r->source_item_id == owner_trinket_item_id(r->owner))
        return true;
    return r->is_trinket;
}

// Defined by exclusion: whatever fails the other four tests is a spell, including an ability with
// no owner and no flags. A new ability kind must be excluded here too.
bool Ability::IsSpell() const {
    const Ability* r = root();
    return !r->IsBasicAttack(false) && !r->IsBasicMove() && !r->IsWeaponAbility() && !r->IsTrinketAbility();
}

// The unsigned cast checks both bounds at once: -1 turns into 4294967295 and fails, as do -100 and
// the item slots, while 0 to 4 pass.
bool Ability::IsInSpellSlot() const { return static_cast<uint32_t>(root()->GetSlotInfo().slot) <= 4u; }

bool Ability::IgnoredByCastReactions() const {
    if (target_info.uncounterable) return true;
    // All four conditions must hold together; a missing owner counts as one that does not use
    // mana.
    return !(owner && owner_uses_mana(owner)) && dont_visualize_ai && !ShouldAnimateName() && IsSpell();
}

// A child returns its parent's whole record, name included. The slot stays at -100 when there is
// no owner and neither item test passes.
AbilitySlotInfo Ability::GetSlotInfo() const {
    if (parent_ability) return parent_ability->GetSlotInfo();
    AbilitySlotInfo info{name, -100};
    // A detached ability reports its stored slot_code and is not looked up among the owner's
    // current abilities.
    if (detached_turn != -1) {
        info.slot = slot_code;
        return info;
    }
    // The first match wins, so the item tests outrank the owner's lists, and an ability that
    // passes both item tests gets -4. The spell index comes last because it takes whatever is
    // left.
    if (IsTrinketAbility()) info.slot = -4;
    else if (IsWeaponAbility()) info.slot = -3;
    else if (owner && owner_bonus_ability(owner) == this) info.slot = 4;
    else if (owner && owner_basic_move(owner) == this) info.slot = -2;
    else if (owner && owner_basic_attack(owner) == this) info.slot = -1;
    else if (owner) info.slot = owner_spell_index(owner, this);
    return info;
}

Equipment* Ability::GetSourceItem() const {
    const Ability* r = root();
    return r->source_item_id == -1 ? nullptr : owner_equipped_item(r->owner, r->source_item_id);
}

bool Ability::HasTag(const std::string& text) const { return std::find(tags.begin(), tags.end(), text) != tags.end(); }

// A move aimed at its own cell does not settle the matter; the path is then asked. A path holding
// just the start cell counts as staying, but a longer one counts as movement even if it ends where
// it began.
bool Ability::MovesCaster(iVec2D from, iVec2D target, iVec2D facing) {
    if (is_move && !(from == target)) return true;
    const std::vector<iVec2D> path = MovementPath(from, target, facing);
    return !(path.empty() || (path.size() == 1 && path[0] == from));
}

// --- Display text -------------------------------------------------------------------------------

std::string Ability::GetTypeIcon() const {
    if (sub_ability) return sub_ability->GetTypeIcon();
    const std::string t = meta_text(this, "type_icon", "auto");
    if (t != "auto") return t;
    const int32_t A = damage_instance.amount;
    if (A < 0) return "heal";
    // A positive amount of another damage type matches neither branch and falls through to the
    // movement and status tests.
    if (A > 0) {
        if (damage_instance.type == damage_type::physical)
            return damage_instance.ranged ? "ranged" : "melee";
        if (damage_instance.type == damage_type::spell || damage_instance.type == damage_type::physical_spell) return "magic";
    }
    if (is_move) return "movement";
    // Counts entries, not their stacks: two buffs and one debuff give "buff", one of each gives
    // "misc", and statuses of neither type leave "unknown".
    int buffs = 0, debuffs = 0;
    for (const DamageInstance::StatusApplication& e : damage_instance.effects) {
        if (e.removed()) continue;
        const StatusType type = get_status_type(e.name);
        buffs += type == StatusType::Buff;
        debuffs += type == StatusType::Debuff;
    }
    if (buffs + debuffs > 0) return buffs > debuffs ? "buff" : (buffs < debuffs ? "debuff" : "misc");
    return "unknown";
}

std::string Ability::GetDamageTypeText() const {
    if (sub_ability) return sub_ability->GetDamageTypeText();
    const std::string t = meta_text(this, "icon_damage_type", "auto");
    if (t != "auto") return t;
    const int32_t type = damage_instance.type;
    // Checked before the sign of the amount, so a spell with amount -3 and ContextualHeal reads
    // "contextualspell" and not "heal".
    for (const DamageInstance::StatusApplication& e : damage_instance.effects)
        if (!e.removed() && (e.is("DamageOrHealConditionally") || e.is("ContextualHeal")))
            return type == damage_type::spell || type == damage_type::physical_spell ? "contextualspell" : "contextual";
    if (damage_instance.amount < 0) return "heal";
    if (type == damage_type::physical_spell) return "combo";
    if (type == damage_type::spell) return "magic";
    return "physical";
}

std::u16string Ability::GetDamageString(bool) const {
    if (sub_ability) return sub_ability->GetDamageString(true);
    const std::string s = meta_text(this, "icon_damage_display", "auto");
    if (s != "auto") return utf8_to_wide(s);
    const RukObject& meta = def("meta");
    // A formula result is returned with its suffix at once, without a hit count or an infinity
    // sign.
    if (meta.contains("icon_damage_display_eq"))
        return number_text(eval(meta.child("icon_damage_display_eq"), 0)) + utf8_to_wide(meta_text(this, "icon_damage_display_suffix", ""));
    const bool varies = target_info.multihit_min != target_info.multihit_max || named(temporary_statuses, "Fury") ||
                        named(temporary_statuses, "DashFury");
    // One cast plus the CastAgain stacks. With one stack, multihit_min 2 and damage 3, M is 2 * 2
    // = 4 and the text is "3x4".
    int64_t casts = 1;
    for (const DamageInstance::StatusApplication& e : temporary_statuses)
        if (e.is("CastAgain")) casts += e.stacks;
    // Only a certain Instakill earns the infinity sign; at chance 0.5 the damage number stays.
    const bool kill = std::any_of(damage_instance.effects.begin(), damage_instance.effects.end(),
                                  [](const auto& e) { return !e.removed() && e.is("Instakill") && e.chance >= 1.0; });
    int64_t D = damage_instance.amount;
    const bool basic_move = parent_ability ? parent_ability->IsBasicMove()
                                           : ((owner && owner_basic_move(owner) == this) || slot_code == -2);
    // A basic move without damage of its own shows the owner's trample stacks instead of 0.
    if (D == 0 && basic_move) D = trample_total(owner);
    const int64_t M = casts * target_info.multihit_min;
    // The sign is dropped, so a heal of -5 shows as 5; GetTypeIcon and GetDamageTypeText tell the
    // two apart.
    const std::u16string figure = kill ? u"\u221e" : number_text(std::llabs(D));
    if (varies) return figure + u"x?";
    if (M > 1) return figure + u"x" + number_text(M);
    return figure;
}

std::string Ability::GetIconName() const {
    const RukObject& v = def("meta").child("ability_icon");
    if (is_text(v)) return v.string_value;
    return split_trailing_number(name, 0).name;
}

std::u16string Ability::GetUsesText() const {
    const std::u16string mana = number_text(cost_info.mana);
    if (source_item_id < 0) return mana;
    // A use that destroys the item and costs no durability can happen once, whatever durability
    // the item has left.
    if ((named(self_damage.effects, "DestroyTrinket") || named(self_damage.effects, "DestroyWeapon")) && cost_info.durability == 0)
        return u"1";
    const Equipment* item = owner_equipped_item(owner, source_item_id);
    if (!item) return mana;
    // Looks at effects on the target and on the caster. The threshold separates a sure break (100
    // or more) from a possible one; INT32_MIN lets any stack count through.
    auto chance_to_break = [&](int32_t min_stacks) {
        for (const auto* list : {&damage_instance.effects, &self_damage.effects})
            for (const DamageInstance::StatusApplication& e : *list)
                if (!e.removed() && e.is("ChanceToBreak") && e.stacks >= min_stacks) return true;
        return false;
    };
    if (chance_to_break(100)) return u"1";
    // A negative item durability has no count to show: it reads as infinite if the cast is free of
    // mana, and otherwise goes on to the tests below.
    if (cost_info.durability > 0) {
        if (item->durability >= 0) return number_text(item->durability);
        if (cost_info.mana == 0) return u"\u221e";
    }
    if (chance_to_break(INT32_MIN)) return u"?";
    if (item->durability > 0 && cost_info.durability == 0) return u"\u221e";
    return mana;
}

// Base frames are 0 for a single hit, 1 for several hits or big damage and 2 for no damage; a
// basic attack without mana cost moves them to 3, 4 and 5.
int32_t Ability::GetShellFrame() const {
    const Ability* a = last_sub(this);
    const std::string s = meta_text(a, "icon_shell_frame", "auto");
    int32_t F;
    // The words "attack" and "multihit_attack" keep an ability with amount 0 out of the no-damage
    // frame.
    if (s != "attack" && s != "multihit_attack" && a->damage_instance.amount == 0) {
        F = 2;
    } else if (s == "nodamage") {
        F = 2;
    } else {
        F = a->target_info.multihit_min > 1 || a->target_info.multihit_max > 1 || s == "multihit_attack" ||
                    named(a->temporary_statuses, "CastAgain") || named(a->temporary_statuses, "Fury") ||
                    named(a->temporary_statuses, "DashFury")
                ? 1
                : 0;
    }
    // Comes after the chain above because "big_damage" with amount 0 has already landed on frame 2
    // there.
    if (s == "big_damage") F = 1;
    const bool basic_attack = a->parent_ability ? a->parent_ability->IsBasicAttack(false)
                                                : ((a->owner && owner_basic_attack(a->owner) == a) || a->slot_code == -1);
    if (basic_attack && a->cost_info.mana == 0) F += 3;
    const bool basic_move = a->parent_ability ? a->parent_ability->IsBasicMove()
                                              : ((a->owner && owner_basic_move(a->owner) == a) || a->slot_code == -2);
    // Matches GetDamageString, which shows trample stacks for such a move: a figure is displayed,
    // so the no-damage frame would not fit.
    if (basic_move && trample_total(a->owner) != 0 && F == 2) F = 0;
    return F;
}

// Only a real bool false switches the animation off; another type under "animate_name" is ignored,
// and the answer then rests on whether a name is given.
bool Ability::ShouldAnimateName() const {
    const RukObject& meta = def("meta");
    const RukObject& animate = meta.child("animate_name");
    if (animate.type == RukObject::Type::Bool && !animate.bool_value) return false;
    return meta.contains("name");
}

namespace {
// An ability without an item returns early and leaves the shared replacement as it was. An item id
// that is no longer equipped gives "Nothing".
void set_item_name(const Ability* a) {
    if (a->source_item_id == -1) return;
    StringsDatabase& db = strings_database();
    const Equipment* item = owner_equipped_item(a->owner, a->source_item_id);
    std::u16string text = u"Nothing";
    if (item) {
        text = db.lookup(item_name_key(*item), true);
        // The item's name may hold tokens of its own, so they are expanded before the text is
        // stored as a replacement.
        replace_bracketed_tokens(text, [&](const std::u16string& token) { return db.do_replacements(token); });
    }
    db.set_static_replacement(u"{itemname}", text);
}

// The cat record whose texts an ability speaks in: its owner's, else its virtual owner's.
const CatData* text_cat(const Ability* a) {
    if (a->owner != nullptr && a->owner->cat != nullptr) return a->owner->cat;
    return a->virtual_owner != nullptr ? a->virtual_owner->cat : nullptr;
}
}  // namespace

std::u16string Ability::GetDisplayName() const {
    set_item_name(this);
    // The content's own naming: a higher level that shares its base's name shows its "+" signs.
    return SpawnDatabase::AbilityName(name, text_cat(this), owner);
}

std::u16string Ability::GetDescription() const {
    set_item_name(this);
    StringsDatabase& db = strings_database();
    // Fills {v0}, {v1} and so on by position, so the order of tooltip_values must match the
    // numbering in the texts. Two values write {v0} and {v1} and leave higher tokens untouched.
    for (size_t i = 0; i < tooltip_values.size(); ++i)
        db.set_static_replacement_utf8("{v" + std::to_string(i) + "}", std::to_string(tooltip_values[i]));
    return SpawnDatabase::AbilityDescription(name, text_cat(this), owner);
}

}  // namespace brennic::abilities
