// How much of the game a save has completed: the checklist of "data/save_file_percentages.ruk"
// tested against the progress record, with bonus goals past 100, and the save's own cat, which
// gains a mutation for every ten points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/HeldInt.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

constexpr const char* kChecklistFile = "data/save_file_percentages.ruk";

bool checklist_holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The whole key as an integer with an automatic base ("0x" hexadecimal, a leading "0" octal).
bool whole_number_key(const std::string& key, int32_t& out) {
    if (key.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(key.c_str(), &end, 0);
    // Text without digits leaves `end` at the start, and trailing text leaves it before the
    // terminator. Both make the key a name, so "12a" is no weight.
    if (end == key.c_str() || *end != '\0') return false;
    // Where long is wider than 32 bits a key may exceed an int, and it is held at the nearest
    // limit instead of wrapping.
    out = int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    return true;
}

}  // namespace

// Turns the records into text keys, so that a checklist goal becomes a single lookup. It must run
// before any entry is evaluated.
void GlobalProgressionData::CollectAchievedKeys() {
    achieved_keys.clear();
    achieved_keys.reserve(1024);
    for (const CompletionRecord& r : completion_records) {
        const std::string prefix = r.class_name + "|" + r.area + "|";
        const int32_t best = std::max(r.best[0], r.best[1]);
        // A completed difficulty covers the lower ones: bests of 1 and 2 for class A in caves give
        // "A|caves|0", "A|caves|1" and "A|caves|2". A negative best gives none.
        for (int32_t d = 0; d <= best; ++d) achieved_keys.insert(prefix + std::to_string(d));
        if (r.count > 0) achieved_keys.insert(r.area);
        if (r.monoclass_completions > 0) achieved_keys.insert(prefix + "mono");
        if (r.solocat_completions > 0) achieved_keys.insert(prefix + "solo");
    }
}

// Adds to `done` and `total` without resetting them, so the caller starts both at zero. A
// whole-number key is the weight of a group, evaluated by recursion; any other key names a kind of
// goal, and an unknown kind changes neither sum.
void GlobalProgressionData::EvaluateChecklistEntry(const RukObject& entry, int64_t& done, int64_t& total,
                                                   saves::QuilSaveFile* save) {
    const std::string& key = entry.name;
    int32_t weight = 0;
    if (whole_number_key(key, weight)) {
        // A group is an object of named entries; anything else counts nothing (and an array's
        // elements, whose keys are empty, never reach here as groups of themselves).
        if (entry.type != RukObject::Type::Object) return;
        // The group counts its entries in sums of its own, and only its weight reaches the
        // caller's, however many entries it has.
        int64_t d = 0, t = 0;
        for (const RukObject& field : entry) EvaluateChecklistEntry(field, d, t, save);
        total += weight;
        // Also covers a group in which nothing could be counted, where `t` is zero and the
        // division below must not be reached.
        if (d == 0) return;
        if (d == t) {
            done += weight;
            return;
        }
        // A group of weight 10 with 2 of 3 entries done gives 7. With 199 of 200 the rounding
        // gives 10, which the next line lowers to 9, so that an unfinished group never passes for
        // a finished one.
        const int64_t part = std::llround(double(weight) * double(d) / double(t));
        done += std::min<int64_t>(std::max<int64_t>(part, 0), int64_t{weight} - 1);
        return;
    }
    const std::string value = entry.get_string_or("");
    auto count = [&](bool met) {
        total += 1;
        if (met) done += 1;
    };
    if (key == "complete_chapter") {
        count(achieved_keys.count(value) != 0);
    } else if (key == "complete_house_boss") {
        count(checklist_holds(beaten_house_bosses, value));
    } else if (key == "save_file_flag") {
        // Without a save the flag is unmet but still belongs to the total.
        count(save != nullptr && save->GetBoolProperty(value));
    } else if (key == "adventure_unlock") {
        count(checklist_holds(completed_entries, value));
    } else if (key == "max_npc") {
        const int32_t npc = NPC::string_to_npc(value, std::string(kChecklistFile) + ": max_npc");
        if (npc < 0 || npc >= NPC::NPC_COUNT) return;
        // Each level before the one displayed as "max" is a goal of its own; that level and those
        // after it are not counted.
        for (const RukObject& level : NPCFavor::FavorData().child(NPCFavor::FavorDataName(npc))) {
            if (level.child("level_display").get_string_or("") == "max") break;
            const auto& done_levels = npcs[size_t(npc)].completed_favor_levels;
            count(std::any_of(done_levels.begin(), done_levels.end(), [&](const auto& l) { return l.level == level.name; }));
        }
    } else if (key == "complete_checkmarks") {
        // The suffix picks the kind of key to look for: a minimum of "2" asks for "|2", which
        // exists when the best is 2 or more. A mono run replaces the difficulty, and a solo run
        // replaces both.
        std::string suffix = "|" + entry.child("min_difficulty").get_string_or("0");
        if (entry.child("mono_cat_run").get_bool_or(false)) suffix = "|mono";
        if (entry.child("solo_cat_run").get_bool_or(false)) suffix = "|solo";
        // Each pair of class and area is one goal, so 3 classes and 2 areas add 6 to the total.
        for (const RukObject& klass : entry.child("classes"))
            for (const RukObject& area : entry.child("areas"))
                count(achieved_keys.count(klass.get_string_or("") + "|" + area.get_string_or("") + suffix) != 0);
    }
}

int32_t GlobalProgressionData::SaveFilePercentage(saves::QuilSaveFile* save) {
    CollectAchievedKeys();
    // Summed in 64 bits: a mod's weights may each be as large as an int.
    int64_t done = 0, total = 0;
    for (const RukObject& entry : save_file_percentages.child("main")) EvaluateChecklistEntry(entry, done, total, save);
    if (done == total) {
        int64_t bonus_done = 0, bonus_total = 0;
        for (const RukObject& entry : save_file_percentages.child("bonus"))
            EvaluateChecklistEntry(entry, bonus_done, bonus_total, save);
        // Bonus weight is added as plain points and its total is not used: 5 points done give 105.
        return held(100 + bonus_done);
    }
    const int32_t p = done == 0 ? 0 : int32_t(std::clamp(std::round(double(done) * 100.0 / double(total)), 0.0, 100.0));
    // 999 of 1000 rounds to 100, but 100 is kept for a finished main list.
    return std::min(p, 99);
}

void GlobalProgressionData::ComputeSaveFilePercentage(saves::QuilSaveFile& save) {
    const int32_t result = SaveFilePercentage(&save);
    save.CacheIntProperty("save_file_percent", result);
    const int64_t next = save.GetIntProperty("save_file_next_cat_mutation", 10);
    // The percentage is stored by now; below the next threshold the cat stays untouched.
    if (result < next) return;
    cats::CatData cat;
    ByteStream stored;
    save.LoadFile("save_file_cat", stored);
    // A cat that does not read is replaced, as a missing one is: the slot shows a cat either way.
    if (stored.mode != ByteStream::Reading || stored.size() == 0 || !cats::SerializeCatData(cat, stored, true)) {
        cat = cats::CatData();
        cat.Randomize(3, false);
    }
    // Counts the thresholds reached, the first included: a result of 37 with the next at 10 gives
    // 3 steps and moves the threshold to 40.
    const int64_t steps = (result - next) / 10 + 1;
    for (int64_t i = 0; i < steps; ++i)
        cat.MutateRandomPiece(true, "none", [&cat](cats::CatPartID part) { return cat.GetPartMutations(part).empty(); });
    // The threshold now lies above the result, so a further call at the same percentage adds no
    // mutation.
    save.CacheIntProperty("save_file_next_cat_mutation", next + steps * 10);
    cats::load_cat_head_placements(cat.visuals);
    ByteStream record;
    cats::SerializeCatData(cat, record, false);
    save.SaveFile("save_file_cat", record);
}

}  // namespace brennic::director
