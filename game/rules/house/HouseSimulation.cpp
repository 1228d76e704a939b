#include "game/rules/house/HouseSimulation.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"

namespace brennic::house {

HouseSimulation::HouseSimulation(const HouseLayout& layout, const SimulationSetup& setup)
    : setup_(setup), director_(std::make_unique<Director>()), game_(std::make_unique<SimpleCatGame>()) {
    director_->seed_random(setup.seed);
    auto work = director_->use_streams();
    Scene* scene = director_->CreateScene("House");
    cats = scene->AddComponent<CatDatabase>(scene->create_entity());
    game_->database = cats;
    current_day = setup.first_day;
    game_->day = current_day;
    food = setup.food;
    ScopedCatGame scope(game_.get());
    day.SetLayout(layout, false);
    for (HouseDay::Area& a : day.areas)
        if (a.is_room()) a.furniture = setup.furniture;
    // These pointers lead into this object, so it has to stay where it was built; the header
    // deletes copying, which would leave them on the old object.
    night.cats = cats;
    night.current_day = &current_day;
    night.house_food = &food;
    if (setup.adventures_begun) night.properties["departed_first_real_adventure"] = 1;
    for (int32_t i = 0; i < setup.cats; ++i) {
        // With first_day 1, cat 0 is born on day -11 and cat 8 on day -19, so they start 12 to 20
        // days old; cat 9 is 12 again.
        CatData* cat = cats->CreateCat(3);
        // Grown cats, of mixed ages.
        cat->birth_day = current_day - 12 - i % 9;
        HouseDay::Cat c;
        c.cat_id = cat->id;
        day.cats.push_back(c);
    }
    TakeInOutdoorCats();
}

HouseSimulation::~HouseSimulation() = default;

int32_t HouseSimulation::LivingCats() const {
    int32_t n = 0;
    for (const HouseDay::Cat& c : day.cats)
        if (c.present && cat_alive(cats->GetCat(c.cat_id))) ++n;
    return n;
}

void HouseSimulation::TakeInOutdoorCats() {
    int32_t indoors = 0;
    for (const HouseDay::Cat& c : day.cats)
        if (c.present && c.area >= 0 && cat_alive(cats->GetCat(c.cat_id))) ++indoors;
    for (HouseDay::Cat& c : day.cats) {
        if (!c.present || c.area >= 0 || !cat_alive(cats->GetCat(c.cat_id))) continue;
        // Left outdoors, a cat nobody keeps is gone by the next night.
        if (setup_.keep_at_most > 0 && indoors >= setup_.keep_at_most) continue;
        ++indoors;
        // Counted afresh for each arrival, so cats placed earlier in this loop weigh in; on a tie
        // the room with the lowest index wins.
        int32_t best = -1, fewest = 0;
        for (size_t a = 0; a < day.areas.size(); ++a) {
            if (!day.areas[a].is_room()) continue;
            int32_t n = 0;
            for (const HouseDay::Cat& o : day.cats)
                if (o.present && o.area == int32_t(a)) ++n;
            if (best < 0 || n < fewest) {
                best = int32_t(a);
                fewest = n;
            }
        }
        if (best < 0) return;
        const auto cells = day.StandableCells(best);
        c.area = best;
        if (!cells.empty()) {
            // The number of cats already there picks the cell, so arrivals spread out: with 3
            // cells, the cat that finds 4 others takes cell 1.
            const auto [x, y] = cells[size_t(fewest) % cells.size()];
            c.x = day.areas[size_t(best)].x + x + 0.5;
            c.y = day.areas[size_t(best)].y + y;
        }
    }
}

std::vector<NightEvent> HouseSimulation::PassDay(DaysTally* tally) {
    auto work = director_->use_streams();
    ScopedCatGame scope(game_.get());
    game_->day = current_day;
    const size_t before = day.cats.size();
    std::vector<NightEvent> events = run_night(day, night);
    game_->day = current_day;
    // Taken before the erase below: births are read from how much the list grew, and cats no
    // longer present still stand in it.
    const int32_t born = int32_t(day.cats.size() - before);
    std::erase_if(day.cats, [](const HouseDay::Cat& c) { return !c.present; });
    int32_t died = 0, fights = 0, starved = 0;
    // A starved cat adds to both died and starved; a fight's dead are found from the cats as they
    // stood afterwards.
    for (const NightEvent& e : events) {
        if (e.kind == "starve" || e.kind == "die") ++died;
        if (e.kind == "starve") ++starved;
        if (e.kind == "fight") {
            ++fights;
            for (const CatData& after : e.cats_after)
                if (!cat_alive(&after)) ++died;
        }
    }
    const size_t with_kittens = day.cats.size();
    // The strays pair with the night's couples through the game, as a campaign's do through its
    // progress; the stand-in game has no progress, so it is told them.
    const std::vector<uint64_t>& couples = night_couples(night);
    game_->couple_ids.assign(couples.begin(), couples.end());
    generate_strays(day, night);
    game_->couple_ids.clear();
    const int32_t strays = int32_t(day.cats.size() - with_kittens);
    TakeInOutdoorCats();
    // Added after the night has eaten, so this food first counts on the next night.
    food += setup_.food_per_day;
    if (tally) {
        tally->births += born;
        tally->deaths += died;
        tally->fights += fights;
        tally->starved += starved;
        tally->strays += strays;
        tally->food_left = food;
        tally->cats_alive = LivingCats();
    }
    return events;
}

DaysTally HouseSimulation::Run(int32_t days) {
    DaysTally tally;
    for (int32_t d = 0; d < days; ++d) PassDay(&tally);
    // Set here as well, so that a run of zero days still reports the food and the living cats.
    tally.food_left = food;
    tally.cats_alive = LivingCats();
    return tally;
}

}  // namespace brennic::house
