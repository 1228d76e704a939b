// Flying bugs charmed and strengthened battle-wide, the lord of flies at a won battle's end, the rot
// that breeds flies and draws bugs and worms, the scaled allied fly and the object a mover leaves
// behind. Each is driven by the battle's own recomputes, refreshes, choices, turn ends, hits,
// moves, idle upkeeps and battle end.
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/passives/enemies/Flies.h"
#include "game/rules/passives/spawns/SpawnMeatOnMove.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

using battlefield::Faction;
using battlefield::TacticsLayer;

// The definitions the tests give their characters: flying, or not.
const char* kFlying = "{ properties { flying true } }";
const char* kWalking = "{ properties { flying false } }";

struct FlyBattle : BoundBattle {
    FlyBattle()
        : BoundBattle("Nudge { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type physical } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ") {}
    Character* creature(const std::string& name, iVec2D cell, int faction, bool bug, bool flying,
                        characters::CharacterKind kind = characters::CharacterKind::normal) {
        Character* c = cat(name, cell, faction);
        c->definition = &keep(flying ? kFlying : kWalking);
        if (bug) c->base_tags.push_back("bug");
        c->tags = c->base_tags;
        c->kind = kind;
        return c;
    }
    // A fish lying on the board as a pickup, tagged as food.
    Character* food(iVec2D cell) {
        Character* c = cat("Fish", cell, 0);
        c->base_tags.push_back("food");
        c->tags = c->base_tags;
        c->grid_object->layer = TacticsLayer::Pickups;
        return c;
    }
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*grid))
            if (c->name == name && c->grid_object && !c->grid_object->removed) out.push_back(c);
        return out;
    }
};

TEST(FliesAndRot, CharmedFlyingBugsFightForTheCharmerAndABossFlyAlone) {
    struct Row {
        const char* what;
        bool bug, flying;
        characters::CharacterKind kind;
        int faction_after;
        int icon;
    };
    const Row rows[] = {
        {"a flying bug", true, true, characters::CharacterKind::normal, 1, 29},
        {"a flying boss bug", true, true, characters::CharacterKind::boss, 3, 29},
        {"a walking bug", true, false, characters::CharacterKind::normal, 2, -1},
        {"a flying non-bug", false, true, characters::CharacterKind::normal, 2, -1},
    };
    for (const Row& r : rows) {
        FlyBattle b;
        Character* charmer = b.cat("Charmer", {1, 1}, 1);
        Character* c = b.creature("Fly", {5, 5}, 2, r.bug, r.flying, r.kind);
        b.frame();
        Passive* charm = b.attach("CharmAllFlies", charmer);
        ASSERT_NE(charm, nullptr);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, r.faction_after) << r.what;
        EXPECT_EQ(c->base_faction, 2) << r.what;
        EXPECT_EQ(charm->get_aura_icon_info(c).frame, r.icon) << r.what;
        // Gone with the charmer.
        charm->Remove();
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, 2) << r.what;
    }
}

// A charmed fly that the player would steer chooses by itself; the player's own cat does not.
TEST(FliesAndRot, ACharmedFlyOfThePlayersSideActsOnItsOwn) {
    FlyBattle b;
    Character* charmer = b.cat("Charmer", {1, 1}, 1);
    Character* fly = b.creature("Fly", {5, 5}, 1, true, true);
    Character* kitten = b.creature("Kitten", {1, 5}, 1, false, false);
    Character* rat = b.cat("Rat", {6, 5}, 2);
    (void)rat;
    for (Character* c : {fly, kitten}) c->brain = ai::make_brain("PlayerBrain", c, RukObject::load_from_text(""));
    b.frame();
    b.attach("CharmAllFlies", charmer);
    fly->brain->BeginTurn(0);
    const TurnAction chosen = fly->brain->GetChoice();
    EXPECT_EQ(chosen.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(chosen.ai_chosen, 1);
    kitten->brain->BeginTurn(0);
    EXPECT_NE(kitten->brain->GetChoice().kind(), TurnActionKind::UseAbility);
}

TEST(FliesAndRot, FlyingBugsBasicAttacksAloneHitHarder) {
    FlyBattle b;
    Character* owner = b.cat("Owner", {1, 1}, 1);
    Character* fly = b.creature("Fly", {5, 5}, 2, true, true);
    Character* rat = b.creature("Rat", {7, 7}, 2, false, true);
    Character* weak = b.creature("Weak", {3, 7}, 2, true, true);
    delete weak->basic_attack;
    weak->basic_attack = b.own(weak, "Nudge");
    b.frame();
    Passive* boost = attach_passive_at_level("FlyDamageIncrease", owner, 3);
    ASSERT_NE(boost, nullptr);
    for (Character* c : {fly, rat, weak}) b.refresh(c);
    EXPECT_EQ(fly->basic_attack->damage_instance.amount, 5);
    EXPECT_EQ(fly->spells[0]->damage_instance.amount, 3) << "its spell is left alone";
    EXPECT_EQ(rat->basic_attack->damage_instance.amount, 2) << "a non-bug's attack is left alone";
    EXPECT_EQ(weak->basic_attack->damage_instance.amount, 0) << "no damage stays none";
    EXPECT_EQ(boost->get_aura_icon_info(fly).frame, 43);
    EXPECT_EQ(boost->get_aura_icon_info(fly).stacks, 3);
    EXPECT_EQ(boost->get_aura_icon_info(rat).frame, -1);
}

TEST(FliesAndRot, ARottingCharacterBreedsAFlyAtEachTurnEndWhileOnTheBoardEvenDead) {
    FlyBattle b;
    Character* c = b.cat("Rotting", {4, 4}, 1);
    // A corpse nothing pops.
    c->base_corpse_health = 999999;
    b.frame();
    Status* rot = b.apply("Rot", c, 2);
    ASSERT_NE(rot, nullptr);
    b.end_turn(c);
    b.settle();
    std::vector<Character*> flies = b.named("RotFly");
    ASSERT_EQ(flies.size(), 1u);
    EXPECT_EQ(flies[0]->base_faction, Faction::Inverted(1));
    EXPECT_EQ(flies[0]->faction, Faction::Inverted(1));
    EXPECT_LE(std::abs(flies[0]->position().x - 4) + std::abs(flies[0]->position().y - 4), 1) << "next to the rot";
    EXPECT_EQ(c->status_stacks("Rot"), 1);
    // A corpse goes on rotting until its stacks are gone.
    b.hit(c, 100);
    ASSERT_TRUE(c->dead);
    ASSERT_FALSE(c->grid_object->removed) << "a corpse stays on the board";
    ASSERT_TRUE(b.grid->in_bounds(c->position()));
    EXPECT_EQ(c->status_stacks("Rot"), 1);
    b.end_turn(c);
    b.settle();
    EXPECT_EQ(b.named("RotFly").size(), 2u);
    EXPECT_EQ(c->status_stacks("Rot"), 0);
}

TEST(FliesAndRot, RotOffTheBoardBreedsNothingAndKeepsItsStacks) {
    FlyBattle b;
    Character* c = b.cat("Rotting", {4, 4}, 1);
    b.frame();
    b.apply("Rot", c, 2);
    c->grid_object->Move(battlefield::kOffMapCell, true, false);
    b.end_turn(c);
    b.settle();
    EXPECT_TRUE(b.named("RotFly").empty());
    EXPECT_EQ(c->status_stacks("Rot"), 2);
}

// Bugs and worms prefer the rotting character, and their ability blows on it are always critical.
TEST(FliesAndRot, BugsAndWormsGoForTheRotAndStrikeItCritically) {
    struct Row {
        const char* tag;
        bool with_ability;
        int health_lost;
        int taunt;
    };
    const Row rows[] = {{"bug", true, 4, 1}, {"worm", true, 4, 1}, {"bug", false, 2, 1}, {"rat", true, 2, 0}};
    for (const Row& r : rows) {
        FlyBattle b;
        Character* c = b.cat("Rotting", {4, 4}, 1);
        Character* biter = b.cat("Biter", {5, 4}, 2);
        biter->base_tags.push_back(r.tag);
        biter->tags = biter->base_tags;
        b.frame();
        const int before_taunt = biter->TauntPriority(c);
        b.apply("Rot", c, 5);
        EXPECT_EQ(biter->TauntPriority(c) - before_taunt, r.taunt) << r.tag;
        DamageInstance d;
        d.amount = 2;
        d.type = damage_type::physical;
        d.source = biter->grid_object;
        d.ability = r.with_ability ? biter->basic_attack : nullptr;
        d.cant_miss = true;
        d.id = DamageInstance::NextID();
        const int before = c->health;
        c->ReceiveDamage(d);
        EXPECT_EQ(before - c->health, r.health_lost) << r.tag << (r.with_ability ? " with its ability" : " bare");
    }
}

TEST(FliesAndRot, TheScaledRotFlyGrowsWithItsAmount) {
    struct Row {
        int amount;
        int damage_bonus;
        int extra_health;
        int size;
    };
    // Size 0: no size of its own.
    const Row rows[] = {{1, -1, 0, 0}, {2, 0, 1, 111}, {10, 8, 9, 200}, {14, 12, 13, 200}};
    for (const Row& r : rows) {
        test::InstalledCharacters fly_content("AllyRotFly { properties { tags [bug] flying true base_health 4 } }");
        FlyBattle b;
        Character* target = b.cat("Target", {4, 4}, 2);
        Character* caster = b.cat("Caster", {1, 1}, 1);
        b.frame();
        b.apply("SpawnScaledRotFly", target, r.amount, "", caster);
        b.frame();
        std::vector<Character*> flies = b.named("AllyRotFly");
        ASSERT_EQ(flies.size(), 1u) << r.amount;
        Character* fly = flies[0];
        EXPECT_FALSE(fly->dead) << r.amount;
        EXPECT_TRUE(is_flying_bug(*fly));
        EXPECT_EQ(fly->faction, 1) << "the caster's side";
        EXPECT_EQ(fly->base_faction, 1);
        EXPECT_LE(std::abs(fly->position().x - 4) + std::abs(fly->position().y - 4), 1) << "next to the target";
        int damage = 0, health = 0;
        fly->for_each_passive([&](Passive* p) {
            if (p->has_type(class_id::AddDamage)) damage += p->stacks;
            if (p->has_type(class_id::AddMaxHealth)) health += p->stacks;
        });
        EXPECT_EQ(damage, r.damage_bonus) << r.amount;
        EXPECT_EQ(health, r.extra_health) << r.amount;
        EXPECT_EQ(fly->status_stacks("SizeScalePercent"), r.size) << r.amount;
    }
}

TEST(FliesAndRot, AMoverLeavesOneObjectPerIdlePeriodOnAnEmptyCellItLeft) {
    FlyBattle b;
    Character* c = b.cat("Butcher", {2, 2}, 1);
    Character* other = b.cat("Other", {2, 6}, 1);
    b.frame();
    ASSERT_NE(b.attach("SpawnMeatOnMove", c, "{ object Meat }"), nullptr);
    b.frame();
    b.walk(c, {3, 2});
    b.walk(c, {4, 2});
    std::vector<Character*> meat = b.named("Meat");
    ASSERT_EQ(meat.size(), 1u) << "one per idle period";
    EXPECT_EQ(meat[0]->position(), (iVec2D{2, 2}));
    c->idle_upkeep();
    b.walk(c, {5, 2});
    EXPECT_EQ(b.named("Meat").size(), 2u);
    EXPECT_EQ(b.named("Meat")[1]->position(), (iVec2D{4, 2}));
    // Another character on the cell it leaves: nothing is left there.
    c->idle_upkeep();
    other->grid_object->Move({5, 2}, true, false);
    c->grid_object->Move({6, 2}, false, false);
    EXPECT_EQ(b.named("Meat").size(), 2u) << "the cell it left is taken";
}

TEST(FliesAndRot, AWonBattleTurnsTheFoodIntoAlliedFliesAndRecruitsTheFlyingBugs) {
    FlyBattle b;
    Character* duke = b.cat("Duke", {1, 1}, 1);
    Character* food = b.food({5, 5});
    Character* not_food = b.cat("Stone", {7, 7}, 0);
    not_food->grid_object->layer = TacticsLayer::Pickups;
    Character* wild_bug = b.creature("Gnat", {8, 2}, 2, true, true);
    Character* rat = b.creature("Rat", {8, 4}, 2, false, false);
    b.frame();
    b.attach("DukeOfFlies", duke);
    // A gnat of the player's side, and the rat left on its own side.
    wild_bug->base_faction = wild_bug->faction = wild_bug->native_faction = 1;
    battlefield::AdventureState& adventure = battlefield::battle_services(*b.director).adventure;
    const size_t familiars = adventure.familiars.size();
    for (Character* c : battlefield::scene_characters(*b.grid)) c->OnBattleEnd(true);
    b.settle();
    EXPECT_TRUE(food->dead);
    EXPECT_TRUE(food->grid_object->removed);
    EXPECT_FALSE(not_food->grid_object->removed) << "only food is eaten";
    std::vector<Character*> flies = b.named("AllyRotFly");
    ASSERT_EQ(flies.size(), 1u);
    EXPECT_EQ(flies[0]->base_faction, 1);
    EXPECT_GE(wild_bug->familiar_index, 0) << "the flying bug is recruited";
    EXPECT_EQ(rat->familiar_index, -1);
    EXPECT_EQ(adventure.familiars.size(), familiars + 1);
}

// A lost battle feeds no flies.
TEST(FliesAndRot, ALostBattleLeavesTheFood) {
    FlyBattle b;
    Character* duke = b.cat("Duke", {1, 1}, 1);
    Character* food = b.food({5, 5});
    b.frame();
    b.attach("DukeOfFlies", duke);
    for (Character* c : battlefield::scene_characters(*b.grid)) c->OnBattleEnd(false);
    EXPECT_FALSE(food->dead);
    EXPECT_TRUE(b.named("AllyRotFly").empty());
}

}  // namespace
}  // namespace bound_test
