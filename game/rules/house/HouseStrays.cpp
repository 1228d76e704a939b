/*
 * Opens a house day: works out how many strays are due, creates and shapes them, then scatters the
 * living cats of each room over its standable cells. Queued updates must land before the boss
 * check, and the bonuses are gathered before the first stray is shaped by them. The mercy flag set
 * at the end uses the key the end-of-day check asks the save for.
 */
#include <algorithm>

#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/Random.h"

namespace brennic::house {

void generate_strays(HouseDay& day, NightContext& night) {
    Random& r = thread_random;
    // What waited for tomorrow lands before the strays are counted: an NPC unlocked or a save flag
    // set for today is there when the house opens.
    if (night.progression) night.progression->ApplyQueuedNPCUpdates();
    const bool boss_day = night.progression && night.progression->house_boss_due();
    int32_t usable = 0;
    for (const HouseDay::Cat& c : day.cats) {
        const CatData* d = night.cats->GetCat(c.cat_id);
        if (!c.present || !cat_alive(d) || d->IsKitten()) continue;
        // A retired cat counts only on a boss day, and then only with every star at 9 or more.
        if (d->flags & cat_flags::kRetired) {
            const bool starred = std::all_of(d->stars.begin(), d->stars.end(), [](uint8_t s) { return s >= 9; });
            if (!boss_day || !starred) continue;
        }
        ++usable;
    }
    const int32_t food = night.house_food ? *night.house_food : 0;
    // Missing food counts as 0. Two usable cats and 5 food give mercy and a minimum of 4 - 2 = 2
    // strays; on a boss day the food does not matter.
    const bool mercy = usable < 3 && (food < 10 || boss_day);
    const int64_t minimum = mercy ? std::max(1, 4 - usable) : 1;
    const int64_t wanted = night_property(night, "min_strays_tomorrow", 1);
    // A property set out of all reason (a mod's event) must not flood the house.
    const int64_t count = std::min<int64_t>(std::max(wanted, minimum), 64);
    set_night_property(night, "min_strays_tomorrow", 1);

    FurnitureEffects effects;
    for (size_t a = 0; a < day.areas.size(); ++a)
        if (day.areas[a].is_room()) effects.Merge(day.RoomEffects(int32_t(a), *night.current_day));
    std::vector<uint64_t>& couples = night_couples(night);
    if (!couples.empty()) effects.Add("GayStrayChance", static_cast<double>(couples.size()));
    // The bonus of the last house boss beaten is spent on the first stray generation after it.
    if (night.progression && night.progression->last_house_boss_difficulty >= 0) {
        // A stored difficulty of 2 adds 0.03; -1 marks the bonus as spent, so 0 still earns 0.01.
        effects.Add("SpecialStrayChance", (night.progression->last_house_boss_difficulty + 1) * 0.01);
        night.progression->last_house_boss_difficulty = -1;
    }
    const int64_t today = *night.current_day;
    // Climbs in a straight line from day 10: day 740 adds 0.0005, and from day 1470 on it stays at
    // 0.001.
    if (today > 10)
        effects.Add("SpecialStrayChance",
                    std::min(1.0, std::max(0.0, double(today - 10) * 0.0006849315068493151)) * 0.001);

    for (int64_t k = 0; k < count; ++k) {
        CatData* stray = night.cats->CreateCat(3);
        if (!stray) continue;
        stray->ShapeStray(&effects);
        HouseDay::Cat c;
        c.cat_id = stray->id;
        c.x = day.layout.stray_spawn.x + double(k);
        c.y = day.layout.stray_spawn.y;
        day.cats.push_back(std::move(c));
        // Under mercy only the first stray created is shaped with the house's effects; the rest
        // get an empty set.
        if (mercy) effects.entries.clear();
    }

    for (size_t a = 0; a < day.areas.size(); ++a) {
        if (!day.areas[a].is_room()) continue;
        auto cells = day.StandableCells(int32_t(a));
        // Shuffles from the back: j falls in 0..i-1 and the last unshuffled cell swaps with it.
        for (size_t i = cells.size(); i > 1;) {
            const size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(i));
            --i;
            if (j != i) std::swap(cells[j], cells[i]);
        }
        // A room with nowhere to stand keeps its cats where they are.
        if (cells.empty()) continue;
        size_t k = 0;
        for (HouseDay::Cat& c : day.cats) {
            if (!c.present || c.area != int32_t(a)) continue;
            // The index advances before the living check, so a dead cat uses up a cell though it
            // is not moved. With more cats than cells the modulo starts over: with 3 cells the
            // fourth cat shares the first's.
            const size_t index = k++;
            if (!cat_alive(night.cats->GetCat(c.cat_id))) continue;
            const auto [x, y] = cells[index % cells.size()];
            c.x = x + day.areas[a].x + 0.5;
            c.y = y + day.areas[a].y;
            c.facing = random_bool(r) ? 1 : -1;
        }
    }
    couples.clear();
    if (usable + count >= 4) set_night_property(night, "butch_box_unlocked", 1);
    set_night_property(night, "generated_mercy_strays_today", mercy ? 1 : 0);
    if (night.progression && !night.progression->furniture_unlocked && night.inventory)
        for (const auto& piece : night.inventory->pieces())
            if (piece->room.empty()) night.progression->furniture_unlocked = true;
}

bool is_end_day_blocked(const HouseDay& day, QuilSaveFile* save, const director::GlobalProgressionData* progression) {
    if (day.night) return false;
    if (save && save->GetIntProperty("generated_mercy_strays_today", 0) != 0) return true;
    return progression && progression->house_boss_due();
}

}  // namespace brennic::house
