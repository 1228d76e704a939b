// The night between two house days, headless: food and starvation, bodies and droppings, pairing
// and kittens, rejections, fights, the rooms' health, ageing, the calendar and seasons; then the
// strays that wait at the door of the new day. Every draw comes from this thread's rules stream
// (the director's while it runs a pass), except the order coin of a fight, a presentation
// choice, which comes from the visual stream.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/rules/house/HouseDay.h"
#include "game/rules/house/Uses.h"

namespace brennic::cats {
class CatDatabase;
}  // namespace brennic::cats
namespace brennic::director {
class GlobalProgressionData;
}  // namespace brennic::director

namespace brennic::house {

// What a night reads and changes beside the day itself.
struct NightContext {
    CatDatabase* cats = nullptr;
    // The director's day, raised by one at the end of the night.
    int64_t* current_day = nullptr;
    int32_t* house_food = nullptr;
    // The house's last furniture id: the night's droppings take the next ones. Null: they
    // follow the save's furniture rows and the day's droppings.
    int64_t* furniture_id_counter = nullptr;
    // The campaign's properties; null: `properties` stands in for them (headless simulations).
    QuilSaveFile* save = nullptr;
    std::map<std::string, int64_t> properties;
    director::GlobalProgressionData* progression = nullptr;
    // The house's pieces: one it has not put up opens the build drawer with the new day.
    const HouseInventory* inventory = nullptr;
    // The setting "pg_interstitials": "on", "shuffle" or anything else for off.
    std::string pg_interstitials = "off";
    // Stands in for the progression's couples list when there is no progression (headless
    // simulations); reach the list through `night_couples`.
    std::vector<uint64_t> same_gender_pairings;
    // The season events of the night, when there is no progression to queue them with.
    std::vector<std::string> season_events;
};

// A cat that is known and not dead.
inline bool cat_alive(const CatData* d) { return d && !d->carried_state.dead && !(d->flags & cat_flags::kDied); }

// A whole-number property of the campaign, from the save or the stand-in map.
int64_t night_property(const NightContext& night, const std::string& key, int64_t fallback);
void set_night_property(NightContext& night, const std::string& key, int64_t value);

// The cat ids of the same-sex couples that mated: the campaign's progress keeps them, so that
// they are saved with the night and the morning's strays can pair with them, which then empty it.
std::vector<uint64_t>& night_couples(NightContext& night);

// 100 plus the whole part of the rooms' "FoodStorage".
int32_t food_capacity(const HouseDay& day);

// Passes the night of `day`; the events in the order the night made them.
std::vector<NightEvent> run_night(HouseDay& day, NightContext& night);

// The strays of the new day `day`, after the night of `night`.
void generate_strays(HouseDay& day, NightContext& night);

// Whether today's sign must not end the day: a day of mercy strays, or the house boss comes.
bool is_end_day_blocked(const HouseDay& day, QuilSaveFile* save, const director::GlobalProgressionData* progression);

}  // namespace brennic::house
