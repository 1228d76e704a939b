// A character built from a cat: the class's battle definition supplies the frame, the cat its
// stats, carried health, shields, abilities and passives. Each passive slot becomes a recorded
// entry, so that the passives made for it can be withdrawn when the slot changes mid-battle.
#include <algorithm>
#include <memory>
#include <utility>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "util/core/HeldInt.h"
#include "util/text/StringsDatabase.h"

namespace brennic::characters {

// Sets up a character from a cat record and keeps track of the passives its slots give.
// MakeCustomCat builds such a record from the character's definition when no cat is bound;
// InitFromCatData takes one from the caller, copies it if asked, runs init and then lays stats,
// carried values, abilities and passives over the result. Slot passives are filed in
// passive_entries under the slot's address, and RemovePassiveEntry finds them by that address, so
// a slot must stay in place while it is recorded. The character owns its cat only while
// owns_cat_copy is set.
const RukObject& Character::level_key(const RukObject& definition, int32_t level, std::string_view key) {
    return passive_level_value(definition, level, key);
}

void Character::MakeCustomCat() {
    const RukObject& definition_root = *definition;
    const RukObject& data = definition_root.child("graphics").child("custom_cat_data");
    if (cat || !data.exists()) return;
    const RukObject& custom = cat_content().custom_cats;
    std::string entry_name = data.type == RukObject::Type::String ? data.get_string_or("") : std::string();
    // A champion or elite takes the "_Champion" entry when there is one: Rat becomes Rat_Champion,
    // and stays Rat if custom_cats has no such entry.
    if (champion_or_elite && !entry_name.empty() && custom.child(entry_name + "_Champion").exists())
        entry_name += "_Champion";
    // An inline block, or a name that custom_cats lacks, leaves data itself as the entry.
    const RukObject& entry = !entry_name.empty() && custom.child(entry_name).exists() ? custom.child(entry_name) : data;
    auto made = std::make_unique<CatData>();
    made->RandomizeWithParts(entry.child("graphics"));
    custom_cat_default_face = entry.child("default_face").get_string_or("");
    custom_cat_class_anis = entry.child("class_anis").get_string_or("");

    const RukObject& basic_abilities = definition_root.child("abilities");
    made->abilities.basic_move = basic_abilities.child("move").get_string_or("None");
    made->abilities.basic_attack = basic_abilities.child("attack").get_string_or("None");
    static constexpr const char* kStatKeys[kStatCount] = {"strength", "dexterity", "constitution", "intelligence",
                                                          "speed", "charisma", "luck"};
    const RukObject& stat_values = definition_root.child("stats");
    // The position of a key in kStatKeys is the stat's index, so the two orders must agree. A
    // missing stat reads as 5.
    for (int i = 0; i < kStatCount; ++i) made->base_stats[i] = stat_values.child(kStatKeys[i]).get_int_or(5);
    // In the order head, face, neck, trinket, weapon; each into the slot of its kind.
    static constexpr std::pair<const char*, int> kWorn[] = {{"head", 0}, {"face", 1}, {"neck", 2}, {"trinket", 4}, {"weapon", 3}};
    const RukObject& equipment = definition_root.child("equipment");
    for (const auto& [key, slot] : kWorn)
        if (const RukObject& item = equipment.child(key); item.exists()) made->equipment[slot] = Equipment(item.get_string_or(""));
    cat = made.release();
    owns_cat_copy = true;
}

void Character::InitFromCatData(const std::string& definition_name, CatData* from, bool bind, bool copy) {
    cat = from;
    if (copy && from) {
        cat = new CatData(*from);
        owns_cat_copy = true;
    }
    // The copy, when one was made, is the record the set-up reads.
    CatData* source = cat;
    refreshing_passives = true;
    init(definition_name, true, false);
    if (!bind) {
        cat = nullptr;
        // Nothing refers to a private copy any more once the character forgets it.
        if (owns_cat_copy) {
            owns_cat_copy = false;
            // The rest of the set-up still reads source, and the passive records made below point
            // into its slots, so the copy is kept here instead of being freed.
            copy_kept_for_setup.reset(source);
        }
    }
    if (!source) {
        refreshing_passives = false;
        return;
    }
    const CatStats bonus = source->ComputeStatBonuses({}, false);
    // Added in 64 bits, so the sum cannot overflow before held turns it back into the stat's type.
    for (int i = 0; i < kStatCount; ++i)
        base_stats[static_cast<size_t>(i)] = held(int64_t{bonus[i]} + source->base_stats[i]);
    const RukObject& props = definition->child("properties");
    const bool ignore_skills = props.child("catdata_ignore_skills").get_bool_or(false);
    if (!ignore_skills) {
        health = source->carried_state.health;
        shield = source->GetShield();
        divine_shield = source->GetDivineShield();
        // Only the two shields are scaled here; the carried health is taken as it is.
        if (champion_or_elite) {
            shield = held_from_double(shield * champion_multiplier);
            divine_shield = held_from_double(divine_shield * champion_multiplier);
        }
    }
    if (props.child("health").exists()) {
        // Needs base_stats filled in above. The definition's health has 4 per point of
        // constitution taken off: 30 with constitution 5 stores 30 - 20 = 10.
        base_health = held(props.child("health").get_int_or(0) - 4 * int64_t{base_stats[kCon]});
        base_health_template = base_health;
    }
    recompute_stats(nullptr, false);
    mana = std::max(held(int64_t{base_initial_mana} + stats[kCha]), 0);
    refresh_shown_name();
    kind_label = source->class_name;
    if (!ignore_skills) {
        if (!basic_move) {
            basic_move = create_own_ability(source->GetMove());
            // An ability already present is kept, and an item is linked only for an id of 0 or
            // more.
            if (basic_move && source->GetMoveItemId() >= 0) set_ability_item(basic_move, source->GetMoveItemId());
        }
        if (!basic_attack) {
            basic_attack = create_own_ability(source->GetBasicAttack());
            if (basic_attack && source->GetBasicAttackItemId() >= 0) set_ability_item(basic_attack, source->GetBasicAttackItemId());
        }
        for (const std::string& spell : source->abilities.spells) spells.push_back(create_own_ability(spell));
        bool disabled[4] = {false, false, false, false};
        for (const RukObject* e : source->collect_effect_entries("DisablePassiveSlot")) {
            // A number names the slot to disable, so 2 disables the third; numbers outside 0 to 3
            // are ignored. An entry that is not a number disables slot 0.
            if (e->type != RukObject::Type::Number)
                disabled[0] = true;
            else if (e->int_value >= 0 && e->int_value <= 3)
                disabled[e->int_value] = true;
        }
        for (int i = 0; i < 4; ++i)
            if (!disabled[i]) ApplyPassiveEntry(&source->abilities.passive_slots[static_cast<size_t>(i)]);
        // The lingering effects count down on the record the caller gave, which outlives the copy.
        CatData& carried = from ? *from : *source;
        for (LingeringEntry& e : carried.carried_state.lingering_entries) {
            if (e.battles_left <= 0) continue;
            // Lowered before attaching, so an entry with 1 battle left still works in this one and
            // is skipped from the next.
            --e.battles_left;
            attach_passive(e.passive.name, this, e.passive, false);
        }
        // Passives from mutations, like the lingering ones, get no entry in passive_entries, so
        // RemovePassiveEntry does not reach them.
        for (const MutationKey& key : source->GetMutationKeys())
            for (const RukObject& p : mutation_entry(key).child("passives")) attach_passive(p.name, this, p, false);
        cat_passives_attached = true;
    }
    refreshing_passives = false;
    refresh_passives();
    recompute_stats(nullptr, true);
    // Worked out again because the stats were recomputed after the passives were attached, and
    // charisma may differ. The floor is 0: initial mana 3 with charisma -5 gives 0, not -2.
    mana = std::max(held(int64_t{base_initial_mana} + stats[kCha]), 0);
}

std::vector<PooledHandle<Passive>> Character::attach_entry_passives(CatPassiveSlot* entry) {
    std::vector<PooledHandle<Passive>> made;
    auto record = [&](Passive* p) {
        if (!p) return;
        p->reserved = entry;  // the linked cat entry
        made.emplace_back(p);
    };
    const RukObject& d = passive_definition(entry->name);
    if (d.exists()) {
        const RukObject& at_level = d.child(std::to_string(entry->level));
        // A list under the slot's level replaces the shared one and is not added to it: at level
        // 2, the passives under "2" are used if present, else those of the definition itself.
        const RukObject& passives = at_level.child("passives").exists() ? at_level.child("passives") : d.child("passives");
        for (const RukObject& p : passives) record(attach_passive(p.name, this, p, false));
    } else {
        // Without a definition the entry's name is itself the passive's class name, and the level
        // is handed over directly.
        record(attach_passive(entry->name, this, entry->level));
    }
    return made;
}

void Character::ApplyPassiveEntry(CatPassiveSlot* slot) {
    PassiveEntryRecord r;
    r.entry = slot;
    r.owner = this;
    // A "None" slot is still recorded, with no passives, so that RemovePassiveEntry can find it.
    if (slot->name != "None") r.passives = attach_entry_passives(slot);
    passive_entries.push_back(std::move(r));
}

void Character::RemovePassiveEntry(CatPassiveSlot* slot) {
    auto it = std::find_if(passive_entries.begin(), passive_entries.end(),
                           [slot](const PassiveEntryRecord& r) { return r.entry == slot; });
    if (it == passive_entries.end()) return;
    // A handle whose passive is already gone gives null and is passed over.
    for (const PooledHandle<Passive>& h : it->passives)
        if (Passive* p = h.get()) p->Remove();
    // An extra entry belongs to its record and is freed with it. It is the same object as slot, so
    // the caller must not use that pointer afterwards.
    if (it->extra) delete it->entry;
    passive_entries.erase(it);
}

void Character::refresh_shown_name() { RefreshDisplayName(); }

void Character::set_text_replacements() const {
    if (cat != nullptr) {
        set_cat_text_replacements(*cat, "");
        return;
    }
    set_unknown_cat_text_replacements();
    StringsDatabase& db = strings_database();
    // Both spellings get the same text, with no change of capitals. The possessive is the name
    // plus 's, so Moss becomes Moss's.
    for (const char16_t* key : {u"{Catname}", u"{catname}"}) db.set_static_replacement(key, shown_name);
    for (const char16_t* key : {u"{Catname's}", u"{catname's}"}) db.set_static_replacement(key, shown_name + u"'s");
}

}  // namespace brennic::characters
