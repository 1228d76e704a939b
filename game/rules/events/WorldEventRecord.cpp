/*
 * Turns the nodes of a world event's options into records with their defaults filled in, shuffles
 * such records, and vets the whole event table at load. The vetting moves accepted events into a
 * new list and reports the rest, so the table has to be settled before read_option takes pointers
 * into it. The two sides are tied together: each warning names the fallback that read_option or
 * the later use of the record applies, so a default changed in one place has to be changed in the
 * other.
 */
#include "game/rules/events/WorldEventRecord.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/ContentSource.h"
#include "util/text/StringsDatabase.h"
#include "util/text/Strings.h"

namespace brennic::events {

namespace {

// The result is never a null pointer, so a caller can ask it for exists() directly.
const RukObject* outcome_of(const RukObject& node, std::string_view key) {
    const RukObject& found = node.child(key);
    return found.exists() ? &found : &RukObject::shared_null;
}

// A value as the message quotes it: a text as it stands, anything else by its kind.
std::string quoted(const RukObject& node) {
    return node.type == RukObject::Type::String ? node.string_value : std::string("a value that is no text");
}

bool is_known_stat(std::string_view stat) {
    if (stat == "coins" || stat == "quest" || stat == "none") return true;
    return std::find(std::begin(kOptionStats), std::end(kOptionStats), stat) != std::end(kOptionStats);
}

// The keys of an option the load checks, found in one walk over its children (most of them are
// missing, and a lookup hashes its key): the last of a repeated key, as a lookup finds it.
enum OptionKey : size_t {
    // kStatMin to kProbabilityMax must stay next to each other and all be plain numbers, because
    // check_event_table walks that stretch as a range.
    kStat,
    kStatMin,
    kStatMax,
    kProbabilityReferenceMin,
    kProbabilityReferenceMax,
    kProbabilityMin,
    kProbabilityMax,
    kFixedChance,
    kCopyResults,
    kOptionKeyCount
};
// Listed in the order of OptionKey, since the index joins the two; a name out of place would be
// judged by another key's rule.
constexpr std::array<std::string_view, kOptionKeyCount> kOptionKeyNames = {
    "stat",          "stat_min",        "stat_max",     "probability_reference_min", "probability_reference_max",
    "probability_min", "probability_max", "fixed_chance", "copy_results"};

std::array<const RukObject*, kOptionKeyCount> checked_option_keys(const RukObject& option) {
    std::array<const RukObject*, kOptionKeyCount> found;
    // Every slot starts at the null node, so the check can dereference a key that the option
    // lacks.
    found.fill(&RukObject::shared_null);
    if (option.type != RukObject::Type::Object) return found;
    for (const RukObject& c : option.children)
        for (size_t k = 0; k < kOptionKeyCount; ++k)
            if (c.name == kOptionKeyNames[k]) {
                found[k] = &c;
                break;
            }
    return found;
}

}  // namespace

// The frame of a cat stat is its index in kOptionStats, so reordering that list would change the
// icons.
int32_t stat_icon_frame(std::string_view stat) {
    for (int32_t i = 0; i < 7; ++i)
        if (kOptionStats[i] == stat) return i;
    if (stat == "coins") return 8;
    if (stat == "quest") return 9;
    return 7;
}

EventOption read_option(const RukObject& option, const RukObject& main) {
    EventOption o;
    o.key = option.name;
    StringsDatabase& strings = strings_database();
    o.label = strings.do_replacements(strings.lookup(option.child("label").get_string_or("ERR NO LABEL"), true));
    o.stat = option.child("stat").get_string_or("none");
    // The animation defaults build on each other, so the stat has to be read first: "str" gives
    // "choice_str", and the failing animation follows whatever the normal one became.
    o.animation = option.child("animation").get_string_or("choice_" + o.stat);
    o.animation_fail = option.child("animation_fail").get_string_or(o.animation);
    // The fallbacks are the record's own widest bounds, so an option without bounds fits any stat
    // value.
    o.stat_min = option.child("stat_min").get_int_or(o.stat_min);
    o.stat_max = option.child("stat_max").get_int_or(o.stat_max);
    // -1.0 stands for no fixed chance; the roll uses this field only when it is above 0.
    o.fixed_chance = option.child("fixed_chance").get_percent_or(-1.0);
    // A bound given in any form moves the wheel's reference with it; only a number is a value.
    o.probability_reference_min = option.contains("stat_min") ? o.stat_min : 0;
    o.probability_reference_max = option.contains("stat_max") ? o.stat_max : 10;
    // Explicit references come last and win over those taken from the bounds. A stat_min of 3
    // alone gives references 3 and 10; a probability_reference_min of 1 beside it makes them 1 and
    // 10.
    o.probability_reference_min = option.child("probability_reference_min").get_int_or(o.probability_reference_min);
    o.probability_reference_max = option.child("probability_reference_max").get_int_or(o.probability_reference_max);
    o.probability_min = option.child("probability_min").get_int_or(0);
    o.probability_max = option.child("probability_max").get_int_or(18);
    o.on_success = outcome_of(option, "success");
    o.on_fail = outcome_of(option, "fail");
    o.on_crit = outcome_of(option, "crit");
    o.on_critfail = outcome_of(option, "critfail");
    o.on_ignore = outcome_of(option, "ignore");
    o.data = &option;
    if (const RukObject& from_key = option.child("copy_results"); from_key.type == RukObject::Type::String) {
        const RukObject& other = main.child("options").child(from_key.string_value);
        // An option that names itself, or a key that main.options lacks, copies nothing.
        if (other.exists() && &other != &option) {
            auto fill = [&other](const RukObject*& slot, std::string_view key) {
                // Only a slot that is still missing is filled, so an outcome the option states
                // itself survives the copy.
                if (!slot->exists()) slot = outcome_of(other, key);
            };
            fill(o.on_success, "success");
            fill(o.on_fail, "fail");
            fill(o.on_crit, "crit");
            fill(o.on_critfail, "critfail");
            fill(o.on_ignore, "ignore");
            if (other.child("good").exists()) o.on_success = &other.child("good");
            if (other.child("bad").exists()) o.on_fail = &other.child("bad");
        }
    }
    // Assigned last so that it beats everything above. For success the order of strength is the
    // option's own "good", the copied option's "good", the own "success", the copied "success".
    if (option.child("good").exists()) o.on_success = &option.child("good");
    if (option.child("bad").exists()) o.on_fail = &option.child("bad");
    return o;
}

// A shuffle from the back: with n at 4 and a draw of 0.6, j is 2 and options 2 and 3 change
// places. It relies on random_unit staying below 1, else j would reach n. One number is drawn for
// each n even when nothing moves, so four options use three draws and fewer than two use none.
void shuffle_options(std::vector<EventOption>& options, Random& r) {
    for (size_t n = options.size(); n >= 2; --n) {
        const size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(n));
        if (j != n - 1) std::swap(options[j], options[n - 1]);
    }
}

void check_event_table(WorkTable& events, ContentErrors& errors) {
    RukObject& table = events.table;
    // Accepted events move here one by one; an event whose pass ends in `continue` does not arrive
    // and is thereby left out.
    RukObject::Children kept;
    kept.reserve(table.children.size());
    for (RukObject& event : table.children) {
        const std::string& name = event.name;
        // The file, and the layers that hold it, are asked only for a message: most events have
        // nothing to say.
        std::optional<ContentSource> source_found;
        auto source = [&]() -> const ContentSource& {
            if (!source_found) source_found = content_source_of(events.file_of(name, "data/events"));
            return *source_found;
        };
        // This only writes the message. The `continue` after each call is what drops the event.
        auto refuse = [&](const std::string& why) { errors.add(source(), name, "event \"" + name + "\" " + why + "; it is left out"); };
        auto warn = [&](const std::string& key, const std::string& why) { errors.add(source(), name + "." + key, why); };
        if (event.type != RukObject::Type::Object) {
            refuse("is not an object");
            continue;
        }
        const RukObject& intro = event.child("intro");
        const RukObject& main = event.child("main");
        if (intro.exists() && intro.type != RukObject::Type::Object) {
            refuse("has an \"intro\" that is not an object");
            continue;
        }
        if (main.type != RukObject::Type::Object) {
            refuse(main.exists() ? "has a \"main\" that is not an object" : "has no \"main\"");
            continue;
        }
        // An option that is not an object is left out alone: the event's other options still work.
        if (main.child("options").is_container()) {
            RukObject& listed = event.child_ref("main").child_ref("options");
            // The count before the removal bounds the message loop and later shows whether
            // anything was removed.
            const size_t before = listed.children.size();
            for (size_t i = 0; i < before; ++i)
                if (const RukObject& option = listed.children[i]; option.type != RukObject::Type::Object)
                    warn("main.options." + (option.name.empty() ? std::to_string(i) : option.name),
                         "is not an object; the option is left out");
            // Runs after the messages, which name an unnamed option by its position in the list as
            // written.
            std::erase_if(listed.children, [](const RukObject& option) { return option.type != RukObject::Type::Object; });
            if (listed.children.size() != before) listed.reindex();
        }
        // Read after the removal, so an event whose options were all dropped counts as having none
        // and is refused below, unless it has a "goto".
        const RukObject& options = main.child("options");
        const bool starts_at_label = main.child("goto").exists();
        // Nothing to press and nowhere to go would leave the player on a dead screen.
        if (!starts_at_label && (!options.is_container() || options.child_count() == 0)) {
            refuse("has no options to offer (main.options) and no main.goto");
            continue;
        }
        for (const RukObject& option : options) {
            auto at = [&] { return "main.options." + option.name; };
            const std::array<const RukObject*, kOptionKeyCount> key = checked_option_keys(option);
            const RukObject& stat = *key[kStat];
            if (stat.exists() && (stat.type != RukObject::Type::String || !is_known_stat(stat.string_value)))
                warn(at() + ".stat", "\"" + quoted(stat) + "\" is no stat an option rolls against; it rolls as \"none\"");
            for (size_t k = kStatMin; k <= kProbabilityMax; ++k)
                if (const RukObject& n = *key[k]; n.exists() && n.type != RukObject::Type::Number)
                    warn(at() + "." + std::string(kOptionKeyNames[k]), "is not a number; the default is used");
            // The probe falls back to -2.0 rather than to read_option's -1.0, so a written -1 is
            // not reported as unreadable.
            if (const RukObject& c = *key[kFixedChance]; c.exists() && c.get_percent_or(-2.0) == -2.0)
                warn(at() + ".fixed_chance", "is neither a number nor a percent; the option has no fixed chance");
            // The same conditions under which read_option copies: the value is a text, it names an
            // existing option, and that option is not this one.
            if (const RukObject& c = *key[kCopyResults]; c.exists())
                if (c.type != RukObject::Type::String || !options.child(c.string_value).exists() || c.string_value == option.name)
                    warn(at() + ".copy_results", "names no other option of this event; nothing is copied");
            // Missing bounds count as 0 and the largest int here. A stat_min of 5 with a stat_max
            // of 3 is reported, and action_choice then charges 5.
            if (stat.type == RukObject::Type::String && stat.string_value == "coins" &&
                key[kStatMin]->get_int_or(0) > key[kStatMax]->get_int_or(INT32_MAX))
                warn(at() + ".stat_min", "is above stat_max; the cost is stat_min");
        }
        if (const RukObject& choice = intro.child("cat_choice"); choice.exists()) {
            const std::string c = choice.get_string_or("");
            if (c != "choose" && c != "random" && c != "none")
                warn("intro.cat_choice", "\"" + quoted(choice) + "\" is not \"choose\", \"random\" or \"none\"; the player chooses");
        }
        if (const RukObject& n = intro.child("different_from_last_x_cats"); n.exists() && n.type != RukObject::Type::Number)
            warn("intro.different_from_last_x_cats", "is not a number; no recent cat is left out");
        if (const RukObject& n = main.child("max_options"); n.exists() && n.type != RukObject::Type::Number)
            warn("main.max_options", "is not a number; up to 4 options are shown");
        // The last step for an event: `name` refers into it, so neither the messages nor the
        // source may be used after the move.
        kept.push_back(std::move(event));
    }
    table.children = std::move(kept);
    // The children were replaced as a whole, so the lookup by name has to be rebuilt for the new
    // list.
    table.reindex();
}

}  // namespace brennic::events
