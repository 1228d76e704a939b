// Size statuses, the bounty and the undead turning on the ability board, each through the owner's
// own recomputation, hits and death; the turned player cat's choice in the demo's alley.
#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/spawns/StatBounty.h"
#include "game/rules/passives/spawns/Zombie.h"
#include "game/rules/passives/forms/SizeStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace size_undead_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* friend_ = b.cat("A", {3, 4}, 1);
    Character* foe = b.cat("F", {4, 3}, 2);

    void recompute() { o->recompute_stats(nullptr, true); }
    DamageInstance from(Character* who, int amount, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = who->grid_object;
        d.ability = who->basic_attack;
        d.id = DamageInstance::NextID();
        return d;
    }
};

// Each factor scales the picture and the shadow the recomputation starts from; two multiply, and
// recomputing again does not compound them.
TEST(SizeStatuses, EachFactorScalesTheOwnerAndTheyMultiplyWithoutCompounding) {
    struct Entry {
        const char* status;
        const char* data;
        int stacks;
    };
    struct Case {
        std::vector<Entry> entries;
        double scale;
    };
    const Case cases[] = {
        {{{"SizeScale", "1.5", 1}}, 1.5},
        {{{"SizeScale", "\"150%\"", 1}}, 1.5},
        {{{"SizeScale", "", 1}}, 1.0},
        {{{"SizeScalePercent", "", 50}}, 0.5},
        {{{"SizeScale", "2", 1}, {"SizeScalePercent", "", 200}}, 4.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.entries[0].status) + " " + k.entries[0].data + " x" + std::to_string(k.entries.size()));
        Board w;
        w.o->base_scale = 1.0;
        w.o->shadow_size = 0.5;
        for (const Entry& e : k.entries) ASSERT_NE(w.b.apply(e.status, w.o, e.stacks, e.data), nullptr);
        w.recompute();
        w.recompute();
        EXPECT_DOUBLE_EQ(w.o->draw_scale, k.scale);
        EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.5 * k.scale);
    }
}

// The size outlives its owner and still holds for the corpse's recomputations.
TEST(SizeStatuses, TheSizeStaysWithTheCorpse) {
    Board w;
    w.b.apply("SizeScalePercent", w.o, 300);
    w.o->Die(false, nullptr, true);
    ASSERT_TRUE(w.o->dead);
    EXPECT_EQ(live(w.o, "SizeScalePercent"), 1);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 3.0);
}

// Smaller by a quarter a stack from the owner's own size, three quarters as it lands; its
// numbers at each recomputation; its own size back when it goes.
TEST(Reduce, ShrinksByAQuarterAStackWalksFartherAndHitsWeaker) {
    Board w;
    w.o->base_scale = 1.5;
    w.o->shadow_size = 1.0;
    w.recompute();
    const int32_t walk = w.o->movement, melee = w.o->bonus_melee_damage, ranged = w.o->bonus_ranged_damage;
    Status* r = w.b.apply("Reduce", w.o, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.125);
    EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.75);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.125);
    EXPECT_EQ(w.o->movement, walk + 2);
    EXPECT_EQ(w.o->bonus_melee_damage, melee - 2);
    EXPECT_EQ(w.o->bonus_ranged_damage, ranged - 2);
    // The larger count of two applications holds.
    w.b.apply("Reduce", w.o, 3);
    EXPECT_EQ(r->stacks, 3);
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 0.375);
    w.recompute();
    EXPECT_EQ(w.o->movement, walk + 6);
    EXPECT_EQ(w.o->bonus_melee_damage, melee - 2);
    r->Remove();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.5);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.5);
    EXPECT_EQ(w.o->movement, walk);
}

// Blows at a reduced owner land less often, by ten points a stack after the first fifteen; an
// ally's heal, a status's damage and a sure blow are left alone.
TEST(Reduce, HostileOrDamagingBlowsMissItMoreOften) {
    struct Case {
        const char* what;
        int stacks;
        bool by_foe;
        int amount;
        int32_t type;
        bool cant_miss;
        double accuracy;
    };
    const Case cases[] = {
        {"a foe's blow, one stack", 1, true, 3, damage_type::physical, false, 0.85},
        {"a foe's spell, two stacks", 2, true, 3, damage_type::spell, false, 0.75},
        {"three stacks", 3, true, 3, damage_type::physical, false, 0.65},
        {"ten stacks: it cannot land", 10, true, 3, damage_type::physical, false, 0.0},
        {"a foe's touch without damage", 1, true, 0, damage_type::physical, false, 0.85},
        {"a friend's blow", 1, false, 2, damage_type::physical, false, 0.85},
        {"a friend's heal", 1, false, -2, damage_type::physical, false, 1.0},
        {"a status's damage", 1, true, 2, damage_type::status, false, 1.0},
        {"a sure blow", 1, true, 2, damage_type::physical, true, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        w.b.apply("Reduce", w.o, k.stacks);
        DamageInstance d = w.from(k.by_foe ? w.foe : w.friend_, k.amount, k.type);
        d.cant_miss = k.cant_miss;
        w.o->receive_damage_passives(d, nullptr, false);
        EXPECT_NEAR(d.accuracy, k.accuracy, 1e-12);
    }
}

// The bounty: every killer of the owner gets the stat boost by its stacks, the one named twice
// gets it twice, and the bounty goes with the death.
TEST(StatBounty, TheOwnersKillersShareTheBoost) {
    struct Case {
        const char* what;
        bool killer_set;
        bool foe_listed;
        bool friend_listed;
        int foe_gets, friend_gets;
    };
    const Case cases[] = {
        {"the last hitter", true, false, false, 2, 0},
        {"a listed killer", false, false, true, 0, 2},
        {"the hitter also listed", true, true, true, 4, 2},
        {"nobody", false, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Status* bounty = w.b.apply("StatBounty", w.o, 2);
        ASSERT_NE(bounty, nullptr);
        if (k.killer_set) w.o->last_damage_source = decltype(w.o->last_damage_source)(w.foe->grid_object);
        KillerList killers;
        if (k.foe_listed) killers.push_back(w.foe);
        if (k.friend_listed) killers.push_back(w.friend_);
        w.o->Die(false, &killers, false);
        EXPECT_EQ(w.foe->status_stacks("AllStatsUp"), k.foe_gets);
        EXPECT_EQ(w.friend_->status_stacks("AllStatsUp"), k.friend_gets);
        EXPECT_TRUE(bounty->removed);
    }
}

// A turned owner fights for whoever raised it while that one stands, weaker in body and mind;
// raised by the player's side it no longer has to be killed for the victory.
TEST(Zombie, TheTurnedFightForTheirRaiserWeakerOfBodyAndMind) {
    struct Case {
        const char* what;
        int owner_side;
        int raiser_side;
        bool raiser_gone;
        int side_after;
        bool must_be_killed;
    };
    const Case cases[] = {
        {"a cat raised by a foe", 1, 2, false, 2, true},
        {"a foe raised by the player's side", 2, 1, false, 1, false},
        {"a raiser already gone gives no side", 2, 1, true, 2, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* o = b.cat("O", {3, 3}, k.owner_side);
        Character* raiser = b.cat("R", {5, 5}, k.raiser_side);
        o->base_ai_scale = 1.0;
        o->recompute_stats(nullptr, true);
        const int32_t str = o->stats[Character::kStr], intel = o->stats[Character::kInt];
        if (k.raiser_gone) raiser->grid_object->RemoveFromGrid(true);
        auto* z = static_cast<Zombie*>(b.apply("Zombie", o, 1, "", raiser));
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->priority, 10);
        o->recompute_stats(nullptr, true);
        EXPECT_TRUE(o->turned);
        EXPECT_EQ(o->faction, k.side_after);
        EXPECT_EQ(o->kill_required_now, k.must_be_killed);
        EXPECT_EQ(o->stats[Character::kStr], str - 2);
        EXPECT_EQ(o->stats[Character::kInt], intel - 2);
        EXPECT_DOUBLE_EQ(o->ai_scale, 0.75);
        // Gone, the next recomputation gives the owner back.
        z->Remove();
        o->recompute_stats(nullptr, true);
        EXPECT_FALSE(o->turned);
        EXPECT_EQ(o->stats[Character::kStr], str);
    }
}

// Holy heals hurt the living undead; other heals heal; the corpse keeps the status and leaves no
// injury.
TEST(Zombie, HolyHealsHurtTheLivingTurnedAndTheirDeathLeavesNoInjury) {
    Board w;
    w.o->base_ai_scale = 0.4;
    w.b.apply("Zombie", w.o, 1, "", w.foe);
    w.o->recompute_stats(nullptr, true);
    EXPECT_DOUBLE_EQ(w.o->ai_scale, 0.4);
    w.o->health = 10;
    DamageInstance holy = w.from(w.friend_, -3, damage_type::heal);
    holy.AddElement(Element::holy);
    holy.cant_miss = true;
    w.o->ReceiveDamage(holy);
    EXPECT_EQ(w.o->health, 7);
    DamageInstance plain = w.from(w.friend_, -3, damage_type::heal);
    plain.cant_miss = true;
    w.o->ReceiveDamage(plain);
    EXPECT_EQ(w.o->health, 10);
    w.o->death_injury.clear();
    w.o->Die(false, nullptr, false);
    EXPECT_EQ(w.o->death_injury, "no_injury");
    EXPECT_EQ(live(w.o, "Zombie"), 1);
}

}  // namespace
}  // namespace size_undead_test

namespace size_undead_test {
namespace {

// A cat the player steers, turned by a foe, is played by its own brain's best choice, shown as
// the AI's; one raised by its own side is left to the player.
TEST(Zombie, ACatTurnedByAFoeIsPlayedByTheAI) {
    for (bool by_foe : {true, false}) {
        SCOPED_TRACE(by_foe ? "raised by a foe" : "raised by a friend");
        BoundBattle b;
        Character* o = b.cat("O", {3, 3}, 1);
        Character* other_cat = b.cat("C", {4, 3}, 1);
        Character* foe = b.cat("F", {3, 4}, 2);
        o->is_player_cat = true;
        auto* brain = static_cast<ai::PlayerBrain*>(ai::make_brain("PlayerBrain", o, RukObject::shared_null));
        ASSERT_NE(brain, nullptr);
        o->brain = brain;
        ASSERT_NE(b.apply("Zombie", o, 1, "", by_foe ? foe : other_cat), nullptr);
        o->recompute_stats(nullptr, true);
        b.control->current_character = o;
        brain->BeginTurn(0);
        const TurnAction choice = brain->GetChoice();
        if (by_foe) {
            EXPECT_EQ(choice.ai_chosen, 1);
            EXPECT_EQ(choice.kind(), TurnActionKind::UseAbility);
        } else {
            EXPECT_EQ(choice.kind(), TurnActionKind::Undecided);
        }
    }
}

}  // namespace
}  // namespace size_undead_test
