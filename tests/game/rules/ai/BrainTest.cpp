// The AI's weights, its scoring and its brains on small fixture boards: preset reading as a table
// of cases, a missing preset as an error naming its file, the outcome values, the board-centre
// weight on boards of other sizes, the callbacks' weighting, and the generic brain's choice held
// against the best action found by trying every legal one with the same scoring.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::ai;
using namespace brennic::passives;

namespace ability_test {
namespace {

constexpr const char* kAbilities = R"(
Burst {
    class AOESpellAbility
    damage_instance { type spell damage 3 }
    target { min_range 1 max_range 3 min_aoe 0 max_aoe 1 }
}
Poke {
    class MeleeAttackAbility
    meta { is_basic_attack true }
    damage_instance { type physical damage 2 }
    target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 }
}
Walk {
    class MoveAbility
    meta { is_move true }
    cost { move_points 1 act_points 0 }
    target { range_mode ground_move min_range 1 max_range 2 aoe_mode none restrictions [must_be_moveable must_move] }
}
Marker {
    class AOESpellAbility
    damage_instance { type spell damage 0 custom_additional_ai_weight tile_exists }
    target { min_range 1 max_range 2 min_aoe 0 max_aoe 0 aoe_chance CHANCE }
}
Reach {
    class AOESpellAbility
    damage_instance { type spell damage 0 custom_additional_ai_weight favor_tile_far_away }
    target { min_range 1 max_range 2 min_aoe 0 max_aoe 0 aoe_chance 0 }
}
)";

// An ability for one of the character's slots, which the character owns.
Ability* slot(Character* c, const std::string& name) { return create_ability(c, name, nullptr).release(); }

// Installs presets (and no characters) as the running content for the test's length.
struct Presets {
    Presets(const char* decision, const char* move) {
        auto c = std::make_shared<CharacterContent>();
        c->decision_presets = RukObject::load_from_text(decision);
        c->move_presets = RukObject::load_from_text(move);
        set_character_content(c);
    }
    ~Presets() { set_character_content(nullptr); }
};

TEST(AIWeights, PresetsOverwriteTheKeysTheyNameByTheirKindsRules) {
    Presets presets(R"(
        empty { }
        caps { cap_distance_to_enemy -3 }
        wrongkind { distance_to_enemy 5 damage_enemy 2 }
        bools { consider_aoe 1 simple true }
        up { ally_corpse_priority 2.7 }
        down { ally_corpse_priority -2.5 }
        formula { flat_cast_bonus "1 + 1" exclude_characters_tagged 7 }
    )",
                    R"(
        empty { }
        nofacing { face_closest_enemy 0 }
        caps { cap_distance_to_enemy -3 damage_enemy 9 }
        camera { face_camera 0.5 }
        tagged { exclude_characters_tagged 7 }
    )");
    AbilityBattle b;
    Character* c = b.add_character("C", {1, 1}, 1);
    const SpeculativeAbilityMetric defaults;
    struct Row {
        const char* decision;
        const char* move;
        std::function<bool(const SpeculativeAbilityMetric&)> holds;
        const char* what;
    };
    const Row rows[] = {
        {"empty", "", [&](const auto& m) { return m == defaults; }, "an empty decision preset changes nothing"},
        {"", "empty", [](const auto& m) { return m.face_camera == 0.001; }, "an empty move preset makes the camera a tie-breaker"},
        {"", "nofacing", [](const auto& m) { return m.face_camera == 0.0; }, "no other facing, no camera"},
        {"", "camera", [](const auto& m) { return m.face_camera == 0.5; }, "its own face_camera is taken"},
        {"caps", "", [](const auto& m) { return std::isinf(m.cap_distance_to_enemy); }, "a decision preset reads no cap"},
        {"", "caps", [](const auto& m) { return m.cap_distance_to_enemy == 3.0 && m.damage_enemy == 1.0; },
         "a cap is stored as its size; a move preset reads no decision key"},
        {"wrongkind", "", [](const auto& m) { return m.distance_to_enemy == 1.0 && m.damage_enemy == 2.0; },
         "a decision preset reads no move key"},
        {"bools", "", [](const auto& m) { return m.consider_aoe && m.simple; }, "a bool only from a bool"},
        {"up", "", [](const auto& m) { return m.ally_corpse_priority == 2; }, "2.7 rounds down to 2"},
        {"down", "", [](const auto& m) { return m.ally_corpse_priority == -3; }, "-2.5 rounds down to -3"},
        {"formula", "", [](const auto& m) { return m.flat_cast_bonus == 2.0 && m.exclude_characters_tagged.empty(); },
         "an expression is evaluated for the character; a decision preset reads no tag"},
        {"", "tagged", [](const auto& m) { return m.exclude_characters_tagged == "7"; }, "a tag may be written as a number"},
    };
    for (const Row& r : rows) {
        const SpeculativeAbilityMetric m = MetricFromPresets(c, r.decision, r.move);
        EXPECT_TRUE(r.holds(m)) << r.what << " (" << r.decision << "/" << r.move << ")";
    }
    // Two presets of one kind: the later one's values for the keys both name, the rest kept.
    SpeculativeAbilityMetric m;
    LoadDecisionWeights(c, "wrongkind", m);
    LoadDecisionWeights(c, "bools", m);
    EXPECT_EQ(m.damage_enemy, 2.0);
    EXPECT_TRUE(m.simple);
}

// A weight that is no formula ended the game through the evaluator's fatal error, naming neither
// file nor key: it keeps its value, named once however many brains read it.
TEST(AIWeights, AWeightThatIsNoFormulaKeepsItsValueAndIsNamedOnce) {
    test::WarningCapture warnings;
    Presets presets(R"(odd { damage_enemy nope damage_ally 4 ally_corpse_priority "2 +" })",
                    R"(lost { distance_to_enemy "x y" face_camera nope })");
    AbilityBattle b;
    Character* c = b.add_character("C", {1, 1}, 1);
    const SpeculativeAbilityMetric defaults;
    for (int brain = 0; brain < 3; ++brain) {
        const SpeculativeAbilityMetric m = MetricFromPresets(c, "odd", "lost");
        EXPECT_EQ(m.damage_enemy, defaults.damage_enemy);
        EXPECT_EQ(m.damage_ally, 4.0) << "the preset's other keys are read";
        EXPECT_EQ(m.ally_corpse_priority, defaults.ally_corpse_priority);
        EXPECT_EQ(m.distance_to_enemy, defaults.distance_to_enemy);
        EXPECT_EQ(m.face_camera, 0.001) << "the tie-breaker it has without the key";
    }
    EXPECT_EQ(warnings.count_containing("data/ai_presets/decision_presets.ruk: preset \"odd\": key \"damage_enemy\": "
                                        "\"nope\" is not a formula; the weight stays " +
                                        testing::PrintToString(defaults.damage_enemy)),
              1u);
    EXPECT_EQ(warnings.count_containing("preset \"odd\": key \"ally_corpse_priority\""), 1u);
    EXPECT_EQ(warnings.count_containing("data/ai_presets/move_presets.ruk: preset \"lost\": key \"distance_to_enemy\""), 1u);
    EXPECT_EQ(warnings.count_containing("preset \"lost\": key \"face_camera\""), 1u);
    EXPECT_EQ(warnings.texts.size(), 4u);
}

TEST(AIWeights, AMissingPresetIsAnErrorNamingTheFileAndABrainWithoutOneUsesTheDefaults) {
    Presets presets("known { damage_enemy 3 }", "near { distance_to_enemy -1 }");
    AbilityBattle b;
    Character* c = b.add_character("Rat", {1, 1}, 2);
    SpeculativeAbilityMetric m;
    try {
        LoadDecisionWeights(c, "nosuch", m);
        ADD_FAILURE() << "no error";
    } catch (const AIPresetError& e) {
        EXPECT_STREQ(e.what(), "data/ai_presets/decision_presets.ruk: NO DECISION WEIGHTS NAMED nosuch");
    }
    EXPECT_THROW(LoadMoveWeights(c, "far", m), AIPresetError);
    // Through a brain's data it is warned of, naming the character too, and the brain is made with
    // the default weights of that kind.
    {
        test::WarningCapture warnings;
        Brain* lost = make_brain("GenericBrain", c, RukObject::load_from_text("decision_weights known move_weights far"));
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->metric.damage_enemy, 3.0) << "the preset that exists is applied";
        EXPECT_EQ(lost->metric.distance_to_enemy, SpeculativeAbilityMetric{}.distance_to_enemy);
        EXPECT_EQ(warnings.texts, std::vector<std::string>{
                                      "data/ai_presets/move_presets.ruk: NO MOVE WEIGHTS NAMED far (the \"ai\" of Rat)"});
    }
    Character* plain = b.add_character("Plain", {3, 3}, 2);
    Brain* none = make_brain("GenericBrain", plain, RukObject::load_from_text(""));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->metric == SpeculativeAbilityMetric{});
    Character* named = b.add_character("Named", {5, 5}, 2);
    Brain* brain = make_brain("GenericBrain", named, RukObject::load_from_text("decision_weights known move_weights near"));
    EXPECT_EQ(brain->metric.damage_enemy, 3.0);
    EXPECT_EQ(brain->metric.distance_to_enemy, -1.0);
    // The family: every brain name makes its class, anything else nothing.
    EXPECT_EQ(brain_class_names(), (std::vector<std::string>{"DbgPlayerBrain", "DicerBrain", "GenericBrain", "MountBrain",
                                                             "NoBrain", "PatternBrain", "PlayerBrain", "RandomBrain"}));
    EXPECT_TRUE(make_brain("RandomBrain", plain, RukObject::load_from_text(""))->has_type(RandomBrain::kTypeId));
    EXPECT_EQ(make_brain("genericbrain", plain, RukObject::load_from_text("")), nullptr);
}

// Every brain class by its exact name; an unknown name is warned of and makes nothing, and while
// the entity is being destroyed a known name makes nothing without a warning.
TEST(Brains, EveryBrainNameMakesItsClassAndAnyOtherIsWarnedOf) {
    test::WarningCapture warnings;
    AbilityBattle b;
    struct Case {
        const char* name;
        bool animates_normal;
    };
    for (const Case& k : {Case{"DbgPlayerBrain", false}, Case{"DicerBrain", true}, Case{"GenericBrain", true},
                          Case{"MountBrain", false}, Case{"NoBrain", false}, Case{"PatternBrain", true},
                          Case{"PlayerBrain", false}, Case{"RandomBrain", true}}) {
        SCOPED_TRACE(k.name);
        Character* normal = b.add_character("Normal", {1, 1}, 2);
        Brain* brain = make_brain(k.name, normal, RukObject::shared_null);
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->type_name(), k.name);
        EXPECT_EQ(brain->animate_choice, k.animates_normal);
        Character* small = b.add_character("Small", {2, 2}, 2);
        small->kind = CharacterKind::small;
        EXPECT_FALSE(make_brain(k.name, small, RukObject::shared_null)->animate_choice);
    }
    EXPECT_TRUE(warnings.texts.empty());
    Character* c = b.add_character("C", {3, 3}, 2);
    for (const char* name : {"genericbrain", "GenericBrain ", "Brain", ""}) {
        EXPECT_EQ(make_brain(name, c, RukObject::shared_null), nullptr) << name;
        EXPECT_EQ(warnings.count_containing("NO BRAIN NAMED " + std::string(name)), name[0] ? 1u : 4u) << name;
    }
    warnings.texts.clear();
    c->entity->being_destroyed = true;
    EXPECT_EQ(make_brain("GenericBrain", c, RukObject::shared_null), nullptr);
    c->entity->being_destroyed = false;
    EXPECT_TRUE(warnings.texts.empty());
}

TEST(AIScoring, OutcomesWeighByTheDecisionWeights) {
    AbilityBattle b;
    Character* caster = b.add_character("C", {1, 1}, 1);
    Character* enemy = b.add_character("E", {2, 1}, 2);
    Character* ally = b.add_character("A", {3, 1}, 1);
    Character* rock = b.add_character("R", {4, 1}, 2);
    rock->inanimate = true;
    Character* corpse = b.add_character("K", {5, 1}, 2);
    corpse->dead = true;
    auto* opt = b.scene->AddComponent<TargetOptimizer>(b.grid->entity);
    SpeculativeAbilityMetric m;
    auto hit = [](Character* t, double change, bool kill = false) {
        SpeculatedHit h;
        h.target = t;
        h.health_change = h.amount = change;
        h.kill = kill;
        return h;
    };
    struct Row {
        SpeculatedHit h;
        int amount;
        double expected;
        const char* what;
    };
    const Row rows[] = {
        {hit(enemy, -3), 3, 3.0, "damage to an enemy"},
        {hit(enemy, -3, true), 3, 6.0, "a kill weighs the amount again"},
        {hit(ally, -3), 3, -3 * 0.99, "damage to an ally, negative-scaled"},
        {hit(caster, -2), 2, -2 * 0.99 - 0.2 * 0.99, "damage to itself as an ally and as itself"},
        {hit(ally, 4), -4, 4.0, "healing an ally"},
        {hit(rock, -5), 5, 0.0, "an inanimate character is neutral"},
        {hit(corpse, 0), 0, 0.0, "a corpse hit for nothing is worth its flat bonus only"},
    };
    for (const Row& r : rows) EXPECT_NEAR(opt->score_outcome(caster, r.h, m, r.amount), r.expected, 1e-9) << r.what;
    // Without total damage, 30 and 3 count alike.
    m.consider_total_damage = false;
    EXPECT_EQ(opt->score_outcome(caster, hit(enemy, -30), m, 30), opt->score_outcome(caster, hit(enemy, -3), m, 3));
    // A disguised enemy is neutral to a caster that does not see hidden things.
    m = SpeculativeAbilityMetric{};
    enemy->disguised = true;
    EXPECT_EQ(opt->score_outcome(caster, hit(enemy, -3), m, 3), 0.0);
    caster->sees_hidden = true;
    EXPECT_EQ(opt->score_outcome(caster, hit(enemy, -3), m, 3), 3.0);
}

// A cast whose hit throws a splash onto the cells around it is worth more when an enemy stands
// beside its target (its area takes in the cells the splash reaches); the splashes
// the speculation queues are taken off the queue again and never carried out, while a splash a
// real hit queued before stays queued. Nobody's health changes.
TEST(AIScoring, TheSplashesACastWouldThrowCountAndAreNeverCarriedOut) {
    AbilityBattle b(R"(
Splasher { class AOESpellAbility damage_instance { type spell damage 3 effects { SplashDamage { stacks 2 } } } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }
Plain { class AOESpellAbility damage_instance { type spell damage 3 } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }
)");
    Character* c = b.add_character("C", {0, 2}, 1);
    b.add_character("E1", {2, 2}, 2);
    Character* e2 = b.add_character("E2", {3, 2}, 2);
    Ability* splasher = b.give(c, "Splasher");
    Ability* plain = b.give(c, "Plain");
    Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text(""));
    TargetOptimizer& opt = *brain->optimizer();
    auto streams = b.director->use_streams();
    TacticsGrid::PendingSplash real;
    real.cell = {9, 9};
    b.grid->pending_splashes.push_back(real);
    auto score = [&](Ability* a) {
        return opt.evaluate_action(c, AbilityCandidate{a, nullptr, {0, 2}, {1, 0}, {2, 2}}, brain->metric).score;
    };
    const double beside = score(splasher), plain_beside = score(plain);
    ASSERT_EQ(b.grid->pending_splashes.size(), 1u);
    EXPECT_TRUE(b.grid->pending_splashes[0].cell == (iVec2D{9, 9}));
    EXPECT_EQ(e2->health, 10);
    // The same cast with areas not considered leaves the splash out: the difference is its worth.
    brain->metric.consider_aoe = false;
    EXPECT_GT(beside, score(splasher)) << "the splash onto E2 counts";
    brain->metric.consider_aoe = true;
    e2->grid_object->Move({7, 7}, true, false);
    EXPECT_EQ(plain_beside, score(plain)) << "a cast without a splash never reaches E2";
    EXPECT_EQ(b.grid->pending_splashes.size(), 1u);
}

// The centre is the board's own: on the 12 x 8 alley its middle cells are (5..6, 3..4), on a
// 10 x 10 board (4..5, 4..5).
TEST(AIScoring, TheCentreWeightMeasuresFromTheMiddleOfTheBoardsOwnWidthAndDepth) {
    struct Row {
        uint32_t w, h;
        iVec2D cell;
        int distance;
    };
    const Row rows[] = {
        {12, 8, {5, 3}, 0}, {12, 8, {6, 4}, 0}, {12, 8, {4, 4}, 1}, {12, 8, {0, 0}, 8}, {12, 8, {11, 7}, 8},
        {10, 10, {4, 4}, 0}, {10, 10, {5, 5}, 0}, {10, 10, {0, 0}, 8}, {9, 9, {4, 4}, 0}, {9, 9, {5, 5}, 2},
    };
    for (const Row& r : rows) {
        AbilityBattle b;
        b.grid->resize(r.w, r.h);
        Character* c = b.add_character("C", {0, 0}, 1);
        auto* opt = b.scene->AddComponent<TargetOptimizer>(b.grid->entity);
        SpeculativeAbilityMetric m;
        m.distance_to_enemy = m.total_distance_moved = 0.0;
        m.distance_to_center = -1.0;
        EXPECT_EQ(opt->move_score(c, r.cell, m), -r.distance) << r.w << "x" << r.h << " at " << r.cell.x << "," << r.cell.y;
    }
}

// Where the "close_in" brain of C, with the fixture's walk and poke, first walks (none when its
// first choice is no walk).
std::optional<iVec2D> first_walk(AbilityBattle& b, Character* c) {
    c->basic_move = slot(c, "Walk");
    c->basic_attack = slot(c, "Poke");
    Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text("move_weights close_in"));
    auto streams = b.director->use_streams();
    const TurnAction walk = brain->ChooseAction();
    if (walk.kind() != TurnActionKind::UseAbility || walk.plain.ability != c->basic_move) return std::nullopt;
    return walk.plain.target;
}

// Burning ground weighs as a danger for whoever it would set on fire: a brain closing in stops a
// cell short of a fire on its way, steps in when only from there it can strike, and walks in
// when fire cannot hurt it.
TEST(GenericBrain, KeepsOffBurningGroundUnlessStrikingFromThereIsWorthIt) {
    Presets presets("", "close_in { distance_to_enemy -1 danger_avoidance 6 }");
    struct Case {
        const char* what;
        bool fire;
        iVec2D enemy;
        bool fireproof;
        iVec2D walks_to;
    };
    const Case cases[] = {
        {"no fire: as near as it gets", false, {5, 2}, false, {2, 2}},
        {"fire on the nearest cell: one short of it", true, {5, 2}, false, {1, 2}},
        {"fire where it can strike from", true, {3, 2}, false, {2, 2}},
        {"fire cannot burn it", true, {5, 2}, true, {2, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::WarningCapture warnings;
        AbilityBattle b(kAbilities);
        b.grid->resize(6, 5);
        Character* c = b.add_character("C", {0, 2}, 1);
        b.add_character("E", k.enemy, 2);
        const RukObject fire = RukObject::load_from_text("x fire");
        if (k.fireproof) { ASSERT_NE(attach_passive_of_class("ElementImmune", c, fire.child("x"), false), nullptr); }
        if (k.fire) { ASSERT_NE(brennic::battlefield::SpawnTile("FireTile", b.scene, {2, 2}), nullptr); }
        const std::optional<iVec2D> to = first_walk(b, c);
        ASSERT_TRUE(to.has_value());
        EXPECT_TRUE(*to == k.walks_to) << text({*to});
    }
}

// Too far to strike, the brain closes in: as near as it can get without a danger zone, and, when
// the enemy marks the cells within three steps of itself, to the nearest cell outside them,
// since standing in the zone costs more than the one step nearer brings. The marks are the
// scene's own early update, after the grid has cleared the last frame's.
TEST(GenericBrain, ClosingInItStopsShortOfTheZoneItsEnemyMarks) {
    Presets presets("", "close_in { distance_to_enemy -1 danger_avoidance 6 }");
    for (const bool zone : {false, true}) {
        SCOPED_TRACE(zone ? "with the zone" : "without it");
        test::WarningCapture warnings;
        AbilityBattle b(kAbilities);
        Character* c = b.add_character("C", {0, 2}, 1);
        Character* e = b.add_character("E", {5, 2}, 2);
        if (zone) { ASSERT_NE(attach_passive_at_level("BasicAIDangerZone", e, 3), nullptr); }
        // The characters' set-up comes with the frame's start; their slots are filled after it.
        b.scene->start_pending();
        b.scene->run_phase(kEarlyUpdate);
        const std::optional<iVec2D> to = first_walk(b, c);
        ASSERT_TRUE(to.has_value());
        EXPECT_EQ(std::abs(to->x - 5) + std::abs(to->y - 2), zone ? 4 : 3) << text({*to});
        EXPECT_EQ(b.grid->danger_cells.cells[b.grid->danger_cells.index_of(3, 2)], zone ? 1 : 0);
    }
}

// A hit-cell weight counts through the area's chance; a target weight does not.
TEST(AIScoring, CallbackValuesCountOnlyThroughTheWeightsOfTheirCall) {
    for (const char* chance : {"1", "0"}) {
        std::string defs = kAbilities;
        defs.replace(defs.find("CHANCE"), 6, chance);
        AbilityBattle b(defs);
        Character* c = b.add_character("C", {1, 1}, 1);
        Ability* marker = b.give(c, "Marker");
        Ability* reach = b.give(c, "Reach");
        auto* opt = b.scene->AddComponent<TargetOptimizer>(b.grid->entity);
        SpeculativeAbilityMetric m;
        AbilityCandidate at_empty{marker, nullptr, {1, 1}, {1, 0}, {2, 1}};
        const ActionScore s = opt->evaluate_action(c, at_empty, m);
        EXPECT_EQ(s.score, std::string(chance) == "1" ? 1.0 : 0.0) << "aoe_chance " << chance;
        EXPECT_EQ(s.priority, std::string(chance) == "1" ? 0 : INT32_MIN) << "aoe_chance " << chance;
        // "favor_tile_far_away" answers hit-cell calls only: gone with aoe_chance 0.
        AbilityCandidate far{reach, nullptr, {1, 1}, {1, 0}, {3, 1}};
        EXPECT_EQ(opt->evaluate_action(c, far, m).score, 0.0);
    }
}

// Every cast the character could make from where it stands, by the optimiser's own scoring.
double best_score_by_trying_everything(TargetOptimizer& opt, Character* c, const std::vector<Ability*>& abilities,
                                       const SpeculativeAbilityMetric& m) {
    double best = -std::numeric_limits<double>::infinity();
    for (Ability* a : abilities)
        for (iVec2D q : a->TargetTilesFrom(c->position()))
            for (iVec2D v : directions_towards(q - c->position())) {
                AbilityCandidate k{a, nullptr, c->position(), v, q};
                best = std::max(best, opt.evaluate_action(c, k, m).score);
            }
    return best;
}

// Two enemies side by side and an ally near them: the burst that takes both enemies without the
// ally is the best cast, whatever the seed picks among equals.
TEST(GenericBrain, ChoosesTheBestCastThatTryingEveryLegalCastFinds) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        AbilityBattle b(kAbilities);
        b.director->seed_random(seed);
        b.grid->resize(6, 6);
        Character* c = b.add_character("C", {0, 2}, 1);
        b.add_character("E1", {3, 2}, 2);
        b.add_character("E2", {3, 3}, 2);
        b.add_character("A", {2, 4}, 1);
        c->basic_attack = slot(c, "Poke");
        c->spells.push_back(slot(c, "Burst"));
        Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text(""));
        auto streams = b.director->use_streams();
        const TurnAction chosen = brain->ChooseAction();
        ASSERT_EQ(chosen.kind(), TurnActionKind::UseAbility);
        TargetOptimizer& opt = *brain->optimizer();
        AbilityCandidate k{chosen.plain.ability, nullptr, c->position(), chosen.plain.facing, chosen.plain.target};
        const double best = best_score_by_trying_everything(opt, c, {c->basic_attack, c->spells[0]}, brain->metric);
        EXPECT_EQ(opt.evaluate_action(c, k, brain->metric).score, best) << "seed " << seed;
        EXPECT_GT(best, 0.0);
    }
}

// Out of reach, the brain walks to a cell from which its best cast is as good as any cast from
// any cell it could walk to.
TEST(GenericBrain, WalksWhereTheBestCastOfAllReachableCellsCanBeMade) {
    AbilityBattle b(kAbilities);
    b.grid->resize(6, 6);
    Character* c = b.add_character("C", {0, 0}, 1);
    b.add_character("E", {2, 1}, 2);
    c->basic_move = slot(c, "Walk");
    c->basic_attack = slot(c, "Poke");
    Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text(""));
    auto streams = b.director->use_streams();
    const TurnAction walk = brain->ChooseAction();
    ASSERT_EQ(walk.kind(), TurnActionKind::UseAbility);
    ASSERT_EQ(walk.plain.ability, c->basic_move);
    TargetOptimizer& opt = *brain->optimizer();
    double best_anywhere = -std::numeric_limits<double>::infinity();
    const iVec2D home = c->position();
    std::vector<iVec2D> cells = c->basic_move->TargetTiles();
    cells.push_back(home);
    for (iVec2D cell : cells) {
        c->grid_object->Move(cell, true, false);
        best_anywhere = std::max(best_anywhere, best_score_by_trying_everything(opt, c, {c->basic_attack}, brain->metric));
        c->grid_object->Move(home, true, false);
    }
    c->grid_object->Move(walk.plain.target, true, false);
    EXPECT_EQ(best_score_by_trying_everything(opt, c, {c->basic_attack}, brain->metric), best_anywhere);
    EXPECT_GT(best_anywhere, 0.0);
    // From there the next request is the cast.
    opt.late_update();
    const TurnAction poke = brain->ChooseAction();
    EXPECT_EQ(poke.plain.ability, c->basic_attack);
    EXPECT_TRUE(poke.plain.target == (iVec2D{2, 1}));
}

// A brain standing off the board weighs a cast that may start there from the cell it last stood
// on, and chooses it; a cast that needs the board it is never offered there.
TEST(GenericBrain, ABrainOffTheBoardCastsWhatMayStartThere) {
    AbilityBattle b(R"(
Drop { class AOESpellAbility cost { allow_offmap_casts true } damage_instance { type spell damage 3 } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }
Plain { class AOESpellAbility damage_instance { type spell damage 3 } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }
)");
    b.grid->resize(6, 6);
    Character* c = b.add_character("C", {0, 2}, 1);
    b.add_character("E", {2, 2}, 2);
    Ability* drop = b.give(c, "Drop");
    Ability* plain = b.give(c, "Plain");
    c->grid_object->Move(kOffMapCell, true, false);
    Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text(""));
    auto streams = b.director->use_streams();
    double score = 0.0;
    const TurnAction chosen = brain->ChooseBestActionForAbility(drop, &score);
    ASSERT_EQ(chosen.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(chosen.plain.ability, drop);
    EXPECT_TRUE(chosen.plain.target == (iVec2D{2, 2}));
    EXPECT_GT(score, 0.0);
    EXPECT_TRUE(c->position() == kOffMapCell) << "the weighing leaves it where it stood";
    EXPECT_EQ(brain->ChooseBestActionForAbility(plain, nullptr).kind(), TurnActionKind::None);
}

// A cast that tramples with its own hit spares its caster in the weighing, as the real trample
// does: the burst on the caster's doorstep costs it nothing then.
TEST(AIScoring, ATramplingCastsOwnHitIsNotCountedOnItsCaster) {
    AbilityBattle b(R"(
Stomp { class AOESpellAbility damage_instance { type spell damage 3 override_trample_damage true } target { min_range 1 max_range 1 min_aoe 0 max_aoe 1 } }
Blast { class AOESpellAbility damage_instance { type spell damage 3 } target { min_range 1 max_range 1 min_aoe 0 max_aoe 1 } }
)");
    Character* c = b.add_character("C", {1, 1}, 1);
    b.add_character("E", {2, 1}, 2);
    Ability* stomp = b.give(c, "Stomp");
    Ability* blast = b.give(c, "Blast");
    ASSERT_TRUE(stomp->override_trample_damage);
    auto* opt = b.scene->AddComponent<TargetOptimizer>(b.grid->entity);
    SpeculativeAbilityMetric m;
    auto score = [&](Ability* a) {
        return opt->evaluate_action(c, AbilityCandidate{a, nullptr, {1, 1}, {1, 0}, {2, 1}}, m).score;
    };
    const double spared = score(stomp), hurt = score(blast);
    // The blast also hits its caster: 3 as an ally and as itself, negative-scaled.
    EXPECT_NEAR(spared - hurt, 3 * 0.99 + 3 * 0.1 * 0.99, 1e-9);
}

TEST(Brains, ABrainWithNothingToDoEndsItsTurnOnTheFirstAsk) {
    AbilityBattle b(kAbilities);
    Character* c = b.add_character("C", {2, 2}, 1);
    b.add_character("E", {7, 7}, 2);
    c->basic_attack = slot(c, "Poke");  // nothing in reach
    c->basic_move = slot(c, "Walk");
    c->move_points = 0;  // and no step left
    auto streams = b.director->use_streams();
    for (const char* name : {"GenericBrain", "NoBrain", "DicerBrain"}) {
        Brain* brain = make_brain(name, c, RukObject::load_from_text(""));
        c->brain = brain;
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn) << name;
    }
}

// Answers the brain's request for an action with a set one, and keeps what decisions it hears.
class AddIntelligence : public DeriveComponentWithBoilerplate<AddIntelligence, Passive, 152> {
public:
    TurnAction OnRequestAction() override { return answer; }
    void OnGetChoice(TurnAction& choice) override { heard.push_back(choice.kind()); }
    TurnAction answer;
    std::vector<TurnActionKind> heard;
};

// A passive that takes the decision over gives it as it is; the passives hear every decision,
// their own and the brain's, but not a wait: the brain is asked again on the next step.
TEST(Brains, PassivesHearEveryDecisionButAWait) {
    AbilityBattle b(kAbilities);
    Character* c = b.add_character("C", {2, 2}, 1);
    b.add_character("E", {7, 7}, 2);
    auto streams = b.director->use_streams();
    Brain* brain = make_brain("NoBrain", c, RukObject::load_from_text(""));
    c->brain = brain;
    auto* p = b.scene->AddComponent<AddIntelligence>(c->entity);
    p->init(1, nullptr, true);
    struct Case {
        TurnActionKind answer, decision;
    };
    const Case cases[] = {
        {TurnActionKind::None, TurnActionKind::EndTurn},          // the brain's own
        {TurnActionKind::Undecided, TurnActionKind::Undecided},   // a wait, heard by no one
        {TurnActionKind::EndTurn, TurnActionKind::EndTurn},       // taken over
        {TurnActionKind::RunAway, TurnActionKind::RunAway},
    };
    for (const Case& k : cases) {
        p->heard.clear();
        p->answer = TurnAction(k.answer);
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), k.decision) << int(k.answer);
        const std::vector<TurnActionKind> expected =
            k.decision == TurnActionKind::Undecided ? std::vector<TurnActionKind>{} : std::vector<TurnActionKind>{k.decision};
        EXPECT_EQ(p->heard, expected) << int(k.answer);
    }
}

// The dicer's second kind of turn uses the ability of the rolled face; a face the content lists
// no ability for leaves it nothing to use, and it ends its turn.
TEST(DicerBrain, ARolledFacePastItsAbilityListUsesNoAbility) {
    AbilityBattle b(kAbilities);
    Character* c = b.add_character("D", {2, 2}, 2);
    b.add_character("E", {3, 2}, 1);
    b.give(c, "Poke");
    auto* brain = static_cast<DicerBrain*>(make_brain("DicerBrain", c, RukObject::load_from_text("dice_abilities [Poke Poke]")));
    ASSERT_EQ(brain->dice_abilities.size(), 2u);
    auto streams = b.director->use_streams();
    brain->BeginTurn(4);
    brain->dice_index = 1;
    EXPECT_EQ(brain->ChooseAction().kind(), TurnActionKind::UseAbility);
    brain->dice_index = 6;
    EXPECT_EQ(brain->ChooseAction().kind(), TurnActionKind::EndTurn);
}


// In a drawn battle a brain that presents its end of turn shows the target cursor on its cells for
// a sixth of a second (the timer starts at 0.75 and gains 1.5 per second), then hands it back.
TEST(Brains, APresentedEndOfTurnShowsTheTargetCursorForASixthOfASecond) {
    struct Recorder : PreviewOverlay {
        int cursors = 0;
        void show(const Component&, const AbilityPreview& p) override {
            for (const PreviewPiece& piece : p.pieces)
                if (piece.clip == "TargetCursor" && piece.key == "target" && piece.layer == 6) ++cursors;
        }
    } recorder;
    AbilityBattle b(kAbilities);
    BattleSceneRecord drawn;
    set_battle_scene_record(*b.scene, &drawn);
    set_preview_overlay(*b.director, &recorder);
    Character* c = b.add_character("C", {2, 2}, 1, "2x2");
    Brain* brain = make_brain("NoBrain", c, RukObject::load_from_text("animate_choice true"));
    c->brain = brain;
    brain->BeginTurn(0);
    auto streams = b.director->use_streams();
    int waits = 0;
    TurnAction a;
    while ((a = brain->Think()).kind() == TurnActionKind::Undecided && waits < 100) ++waits;
    EXPECT_EQ(a.kind(), TurnActionKind::EndTurn);
    EXPECT_EQ(waits, 9) << "ten steps of 1/60 s";
    EXPECT_EQ(recorder.cursors, 10 * 4) << "every step, on each of the four cells";
    set_preview_overlay(*b.director, nullptr);
    set_battle_scene_record(*b.scene, nullptr);
}

// A presented cast shows its range on every step and, once its caster turns to it, where it lands.
// The cells are worked out on the first step that shows them and shown again while the board and
// the caster stand as they were; when something moves on the board they are worked out again,
// and each step shows what the board as it then stands gives.
TEST(Brains, APresentedCastWorksItsCellsOutOnceWhileTheBoardStandsAndAgainWhenItChanges) {
    struct Recorder : PreviewOverlay {
        std::vector<AbilityPreview> shown;
        void show(const Component&, const AbilityPreview& p) override { shown.push_back(p); }
    } recorder;
    const auto pieces = [](const AbilityPreview& p) {
        std::vector<std::string> out;
        for (const PreviewPiece& piece : p.pieces)
            out.push_back(piece.key + piece.clip + text({piece.cell}) + std::to_string(piece.frame));
        for (const PreviewOutline& o : p.outlines) out.push_back(o.key + text(o.cells));
        return out;
    };
    AbilityBattle b(kAbilities);
    BattleSceneRecord drawn;
    set_battle_scene_record(*b.scene, &drawn);
    set_preview_overlay(*b.director, &recorder);
    Character* c = b.add_character("C", {2, 2}, 1);
    Character* e = b.add_character("E", {4, 2}, 2);
    Ability* burst = b.give(c, "Burst");
    Brain* brain = make_brain("NoBrain", c, RukObject::load_from_text("animate_choice true"));
    c->brain = brain;
    auto* decides = b.scene->AddComponent<AddIntelligence>(c->entity);
    decides->init(1, nullptr, true);
    decides->answer = TurnAction::use_ability(burst, {4, 2}, {1, 0});
    auto streams = b.director->use_streams();
    // Each step's showings against what the board gives at that step: the range, then from the
    // caster's turn on, the area.
    const auto present = [&](const std::function<void(int)>& before_step) {
        brain->BeginTurn(0);
        int steps = 0;
        TurnAction a;
        do {
            if (before_step) before_step(steps);
            recorder.shown.clear();
            a = brain->Think();
            ++steps;
            if (recorder.shown.empty()) {
                ADD_FAILURE() << "nothing shown on step " << steps;
                break;
            }
            EXPECT_EQ(pieces(recorder.shown[0]), pieces(range_preview(burst))) << "step " << steps;
            if (recorder.shown.size() > 1 && recorder.shown[1].outlines.size() == 1) {
                EXPECT_EQ(pieces(recorder.shown[1]), pieces(area_preview(burst, {4, 2}, {1, 0}, 19))) << "step " << steps;
            }
        } while (a.kind() == TurnActionKind::Undecided && steps < 100);
        EXPECT_EQ(a.kind(), TurnActionKind::UseAbility);
        return steps;
    };
    const int steps = present(nullptr);
    EXPECT_GT(steps, 20);
    EXPECT_EQ(brain->previews_made, 2) << "one range and one area for the whole presentation";
    // Halfway through the next one the enemy steps aside: the range and the area are worked out
    // again from the board it leaves.
    brain->previews_made = 0;
    present([&](int step) {
        if (step == steps / 2) e->grid_object->Move({4, 3}, true, false);
    });
    EXPECT_EQ(brain->previews_made, 4);
    set_preview_overlay(*b.director, nullptr);
    set_battle_scene_record(*b.scene, nullptr);
}

// The way toward the enemy is blocked by a corpse on the one best cell, unless the corpse is of the
// character's own non-zero team group.
TEST(Brains, ACorpseOfTheCharactersOwnTeamGroupDoesNotBlockItsWay) {
    struct Row {
        int32_t mine, theirs;
        bool blocked;
    };
    const Row rows[] = {{0, 0, true}, {3, 3, false}, {3, 4, true}, {0, 3, true}};
    for (const Row& r : rows) {
        AbilityBattle b(kAbilities);
        Character* c = b.add_character("C", {0, 2}, 1);
        b.add_character("E", {4, 2}, 2);
        Character* corpse = b.add_character("K", {2, 2}, 2);
        corpse->dead = true;
        c->basic_move = slot(c, "Walk");
        c->move_points = 2;
        c->grid_object->team_group = r.mine;
        corpse->grid_object->team_group = r.theirs;
        Brain* brain = make_brain("GenericBrain", c, RukObject::load_from_text(""));
        brain->metric.distance_to_enemy = -1.0;
        brain->metric.total_distance_moved = 0.0;
        auto streams = b.director->use_streams();
        EXPECT_EQ(brain->IsWayBlocked(), r.blocked) << r.mine << " and " << r.theirs;
        EXPECT_TRUE(corpse->position() == (iVec2D{2, 2})) << "the corpse is put back";
    }
}

// A brain whose way is blocked until it has walked: with the corpse weights it walks up to the
// corpse, and beside it strikes the corpse; by its own weights it has nothing to do.
namespace hitting {
class GenericBrain : public DeriveComponentWithBoilerplate<GenericBrain, brennic::ai::Brain, 1017> {
public:
    bool walked = false;
    iVec2D corpse{2, 0};
    TurnAction ChooseAction() override {
        if (!(metric.damage_enemy_corpse > 0)) return TurnAction::end_turn();
        return walked ? TurnAction::use_ability(owner->basic_attack, corpse, {1, 0})
                      : TurnAction::use_ability(owner->basic_move, {1, 0}, {0, 0});
    }
    bool IsWayBlocked() override { return !walked; }
};
}  // namespace hitting

// A brain whose way was blocked walks up to a corpse with the corpse weights; once it stands
// beside it its way is no longer blocked, and still it strikes the corpse in the same turn rather
// than ending the turn there. Its own weights are what they were after each decision, and the next
// turn starts from its own weights again.
TEST(Brains, ABrainThatWalkedUpToACorpseInItsWayStrikesItInTheSameTurn) {
    AbilityBattle b(kAbilities);
    Character* c = b.add_character("C", {0, 0}, 1);
    c->basic_move = slot(c, "Walk");
    c->basic_attack = slot(c, "Poke");
    auto* brain = b.scene->AddComponent<hitting::GenericBrain>(c->entity);
    brain->owner = c;
    c->brain = brain;
    const SpeculativeAbilityMetric own = brain->metric;
    auto streams = b.director->use_streams();
    brain->BeginTurn(0);
    const TurnAction walk = brain->GetChoice();
    ASSERT_EQ(walk.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(walk.plain.ability, c->basic_move);
    EXPECT_TRUE(brain->metric == own);
    brain->walked = true;
    const TurnAction strike = brain->GetChoice();
    ASSERT_EQ(strike.kind(), TurnActionKind::UseAbility) << "not an end of turn beside the corpse";
    EXPECT_EQ(strike.plain.ability, c->basic_attack);
    EXPECT_TRUE(strike.plain.target == (iVec2D{2, 0}));
    EXPECT_TRUE(brain->metric == own);
    brain->BeginTurn(0);
    EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn) << "a new turn, nothing in the way";
}

// A decision says how it is presented: as the brain's setting says (0), always (1), never (2).
namespace presented {
class NoBrain : public DeriveComponentWithBoilerplate<NoBrain, brennic::ai::Brain, 1362> {
public:
    int32_t override_kind = 0;
    TurnAction ChooseAction() override {
        TurnAction a = TurnAction::end_turn();
        a.ai_chosen = override_kind;
        return a;
    }
};
}  // namespace presented

TEST(Brains, ADecisionsOwnPresentationOverridesTheBrainsSetting) {
    struct Row {
        bool animate;
        int32_t override_kind;
        int waits;
    };
    const Row rows[] = {{true, 0, 9}, {false, 0, 0}, {false, 1, 9}, {true, 2, 0}};
    for (const Row& r : rows) {
        AbilityBattle b(kAbilities);
        BattleSceneRecord drawn;
        set_battle_scene_record(*b.scene, &drawn);
        Character* c = b.add_character("C", {2, 2}, 1);
        auto* brain = b.scene->AddComponent<presented::NoBrain>(c->entity);
        brain->init(c, RukObject::load_from_text(""));
        brain->animate_choice = r.animate;
        brain->override_kind = r.override_kind;
        c->brain = brain;
        brain->BeginTurn(0);
        auto streams = b.director->use_streams();
        int waits = 0;
        while (brain->Think().kind() == TurnActionKind::Undecided && waits < 100) ++waits;
        EXPECT_EQ(waits, r.waits) << r.animate << " " << r.override_kind;
        set_battle_scene_record(*b.scene, nullptr);
    }
}

// A brain (standing in for the one that does nothing) that casts its character's first ability on
// the cell east of it, with the facing it is given.
namespace presenting {
class NoBrain : public DeriveComponentWithBoilerplate<NoBrain, brennic::ai::Brain, 1362> {
public:
    iVec2D facing{0, 0};
    TurnAction ChooseAction() override {
        return TurnAction::use_ability(owner->abilities.front().get(), owner->position() + iVec2D{1, 0}, facing);
    }
};
}  // namespace presenting

// A drawn battle presents a cast by turning the caster toward it; a headless one does not
// present. The decision hands the caster back standing as a headless one stands, so a turn a step
// gives it afterwards (a walk's) is undone by the late update as headless: also for a cast that
// has no facing of its own, which would otherwise leave the caster asking for no facing at all.
TEST(Brains, APresentedCastHandsItsCasterBackStandingAsAHeadlessOneDoes) {
    struct Stance {
        iVec2D facing, target_facing, after_step;
        int waits = 0;
        bool turned_while_presenting = false;
    };
    const auto decide = [](iVec2D cast_facing, bool drawn) {
        AbilityBattle b(kAbilities);
        BattleSceneRecord record;
        if (drawn) set_battle_scene_record(*b.scene, &record);
        Character* c = b.add_character("C", {2, 2}, 1);
        c->abilities.push_back(create_ability(c, "Burst", nullptr));
        c->Face({0, -1}, true, false);
        auto* brain = b.scene->AddComponent<presenting::NoBrain>(c->entity);
        brain->init(c, RukObject::load_from_text(""));
        brain->animate_choice = true;
        brain->facing = cast_facing;
        c->brain = brain;
        brain->BeginTurn(0);
        auto streams = b.director->use_streams();
        Stance s;
        TurnAction a;
        while ((a = brain->Think()).kind() == TurnActionKind::Undecided && s.waits < 100) {
            ++s.waits;
            s.turned_while_presenting |= c->facing != iVec2D{0, -1};
        }
        EXPECT_EQ(a.kind(), TurnActionKind::UseAbility) << (drawn ? "drawn" : "headless") << " after " << s.waits;
        s.facing = c->facing;
        s.target_facing = c->target_facing;
        // A walk's step turns the character toward the cell it walks to.
        c->facing = {-1, 0};
        c->late_update();
        s.after_step = c->facing;
        set_battle_scene_record(*b.scene, nullptr);
        return s;
    };
    for (const iVec2D cast_facing : {iVec2D{1, 0}, iVec2D{0, 0}}) {
        const Stance headless = decide(cast_facing, false);
        const Stance drawn = decide(cast_facing, true);
        const std::string row = "a cast facing " + std::to_string(cast_facing.x) + "," + std::to_string(cast_facing.y);
        EXPECT_EQ(headless.waits, 0) << row;
        EXPECT_GT(drawn.waits, 0) << row << ": presented";
        EXPECT_EQ(drawn.turned_while_presenting, (cast_facing != iVec2D{0, 0})) << row;
        EXPECT_TRUE(drawn.facing == headless.facing) << row;
        EXPECT_TRUE(drawn.target_facing == headless.target_facing) << row;
        EXPECT_TRUE(headless.after_step == (iVec2D{0, -1})) << row;
        EXPECT_TRUE(drawn.after_step == headless.after_step) << row << ": drawn " << drawn.after_step.x << ","
                                                             << drawn.after_step.y;
    }
}

// A mount is steered by its rider: without one it ends its turn; under a player's rider it waits
// for the player's choice without presenting it; under any other rider it casts as the AI would.
TEST(MountBrain, ItsRiderDecidesWhoSteersIt) {
    AbilityBattle b(kAbilities);
    Character* mount = b.add_character("Mount", {1, 1}, 2);
    b.add_character("E", {2, 1}, 1);
    mount->basic_attack = slot(mount, "Poke");
    Brain* brain = make_brain("MountBrain", mount, RukObject::load_from_text(""));
    mount->brain = brain;
    auto streams = b.director->use_streams();
    EXPECT_EQ(brain->ChooseAction().kind(), TurnActionKind::EndTurn) << "no mount passive";
    auto* saddle = b.scene->AddComponent<Mount>(mount->entity);
    EXPECT_EQ(brain->ChooseAction().kind(), TurnActionKind::EndTurn) << "no rider";
    Character* player = b.add_character("Rider", {5, 5}, 2);
    player->brain = make_brain("PlayerBrain", player, RukObject::load_from_text(""));
    saddle->rider = PooledHandle<Character>(player);
    brain->animate_choice = true;
    EXPECT_EQ(brain->ChooseAction().kind(), TurnActionKind::Undecided) << "waits for the player";
    EXPECT_FALSE(brain->animate_choice);
    Character* ai = b.add_character("AIRider", {6, 6}, 2);
    ai->brain = make_brain("GenericBrain", ai, RukObject::load_from_text(""));
    saddle->rider = PooledHandle<Character>(ai);
    const TurnAction poke = brain->ChooseAction();
    EXPECT_EQ(poke.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(poke.plain.ability, mount->basic_attack);
    EXPECT_TRUE(brain->animate_choice);
}

}  // namespace
}  // namespace ability_test
