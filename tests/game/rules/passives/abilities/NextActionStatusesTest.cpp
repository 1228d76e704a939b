// The statuses that prepare the next action, soften the next hit, pay out the cells walked or the
// kills of a turn and cheapen mana costs, applied by name and played through casts, walks, hits,
// kills and turn ends on the test board.
#include <climits>

#include "game/rules/passives/abilities/NextActionStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

// Refreshes the ability first, because target_info holds the range from its last refresh; read
// straight after a status lands, it could still show the range without the bonus.
int max_range_of(Ability* a) {
    a->RefreshIfStale();
    return a->target_info.max_range;
}

bool present(Character* c, const char* name) { return c->HasStatus(name); }

// What the bonus of a next-action status looks like while it lasts, and which casts use it up.
struct NextCase {
    const char* status;
    int stacks;
    // "walk", "hit" or "bolt": the casts in order; after each, whether the status is still there
    // and with how many stacks.
    std::vector<const char*> casts;
    // Runs parallel to casts: entry i is the stack count after cast i, so the two lists must have
    // the same length.
    std::vector<int> stacks_after;  // 0: gone
    // The bonus measured before any cast: Bolt's or Walk's maximum range, or the bonus range.
    const char* measure;
    int bonus;
};

// Plays one word of a case from wherever the character stands by then. A walk goes one cell along
// y, so it does not enter the Dummy's cell at (3, 2); a word that is neither "walk" nor "hit"
// casts the first spell two cells along x.
void play(BoundBattle& b, Character* c, const std::string& what) {
    if (what == "walk") b.walk(c, c->position() + iVec2D{0, 1});
    else if (what == "hit") b.strike(c);
    else b.cast(c, c->spells[0], c->position() + iVec2D{2, 0});
}

// Reads one number off the character after refreshing its abilities and recomputing its stats, so
// the same call serves before, during and after a status. The tests compare differences between
// calls, not the raw values.
int measure(BoundBattle& b, Character* c, const std::string& what) {
    b.refresh(c);
    c->recompute_stats(nullptr, true);
    if (what == "bolt range") return max_range_of(c->spells[0]);
    if (what == "walk range") return max_range_of(c->basic_move);
    // Packs two bonuses into one number: 101 means one more cell of general range and one more of
    // melee range, so a case expecting 101 fails if either is missing.
    if (what == "bonus range") return c->bonus_range + 100 * c->bonus_melee_range;
    if (what == "hit damage") return c->basic_attack->damage_instance.amount;
    // The trample is looked for among the temporary statuses carried by the basic move. A move
    // without it measures 0, so the difference equals the stacks the status lent.
    if (what == "walk tramples") {
        for (const auto& s : c->basic_move->temporary_statuses)
            if (s.is("Trample")) return s.stacks;
        return 0;
    }
    // An unknown measure gives the same value before and after, so its difference is 0 and a case
    // that expects a bonus fails.
    return -999;
}

TEST(NextActionStatuses, EachHoldsItsBonusUntilTheCastThatMatchesCompletes) {
    // The stack lists show two ways of being used up. The range spell status keeps its 2 stacks
    // through a hit and a walk and loses both to one bolt, while NextAbilityHeals goes from 2 to 1
    // on the hit and to 0 on the walk.
    const NextCase cases[] = {
        // Tile-aimed spells reach further until one finishes; the whole status goes with it.
        {"NextAbilityIncreaseRange", 2, {"hit", "walk", "bolt"}, {2, 2, 0}, "bolt range", 2},
        {"NextAttackBonusRange", 1, {"bolt", "walk", "hit"}, {1, 1, 0}, "bonus range", 101},
        {"NextMoveRangeIncrease", 3, {"bolt", "hit", "walk"}, {3, 3, 0}, "walk range", 3},
        {"NextMoveTramples", 2, {"hit", "walk"}, {2, 0}, "walk tramples", 2},
        // Every cast is a heal while it lasts, one stack per cast.
        {"NextAbilityHeals", 2, {"hit", "walk"}, {1, 0}, "hit damage", -4},
    };
    for (const NextCase& k : cases) {
        // A new battle for each case, since the casts move the cat and may leave damage or
        // statuses behind.
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        b.cat("Dummy", {3, 2}, 2);
        // The baseline is taken before the status is applied; it serves both for the size of the
        // bonus and for the check at the end that nothing of it remains.
        const int before = measure(b, c, k.measure);
        ASSERT_NE(b.apply(k.status, c, k.stacks), nullptr) << k.status;
        EXPECT_EQ(measure(b, c, k.measure) - before, k.bonus) << k.status;
        for (size_t i = 0; i < k.casts.size(); ++i) {
            play(b, c, k.casts[i]);
            EXPECT_EQ(c->status_stacks(k.status), k.stacks_after[i]) << k.status << " after " << k.casts[i];
        }
        EXPECT_EQ(measure(b, c, k.measure), before) << k.status << ": the bonus goes with the status";
    }
}

// A chained cast counts as one action: the first part completing does not use the status up.
TEST(NextActionStatuses, AChainedBasicAttackUsesTheStatusUpOnlyWhenTheChainEnds) {
    // Combo is a melee attack whose data names Hit as its chain ability, so using it starts an
    // action of more than one part.
    BoundBattle b("Combo { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                  "target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } "
                  "chain_ability Hit }");
    Character* c = b.cat("C", {2, 2}, 1);
    b.cat("Dummy", {3, 2}, 2);
    // The slot is a plain pointer, so the attack it held is deleted before Combo takes its place;
    // otherwise nothing would free it.
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Combo");
    b.apply("NextAttackBonusRange", c, 1);
    Status* s = nullptr;
    for (Component* comp : c->entity->components)
        if (comp->type_id() == NextAttackBonusRange::kTypeId) s = static_cast<Status*>(comp);
    ASSERT_NE(s, nullptr);
    Ability* combo = c->basic_attack;
    c->DoAction(TurnAction::use_ability(combo, c->position(), {1, 0}, c));
    b.settle();
    ASSERT_TRUE(combo->chain_ability);
    // The first part has completed with its chain still to come.
    combo->chain_pending = true;
    // The pending flag stays set for both calls below, so the second argument is what differs:
    // with 1 the status stays, with 0 it is removed.
    s->OnAbilityComplete(combo, 1);
    EXPECT_FALSE(s->removed) << "the chain is still to come";
    s->OnAbilityComplete(combo, 0);
    EXPECT_TRUE(s->removed);
}

// One status on one owner and a series of blows against it. The blows share a battle, so each
// starts from the stacks the one before it left.
struct HitCase {
    const char* status;
    int stacks;
    const char* data;
    // Each hit: amount and type (physical melee unless said), and whether it is ranged.
    struct Blow {
        int amount;
        int32_t type;
        bool ranged;
        int lost;        // health the owner loses
        int stacks_left; // 0: gone
    };
    std::vector<Blow> blows;
};

TEST(NextActionStatuses, TheNextHitIsSoftenedAndUsesTheStatusAsItsClassSays) {
    const int32_t phys = damage_type::physical;
    // The statuses spend their stacks differently. The pushback one gives up a stack even for a
    // melee blow of 0, which the ally healer ignores. NextDamageReduceThisTurn takes its stacks
    // off the amount and goes whole: 5 against 3 stacks costs 2 health, and the next 5 lands in
    // full. A blow of 2 against 3 stacks costs 0 and does not turn into healing.
    const HitCase cases[] = {
        {"NextDamageReduceAndPushback", 3, "", {{3, phys, false, 2, 2}, {1, phys, false, 1, 1},
                                                // A blow of 0 that makes contact counts; a ranged one does not.
                                                {0, phys, true, 0, 1}, {0, phys, false, 0, 0}}},
        {"NextDamageReduceAndPushback", 1, "{ multiplier \"50%\" }", {{5, phys, false, 2, 0}}},
        {"NextDamageReduceAndHealAllies", 2, "", {{7, phys, false, 3, 1}, {0, phys, false, 0, 1}, {1, phys, false, 1, 0}}},
        {"NextDamageReduceThisTurn", 3, "", {{5, phys, false, 2, 0}, {5, phys, false, 5, 0}}},
        {"NextDamageReduceThisTurn", 3, "", {{2, phys, false, 0, 0}}},
    };
    for (const HitCase& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Character* foe = b.cat("Foe", {4, 4}, 2);
        b.apply(k.status, c, k.stacks, k.data);
        for (const HitCase::Blow& blow : k.blows) {
            const int before = c->health;
            // The blow is built by hand and given straight to ReceiveDamage, so the case controls
            // its amount, type and ranged flag without an attack ability adding to them. Each blow
            // takes a new id.
            DamageInstance d;
            d.amount = blow.amount;
            d.type = blow.type;
            d.ranged = blow.ranged;
            d.source = foe->grid_object;
            d.id = DamageInstance::NextID();
            c->ReceiveDamage(d);
            EXPECT_EQ(before - c->health, blow.lost) << k.status << " " << k.data << " blow " << blow.amount;
            EXPECT_EQ(c->status_stacks(k.status), blow.stacks_left) << k.status << " blow " << blow.amount;
        }
    }
}

// The AI's estimate sees the softening without using the status up.
TEST(NextActionStatuses, AnEstimateSeesTheReductionAndLeavesTheStatus) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    Character* foe = b.cat("Foe", {4, 4}, 2);
    b.apply("NextDamageReduceThisTurn", c, 3);
    DamageInstance d;
    d.amount = 5;
    d.type = damage_type::physical;
    d.source = foe->grid_object;
    // The estimate works out the same reduction as a real hit, 5 - 3 = 2, but must leave the
    // status in place, or merely considering an attack would strip the owner's protection.
    const auto estimate = c->SpeculativeDamage(d, false, true);
    // Stops the test here if the list is empty, since calling front() on an empty container is
    // undefined.
    ASSERT_FALSE(estimate.empty());
    EXPECT_EQ(estimate.front().amount, 2);
    EXPECT_TRUE(present(c, "NextDamageReduceThisTurn"));
    b.begin_turn(c);
    EXPECT_FALSE(present(c, "NextDamageReduceThisTurn")) << "it lasts until the owner's next turn";
}

TEST(NextActionStatuses, TheHealOfAHitGoesToEveryNeighbourButAnEnemyAttacker) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    Character* friend_ = b.cat("Friend", {2, 3}, 1);
    Character* attacker = b.cat("Attacker", {3, 2}, 2);
    Character* other_foe = b.cat("OtherFoe", {1, 2}, 2);
    Character* far = b.cat("Far", {6, 6}, 1);
    // Health is lowered to 10 to leave room for healing; at full health a heal could not be seen.
    for (Character* x : {friend_, attacker, other_foe, far}) x->health = 10;
    b.apply("NextDamageReduceAndHealAllies", c, 1);
    // The hit of 7 is softened to 3, taking the owner from 20 to 17. The neighbours gain those
    // same 3 points, the damage that got through, not the 4 held back.
    b.hit(c, 7, attacker);
    EXPECT_EQ(c->health, 17);
    EXPECT_EQ(friend_->health, 13);
    EXPECT_EQ(other_foe->health, 13) << "neighbours are healed whoever they side with";
    EXPECT_EQ(attacker->health, 10) << "the enemy that struck is left out";
    EXPECT_EQ(far->health, 10);
}

TEST(NextActionStatuses, ThePushbackStatusArmsTheOwnersContactRetaliation) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    // Contact damage is read after a recompute both times, so the difference of 2 comes from the
    // status and not from stats that were out of date.
    c->recompute_stats(nullptr, true);
    const int32_t before = c->contact_damage.knockback;
    b.apply("NextDamageReduceAndPushback", c, 1);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->contact_damage.knockback, before + 2);
    EXPECT_TRUE(c->contact_damage.from_data);
}

TEST(NextActionStatuses, ASpellHealsByItsManaCostOneStackACast) {
    BoundBattle b("Free { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                  "target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } }");
    Character* c = b.cat("C", {2, 2}, 1);
    // Starts below full health so that the heals show. Each paid cast below adds 2, from 10 to 12
    // and then to 14, and takes one of the two stacks.
    c->health = 10;
    Ability* free_spell = b.give(c, "Free");
    b.apply("NextSpellHealEqualToMana", c, 2);
    b.cast(c, free_spell, {4, 2});
    EXPECT_EQ(c->health, 10) << "a free ability heals nothing and keeps the stack";
    EXPECT_EQ(c->status_stacks("NextSpellHealEqualToMana"), 2);
    b.cast(c, c->spells[0], {4, 2});
    EXPECT_EQ(c->health, 12);
    EXPECT_EQ(c->status_stacks("NextSpellHealEqualToMana"), 1);
    b.cast(c, c->spells[0], {4, 2});
    EXPECT_EQ(c->health, 14);
    EXPECT_FALSE(present(c, "NextSpellHealEqualToMana"));
}

TEST(NextActionStatuses, TheReplacedMoveIsTheOwnersBasicMoveUntilItCompletes) {
    BoundBattle b("DefaultMove { class MoveAbility target { range_mode ground_move max_range 1 aoe_mode none } } "
                  "Hop { class MoveAbility cost { move_points 1 act_points 0 } "
                  "target { range_mode ground_move max_range 4 aoe_mode none } }");
    Character* c = b.cat("C", {2, 2}, 1);
    c->recompute_item_effects();
    Ability* normal = c->basic_move;
    ASSERT_NE(normal, nullptr);
    // The name is kept instead of the pointer: the check at the end then holds whether the same
    // move object returns or a newly built one takes the slot.
    const std::string normal_name = normal->definition_name();
    b.apply("ReplaceNextBasicMove", c, 1, "{ move Hop }");
    ASSERT_NE(c->basic_move, nullptr);
    // The replacement is in the slot as soon as the status is applied, with no rebuild asked for
    // by the test.
    EXPECT_EQ(c->basic_move->definition_name(), "Hop");
    b.walk(c, {2, 3});
    EXPECT_EQ(c->position(), (iVec2D{2, 3}));
    EXPECT_FALSE(present(c, "ReplaceNextBasicMove"));
    ASSERT_NE(c->basic_move, nullptr);
    EXPECT_EQ(c->basic_move->definition_name(), normal_name);
}

// One entry in the list stands for one round end, so a case also fixes the round in which the dead
// character returns.
struct ReviveCase {
    int stacks;
    const char* data;
    int max_health;
    std::vector<int> health_after_round_ends;  // -1: still dead
};

TEST(NextActionStatuses, ReviveNextRoundBringsTheDeadBackWhenItsStacksRunOut) {
    // Stacks count round ends: with 2, the first leaves the character dead and the second revives
    // it. Health may be a share or a plain number: 50% of 7 is 3.5 and comes back as 4, while 3
    // gives 3. Without data the character returns with its full 7.
    const ReviveCase cases[] = {
        {1, "{ revive_health \"50%\" }", 7, {4}},
        {2, "{ revive_health \"50%\" }", 7, {-1, 4}},
        {1, "{ revive_health 3 }", 7, {3}},
        {1, "", 7, {7}},
        {1, "{ revive_health 2 statuses { StrengthUp 2 } }", 9, {2}},
    };
    for (const ReviveCase& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        c->max_health = k.max_health;
        c->health = k.max_health;
        b.hit(c, 100);
        ASSERT_TRUE(c->dead);
        ASSERT_NE(b.apply("ReviveNextRound", c, k.stacks, k.data), nullptr) << "it lands on the dead";
        for (int expected : k.health_after_round_ends) {
            b.round_end(c);
            // Lets whatever the round end set going play out before the character is looked at.
            b.settle();
            if (expected < 0) {
                EXPECT_TRUE(c->dead) << k.data;
            } else {
                EXPECT_FALSE(c->dead) << k.data;
                EXPECT_EQ(c->health, expected) << k.data;
            }
        }
        EXPECT_FALSE(present(c, "ReviveNextRound"));
        if (std::string(k.data).find("StrengthUp") != std::string::npos) { EXPECT_EQ(c->status_stacks("StrengthUp"), 2); }
    }
}

TEST(NextActionStatuses, ReviveNextRoundOnTheLivingOnlyGoes) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    b.apply("ReviveNextRound", c, 1);
    // Below full health on purpose: had the status acted on a living owner, its default of full
    // health would show here.
    c->health = 5;
    b.round_end(c);
    EXPECT_EQ(c->health, 5);
    EXPECT_FALSE(present(c, "ReviveNextRound"));
}

// --- Cells walked, kills and mana costs.

struct WalkCase {
    const char* status;
    int stacks;
    std::vector<iVec2D> walk;  // the cells walked one at a time
    const char* measure;       // "crit", "strength", "mana", "health", "neighbour"
    int during;                // the measure after the walk, before the turn ends (change)
    int after_turn;            // the measure after the turn end (change)
};

TEST(MovementStatuses, TheCellsWalkedPayOutAsTheClassSays) {
    // Payouts grow with stacks times cells. Crit gains 5 for each: 2 stacks over 3 cells give 30,
    // which is gone after the turn, as strength is. Health is paid step by step, 2 x 2 = 4, and
    // stays. Mana and the neighbour's heal arrive at the turn end. The row without a walk shows
    // that the turn end alone brings no mana.
    const WalkCase cases[] = {
        {"TilesMovedToCritChance", 2, {{2, 3}, {2, 4}, {2, 5}}, "crit", 30, 0},
        {"TilesMovedToStrength", 1, {{2, 3}, {2, 4}}, "strength", 2, 0},
        {"TilesMovedToMana", 1, {{2, 3}, {2, 4}, {2, 5}}, "mana", 0, 3},
        {"TilesMovedToMana", 1, {}, "mana", 0, 0},
        {"TilesMovedToHealth", 2, {{2, 3}, {2, 4}}, "health", 4, 4},
        {"TilesMovedToNeighborHeal", 1, {{2, 3}, {2, 4}}, "neighbour", 0, 2},
    };
    for (const WalkCase& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        c->mana = 0;
        c->health = 10;
        Character* neighbour = b.cat("N", {1, 2}, 1);
        neighbour->health = 10;
        // Crit chance and strength are worked out by the recompute, so they must be brought up to
        // date before being read. A measure with no branch of its own reads the neighbour's
        // health.
        auto value = [&] {
            c->recompute_stats(nullptr, true);
            const std::string m = k.measure;
            if (m == "crit") return c->crit_chance;
            if (m == "strength") return c->stats[Character::kStr];
            if (m == "mana") return c->mana;
            if (m == "health") return c->health;
            return neighbour->health;
        };
        const int start = value();
        b.apply(k.status, c, k.stacks);
        for (iVec2D cell : k.walk) {
            b.walk(c, cell);
            // The neighbour is moved along to stay beside the cat, because the heal is paid at the
            // turn end. Left at (1, 2), it would be two rows away from a cat that has reached (2,
            // 4).
            if (std::string(k.measure) == "neighbour") neighbour->grid_object->Move(cell + iVec2D{-1, 0}, true, false);
        }
        EXPECT_EQ(value() - start, k.during) << k.status;
        b.end_turn(c);
        b.settle();
        EXPECT_FALSE(present(c, k.status)) << k.status << " ends with the turn";
        EXPECT_EQ(value() - start, k.after_turn) << k.status;
    }
}

// The icon of a status that pays out the cells walked counts what the walk has earned so far; the
// one that heals at each step shows its heal per step.
TEST(MovementStatuses, TheIconCountsTheCellsWalkedSoFar) {
    // The icon's style is checked against display_order and its layout against number_threshold.
    // With 2 stacks the count is 2 after one cell and 2 x 3 = 6 after three; the healing status
    // stays at 2.
    const struct {
        const char* status;
        int32_t frame, style, layout;
        int after_one, after_three;
    } cases[] = {
        {"TilesMovedToCritChance", 96, 5, 1, 2, 6},
        {"TilesMovedToStrength", 99, 5, 1, 2, 6},
        {"TilesMovedToMana", 98, 5, 1, 2, 6},
        {"TilesMovedToNeighborHeal", 0, 5, 1, 2, 6},
        {"TilesMovedToHealth", 97, 6, 2, 2, 2},
    };
    for (const auto& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Status* s = b.apply(k.status, c, 2);
        ASSERT_NE(s, nullptr) << k.status;
        // Before a step is taken the paying statuses count 0, while the one that heals per step
        // already shows its 2.
        EXPECT_EQ(s->get_icon_info().stacks, k.status == std::string("TilesMovedToHealth") ? 2 : 0) << k.status;
        b.walk(c, {2, 3});
        const StatusIconInfo one = s->get_icon_info();
        EXPECT_EQ(one.frame, k.frame) << k.status;
        EXPECT_EQ(one.negative_frame, -1) << k.status;
        EXPECT_EQ(one.display_order, k.style) << k.status;
        EXPECT_EQ(one.number_threshold, k.layout) << k.status;
        EXPECT_EQ(one.stacks, k.after_one) << k.status;
        b.walk(c, {2, 4});
        b.walk(c, {2, 5});
        EXPECT_EQ(s->get_icon_info().stacks, k.after_three) << k.status;
    }
}

TEST(KillStatuses, EachKillThisTurnGivesManaWhateverTheStacks) {
    struct Case {
        int stacks;
        const char* data;
        int mana_per_kill;
        int all_stats;
    };
    // Stacks are turns here, not strength: 1 and 3 stacks both give 4 mana a kill. Two kills make
    // 8 mana, or with the data of the last case 4 mana and 2 stacks of AllStatsUp.
    const Case cases[] = {{1, "", 4, 0}, {3, "", 4, 0}, {1, "{ mana 2 allstats_increase 1 }", 2, 1}};
    for (const Case& k : cases) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        c->mana = 0;
        // High enough that the mana from two kills is not cut off by the maximum.
        c->max_mana = 50;
        b.apply("KillsToManaThisTurn", c, k.stacks, k.data);
        for (iVec2D cell : {iVec2D{3, 2}, iVec2D{3, 3}}) {
            Character* victim = b.cat("V", cell, 2);
            victim->health = 1;
            b.hit(victim, 5, c);
            ASSERT_TRUE(victim->dead);
        }
        EXPECT_EQ(c->mana, 2 * k.mana_per_kill) << k.data;
        EXPECT_EQ(c->status_stacks("AllStatsUp"), 2 * k.all_stats) << k.data;
        // The status must be there before each turn end and gone after the last, so 3 stacks last
        // through exactly three turn ends.
        for (int turn = 0; turn < k.stacks; ++turn) {
            EXPECT_TRUE(present(c, "KillsToManaThisTurn")) << k.stacks;
            b.end_turn(c);
        }
        EXPECT_FALSE(present(c, "KillsToManaThisTurn")) << "one stack goes each turn end";
    }
}

TEST(ManaCostStatuses, CostsFallButNeverBelowOneAndFreeAbilitiesStayFree) {
    struct Case {
        const char* status;
        int stacks;
        const char* ability;
        int cost;
        int after;
    };
    const char* defs = "Brainstorm2 { cost { mana 4 } } Zap { cost { mana 3 } } Nap { cost { mana 0 } }";
    // With 5 stacks a cost of 3 stops at 1, but a cost of 0 is not raised to that floor.
    // Brainstorm2 falls from 4 to 3 under the plain status and keeps its 4 under the excluding
    // one, so the exclusion also covers this name with its suffix.
    const Case cases[] = {
        {"ReduceManaCost", 5, "Zap", 3, 1},
        {"ReduceManaCost", 1, "Zap", 3, 2},
        {"ReduceManaCost", 5, "Nap", 0, 0},
        {"ReduceManaCost", 1, "Brainstorm2", 4, 3},
        {"TempManaCostReduction", 2, "Zap", 3, 1},
        {"ReduceManaCostExcludeBrainstorm", 2, "Zap", 3, 1},
        {"ReduceManaCostExcludeBrainstorm", 2, "Brainstorm2", 4, 4},
    };
    for (const Case& k : cases) {
        BoundBattle b(defs);
        Character* c = b.cat("C", {2, 2}, 1);
        Ability* a = b.give(c, k.ability);
        b.refresh(c);
        EXPECT_EQ(a->cost_info.mana, k.cost);
        b.apply(k.status, c, k.stacks);
        // Costs are worked out when the abilities refresh, so one is needed after every change
        // before the cost is read.
        b.refresh(c);
        EXPECT_EQ(a->cost_info.mana, k.after) << k.status << " " << k.ability;
        b.end_turn(c);
        b.refresh(c);
        // TempManaCostReduction is the one status in the table whose cost returns at the turn end,
        // from 1 back to 3 for Zap; the others keep the lowered cost.
        const bool temporary = std::string(k.status) == "TempManaCostReduction";
        EXPECT_EQ(a->cost_info.mana, temporary ? k.cost : k.after) << k.status << " after the turn end";
    }
}

}  // namespace
}  // namespace bound_test
