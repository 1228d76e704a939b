// Rules of a character's end on the ability board, raised by blows through the damage pipeline.
#include "game/rules/passives/enemies/SurvivalRules.h"

#include <algorithm>
#include <string>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace survival_rules_test {
namespace {

using namespace bound_test;

TEST(SurviveAt1HP, EveryRealBlowLeavesTheOwnerAt1Health) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    ASSERT_NE(b.attach("SurviveAt1HP", owner), nullptr);
    b.frame();
    b.hit(owner, 50, foe);
    EXPECT_FALSE(owner->dead);
    EXPECT_EQ(owner->health, 1);
    b.hit(owner, 5, foe);
    EXPECT_EQ(owner->health, 1) << "again";
}

// The guarded G at (5, 5) faces (1, 0) with its weak point behind it unless a case says otherwise;
// the striker S strikes the cell ahead of it (2 damage, doubled by a crit) through its own cast.
TEST(PositionalWeakPoint_Base, ABlowFromAWeakPointIsASureCritAndAnyOtherComesOnceTheAttackIsOver) {
    struct Case {
        const char* what;
        const char* offsets;
        iVec2D guarded_facing;
        int art_sign;
        bool four_way;
        iVec2D striker;
        iVec2D striker_facing;
        bool held;  // nothing reaches G until the frame after the blow
        int lost;
    };
    const Case cases[] = {
        {"from right behind", "[[-1 0]]", {1, 0}, 1, false, {4, 5}, {1, 0}, false, 4},
        {"from the front", "[[-1 0]]", {1, 0}, 1, false, {6, 5}, {-1, 0}, true, 2},
        {"from behind once G turned to face it", "[[-1 0]]", {-1, 0}, 1, false, {4, 5}, {1, 0}, true, 2},
        {"from behind after G turned away", "[[-1 0]]", {-1, 0}, 1, false, {6, 5}, {-1, 0}, false, 4},
        {"beside it, unmirrored", "[[0 1]]", {1, 0}, 1, false, {5, 6}, {0, -1}, false, 4},
        {"beside it, the art mirrored", "[[0 1]]", {1, 0}, -1, false, {5, 4}, {0, 1}, false, 4},
        {"the other side, the art mirrored", "[[0 1]]", {1, 0}, -1, false, {5, 6}, {0, -1}, true, 2},
        {"mirrored art with four-way animations", "[[0 1]]", {1, 0}, -1, true, {5, 6}, {0, -1}, false, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* g = b.cat("G", {5, 5}, 2);
        Character* s = b.cat("S", k.striker, 1);
        g->facing = k.guarded_facing;
        g->art_facing_sign = k.art_sign;
        g->four_way_animations = k.four_way;
        ASSERT_NE(b.attach("PositionalWeakPoint_Base", g, std::string("{ offsets ") + k.offsets + " }"), nullptr);
        b.frame();
        b.cast(s, s->basic_attack, s->position(), k.striker_facing);
        EXPECT_EQ(g->health, k.held ? 20 : 20 - k.lost) << "as the blow lands";
        b.frame();
        EXPECT_EQ(g->health, 20 - k.lost) << "the frame after";
        b.rest();
        EXPECT_EQ(g->health, 20 - k.lost) << "once only";
    }
}

// Blows of one attack (one damage id) reaching the guarded G at (5, 5), facing (1, 0) with its weak
// point behind it, from the cells the row lists in arrival order: G takes one of them.
TEST(PositionalWeakPoint_Base, OneAttackReachesTheOwnerOnceThroughItsWeakPointWhenOneOfItsBlowsComesFromThere) {
    struct Case {
        const char* what;
        std::vector<iVec2D> from;
        int lost;
    };
    const Case cases[] = {
        {"an area spell striking it three times from the front", {{6, 5}, {6, 5}, {6, 5}}, 3},
        {"a volley, its second projectile from behind", {{6, 5}, {4, 5}, {6, 5}}, 6},
        {"a volley, its last projectile from behind", {{6, 5}, {6, 4}, {4, 5}}, 6},
        {"a blow of no known cell", {{-999, -999}}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* g = b.cat("G", {5, 5}, 2);
        Character* s = b.cat("S", {7, 5}, 1);
        g->facing = {1, 0};
        ASSERT_NE(b.attach("PositionalWeakPoint_Base", g, "{ offsets [[-1 0]] }"), nullptr);
        b.frame();
        const int64_t id = DamageInstance::NextID();
        for (iVec2D from : k.from) {
            DamageInstance d;
            d.amount = 3;
            d.type = damage_type::spell;
            d.source = s->grid_object;
            d.source_cell = from;
            d.cant_miss = true;
            d.id = id;
            g->grid_object->ReceiveDamage(d, false);
        }
        b.frame();
        b.frame();
        b.rest();
        EXPECT_EQ(g->health, 20 - k.lost);
    }
}

// A held blow waits while a projectile of its own attack is still in flight and may yet come
// from the weak point, and comes once they have landed elsewhere.
TEST(PositionalWeakPoint_Base, AHeldBlowWaitsWhileItsAttacksProjectilesMayYetComeFromTheWeakPoint) {
    BoundBattle b;
    Character* g = b.cat("G", {5, 5}, 2);
    Character* s = b.cat("S", {7, 5}, 1);
    g->facing = {1, 0};
    ASSERT_NE(b.attach("PositionalWeakPoint_Base", g, "{ offsets [[-1 0]] }"), nullptr);
    auto* in_flight = b.scene->AddComponent<battlefield::DetatchedCombatEffect>(b.scene->create_entity());
    auto* other_attack = b.scene->AddComponent<battlefield::DetatchedCombatEffect>(b.scene->create_entity());
    const int64_t id = DamageInstance::NextID();
    in_flight->damage_id = id;
    in_flight->on_complete = [](int64_t) {};
    other_attack->damage_id = DamageInstance::NextID();
    other_attack->on_complete = [](int64_t) {};
    b.frame();
    DamageInstance d;
    d.amount = 3;
    d.type = damage_type::spell;
    d.source = s->grid_object;
    d.source_cell = {6, 5};
    d.cant_miss = true;
    d.id = id;
    g->grid_object->ReceiveDamage(d, false);
    b.frame();
    b.frame();
    EXPECT_EQ(g->health, 20) << "its projectile still flies";
    in_flight->tag_cell = {6, 5};
    b.frame();
    EXPECT_EQ(g->health, 17) << "what is left of the attack lands on no weak point";
    g->grid_object->received_damage_ids.clear();
    d.id = other_attack->damage_id;
    g->grid_object->ReceiveDamage(d, false);
    b.frame();
    EXPECT_EQ(g->health, 17) << "a projectile of that attack flies";
    other_attack->finish();
    b.frame();
    EXPECT_EQ(g->health, 14) << "it landed elsewhere: the held blow comes";
}

// With the default bonuses a weak-point blow is a sure crit; the row's data changes what it gains.
TEST(PositionalWeakPoint_CriticalHits, AWeakPointBlowGainsTheBonusesInsteadOfASureCrit) {
    struct Case {
        const char* data;
        int lost;
    };
    const Case cases[] = {
        {"", 4},
        {"bonus_crit_damage 1", 6},
        {"bonus_crit_chance 0", 2},
        {"bonus_crit_chance 0 bonus_crit_damage 5", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        BoundBattle b;
        Character* g = b.cat("G", {5, 5}, 2);
        Character* s = b.cat("S", {4, 5}, 1);
        g->facing = {1, 0};
        ASSERT_NE(b.attach("PositionalWeakPoint_CriticalHits", g, std::string("{ offsets [[-1 0]] ") + k.data + " }"), nullptr);
        b.frame();
        b.strike(s);
        EXPECT_EQ(g->health, 20 - k.lost);
    }
}

TEST(DieWhenSpawnerDies, TheMinionGoesWithItsSpawnerAndNoOneElse) {
    BoundBattle b;
    Character* spawner = b.cat("Spawner", {3, 3}, 2);
    Character* other = b.cat("Other", {6, 6}, 2);
    Character* minion = b.cat("Minion", {3, 4}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    spawner->OnSpawnCharacter(minion, nullptr);
    ASSERT_NE(b.attach("DieWhenSpawnerDies", minion), nullptr);
    b.frame();
    b.hit(minion, 3, foe);
    b.hit(other, 100, foe);
    EXPECT_FALSE(minion->dead) << "another's death";
    b.hit(spawner, 100, foe);
    EXPECT_TRUE(minion->dead);
    EXPECT_EQ(minion->last_damage_source.get(), nullptr) << "no last attacker";
}

// The executioner V at (5, 5) faces the tagged T at (6, 5); F strikes T, V strikes when it rests.
TEST(VorgrimExecute, ATaggedCharacterStruckToTheThresholdIsExecutedAtTheNextRest) {
    struct Case {
        const char* what;
        bool tagged;
        bool by_owner;
        int left_by_blow;
        int later;  // health set afterwards without a blow, or -1
        int lost_to_execution;
    };
    const Case cases[] = {
        {"struck down to the threshold", true, false, 5, -1, 2},
        {"struck down to one above it, lower later without a blow", true, false, 6, 4, 0},
        {"untagged", false, false, 5, -1, 0},
        {"struck by the executioner itself", true, true, 5, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* v = b.cat("V", {5, 5}, 2);
        Character* t = b.cat("T", {6, 5}, 1);
        Character* f = b.cat("F", {6, 6}, 2);
        v->facing = {1, 0};
        if (k.tagged) t->tags = t->base_tags = {"prey"};
        ASSERT_NE(b.attach("VorgrimExecute", v, "{ tag prey threshold 5 ability Hit }"), nullptr);
        b.frame();
        b.hit(t, 20 - k.left_by_blow, k.by_owner ? v : f);
        ASSERT_EQ(t->health, k.left_by_blow);
        b.rest();
        if (k.later >= 0) {
            t->health = k.later;
            b.rest();
        }
        const int before_execution = k.later >= 0 ? k.later : k.left_by_blow;
        EXPECT_EQ(t->health, before_execution - k.lost_to_execution);
    }
}

TEST(UseAbilityWhenOutOfStatus, TheOwnerCastsAtEachRestWithoutTheStatus) {
    BoundBattle b;
    Character* o = b.cat("O", {5, 5}, 2);
    Character* t = b.cat("T", {6, 5}, 1);
    o->facing = {1, 0};
    ASSERT_NE(b.attach("UseAbilityWhenOutOfStatus", o, "{ status StrengthUp ability Hit }"), nullptr);
    b.apply("StrengthUp", o, 1);
    b.rest();
    EXPECT_EQ(t->health, 20) << "while it holds the status";
    for (Passive* p : o->get_passives())
        if (p && p->IsA("StrengthUp")) p->Remove();
    b.rest();
    EXPECT_LT(t->health, 20);
}

// The party's purse as the battle pays into it.
class PurseServices : public battlefield::BattleServices {
public:
    void grant_party_coins(int32_t n) override { coins += n; }
    int32_t coins = 0;
};

// O (10 coins) falls to a blow: the row's striker and the one credited with the kill, and where
// the coins go. The party's cat draws on the purse, so its gain lands there too, but as the cat's
// own gain: its passives hear of it.
TEST(AwardCoinsOnDeath, TheCoinsGoToThePartysKillerOrStraightIntoThePurse) {
    struct Case {
        const char* what;
        int stacks;
        char striker;   // 'c' the party's cat, 'e' an enemy of the party, '-' nobody
        char credited;  // the same, for the kill's credit
        bool cat_gains;
        int purse;
    };
    const Case cases[] = {
        {"the party's cat strikes", 10, 'c', '-', true, 10},
        {"nobody strikes", 10, '-', '-', false, 10},
        {"another strikes", 10, 'e', '-', false, 10},
        {"another strikes, the cat is credited", 10, 'e', 'c', true, 10},
        {"no coins", 0, 'c', '-', false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        PurseServices purse;
        battlefield::set_battle_services(*b.director, &purse);
        Character* o = b.cat("O", {3, 3}, 2);
        Character* cat = b.cat("Cat", {4, 3}, 1);
        Character* other = b.cat("Other", {2, 3}, 3);
        cat->access_to_player_inventory = true;
        ASSERT_NE(b.attach("StatusOnGainCoins", cat, "{ statuses { StrengthUp 1 } }"), nullptr);
        Passive* p = b.attach("AwardCoinsOnDeath", o);
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        b.frame();
        auto who = [&](char c) { return c == 'c' ? cat : c == 'e' ? other : nullptr; };
        DamageInstance d;
        d.amount = 99;
        d.type = damage_type::physical;
        d.source = who(k.striker) ? who(k.striker)->grid_object : nullptr;
        d.kill_credit = who(k.credited);
        d.cant_miss = true;
        d.id = DamageInstance::NextID();
        o->ReceiveDamage(d);
        EXPECT_TRUE(o->dead);
        EXPECT_EQ(cat->held_coins, 0);
        EXPECT_EQ(cat->status_stacks("StrengthUp"), k.cat_gains ? 1 : 0);
        EXPECT_EQ(other->held_coins, 0);
        EXPECT_EQ(purse.coins, k.purse);
        EXPECT_EQ(p->stacks, 0) << "paid once";
        battlefield::set_battle_services(*b.director, nullptr);
    }
}

TEST(TormentorHeal, ASpawnTakesItsSpawnersHealthOnceAsItStarts) {
    for (const bool spawned : {true, false}) {
        SCOPED_TRACE(spawned ? "spawned" : "without a spawner");
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 2);
        Character* m = b.cat("M", {3, 4}, 2);
        b.frame();
        s->health = 12;
        m->health = 15;
        if (spawned) s->OnSpawnCharacter(m, nullptr);
        Passive* p = b.attach("TormentorHeal", m);
        ASSERT_NE(p, nullptr);
        b.frame();
        EXPECT_TRUE(p->removed);
        EXPECT_EQ(m->max_health, spawned ? 32 : 20);
        EXPECT_EQ(m->health, spawned ? 27 : 15);
        m->recompute_stats(nullptr, false);
        EXPECT_EQ(m->max_health, spawned ? 32 : 20) << "kept through a recompute";
    }
}

// The possessed owner O (20 health) remembers the first cat that brings it to 1 health or less,
// through the damage pipeline's report: the striker, else the credited killer, else the secondary
// source, whichever has cat data first; a character without cat data is passed over.
TEST(Dybbuk1HPTracker, RemembersTheFirstCatThatBringsTheOwnerTo1Health) {
    struct Case {
        const char* what;
        int first_blow;       // leaves O at 20 minus this
        bool striker_is_cat;  // the striker has cat data
        bool credit;          // the hit credits the second cat as a killer
        bool visual;          // the hit's secondary source is the third cat
        const char* remembered;  // "" none
    };
    const Case cases[] = {
        {"a blow to 1 health", 19, true, false, false, "S"},
        {"a blow below 1, the owner survives by nothing", 25, true, false, false, "S"},
        {"a blow that leaves 2 health", 18, true, false, false, ""},
        {"a striker without cat data, a credited cat", 19, false, true, false, "K"},
        {"a striker without cat data, a secondary source", 19, false, false, true, "V"},
        {"credited and secondary: the credited first", 19, false, true, true, "K"},
        {"no cat among them", 19, false, false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* o = b.cat("O", {5, 5}, 2);
        Character* s = b.cat("S", {4, 5}, 1);
        Character* killer = b.cat("K", {6, 5}, 1);
        Character* v = b.cat("V", {5, 6}, 1);
        s->has_cat_data = k.striker_is_cat;
        killer->has_cat_data = true;
        v->has_cat_data = true;
        o->has_cat_data = false;
        auto* tracker = static_cast<Dybbuk1HPTracker*>(b.attach("Dybbuk1HPTracker", o));
        ASSERT_NE(tracker, nullptr);
        b.frame();
        // Keeps O alive whatever the blow, so the tracker hears a report of a hit that leaves it
        // at or under 1 health without its dying.
        ASSERT_NE(b.attach("SurviveAt1HP", o), nullptr);
        b.frame();
        DamageInstance d;
        d.amount = k.first_blow;
        d.type = damage_type::physical;
        d.source = s->grid_object;
        d.kill_credit = k.credit ? killer : nullptr;
        d.hit_visual = k.visual ? v->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        o->ReceiveDamage(d);
        const Character* got = tracker->tracked.get();
        EXPECT_EQ(got ? got->name : std::string(), k.remembered);
        // A second blow by another cat once O is low: the first stays remembered (or, with none
        // remembered yet, the new one is).
        Character* late = b.cat("L", {4, 4}, 1);
        late->has_cat_data = true;
        o->health = std::min(o->health, 1);
        b.hit(o, 1, late);
        got = tracker->tracked.get();
        EXPECT_EQ(got ? got->name : std::string(), *k.remembered ? k.remembered : "L");
    }
}

}  // namespace
}  // namespace survival_rules_test
