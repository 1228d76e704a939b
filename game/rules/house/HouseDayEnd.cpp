#include <sqlite3.h>

#include <algorithm>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseNight.h"
#include "util/files/ByteStream.h"

namespace brennic::house {

void (*day_end_step_hook)(const char* step) = nullptr;

namespace {

void step(const char* name) {
    if (day_end_step_hook) day_end_step_hook(name);
}

// The day's droppings as furniture rows: eaten ones leave the table, new ones join it.
void save_droppings(QuilSaveFile& save, const HouseDay& day) {
    std::vector<int64_t> stored;
    save.database.SQL("SELECT key FROM furniture", [&](sqlite3_stmt* row) { stored.push_back(sqlite3_column_int64(row, 0)); });
    for (int64_t id : stored) {
        const bool kept = std::any_of(day.droppings.begin(), day.droppings.end(),
                                      [&](const FurniturePieceEntry& d) { return d.id == id; });
        if (kept) continue;
        FurniturePieceEntry piece;
        if (save.Load(id, piece) && piece.name == "poop")
            save.database.SQL("DELETE FROM furniture WHERE key = :key", {{":key", SQLSaveFile::SQLData::int64(id)}});
    }
    for (const FurniturePieceEntry& d : day.droppings) save.Save(d);
}

// The house's stores take the day's droppings: those eaten go, the night's new ones join.
void keep_droppings(HouseInventory& inventory, const HouseDay& day) {
    std::vector<int64_t> eaten;
    for (const auto& p : inventory.pieces())
        if (p->name == kPoopKind && std::none_of(day.droppings.begin(), day.droppings.end(),
                                                 [&](const FurniturePieceEntry& d) { return d.id == p->id; }))
            eaten.push_back(p->id);
    for (int64_t id : eaten) inventory.RemoveFurniturePiece(id);
    for (const FurniturePieceEntry& d : day.droppings) inventory.KeepPiece(d);
}

// The campaign at home, with the house's own record.
void save_at_home(director::QuilDirector& d, const HouseDay& day) {
    d.save.database.BeginSave();
    if (d.house_inventory) keep_droppings(*d.house_inventory, day);
    d.SaveAtHouse();
    if (!d.house_inventory) save_droppings(d.save, day);
    save_house_state(d.save, day.State(), day.night);
    d.save.Commit();
}

}  // namespace

DayEnd end_day(director::QuilDirector& d, HouseDay& today, HouseDay& tomorrow) {
    DayEnd out;
    if (!d.open_error.empty() || d.cat_database == nullptr) return out;
    // What was thrown away during the day is gone by the morning.
    if (d.inventory) d.inventory->items.trash.clear();
    std::vector<int64_t> present;
    for (const HouseDay::Cat& c : today.cats) present.push_back(c.cat_id);
    d.cat_database->pedigree.KeepOnly(present);

    d.save.database.BeginSave();
    step("begin");
    int32_t spare_food = 0;
    NightContext night;
    night.cats = d.cat_database;
    night.current_day = &d.current_day;
    night.house_food = d.house_inventory ? &d.house_inventory->house_food : &spare_food;
    if (d.house_inventory) {
        // The pieces as the player left them today.
        today.SetFurniture(*d.house_inventory);
        night.furniture_id_counter = &d.house_inventory->furniture_id_counter;
        night.inventory = d.house_inventory;
    }
    night.save = &d.save;
    night.progression = d.progression;
    if (d.director && d.director->context.settings)
        night.pg_interstitials = d.director->context.settings->get_string("pg_interstitials", "off", true);
    // The house bosses' day comes first: the night reads whether one attacks tomorrow.
    if (d.progression) d.progression->PassDay();
    out.events = run_night(today, night);
    // The upgrades granted today open with the change of day, whether they can or not.
    if (d.house_inventory) {
        for (const std::string& upgrade : d.house_inventory->pending_upgrades) d.house_inventory->UnlockUpgrade(upgrade);
        d.house_inventory->pending_upgrades.clear();
    }
    step("night");
    save_at_home(d, today);
    step("saved");

    // The new day is built from what was just saved, as a reload would build it.
    // A new day that cannot be read refuses the slot; its save is left open, never committed,
    // and is discarded when the slot closes, so the slot keeps the day before.
    if (!load_house_day(d, tomorrow)) return out;
    tomorrow.night = false;
    if (d.progression) d.progression->DailyNPCUpdate();
    generate_strays(tomorrow, night);
    step("strays");
    if (d.progression) {
        // Taken, not just moved: the entries that wait for a cutscene run as it is handed over,
        // before it plays, and the save below keeps what they did.
        out.late_cutscenes = d.progression->TakeNightCutscenes();
        out.cutscenes = d.progression->TakeDayCutscenes();
    }
    out.late_cutscenes.insert(out.late_cutscenes.end(), night.season_events.begin(), night.season_events.end());
    save_at_home(d, tomorrow);
    step("new day");
    out.committed = d.save.Commit();
    out.many_events = out.events.size() > 10;
    return out;
}

}  // namespace brennic::house
