// Conjured abilities: a bonus ability for the battle or for one use, chosen by name or drawn from a
// pool, and the instant statuses that conjure one of a struck cat's spells or evolve a cat's spell
// into one of a pool. Draws are from the rules stream, except a cat's own spell slots, which
// evolve by a stream seeded from the cat so that a cat and slot always evolve the same way.
#include "game/rules/passives/abilities/AbilityReplacement.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"

namespace brennic::passives {

namespace ability_grants {

// Numbers and booleans pass as well, so a name that was parsed as one can still be read. Arrays,
// objects and null give no name.
bool is_text(const RukObject& node) {
    return node.type == RukObject::Type::String || node.type == RukObject::Type::Number ||
           node.type == RukObject::Type::Bool;
}

// An object's key (empty text when missing), else the data itself as text.
std::string name_in(const RukObject& data, const char* key) {
    const RukObject& node = data.type == RukObject::Type::Object ? data.child(key) : data;
    return is_text(node) ? node.get_string_or("") : std::string();
}

// Only a real boolean true counts. Data that is a bare name has no room for the key and is never
// upgraded.
bool upgraded(const RukObject& data) {
    if (data.type != RukObject::Type::Object) return false;
    const RukObject& up = data.child("upgraded");
    return up.type == RukObject::Type::Bool && up.get_bool_or(false);
}

// Each draw advances the shared stream, so an added or dropped call shifts the results of later
// draws.
std::string random_entry(const RukObject& pool) {
    const RukObject& picked = pool.random_item(thread_random);
    return is_text(picked) ? picked.get_string_or("") : std::string();
}

// The data of a conjure status naming one ability, as the status's data would read it from ruk.
const RukObject& conjure_data(const std::string& ability) {
    // The returned reference must stay valid after the call, so every parsed object is kept for
    // the life of the thread. The unique_ptr holds each object at a fixed address while the vector
    // grows. The list gains one object per call and is not emptied.
    thread_local std::vector<std::unique_ptr<RukObject>> kept;
    kept.push_back(std::make_unique<RukObject>(RukObject::load_from_text("ConjureBonusAbility " + ability)));
    const RukObject& root = *kept.back();
    return root.children.empty() ? RukObject::shared_null : root.children.front();
}

}  // namespace ability_grants

// The name is settled once, here, and stored in conjured_ability. OverrideBonusAbility then gives
// the same ability however often it is asked, where a draw made there could change it each time.
void ConjureBonusAbility::OnInit() {
    using namespace ability_grants;
    refreshes_item_effects = true;
    const RukObject& d = data ? *data : RukObject::shared_null;
    if (d.type == RukObject::Type::Object) priority = static_cast<int32_t>(d.child("priority").get_number_or(0.0));
    std::string name = name_in(d, "ability");
    const cats::CatContent& content = cats::cat_content();
    if (name == "random") {
        name = random_entry(content.GetAbilityPool("AnyUnlocked"));
    } else if (name == "Class") {
        // An owner that is missing or has no cat has no class pool, so it draws from the general
        // one.
        name = random_entry(content.GetAbilityPool(owner && owner->cat ? owner->cat->class_name : "AnyUnlocked"));
    } else if (const RukObject& pool = content.GetAbilityPool(name); pool.type != RukObject::Type::Null) {
        // A pool's name takes precedence, and a name that matches no pool is kept as the ability
        // itself.
        name = random_entry(pool);
    }
    if (upgraded(d)) {
        // The upgrade comes after the draw so that it applies to drawn abilities too. "None" means
        // there is no next level, and the name stays.
        const std::string next = content.NextLevelAbilityName(name, false);
        if (next != "None") name = next;
    }
    conjured_ability = name;
    // Nothing reads the data again.
    data = &RukObject::shared_null;
}

void ConjureBonusAbility::OverrideBonusAbility(std::string& bonus_ability) {
    if (!conjured_ability.empty()) bonus_ability = conjured_ability;
}

void ConjureSingleUseBonusAbility::OnInit() {
    ConjureBonusAbility::OnInit();
    used = false;
}

void ConjureSingleUseBonusAbility::OnCastAbility(Ability* ability) {
    // The slot and the name must both match: if another passive has put its own ability in the
    // bonus slot, casting that one does not use this one up.
    if (ability && owner && ability == owner->bonus_ability && ability->definition_name() == conjured_ability) used = true;
}

// The passive stays until the last repeat is done, since removing it earlier would take the
// ability away in the middle of its use.
void ConjureSingleUseBonusAbility::OnAbilityComplete(Ability*, int repeat_pending) {
    if (!repeat_pending && used) Remove();
}

namespace ability_grants {

constexpr int kBonusSlot = 4;

// One of a struck cat's spells, outside its bonus slot, conjured for the one who struck it.
void conjure_random_ability_from_cat(DamageInstance* damage, Character* target, Character* source, int amount,
                                     const RukObject&) {
    if (!target->IsPlayerCatWithData() || !source) return;
    std::vector<Ability*> spells;
    for (Ability* a : target->get_abilities(true))
        if (a && a->IsSpell() && a->GetSlotInfo().slot != kBonusSlot) spells.push_back(a);
    if (spells.empty()) return;
    Ability* picked = spells[static_cast<size_t>(random_index(static_cast<int>(spells.size()), thread_random))];
    // The status goes on the striker, and the struck cat keeps its spell.
    apply_status("ConjureBonusAbility", source, amount, &conjure_data(picked->definition_name()), source, damage, false, true);
}

// The slot of the ability behind the hit decides what evolves: a spell slot is rewritten in the
// cat's data, the bonus slot gets a conjure status, and any other slot is left alone. A hit made
// by a passive counts as coming from the ability that granted it.
void evolve_ability_from_pool(DamageInstance* damage, Character* target, Character* source, int amount,
                              const RukObject& data) {
    Ability* cause = damage ? damage->ability : nullptr;
    if (!cause && damage && damage->passive) cause = damage->passive->granting_ability;
    if (!cause || !target->IsPlayerCatWithData() || !target->cat) return;
    cats::CatData& cat = *target->cat;
    const int32_t slot = cause->GetSlotInfo().slot;
    const bool spell_slot = slot >= 0 && slot < static_cast<int32_t>(cat.abilities.spells.size());
    Random own{0, 0, 0, 0};
    // A spell slot's stream is rebuilt at each call from the cat's seed and a jump of slot + 20,
    // so slot 0 jumps 20 and slot 2 jumps 22. It is a local copy, and drawing from it leaves the
    // shared stream untouched. A repeated evolution starts from the same state, and what differs
    // is the set of entries the filter below lets through.
    if (spell_slot) {
        Random seeded{0, 0, 0, 0};
        random_seed(seeded, static_cast<uint64_t>(cat.seed));
        own = random_jump(seeded, slot + 20);
    }
    Random& draw = spell_slot ? own : thread_random;
    const cats::CatContent& content = cats::cat_content();
    const RukObject& pool = content.GetAbilityPool(name_in(data, "pool"));
    // Levels of one spell differ by a trailing number, so comparing names without it keeps out
    // every level of a spell the cat already has, including the one being replaced.
    auto base_of = [](const std::string& n) { return split_trailing_number(n, 0).name; };
    const RukObject& picked = pool.random_item_where(
        [&](const RukObject& e) {
            const std::string b = base_of(e.get_string_or(""));
            for (const std::string& s : cat.abilities.spells)
                if (base_of(s) == b) return false;
            return true;
        },
        draw);
    std::string name = is_text(picked) ? picked.get_string_or("") : std::string();
    // With no usable pick, it stops before anything is changed.
    if (name.empty()) return;
    if (upgraded(data)) name = content.NextLevelAbilityName(name, true);
    if (spell_slot) {
        const size_t i = static_cast<size_t>(slot);
        // This test must come before the slot is overwritten. The birth spell follows the
        // evolution only while the slot still holds that spell at some level, and it is stored at
        // its base level. Both lists are read at the same index, so birth_spells must reach as far
        // as spells.
        if (cats::same_base_ability(cat.abilities.spells[i], cat.abilities.birth_spells[i]))
            cat.abilities.birth_spells[i] = content.BaseAbilityName(name);
        cat.abilities.spells[i] = name;
        // The cat's data has changed, not the abilities already built from it, so the target is
        // recomputed to take up the new spell.
        target->recompute_item_effects();
    } else if (slot == kBonusSlot) {
        apply_status("ConjureBonusAbility", target, amount, &conjure_data(name), source, damage, false, true);
    }
}

constexpr InstantEffect kGrants[] = {
    {"ConjureRandomAbilityFromCat", &conjure_random_ability_from_cat},
    {"EvolveAbilityFromPool", &evolve_ability_from_pool},
};

}  // namespace ability_grants

// The span views a constant table with static storage, so callers may keep it.
std::span<const InstantEffect> ability_grant_effects() { return ability_grants::kGrants; }

// --- Spells, bonus abilities and brains given by name -------------------------------------------

namespace {

// Missing data or a value that is not plain text gives an empty name, which the overrides below
// take as no change.
std::string ability_name(const Passive& p) {
    const RukObject& v = p.data ? p.data->child("ability") : RukObject::shared_null;
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool
               ? v.get_string_or("")
               : std::string();
}

// Each bonus override writes over the same string, so the last to run wins. The priority falls
// back to -1 both without data and without the key.
void read_bonus_priority(Passive& p) {
    p.active_while_dead = true;
    p.priority = p.data ? p.data->child("priority").get_int_or(-1) : -1;
}

}  // namespace

void ReplaceBasicMove_Mutation::OnInit() {
    ReplaceBasicMove::OnInit();
    // Set after the base OnInit, so that -1 stands whatever the base does.
    priority = -1;
}

void ReplaceBasicAttack_Mutation::OnInit() {
    ReplaceBasicAttack::OnInit();
    priority = -1;
}

void ReplaceSpell::OverrideSpells(std::vector<std::string>& spells) {
    // Slots count from 0, and data without a slot means the first spell. With four spells, 3 is
    // the last slot and 4 is ignored.
    const int slot = data ? data->child("slot").get_int_or(0) : 0;
    const std::string name = ability_name(*this);
    // A slot the owner lacks, or no name, changes nothing.
    if (slot >= 0 && static_cast<size_t>(slot) < spells.size() && !name.empty()) spells[static_cast<size_t>(slot)] = name;
}

void BonusAbility::OnInit() {
    read_bonus_priority(*this);
    refreshes_item_effects = true;
}

void BonusAbility::OverrideBonusAbility(std::string& bonus_ability) {
    if (const std::string name = ability_name(*this); !name.empty()) bonus_ability = name;
}

// Unlike BonusAbility, this leaves refreshes_item_effects alone, because OverrideBonusAbility uses
// that flag as its gate until start() opens it.
void BonusAbility_DelayedApplication::OnInit() { read_bonus_priority(*this); }

void BonusAbility_DelayedApplication::start() {
    Passive::start();
    // The flag has to be set before the recompute, or the override would still hold its ability
    // back.
    refreshes_item_effects = true;
    if (owner) owner->recompute_item_effects();
}

void BonusAbility_DelayedApplication::OverrideBonusAbility(std::string& bonus_ability) {
    if (!refreshes_item_effects) return;
    if (const std::string name = ability_name(*this); !name.empty()) bonus_ability = name;
}

void ReplaceBrain::OnInit() {
    if (!owner || !owner->entity || !owner->entity->scene) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    const RukObject& kind = d.child("brain");
    const std::string name = kind.type == RukObject::Type::String ? kind.get_string_or("GenericBrain") : "GenericBrain";
    if (owner->brain) owner->entity->scene->destroy_component(owner->brain, true);
    // The old brain is gone by now, so the pointer is cleared before attach_brain runs and can
    // find a destroyed component there.
    owner->brain = nullptr;
    owner->brain = characters::attach_brain(name, owner, d);
}

// While the source can be found, its spells are copied slot by slot, and the owner's number of
// slots stays as it is. If the source has two spells and the owner four slots, the last two become
// "None".
void CopiedSpells::OverrideSpells(std::vector<std::string>& spells) {
    constexpr size_t kSlots = 4;
    if (const Character* from = get_source()) {
        const bool upgraded = data && data->child("upgraded").get_bool_or(false);
        for (size_t i = 0; i < spells.size() && i < kSlots; ++i) {
            const Ability* spell = i < from->spells.size() ? from->spells[i] : nullptr;
            std::string name = spell ? spell->definition_name() : std::string("None");
            if (upgraded && name != "None") {
                std::string next = cats::cat_content().NextLevelAbilityName(name, false);
                if (next != "None") name = std::move(next);
            }
            spells[i] = std::move(name);
        }
        // The snapshot is taken after any upgrade, so the fallback below can use it as it stands,
        // without upgrading twice.
        last_copied.assign(spells.begin(), spells.begin() + static_cast<std::ptrdiff_t>(std::min(spells.size(), kSlots)));
        return;
    }
    // Once the source is gone, the last copy stays in force. If nothing was ever copied, the owner
    // keeps its own spells.
    if (!last_copied.empty()) spells = last_copied;
}

}  // namespace brennic::passives
