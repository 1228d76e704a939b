// The party's homecoming as the game runs it: the run ends through the director, which opens the
// next house scene, and the house takes in the cats of the party and the reserve. The fallen come
// home as bodies, lying dead beside the box and kept in the day's record for the night; a body
// the battle destroyed never comes, and a run lost away from home brings nobody.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"
#include "game/view/menus/Prompts.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

// The house's pose of a cat lying dead.
constexpr int kLyingDead = 5;

struct Homecoming : house_test::CampaignHouse {
    Homecoming()
        : CampaignHouse({"swfs/house.swf", "swfs/furniture.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf",
                         "swfs/statusmenu.swf", "swfs/menus.swf", "swfs/prompts.swf", "swfs/ui.swf", "swfs/cats.swf",
                         "swfs/npcs.swf"}) {
        // The house's buttons are made by symbol, as the game's art service makes them.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return house_art.instantiate(name); };
        // Past the first days, so that no guide greets the party.
        campaign->current_day = 5;
        campaign->save.CacheIntProperty("game_began", 1);
        campaign->house_inventory->UnlockUpgrade("Default");
    }
    ~Homecoming() { widget_hooks() = saved_hooks; }
    cats::CatData* on_the_run(bool dead, bool ran_away) {
        cats::CatData* cat = campaign->cat_database->CreateCat(3);
        cat->birth_day = campaign->current_day - 20;
        cat->flags |= cats::cat_flags::kSetOut;
        cat->carried_state.dead = dead;
        cat->carried_state.ran_away = ran_away;
        return cat;
    }
    void close_unlock_messages() {
        for (int i = 0; i < 10; ++i) {
            Scene* shown = director->GetLiveScene("UnlockMessage");
            if (shown == nullptr) return;
            if (auto* message = static_cast<menus::UnlockMessage*>(shown->first_of_type(menus::UnlockMessage::kTypeId)))
                message->complete();
            fixed(3);
        }
    }

    WidgetHooks saved_hooks = widget_hooks();
};

enum class RunEnd { LostDefence, WonDefence, WonRun, LostRun };

TEST(HouseHomecoming, TheFallenComeHomeAsBodiesSaveThoseWhoseBodiesWereDestroyed) {
    struct Case {
        const char* what;
        RunEnd end;
        bool comes_home;
    };
    const Case cases[] = {
        {"a house defence lost", RunEnd::LostDefence, true},
        {"a house defence won", RunEnd::WonDefence, true},
        {"a run home in triumph", RunEnd::WonRun, true},
        {"a run lost away from home", RunEnd::LostRun, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Homecoming home;
        director::QuilDirector& d = *home.campaign;
        cats::CatData* standing = home.on_the_run(false, false);
        cats::CatData* fallen = home.on_the_run(true, false);
        cats::CatData* fled = home.on_the_run(false, true);
        cats::CatData* destroyed = home.on_the_run(true, false);
        destroyed->flags |= cats::cat_flags::kCorpseDestroyed;
        cats::CatData* reserved = home.on_the_run(false, false);
        d.party = {standing->id, fallen->id, fled->id, destroyed->id};
        d.reserve = {reserved->id};
        d.house_boss_fight = c.end == RunEnd::LostDefence || c.end == RunEnd::WonDefence;
        if (c.end == RunEnd::LostDefence || c.end == RunEnd::LostRun) d.FinishAdventure();
        // The battle won by a house defence closes into its return home.
        if (c.end == RunEnd::WonDefence) d.ReturnToMap(false, false);
        if (c.end == RunEnd::WonRun) d.ReturnToHouseSuccess();
        home.fixed(3);
        // What a won run unlocks is told over the house, which waits until the player has read it.
        home.close_unlock_messages();
        house::House* h = house::live_house(d);
        ASSERT_NE(h, nullptr) << "no house opened";
        ASSERT_TRUE(h->loaded);
        std::set<int64_t> back, bodies;
        for (const auto& handle : h->returned_cats) {
            house::HouseCat* cat = handle.get();
            if (cat == nullptr || !cat->present) continue;
            back.insert(cat->cat_id);
            const house::HouseDay::Cat* record = h->day.FindCat(cat->cat_id);
            EXPECT_TRUE(record != nullptr && record->present)
                << "cat " << cat->cat_id << " is not in the day's record the night reads";
            if (!house::cat_dead(cat->cat())) continue;
            ASSERT_NE(cat->animator, nullptr);
            EXPECT_EQ(cat->animator->current.state, kLyingDead) << "cat " << cat->cat_id << " does not lie dead";
            bodies.insert(cat->cat_id);
        }
        const std::set<int64_t> expected =
            c.comes_home ? std::set<int64_t>{standing->id, fallen->id, fled->id, reserved->id} : std::set<int64_t>{};
        EXPECT_EQ(back, expected);
        EXPECT_EQ(bodies.count(fallen->id), c.comes_home ? 1u : 0u) << "the fallen cat's body";
    }
}

}  // namespace
}  // namespace brennic
