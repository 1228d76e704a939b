// Spells and passives taught, upgraded, scrambled and swapped, with the replace chooser when the
// cat has no free slot.
#include <algorithm>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// The name an empty spell, passive or basic attack slot holds, and the default when an outcome
// gives no name.
constexpr const char* kNone = "None";

// Appends the line for a spell the subject gained. The texts are pointed at the subject first,
// since an earlier line may have been about another cat.
void ability_line(OutcomeContext& context, const std::string& key, const std::string& ability) {
    const StringReplacements r{{"{ability}", content::SpawnDatabase::AbilityName(ability, context.subject)}};
    name_subject_in_texts(context);
    context.append_line(key, &r);
}

// As ability_line, but the level goes into the name lookup too, so callers must pass the level the
// cat ends up with.
void passive_line(OutcomeContext& context, const std::string& key, const std::string& passive, int32_t level) {
    const StringReplacements r{{"{passive}", content::SpawnDatabase::PassiveName(passive, level, context.subject)}};
    name_subject_in_texts(context);
    context.append_line(key, &r);
}

// The end button that opens the chooser of the slot to overwrite; choosing or skipping drops it.
void offer_replace(OutcomeContext& context, bool passive, const std::string& name) {
    const std::string key = passive ? "WORLDEVENT_ENDBUTTON_REPLACEPASSIVE" : "WORLDEVENT_ENDBUTTON_REPLACEABILITY";
    OutcomeContext* event = &context;
    cats::CatData* cat = context.subject;
    // The button is pressed later, so the cat is captured now rather than read from the context
    // then, and the strings are copied. The context and the cat are held by pointer and must
    // outlive the button.
    context.push_end_button(key, [event, cat, passive, name, key] {
        OutcomeContext* const e = event;
        cats::CatData* const c = cat;
        const bool p = passive;
        const std::string n = name;
        // Carries its own copies, so the host can call it after the button's callback has
        // returned.
        auto choose = [e, c, p, n](int32_t slot) {
            if (slot != -1) {
                // The chooser answers with one number for both kinds: 0 to 3 is a spell slot, 100
                // and 101 are passive slots 0 and 1, and -1 is a skip. A number that doesn't fit
                // the kind on offer writes nothing, but the button is still dropped.
                if (!p && slot >= 0 && slot < 4) c->abilities.spells[size_t(slot)] = n;
                else if (p && slot >= 100 && slot < 102) c->SetPassiveSlot(n, slot - 100, 1);
            }
            e->pop_end_button();
        };
        if (e->host) e->host->open_replace_chooser(*e, *c, p, n, key, choose);
        else choose(-1);
    });
}

// Lets an outcome give either the name of a pool or the list itself. The result may be `value`
// itself by reference, so it must not be kept longer than `value`. A wrong kind of value is warned
// of and still returned; the callers' draws then find nothing in it to use.
const RukObject& pool_of(const OutcomeContext& context, std::string_view key, const RukObject& value, bool passive) {
    if (value.type == RukObject::Type::String) {
        const cats::CatContent& content = cats::cat_content();
        return passive ? content.GetPassivePool(value.string_value) : content.GetAbilityPool(value.string_value);
    }
    if (value.exists() && !value.is_container()) context.warn(key, "wants a pool name or a list of names");
    return value;
}

// A spell's class sits under "meta" in its definition, while passive_class finds a passive's
// directly under the definition. A missing class counts as "Colorless" in both, so a scramble
// still has a pool name to draw from.
std::string ability_class(const std::string& ability) {
    return cats::cat_content().ability_definitions.child(ability).child("meta").child("class").get_string_or("Colorless");
}

std::string passive_class(const std::string& passive) {
    return cats::cat_content().passive_definitions.child(passive).child("class").get_string_or("Colorless");
}

// A pool child whose name is not excluded; empty when none is left.
std::string draw_excluding(const RukObject& pool, const std::vector<std::string>& excluded) {
    const RukObject& drawn = pool.random_item_where(
        [&](const RukObject& c) {
            return is_scalar_value(c) && std::find(excluded.begin(), excluded.end(), c.string_value) == excluded.end();
        },
        thread_random);
    return is_scalar_value(drawn) ? drawn.string_value : std::string();
}

}  // namespace

// The line is written before the spell is added, so the text tells of it even when the cat has no
// room and the replace button is offered instead.
void learn_ability(OutcomeContext& context, const RukObject& value) {
    if (context.subject == nullptr) return;
    const std::string name = context.text("learn_ability", value, kNone);
    ability_line(context, "WORLDEVENT_LEARN_ACTIVE_ABILITY", name);
    if (!context.subject->AddAbility(name, true)) offer_replace(context, false, name);
}

// Same order as learn_ability: the line first, then the attempt to add at level 1, then the offer
// to replace if AddPassive refuses.
void learn_passive(OutcomeContext& context, const RukObject& value) {
    if (context.subject == nullptr) return;
    const std::string name = context.text("learn_passive", value, kNone);
    passive_line(context, "WORLDEVENT_LEARN_PASSIVE_ABILITY", name, 1);
    if (!context.subject->AddPassive(name, -1, 1)) offer_replace(context, true, name);
}

void learn_ability_from_pool(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const RukObject& pool = pool_of(context, "learn_ability_from_pool", value, false);
    const RukObject& drawn = pool.random_item_where(
        [&](const RukObject& c) {
            if (!is_scalar_value(c)) return false;
            // Compares base abilities rather than names, so a cat holding the upgraded form of a
            // spell is not offered its plain form.
            return std::none_of(cat->abilities.spells.begin(), cat->abilities.spells.end(),
                                [&](const std::string& s) { return cats::same_base_ability(s, c.string_value); });
        },
        thread_random);
    // The drawn entry goes through learn_ability as if the data had named it, which brings the
    // same line and the same replace offer.
    if (is_scalar_value(drawn)) learn_ability(context, drawn);
    else context.append_line("WORLDEVENT_FAIL_LEARN_ACTIVE_ABILITY");
}

void learn_passive_from_pool(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const RukObject& pool = pool_of(context, "learn_passive_from_pool", value, true);
    const RukObject& drawn = pool.random_item_where(
        [&](const RukObject& c) {
            if (!is_scalar_value(c)) return false;
            const auto& slots = cat->abilities.passive_slots;
            // Looks through all passive slots, including those that hold disorders, and compares
            // names alone: a passive held at level 2 is passed over like one at level 1.
            return std::none_of(slots.begin(), slots.end(), [&](const cats::CatPassiveSlot& s) { return s.name == c.string_value; });
        },
        thread_random);
    if (is_scalar_value(drawn)) learn_passive(context, drawn);
    else context.append_line("WORLDEVENT_FAIL_LEARN_PASSIVE_ABILITY");
}

// Upgrades one spell: any upgradable one for "random", otherwise one whose name matches exactly.
// Slots that are empty or whose spell has no next level are no candidates.
void upgrade_ability(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const std::string which = context.text("upgrade_ability", value, "");
    std::vector<int> candidates;
    for (int s = 0; s < 4; ++s) {
        const std::string& spell = cat->abilities.spells[size_t(s)];
        if ((which == "random" || spell == which) && spell != kNone &&
            cats::cat_content().NextLevelAbilityName(spell) != kNone)
            candidates.push_back(s);
    }
    // With nothing to upgrade, the subject gets a level instead, so the outcome is not lost.
    if (candidates.empty()) {
        level_up_who(context, "self");
        return;
    }
    const int slot = candidates[size_t(random_index(int(candidates.size()), thread_random))];
    cat->UpgradeAbility(slot);
    // Read from the slot again after the upgrade, so the line names the new spell and not the old
    // one.
    ability_line(context, "WORLDEVENT_LEARN_ACTIVE_ABILITY", cat->abilities.spells[size_t(slot)]);
}

// Works like upgrade_ability on passive slots 0 and 1 only; slots 2 and 3 hold disorders. Only
// level 1 qualifies, so a passive is upgraded once at most.
void upgrade_passive(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const std::string which = context.text("upgrade_passive", value, "");
    std::vector<int> candidates;
    for (int s = 0; s < 2; ++s) {
        const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[size_t(s)];
        if ((which == "random" || slot.name == which) && slot.name != kNone && slot.level == 1) candidates.push_back(s);
    }
    if (candidates.empty()) {
        level_up_who(context, "self");
        return;
    }
    const int slot = candidates[size_t(random_index(int(candidates.size()), thread_random))];
    cat->UpgradePassive(slot);
    const cats::CatPassiveSlot& now = cat->abilities.passive_slots[size_t(slot)];
    passive_line(context, "WORLDEVENT_LEARN_PASSIVE_ABILITY", now.name, now.level);
}

namespace {

// What a scramble keeps of each replaced spell or passive: its class and whether it was upgraded.
struct ScrambleNote {
    // Names the pool the replacement is drawn from, unless the cat is a Jester.
    std::string cls;
    // For a spell, its name differs from its base ability's; for a passive, its level is above 1.
    bool upgraded;
};

// Draws a replacement for each note from its class's pool (every class for a Jester), never one of
// the old names nor one drawn before; `place` puts it on the cat. An exhausted pool places nothing
// rather than a nameless spell or passive.
template <class Pool, class Place>
void scramble(const cats::CatData& cat, const std::vector<ScrambleNote>& notes, std::vector<std::string> excluded,
              Pool pool, Place place) {
    // `excluded` is taken by value and grows with each draw, so two notes of one class can't both
    // get the same name. With A and B held and C drawn for the first note, the second draws from
    // the pool without A, B and C.
    for (const ScrambleNote& note : notes) {
        const std::string name = draw_excluding(pool(cat.class_name == "Jester" ? "Jester" : note.cls), excluded);
        if (name.empty()) continue;
        excluded.push_back(name);
        place(name, note.upgraded);
    }
}

}  // namespace

// Replaces each held spell by another of its class and keeps its upgrade. Names and classes must
// be noted before the slots are cleared, as they can't be read afterwards.
void scramble_abilities(OutcomeContext& context, const RukObject&) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const cats::CatContent& content = cats::cat_content();
    std::vector<ScrambleNote> notes;
    std::vector<std::string> excluded;
    for (const std::string& spell : cat->abilities.spells) {
        if (spell == kNone) continue;
        notes.push_back({ability_class(spell), spell != content.BaseAbilityName(spell)});
        excluded.push_back(spell);
    }
    // All four slots are emptied first so that AddAbility finds room: there are at most four
    // notes, one for each slot that was filled.
    cat->abilities.spells = {kNone, kNone, kNone, kNone};
    scramble(*cat, notes, excluded, [&](const std::string& cls) -> const RukObject& { return content.GetAbilityPool(cls); },
             [&](const std::string& name, bool upgraded) {
                 cat->AddAbility(upgraded ? content.NextLevelAbilityName(name) : name, true);
             });
}

// Touches only slots 0 and 1, so disorders stay as they are. The level is kept in the note because
// clearing the slots loses it.
void scramble_passives(OutcomeContext& context, const RukObject&) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const cats::CatContent& content = cats::cat_content();
    std::vector<ScrambleNote> notes;
    std::vector<std::string> excluded;
    for (int s = 0; s < 2; ++s) {
        const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[size_t(s)];
        if (slot.name == kNone) continue;
        notes.push_back({passive_class(slot.name), slot.level > 1});
        excluded.push_back(slot.name);
    }
    for (int s = 0; s < 2; ++s) cat->abilities.passive_slots[size_t(s)] = cats::CatPassiveSlot{};
    scramble(*cat, notes, excluded, [&](const std::string& cls) -> const RukObject& { return content.GetPassivePool(cls); },
             [&](const std::string& name, bool upgraded) {
                 if (name == kNone) return;
                 // Fills slot 0 first and then slot 1. With at most two notes nothing placed is
                 // overwritten, and if the first note's pool is exhausted the second note's
                 // passive moves up to slot 0.
                 const int slot = cat->abilities.passive_slots[0].name == kNone ? 0 : 1;
                 cat->SetPassiveSlot(name, slot, upgraded ? 2 : 1);
             });
}

// Swaps the basic attack for one from another unlocked class. The unlocked classes come from the
// director's save, so nothing happens without a director.
void scramble_basic_attack(OutcomeContext& context, const RukObject&) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr || context.director == nullptr) return;
    // Cleared before the draw, so the early returns below leave the cat with None and write no
    // line.
    cat->abilities.basic_attack = kNone;
    std::vector<std::string> classes = context.director->save.GetUnlockedClasses(false);
    // The cat's own class is taken out so that the attack comes from elsewhere; Jester and
    // Colorless are never drawn from.
    std::erase_if(classes, [&](const std::string& c) { return c == "Jester" || c == "Colorless" || c == cat->class_name; });
    if (classes.empty()) return;
    const std::string cls = classes[size_t(random_index(int(classes.size()), thread_random))];
    const RukObject& attack = cats::cat_content().class_definition(cls).child("attack_pool").random_item(thread_random);
    if (!is_scalar_value(attack)) return;
    cat->abilities.basic_attack = attack.string_value;
    ability_line(context, "WORLDEVENT_SWAP_BASIC_ATTACK", cat->abilities.basic_attack);
}

}  // namespace brennic::events::outcomes
