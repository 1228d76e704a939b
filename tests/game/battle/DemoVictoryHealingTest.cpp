// A won fight of the demo leaves its cats fit for the next one: a cat of any class that fell gets
// up at half its health, and every cat rests ten more than its constitution gives. Played as
// automatic play plays the demo's team on the alley.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic {
namespace {

using battlefield::Level;
using characters::Character;

struct Ending {
    bool decided = false;
    // Each cat's carried health after the fight, the maximum it fought with and the healing its
    // constitution alone would give.
    std::vector<int32_t> carried, max, con_bonus;
};

// The demo's alley as automatic play fights it with the demo's team, a few steps in.
struct Alley {
    Director d;
    FixedStepper stepper{d};
    Level* level = nullptr;
    // The party's cats that fight from a cat record.
    std::vector<Character*> cats;

    Alley() {
        demo_battle::use_demo_folder();
        content::ContentErrors errors;
        d.context.headless = true;
        d.context.use_content(content::load_game_content(errors));
        battlescene::install_auto_play_rules();
        d.seed_random(11);
        EXPECT_NE(battlescene::start_played_battle(d, "levels/alley/easy/alley.lvl", "data/team.ruk", true, true), nullptr);
        stepper.step(5);
        Scene* battle = d.GetLiveScene("Battle");
        level = battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
        EXPECT_NE(level, nullptr);
        if (level == nullptr) return;
        for (Character* c : battlefield::scene_characters(*level))
            if (c->IsPlayerCatWithData() && c->cat != nullptr) cats.push_back(c);
    }
    ~Alley() {
        set_battle_services(d, nullptr);
        d.destroy_all();
        ResourceManager::clear();
        reset_file_cache();
    }
    Character* of_class(const std::string& name) const {
        for (Character* c : cats)
            if (c->cat->class_name == name) return c;
        return nullptr;
    }
    // Felling every enemy (a win) or every cat (a loss) until the fight is decided, then letting
    // its end play; `last_step` runs in the rules' work just before each felling.
    bool play_out(bool win, const std::function<void()>& last_step = {}) {
        for (int step = 0; step < 6000 && !level->victory && !level->defeat; ++step) {
            {
                auto work = d.use_streams();
                if (last_step) last_step();
                for (Character* c : battlefield::scene_characters(*level))
                    if (!c->dead && c->IsPlayerCatWithData() == !win && (!win || c->kill_required_now)) c->Die(true, nullptr, false);
            }
            stepper.step(1);
        }
        const bool decided = win ? level->victory : level->defeat;
        stepper.step(60);
        return decided;
    }
};

// The alley fought a few steps; then the first cat falls and the second is worn down to 2
// health, and either every enemy falls (a win) or every cat does (a loss).
Ending fight(bool win) {
    Alley alley;
    Ending out;
    if (alley.level == nullptr) return out;
    const std::vector<Character*>& cats = alley.cats;
    EXPECT_GE(cats.size(), 2u);
    if (cats.size() < 2) return out;
    {
        auto work = alley.d.use_streams();
        cats[0]->Die(true, nullptr, false);
        cats[1]->health = 2;
    }
    std::vector<cats::CatData*> records;
    for (Character* c : cats) {
        records.push_back(c->cat);
        out.max.push_back(c->max_health);
        out.con_bonus.push_back(c->con_bonus_count);
    }
    out.decided = alley.play_out(win);
    for (cats::CatData* cat : records) out.carried.push_back(cat->carried_state.health);
    return out;
}

TEST(DemoVictoryHealing, AWonFightRaisesTheFallenToHalfHealthAndRestsEveryCat) {
    const Ending e = fight(true);
    ASSERT_TRUE(e.decided) << "the alley was not won";
    ASSERT_GE(e.carried.size(), 2u);
    // Without the rest the fallen cat would come back at its constitution's healing alone.
    EXPECT_EQ(e.carried[0], std::min(e.max[0], e.max[0] / 2 + e.con_bonus[0] + 10)) << "the fallen cat";
    EXPECT_GT(e.carried[0], e.con_bonus[0]);
    EXPECT_EQ(e.carried[1], std::min(e.max[1], 2 + e.con_bonus[1] + 10)) << "the worn-down cat";
}

// A helmet worn out by the fight's last blows goes when the fight is won, and its constitution
// with it: the fighter carries on with no more health than its record holds without the helmet
// (plus the class's own battle bonus, which only a battle gives and the next one gives back).
TEST(DemoVictoryHealing, AHelmetWornOutInTheLastBlowsTakesItsHealthFromWhatTheFighterCarriesOn) {
    struct Case {
        const char* what;
        // The fighter's health when the last enemy falls; 0 leaves it unhurt.
        int32_t health;
    };
    const Case cases[] = {
        {"unhurt", 0},
        {"worn down to 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Alley alley;
        ASSERT_NE(alley.level, nullptr);
        Character* fighter = alley.of_class("Fighter");
        ASSERT_NE(fighter, nullptr);
        cats::CatData* cat = fighter->cat;
        int32_t record_max_before = 0, class_bonus = 0;
        {
            auto work = alley.d.use_streams();
            const items::Equipment* helmet = cat->equipment.GetSlot(items::Equipment::kHead);
            ASSERT_TRUE(helmet != nullptr && helmet->name == "TinCanHelmet");
            record_max_before = cat->GetMaxHealth();
            class_bonus = fighter->max_health - record_max_before;
            if (c.health > 0) fighter->health = c.health;
        }
        ASSERT_GT(class_bonus, 0) << "the fighter's class adds maximum health in battle";
        ASSERT_TRUE(alley.play_out(true, [&] {
            if (items::Equipment* helmet = cat->equipment.GetSlot(items::Equipment::kHead)) helmet->flags |= items::Equipment::kBroken;
        })) << "the alley was not won";

        auto work = alley.d.use_streams();
        EXPECT_NE(cat->equipment.GetSlot(items::Equipment::kHead)->name, "TinCanHelmet") << "the worn-out helmet stayed on";
        const int32_t record_max = cat->GetMaxHealth();
        EXPECT_LT(record_max, record_max_before) << "the helmet's constitution stayed with the cat";
        EXPECT_EQ(fighter->max_health, record_max + class_bonus) << "the battle's maximum kept the helmet";
        const int32_t cap = record_max + class_bonus;
        const int32_t expected = c.health > 0 ? std::min(cap, c.health + fighter->con_bonus_count + 10) : cap;
        EXPECT_EQ(cat->carried_state.health, expected);
    }
}

}  // namespace
}  // namespace brennic
