// Reading a definition, the checks before a cast (each refusal names its reason), payment, and
// the hits of a cast: knockback directions, pull distances, splash choice and the range bonus.
#include "tests/game/rules/abilities/AbilityFixture.h"

#include <set>
#include <sstream>
#include <typeinfo>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "game/rules/abilities/AbilityKinds.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "util/core/Random.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/battlefield/TacticsTile.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace ability_test {
namespace {

TEST(AbilityDefinition, CostAndTargetKeysTakeTheirDefaultsAndOverrides) {
    AbilityBattle b(R"(
        Plain { }
        Cantrip { cost { act_points 2 cantrip true } }
        Infinite { cost { infcantrip true } }
        Once { cost { uses_per_fight 4 once_per_fight true } }
        Multi { target { multihit_min 1 multihit_max 5 multihit 3 max_aoe 40 range_symmetry sideways } }
        Bare { target { } }
        Level12 { }
        Formula { cost { mana "str + 2" act_points "50%" } target { max_range "level * 2" } }
        Water { target { target_requires_element water } }
    )");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->stats[Character::kStr] = 7;
    Ability* plain = b.give(c, "Plain");
    EXPECT_EQ(plain->cost_info.act_points, 1);
    EXPECT_EQ(plain->cost_info.charge, 0);
    EXPECT_EQ(plain->cost_info.durability, 0);
    EXPECT_EQ(plain->level, 1);
    EXPECT_EQ(plain->ai_ability, plain);
    Ability* cantrip = b.give(c, "Cantrip");
    EXPECT_EQ(cantrip->cost_info.act_points, 0);
    EXPECT_EQ(cantrip->cost_info.charge, 1);
    EXPECT_EQ(b.give(c, "Infinite")->cost_info.charge, 0);
    EXPECT_EQ(b.give(c, "Once")->cost_info.uses_per_fight, 1);
    Ability* multi = b.give(c, "Multi");
    EXPECT_EQ(multi->target_info.multihit_min, 3);
    EXPECT_EQ(multi->target_info.multihit_max, 3);
    EXPECT_EQ(multi->target_info.max_aoe, 30);
    EXPECT_EQ(multi->target_info.range_symmetry, SymmetryMode::eight_way) << "an unknown word";
    EXPECT_EQ(b.give(c, "Bare")->target_info.range_symmetry, SymmetryMode::none) << "a missing key";
    EXPECT_EQ(b.give(c, "Level12")->level, 12);
    Ability* formula = b.give(c, "Formula");
    EXPECT_EQ(formula->cost_info.mana, 9);
    EXPECT_EQ(formula->cost_info.act_points, 0) << "50% is 0.5, floored";
    EXPECT_EQ(formula->target_info.max_range, 2);
    Ability* water = b.give(c, "Water");
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::water));
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::greater_water));
    EXPECT_TRUE(water->target_info.target_requires_element.has(Element::lesser_water));
}

// 0/0 is NaN, and a NaN clamps to the low end as in every other formula of the game: an ability
// made the cost of nothing but NaN.
TEST(AbilityDefinition, AClampOfNaNInAFormulaGivesItsLowEnd) {
    AbilityBattle b(R"ruk(
        Clamped { cost { mana "clamp(str/lck, 1, 5)" act_points "clamp(str + 9, 1, 5)" } target { max_range "max(str/lck, 2)" } }
    )ruk");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->stats[Character::kStr] = 0;
    c->stats[Character::kLck] = 0;
    Ability* clamped = b.give(c, "Clamped");
    EXPECT_EQ(clamped->cost_info.mana, 1);
    EXPECT_EQ(clamped->cost_info.act_points, 5);
    EXPECT_EQ(clamped->target_info.max_range, 2);
}

// The data may name any of the 36 weight functions of the AI, the last two included; a name
// outside the list keeps the function chosen before.
TEST(AbilityDefinition, EveryNamedAIWeightIsChosenAndAnUnknownNameKeepsThePrevious) {
    for (std::string_view name : kAIWeightNames) {
        AbilityBattle b(std::string("A { damage_instance { damage 1 custom_additional_ai_weight ") + std::string(name) + " } }");
        Ability* a = b.give(b.add_character("C", {1, 1}, 1), "A");
        EXPECT_TRUE(a->custom_ai_weight) << name;
        EXPECT_EQ(a->custom_ai_weight_name, name);
    }
    AbilityBattle b("Far { damage_instance { damage 1 custom_additional_ai_weight target_farthest } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "Far");
    // A target weight: a million per cell of distance from the caster on the target call, and
    // nothing on a hit-cell call.
    EXPECT_EQ(a->custom_ai_weight(a->damage_instance, {4, 5}, {1, 0}, true), 999999.0 * 7);
    EXPECT_EQ(a->custom_ai_weight(a->damage_instance, {4, 5}, {1, 0}, false), 0.0);
    b.definitions = RukObject::load_from_text("Far { damage_instance { damage 1 custom_additional_ai_weight pet_the_cat } }");
    a->data = &b.definitions.child("Far");
    a->refresh_data();
    EXPECT_EQ(a->custom_ai_weight_name, "target_farthest");
    EXPECT_TRUE(a->custom_ai_weight);
}

// A named AI weight called for one damage record at a cell, as a hit cell or as the target,
// facing right, and what it must score.
struct WeightRow {
    const char* name;
    const DamageInstance* damage;
    iVec2D cell;
    bool target_call;
    double expected;
};

template <size_t N> void expect_weights(const WeightRow (&rows)[N]) {
    for (const WeightRow& r : rows) {
        const AIWeightFunction f = ai_weight_function(r.name);
        ASSERT_TRUE(f) << r.name;
        EXPECT_DOUBLE_EQ(f(*r.damage, r.cell, {1, 0}, r.target_call), r.expected)
            << r.name << " at " << r.cell.x << "," << r.cell.y << (r.target_call ? " (target)" : " (hit cell)");
    }
}

// An ability's damage objects are read by the damage record's own decoder, with the ability's
// formulas: every key that decoder knows reaches the ability's instances, "amount" is not one.
TEST(AbilityDefinition, DamageObjectsAreReadByTheDamageRecordsDecoderWithTheAbilitysFormulas) {
    struct Row {
        const char* object;
        int32_t amount;
        bool is_damage, is_heal, no_amount;
        int32_t min_amount;
    };
    const Row rows[] = {
        {"{ damage \"str - 4\" }", 3, true, false, false, 1},
        {"{ damage \"str - 9\" }", 1, true, false, false, 1},  // below 1 and not "0": 1
        {"{ damage 0 }", 0, false, false, true, 0},
        {"{ heal 4 }", -4, false, true, false, 1},
        {"{ damage 5 heal 2 }", -2, false, true, false, 1},
        {"{ damage 5 heal 2 raw_damage 0 }", 0, true, false, false, 0},
        {"{ amount 5 }", 0, false, false, false, 1},
    };
    for (const Row& r : rows) {
        AbilityBattle b(std::string("Hit3 { damage_instance ") + r.object + " }");
        Character* c = b.add_character("C", {1, 1}, 1);
        c->stats[Character::kStr] = 7;
        Ability* a = b.give(c, "Hit3");
        const DamageInstance& d = a->damage_instance;
        EXPECT_EQ(d.amount, r.amount) << r.object;
        EXPECT_EQ(d.is_damage, r.is_damage) << r.object;
        EXPECT_EQ(d.is_heal, r.is_heal) << r.object;
        EXPECT_EQ(d.no_amount, r.no_amount) << r.object;
        EXPECT_EQ(d.min_amount, r.min_amount) << r.object;
        EXPECT_TRUE(d.from_data) << r.object;
        EXPECT_EQ(d.source, c->grid_object) << r.object;
    }
    AbilityBattle b(R"(Sharp { damage_instance { damage 2 crit_chance "25%" piercing true type ranged
                                                  makes_contact false hit_animation_alt Flinch layer gas } })");
    const DamageInstance& d = b.give(b.add_character("C", {1, 1}, 1), "Sharp")->damage_instance;
    EXPECT_DOUBLE_EQ(d.crit_chance, 0.25);
    EXPECT_TRUE(d.piercing);
    EXPECT_TRUE(d.ranged);
    EXPECT_EQ(d.type, damage_type::physical);
    EXPECT_TRUE(d.no_contact);
    ASSERT_NE(d.hit_animation_alt, nullptr);
    EXPECT_STREQ(d.hit_animation_alt, "Flinch");
    EXPECT_EQ(d.layer, static_cast<uint8_t>(TacticsLayer::Gas));
}

// The weights as the AI's table gives them, each on the kind of call it answers and 0 on the
// other, on a field of: the caster (1, 1); an enemy (4, 4); a hurt ally (2, 6) missing 4 health;
// a bomb (6, 2); the moon head (7, 7); a pill (0, 8); a rock object (3, 8).
TEST(AbilityDefinition, NamedAIWeightsScoreTheirCallsByTheAIsTable) {
    AbilityBattle b;
    Character* caster = b.add_character("C", {1, 1}, 1);
    Character* enemy = b.add_character("E", {4, 4}, 2);
    Character* hurt = b.add_character("A", {2, 6}, 1);
    hurt->health = 6;
    auto tagged = [&](const char* name, iVec2D cell, const char* tag) {
        Character* c = b.add_character(name, cell, 0);
        c->tags = {tag};
        return c;
    };
    tagged("Bomb", {6, 2}, "bomb");
    tagged("Moon", {7, 7}, "moonhead");
    tagged("Pill", {0, 8}, "pill");
    tagged("Rock", {3, 8}, "rock")->kind = CharacterKind::object;
    DamageInstance hit;
    hit.source = caster->grid_object;
    hit.amount = 3;
    DamageInstance heal = hit;
    heal.amount = -3;
    const WeightRow rows[] = {
        {"tile_exists", &hit, {5, 5}, false, 1.0},
        {"tile_exists", &hit, {5, 5}, true, 0.0},
        {"target_farthest", &hit, {4, 5}, true, 999999.0 * 7},
        {"target_closest", &hit, {4, 5}, true, 29999970.0 - 999999.0 * 7},
        {"avoid_target_map_top", &hit, {9, 8}, true, -999999.0},
        {"avoid_target_map_top", &hit, {8, 8}, true, 0.0},
        {"tile_close_to_enemy", &hit, {4, 6}, false, 98.0},
        {"tile_close_to_enemy_soft", &hit, {4, 6}, false, 0.098},
        {"favor_tile_far_away", &hit, {4, 6}, false, 8.0},
        {"must_heal_most_missing_health", &heal, {2, 6}, false, 5.0},
        {"must_heal_most_missing_health", &heal, {3, 6}, false, -9999.0},
        {"must_heal_most_missing_health", &hit, {2, 6}, false, 0.0},
        {"spread_grenades", &hit, {6, 2}, true, -50.0},
        {"spread_grenades", &hit, {6, 4}, true, -30.0},
        {"moonhead_punchself", &hit, {7, 7}, false, 999999.0},
        {"moonhead_punchself", &hit, {7, 8}, false, 555455.0},
        {"pills_only", &hit, {0, 8}, false, 999999.0},
        {"pills_only", &hit, {0, 7}, false, -9999.0},
        {"dont_target_rock", &hit, {3, 8}, true, -999999.0},
        {"downrank_hitrock_slightly", &hit, {3, 8}, true, -0.1},
        {"thiefcat_roll", &hit, {4, 9}, true, 5.0},
        {"teslacoil_priorities", &hit, {4, 4}, true, 90.0},
        {"teslacoil_priorities", &hit, {5, 5}, true, 0.0},
        {"teslacoil_priorities", &hit, {5, 5}, false, 0.0},
    };
    expect_weights(rows);
    // Standing in something that conducts marks the enemy's cell for the tesla coil.
    enemy->grid_object->conductive = 1;
    EXPECT_DOUBLE_EQ(ai_weight_function("teslacoil_priorities")(hit, {4, 4}, {1, 0}, true), 100.0);
}

// The map's top and the middle of its left edge are the board's own: the top is the three cells
// nearest its far corner, and a toss towards the left edge measures from that edge's middle with a
// reach of the board's width and depth. The caster (1, 1) has an enemy beside it at (2, 1).
TEST(AbilityDefinition, TheMapTopAndTheLeftEdgeOfTheWeightsAreTheBoardsOwn) {
    struct Row {
        uint32_t w, h;
        const char* name;
        iVec2D cell;
        double expected;
    };
    const Row rows[] = {
        {10, 10, "avoid_target_map_top", {9, 8}, -999999.0},
        {10, 10, "avoid_target_map_top", {8, 8}, 0.0},
        {14, 10, "avoid_target_map_top", {9, 8}, 0.0},
        {14, 10, "avoid_target_map_top", {12, 8}, 0.0},
        {14, 10, "avoid_target_map_top", {13, 8}, -999999.0},
        {8, 6, "avoid_target_map_top", {6, 4}, 0.0},
        {8, 6, "avoid_target_map_top", {7, 4}, -999999.0},
        // The edge's middle (0, 4) and (0, 5): the target on it, the enemy 5 away.
        {10, 10, "toss_towards_bottomleft", {0, 5}, (20.0 + 5 * 0.01) * 1000.0},
        // (0, 3) and (0, 4): the target 1 away, the enemy 4.
        {14, 8, "toss_towards_bottomleft", {0, 5}, (22.0 - 1.0 + 4 * 0.01) * 1000.0},
    };
    for (const Row& r : rows) {
        AbilityBattle b;
        b.grid->resize(r.w, r.h);
        Character* caster = b.add_character("C", {1, 1}, 1);
        b.add_character("E", {2, 1}, 2);
        DamageInstance hit;
        hit.source = caster->grid_object;
        hit.amount = 3;
        EXPECT_DOUBLE_EQ(ai_weight_function(r.name)(hit, r.cell, {1, 0}, true), r.expected)
            << r.name << " on " << r.w << "x" << r.h << " at " << r.cell.x << "," << r.cell.y;
    }
}

// The weights that read a partner, forms, a possession victim, a cracked head, coins, dust and
// traps, on a field of: the caster (1, 1) with its buddy (5, 5) and an enemy beside it (2, 1);
// a bird-form changer (7, 1); player cats (3, 3) and (6, 3), the second remembered by the
// caster's tracker, and a player cat's body (8, 8); a dusty gas cloud (8, 2) and a dusty walker
// (8, 3); an allied trap (0, 4) and a hostile one (0, 6).
TEST(AbilityDefinition, WeightsOfPartnersFormsPossessionCoinsDustAndTrapsFollowTheAIsTable) {
    AbilityBattle b;
    Character* caster = b.add_character("C", {1, 1}, 1);
    Character* buddy = b.add_character("B", {5, 5}, 1);
    b.add_character("E", {2, 1}, 2);
    b.scene->AddComponent<Buddy>(caster->entity)->buddy = PooledHandle<Character>(buddy);
    b.scene->AddComponent<FormChanger>(b.add_character("F", {7, 1}, 2)->entity)->current_form = "bird";
    auto player_cat = [&](iVec2D cell) {
        Character* c = b.add_character("P", cell, 1);
        c->is_player_cat = c->has_cat_data = true;
        return c;
    };
    Character* first_cat = player_cat({3, 3});
    Character* remembered = player_cat({6, 3});
    player_cat({8, 8})->dead = true;
    b.scene->AddComponent<Dybbuk1HPTracker>(caster->entity)->tracked = PooledHandle<Character>(remembered);
    Character* cloud = b.add_character("G", {8, 2}, 0);
    cloud->grid_object->layer = TacticsLayer::Gas;
    cloud->flags.set(static_cast<size_t>(Element::dust));
    b.add_character("W", {8, 3}, 0)->flags.set(static_cast<size_t>(Element::dust));
    SpawnTile("DamageTrap", b.scene, {0, 4})->faction = 1;
    SpawnTile("DamageTrap", b.scene, {0, 6})->faction = 2;

    DamageInstance hit;
    hit.source = caster->grid_object;
    hit.amount = 3;
    const RukObject bird = RukObject::load_from_text("form bird");
    const RukObject fish = RukObject::load_from_text("form fish");
    DamageInstance to_bird = hit, to_fish = hit;
    to_bird.AddEffect({"FormChange", 1, 1.0, &bird});
    to_fish.AddEffect({"FormChange", 1, 1.0, &fish});
    const WeightRow rows[] = {
        {"must_target_buddy", &hit, {5, 5}, false, 999999.0},
        {"must_target_buddy", &hit, {5, 6}, false, -999990.0},
        {"must_not_target_buddy", &hit, {5, 5}, false, -999999.0},
        {"must_not_target_buddy", &hit, {5, 6}, false, 0.0},
        // The enemy beside the caster is 7 from the buddy; the target cell 1.
        {"toss_towards_buddy", &hit, {5, 6}, true, (7 * 0.01 + 19.0) * 1000.0},
        {"toss_towards_buddy", &hit, {5, 6}, false, 0.0},
        {"no_redundant_formchange", &to_bird, {7, 1}, false, -999999.0},
        {"no_redundant_formchange", &to_fish, {7, 1}, false, 0.0},
        {"no_redundant_formchange", &to_bird, {7, 2}, false, 0.0},
        // A player cat's body first, then the remembered cat, then other free cats, each less
        // its distance.
        {"dybbuk_possession", &hit, {8, 8}, false, 999999.0 - 14},
        {"dybbuk_possession", &hit, {6, 3}, false, 950000.0 - 7},
        {"dybbuk_possession", &hit, {3, 3}, false, 900000.0 - 4},
        {"dybbuk_possession", &hit, {2, 1}, false, 600000.0 - 1},
        {"dybbuk_possession", &hit, {4, 4}, false, 0.0},
        {"moonhead_use_if_cracked", &hit, {4, 4}, false, 10.0},
        {"no_coins_on_map", &hit, {4, 4}, false, 0.0},
        {"tile_has_no_dust", &hit, {8, 2}, false, 0.0},
        {"tile_has_no_dust", &hit, {8, 3}, false, 0.3},
        {"tile_has_no_known_traps", &hit, {0, 4}, false, -100.0},
        {"tile_has_no_known_traps", &hit, {0, 6}, false, 0.0},
    };
    expect_weights(rows);
    // With one free cat left the remembered one is only another body.
    first_cat->is_player_cat = false;
    EXPECT_DOUBLE_EQ(ai_weight_function("dybbuk_possession")(hit, {6, 3}, {1, 0}, false), 600000.0 - 7);
    // An uncracked head holds the ability back on every kind of call; a cracked one lets it go.
    auto* head = b.scene->AddComponent<MoonHeadCrackedVisual>(caster->entity);
    for (bool target_call : {false, true})
        EXPECT_DOUBLE_EQ(ai_weight_function("moonhead_use_if_cracked")(hit, {4, 4}, {1, 0}, target_call), -999999.0);
    head->cracked = true;
    EXPECT_DOUBLE_EQ(ai_weight_function("moonhead_use_if_cracked")(hit, {4, 4}, {1, 0}, true), 10.0);
    b.scene->AddComponent<CoinPickup>(b.scene->create_entity());
    EXPECT_DOUBLE_EQ(ai_weight_function("no_coins_on_map")(hit, {4, 4}, {1, 0}, false), -100.0);
}

TEST(AbilityDefinition, TemporaryStatusesTakeEveryFormADamageRecordsStatusTakes) {
    AbilityBattle b(R"(
        A { temporary_effects { Bleed 3 Poison [2, 0.5] Burn { stacks "1 + 1" chance "25%" } Weakness { } } }
    )");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "A");
    struct Want {
        const char* name;
        int32_t stacks;
        double chance;
    };
    const Want want[] = {{"Bleed", 3, 1.0}, {"Poison", 2, 0.5}, {"Burn", 2, 0.25}, {"Weakness", 1, 1.0}};
    ASSERT_EQ(a->temporary_statuses.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_STREQ(a->temporary_statuses[i].name, want[i].name);
        EXPECT_EQ(a->temporary_statuses[i].stacks, want[i].stacks) << want[i].name;
        EXPECT_DOUBLE_EQ(a->temporary_statuses[i].chance, want[i].chance) << want[i].name;
    }
}

// Content loading leaves such definitions out; one that reaches an ability all the same loses
// only the unknown word or the broken formula, and the game runs on.
TEST(AbilityDefinition, AnUnknownRestrictionOrABrokenFormulaIsIgnoredWithoutEndingTheGame) {
    AbilityBattle b("Bad { cost { mana \"str * (\" } target { max_range 3 restrictions [must_have_enemy must_fly] } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    b.add_character("Foe", {3, 1}, 2);
    b.add_character("Friend", {1, 3}, 1);
    Ability* a = b.give(c, "Bad");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->cost_info.mana, 0) << "the broken formula gives the key's default";
    EXPECT_EQ(text(a->TargetTiles()), text({{3, 1}})) << "the known restriction still holds";
    const auto problems = ability_definition_problems(b.definitions.child("Bad"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], (std::pair<std::string, std::string>{"target.restrictions", "unknown restriction \"must_fly\""}));
    EXPECT_EQ(problems[1], (std::pair<std::string, std::string>{"cost.mana", "the formula \"str * (\" does not compile"}));
}

// Every ability class by its exact name, with the flags its class forces whatever the definition
// says; a named class that is none of them is warned of and builds nothing, and a definition
// without a class is the plain ability.
TEST(AbilityDefinition, EveryAbilityClassBuildsByNameWithItsForcedFlags) {
    test::WarningCapture warnings;
    AbilityBattle b("Plain { meta { is_move false } target { low_gravity_boostable false } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    const RukObject& plain = b.definitions.child("Plain");
    const std::set<std::string_view> dashes = {"BounceDashAbility", "DashAttackAbility", "FullyAnimatedDashAttackAbility",
                                               "PierceDashAbility", "TrampleDashAbility"};
    const std::set<std::string_view> moves = {"MoveAbility", "SwapperAbility", "TeleportAbility"};
    const std::set<std::string_view> boosted = {"KaijuSpinThrowAbility", "MultiTargetRangedAttackAbility"};
    std::vector<std::string_view> names = ability_class_names();
    EXPECT_EQ(names.size(), 27u);
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        std::unique_ptr<Ability> a = construct_ability(std::string(name), c, plain, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->is_dash, dashes.count(name) > 0);
        EXPECT_EQ(a->is_move, moves.count(name) > 0);
        EXPECT_EQ(a->is_teleport, name == "SwapperAbility" || name == "TeleportAbility");
        EXPECT_EQ(a->low_gravity_boostable, boosted.count(name) > 0);
    }
    EXPECT_NE(dynamic_cast<DashAttackAbility*>(construct_ability("FullyAnimatedDashAttackAbility", c, plain, nullptr).get()),
              nullptr);
    EXPECT_TRUE(warnings.texts.empty());
    for (const char* name : {"Ability", "moveability", "MoveAbility ", ""}) {
        EXPECT_EQ(construct_ability(name, c, plain, nullptr), nullptr) << name;
        EXPECT_EQ(warnings.count_containing("NO ABILITY NAMED " + std::string(name)), name[0] ? 1u : 4u) << name;
    }
    // A definition without a class is the plain ability, from the content's lookup as from the
    // name its callers pass; the same words over a definition that names a class are no class.
    warnings.texts.clear();
    for (const char* name : {"None", "none"}) {
        std::unique_ptr<Ability> a = construct_ability(name, c, plain, nullptr);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(typeid(*a), typeid(Ability)) << name;
    }
    std::unique_ptr<Ability> from_content = create_ability(c, "Plain", nullptr);
    ASSERT_NE(from_content, nullptr) << "the content's definition names no class";
    EXPECT_EQ(typeid(*from_content), typeid(Ability));
    EXPECT_FALSE(from_content->is_move) << "its meta says so";
    EXPECT_TRUE(warnings.texts.empty());
    const RukObject named_none = RukObject::load_from_text("N { class None }");
    EXPECT_EQ(construct_ability("None", c, named_none.child("N"), nullptr), nullptr);
    EXPECT_EQ(warnings.count_containing("NO ABILITY NAMED None"), 1u);
    // Content loading leaves a definition with an unknown class out, naming its key.
    const RukObject bad = RukObject::load_from_text("Typo { class MeleAttackAbility }");
    const auto problems = ability_definition_problems(bad.child("Typo"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (std::pair<std::string, std::string>{"class", "no ability class named \"MeleAttackAbility\""}));
    EXPECT_TRUE(ability_definition_problems(RukObject::load_from_text("Ok { class MeleeAttackAbility }").child("Ok")).empty());
}

// A passive of the caster (borrowing a class name of the table) that hears what a cast pays and
// each of its hits: it raises the act-point price it is told of, and skips the first hit of
// every cast.
class AllSpellsCostActPoints : public DeriveComponentWithBoilerplate<AllSpellsCostActPoints, Passive, 227> {
public:
    void OnSpendActionPoint(Ability*, int& points) override {
        heard.push_back("act " + std::to_string(points));
        ++points;
    }
    void OnSpendMovePoint(Ability*, int& points) override { heard.push_back("move " + std::to_string(points)); }
    void OnAbilityHit(Ability* ability) override {
        heard.push_back("hit");
        if (ability->hit_counter == 0) ability->skip_next_hit = true;
    }
    std::vector<std::string> heard;
};

// A passive that adds a fixed bonus to every damage record of an ability while it refreshes.
class BoostWeaponDamage : public DeriveComponentWithBoilerplate<BoostWeaponDamage, Passive, 383> {
public:
    void OnRefreshAbility(Ability* ability) override {
        for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage}) {
            seen_in_refresh = seen_in_refresh || d->in_refresh;
            d->BoostDamage(bonus);
        }
    }
    int32_t bonus = 0;
    bool seen_in_refresh = false;
};

TEST(AbilityDefinition, PassivesAdjustTheDamageOfARefreshWithoutTheSignRulesAndTheMinimumHoldsAfter) {
    struct Case {
        const char* definition;
        int32_t bonus;
        int32_t damage, splash;
    };
    const Case cases[] = {
        // Inside a refresh a zero amount takes the bonus; outside it a zero never moves.
        {"{ damage_instance { raw_damage 0 } splash_damage { raw_damage 0 } }", 2, 2, 2},
        // A raw amount may fall to its minimum of 0; the sign rules would have kept 1.
        {"{ damage_instance { raw_damage 3 } }", -5, 0, 0},
        // A plain damage keeps at least 1, a plain heal heals at least 1.
        {"{ damage_instance { damage 3 } splash_damage { heal 2 } }", -5, 1, -1},
        {"{ damage_instance { damage 3 } }", 4, 7, 0},
        // A record that may not be modified keeps what it decoded.
        {"{ damage_instance { raw_damage 0 disallow_modifications true } }", 2, 0, 0},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A ") + k.definition);
        Character* c = b.add_character("C", {1, 1}, 1);
        auto* boost = b.scene->AddComponent<BoostWeaponDamage>(c->entity);
        boost->init(1, nullptr, true);
        boost->bonus = k.bonus;
        c->mark_passives_dirty();
        Ability* a = b.give(c, "A");
        ++c->ability_state.refresh_counter;
        a->RefreshIfStale();
        EXPECT_EQ(a->damage_instance.amount, k.damage) << k.definition;
        EXPECT_EQ(a->splash_damage.amount, k.splash) << k.definition;
        EXPECT_FALSE(a->damage_instance.in_refresh || a->splash_damage.in_refresh || a->self_damage.in_refresh)
            << k.definition;
        const bool kept = std::string(k.definition).find("disallow_modifications") != std::string::npos;
        EXPECT_EQ(boost->seen_in_refresh, !kept) << k.definition;
    }
}

TEST(AbilityCast, PassivesHearThePointsPaidAndEveryHitAndMaySkipOne) {
    AbilityBattle b(R"(
        Twice { class AOESpellAbility cost { act_points 1 move_points 2 } damage_instance { damage 3 }
                target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 multihit 2 } }
        Free { class AOESpellAbility cost { act_points 0 } damage_instance { damage 3 } target { min_range 1 max_range 1 } }
    )");
    Character* caster = b.add_character("C", {1, 1}, 1);
    Character* victim = b.add_character("V", {2, 1}, 2);
    victim->facing = {-1, 0};
    caster->act_points = 2;
    caster->move_points = 2;
    auto* listener = b.scene->AddComponent<AllSpellsCostActPoints>(caster->entity);
    listener->init(1, nullptr, true);
    caster->mark_passives_dirty();
    Ability* twice = b.give(caster, "Twice");
    caster->DoAction(TurnAction::use_ability(twice, {2, 1}, {1, 0}, caster));
    b.settle();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"act 1", "move 2", "hit", "hit"}));
    EXPECT_EQ(caster->act_points, 1) << "the points were taken before the passives spoke";
    EXPECT_EQ(twice->cost_info.act_points, 2) << "what the passive raised is the ability's own price";
    EXPECT_EQ(victim->health, 7) << "the first of the two hits was skipped";

    listener->heard.clear();
    Ability* free = b.give(caster, "Free");
    ASSERT_TRUE(free->PayCost());
    EXPECT_TRUE(listener->heard.empty()) << "no points, no point hooks";
}

TEST(AbilityCast, EachRefusalNamesTheConditionThatFails) {
    struct Case {
        const char* definition;
        std::function<void(Character*)> set_up;
        const char* reason;
    };
    const Case cases[] = {
        {"{ }", nullptr, ""},
        {"{ cost { cant_cast true } }", nullptr, "cant_cast"},
        {"{ cost { enabled_formula 0 } }", nullptr, "enabled_formula"},
        {"{ cost { mana 3 } }", [](Character* c) { c->mana_matters = true; c->mana = 2; }, "mana"},
        {"{ cost { mana 3 } }", [](Character* c) { c->mana_matters = false; c->mana = 0; }, ""},
        {"{ cost { act_points 2 } }", nullptr, "act_points"},
        {"{ cost { move_points 2 act_points 0 } }", nullptr, "move_points"},
        {"{ cost { health 11 } }", nullptr, "health"},
        {"{ cost { health 10 } }", nullptr, ""},
        {"{ cost { minimum_int 6 } }", nullptr, "minimum_int"},
        {"{ cost { minimum_cha 5 } }", nullptr, ""},
        {"{ cost { requires_hp_threshold 5 } }", nullptr, "requires_hp_threshold"},
        {"{ cost { main_turn_only true } }", [](Character* c) { c->turn_kind = 2; }, "main_turn_only"},
        {"{ cost { must_be_first_action true } }", [](Character* c) { c->ability_state.actions_this_turn = 1; }, "must_be_first_action"},
        {"{ cost { cantrip_group paws } }", [](Character* c) { c->ability_state.used_cantrip_groups = {"paws"}; }, "cantrip_group"},
        {"{ cost { requires_weapon true } }", nullptr, "requires_weapon"},
        {"{ meta { is_move true } }", [](Character* c) { c->flags.set(20); }, "immobile"},
        {"{ }", [](Character* c) { c->dead = true; }, "dead"},
        {"{ cost { can_cast_while_dead true } }", [](Character* c) { c->dead = true; }, ""},
        {"{ cost { X_cant_be_zero true } }", nullptr, "X_cant_be_zero"},
        {"{ cost { uses_per_fight 1 } }", [](Character*) {}, ""},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A ") + k.definition);
        Character* c = b.add_character("C", {1, 1}, 1);
        if (k.set_up) k.set_up(c);
        Ability* a = b.give(c, "A");
        EXPECT_EQ(a->CastRefusal(false), k.reason) << k.definition;
        EXPECT_EQ(a->CanCast(false), std::string(k.reason).empty()) << k.definition;
    }
}

TEST(AbilityCast, PayingTakesThePointsManaAndHealthAndAUseOfAOncePerFightAbility) {
    AbilityBattle b("A { cost { mana 2 health 3 once_per_fight true cantrip_group paws } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->mana_matters = true;
    c->mana = 5;
    Ability* a = b.give(c, "A");
    ASSERT_TRUE(a->PayCost());
    EXPECT_EQ(c->act_points, 0);
    EXPECT_EQ(c->mana, 3);
    EXPECT_EQ(c->health, 7);
    EXPECT_EQ(c->ability_state.used_cantrip_groups, std::vector<std::string>{"paws"});
    EXPECT_EQ(a->uses_this_fight, 1);
    c->act_points = 1;
    c->ability_state.used_cantrip_groups.clear();
    EXPECT_EQ(a->CastRefusal(false), "uses_per_fight");
    a->Reload();
    EXPECT_EQ(a->uses_this_fight, 0);
    EXPECT_TRUE(a->CanCast(false));
}

// A coin cost is checked against and paid from the character's own coins, or from the shared
// purse when the character draws on the player's inventory.
TEST(AbilityCast, ACoinCostIsPaidFromTheCharactersCoinsOrTheSharedPurse) {
    struct Case {
        int held, purse;
        bool shared;
        bool castable;
        int held_after, purse_after;
    };
    const Case cases[] = {
        {3, 0, false, true, 1, 0},
        {2, 0, false, true, 0, 0},
        {1, 9, false, false, 1, 9},
        {0, 5, true, true, 0, 3},
        {7, 1, true, false, 7, 1},
    };
    for (const Case& k : cases) {
        AbilityBattle b("Bribe { cost { coins 2 } }");
        Character* c = b.add_character("C", {1, 1}, 1);
        BattleServices& purse = battle_services(*b.director);
        purse.grant_party_coins(k.purse);
        c->held_coins = k.held;
        c->access_to_player_inventory = k.shared;
        Ability* a = b.give(c, "Bribe");
        const std::string what = std::to_string(k.held) + " held, " + std::to_string(k.purse) + " in the purse";
        EXPECT_EQ(a->CastRefusal(false), k.castable ? "" : "coins") << what;
        if (k.castable) {
            EXPECT_TRUE(a->PayCost()) << what;
        }
        EXPECT_EQ(c->held_coins, k.held_after) << what;
        EXPECT_EQ(purse.party_coins(), k.purse_after) << what;
    }
}

TEST(AbilityCast, AnAbilityThatMayNotRefreshItselfIsNotReloadedWhileItsOwnerIsCastingIt) {
    enum class Casting { none, current, earlier_in_chain };
    struct Case {
        const char* cost;
        Casting casting;
        bool reloaded;
    };
    const Case cases[] = {
        {"charge 2", Casting::current, true},
        {"charge 2 can_self_refresh false", Casting::none, true},
        {"charge 2 can_self_refresh false", Casting::current, false},
        {"charge 2 can_self_refresh false", Casting::earlier_in_chain, false},
        {"charge 2 can_be_refreshed false", Casting::none, false},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A { cost { act_points 0 ") + k.cost + " } } Other { }");
        Character* c = b.add_character("C", {1, 1}, 1);
        Ability* a = b.give(c, "A");
        Ability* other = b.give(c, "Other");
        ASSERT_TRUE(a->PayCost()) << k.cost;
        if (k.casting == Casting::current) c->casting = a;
        if (k.casting == Casting::earlier_in_chain) {
            c->casting = other;
            c->chained_casts = {a};
        }
        a->Reload();
        EXPECT_EQ(a->charge_counter, k.reloaded ? 2 : 0) << k.cost << " " << static_cast<int>(k.casting);
        c->casting = nullptr;
        c->chained_casts.clear();
    }
}

TEST(AbilityCast, AChargedAbilityStartsReadyAndWaitsForItsChargeAfterACast) {
    AbilityBattle b("Charged { cost { charge 2 act_points 0 } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "Charged");
    ASSERT_TRUE(a->PayCost());
    EXPECT_EQ(a->CastRefusal(false), "charge");
    ++a->charge_counter;
    EXPECT_EQ(a->CastRefusal(false), "charge");
    ++a->charge_counter;
    EXPECT_TRUE(a->CanCast(false));
}

TEST(AbilityCast, AManaCostPaidOverTurnsIsLoweredByWhatWasPaid) {
    AbilityBattle b("A { cost { mana 5 can_pay_over_multiple_turns true } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->mana_matters = true;
    c->mana = 3;
    Ability* a = b.give(c, "A");
    EXPECT_FALSE(a->PayCost()) << "a part payment does not cast";
    EXPECT_EQ(a->mana_paid, 3);
    EXPECT_EQ(c->mana, 0);
    ++c->ability_state.refresh_counter;
    a->RefreshIfStale();
    EXPECT_EQ(a->cost_info.mana, 2);
}

TEST(AbilityCast, AnOwnerWithTurnAnimationsTurnsToItsAimAsTheCastBegins) {
    struct Case {
        bool turn_animations;
        const char* graphics;
        iVec2D facing_after;
    };
    const Case cases[] = {
        {true, "", {-1, 0}},
        {true, "graphics { dont_orient true }", {1, 0}},
        {false, "", {1, 0}},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A { target { max_range 3 } ") + k.graphics + " }");
        Character* c = b.add_character("C", {4, 1}, 1);
        c->use_turn_animations = k.turn_animations;
        Ability* a = b.give(c, "A");
        c->DoAction(TurnAction::use_ability(a, {2, 1}, {-1, 0}, c));
        b.settle();
        EXPECT_EQ(c->facing, k.facing_after) << k.turn_animations << " " << k.graphics;
    }
}

TEST(AbilityCast, APrimedDelayedCastTurnsItsCasterAsATurnWouldAndKeepsALockedOrientation) {
    struct Case {
        iVec2D locked;
        iVec2D facing_after;
    };
    const Case cases[] = {{{0, 0}, {-1, 0}}, {{0, 1}, {0, 1}}};
    for (const Case& k : cases) {
        AbilityBattle b("Later { target { max_range 3 delayed_trigger true } }");
        Character* c = b.add_character("C", {4, 1}, 1);
        c->lock_orientation = k.locked;
        Ability* a = b.give(c, "Later");
        c->DoAction(TurnAction::use_ability(a, {2, 1}, {-1, 0}, c));
        // Primed, not cast: a delayed trigger on the caster holds the aim.
        const auto* trigger = c->entity->GetComponent<brennic::passives::DelayedTrigger>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->action.plain.target, (iVec2D{2, 1}));
        EXPECT_TRUE(c->Priming());
        EXPECT_EQ(c->facing, k.facing_after) << k.locked.x << "," << k.locked.y;
    }
}

// Notes the sound events the rules play.
class HeardSounds final : public Presentation {
public:
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component*) override { heard.emplace_back(event); }
    void play_scaled_sound_event(std::string_view event, Component*, double volume, double pitch, double delay) override {
        std::ostringstream line;
        line << event << " volume " << volume << " pitch " << pitch << " delay " << delay;
        heard.push_back(line.str());
    }
    std::vector<std::string> heard;
};

TEST(AbilityCast, ACastPlaysItsSoundsWithTheirVolumePitchAndDelay) {
    AbilityBattle b(R"(
        A { sounds { oncast "Swish" oncast_volume 0.5 oncast_pitch 1.5 oncast_delay 0.25 ontrigger "Thud" } }
    )");
    HeardSounds sounds;
    b.director->set_presentation(&sounds);
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* a = b.give(c, "A");
    c->DoAction(TurnAction::use_ability(a, {2, 1}, {1, 0}, c));
    b.settle();
    EXPECT_EQ(sounds.heard, (std::vector<std::string>{"Swish volume 0.5 pitch 1.5 delay 0.25",
                                                      "Thud volume 1 pitch 1 delay 0"}));
    b.director->set_presentation(nullptr);
}

TEST(AbilityCast, AHostileCastSometimesMakesItsCasterAngryWithoutDrawingFromTheRules) {
    struct Case {
        const char* definition;
        bool may_be_angry;
    };
    const Case cases[] = {
        {"{ damage_instance { damage 3 type physical } }", true},
        {"{ damage_instance { damage 3 } }", false},
        {"{ damage_instance { heal 3 type physical } }", false},
        {"{ damage_instance { damage 0 type spell } }", false},
        {"{ }", false},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("A ") + k.definition);
        HeardSounds sounds;
        b.director->set_presentation(&sounds);
        Character* c = b.add_character("C", {1, 1}, 1);
        Ability* a = b.give(c, "A");
        Random rules_before = thread_random;
        constexpr int kCasts = 40;
        for (int i = 0; i < kCasts; ++i) {
            TurnAction free_cast = TurnAction::use_ability(a, {2, 1}, {1, 0}, c);
            free_cast.plain.extra = true;
            a->trigger(free_cast);
            b.settle();
            a->on_complete();
        }
        const auto angry = std::count(sounds.heard.begin(), sounds.heard.end(), "Voice_Angry");
        if (k.may_be_angry) {
            EXPECT_GT(angry, 0) << k.definition;
            EXPECT_LT(angry, kCasts) << k.definition;
        } else {
            EXPECT_EQ(angry, 0) << k.definition;
        }
        EXPECT_EQ(random_next(thread_random), random_next(rules_before)) << "the voice drew from the rules: " << k.definition;
        b.director->set_presentation(nullptr);
    }
}

TEST(AbilityCast, TriggersTakeConsecutiveCastSerialsAndACastThatCannotBePaidEndsAtOnce) {
    AbilityBattle b("A { } Dear { cost { mana 9 } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->act_points = 5;
    Ability* a = b.give(c, "A");
    TurnAction action(TurnActionKind::UseAbility);
    action.plain.ability = a;
    action.plain.target = {2, 1};
    a->trigger(action);
    const int64_t first = a->cast_serial;
    a->on_complete();
    a->trigger(action);
    EXPECT_EQ(a->cast_serial, first + 1);
    EXPECT_FALSE(a->cast_done);
    c->mana_matters = true;
    c->mana = 0;
    Ability* dear = b.give(c, "Dear");
    dear->trigger(action);
    EXPECT_TRUE(dear->cast_done);
}

// A lingering ability's trigger keeps its owner's animation queue through the owner leaving the
// grid; any other trigger leaves the queue as it was.
TEST(AbilityCast, ALingeringTriggerKeepsTheOwnersQueue) {
    AbilityBattle b("Plain { } Linger { target { lingering true } }");
    Character* c = b.add_character("C", {1, 1}, 1);
    c->act_points = 5;
    for (const char* name : {"Plain", "Linger"}) {
        ASSERT_NE(c->combat_animation_queue, nullptr);
        c->combat_animation_queue->keep_queue = false;
        Ability* a = b.give(c, name);
        TurnAction action(TurnActionKind::UseAbility);
        action.plain.ability = a;
        action.plain.target = {2, 1};
        a->trigger(action);
        EXPECT_EQ(c->combat_animation_queue->keep_queue, std::string(name) == "Linger") << name;
    }
}

// --- Hits ---------------------------------------------------------------------------------------

// A hit that displaces its targets claims its cells at the castpoint, so that nobody it moves
// lands where another of its targets is still to go; the cast's end frees them all.
TEST(AbilityHits, ADisplacingHitReservesItsCellsUntilTheCastCompletes) {
    AbilityBattle b("Shove { damage_instance { damage 1 effects { Displace { stacks 1 } } } "
                    "target { min_range 1 max_range 1 min_aoe 0 max_aoe 1 } }"
                    "Poke { damage_instance { damage 1 } target { min_range 1 max_range 1 min_aoe 0 max_aoe 1 } }");
    DisplacementManager* m = b.add_displacement_manager();
    Character* c = b.add_character("C", {4, 4}, 1);
    auto claims = [m](iVec2D cell) { return int(m->reserved_cells.cells[m->reserved_cells.index_of(uint32_t(cell.x), uint32_t(cell.y))]); };
    for (const char* name : {"Poke", "Shove"}) {
        Ability* a = b.give(c, name);
        a->current_action.plain.target = {5, 4};
        a->current_action.plain.facing = {1, 0};
        a->Castpoint(true, false);
        const bool displaces = std::string(name) == "Shove";
        ASSERT_EQ(sorted(a->hit_cells), sorted({{5, 4}, {6, 4}, {4, 4}, {5, 3}, {5, 5}})) << name;
        for (iVec2D cell : a->hit_cells) EXPECT_EQ(claims(cell), displaces ? 1 : 0) << name << " " << text({cell});
        EXPECT_EQ(claims({7, 4}), 0) << name;
        if (displaces) {
            a->hit_cells.push_back({5, 4});
            m->clear_reserved();
            a->Castpoint(false, false);
            EXPECT_EQ(claims({5, 4}), 2) << "a cell listed twice is claimed twice";
        }
        const Cells cells = a->hit_cells;
        a->on_complete();
        for (iVec2D cell : cells) EXPECT_EQ(claims(cell), 0) << name << " after the cast";
    }
}

TEST(AbilityHits, KnockbackDirectionsFollowTheirMode) {
    struct Case {
        const char* mode;
        iVec2D source, target, cell, facing, expected;
    };
    const Case cases[] = {
        {"character_to_tile", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {1, 0}},
        {"character_to_tile", {0, 0}, {2, 2}, {2, 2}, {1, 0}, {1, 1}},
        {"tile_to_character", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {-1, 0}},
        {"to_map_center", {5, 5}, {0, 0}, {0, 0}, {1, 0}, {1, 1}},
        {"to_map_center", {5, 5}, {4, 0}, {4, 0}, {1, 0}, {0, 1}},
        {"to_map_center", {5, 5}, {4, 4}, {4, 4}, {1, 0}, {1, 1}},
        {"orientation", {0, 0}, {0, 0}, {5, 5}, {0, -1}, {0, -1}},
        {"back_orientation", {0, 0}, {0, 0}, {5, 5}, {0, -1}, {0, 1}},
        {"left_orientation", {0, 0}, {0, 0}, {5, 5}, {1, 0}, {0, 1}},
        {"right_orientation", {0, 0}, {0, 0}, {5, 5}, {1, 0}, {0, -1}},
        {"target_to_tile", {0, 0}, {4, 4}, {6, 4}, {1, 0}, {1, 0}},
        {"tile_to_target", {0, 0}, {4, 4}, {6, 4}, {1, 0}, {-1, 0}},
        {"perp_towards_facing", {2, 2}, {4, 2}, {4, 3}, {1, 0}, {0, -1}},
        {"perp_towards_facing_middle_pull", {2, 2}, {4, 2}, {4, 2}, {1, 0}, {-1, 0}},
        {"none", {0, 0}, {3, 1}, {3, 1}, {1, 0}, {0, 0}},
    };
    for (const Case& k : cases) {
        AbilityBattle b(std::string("K { target { knockback_mode ") + k.mode + " } }");
        Character* c = b.add_character("C", {9, 9}, 1);
        EXPECT_EQ(text({b.give(c, "K")->KnockbackDirection(k.source, k.target, k.cell, k.facing)}), text({k.expected}))
            << k.mode << " to " << text({k.cell});
    }
}

// With the size setting, the modes that push toward the caster or the target push the way their
// partners do (6 as 5, 10 as 9): the rules give no negation there.
TEST(AbilityHits, SizeAwareTowardModesPushLikeTheirPartners) {
    AbilityBattle b("A { target { knockback_mode target_to_character aoe_considers_character_size true } }"
                    "B { target { knockback_mode character_to_target aoe_considers_character_size true } }");
    Character* c = b.add_character("C", {9, 9}, 1);
    EXPECT_EQ(text({b.give(c, "A")->KnockbackDirection({0, 0}, {3, 0}, {3, 0}, {1, 0})}),
              text({b.give(c, "B")->KnockbackDirection({0, 0}, {3, 0}, {3, 0}, {1, 0})}));
}

TEST(AbilityHits, PullsRotateAndTheRangeBonusNeverCrossesZero) {
    AbilityBattle b(R"(
        Pull { damage_instance { damage 1 } target { knockback_mode pull_to_character } }
        Pull1 { damage_instance { damage 1 } target { knockback_mode pull_to_character_plus1 } }
        Ccw { damage_instance { damage 1 } target { knockback_modifier rotate_ccw } }
        Near { damage_instance { damage 5 bonus_damage_based_on_range -3 } }
        Zero { damage_instance { damage 0 bonus_damage_based_on_range 2 } }
        ZeroDown { damage_instance { damage 0 bonus_damage_based_on_range -2 } }
        Heal { damage_instance { heal 4 bonus_damage_based_on_range 3 } }
    )");
    Character* c = b.add_character("C", {0, 0}, 1);
    DamageInstance d;
    auto build = [&](const char* name, iVec2D target) {
        return b.give(c, name)->ConstructDamage(d, {0, 0}, target, target, {1, 0}, false, -1, 255);
    };
    EXPECT_EQ(build("Pull", {3, 0}).knockback, 2);
    EXPECT_EQ(build("Pull", {1, 0}).knockback, 0);
    EXPECT_EQ(build("Pull1", {3, 0}).knockback, 3);
    EXPECT_EQ(build("Pull1", {1, 0}).knockback, 1);
    EXPECT_EQ(text({build("Ccw", {3, 0}).direction}), text({{0, 1}}));
    EXPECT_EQ(build("Near", {2, 0}).amount, 1) << "5 - 2 x 3 stops at 1";
    EXPECT_EQ(build("Near", {5, 0}).amount, 1);
    EXPECT_EQ(build("Zero", {4, 0}).amount, 0) << "no hit of nothing turns into a heal";
    EXPECT_EQ(build("ZeroDown", {4, 0}).amount, 0) << "no hit of nothing turns into damage";
    EXPECT_EQ(build("Heal", {2, 0}).amount, -1);
}

TEST(AbilityHits, SplashDamageFromTheAreaBeginOnAndTargetsCappedByMaxTargets) {
    AbilityBattle b(R"(
        Splash { damage_instance { damage 5 } splash_damage { damage 2 } target { min_aoe 0 max_aoe 2 splash_damage_aoe_begin 2 } }
        Default { damage_instance { damage 5 } splash_damage { damage 2 } target { min_aoe 0 max_aoe 1 } }
        Two { damage_instance { damage 1 } target { min_aoe 1 max_aoe 1 max_targets 2 } }
        Far { damage_instance { damage 1 } target { min_aoe 0 max_aoe 2 aoe_mode line distance_sort_targets -1 } }
    )");
    Character* c = b.add_character("C", {0, 0}, 1);
    DamageInstance d;
    Ability* splash = b.give(c, "Splash");
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {5, 5}, {1, 0}, false, -1, 255).amount, 5);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {6, 5}, {1, 0}, false, -1, 255).amount, 5);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {6, 6}, {1, 0}, false, -1, 255).amount, 2);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {5, 5}, {1, 0}, false, -1, 1).amount, 2);
    EXPECT_EQ(splash->ConstructDamage(d, {0, 0}, {5, 5}, {7, 5}, {1, 0}, false, -1, 0).amount, 5);
    Ability* plain = b.give(c, "Default");
    EXPECT_EQ(plain->ConstructDamage(d, {0, 0}, {5, 5}, {6, 5}, {1, 0}, false, -1, 255).amount, 2);
    // The hit list of a splash ability is ordered by distance from the target.
    const Cells hits = plain->HitTiles({5, 5}, {1, 0});
    EXPECT_EQ(hits.front().x * 10 + hits.front().y, 55);
    Ability* two = b.give(c, "Two");
    for (int i = 0; i < 20; ++i) {
        const Cells h = two->HitTiles({5, 5}, {1, 0});
        ASSERT_EQ(h.size(), 2u);
        EXPECT_FALSE(h[0] == h[1]);
    }
    EXPECT_EQ(text(b.give(c, "Far")->HitTiles({3, 0}, {1, 0})), text({{5, 0}, {4, 0}, {3, 0}}));
}

// The caster's luck tilts a chancy area: over many casts a lucky caster's area keeps more of its
// cells than a plain one's, an unlucky one's fewer.
TEST(AbilityHits, TheCastersLuckTiltsWhichCellsOfAChancyAreaAreKept) {
    AbilityBattle b(R"(
        Spray { damage_instance { damage 1 } target { min_aoe 1 max_aoe 1 aoe_chance 0.5 } }
    )");
    int kept[3] = {0, 0, 0};
    const int32_t luck[3] = {-25, 5, 35};
    for (int k = 0; k < 3; ++k) {
        Character* c = b.add_character("C" + std::to_string(k), {0, 2 * k}, 1);
        c->base_stats[Character::kLck] = luck[k];
        c->recompute_stats(nullptr, true);
        Ability* spray = b.give(c, "Spray");
        for (int i = 0; i < 100; ++i) kept[k] += static_cast<int>(spray->HitTiles({5, 5}, {1, 0}).size());
    }
    EXPECT_LT(kept[0], kept[1]) << "unlucky";
    EXPECT_LT(kept[1], kept[2]) << "lucky";
    EXPECT_GT(kept[2], 325) << "of 500 cells, half of which a plain caster keeps";
}

// A passive an ability grants (borrowing a class name of the table).
class AddBonusRange : public DeriveComponentWithBoilerplate<AddBonusRange, Passive, 129> {};

bool character_hears(Character* c, Passive* p) {
    const std::vector<Passive*>& list = c->get_passives();
    return std::find(list.begin(), list.end(), p) != list.end();
}

// An ability with running state leaves its slot detached: its granted passive is parked (silent,
// alive, found by no lookup), and it comes back with that passive and, when a turn began while it
// was away, with the charge and per-turn count a turn start gives.
TEST(AbilityPlacement, ADetachedAbilityParksItsPassivesAndComesBackWithTheTurnsItMissed) {
    AbilityBattle b(R"(
        Charged3 { cost { charge 2 } }
        Reloading { cost { charge 2 requires_reload true } }
        Plain { }
    )");
    struct Row {
        const char* name;
        int64_t detached_in, reattached_in;
        int32_t charge_after, casts_after;
    };
    const Row rows[] = {
        {"Charged3", 5, 5, 0, 2},   // the same turn: nothing was missed
        {"Charged3", 5, 6, 1, 0},   // a later turn: one charge, no casts yet this turn
        {"Charged3", -1, 6, 1, 0},  // detached between turns
        {"Reloading", 5, 6, 0, 0},  // a reload is never given by a turn
    };
    // The spell lists own what they hold, as the character's own set-up does.
    auto spell_of = [](Character* c, const char* name) { return create_ability(c, name, nullptr).release(); };
    int column = 0;
    for (const Row& r : rows) {
        Character* c = b.add_character("C", {column++, 1}, 1);
        Ability* a = spell_of(c, r.name);
        c->spells = {nullptr, a};
        auto* granted = b.scene->AddComponent<AddBonusRange>(c->entity);
        granted->init(1, nullptr, true);
        a->bonus_passives.emplace_back(granted);
        c->mark_passives_dirty();
        ASSERT_TRUE(character_hears(c, granted));
        a->charge_counter = 0;
        a->casts_this_turn = 2;

        b.control->running_turn_id = r.detached_in;
        c->RemoveAbility(a);
        EXPECT_EQ(c->spells[1], nullptr) << r.name;
        EXPECT_FALSE(character_hears(c, granted)) << r.name;
        EXPECT_FALSE(granted->enabled) << r.name;
        EXPECT_EQ(c->entity->GetComponent<AddBonusRange>(), nullptr) << r.name << ": parked, not on the entity's list";
        EXPECT_EQ(a->detached_turn, r.detached_in) << r.name;
        EXPECT_EQ(a->slot_code, 1) << r.name;

        b.control->running_turn_id = r.reattached_in;
        Ability* back = c->TakeStoredOrCreateAbility(r.name, 1);
        c->spells[1] = back;
        EXPECT_EQ(back, a) << r.name << ": the kept ability, not a new one";
        EXPECT_TRUE(character_hears(c, granted)) << r.name;
        EXPECT_TRUE(granted->enabled) << r.name;
        EXPECT_EQ(c->entity->GetComponent<AddBonusRange>(), granted) << r.name;
        EXPECT_EQ(a->detached_turn, -1) << r.name;
        EXPECT_EQ(a->charge_counter, r.charge_after) << r.name << " " << r.detached_in << " -> " << r.reattached_in;
        EXPECT_EQ(a->casts_this_turn, r.casts_after) << r.name << " " << r.detached_in << " -> " << r.reattached_in;
        b.control->running_turn_id = -1;
    }

    // Without running state the ability is retired, and its slot remembered.
    Character* c = b.add_character("D", {3, 3}, 1);
    Ability* plain = spell_of(c, "Plain");
    c->spells = {plain};
    c->RemoveAbility(plain);
    EXPECT_TRUE(c->stored_abilities.empty());
    EXPECT_EQ(c->retired_abilities, std::vector<Ability*>{plain});
    EXPECT_EQ(plain->slot_code, 0);
}

// A cast that is interrupted (a freeze, a swallow, a charm takes the caster) still completes:
// its completion step survives the cancelled animations, whatever kind of cast it is.
TEST(AreaSpells, AnInterruptedCastStillCompletes) {
    for (const char* kind : {"AOESpellAbility", "MeleeAttackAbility"}) {
        AbilityBattle b(std::string("Doom { class ") + kind +
                        " damage_instance { damage 1 } target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 } }");
        Character* caster = b.add_character("C", {1, 1}, 1);
        b.add_character("V", {2, 1}, 2);
        Ability* doom = b.give(caster, "Doom");
        caster->DoAction(TurnAction::use_ability(doom, {2, 1}, {1, 0}, caster));
        ASSERT_TRUE(doom->casting) << kind;
        caster->InterruptActions();
        for (int i = 0; i < 600 && caster->combat_animation_queue->IsBusy(); ++i) FixedStepper(*b.director).step(1);
        EXPECT_TRUE(doom->cast_done) << kind;
    }
}

// An area spell that shoots: the hit lands where the projectile does, after its flight, and the
// cast completes only then; the caster pays its self damage as it lets go. A spell with a
// pseudo-projectile sends a particle to the target instead, which lands (headless) at once.
TEST(AreaSpells, AShotSpellHitsWhereItsProjectileLandsAndCompletesAfterTheFlight) {
    AbilityBattle b(R"(
        Shot { class AOESpellAbility damage_instance { damage 3 } self_damage { damage 1 }
               target { min_range 1 max_range 6 min_aoe 0 max_aoe 0 } graphics { use_projectile true projectile Arrow } }
        Spark { class AOESpellAbility damage_instance { damage 2 } target { min_range 1 max_range 6 min_aoe 0 max_aoe 0 }
                graphics { pseudoprojectile Sparkle } }
    )");
    Character* caster = b.add_character("C", {1, 1}, 1);
    caster->projectile_spawn_offset = {0.5, 0.75};
    Character* victim = b.add_character("V", {5, 1}, 2);
    victim->facing = {-1, 0};
    auto cast = [&](const char* name) {
        Ability* a = b.give(caster, name);
        caster->DoAction(TurnAction::use_ability(a, {5, 1}, {1, 0}, caster));
        return a;
    };
    auto projectiles = [&] { return b.grid->GetSceneComponents<Projectile>().size(); };

    Ability* shot = cast("Shot");
    FixedStepper(*b.director).step(1);
    ASSERT_EQ(projectiles(), 1u) << "the projectile leaves when the cast animation ends";
    const Projectile* arrow = b.grid->GetSceneComponents<Projectile>()[0];
    EXPECT_EQ(arrow->name, "Arrow");
    EXPECT_EQ(arrow->source, caster->grid_object);
    EXPECT_TRUE(arrow->target_cell == iVec2D({5, 1}));
    // From the middle of the caster's cell, half a cell ahead along its facing and 0.75 up.
    EXPECT_TRUE(arrow->start == Vec3D({2.0, 0.75, 1.5})) << arrow->start.x << "," << arrow->start.y << "," << arrow->start.z;
    EXPECT_EQ(caster->health, 9) << "self damage at the launch";
    EXPECT_EQ(victim->health, 10) << "nothing lands before the flight";
    EXPECT_TRUE(caster->combat_animation_queue->IsBusy()) << "the cast waits for its projectile";
    int steps = 0;
    while (victim->health == 10 && steps < 600) {
        FixedStepper(*b.director).step(1);
        ++steps;
    }
    EXPECT_GT(steps, 1) << "the projectile flies for a while";
    EXPECT_EQ(victim->health, 7);
    for (int i = 0; i < 60 && shot->casting; ++i) FixedStepper(*b.director).step(1);
    EXPECT_FALSE(shot->casting) << "the cast completes after the landing";

    caster->act_points = 1;
    Ability* spark = cast("Spark");
    for (int i = 0; i < 60 && spark->casting; ++i) FixedStepper(*b.director).step(1);
    EXPECT_FALSE(spark->casting);
    EXPECT_EQ(victim->health, 5);
    EXPECT_EQ(caster->health, 9) << "no self damage defined";
}

}  // namespace
}  // namespace ability_test

namespace ability_test {
namespace {

// A mod's ability whose companion is itself, directly or through another ability, or whose
// companions nest without end: the companion is left out with a warning naming the ability,
// where building it would recurse until the stack ran out.
TEST(AbilityRules, ACompanionThatIsItsOwnAbilityIsLeftOutWithAWarning) {
    brennic::test::WarningCapture warnings;
    std::string chain;
    for (int i = 0; i < 40; ++i) chain += "Deep" + std::to_string(i) + " { sub_ability Deep" + std::to_string(i + 1) + " }\n";
    AbilityBattle b("Self { sub_ability Self }\n"
                    "Ping { chain_ability Pong }\n"
                    "Pong { sub_ability Ping }\n"
                    "Lone { }\n"
                    "Parent { sub_ability Lone }\n" +
                    chain + "Deep40 { }\n");
    Character* c = b.add_character("C", {1, 1}, 1);
    Ability* self = b.give(c, "Self");
    EXPECT_EQ(self->sub_ability, nullptr);
    Ability* ping = b.give(c, "Ping");
    ASSERT_NE(ping->chain_ability, nullptr);
    EXPECT_EQ(ping->chain_ability->definition_name(), "Pong");
    EXPECT_EQ(ping->chain_ability->sub_ability, nullptr);
    EXPECT_EQ(warnings.count_containing("ability Self: the companion Self"), 1u);
    EXPECT_EQ(warnings.count_containing("ability Ping: the companion Ping"), 1u);
    Ability* deep = b.give(c, "Deep0");
    int depth = 0;
    for (Ability* a = deep; a; a = a->sub_ability.get()) ++depth;
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(warnings.count_containing("ability Deep0: its companions nest more than 16 deep"), 1u);
    // An ordinary companion is built as before, and so is the same ability once its owner is done.
    Ability* parent = b.give(c, "Parent");
    ASSERT_NE(parent->sub_ability, nullptr);
    EXPECT_EQ(parent->sub_ability->definition_name(), "Lone");
    EXPECT_NE(b.give(c, "Self"), nullptr);
}

// "RandomFrom" and a pool name builds an ability of the pool that the character has in no form
// yet, each of them in turn as the draws fall; once it has them all, none.
TEST(AbilityByName, RandomFromAPoolGivesAnAbilityTheCharacterLacks) {
    AbilityBattle b("Zap { } Bolt { } Flare { } Other { }");
    auto content = std::make_shared<brennic::cats::CatContent>();
    content->ability_pools = RukObject::load_from_text("Sparks [Zap Bolt Flare] Single Bolt");
    brennic::test::InstalledContent installed(content);
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        random_seed(thread_random, seed);
        Character* fresh = b.add_character("f" + std::to_string(seed), {0, 0}, 1);
        std::unique_ptr<Ability> a = create_ability(fresh, "RandomFromSparks", nullptr);
        ASSERT_TRUE(a);
        seen.insert(a->definition_name());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Bolt", "Flare", "Zap"}));
    // Its basic attack and its spells count as its abilities; the character owns them.
    Character* c = b.add_character("c", {1, 1}, 1);
    c->basic_attack = create_ability(c, "Zap", nullptr).release();
    c->spells.push_back(create_ability(c, "Flare", nullptr).release());
    c->spells.push_back(create_ability(c, "RandomFromSparks", nullptr).release());
    ASSERT_TRUE(c->spells.back());
    EXPECT_EQ(c->spells.back()->definition_name(), "Bolt");
    EXPECT_EQ(create_ability(c, "RandomFromSparks", nullptr), nullptr) << "it has every ability of the pool";
    // A pool that is a single name is that one ability.
    Character* d = b.add_character("d", {2, 2}, 1);
    d->spells.push_back(create_ability(d, "RandomFromSingle", nullptr).release());
    ASSERT_TRUE(d->spells.back());
    EXPECT_EQ(d->spells.back()->definition_name(), "Bolt");
    EXPECT_EQ(create_ability(d, "RandomFromSingle", nullptr), nullptr) << "it has every ability of the pool";
    brennic::test::WarningCapture warnings;
    EXPECT_EQ(create_ability(d, "RandomFromNowhere", nullptr), nullptr);
    EXPECT_EQ(warnings.count_containing("No ability pool named Nowhere"), 1u);
}

}  // namespace
}  // namespace ability_test
