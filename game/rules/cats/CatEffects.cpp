// The walk over a cat's effect sources: multipliers, item sets, mutation keys, effect entries.
// Nothing is cached: the queries read the definitions each time, so a changed passive, item or
// mutation shows at once.
#include "game/rules/cats/CatEffects.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Equipment.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// The text of a scalar as content names things; other values give the fallback.
std::string text_or(const RukObject& value, const std::string& fallback) { return value.get_string_or(fallback); }

// Appends the entries of a "passives" value whose name equals name, count times.
void append_matching(const RukObject& passives, std::string_view name, int count, std::vector<const RukObject*>& out) {
    // Entries come out in whole passes: a value holding two matches with count 2 gives first,
    // second, first, second. A count of 0 or less appends nothing. The pointers refer to the
    // content's own entries, not to copies.
    for (int i = 0; i < count; ++i)
        for (const RukObject& entry : passives)
            if (entry.name == name) out.push_back(&entry);
}

// Only the entry's name is compared, so an entry whose value is 0 still counts as present.
bool has_matching(const RukObject& passives, std::string_view name) {
    for (const RukObject& entry : passives)
        if (entry.name == name) return true;
    return false;
}

// Takes the result of a find() or of slot_passives directly: nullptr stands for a source without
// passives and matches nothing.
bool has_matching(const RukObject* passives, std::string_view name) { return passives && has_matching(*passives, name); }

// passive_level_value's rule, D[level][key] when not null, else D[key], with lookups that record
// no key: a stat recompute asks this of every passive slot of the cat (whether it is a kitten),
// and recording each missed level's key was about a third of the walk. nullptr where D[key] is
// missing.
const RukObject* level_value_in_place(const RukObject& definition, int level, std::string_view key) {
    // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion always fits.
    // to_chars writes no terminator, which is why the key below is built from the length.
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, level).ptr;
    // A level block that lacks the key, or holds null for it, falls through to the top-level
    // value. With "passives" at the top and a block "2" that sets only "stats", level 2 still gets
    // the top-level passives.
    if (const RukObject* per_level = definition.find(std::string_view(digits, static_cast<size_t>(end - digits))))
        if (const RukObject* value = per_level->find(key); value && value->exists()) return value;
    return definition.find(key);
}

// The "passives" a passive slot gives at its level, or nullptr when its name has no definition.
const RukObject* slot_passives(const CatPassiveSlot& slot) {
    const RukObject* definition = cat_content().passive_definitions.find(slot.name);
    return definition && definition->exists() ? level_value_in_place(*definition, slot.level, "passives") : nullptr;
}

// Adds the multiplier bonuses of one "passives" value.
void add_bonuses(const RukObject& passives, equipment_bonus& bonus) {
    // The entry's name picks the multiplier and its number is the amount, with 0 as the fallback,
    // which changes nothing.
    for (const RukObject& entry : passives) bonus.AddBonus(entry.name, entry.get_int_or(0));
}

}  // namespace

// Names other than these seven leave the bonus as it is, so callers can pass every passive entry
// without filtering. Amounts add up and do not multiply: from 1, two entries of 1 give 3.
void equipment_bonus::AddBonus(std::string_view passive_name, int32_t amount) {
    if (passive_name == "EquipmentPassiveMultiplierBonus") {
        // set_bonus is left out: it counts extra pieces towards a set's requirement, while these
        // six say how many times a source is applied.
        for (int32_t* each : {&weapon, &head, &neck, &face, &trinket, &sets}) hold_add(*each, amount);
    }
    if (passive_name == "EquipmentSetBonusBonus") hold_add(set_bonus, amount);
    if (passive_name == "TrinketPassiveMultiplierBonus") hold_add(trinket, amount);
    if (passive_name == "WeaponPassiveMultiplierBonus") hold_add(weapon, amount);
    if (passive_name == "HeadArmorPassiveMultiplierBonus") hold_add(head, amount);
    if (passive_name == "FaceArmorPassiveMultiplierBonus") hold_add(face, amount);
    if (passive_name == "NeckArmorPassiveMultiplierBonus") hold_add(neck, amount);
}

// The result is used as a repeat count for the item of that kind, so a kind outside the five gives
// 0 and its item contributes nothing where the count is applied.
int32_t equipment_bonus::of_kind(int kind) const {
    switch (kind) {
    case Equipment::kHead: return head;
    case Equipment::kFace: return face;
    case Equipment::kNeck: return neck;
    case Equipment::kWeapon: return weapon;
    case Equipment::kTrinket: return trinket;
    default: return 0;
    }
}

// These look-ups return references into the content, and the walk keeps the addresses of such
// entries in its results. Because a missing name gives an object and not nullptr, callers can
// chain child() without a test.
const RukObject& passive_definition(std::string_view name) { return cat_content().passive_definitions.child(name); }
const RukObject& item_definition(std::string_view name) { return cat_content().items.child(name); }
const RukObject& item_set_definition(std::string_view name) { return cat_content().item_setbonuses.child(name); }
const RukObject& class_definition(std::string_view name) { return cat_content().classes.child(name); }
const RukObject& mutation_entry(const MutationKey& key) { return cat_content().GetMutation(key); }

int32_t CountDisorders(const CatData* cat) {
    if (!cat) return 0;
    // Any name but "None" counts as filled, whether or not the content defines it.
    auto own = [](const CatData& c) {
        int32_t filled = 0;
        for (int slot : {CatAbilitySlots::kDisorder0, CatAbilitySlots::kDisorder1})
            filled += c.abilities.passive_slots[static_cast<size_t>(slot)].name != "None" ? 1 : 0;
        return filled;
    };
    const CatGame* game = current_cat_game();
    // Without a current game the party is empty, and the cat falls back to its own slots.
    const std::vector<const CatData*> party = game ? game->GetAdventureCats() : std::vector<const CatData*>{};
    bool in_party = false;
    // Membership goes by id and not by address, so a copy of a party cat also gets the party's
    // total. That total is then read from the party's own records, not from the cat passed in.
    for (const CatData* member : party) in_party = in_party || (member && member->id == cat->id);
    if (!in_party) return own(*cat);
    // Every member gets the same figure: in a party whose cats fill 2, 1 and 0 slots, the answer
    // is 3 for each of them.
    int32_t total = 0;
    for (const CatData* member : party)
        if (member) total += own(*member);
    return total;
}

uint64_t mutation_key_value(const MutationKey& key) {
    // Both halves pass through uint32_t so that a negative value cannot spread its sign bits into
    // the other half. Frame 3 with part 2 gives 0x0000000300000002; frame -2 becomes 0xFFFFFFFE in
    // the high half and sorts after all frames from 0 up.
    return (uint64_t{static_cast<uint32_t>(key.frame)} << 32) | static_cast<uint32_t>(key.part);
}

std::vector<const Equipment*> list_equipped_items(const EquipmentSlots& slots) {
    std::vector<const Equipment*> items;
    // An id of -1 marks an empty slot. The pointers refer into slots, so the result must not
    // outlive it.
    for (int kind = 0; kind < EquipmentSlots::kCount; ++kind)
        if (slots[kind].id != -1) items.push_back(&slots[kind]);
    return items;
}

std::vector<ItemSetPieces> count_item_set_pieces(const EquipmentSlots& slots) {
    std::vector<ItemSetPieces> table;
    int32_t wildcards = 0;
    for (const Equipment* item : list_equipped_items(slots)) {
        const RukObject& set = item_definition(item->name).child("set");
        if (!set.exists()) continue;
        bool wildcard = false;
        // The whole list is searched before any piece is counted, since "*" may stand after the
        // names of other sets.
        for (const RukObject& name : set) wildcard = wildcard || text_or(name, "") == "*";
        if (wildcard) ++wildcards;
        for (const RukObject& element : set) {
            const std::string name = text_or(element, "");
            auto it = std::find_if(table.begin(), table.end(), [&](const ItemSetPieces& e) { return e.name == name; });
            // A wildcard's own sets are entered with 0 pieces because the pass after the loop
            // gives them their one; counting 1 here would count the item twice.
            if (it != table.end())
                it->pieces += wildcard ? 0 : 1;
            else
                table.push_back({name, wildcard ? 0 : 1});
        }
    }
    // This waits until all items are read, so that a set first met on a later item than the
    // wildcard gets its piece too. Two plain pieces of A and one wildcard listing B end as A 3 and
    // B 1.
    if (wildcards > 0)
        for (ItemSetPieces& entry : table) entry.pieces += wildcards;
    return table;
}

std::vector<std::string> list_active_item_sets(const EquipmentSlots& slots, int32_t bonus) {
    std::vector<std::string> active;
    // The bonus is applied to sets that occur among the worn items, so a set with no row in the
    // table cannot become active however large the bonus is.
    for (const ItemSetPieces& entry : count_item_set_pieces(slots)) {
        const RukObject& definition = item_set_definition(entry.name);
        const int required = definition.child("pieces_required").get_int_or(3);
        const bool hidden = definition.child("hidden").get_bool_or(false);
        // With 3 pieces required and a bonus of 1, two pieces activate an ordinary set, while a
        // hidden set still needs the third.
        if (entry.pieces + (hidden ? 0 : bonus) >= required) active.push_back(entry.name);
    }
    return active;
}

// --- CatData: the walk over its sources --------------------------------------------------------

equipment_bonus CatData::GetEquipmentBonus() const {
    // The multipliers start at 1, so that gear counts once when no source raises them.
    equipment_bonus bonus{1, 1, 1, 1, 1, 1, 0};
    for (const CatPassiveSlot& slot : abilities.passive_slots)
        if (const RukObject* passives = slot_passives(slot)) add_bonuses(*passives, bonus);
    // Each worn item's entries are read once here, since the multipliers are still being gathered.
    // Slots and items must come before the sets, whose active list depends on the set_bonus they
    // add up to.
    for (const Equipment* item : list_equipped_items(equipment))
        add_bonuses(item_definition(item->name).child("passives"), bonus);
    // The list is built once, before the loop: a set that raises set_bonus changes the returned
    // value but adds no further set to this walk.
    for (const std::string& set : list_active_item_sets(equipment, bonus.set_bonus))
        add_bonuses(item_set_definition(set).child("passives"), bonus);
    return bonus;
}

std::vector<MutationKey> CatData::GetMutationKeys() const {
    std::vector<MutationKey> keys;
    keys.reserve(kBodyPartCount + 1);
    for (int i = 0; i < kBodyPartCount; ++i) {
        const CatPartEntry& entry = visuals.parts[static_cast<size_t>(i)];
        // Both sides of a paired part share one part id here, so equal frames on the two sides
        // give equal keys. A part that is not placed is looked up under frame -2.
        keys.push_back({CatPartPairOf(entry.id), entry.placed ? entry.frame : -2});
    }
    keys.push_back({CatPartID::texture, visuals.texture});
    // Sorting has to come first because unique drops only neighbouring duplicates. Two legs with
    // frame 7 leave one key, while frames 7 and 9 leave two. The order, by frame and then part,
    // also fixes the order in which mutations contribute effects.
    std::sort(keys.begin(), keys.end(),
              [](const MutationKey& a, const MutationKey& b) { return mutation_key_value(a) < mutation_key_value(b); });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<MutationKey> CatData::GetVisibleMutationKeys() const {
    // Unlike GetMutationKeys, this keeps the order of the body parts, puts the texture last and
    // drops keys that have no definition.
    std::vector<MutationKey> keys;
    for (int i = 0; i < kBodyPartCount; ++i) {
        const CatPartEntry& entry = visuals.parts[static_cast<size_t>(i)];
        const MutationKey key{CatPartPairOf(entry.id), entry.placed ? entry.frame : -2};
        // A second side shows only when it differs from its first side, which stands just before
        // it in the entry order.
        const bool second_side = entry.id == CatPartID::leg2 || entry.id == CatPartID::arm2 ||
                                 entry.id == CatPartID::eye2 || entry.id == CatPartID::eyebrow2 ||
                                 entry.id == CatPartID::ear2;
        if (second_side) {
            const CatPartEntry& first = visuals.parts[static_cast<size_t>(i - 1)];
            const MutationKey first_key{CatPartPairOf(first.id), first.placed ? first.frame : -2};
            if (first_key == key) continue;
        }
        if (mutation_entry(key).exists()) keys.push_back(key);
    }
    const MutationKey texture{CatPartID::texture, visuals.texture};
    if (mutation_entry(texture).exists()) keys.push_back(texture);
    return keys;
}

std::vector<const RukObject*> CatData::GetMutations() const {
    std::vector<const RukObject*> entries;
    // The keys are already free of duplicates, so a mutation shared by both sides of a pair
    // contributes once to stats, health and effects.
    for (const MutationKey& key : GetMutationKeys()) {
        const RukObject& entry = mutation_entry(key);
        if (entry.exists()) entries.push_back(&entry);
    }
    return entries;
}

std::vector<const RukObject*> CatData::GetPartMutations(CatPartID part) const {
    std::vector<const RukObject*> entries;
    for (int32_t frame : GetPartFrames(part)) {
        const RukObject& entry = mutation_entry({CatPartPairOf(part), frame});
        if (entry.exists()) entries.push_back(&entry);
    }
    return entries;
}

bool CatData::HasItemEquipped(std::string_view item_name) const {
    // Empty slots are skipped before names are compared, so a name left in a slot without an item
    // id does not match.
    for (const Equipment* item : list_equipped_items(equipment))
        if (item->name == item_name) return true;
    return false;
}

// Repeats in the result carry meaning: callers add up or compare one value per entry. A weapon
// with multiplier 2 that has the effect itself and copies a passive that also has it yields four
// entries.
std::vector<const RukObject*> CatData::collect_effect_entries(std::string_view effect_name) const {
    std::vector<const RukObject*> entries;
    const equipment_bonus bonus = GetEquipmentBonus();
    for (const CatPassiveSlot& slot : abilities.passive_slots)
        if (const RukObject* passives = slot_passives(slot)) append_matching(*passives, effect_name, 1, entries);
    for (const Equipment* item : list_equipped_items(equipment)) {
        const RukObject& definition = item_definition(item->name);
        // A multiplier of 0 or less leaves out the item together with its copy passive.
        const int times = bonus.of_kind(item->GetKind());
        const RukObject* copy = nullptr;
        if (definition.child("str_aux_is_copy_passive").get_bool_or(false)) {
            const RukObject& copied = passive_definition(item->str_aux);
            // A copied passive is read at level 1, as the item has no level of its own to give.
            if (copied.exists()) copy = &passive_level_value(copied, 1, "passives");
        }
        for (int i = 0; i < times; ++i) {
            append_matching(definition.child("passives"), effect_name, 1, entries);
            if (copy) append_matching(*copy, effect_name, 1, entries);
        }
    }
    // This uses the finished set_bonus, including what active sets added to it, so the list can be
    // longer than the one GetEquipmentBonus walked.
    for (const std::string& set : list_active_item_sets(equipment, bonus.set_bonus))
        append_matching(item_set_definition(set).child("passives"), effect_name, bonus.sets, entries);
    for (const RukObject* mutation : GetMutations()) append_matching(mutation->child("passives"), effect_name, 1, entries);
    append_matching(class_definition(class_name).child("innate_passives"), effect_name, 1, entries);
    return entries;
}

// Looks for one match and stops at the first, starting with the sources that are cheapest to read.
// An item's entry answers whatever the item's multiplier is, as no repeat count is needed here.
bool CatData::HasEffect(std::string_view effect_name, bool passives_only) const {
    for (const CatPassiveSlot& slot : abilities.passive_slots)
        if (has_matching(slot_passives(slot), effect_name)) return true;
    if (passives_only) return false;
    for (const Equipment* item : list_equipped_items(equipment)) {
        const RukObject* definition = cat_content().items.find(item->name);
        if (!definition) continue;
        if (has_matching(definition->find("passives"), effect_name)) return true;
        const RukObject* copies = definition->find("str_aux_is_copy_passive");
        if (copies && copies->get_bool_or(false)) {
            const RukObject* copied = cat_content().passive_definitions.find(item->str_aux);
            if (copied && copied->exists() && has_matching(level_value_in_place(*copied, 1, "passives"), effect_name)) return true;
        }
    }
    // The full bonus walk is put off until slots and items have given no match, because it reads
    // all of those sources again.
    for (const std::string& set : list_active_item_sets(equipment, GetEquipmentBonus().set_bonus))
        if (has_matching(item_set_definition(set).child("passives"), effect_name)) return true;
    for (const RukObject* mutation : GetMutations())
        if (has_matching(mutation->child("passives"), effect_name)) return true;
    const RukObject* class_entry = cat_content().classes.find(class_name);
    // A class name without a definition gives false, as does a class without innate passives.
    return class_entry && has_matching(class_entry->find("innate_passives"), effect_name);
}

}  // namespace brennic::cats
