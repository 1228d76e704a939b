// The passives tied to the run around the battle, on the ability board with a campaign of its own
// (its save in a folder of the test's): the adventure's tokens, the save's properties and its cats.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace campaign_linked_test {
namespace {

using namespace bound_test;

// O of faction 2 (an enemy of the player's side, faction 1), P of the player's side.
struct Board {
    test::TempUserFolder folder;
    BoundBattle b;
    director::QuilDirector* campaign = nullptr;
    Character* o = nullptr;
    Character* p = nullptr;
    Board() {
        director::set_saves_user_folder(b.director->context, folder.folder());
        campaign = b.director->shared_scene->AddComponent<director::QuilDirector>(
            b.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        o = b.cat("O", {4, 4}, 2);
        p = b.cat("P", {3, 4}, 1);
    }
};

TEST(AdventureTokenPassives, TheTokensThePartyHoldsGiveTheirPassives) {
    struct Case {
        const char* what;
        const char* passive;
        const char* data;
        int strength, luck, speed;
    };
    const Case cases[] = {
        // Tokens held: "b" and "a"; the data's order decides which comes first.
        {"the switch takes the first held key", "UniqueAdventureTokenPassiveSwitch",
         "{ c { SpeedUp 1 } a { StrengthUp 1 } b { LuckUp 2 } }", 1, 0, 0},
        {"the pool takes every held key", "AdventureTokenPassivePool",
         "{ c { SpeedUp 1 } a { StrengthUp 1 } b { LuckUp 2 } }", 1, 2, 0},
        {"no key held", "AdventureTokenPassivePool", "{ c { SpeedUp 1 } }", 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        w.campaign->adventure_tokens = {"b", "a"};
        ASSERT_NE(w.b.attach(k.passive, w.o, k.data), nullptr);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), k.strength);
        EXPECT_EQ(w.o->status_stacks("LuckUp"), k.luck);
        EXPECT_EQ(w.o->status_stacks("SpeedUp"), k.speed);
    }
}

TEST(AdventureTokenPassives, ATokenNamingAPassiveAttachesItWithItsValue) {
    Board w;
    w.campaign->adventure_tokens = {"StrengthUp"};
    ASSERT_NE(w.b.attach("UniqueAdventureTokenPassiveSwitch", w.o, "{ StrengthUp 3 }"), nullptr);
    EXPECT_EQ(w.o->status_stacks("StrengthUp"), 3);
}

// The save's count grows once, the first time the player's side kills O, however often O dies.
TEST(TrackAmountKilledByPlayer, ThePlayersSideKillingTheOwnerCountsOnceInTheSave) {
    struct Case {
        const char* what;
        bool by_player;
        int64_t counted;
    };
    for (const Case& k : {Case{"killed by the player's side, twice", true, 1}, Case{"killed by its own side", false, 0}}) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* ally = w.b.cat("Q", {5, 4}, 2);
        ASSERT_NE(w.b.attach("TrackAmountKilledByPlayer", w.o, "kills_of_o"), nullptr);
        w.b.hit(w.o, 20, k.by_player ? w.p : ally);
        ASSERT_TRUE(w.o->dead);
        w.o->Revive(5);
        w.b.hit(w.o, 20, k.by_player ? w.p : ally);
        ASSERT_TRUE(w.o->dead);
        EXPECT_EQ(w.campaign->save.GetIntProperty("kills_of_o", 0), k.counted);
    }
}

// As the level starts, the cat the save names comes in on the free cell nearest O, once.
TEST(LegacySpawnSavedCatIfExists, TheSavedCatComesBackOnceNextToTheOwner) {
    Board w;
    ASSERT_NE(w.campaign->cat_database, nullptr);
    auto cat = std::make_unique<cats::CatData>();
    cat->id = 77;
    cat->name = u"Ghost";
    w.campaign->cat_database->loaded_cats[77] = std::move(cat);
    w.campaign->save.SetIntProperty("legacy_cat", 77);
    ASSERT_NE(w.b.attach("LegacySpawnSavedCatIfExists", w.o, "legacy_cat"), nullptr);
    // The blocking neighbours leave one free cell beside O.
    for (iVec2D at : {iVec2D{4, 3}, iVec2D{4, 5}}) w.b.cat("Wall", at, 2);
    auto* level = w.b.scene->AddComponent<Level>(w.b.grid->entity);
    const size_t before = battlefield::scene_characters(*w.b.grid).size();
    level->start();
    std::vector<Character*> came;
    for (Character* c : battlefield::scene_characters(*w.b.grid))
        if (c->cat && c->cat->name == u"Ghost") came.push_back(c);
    ASSERT_EQ(came.size(), 1u);
    EXPECT_EQ(battlefield::scene_characters(*w.b.grid).size(), before + 1);
    EXPECT_EQ(came[0]->position(), (iVec2D{5, 4}));
    EXPECT_TRUE(Faction::AreEnemies(came[0]->faction, 1)) << "it comes back against the player's side";
    EXPECT_EQ(w.campaign->save.GetIntProperty("legacy_cat", 0), -1) << "used up for the next battle";
}

// P, a cat of the save's database, dies and its corpse pops: a young clone of its cat comes in
// beside it on its side, joins the turn order and the party's reserve. A cat the database does not
// hold leaves nothing.
TEST(SpawnCatCloneOnCorpsePopped, APoppedCatLeavesAYoungCloneThatJoinsTheReserve) {
    for (bool filed : {true, false}) {
        SCOPED_TRACE(filed ? "a cat of the database" : "a cat the database does not hold");
        Board w;
        ASSERT_NE(w.campaign->cat_database, nullptr);
        w.campaign->current_day = 30;
        auto cat = std::make_unique<cats::CatData>();
        cat->id = filed ? 77 : -1;
        cat->name = u"Mittens";
        cat->level = 6;
        cat->birth_day = 3;
        cat->permanent_stats.str = 2;
        cat->injury_counts[0] = 1;
        cat->abilities.passive_slots[cats::CatAbilitySlots::kDisorder0] = {"Paranoia", 2};
        cat->equipment[0].id = 5;
        cat->equipment[0].name = "Hat";
        cats::CatData* record = cat.get();
        if (filed) w.campaign->cat_database->loaded_cats[77] = std::move(cat);
        w.p->cat = record;
        w.p->has_cat_data = true;
        ASSERT_NE(w.b.attach("SpawnCatCloneOnCorpsePopped", w.p), nullptr);
        const size_t before = battlefield::scene_characters(*w.b.grid).size();
        w.b.hit(w.p, 100, w.o);
        ASSERT_TRUE(w.p->dead);
        w.p->OnCorpsePop(true);
        std::vector<Character*> clones;
        for (Character* c : battlefield::scene_characters(*w.b.grid))
            if (c != w.p && c->cat && c->cat->name == u"Mittens") clones.push_back(c);
        if (!filed) {
            EXPECT_TRUE(clones.empty());
            EXPECT_TRUE(w.campaign->reserve.empty());
            w.p->cat = nullptr;
            continue;
        }
        ASSERT_EQ(clones.size(), 1u);
        EXPECT_EQ(battlefield::scene_characters(*w.b.grid).size(), before + 1);
        const Character* clone = clones[0];
        const cats::CatData& young = *clone->cat;
        EXPECT_NE(young.id, 77);
        EXPECT_EQ(w.campaign->reserve, (std::vector<int64_t>{young.id}));
        EXPECT_NE(w.campaign->cat_database->GetCat(young.id), nullptr) << "filed in the database";
        EXPECT_EQ(young.level, 0);
        EXPECT_EQ(young.birth_day, 29);
        EXPECT_EQ(young.permanent_stats.str, 0);
        EXPECT_EQ(young.injury_counts[0], 0);
        EXPECT_EQ(young.abilities.passive_slots[cats::CatAbilitySlots::kDisorder0].name, "None");
        EXPECT_TRUE(young.equipment[0].empty()) << "without the owner's items";
        EXPECT_EQ(clone->faction, w.p->faction);
        EXPECT_EQ(std::abs(clone->position().x - 3) + std::abs(clone->position().y - 4), 1) << "beside where P lay";
        bool in_turns = false;
        for (const auto& e : w.b.control->turns) in_turns = in_turns || e.character.get() == clone;
        EXPECT_TRUE(in_turns);
        w.p->cat = nullptr;
    }
}

// O, swallowed, makes a moon head spit it out at O's next idle upkeep and takes the statuses;
// another swallower keeps it.
TEST(ScaldingOrbMoonBossOneShot, OnlyAMoonHeadSpitsTheSwallowedOwnerOutAndGivesItTheStatuses) {
    for (bool moonhead : {true, false}) {
        SCOPED_TRACE(moonhead ? "a moon head" : "another swallower");
        Board w;
        Character* head = w.b.cat("Head", {7, 7}, 1);
        Character* boss = w.b.cat("Boss", {1, 1}, 1);
        // Kept through every recomputation of the numbers.
        if (moonhead) head->base_tags.push_back("moonhead");
        boss->base_tags.push_back("moonboss");
        head->tags = head->base_tags;
        boss->tags = boss->base_tags;
        ASSERT_NE(w.b.attach("ScaldingOrbMoonBossOneShot", w.o, "{ statuses { StrengthUp 2 } }"), nullptr);
        ASSERT_NE(w.b.apply("Consumed", w.o, 1, "", head), nullptr);
        ASSERT_NE(w.o->GetLiveComponent<Consumed>(), nullptr);
        // The turn controller, idle once the swallow has played, runs every character's idle upkeep.
        w.b.control->start_delay = -1.0;
        for (int i = 0; i < 300; ++i) w.b.frame();
        EXPECT_EQ(w.o->GetLiveComponent<Consumed>() == nullptr, moonhead) << "spat out";
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), moonhead ? 2 : 0);
    }
}

}  // namespace
}  // namespace campaign_linked_test
