// Counter-attacks, launches off the board and transformed abilities, applied by name and played
// through the battle's own routines: hits received, the turn queue run action by action, a
// decision taken by the turn controller, turn begins and the owner's rebuild of its abilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace bound_test {
namespace {

// Runs the turn queue as the turn controller does, each cast played out before the next action.
void run_queue(BoundBattle& b) {
    for (int guard = 0; guard < 50 && !b.control->actions.empty(); ++guard) {
        TurnAction action = std::move(b.control->actions.front());
        b.control->actions.pop_front();
        Character* by = action.source();
        b.control->ExecuteAction(std::move(action));
        b.settle();
        if (by) by->FinishCast(false);
    }
}

struct CounterCase {
    const char* status;
    int stacks;
    // Per hit on the owner: whose turn it runs in ('E' the attacker, 'F' its ally), and the hit's
    // kind and amount.
    struct Hit {
        char turn;
        int32_t type;
        int amount;
    };
    std::vector<Hit> hits;
    bool owner_stunned;
    int counters;
    int stacks_after;  // 0: gone
};

TEST(CounterStatuses, EachHitIsAnsweredOncePerTurnOfWhoeverActs) {
    using H = CounterCase::Hit;
    const int32_t phys = damage_type::physical;
    const std::vector<CounterCase> cases = {
        {"TempCounterAttack", 3, {H{'E', phys, 3}, H{'E', phys, 3}}, false, 1, 3},
        {"TempCounterAttack", 3, {H{'E', phys, 3}, H{'F', phys, 3}}, false, 2, 3},
        {"TempCounterAttack", 3, {H{'E', damage_type::spell, 3}, H{'F', damage_type::trample, 1}}, false, 2, 3},
        {"CounterNextAttacks", 2, {H{'E', phys, 3}, H{'F', phys, 3}, H{'E', phys, 3}}, false, 2, 0},
        {"CounterNextAttacks", 2, {H{'E', phys, 3}, H{'E', phys, 3}}, false, 1, 1},
        // A heal, passive damage, a hit of nothing and a stunned owner are not answered.
        {"TempCounterAttack", 3, {H{'E', damage_type::heal, -2}}, false, 0, 3},
        {"TempCounterAttack", 3, {H{'E', damage_type::status, 3}}, false, 0, 3},
        {"TempCounterAttack", 3, {H{'E', phys, 0}}, false, 0, 3},
        {"CounterNextAttacks", 2, {H{'E', phys, 3}}, true, 0, 2},
    };
    for (const CounterCase& k : cases) {
        BoundBattle b;
        Character* owner = b.cat("O", {2, 2}, 1);
        Character* enemy = b.cat("E", {3, 2}, 2);
        Character* ally = b.cat("F", {6, 6}, 2);
        ASSERT_NE(b.apply(k.status, owner, k.stacks), nullptr);
        if (k.owner_stunned) owner->flags.set(static_cast<size_t>(Element::stunned));
        for (const CounterCase::Hit& h : k.hits) {
            b.control->current_character = h.turn == 'E' ? enemy : ally;
            b.hit(owner, h.amount, enemy, h.type);
            run_queue(b);
        }
        const std::string label = std::string(k.status) + " after " + std::to_string(k.hits.size()) + " hits";
        // The owner's strike deals 2 to the cell ahead of it.
        EXPECT_EQ(enemy->health, 20 - 2 * k.counters) << label;
        EXPECT_EQ(owner->status_stacks(k.status), k.stacks_after) << label;
        EXPECT_EQ(owner->facing, (iVec2D{1, 0})) << label;
    }
}

TEST(CounterStatuses, TheTemporaryOnesWearOffAtTheOwnersTurnBegins) {
    for (const char* status : {"TempCounterAttack", "TempPreEmptiveCounterAttack"}) {
        BoundBattle b;
        Character* owner = b.cat("O", {2, 2}, 1);
        b.apply(status, owner, 2);
        b.begin_turn(owner);
        EXPECT_EQ(owner->status_stacks(status), 1) << status;
        b.end_turn(owner);
        b.begin_turn(owner);
        EXPECT_FALSE(owner->HasStatus(status)) << status;
    }
}

using bound_test::DicerBrain;

TEST(CounterStatuses, APreEmptiveCounterStrikesTheDeciderBeforeItsCastLands) {
    struct Case {
        const char* status;
        int stacks;
        iVec2D enemy_facing;  // the way the enemy strikes
        int enemy_health;
        int owner_health;
        int stacks_after;
    };
    const std::vector<Case> cases = {
        // The strike would hit the owner: the owner strikes first, then takes the hit.
        {"PreEmptiveCounterNextAttacks", 1, {-1, 0}, 18, 18, 0},
        {"TempPreEmptiveCounterAttack", 2, {-1, 0}, 18, 18, 2},
        // Struck the other way, the owner is not in danger.
        {"PreEmptiveCounterNextAttacks", 1, {1, 0}, 20, 20, 1},
    };
    for (const Case& k : cases) {
        BoundBattle b;
        Character* owner = b.cat("O", {2, 2}, 1);
        Character* enemy = b.cat("E", {3, 2}, 2);
        auto* brain = b.scene->AddComponent<DicerBrain>(enemy->entity);
        brain->init(enemy, RukObject::shared_null);
        enemy->brain = brain;
        brain->decision = TurnAction::use_ability(enemy->basic_attack, enemy->position(), k.enemy_facing, enemy);
        b.apply(k.status, owner, k.stacks);
        b.control->current_character = enemy;
        b.control->running_turn_id = 1;
        int owner_hit_first = -1;
        for (int frame = 0; frame < 600 && !brain->decided; ++frame) b.frame();
        for (int frame = 0; frame < 600; ++frame) {
            b.frame();
            b.settle();
            if (owner_hit_first < 0 && enemy->health < 20) owner_hit_first = owner->health == 20 ? 1 : 0;
            for (Character* c : {owner, enemy}) c->FinishCast(false);
            // The enemy's turn is over once it decides to end it.
            if (b.control->current_character != enemy) break;
        }
        const std::string label = std::string(k.status) + " facing " + std::to_string(k.enemy_facing.x);
        EXPECT_EQ(enemy->health, k.enemy_health) << label;
        EXPECT_EQ(owner->health, k.owner_health) << label;
        if (k.enemy_health < 20) { EXPECT_EQ(owner_hit_first, 1) << label << ": the counter lands before the decided strike"; }
        EXPECT_EQ(owner->status_stacks(k.status), k.stacks_after) << label;
    }
}


TEST(LaunchStatuses, ALaunchedCharacterLandsNearWhereItLeftOrDiesWithNoRoom) {
    struct Case {
        uint32_t width;
        bool cell_taken;  // another character stands where the owner left
        bool lands;
        int distance;  // from where it left
    };
    const std::vector<Case> cases = {
        {10, false, true, 0},
        {10, true, true, 1},   // a nearest open cell
        {3, true, false, 0},   // a 3 x 1 board with every cell taken
    };
    for (const Case& k : cases) {
        BoundBattle b;
        b.grid->resize(k.width, k.width == 10 ? 10 : 1);
        Character* owner = b.cat("O", {1, 0}, 1);
        Character* enemy = b.cat("E", {2, 0}, 2);
        b.apply("LaunchOffScreen", owner, 3, "", enemy);
        b.settle();
        
        EXPECT_EQ(owner->grid_object->cell, battlefield::kOffMapCell);
        ASSERT_TRUE(owner->HasStatus("LaunchOffScreen"));
        Character* other = nullptr;
        if (k.cell_taken) other = b.cat("X", {1, 0}, 2);
        if (k.width == 3) b.cat("Y", {0, 0}, 2);
        b.begin_turn(owner);
        b.settle();
        const std::string label = "board " + std::to_string(k.width) + (k.cell_taken ? ", cell taken" : "");
        EXPECT_FALSE(owner->HasStatus("LaunchOffScreen")) << label;
        if (k.lands) {
            
            const iVec2D off = owner->position() - iVec2D{1, 0};
            EXPECT_EQ(std::abs(off.x) + std::abs(off.y), k.distance) << label;
            EXPECT_NE(owner->position(), enemy->position()) << label;
            EXPECT_EQ(owner->health, 17) << label << ": the landing hurts by the stacks";
            EXPECT_FALSE(owner->dead) << label;
        } else {
            EXPECT_TRUE(owner->dead) << label;
            EXPECT_TRUE(owner->grid_object->removed) << label << ": gone from the board";
        }
        (void)other;
    }
}

TEST(LaunchStatuses, TheInstakillLaunchKillsAndRemovesItsTarget) {
    BoundBattle b;
    Character* target = b.cat("T", {4, 4}, 2);
    Character* by = b.cat("B", {3, 4}, 1);
    EXPECT_EQ(b.apply("LaunchOffScreenInstakill", target, 1, "", by), nullptr) << "an instant status leaves no instance";
    EXPECT_EQ(target->grid_object->cell, battlefield::kOffMapCell);
    b.settle();
    EXPECT_TRUE(target->dead);
    EXPECT_TRUE(target->grid_object->removed);
    EXPECT_EQ(target->Killer(), by) << "the launcher is its killer";
    // Already off the board: nothing more happens.
    Character* away = b.cat("A", {6, 6}, 2);
    away->grid_object->Move(battlefield::kOffMapCell, true, false);
    b.apply("LaunchOffScreenInstakill", away, 1, "", by);
    b.settle();
    EXPECT_FALSE(away->dead);
}

// A player cat with its abilities named by its cat, and the content the next levels come from.
struct TransformBattle {
    BoundBattle b{"Bolt2 { class MeleeAttackAbility cost { mana 2 act_points 0 } damage_instance { damage 5 type spell } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
                  "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "};
    brennic::test::InstalledContent content;
    CatData cat;
    Character* c = nullptr;
    TransformBattle() {
        content->ability_definitions = b.definitions;
        cat.abilities.basic_move = "Walk";
        cat.abilities.basic_attack = "Hit";
        cat.abilities.spells = {"Bolt", "Zap", "None", "None"};
        c = b.cat("C", {2, 2}, 1);
        c->cat = &cat;
        c->is_player_cat = true;
        // A cat's four spell slots.
        c->spells.resize(4, nullptr);
        c->recompute_item_effects();
    }
    std::string spell(size_t i) const { return c->spells.size() > i && c->spells[i] ? c->spells[i]->name : "-"; }
};

TEST(TransformStatuses, AnUpgradeReplacesTheSpellWhileItLastsAndANewerOneTakesItsPlace) {
    TransformBattle t;
    ASSERT_EQ(t.spell(0), "Bolt");
    ASSERT_EQ(t.spell(1), "Zap");
    brennic::test::SeededRandom seeded(3);
    // Only Bolt has a next level.
    t.b.apply("UpgradeRandomAbility", t.c, 1);
    EXPECT_EQ(t.spell(0), "Bolt2");
    EXPECT_EQ(t.spell(1), "Zap");
    std::vector<TransformedAbility*> transforms;
    for (Component* k : t.c->entity->components)
        if (k && !k->destroyed && k->has_type(TransformedAbility::kTypeId) && !static_cast<Passive*>(k)->removed)
            transforms.push_back(static_cast<TransformedAbility*>(k));
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0]->replaced_name, "Bolt");
    EXPECT_EQ(transforms[0]->slot, 0);

    // A second transform of the same spell replaces the first.
    auto* second = static_cast<TransformedAbility*>(t.b.apply("TransformedAbility", t.c, 1));
    ASSERT_NE(second, nullptr);
    second->SetTransformBySlot("Bolt", 0, "Zap");
    EXPECT_TRUE(transforms[0]->removed);
    EXPECT_EQ(t.spell(0), "Zap");
    // The owner's death does not end it; its removal gives the spell back.
    EXPECT_TRUE(second->active_while_dead);
    EXPECT_FALSE(second->removed_on_death);
    second->Remove();
    EXPECT_EQ(t.spell(0), "Bolt");

    // Through an ability, as the override of whatever its slot holds.
    auto* over = static_cast<TransformedAbility*>(t.b.apply("TransformedAbility", t.c, 1));
    over->SetTransform(t.c->spells[1], "Bolt2", true);
    EXPECT_EQ(over->replaced_name, "override");
    EXPECT_EQ(t.spell(1), "Bolt2");
    // The basic attack has no slot a transform may take: the status goes.
    auto* none = static_cast<TransformedAbility*>(t.b.apply("TransformedAbility", t.c, 1));
    none->SetTransform(t.c->basic_attack, "Zap", false);
    EXPECT_TRUE(none->removed);
}

TEST(TransformStatuses, NoSpellWithAHigherLevelMeansNoUpgrade) {
    TransformBattle t;
    t.cat.abilities.spells = {"Zap", "None", "None", "None"};
    t.c->recompute_item_effects();
    ASSERT_EQ(t.spell(0), "Zap");
    t.b.apply("UpgradeRandomAbility", t.c, 1);
    EXPECT_EQ(t.spell(0), "Zap");
    for (Component* k : t.c->entity->components) EXPECT_FALSE(k && !k->destroyed && k->has_type(TransformedAbility::kTypeId));
}

// Counts the "Leech" stacks the hits on its owner carry (a name of the class table borrowed).
class AddSpeed : public DeriveComponentWithBoilerplate<AddSpeed, Passive, 177> {
public:
    void OnReceivedDamage(DamageInstance& d, bool) override {
        for (size_t i = 0; i < d.effects.size(); ++i)
            if (d.effects[i].is("Leech")) leech += d.effects[i].stacks;
    }
    int leech = 0;
};

TEST(SmallPassives, TheSetBonusPassiveRebuildsItsOwnersAbilitiesWhenItComes) {
    TransformBattle t;
    t.cat.abilities.spells = {"Zap", "None", "None", "None"};
    ASSERT_EQ(t.spell(0), "Bolt");
    ASSERT_NE(t.b.attach("EquipmentSetBonusBonus", t.c, "1"), nullptr);
    EXPECT_EQ(t.spell(0), "Zap");
}

TEST(SmallPassives, BloodzerkedLeechesFromTheBleedingOnly) {
    for (bool bleeds : {true, false}) {
        BoundBattle b;
        Character* owner = b.cat("O", {2, 2}, 1);
        Character* enemy = b.cat("E", {3, 2}, 2);
        if (bleeds) enemy->flags.set(14);
        auto* counted = b.scene->AddComponent<AddSpeed>(enemy->entity);
        counted->init(1, nullptr, true);
        b.apply("Bloodzerked", owner, 1);
        b.strike(owner);
        EXPECT_EQ(enemy->health, 18);
        EXPECT_EQ(counted->leech, bleeds ? 1 : 0) << (bleeds ? "bleeding" : "not bleeding");
    }
}

}  // namespace
}  // namespace bound_test
