// The tutorial battle's passives, given by the names the tutorial's drivers give them and met
// through the routines a hit and a status go through: the rig that keeps the last cat standing,
// the rig that turns the first random stat into strength, and the battle-wide listener that tells
// the driver whom each hit struck and keeps the first fight free of critical hits.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/passives/field/TutorialPassives.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace tutorial_passives_test {
namespace {

using namespace passive_test;

// A and C are the party's cats; B is their enemy.
struct Party : Fight {
    Character* c = nullptr;
    Party() {
        c = add_character("C", {1, 2}, 1);
        c->grid_object->character = c;
        c->base_health = 20;
        c->recompute_stats(nullptr, true);
        c->health = c->max_health;
        for (Character* cat : {a, c}) {
            cat->is_player_cat = true;
            cat->has_cat_data = true;
        }
    }
};

TEST(TutorialRigCantLose, KeepsTheLastCatStandingAndALevelTwoRigKeepsItsOwnerAlways) {
    struct Case {
        int level;
        bool other_cat_down;
        bool owner_dead_after;
        int health_after;  // when alive
    };
    const Case cases[] = {
        {1, false, true, 0},   // two cats standing: the blow kills
        {1, true, false, 1},   // the last cat standing: the blow leaves it 1 health
        {2, false, false, 1},  // a level-2 rig: never killed
    };
    for (const Case& k : cases) {
        Party t;
        ASSERT_NE(attach_passive_at_level("TutorialRigCantLose", t.a, k.level), nullptr);
        if (k.other_cat_down) t.c->dead = true;
        t.hit(t.b, t.a, 50);
        EXPECT_EQ(t.a->dead, k.owner_dead_after) << "level " << k.level << " other down " << k.other_cat_down;
        if (!k.owner_dead_after) { EXPECT_EQ(t.a->health, k.health_after) << "level " << k.level; }
    }
}

TEST(TutorialRigCantLose, ABlowAtOneHealthMissesEvenOneThatCannotMiss) {
    Party t;
    ASSERT_NE(attach_passive_at_level("TutorialRigCantLose", t.a, 2), nullptr);
    t.a->health = 1;
    t.hit(t.b, t.a, 5);
    EXPECT_FALSE(t.a->dead);
    EXPECT_EQ(t.a->health, 1);
    EXPECT_EQ(t.a->last_hit.health_loss, 0);
}

TEST(TutorialRigFirstRandomStat, TheFirstRandomStatIsStrengthAndTheNextIsDrawn) {
    const std::array<const char*, 7> stats = {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp",
                                              "SpeedUp",    "CharismaUp",  "LuckUp"};
    auto stacks = [&](Character* c) {
        std::vector<int> out;
        for (const char* s : stats) out.push_back(c->status_stacks(s));
        return out;
    };
    // What one draw gives an unrigged cat from this seed.
    std::vector<int> drawn;
    {
        Party t;
        t.director->seed_random(11);
        auto streams = t.director->use_streams();
        apply_status("RandomStatUp", t.a, 1, nullptr, nullptr, nullptr, false, true);
        drawn = stacks(t.a);
    }
    Party t;
    ASSERT_NE(attach_passive_at_level("TutorialRigFirstRandomStat", t.a, 1), nullptr);
    t.director->seed_random(11);
    auto streams = t.director->use_streams();
    apply_status("RandomStatUp", t.a, 1, nullptr, nullptr, nullptr, false, true);
    EXPECT_EQ(stacks(t.a), (std::vector<int>{1, 0, 0, 0, 0, 0, 0})) << "the first one is strength, and draws nothing";
    apply_status("RandomStatUp", t.a, 1, nullptr, nullptr, nullptr, false, true);
    std::vector<int> expected = drawn;
    expected[0] += 1;
    EXPECT_EQ(stacks(t.a), expected) << "the second is drawn as it would be without the rig";
}

// Hears what the listener passes on.
struct Recorder final : battlefield::TutorialBattleEvents {
    void OnPlayerDecision(const battlefield::TurnAction& action) override { decisions.push_back(static_cast<int>(action.kind())); }
    void OnCharacterBeginTurn(Character* character) override { turns.push_back(character); }
    void OnCharacterDies(Character* dead) override { deaths.push_back(dead); }
    void NoteHit(Character* struck) override { hits.push_back(struck); }
    bool CriticalsBarred() const override { return barred; }
    std::vector<int> decisions;
    std::vector<Character*> turns, deaths, hits;
    bool barred = false;
};

TEST(CombatTutorialDriverEventListener, TellsWhomAHitStruckAndBarsCriticalsWhenAsked) {
    int32_t loss[2] = {0, 0};
    for (bool barred : {false, true}) {
        Party t;
        Recorder heard;
        heard.barred = barred;
        auto* listener = static_cast<CombatTutorialDriverEventListener*>(
            attach_global_passive("CombatTutorialDriverEventListener", t.grid, RukObject::shared_null));
        ASSERT_NE(listener, nullptr);
        listener->driver = &heard;
        // A sure critical: only a barred battle takes it away.
        DamageInstance d;
        d.source = t.b->grid_object;
        d.amount = 3;
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.crit_chance = 5.0;
        d.id = DamageInstance::NextID();
        const int32_t before = t.a->health;
        t.a->ReceiveDamage(d);
        loss[barred ? 1 : 0] = before - t.a->health;
        // A heal strikes nobody the lesson cares about.
        t.hit(t.b, t.c, -2);
        ASSERT_EQ(heard.hits.size(), 1u);
        EXPECT_EQ(heard.hits[0], t.a);
        // A hit that misses counts: the lesson tells the player it missed.
        DamageInstance miss = d;
        miss.cant_miss = false;
        miss.accuracy = 0.0;
        miss.id = DamageInstance::NextID();
        t.c->ReceiveDamage(miss);
        ASSERT_EQ(heard.hits.size(), 2u);
        EXPECT_EQ(heard.hits[1], t.c);
        // A death reaches it, the dead cat named.
        t.hit(t.b, t.c, 100);
        ASSERT_TRUE(t.c->dead);
        ASSERT_FALSE(heard.deaths.empty());
        EXPECT_EQ(heard.deaths.back(), t.c);
    }
    EXPECT_GT(loss[1], 0);
    EXPECT_GT(loss[0], loss[1]) << "the critical hit doubled the blow, unless the battle bars criticals";
}

}  // namespace
}  // namespace tutorial_passives_test
