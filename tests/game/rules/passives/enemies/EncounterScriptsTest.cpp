// The encounter scripts on the ability board: the turn controller's rest raises the entrance's
// upkeep and plays what it casts; blows through ReceiveDamage; the boss's own cast of its boulder;
// its action request asked by its brain as the turn controller asks it.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/enemies/EncounterScripts.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace encounter_scripts_test {
namespace {

using namespace bound_test;

// The boss B at (5, 5) faces T at (6, 5); its warrior W stands at (0, 0).
TEST(BungaEntrance, TheBossStepsInOnceItsWarriorsFallOrItIsLow) {
    struct Case {
        // Printed by SCOPED_TRACE when an expectation of this row fails.
        const char* what;
        bool warrior_dies;
        int boss_health;
        bool stunned;
        const char* data;
        bool enters;
    };
    // Either condition is enough: no living character tagged warrior, or health at 5 or below. Hit
    // is what the boss casts as it enters.
    const char* kData = "{ warrior_tag warrior health_threshold 5 ability Hit }";
    const Case cases[] = {
        {"its warrior stands", false, 20, false, kData, false},
        {"its warrior falls", true, 20, false, kData, true},
        {"it is down to the threshold", false, 5, false, kData, true},
        {"stunned, it stays held", true, 20, true, kData, false},
        {"stunned, it shakes the stun off when the data says so", true, 20, true,
         "{ warrior_tag warrior health_threshold 5 ability Hit even_if_stunned true }", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* boss = b.cat("B", {5, 5}, 2);
        Character* t = b.cat("T", {6, 5}, 1);
        Character* w = b.cat("W", {0, 0}, 2);
        // Both lists get the tag, so it holds whichever of them is read.
        w->tags = w->base_tags = {"warrior"};
        // T stands in the cell the boss faces, so a cast of Hit shows as health lost by T.
        boss->facing = {1, 0};
        ASSERT_NE(b.attach("BungaEntrance", boss, k.data), nullptr);
        b.frame();
        // The braces keep the if/else inside ASSERT_NE from pairing with this if.
        if (k.stunned) { ASSERT_NE(b.apply("Stun", boss, 3), nullptr); }
        // Health is set directly rather than by a blow, so only the value itself can trigger the
        // entrance. At 5 against a threshold of 5 the boss enters, so the bound is inclusive.
        boss->health = k.boss_health;
        if (k.warrior_dies) b.hit(w, 100, t);
        // The rest comes after the stun, the health and the death are in place, since its upkeep
        // is where the conditions are judged.
        b.rest();
        // Any loss from the starting 20 counts as the entrance; the amount is not pinned here.
        EXPECT_EQ(t->health < 20, k.enters);
        // A boss that enters has lost all 3 stacks, while one that stays held still has some.
        if (k.stunned) { EXPECT_EQ(boss->status_stacks("Stun") == 0, k.enters); }
    }
}

// The data names an ability but neither warrior_tag nor health_threshold, so the script has no
// condition to judge by.
TEST(BungaEntrance, DataWithoutItsKeysWarnsAndDoesNothing) {
    // The capture stands before the attach, so a warning raised there or during the rest is
    // collected.
    brennic::test::WarningCapture warnings;
    BoundBattle b;
    Character* boss = b.cat("B", {5, 5}, 2);
    Character* t = b.cat("T", {6, 5}, 1);
    boss->facing = {1, 0};
    ASSERT_NE(b.attach("BungaEntrance", boss, "{ ability Hit }"), nullptr);
    b.rest();
    EXPECT_EQ(t->health, 20);
    bool named = false;
    // The warning must name both the passive and its owner; other warnings are allowed beside it.
    for (const std::string& text : warnings.texts) named = named || text.find("BungaEntrance on B") != std::string::npos;
    EXPECT_TRUE(named);
}

// The boss B (side 2) and the player's cats C and D (side 1).
struct Rigged {
    // The battle is the first member because members are built in order and the three characters
    // below are made through it. The boulder costs nothing and strikes the one cell ahead of its
    // caster for 1.
    BoundBattle b{"ColorlessCat_BoulderDrop { class MeleeAttackAbility cost { act_points 0 } "
                  "  damage_instance { damage 1 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "};
    Character* boss = b.cat("B", {5, 5}, 2);
    Character* c = b.cat("C", {6, 5}, 1);
    Character* d = b.cat("D", {0, 0}, 1);
    Rigged() {
        // Both are marked as player cats before the passive is attached, so the count of standing
        // cats starts at two.
        for (Character* cat : {c, d}) cat->is_player_cat = cat->has_cat_data = true;
        boss->facing = {1, 0};
        // EXPECT rather than ASSERT: a fatal assertion returns from its function, which a
        // constructor does not allow.
        EXPECT_NE(b.attach("TutorialBossRiggedFight", boss), nullptr);
        b.frame();
    }
};

TEST(TutorialBossRiggedFight, NeitherSideFallsBeforeTheBoulder) {
    Rigged r;
    // A blow of 50 against 20 health would kill outright; it is cut so that 1 remains.
    r.b.hit(r.boss, 50, r.c);
    EXPECT_EQ(r.boss->health, 1) << "the boss survives the blow";
    r.b.hit(r.boss, 5, r.c);
    EXPECT_EQ(r.boss->health, 1) << "at 1 health every blow is blocked";
    // C still stands, so D gets no protection. This death makes C the last cat for the blows that
    // follow.
    r.b.hit(r.d, 50, r.boss);
    EXPECT_TRUE(r.d->dead) << "while two cats stand one may fall";
    r.b.hit(r.c, 50, r.boss);
    EXPECT_EQ(r.c->health, 1) << "the last cat survives";
    r.b.hit(r.c, 5, r.boss);
    EXPECT_EQ(r.c->health, 1) << "and at 1 health the boss misses it";
    Ability* boulder = r.b.own(r.boss, "ColorlessCat_BoulderDrop");
    r.boss->abilities.emplace_back(boulder);
    // Cast from (5, 5) to the right, the boulder is aimed at C's cell. The cast itself lifts the
    // boss's protection.
    r.b.cast(r.boss, boulder, r.boss->position(), {1, 0});
    // The same blow of 5 was blocked before the cast, so the difference comes from the boulder
    // alone.
    r.b.hit(r.boss, 5, r.c);
    EXPECT_TRUE(r.boss->dead) << "after the boulder the boss can fall";
}

TEST(TutorialBossRiggedFight, FromTheNinthRoundTheBossLeaves) {
    Rigged r;
    // The brains are installed first, as make_brain looks one up by its name.
    ai::install_brains();
    r.boss->brain = ai::make_brain("GenericBrain", r.boss, RukObject{});
    // The returned object is kept in a variable so that it lives through both choices.
    auto streams = r.b.director->use_streams();
    // Rounds 8 and 9 are the two sides of the boundary. The choices are only asked for and never
    // played, so one battle serves both.
    r.b.control->round = 8;
    EXPECT_NE(r.boss->brain->GetChoice().kind(), TurnActionKind::RunAway);
    r.b.control->round = 9;
    EXPECT_EQ(r.boss->brain->GetChoice().kind(), TurnActionKind::RunAway);
}

// Three characters draw from the same two passives: the first two end with one each, different,
// and the third with none, whatever the draws.
TEST(BattlefieldUniqueRandomPassive, EachDrawsAPassiveNoOtherOfTheFieldDrew) {
    // The draws differ with the seed, but the expectations below must hold for each of the six.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        BoundBattle b;
        // Seeded before the passives are attached, so their draws follow from this seed.
        b.director->seed_random(seed);
        auto streams = b.director->use_streams();
        Character* cs[3] = {b.cat("A", {1, 1}, 2), b.cat("B", {3, 3}, 2), b.cat("C", {5, 5}, 2)};
        Character* foe = b.cat("F", {8, 8}, 1);
        for (Character* c : cs) ASSERT_NE(b.attach("BattlefieldUniqueRandomPassive", c, "{ BlockAllDamage { } SurviveAt1HP { } }"), nullptr);
        b.frame();
        // A blow of 50 tells the outcomes apart: BlockAllDamage leaves 20 health, SurviveAt1HP
        // leaves 1 and neither leaves a corpse.
        for (Character* c : cs) b.hit(c, 50, foe);
        // Together with the two sums of 1 below, this proves that A and B hold different passives,
        // whichever got which.
        EXPECT_NE(live(cs[0], "BlockAllDamage"), live(cs[1], "BlockAllDamage"));
        EXPECT_EQ(live(cs[0], "BlockAllDamage") + live(cs[0], "SurviveAt1HP"), 1);
        EXPECT_EQ(live(cs[1], "BlockAllDamage") + live(cs[1], "SurviveAt1HP"), 1);
        EXPECT_EQ(cs[0]->health + cs[1]->health, 21) << "one blocked the blow, the other survived it at 1";
        // Both passives are taken by now, so C draws from an empty pool and gets nothing instead
        // of a repeat.
        EXPECT_EQ(live(cs[2], "BlockAllDamage") + live(cs[2], "SurviveAt1HP"), 0);
        EXPECT_TRUE(cs[2]->dead);
    }
}

// The hunter H marks its bounty as it arrives, chases it as its aggro target, and once the bounty
// is dead asks to leave; leaving, it takes the body off the board with it.
TEST(EventBounterHunterPassive, TheHunterMarksItsBountyAndLeavesWithTheBody) {
    struct Case {
        const char* what;
        bool normal_present;
        bool small_present;
        const char* bounty;
    };
    const Case cases[] = {
        {"a normal character before a small one", true, true, "N"},
        {"only a small one left to choose", false, true, "S"},
        {"no one to choose", false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* h = b.cat("H", {5, 5}, 2);
        Character* n = b.cat("N", {1, 1}, 1);
        Character* sm = b.cat("S", {8, 8}, 1);
        sm->kind = CharacterKind::small;
        // Taken off the board before the passive is attached, since the bounty is chosen as the
        // hunter arrives.
        if (!k.normal_present) n->grid_object->RemoveFromGrid(true);
        if (!k.small_present) sm->grid_object->RemoveFromGrid(true);
        auto streams = b.director->use_streams();
        ASSERT_NE(b.attach("EventBounterHunterPassive", h), nullptr);
        b.frame();
        // Stays null when the row names neither character; then both must have 0 stacks and the
        // hunter no aggro target.
        Character* marked = std::string(k.bounty) == "N" ? n : std::string(k.bounty) == "S" ? sm : nullptr;
        for (Character* c : {n, sm}) EXPECT_EQ(c->status_stacks("EventBounty"), c == marked ? 5 : 0) << c->name;
        // The aggro target is read only after the hunter's stats have been recomputed.
        h->recompute_stats(nullptr, false);
        EXPECT_EQ(h->aggro_target.get(), marked);
        ai::install_brains();
        h->brain = ai::make_brain("GenericBrain", h, RukObject{});
        if (!marked) {
            EXPECT_EQ(h->brain->GetChoice().kind(), TurnActionKind::RunAway) << "no bounty: nothing keeps it";
            // The rest of the loop uses the marked character, which is null here.
            continue;
        }
        EXPECT_NE(h->brain->GetChoice().kind(), TurnActionKind::RunAway) << "while the bounty lives";
        b.hit(marked, 100, h);
        ASSERT_TRUE(marked->dead);
        EXPECT_EQ(h->brain->GetChoice().kind(), TurnActionKind::RunAway);
        // The choice above was only asked for; this call carries the departure out.
        h->RunAway(false);
        EXPECT_TRUE(marked->grid_object->removed) << "the body leaves with it";
    }
}

// The enraged E at (5, 5) faces T at (6, 5); its three relatives R stand on the first row. With
// "count" 1 it casts once two of them are gone, and only once.
TEST(CaveFamilyEnrage, TheOwnerCastsOnceWhenFewEnoughRelativesAreLeft) {
    BoundBattle b;
    Character* e = b.cat("E", {5, 5}, 2);
    Character* t = b.cat("T", {6, 5}, 1);
    e->facing = {1, 0};
    // The owner carries the counted tag too. Were it counted, two relatives gone would still leave
    // 2, above the limit of 1, and the strike expected below would not come.
    e->tags = e->base_tags = {"cave"};
    Character* relatives[3] = {b.cat("R1", {0, 0}, 2), b.cat("R2", {2, 0}, 2), b.cat("R3", {4, 0}, 2)};
    Character* stranger = b.cat("S", {8, 8}, 2);
    for (Character* r : relatives) r->tags = r->base_tags = {"cave"};
    ASSERT_NE(b.attach("CaveFamilyEnrage", e, "{ tag cave count 1 ability Hit }"), nullptr);
    b.rest();
    EXPECT_EQ(t->health, 20) << "three relatives stand";
    b.hit(relatives[0], 100, t);
    // The stranger is on the same side but has no tag. Were its death counted, 3 - 2 = 1 would set
    // the owner off too early.
    b.hit(stranger, 100, t);
    b.rest();
    EXPECT_EQ(t->health, 20) << "two stand; an untagged death does not count and the owner itself never does";
    b.hit(relatives[1], 100, t);
    b.rest();
    EXPECT_EQ(t->health, 18) << "one stands: the owner strikes";
    // No relatives are left, which still meets the limit of 1, so only the once-a-battle rule
    // holds the owner back.
    b.hit(relatives[2], 100, t);
    b.rest();
    EXPECT_EQ(t->health, 18) << "once a battle";
}

// A spell of the caster C lands on the angel A through the ability's own cast: holy feeds it,
// anything else hurts it as it hurts everyone.
TEST(Angel, AHolySpellTakesNothingAndLosesItsDebuffsButMakesTheAngelStronger) {
    struct Case {
        const char* elements;
        int health;
        int poison;
        int stronger;
    };
    // One holy element among several is enough: holy fire is taken like plain holy.
    const Case cases[] = {
        {"[holy]", 20, 0, 1},
        {"[holy fire]", 20, 0, 1},
        {"[fire]", 17, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.elements);
        // The spell deals 3 and lays Poison 2 on the cell ahead, so fire leaves 20 - 3 = 17 health
        // with 2 Poison.
        BoundBattle b(std::string("Smite { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type spell elements ") +
                      k.elements + " effects { Poison 2 } } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        Character* angel = b.cat("A", {5, 4}, 2);
        Character* c = b.cat("C", {4, 4}, 1);
        ASSERT_NE(b.attach("Angel", angel), nullptr);
        Ability* smite = b.own(c, "Smite");
        c->spells.push_back(smite);
        b.cast(c, smite, c->position(), {1, 0});
        EXPECT_EQ(angel->health, k.health);
        EXPECT_EQ(angel->status_stacks("Poison"), k.poison);
        EXPECT_EQ(angel->status_stacks("AllStatsUp"), k.stronger);
    }
    // No spell is cast in this battle: the passive alone gives its owner the holy element.
    BoundBattle b;
    Character* angel = b.cat("A", {5, 4}, 2);
    ASSERT_NE(b.attach("Angel", angel), nullptr);
    EXPECT_TRUE(angel->get_elements().has(battlefield::Element::holy));
}

}  // namespace
}  // namespace encounter_scripts_test
