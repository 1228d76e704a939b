// The tank's passives on real hits, previews of hits, turn ends, casts and spawns. Every passive is
// attached by the name data gives it.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/defence/KnockbackGuardPassives.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/movement/PushYard.h"

namespace knockback_guard_test {

using namespace bound_test;

// A hit of the given kind from `from` to `to`, with a push.
DamageInstance blow(Character* from, Character* to, int amount, int32_t type, int knockback = 0) {
    DamageInstance d;
    d.amount = amount;
    d.type = type;
    d.source = from ? from->grid_object : nullptr;
    d.cant_miss = true;
    d.can_backstab = false;
    d.knockback = knockback;
    d.direction = {1, 0};
    d.target_cell = to->position();
    d.id = DamageInstance::NextID();
    return d;
}

TEST(KnockbackGuardPassives, BlowsAndCollisionsAreScaledOrLimitedAsTheirPassivesSay) {
    struct Case {
        const char* passive;
        const char* data;
        bool on_dealer;      // the passive sits on the one who deals the hit (else on the one hit)
        bool ally;           // dealer and target are on one side
        int amount;
        int32_t type;
        int health_lost;
    };
    const int32_t phys = damage_type::physical, knock = damage_type::knockblock;
    const Case cases[] = {
        {"AllyDamageReduction", "", true, true, 5, phys, 2},
        {"AllyDamageReduction", "10%", true, true, 3, phys, 1},  // truncated, then at least 1
        {"AllyDamageReduction", "0%", true, true, 3, phys, 0},
        {"AllyDamageReduction", "", true, false, 5, phys, 5},    // a foe takes it all
        {"AllyDamageResist", "", false, true, 5, phys, 2},
        {"AllyDamageResist", "0%", false, true, 6, phys, 0},
        {"AllyDamageResist", "10%", false, true, 3, phys, 1},
        {"AllyDamageResist", "", false, false, 5, phys, 5},
        {"AddKnockbackDamage", "2", true, false, 3, knock, 5},
        {"AddKnockbackDamage", "2", true, false, 3, phys, 3},    // only collisions
        {"LimitSelfKnockbackDamage", "1", false, false, 4, knock, 1},
        {"LimitSelfKnockbackDamage", "0", false, false, 4, knock, 0},
        {"LimitSelfKnockbackDamage", "0", false, false, 4, phys, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data + " amount " + std::to_string(k.amount));
        BoundBattle b;
        Character* dealer = b.cat("D", {3, 3}, 1);
        Character* target = b.cat("T", {4, 3}, k.ally ? 1 : 2);
        Passive* p = b.attach(k.passive, k.on_dealer ? dealer : target, k.data);
        if (std::string(k.data).find('%') == std::string::npos && !std::string(k.data).empty())
            p->stacks = std::stoi(k.data);
        target->ReceiveDamage(blow(dealer, target, k.amount, k.type));
        EXPECT_EQ(20 - target->health, k.health_lost);
    }
}

// The push a blow sets on the one it hits is the one the dealer's passives gave it.
TEST(KnockbackGuardPassives, PushesGrowShrinkOrAreAddedToEveryDamagingBlow) {
    struct Case {
        const char* passive;
        int stacks;
        int amount;
        int32_t type;
        int knockback;
        int expected;
    };
    const Case cases[] = {
        {"AmplifyKnockback", 2, 1, damage_type::physical, 3, 5},
        {"AmplifyKnockback", 2, 1, damage_type::physical, -3, -5},
        {"AmplifyKnockback", 2, 1, damage_type::physical, 0, 0},
        {"AddKnockbackToEverything", 2, 1, damage_type::physical, 0, 2},
        {"AddKnockbackToEverything", 2, 1, damage_type::physical, 4, 4},   // never lowers
        {"AddKnockbackToEverything", 2, -3, damage_type::heal, 0, 0},
        {"AddKnockbackToEverything", 2, 1, damage_type::knockblock, 0, 0},
        {"AddKnockbackToEverything", 2, 1, damage_type::trample, 0, 0},
        {"AddKnockbackToEverything", 2, 1, damage_type::spawn, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " knockback " + std::to_string(k.knockback) + " type " +
                     std::to_string(k.type));
        BoundBattle b;
        Character* dealer = b.cat("D", {3, 3}, 1);
        Character* target = b.cat("T", {5, 3}, 2);
        b.attach(k.passive, dealer)->stacks = k.stacks;
        target->health = target->max_health = 40;
        target->ReceiveDamage(blow(dealer, target, k.amount, k.type, k.knockback));
        EXPECT_EQ(target->grid_object->knockback.x, k.expected);
        EXPECT_EQ(target->grid_object->knockback.y, 0);
    }
}

TEST(StationaryRegen, ATurnEndedInPlaceHealsAndAMovedOneDoesNot) {
    struct Case {
        const char* data;
        bool moved;
        int healed;
        int max_health = 10;
    };
    // A share is rounded up, and a share that is a whole number of health is that number: the
    // percent's decimal error never adds a point.
    const Case cases[] = {{"25%", false, 3}, {"25%", true, 0}, {"2", false, 2},     {"0", false, 0},
                          {"7%", false, 7, 100}, {"70%", false, 7}, {"14%", false, 7, 50}, {"12.5%", false, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.moved ? " moved" : ""));
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Passive* p = b.attach("StationaryRegen", c, k.data);
        if (std::string(k.data).find('%') == std::string::npos) p->stacks = std::stoi(k.data);
        b.begin_turn(c);
        b.control->current_character = c;
        if (k.moved) b.walk(c, {4, 3});
        c->max_health = k.max_health;
        c->health = 1;
        b.end_turn(c);
        EXPECT_EQ(c->health - 1, k.healed);
    }
}

TEST(TauntAtFullHealth, AFullHealthOwnerDrawsItsFoesEyes) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    const int plain = foe->TauntPriority(c);
    b.attach("TauntAtFullHealth", c);
    EXPECT_EQ(foe->TauntPriority(c), plain + 1);
    c->health -= 1;
    EXPECT_EQ(foe->TauntPriority(c), plain);
}

// The cat's strike is followed by the named ability; the follow-up, issued by the passive, sets
// off nothing more.
TEST(FollowUp, AStrikeOfTheOwnersOwnIsFollowedByTheNamedAbilityOnce) {
    BoundBattle b("Jab { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("Foe", {4, 3}, 2);
    c->facing = {1, 0};
    c->abilities.emplace_back(abilities::create_ability(c, "Jab", nullptr));
    b.attach("FollowUp", c, "Jab");
    b.control->start_delay = -1.0;
    b.strike(c);
    for (int i = 0; i < 20; ++i) {
        b.frame();
        b.settle();
    }
    EXPECT_EQ(foe->health, 20 - 2 - 3);
}

TEST(AddPassiveToSpawnedRocks, OnlyTheOwnersRocksGetThePassives) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* rock = b.cat("Rock", {5, 5}, 1);
    rock->tags = {"rock"};
    Character* other = b.cat("Other", {6, 6}, 1);
    b.attach("AddPassiveToSpawnedRocks", c, "{ passives { TauntAtFullHealth true } }");
    c->OnSpawnCharacter(rock, nullptr);
    c->OnSpawnCharacter(other, nullptr);
    EXPECT_NE(rock->entity->GetComponent<TauntAtFullHealth>(), nullptr);
    EXPECT_EQ(other->entity->GetComponent<TauntAtFullHealth>(), nullptr);
}

// P pushes O into G: with a chain of its own (or an ally's chain aura) G is knocked on by the
// stacks; a chain aura of P's foe, or none, leaves G where it stood.
TEST(ChainKnockback, ACharacterKnockedIntoAnotherKnocksThatOneOn) {
    struct Case {
        const char* what;
        const char* passive;
        bool on_pusher;  // else on a character of the pusher's side standing apart, or of O's
        bool ally;
        int g_x;
    };
    const Case cases[] = {
        {"no chain", "", true, true, 5},
        {"the pusher's chain", "ChainKnockback", true, true, 7},
        {"an ally's chain aura", "AllyChainKnockback", false, true, 7},
        {"a foe's chain aura", "AllyChainKnockback", false, false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        push_yard::Yard y;
        Character* g = y.b.cat("Wall", {5, 3}, 1);
        Character* holder = k.on_pusher ? y.p : y.b.cat("Aide", {8, 0}, k.ally ? 2 : 1);
        if (*k.passive) { ASSERT_NE(y.b.attach(k.passive, holder, "2"), nullptr); }
        y.b.frame();
        y.push(y.p, 3);
        EXPECT_EQ(y.o->position(), (iVec2D{4, 3})) << "stopped by G";
        EXPECT_EQ(g->position(), (iVec2D{k.g_x, 3}));
    }
}

// P pushes O into G, P's ally: with the passive on P, G shoves back at O with the named strike
// once the turn queue reaches it; once for each ally between two idle upkeeps.
TEST(ShovingMatch, AnAllyKnockedIntoShovesBackAtTheOneThatHitIt) {
    struct Case {
        const char* what;
        const char* data;
        bool g_is_ally;
        bool g_stunned;
        int o_health_after_shove;  // after the collision's own damage
    };
    const Case cases[] = {
        {"the ally shoves back", "Hit", true, false, -2},
        {"a foe of the owner does not", "Hit", false, false, 0},
        {"a stunned ally cannot", "Hit", true, true, 0},
        {"an ability nobody has does nothing", "NoSuchShove", true, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        push_yard::Yard y;
        Character* g = y.b.cat("Wall", {5, 3}, k.g_is_ally ? 2 : 1);
        if (k.g_stunned) y.b.apply("Stun", g, 2);
        ASSERT_NE(y.b.attach("ShovingMatch", y.p, k.data), nullptr);
        y.b.frame();
        y.push(y.p, 3);
        ASSERT_EQ(y.o->position(), (iVec2D{4, 3})) << "stopped by G";
        const int after_collision = y.o->health;
        ASSERT_LT(after_collision, 20) << "the collision hurt O";
        y.b.play_queued_casts();
        y.b.settle();
        g->FinishCast(false);
        EXPECT_EQ(y.o->health - after_collision, k.o_health_after_shove);
    }
}

TEST(ShovingMatch, OneShoveForEachAllyUntilTheNextIdleUpkeep) {
    push_yard::Yard y;
    Character* g = y.b.cat("Wall", {5, 3}, 2);
    y.b.attach("ShovingMatch", y.p, "Hit");
    y.b.frame();
    const auto knock_and_shove = [&] {
        y.o->grid_object->Move({3, 3}, true, false);
        y.push(y.p, 3);
        const int before = y.o->health;
        y.b.play_queued_casts();
        y.b.settle();
        g->FinishCast(false);
        return before - y.o->health;
    };
    EXPECT_EQ(knock_and_shove(), 2);
    EXPECT_EQ(knock_and_shove(), 0) << "G has shoved already";
    y.p->idle_upkeep();
    EXPECT_EQ(knock_and_shove(), 2);
}

std::vector<Character*> standing(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && !c->dead && c->grid_object && !c->grid_object->removed && b.grid->in_bounds(c->position()))
            out.push_back(c);
    return out;
}

// A foe the owner kills pops at once and leaves the data's food, a piece for each cell of its
// body, next to where it lay; a kill by another, or a corpse that cannot pop, leaves none.
TEST(KillsToMeat, AFoeTheOwnerKillsPopsIntoFoodForEachCellOfItsBody) {
    struct Case {
        const char* what;
        const char* victim;
        bool by_owner;
        bool lasting_corpse;
        int food;
    };
    const Case cases[] = {
        {"a small foe", "Rat", true, false, 1},
        {"a large foe", "Slab", true, false, 4},
        {"killed by another", "Rat", false, false, 0},
        {"a corpse that stays", "Rat", true, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::InstalledCharacters content("Rat { properties { health 4 } } Slab { properties { health 10 size 2x2 } } "
                                          "Steak { properties { health 1 } }");
        BoundBattle b;
        Character* c = b.cat("Butcher", {0, 0}, 1);
        Character* other = b.cat("Other", {9, 0}, 1);
        Character* foe = characters::SpawnCharacter(k.victim, b.scene);
        ASSERT_NE(foe, nullptr);
        foe->faction = 2;
        foe->grid_object->Move({4, 4}, true, false);
        ASSERT_NE(b.attach("KillsToMeat", c, "Steak"), nullptr);
        b.frame();
        foe->indestructible_corpse = k.lasting_corpse;
        // A blow of exactly its health leaves a corpse that pops only when something pops it.
        b.hit(foe, foe->health, k.by_owner ? c : other);
        ASSERT_TRUE(foe->dead);
        for (int i = 0; i < 50; ++i) b.frame();
        EXPECT_EQ(foe->corpse_popped, k.food > 0);
        const std::vector<Character*> food = standing(b, "Steak");
        EXPECT_EQ(static_cast<int>(food.size()), k.food);
        for (Character* f : food)
            EXPECT_LE(std::max(std::abs(f->position().x - 4), std::abs(f->position().y - 4)), 2) << "by the body";
    }
}

// A view that notes the animations each character's queue plays and ends them at once.
struct NotedAnimations : characters::CharacterView {
    std::vector<std::string> played;
    const Character* of = nullptr;
    bool play(Character& c, const std::string& name, std::function<void()> on_end) override {
        if (&c == of) played.push_back(name);
        if (on_end) on_end();
        return true;
    }
};

// A cast of the named ability next to the owner (as the cat-apult's loader is) puts the owner's
// animation ahead of what its queue still holds; another ability, or the same one cast out of
// reach, does not.
TEST(CatAPultAnimation, TheNamedCastBesideTheOwnerPlaysItsAnimationFirst) {
    struct Case {
        const char* what;
        iVec2D caster;
        bool bolt;
        bool played;
    };
    const Case cases[] = {
        {"the named cast beside it", {4, 3}, true, true},
        {"another ability beside it", {4, 3}, false, false},
        {"the named cast two cells off", {5, 3}, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        NotedAnimations view;
        characters::set_character_view(*b.director, &view);
        Character* c = b.cat("Pult", {3, 3}, 1);
        view.of = c;
        Character* loader = b.cat("Loader", k.caster, 1);
        b.cat("Foe", {k.caster.x + 2, 3}, 2);
        ASSERT_NE(c->combat_animation_queue, nullptr);
        ASSERT_NE(b.attach("CatAPultAnimation", c, "{ ability Bolt animation launch }"), nullptr);
        b.frame();
        bool released = false;
        c->combat_animation_queue->QueueWaitUntil([&released] { return released; });
        c->combat_animation_queue->QueueAnimation("later", nullptr);
        b.frame();
        if (k.bolt)
            b.cast(loader, loader->spells[0], {k.caster.x + 2, 3});
        else
            b.strike(loader);
        released = true;
        for (int i = 0; i < 10; ++i) b.frame();
        EXPECT_EQ(view.played, k.played ? (std::vector<std::string>{"launch", "later"}) : std::vector<std::string>{"later"});
        characters::set_character_view(*b.director, nullptr);
    }
}

}  // namespace knockback_guard_test
