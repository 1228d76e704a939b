// Instant statuses that change what a cat carries from fight to fight: its injuries, upgraded
// spells and passives, a mutation, statuses for its next fights, the wear of its items.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/instant/CatRecordData.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace cat_record_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- The cat's record.

// The cat's look, its injury's walk and the numbers its items and injuries give, after a change.
void refresh_after_injury(Character* t) {
    // The character must have a cat: the record is read here without a null test, so each caller
    // returns early when there is none. The director may be null, and then only the redrawing of
    // the parts is left out.
    if (t->director) characters::character_look(t->director).refresh_cat_parts(*t);
    // "none" stands for no last injury, and then the walk is left as it is.
    if (t->cat->last_injury != "none") t->ApplyAltAnimations(t->cat->last_injury);
    t->recompute_item_effects();
}

void popup_text(Character* t, const std::u16string& text, const char* style) {
    // Only the popup depends on the scene. The change to the cat's record is made by the callers
    // whether or not it can be shown.
    if (!shutting_down(t)) characters::PopupText(*t, text, style);
}

// Up to the amount of the cat's injuries are cured, one popup each; the look is refreshed even
// when none was.
void heal_random_injury(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!target->cat) return;
    for (int i = 0; i < repetitions(amount); ++i) {
        const RukObject& cured = target->cat->RollInjury();
        // An empty result ends the loop early, so an amount of 3 on a cat with one injury to cure
        // gives one popup and no blank ones.
        if (!cured.exists()) break;
        StringsDatabase& strings = strings_database();
        const RukObject& key = cured.child("text");
        // The injury's own name is looked up and its replacements are done first, because the
        // finished text is then put in place of {injury} in the popup's sentence. An entry whose
        // "text" is not text looks up the empty key.
        const std::u16string injury =
            strings.do_replacements(strings.lookup(is_text(key) ? key.get_string_or("") : std::string(), true));
        popup_text(target, localized_text("COMBAT_POPUP_CURED_INJURY", StringReplacements{{"{injury}", injury}}),
                   "injury_heal");
    }
    refresh_after_injury(target);
}

// One injury of the battle's rules (immunities, forced and prevented injuries); a refused one
// shows and refreshes nothing.
void random_injury(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    const RukObject& injury = target->GiveInjury("");
    // Returning here keeps a refused injury from replaying the walk of an older one, since
    // last_injury may still hold a name.
    if (!injury.exists()) return;
    const RukObject& key = injury.child("text");
    if (!shutting_down(target)) characters::PopupKey(*target, is_text(key) ? key.get_string_or("") : std::string(), "injury");
    refresh_after_injury(target);
}

// Each entry of the data waits on a player cat's record for its next fight.
void next_battle_status(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat || !target->is_player_cat) return;
    auto& waiting = target->cat->carried_state.lingering_entries;
    // The 1 is the entry's battles_left. Nothing is merged here, so the same data applied twice
    // leaves two entries waiting.
    const auto keep = [&](const RukObject& entry) { waiting.push_back({entry, 1}); };
    // A container is unpacked into its entries, a single value is kept whole, and absent data adds
    // nothing.
    if (data.is_container())
        for (const RukObject& entry : data) keep(entry);
    else if (data.exists())
        keep(data);
}

// A number under a name, as the data's reader makes one.
RukObject number_entry(const std::string& name, double value) {
    std::ostringstream text;
    // Whole numbers are written without a point or exponent, so 5.0 becomes "5". The bound of 1e15
    // keeps the cast well inside int64_t; other values get 17 significant digits, enough for a
    // double to be read back unchanged.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        text << static_cast<int64_t>(value);
    else
        text << std::setprecision(17) << value;
    // The text is parsed under the throwaway name "v", and the child is copied out before the
    // temporary that holds it is destroyed. The real name is then set on the copy.
    RukObject made = RukObject::load_from_text("v " + text.str()).child("v");
    made.name = name;
    return made;
}

// The numbers of the data join those already waiting under the same name: the stacks add up and
// the fights left are at least "fights".
void next_battle_status_stacks(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat || !target->is_player_cat || !data.is_container()) return;
    const RukObject& fights_value = data.child("fights");
    // A missing "fights", or one that is not a number, counts as one fight.
    const int32_t fights = fights_value.type == RukObject::Type::Number ? fights_value.get_int_or(1) : 1;
    auto& waiting = target->cat->carried_state.lingering_entries;
    for (const RukObject& entry : data) {
        // "fights" sits among the stacks in the same container, so it has to be passed over or it
        // would itself be stored as a status.
        if (entry.type != RukObject::Type::Number || entry.name == "fights") continue;
        // The search is made afresh for each entry, because a push_back may move the list and
        // invalidate older iterators. A waiting entry of the same name that is not a number is
        // left alone, and the new number gets an entry of its own.
        auto same = std::find_if(waiting.begin(), waiting.end(), [&](const cats::LingeringEntry& w) {
            return w.passive.name == entry.name && w.passive.type == RukObject::Type::Number;
        });
        if (same == waiting.end()) {
            waiting.push_back({entry, fights});
            continue;
        }
        // With 2 stacks waiting for 1 fight, data of 3 stacks and fights 2 leaves 5 stacks for 2
        // fights. The longer time holds for the whole sum, and a smaller "fights" does not shorten
        // it.
        same->passive = number_entry(entry.name, same->passive.number_value + entry.number_value);
        same->battles_left = std::max(same->battles_left, fights);
    }
}

// A spell slot whose spell has a next level, and (with passives) a passive slot of level 0 or 1;
// one of them, drawn each time, goes up a level.
template <bool WithPassives>
void permanent_upgrade(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    cats::CatData* cat = target->cat;
    if (!cat) return;
    for (int i = 0; i < repetitions(amount); ++i) {
        // The list is rebuilt on each pass because the upgrade just made may have brought a spell
        // or passive to its last level.
        std::vector<int> slots;
        for (int k = 0; k < cats::CatAbilitySlots::kSpellCount; ++k)
            if (cats::cat_content().NextLevelAbilityName(cat->abilities.spells[static_cast<size_t>(k)]) != "None")
                slots.push_back(k);
        if (WithPassives)
            for (int p = 0; p < 2; ++p) {
                const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[static_cast<size_t>(p)];
                // Passives share the list with spells as negative numbers: slot 0 is stored as -1
                // and slot 1 as -2. The same formula turns them back, -1 - (-2) = 1, so the sign
                // alone tells the two kinds apart.
                if (slot.name != "None" && slot.level < 2) slots.push_back(-1 - p);
            }
        if (slots.empty()) continue;
        const int picked = slots[static_cast<size_t>(random_index(static_cast<int>(slots.size()), thread_random))];
        if (picked >= 0)
            cat->UpgradeAbility(picked);
        else
            cat->UpgradePassive(-1 - picked);
    }
    // Done once after all the upgrades, and also when no slot could be raised.
    target->refresh_passives();
}

void random_tagged_mutation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    // The tag may be the data itself or the "tag" field of an object; anything that is not text
    // falls back to "none".
    const RukObject& tag = field_or_self(data, "tag");
    target->cat->MutateRandomPiece(false, is_text(tag) ? tag.get_string_or("none") : std::string("none"), {});
}

// One step toward intact: broken becomes worn, worn becomes intact.
void mend_one_step(Equipment& item) {
    using content::SpawnDatabase;
    // The else keeps this to one step per call; as two separate tests, a broken item would pass
    // through worn to intact at once. Any other state is left unchanged.
    if (item.storage_state == SpawnDatabase::kBrokenState)
        item.storage_state = SpawnDatabase::kWornState;
    else if (item.storage_state == SpawnDatabase::kWornState || item.storage_state == SpawnDatabase::kWornLateState)
        item.storage_state = 2;
}

// A template argument rather than a parameter, so that each repair has its own plain function to
// point to in the table.
enum class Worn { All, Armour, Trinket, Weapon };
template <Worn Which>
void repair_condition(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    auto& slots = target->cat->equipment;
    const auto mend = [&](int32_t slot) {
        Equipment& item = slots[static_cast<size_t>(slot)];
        // An id of -1 marks an empty slot, which has nothing to mend.
        if (item.id != -1) mend_one_step(item);
    };
    switch (Which) {
        case Worn::All:
            // The loop runs over the numbers from kHead to kTrinket, so it depends on the order of
            // those constants.
            for (int32_t s = Equipment::kHead; s <= Equipment::kTrinket; ++s) mend(s);
            break;
        case Worn::Armour:
            for (int32_t s : {Equipment::kHead, Equipment::kFace, Equipment::kNeck}) mend(s);
            break;
        case Worn::Trinket:
            mend(Equipment::kTrinket);
            break;
        case Worn::Weapon:
            mend(Equipment::kWeapon);
            break;
    }
}

// A new row must go in its byte-order place and name a status whose stack mode is NoInstance, or
// the build stops.
constexpr InstantEffect kCatRecordEffects[] = {
    {"HealRandomInjury", &heal_random_injury},
    {"NextBattleStatus", &next_battle_status},
    {"NextBattleStatusStacks", &next_battle_status_stacks},
    {"PermanentUpgradeRandomActive", &permanent_upgrade<false>},
    {"PermanentUpgradeRandomActiveOrPassive", &permanent_upgrade<true>},
    {"RandomInjury", &random_injury},
    {"RandomTaggedMutation", &random_tagged_mutation},
    {"RepairAllCondition", &repair_condition<Worn::All>},
    {"RepairArmorCondition", &repair_condition<Worn::Armour>},
    {"RepairTrinketCondition", &repair_condition<Worn::Trinket>},
    {"RepairWeaponCondition", &repair_condition<Worn::Weapon>},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCatRecordEffects); ++i) {
        // The strict comparison refuses a repeated name as well as a misplaced one. A name that is
        // the start of another comes first, as NextBattleStatus does before
        // NextBattleStatusStacks.
        if (i > 0 && !(kCatRecordEffects[i - 1].name < kCatRecordEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCatRecordEffects[i].name);
        // The bound is tested first, so an unknown name fails the check instead of indexing past
        // the status rows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace cat_record_rows

// The span points at a constexpr array of static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const InstantEffect> cat_record_effects() { return cat_record_rows::kCatRecordEffects; }

}  // namespace brennic::passives
