// The chaos boss's drop-in on the ability board: the turn controller's rest raises its upkeep and
// runs the callback it queues; the drop-in is the boss's own use of its ability. The final boss's
// partner follows the frame's late update, the boss's hits and its death.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace chaos_boss_passives_test {
namespace {

using namespace bound_test;

// The boss B stands on its start cell (5, 1) facing away from T on (5, 2); locked toward the tile
// (5, 5) it turns to T as it drops in and strikes it. Its head H stands at (9, 9).
TEST(ChaosHeadDropIn, TheBossDropsInFromItsStartOnceNoHeadOfItsSideIsLeft) {
    struct Case {
        const char* what;
        int head_faction;
        bool head_dies;
        bool lock;
        int victim_health;  // below 20 when the drop-in struck it
    };
    const Case cases[] = {
        {"a head stands", 2, false, true, 20},
        {"the head fell", 2, true, true, 18},
        {"a head on the player's side does not count", 1, false, true, 18},
        {"without its lock it strikes the way it faces", 2, true, false, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* boss = b.cat("B", {5, 1}, 2);
        Character* t = b.cat("T", {5, 2}, 1);
        Character* h = b.cat("H", {9, 9}, k.head_faction);
        h->tags = h->base_tags = {"head"};
        boss->start_cell = {5, 1};
        boss->facing = {-1, 0};
        if (k.lock) {
            ASSERT_NE(b.attach("LockOrientationFaceTile", boss, "5"), nullptr);
            boss->lock_orientation = {0, 0};
            boss->Face({-1, 0}, false, false);
        }
        ASSERT_NE(b.attach("ChaosHeadDropIn", boss, "{ tag head ability Hit new_music chaos_two }"), nullptr);
        if (k.head_dies) b.hit(h, 100, t);
        t->health = 20;
        b.rest();
        EXPECT_EQ(t->health < 20 ? 18 : 20, k.victim_health);
        if (k.victim_health < 20 && k.lock) { EXPECT_EQ(boss->facing, (iVec2D{0, 1})); }
    }
}

// The drop-in goes off as its callback runs, also when its ability is one the boss would otherwise
// prime for a turn.
TEST(ChaosHeadDropIn, TheDropInGoesOffAtOnceEvenWithAnAbilityThatWouldBePrimed) {
    BoundBattle b("Slam { class MeleeAttackAbility cost { act_points 0 prime 1 } damage_instance { damage 2 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* boss = b.cat("B", {5, 1}, 2);
    Character* t = b.cat("T", {4, 1}, 1);
    boss->start_cell = {5, 1};
    boss->facing = {-1, 0};
    boss->spells.push_back(b.own(boss, "Slam"));
    ASSERT_NE(b.attach("ChaosHeadDropIn", boss, "{ tag head ability Slam new_music chaos_two }"), nullptr);
    b.rest();
    EXPECT_EQ(boss->primed_ability, nullptr);
    EXPECT_LT(t->health, 20);
}

// Records the one-off animations each character is asked to play.
struct PlayRecorder : characters::CharacterView {
    bool play(Character& c, const std::string& name, std::function<void()>) override {
        played.push_back(c.name + ":" + name);
        return true;
    }
    std::vector<std::string> played;
};

// The final boss B and its partner Twin, each with the forms Start and Angry; Twin's "Turn" (of
// the cost given) takes it to Angry.
struct Partners {
    BoundBattle b;
    Character* boss = b.cat("B", {2, 2}, 2);
    Character* twin = b.cat("Twin", {6, 6}, 2);
    FormChanger* boss_forms = nullptr;
    FormChanger* twin_forms = nullptr;

    explicit Partners(const std::string& cost)
        : b("Turn { class MeleeAttackAbility cost { " + cost + " } "
            "  damage_instance { damage 0 type status effects { FormChange { stacks 1 form Angry } } } "
            "  target { target_mode direction aoe_mode custom custom_aoe [[0 0]] knockback_mode zero } } ") {
        const char* forms = "{ initial_form Start Start { } Angry { } }";
        boss_forms = dynamic_cast<FormChanger*>(b.attach("FormChanger", boss, forms));
        twin_forms = dynamic_cast<FormChanger*>(b.attach("FormChanger", twin, forms));
        twin->spells.push_back(b.own(twin, "Turn"));
        synced = b.attach("FinalBossSyncAnimations", boss, "{ other_character Twin other_form_change_abilities { Angry Turn } }");
    }
    Passive* synced = nullptr;
};

// Twin follows B's change of form, plays B's hits and dies with B.
TEST(FinalBossSyncAnimations, ThePartnerFollowsTheBossesFormsHitsAndDeath) {
    Partners p("act_points 0");
    BoundBattle& b = p.b;
    Character* boss = p.boss;
    Character* twin = p.twin;
    Character* cat = b.cat("C", {2, 3}, 1);
    FormChanger* boss_forms = p.boss_forms;
    FormChanger* twin_forms = p.twin_forms;
    ASSERT_TRUE(boss_forms && twin_forms);
    ASSERT_NE(p.synced, nullptr);
    PlayRecorder view;
    characters::set_character_view(*b.director, &view);
    b.frame();
    b.settle();
    EXPECT_EQ(twin_forms->current_form, "Start");
    b.apply("FormChange", boss, 1, "Angry");
    ASSERT_EQ(boss_forms->current_form, "Angry");
    for (int i = 0; i < 3; ++i) {
        b.frame();
        b.settle();
    }
    EXPECT_EQ(twin_forms->current_form, "Angry") << "it took the boss's form with its own ability";

    const auto twin_played = [&] {
        std::vector<std::string> out;
        for (const std::string& played : view.played)
            if (played.starts_with("Twin:")) out.push_back(played);
        view.played.clear();
        return out;
    };
    twin_played();
    b.hit(boss, 3, cat);
    EXPECT_EQ(twin_played(), (std::vector<std::string>{"Twin:hit"}));
    DamageInstance crit;
    crit.amount = 3;
    crit.type = damage_type::physical;
    crit.source = cat->grid_object;
    crit.crit_chance = 1.0;
    crit.id = DamageInstance::NextID();
    boss->ReceiveDamage(crit);
    EXPECT_EQ(twin_played(), (std::vector<std::string>{"Twin:critical"}));
    b.hit(boss, 0, cat);
    EXPECT_TRUE(twin_played().empty()) << "a blow that takes nothing";
    EXPECT_FALSE(twin->dead);
    b.hit(boss, 100, cat);
    EXPECT_TRUE(boss->dead);
    EXPECT_TRUE(twin->dead) << "it dies with the boss";
    characters::set_character_view(*b.director, nullptr);
}

// The partner takes the boss's form at once, also when its ability is one it would otherwise prime
// for a turn.
TEST(FinalBossSyncAnimations, ThePartnerFollowsAtOnceEvenWithAnAbilityThatWouldBePrimed) {
    Partners p("act_points 0 prime 1");
    BoundBattle& b = p.b;
    Character* boss = p.boss;
    Character* twin = p.twin;
    FormChanger* twin_forms = p.twin_forms;
    ASSERT_TRUE(p.boss_forms && twin_forms);
    ASSERT_NE(p.synced, nullptr);
    b.frame();
    b.settle();
    b.apply("FormChange", boss, 1, "Angry");
    b.frame();
    b.settle();
    EXPECT_EQ(twin->primed_ability, nullptr);
    EXPECT_EQ(twin_forms->current_form, "Angry");
}

}  // namespace
}  // namespace chaos_boss_passives_test
