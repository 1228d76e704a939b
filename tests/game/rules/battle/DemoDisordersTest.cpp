// The demo's disorders in play: the team's Pickle is paranoid and superstitious, the developer's
// board holds a mangy rat whose bite gives fleas that Marigold's mend cures, and the sleep demon's
// haunting leaves a disorder once its cast is over (the mangy rat also snaps at a bug that lands
// beside it). What a cat catches or counts is its record's, so a save keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/rules/cats/CatRecord.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "util/files/ByteStream.h"

using namespace brennic::characters;

namespace brennic::demo_battle::disorders_demo {
namespace {

template <class T>
bool carries(Character* c) {
    bool found = false;
    c->for_each_passive([&](Passive* p) { found = found || dynamic_cast<T*>(p) != nullptr; });
    return found;
}

void cast(DemoBattle& b, Character* who, const char* ability, iVec2D at) {
    Ability* a = who->FindAbility(ability, false);
    ASSERT_NE(a, nullptr) << ability;
    who->act_points = 1;
    who->DoAction(TurnAction::use_ability(a, at, at - who->position(), who));
    b.finish_casts();
    b.step(30);
}

cats::CatPassiveSlot slot(const Character* c, int i) { return c->cat->abilities.passive_slots[size_t(i)]; }

TEST(DemoDisorders, PickleTurnsOnWhoeverEndsAMoveBehindItAndCountsEverySpellItCasts) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* pickle = b.find("Pickle");
    ASSERT_NE(pickle, nullptr);
    ASSERT_NE(pickle->cat, nullptr);
    b.step();
    EXPECT_EQ(slot(pickle, 2), (cats::CatPassiveSlot{"Paranoid", 1}));
    EXPECT_EQ(slot(pickle, 3), (cats::CatPassiveSlot{"Superstitious", 1}));
    EXPECT_TRUE(carries<Paranoia>(pickle));
    EXPECT_TRUE(carries<Triskaidekaphobia>(pickle));

    // A rat that ends its move right behind Pickle is attacked for it; one in front is not.
    Character* rat = b.find("Rat(8,5)");
    ASSERT_NE(rat, nullptr);
    pickle->grid_object->Move({4, 6}, true, true);
    pickle->facing = {1, 0};
    struct Stop {
        iVec2D cell;
        bool attacked;
    };
    for (const Stop& k : {Stop{{5, 6}, false}, Stop{{4, 5}, false}, Stop{{3, 6}, true}}) {
        const size_t queued = b.control->actions.size();
        rat->grid_object->Move(k.cell, true, true);
        rat->EndMove(true);
        EXPECT_EQ(b.control->actions.size() > queued, k.attacked) << "stopping at " << k.cell.x << "," << k.cell.y;
        if (!k.attacked) continue;
        const int before = rat->health;
        EXPECT_TRUE(b.run_until([&] { return rat->health < before; }, 600)) << "Pickle's attack lands";
    }
    rat->grid_object->Move({8, 5}, true, true);

    // Each spell of Pickle's raises the count its record keeps; its basic attack does not.
    Character* foe = b.find("MangyRat(8,9)");
    ASSERT_NE(foe, nullptr);
    pickle->grid_object->Move(foe->position() + iVec2D{-1, 0}, true, true);
    cast(b, pickle, "Scratch", foe->position());
    EXPECT_EQ(slot(pickle, 3).level, 2);
    ASSERT_NE(pickle->basic_attack, nullptr);
    pickle->act_points = 1;
    pickle->DoAction(TurnAction::use_ability(pickle->basic_attack, foe->position(), {1, 0}, pickle));
    b.finish_casts();
    b.step(30);
    EXPECT_EQ(slot(pickle, 3).level, 2);
}

TEST(DemoDisorders, TheMangyRatsBiteGivesFleasThatHurtUntilMarigoldsMendCuresThem) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    Character* rat = b.find("MangyRat(8,9)");
    ASSERT_NE(rat, nullptr) << "the level places it";
    Character* bramble = b.find("Bramble");
    Character* marigold = b.find("Marigold");
    ASSERT_TRUE(bramble && marigold);
    b.step();
    bramble->grid_object->Move(rat->position() + iVec2D{-1, 0}, true, true);
    cast(b, rat, "FleaBite", bramble->position());
    int fleas = 0;
    for (int s : {2, 3}) fleas += slot(bramble, s).name == "Fleas";
    ASSERT_EQ(fleas, 1) << "the disease is in the cat's record";
    EXPECT_TRUE(carries<DamageIfDidntUseSpecificAbility>(bramble));

    // A flea stays to drink: a moment after the rat's own turn ends, the cat loses 1 and the rat
    // gains it.
    ASSERT_EQ(bramble->status_stacks("Leeches"), 1);
    rat->health = rat->max_health - 2;
    const int cat_before = bramble->health, rat_before = rat->health;
    passives::run_turn_end_hooks(rat);
    EXPECT_EQ(bramble->health, cat_before) << "a moment later";
    b.step(30);
    EXPECT_EQ(bramble->health, cat_before - 1);
    EXPECT_EQ(rat->health, rat_before + 1);

    // A turn without a scratch costs 1.
    int before = bramble->health;
    passives::run_turn_begin_hooks(bramble);
    passives::run_turn_end_hooks(bramble);
    b.step(30);
    EXPECT_EQ(bramble->health, before - 1);

    marigold->grid_object->Move(bramble->position() + iVec2D{-2, 0}, true, true);
    marigold->mana = std::max(marigold->mana, 4);
    cast(b, marigold, "Mend", bramble->position());
    for (int s : {2, 3}) EXPECT_NE(slot(bramble, s).name, "Fleas");
    EXPECT_FALSE(carries<DamageIfDidntUseSpecificAbility>(bramble)) << "the mend cured it";
    before = bramble->health;
    passives::run_turn_begin_hooks(bramble);
    passives::run_turn_end_hooks(bramble);
    b.step(30);
    EXPECT_EQ(bramble->health, before);
}

// The mangy rat snaps at a bug that ends a move beside it, and not at one farther off.
TEST(DemoDisorders, TheMangyRatSnapsAtABugThatLandsNearIt) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    Character* rat = b.find("MangyRat(8,9)");
    ASSERT_NE(rat, nullptr);
    ASSERT_TRUE(b.run_until([&] { return b.control->battle_began; }, 600));
    struct Landing {
        iVec2D offset;
        bool snapped;
    };
    for (const Landing& k : {Landing{{-2, 0}, false}, Landing{{-1, 0}, true}}) {
        Character* fly = spawn_near(b, "RotFly", {0, 0});
        ASSERT_NE(fly, nullptr);
        b.step();
        fly->grid_object->Move(rat->position() + k.offset, true, true);
        const size_t queued = b.control->actions.size();
        fly->EndMove(true);
        EXPECT_EQ(b.control->actions.size() > queued, k.snapped) << k.offset.x;
        if (k.snapped) {
            const int before = fly->health;
            EXPECT_TRUE(b.run_until([&] { return fly->dead || fly->health < before; }, 600)) << "the snap lands";
        }
        if (fly->grid_object && !fly->grid_object->removed) fly->grid_object->RemoveFromGrid(true);
        b.control->actions.clear();
    }
}

TEST(DemoDisorders, TheDemonsHauntingLeavesADisorderOfThePoolOnceItsCastIsOver) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    b.step();
    Character* soot = b.find("Soot");
    ASSERT_NE(soot, nullptr);
    Character* demon = spawn_near(b, "SleepParalysisDemon", soot->position() + iVec2D{1, 0});
    ASSERT_NE(demon, nullptr);
    b.step();
    ASSERT_EQ(slot(soot, 2).name, "None");
    cast(b, demon, "Haunt", soot->position());
    EXPECT_EQ(slot(soot, 2).name, "None") << "nothing while the cast may still go on";
    EXPECT_EQ(soot->status_stacks("GainDisorderFromPool_PostCast"), 1);
    // The battle's next idle moment, once its opening pause is over.
    ASSERT_TRUE(b.run_until([&] { return soot->status_stacks("GainDisorderFromPool_PostCast") == 0; }, 600));
    // Each disorder of the night terrors, by the class that does its work in battle.
    const std::map<std::string, int32_t> terrors = {{"Paranoid", class_id::Paranoia},
                                                   {"Restless", class_id::MoveRandomly},
                                                   {"Manic", class_id::Hypomania},
                                                   {"Ravenous", class_id::TheHunger},
                                                   {"Brittle", class_id::Scleroderma}};
    const auto kept = terrors.find(slot(soot, 2).name);
    ASSERT_NE(kept, terrors.end()) << slot(soot, 2).name;
    EXPECT_TRUE(soot->HasPassiveOfType(kept->second)) << kept->first;
    EXPECT_EQ(soot->status_stacks("GainDisorderFromPool_PostCast"), 0) << "the waiting status has ended";
}

// Pickle fights the whole alley with its two disorders; what it counted is in its record
// afterwards, and a save and a load of that record keep both disorders and the count.
TEST(DemoDisorders, ACatWithTwoDisordersKeepsThemAndItsCountThroughABattleAndASave) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* pickle = b.find("Pickle");
    ASSERT_NE(pickle, nullptr);
    CatData* record = pickle->cat;
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit)) << "the battle never ended";
    const std::vector<std::string>& trace = b.services.trace;
    const int casts = int(std::count_if(trace.begin(), trace.end(), [](const std::string& l) {
        return l.starts_with("Pickle Scratch ") || l.starts_with("Pickle Hiss");
    }));
    ASSERT_GT(casts, 0) << "the script has Pickle scratch";
    EXPECT_EQ(record->abilities.passive_slots[2], (cats::CatPassiveSlot{"Paranoid", 1}));
    EXPECT_EQ(record->abilities.passive_slots[3], (cats::CatPassiveSlot{"Superstitious", 1 + casts}));

    ByteStream out;
    ASSERT_TRUE(SerializeCatData(*record, out, false));
    CatData loaded;
    ByteStream in(out.data(), out.size());
    ASSERT_TRUE(SerializeCatData(loaded, in, false));
    EXPECT_EQ(loaded.abilities.passive_slots, record->abilities.passive_slots);
}

}  // namespace
}  // namespace brennic::demo_battle::disorders_demo
