// Injuries and scars from "data/injuries.ruk": getting injured (with immunities, forced and
// prevented injuries), healing one or all, and counting them.
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"

namespace brennic::cats {
namespace {

const RukObject& injury_entry(const std::string& name) { return cat_content().injuries.child(name); }

// Every part entry a scar of this part name may have landed on: one side of a pair or one of the
// four limbs was drawn when the scar was made, so healing clears them all.
std::vector<CatPartEntry*> scar_targets(CatVisuals& v, std::string_view part_name) {
    std::vector<CatPartEntry*> out;
    const auto part = TryStringToCatPartID(part_name);
    if (!part) return out;
    if (*part == CatPartID::limbs) {
        for (CatPartIndex i : {kPartLeg1, kPartLeg2, kPartArm1, kPartArm2}) out.push_back(&v.entry(i));
    } else if (auto sides = CatPartSidesOf(*part)) {
        for (CatPartID side : *sides) out.push_back(&v.parts[static_cast<size_t>(CatPartEntryIndex(side))]);
    } else if (CatPartEntry* e = v.GetPart(*part, false)) {
        out.push_back(e);
    }
    return out;
}

// Sets scars to 0 instead of subtracting, so healing one injury also wipes what another injury
// left on the same part.
void clear_scars(CatVisuals& v, const RukObject& entry) {
    for (const RukObject& scar : entry.child("scars"))
        for (CatPartEntry* e : scar_targets(v, scar.name)) e->scars = 0;
}

}  // namespace

// Returns the entry of the injury actually dealt, which a forced injury can make different from
// the requested one, or shared_null when immunity or prevention stopped it. Immunity is tested
// before anything is drawn, so an immune cat leaves the random stream untouched.
const RukObject& CatData::Injure(const std::string& requested) {
    if (HasEffect("InjuryImmunity", false)) return RukObject::shared_null;
    static constexpr const char* kStatInjuries[] = {"str", "dex", "con", "int", "cha", "spd", "lck"};
    Random& r = thread_random;
    // Drawn even when a name was requested or an injury is forced, so this step uses up the same
    // draw in each case; moving it into the branch that needs it would shift later results.
    const std::string stat = kStatInjuries[random_index(7, r)];
    std::string injury = requested;
    // A forced injury overrides even an explicit request, with one more draw to pick among the
    // entries; "fade" alone is exempt. The drawn stat is used only when nothing is forced and the
    // request is empty.
    if (injury != "fade") {
        const auto forced = collect_effect_entries("ForceSpecificInjury");
        if (!forced.empty())
            injury = forced[static_cast<size_t>(random_index(static_cast<int>(forced.size()), r))]->get_string_or("");
        else if (injury.empty())
            injury = stat;
    }
    // Checked against the final name, after forcing, so a prevented injury is dropped and not
    // rerolled.
    for (const RukObject* prevent : collect_effect_entries("PreventSpecificInjury"))
        if (prevent->get_string_or("") == injury) return RukObject::shared_null;
    AddInjury(injury);
    return injury_entry(injury);
}

// Applies the injury without the immunity and prevention checks, which Injure makes before calling
// it.
void CatData::AddInjury(const std::string& injury) {
    const RukObject& entry = injury_entry(injury);
    last_injury = injury;
    injury_stats.Add(CatStats::load(entry.child("stats"), CatStats::all(0)));
    const RukObject& slot = entry.child("id");
    // Ids 0 to 15 index injury_counts, and every reader of the counts repeats this range check.
    if (slot.type == RukObject::Type::Number && slot.int_value >= 0 && slot.int_value < 16)
        hold_add(injury_counts[static_cast<size_t>(slot.int_value)], 1);
    Random& r = thread_random;
    for (const RukObject& scar : entry.child("scars")) {
        const auto part = TryStringToCatPartID(scar.name);
        // Unknown part names are reported when the injuries are loaded; here they are skipped.
        CatPartEntry* target = part ? visuals.GetPart(*part, true) : nullptr;
        if (!target) continue;
        // A plain number is a range of one: it still takes its draw, so what is drawn after an
        // injury does not depend on how its scars are written.
        if (scar.type == RukObject::Type::Array && scar.child_count() == 2)
            target->scars = random_int_inclusive(scar.item(0).get_int_or(0), scar.item(1).get_int_or(0), r);
        else
            target->scars = random_int_inclusive(scar.get_int_or(0), scar.get_int_or(0), r);
    }
}

// Undoes one count of the injury; with none counted it returns before touching stats or scars, so
// stats that were never added are not taken off.
void CatData::RemoveInjury(const std::string& injury) {
    const RukObject& entry = injury_entry(injury);
    const RukObject& slot = entry.child("id");
    if (slot.type != RukObject::Type::Number || slot.int_value < 0 || slot.int_value >= 16) return;
    int32_t& count = injury_counts[static_cast<size_t>(slot.int_value)];
    if (count <= 0) return;
    count -= 1;
    // Loads the same stats as AddInjury and negates them, so a -2 goes back as +2.
    injury_stats.Add(CatStats::load(entry.child("stats"), CatStats::all(0)).Scaled(-1));
    if (last_injury == injury) last_injury = "none";
    clear_scars(visuals, entry);
}

// Lists injuries in the order of the content, not the order in which the cat got them.
std::vector<InjuryCount> CatData::ListInjuries() const {
    std::vector<InjuryCount> out;
    for (const RukObject& entry : cat_content().injuries.children) {
        const RukObject& slot = entry.child("id");
        if (slot.type != RukObject::Type::Number || slot.int_value < 0 || slot.int_value >= 16) continue;
        const int32_t n = injury_counts[static_cast<size_t>(slot.int_value)];
        if (n > 0) out.push_back({entry.name, n});
    }
    return out;
}

int32_t CatData::GetInjuryCount(const std::string& injury) const {
    const RukObject& slot = injury_entry(injury).child("id");
    if (slot.type != RukObject::Type::Number || slot.int_value < 0 || slot.int_value >= 16) return 0;
    return injury_counts[static_cast<size_t>(slot.int_value)];
}

int32_t CatData::GetTotalInjuryCount() const {
    // Summed in 64 bits because sixteen large 32-bit counts could overflow an int32_t; held then
    // narrows the result.
    int64_t total = 0;
    for (int32_t n : injury_counts) total += n;
    return held(total);
}

// Heals one injury drawn in proportion to its count and returns its entry, or shared_null without
// a draw when there is none.
const RukObject& CatData::RollInjury() {
    const std::vector<InjuryCount> list = ListInjuries();
    if (list.empty()) return RukObject::shared_null;
    int64_t total = 0;
    for (const InjuryCount& i : list) total += i.count;
    // With counts 2 and 1 the total is 3: a draw of 0.5 gives 1, and 1 - 2 is below 0, so the
    // first is chosen; 0.7 gives 2, which passes the first (0) and picks the second (-1).
    int64_t left = static_cast<int64_t>(random_unit(thread_random) * static_cast<double>(total));
    std::string chosen = list.back().name;
    for (const InjuryCount& i : list) {
        left -= i.count;
        if (left < 0) {
            chosen = i.name;
            break;
        }
    }
    RemoveInjury(chosen);
    return injury_entry(chosen);
}

void CatData::ClearInjuries() {
    last_injury = "none";
    injury_stats = CatStats::all(0);
    // Goes through every defined injury, not just those counted, so scars are cleared on any part
    // that some injury names.
    for (const RukObject& entry : cat_content().injuries.children) clear_scars(visuals, entry);
    injury_counts.fill(0);
}

}  // namespace brennic::cats
