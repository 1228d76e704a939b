// A won fight of the demo leaves its cats fit for the next one: a cat of any class that fell gets
// up at half its health, and every cat rests ten more than its constitution gives. Played as
// automatic play plays the demo's team on the alley.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/GameContent.h"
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

// The alley fought a few steps; then the first cat falls and the second is worn down to 2
// health, and either every enemy falls (a win) or every cat does (a loss).
Ending fight(bool win) {
    demo_battle::use_demo_folder();
    content::ContentErrors errors;
    Director d;
    d.context.headless = true;
    d.context.use_content(content::load_game_content(errors));
    install_auto_play_rules();
    d.seed_random(11);
    Ending out;
    EXPECT_NE(battlescene::start_played_battle(d, "levels/alley/easy/alley.lvl", "data/team.ruk", true, true), nullptr);
    FixedStepper stepper(d);
    stepper.step(5);
    Scene* battle = d.GetLiveScene("Battle");
    Level* level = battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
    EXPECT_NE(level, nullptr);
    if (level == nullptr) return out;
    std::vector<Character*> cats;
    for (Character* c : battlefield::scene_characters(*level))
        if (c->IsPlayerCatWithData() && c->cat != nullptr) cats.push_back(c);
    EXPECT_GE(cats.size(), 2u);
    if (cats.size() < 2) return out;
    const auto fell = [&](bool the_cats) {
        auto work = d.use_streams();
        for (Character* c : battlefield::scene_characters(*level))
            if (!c->dead && c->IsPlayerCatWithData() == the_cats && (the_cats || c->kill_required_now)) c->Die(true, nullptr, false);
    };
    {
        auto work = d.use_streams();
        cats[0]->Die(true, nullptr, false);
        cats[1]->health = 2;
    }
    std::vector<cats::CatData*> records;
    for (Character* c : cats) {
        records.push_back(c->cat);
        out.max.push_back(c->max_health);
        out.con_bonus.push_back(c->con_bonus_count);
    }
    for (int step = 0; step < 6000 && !level->victory && !level->defeat; ++step) {
        fell(!win);
        stepper.step(1);
    }
    out.decided = win ? level->victory : level->defeat;
    stepper.step(60);
    for (cats::CatData* cat : records) out.carried.push_back(cat->carried_state.health);
    set_battle_services(d, nullptr);
    d.destroy_all();
    ResourceManager::clear();
    reset_file_cache();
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

}  // namespace
}  // namespace brennic
