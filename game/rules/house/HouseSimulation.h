// Many house days passed in a row without a window, a save or a player: the night, the strays,
// and a stand-in for the player who takes every cat waiting outdoors into the emptiest room. The
// benches and the tests of the night use it; the same setup and seed give the same days.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/house/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic
namespace brennic::cats {
class SimpleCatGame;
}  // namespace brennic::cats

namespace brennic::house {

struct SimulationSetup {
    int32_t cats = 10;
    int32_t food = 50;
    // Food the house gains every day (the runs' spoils, in a real campaign).
    int32_t food_per_day = 0;
    // The furniture of every room.
    FurnitureEffects furniture;
    // The campaign's first real adventure lies behind it: the cats fight at night.
    bool adventures_begun = true;
    // When set, the stand-in turns strays away once the house holds that many living cats.
    int32_t keep_at_most = 0;
    int64_t first_day = 1;
    uint64_t seed = 1;
};

// What the days brought, added up.
struct DaysTally {
    int32_t births = 0;
    int32_t deaths = 0;
    int32_t starved = 0;
    int32_t fights = 0;
    int32_t strays = 0;
    int32_t food_left = 0;
    int32_t cats_alive = 0;
    bool operator==(const DaysTally&) const = default;
};

class HouseSimulation {
public:
    HouseSimulation(const HouseLayout& layout, const SimulationSetup& setup);
    ~HouseSimulation();
    HouseSimulation(const HouseSimulation&) = delete;
    HouseSimulation& operator=(const HouseSimulation&) = delete;

    // One night, the new day's strays and the stand-in's moves; the night's events.
    std::vector<NightEvent> PassDay(DaysTally* tally = nullptr);
    DaysTally Run(int32_t days);

    HouseDay day;
    NightContext night;
    int64_t current_day = 1;
    int32_t food = 0;
    CatDatabase* cats = nullptr;

private:
    void TakeInOutdoorCats();
    int32_t LivingCats() const;

    SimulationSetup setup_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<SimpleCatGame> game_;
};

}  // namespace brennic::house
