// Disorders and injuries given and cured, for the subject or the whole party, and the deja vu
// that deepens.
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// The cat need not be the subject, as in the party outcomes. The texts are pointed at it for this
// one line and then back at the subject, so that later lines are about the right cat.
void disorder_line(OutcomeContext& context, const char* key, const cats::CatData& cat, const std::string& name,
                   int32_t level) {
    const StringReplacements r{{"{disorder}", content::SpawnDatabase::PassiveName(name, level, &cat)}};
    name_cat_in_texts(cat);
    context.append_line(key, &r);
    name_subject_in_texts(context);
}

// Looks at ordinary passives as well as disorders, since both sit in the same slots.
bool holds_passive(const cats::CatData& cat, const std::string& name) {
    for (const cats::CatPassiveSlot& s : cat.abilities.passive_slots)
        if (s.name == name) return true;
    return false;
}

// Gives one cat a disorder drawn from a named pool or from a list in the data. Party outcomes call
// it once for each cat, so each draws its own.
void disorder_from_pool(OutcomeContext& context, cats::CatData& cat, std::string_view key, const RukObject& value) {
    const RukObject& pool =
        value.type == RukObject::Type::String ? cats::cat_content().GetPassivePool(value.string_value) : value;
    auto draw = [&pool] {
        const RukObject& d = pool.random_item(thread_random);
        return is_scalar_value(d) ? d.string_value : std::string();
    };
    if (!pool.exists()) context.warn(key, "names no pool of disorders");
    std::string name = draw();
    // Redraws while the cat already holds the drawn name. The limit of 25 ends the loop when the
    // cat holds everything in the pool; the last draw is then used as it is.
    for (int again = 0; again < 25 && holds_passive(cat, name); ++again) name = draw();
    disorder_line(context, "WORLDEVENT_GAIN_DISORDER", cat, name, 1);
    cat.AddDisorder(name, false, true);
    // The animation belongs to the subject, so other party members don't set it off.
    if (&cat == context.subject) context.set_outcome_animation("get_disorder", 3, true);
}

void cure(OutcomeContext& context, cats::CatData& cat, const std::string& name) {
    // Empty slots are named None, so without this check each of them would be reported as cured.
    if (name == "None") return;
    for (cats::CatPassiveSlot& slot : cat.abilities.passive_slots) {
        if (slot.name != name) continue;
        // The line needs the slot's level, so it comes before the reset.
        disorder_line(context, "WORLDEVENT_CURE_DISORDER", cat, name, slot.level);
        slot = cats::CatPassiveSlot{};
    }
}

// The form of the value picks the cure: the number 1 for one random disorder, 2 for both disorder
// slots, a string for a pool or a single name, and otherwise a list of names.
void heal_disorder_of(OutcomeContext& context, cats::CatData& cat, const RukObject& value) {
    auto& slots = cat.abilities.passive_slots;
    if (value.type == RukObject::Type::Number && value.int_value == 1) {
        std::vector<std::string> held;
        // Only slots 2 and 3 are drawn from, so a random cure never takes an ordinary passive. A
        // cure by name searches all slots.
        for (int s = 2; s < 4; ++s)
            if (slots[size_t(s)].name != "None") held.push_back(slots[size_t(s)].name);
        if (!held.empty()) cure(context, cat, held[size_t(random_index(int(held.size()), thread_random))]);
    } else if (value.type == RukObject::Type::Number && value.int_value == 2) {
        const std::string second = slots[3].name;
        cure(context, cat, slots[2].name);
        cure(context, cat, second);
    } else if (value.type == RukObject::Type::String) {
        // Looked up directly so that a missing pool can be told from a present one: a string that
        // is no pool is taken as the name of a disorder. Where both exist, the pool wins.
        const RukObject& pool = cats::cat_content().passive_pools.child(value.string_value);
        if (pool.exists()) {
            for (const RukObject& n : pool)
                if (is_scalar_value(n)) cure(context, cat, n.string_value);
        } else {
            cure(context, cat, value.string_value);
        }
    } else {
        for (const RukObject& n : value)
            if (is_scalar_value(n)) cure(context, cat, n.string_value);
    }
}

void injure(OutcomeContext& context, cats::CatData& cat, const RukObject& value) {
    name_cat_in_texts(cat);
    std::string name = context.text("injury", value, "random");
    if (name == "random") name.clear();
    // An immune cat never reaches Injure. It gets the null object instead, so immunity and an
    // injury that didn't take share the branch below.
    const RukObject& injury = cat.HasEffect("InjuryImmunity", false) ? RukObject::shared_null : cat.Injure(name);
    if (injury.exists()) {
        context.set_outcome_animation("get_disorder", 3, true);
        const StringReplacements r{{"{injury}", strings_database().get_text(injury.child("text").get_string_or(""))}};
        context.append_line("WORLDEVENT_SUFFER_INJURY", &r);
    } else {
        // Straight after the line it answers ("... But the cat was not hurt.").
        context.append_text("WORLDEVENT_INJURY_PREVENTED");
    }
    name_subject_in_texts(context);
}

// Heals up to n injuries, one by default, and stops early once RollInjury has nothing to give. A
// count of zero or less heals none.
void heal_injuries(OutcomeContext& context, cats::CatData& cat, const RukObject& value) {
    const int32_t n = context.number("heal_injury", value, 1);
    for (int32_t i = 0; i < n; ++i) {
        const RukObject& healed = cat.RollInjury();
        if (!healed.exists()) break;
        // The injury's own text takes this cat's gender and placeholders, not the last cat's.
        name_cat_in_texts(cat);
        StringsDatabase& db = strings_database();
        const StringReplacements r{{"{injury}", db.do_replacements(db.lookup(healed.child("text").get_string_or(""), true))}};
        context.append_line("WORLDEVENT_CURE_INJURY", &r);
    }
    name_subject_in_texts(context);
}

}  // namespace

// The disorder is named outright, so unlike the pool outcomes there is no redraw when the cat
// already holds it.
void gain_disorder(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const std::string name = context.text("gain_disorder", value, "None");
    disorder_line(context, "WORLDEVENT_GAIN_DISORDER", *cat, name, 1);
    cat->AddDisorder(name, false, true);
    context.set_outcome_animation("get_disorder", 3, true);
}

void gain_disorder_from_pool(OutcomeContext& context, const RukObject& value) {
    if (context.subject) disorder_from_pool(context, *context.subject, "gain_disorder_from_pool", value);
}

void party_gain_disorder_from_pool(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party()) disorder_from_pool(context, *cat, "party_gain_disorder_from_pool", value);
}

void party_gain_disorder_from_pool_exclude_self(OutcomeContext& context, const RukObject& value) {
    // With no subject, no cat is left out and the whole party draws.
    for (cats::CatData* cat : context.party())
        if (cat != context.subject) disorder_from_pool(context, *cat, "party_gain_disorder_from_pool_exclude_self", value);
}

// Each step first tries to add the disorder and, if that is refused, deepens the one already held.
void increment_deja_vu(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const RukObject& definition = cats::cat_content().passive_definitions.child("DejaVu");
    // The deepest level is found by counting the definition's entries "1", "2" and so on up to the
    // first gap, so levels must be numbered without one.
    int32_t top = 0;
    while (definition.contains(std::to_string(top + 1))) ++top;
    auto& slots = cat->abilities.passive_slots;
    // Searched anew on each use, because a step of the loop may have just put the disorder into a
    // slot.
    auto held_slot = [&]() -> cats::CatPassiveSlot* {
        for (int s = 2; s < 4; ++s)
            if (slots[size_t(s)].name == "DejaVu") return &slots[size_t(s)];
        return nullptr;
    };
    const int32_t old = held_slot() ? held_slot()->level : 0;
    const int32_t n = context.number("increment_deja_vu", value, 0);
    for (int32_t i = 0; i < repetitions(n); ++i) {
        if (cat->AddDisorder("DejaVu", false, true)) continue;
        // The level stops at top: from level 2 with a top of 4, three refused adds give 3, 4 and
        // 4.
        if (cats::CatPassiveSlot* slot = held_slot()) slot->level = std::min(slot->level + 1, top);
    }
    // The level the cat now holds, so that no steps (or a refused disorder) report no gain, and a
    // cat that already held a deeper level is not told of the first.
    const int32_t level = held_slot() ? held_slot()->level : 0;
    if (level == old) return;
    disorder_line(context, "WORLDEVENT_GAIN_DISORDER", *cat, "DejaVu", level);
}

void heal_disorder(OutcomeContext& context, const RukObject& value) {
    if (context.subject) heal_disorder_of(context, *context.subject, value);
}

// Each cat is treated on its own, so with the value 1 every cat loses one random disorder of those
// it holds.
void party_heal_disorder(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party()) heal_disorder_of(context, *cat, value);
}

void injury(OutcomeContext& context, const RukObject& value) {
    if (context.subject) injure(context, *context.subject, value);
}

// Immunity is checked cat by cat, so one call can write both injury lines and prevented ones.
void party_injury(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party()) injure(context, *cat, value);
}

void heal_injury(OutcomeContext& context, const RukObject& value) {
    if (context.subject) heal_injuries(context, *context.subject, value);
}

// The count applies to each cat in full and is not shared out among the party.
void party_heal_injury(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party()) heal_injuries(context, *cat, value);
}

}  // namespace brennic::events::outcomes
