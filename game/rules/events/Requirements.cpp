// The requirement language of world events, and the weights of a weather roll.
#include <algorithm>
#include <string_view>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/rules/items/Inventory.h"
#include "util/core/HeldInt.h"

namespace brennic::events {

namespace {

// A missing director or an empty name reads as 0, just like a property the save does not hold. A
// counter entry without a usable name therefore compares 0 with its bounds: a minimum of 1 fails,
// a minimum of 0 passes.
int64_t save_number(director::QuilDirector* director, const std::string& name) {
    if (director == nullptr || name.empty()) return 0;
    return director->save.GetIntProperty(name, 0);
}

// A list value's names: its children's texts, or the value's own text when it is a single name.
std::vector<std::string> names_of(const RukObject& value) {
    std::vector<std::string> out;
    if (value.is_container()) {
        // Only scalar children give a name; a list nested inside the list adds nothing.
        for (const RukObject& c : value.children)
            if (is_scalar_value(c)) out.push_back(c.string_value);
    } else if (is_scalar_value(value)) {
        out.push_back(value.string_value);
    }
    return out;
}

// A token counts as held through any of three sources, asked in turn: the developer unlock, a save
// property of that name that is not 0, and the adventure's own token list. Without a director
// nothing is held, so "has_token" fails and "not_has_token" passes.
bool has_token(director::QuilDirector* director, const std::string& token) {
    if (director == nullptr) return false;
    if (director->DeveloperUnlocks(token, true)) return true;
    if (save_number(director, token) != 0) return true;
    const auto& tokens = director->adventure_tokens;
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// A bound that is not a number counts as 0. For example, a "counter_range" of 2 to "many" becomes
// 2 to 0, which no value can meet.
int64_t counter_bound(const RukObject& value, int i) {
    const RukObject& n = value.item(i);
    return n.type == RukObject::Type::Number ? n.int_value : 0;
}

std::string scalar_text(const RukObject& value) { return is_scalar_value(value) ? value.string_value : std::string(); }

// Counts the party ids that the database still resolves to a cat, not the length of the party
// list. Without a director or database the size is 0, so a minimum of 1 fails.
int32_t party_size(director::QuilDirector* director) {
    if (director == nullptr || director->cat_database == nullptr) return 0;
    int32_t n = 0;
    for (int64_t id : director->party) n += director->cat_database->GetCat(id) ? 1 : 0;
    return n;
}

// One entry; `cat` null skips the entries that need a cat.
bool entry_passes(const RukObject& entry, const cats::CatData* cat, director::QuilDirector* director) {
    const std::string& key = entry.name;
    // An array of objects groups its entries without keys of its own.
    if (key.empty() && entry.is_container()) {
        // Every grouped entry has to pass, with the same cat and director, and groups may nest
        // because the call is recursive.
        for (const RukObject& inner : entry.children)
            if (!entry_passes(inner, cat, director)) return false;
        return true;
    }
    if (key == "has_token") return has_token(director, scalar_text(entry));
    if (key == "not_has_token") return !has_token(director, scalar_text(entry));
    if (key == "counter_minimum") return save_number(director, scalar_text(entry.item(0))) >= counter_bound(entry, 1);
    if (key == "counter_maximum") return save_number(director, scalar_text(entry.item(0))) <= counter_bound(entry, 1);
    // Both ends belong to the range: bounds of 2 and 4 admit 2, 3 and 4.
    if (key == "counter_range") {
        const int64_t v = save_number(director, scalar_text(entry.item(0)));
        return v >= counter_bound(entry, 1) && v <= counter_bound(entry, 2);
    }
    if (key == "is_chapter" || key == "is_not_chapter") {
        // Without a director the chapter is an empty text, so "is_chapter" fails for a list of
        // real ids and "is_not_chapter" passes.
        const std::string chapter = director ? director->chapter_id : std::string();
        const std::vector<std::string> ids = names_of(entry);
        const bool found = std::find(ids.begin(), ids.end(), chapter) != ids.end();
        return key == "is_chapter" ? found : !found;
    }
    if (key == "minimum_party_size")
        return party_size(director) >= (entry.type == RukObject::Type::Number ? entry.int_value : 0);
    if (key == "not_on_quest") {
        if (director == nullptr) return true;
        for (const items::Equipment* item : director->GetAdventureItems(items::Inventory::kBackpack))
            if (item->IsQuestItem()) return false;
        return true;
    }
    // The entries below describe a cat, those above the party or the save. A new key that needs no
    // cat belongs above this line, otherwise it would pass unchecked whenever no cat is given.
    if (cat == nullptr) return true;
    if (key == "cat_has_item_equipped" || key == "not_cat_has_item_equipped") {
        const bool any = cat_wears_item(*cat, names_of(entry));
        return key == "cat_has_item_equipped" ? any : !any;
    }
    if (key == "cat_has_item_slot_equipped" || key == "not_cat_has_item_slot_equipped") {
        const bool any = cat_fills_slot(*cat, names_of(entry));
        return key == "cat_has_item_slot_equipped" ? any : !any;
    }
    // This is a comparison, not a plain test: true asks for a cat with a parasite, false for a cat
    // without one.
    if (key == "cat_has_parasite") return cat_wears_parasite(*cat) == entry.get_bool_or(false);
    if (key == "cat_has_injury_count_min")
        return cat->GetTotalInjuryCount() >= (entry.type == RukObject::Type::Number ? entry.int_value : 0);
    // A key that none of the branches knows passes, so it does not block the event or option that
    // carries it.
    return true;
}

// The entries are joined by "and" and the walk stops at the first that fails; an empty container
// passes.
bool entries_pass(const RukObject& requirements, const cats::CatData* cat, director::QuilDirector* director) {
    if (!requirements.is_container()) return entry_passes(requirements, cat, director);
    for (const RukObject& entry : requirements.children)
        if (!entry_passes(entry, cat, director)) return false;
    return true;
}

}  // namespace

std::vector<std::string> requirement_names(const RukObject& value) { return names_of(value); }

// One exact match of any name in any filled slot is enough. An empty list matches nothing, which
// fails "cat_has_item_equipped" and passes its "not_" form.
bool cat_wears_item(const cats::CatData& cat, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        for (const items::Equipment& item : cat.equipment.slots)
            if (!item.empty() && item.name == name) return true;
    return false;
}

bool cat_fills_slot(const cats::CatData& cat, const std::vector<std::string>& slots) {
    // The position of a name is the index into the cat's equipment, "head" 0 to "trinket" 4, so
    // the order here must follow the order of the slots. An unknown slot name matches nothing.
    static constexpr std::string_view kSlotNames[] = {"head", "face", "neck", "weapon", "trinket"};
    for (const std::string& slot : slots)
        for (size_t k = 0; k < std::size(kSlotNames); ++k)
            if (kSlotNames[k] == slot && !cat.equipment[int(k)].empty()) return true;
    return false;
}

// The mark is read from the item's definition, found by name, and not from the worn item itself.
bool cat_wears_parasite(const cats::CatData& cat) {
    for (const items::Equipment& item : cat.equipment.slots)
        if (!item.empty() && cats::item_definition(item.name).child("parasite").get_bool_or(false)) return true;
    return false;
}

bool check_requirements(const RukObject& requirements, const cats::CatData* cat, director::QuilDirector* director) {
    if (!requirements.exists()) return true;
    // With a null cat this first pass judges only the entries that need none, so a failed token or
    // chapter ends the check before the party is walked.
    if (!entries_pass(requirements, cat, director)) return false;
    if (cat != nullptr) return true;
    if (director == nullptr || director->cat_database == nullptr) return false;
    // One member has to meet all the cat entries alone: if one cat wears the item and another has
    // the injuries, the requirement fails. A party without any cat the database knows fails here
    // too.
    for (int64_t id : director->party)
        if (const cats::CatData* member = director->cat_database->GetCat(id))
            if (entries_pass(requirements, member, director)) return true;
    return false;
}

bool event_requirements_hold(const std::string& event, director::QuilDirector* director) {
    return check_requirements(content::spawn_content().events.child(event).child("requirements"), nullptr, director);
}

bool option_allowed(const OutcomeContext& context, const RukObject& option) {
    return check_requirements(option.child("requirements"), context.subject, context.director);
}

namespace {

// An entry that names no flag is not held back; one that does is, for as long as the saved number
// is 0.
bool flag_unset(const RukObject& entry, director::QuilDirector* director) {
    const RukObject& flag = entry.child("requires_flag");
    return flag.exists() && save_number(director, scalar_text(flag)) == 0;
}

double own_weight(const RukObject& entry) {
    const RukObject& w = entry.child("weight");
    return w.type == RukObject::Type::Number ? w.number_value : 1.0;
}

}  // namespace

// A weight of 0.0 takes the entry out of the roll: its weather is already active, its flag is
// unset or its counter is too low. With a required count of 3, a saved 2 gives 0.0 and a saved 3
// gives the entry's own weight.
double weather_weight(const RukObject& entry, director::QuilDirector* director) {
    const std::string weather = scalar_text(entry.child("add_weather"));
    if (director) {
        const auto& active = director->weathers;
        if (std::find(active.begin(), active.end(), weather) != active.end()) return 0.0;
    }
    if (flag_unset(entry, director)) return 0.0;
    const RukObject& counter = entry.child("requires_counter");
    if (counter.exists() && save_number(director, scalar_text(counter.item(0))) < counter_bound(counter, 1)) return 0.0;
    return own_weight(entry);
}

// Looser than weather_weight: an active weather and a low counter do not matter here, only the
// flag does.
double fallback_weather_weight(const RukObject& entry, director::QuilDirector* director) {
    if (flag_unset(entry, director)) return 0.0;
    return own_weight(entry);
}

// The stat's place between the two references is carried over to the range from probability_min to
// probability_max. With references 0 and 10, probabilities 0 and 18 and a stat of 5, x is 0.5 and
// success gets 9 slots. An outcome's own "probability" then replaces the computed count.
WheelSlots wheel_slot_counts(const WheelOption& option, int32_t stat_value, int32_t stat_bonus,
                             const OutcomeContext* context) {
    auto present = [](const RukObject* o) { return o != nullptr && o->exists(); };
    auto probability_of = [&](const RukObject& outcome, int32_t fallback) {
        const RukObject& p = outcome.child("probability");
        if (context) return context->number("probability", p, fallback);
        return p.type == RukObject::Type::Number ? p.int_value : fallback;
    };
    const int32_t lo = option.probability_reference_min, hi = option.probability_reference_max;
    // Wide, so a mod's references and stats at the int's ends neither overflow nor wrap.
    int64_t a = int64_t{stat_value} + stat_bonus;
    if (a < lo) a = lo;
    else if (a > hi) a = hi;
    // Equal references would divide by zero; x stays 0 instead, which yields probability_min.
    const float x = hi == lo ? 0.0f : float(double(a - lo)) / float(double(int64_t{hi} - lo));
    WheelSlots slots;
    slots.success = held_from_double(float(option.probability_min) * (1.0f - x) + float(option.probability_max) * x);
    // -1 marks a failure outcome that exists but names no count of its own; a missing one gets 0
    // below.
    slots.failure = -1;
    if (present(option.on_fail)) {
        if (option.on_fail->contains("probability")) slots.failure = probability_of(*option.on_fail, -1);
    } else {
        slots.failure = 0;
        slots.success = 20;
    }
    // Runs after the failure block, so its word is final: with neither outcome present, success
    // ends at 0 and failure at 20.
    if (present(option.on_success)) {
        if (option.on_success->contains("probability")) slots.success = probability_of(*option.on_success, slots.success);
    } else {
        slots.success = 0;
        slots.failure = 20;
    }
    auto crit = [&](const RukObject* o) {
        // A missing critical outcome takes 0 slots, while one that is present without a number
        // reports -1.
        if (!present(o)) return 0;
        const RukObject& p = o->child("probability");
        return p.type == RukObject::Type::Number ? p.int_value : -1;
    };
    slots.critical = crit(option.on_crit);
    slots.critical_failure = crit(option.on_critfail);
    return slots;
}

}  // namespace brennic::events
