// Zombies: the turned fight for their raiser; the undead, the injury-proof and the revived on a win.

#include <cstdlib>
#include <string>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "tests/game/rules/passives/forms/SizeBoardFixture.h"

namespace size_undead_test {
namespace {

// A turned owner fights for whoever raised it while that one stands, weaker in body and mind;
// raised by the player's side it no longer has to be killed for the victory.
// From 10 health, a holy heal of 3 from an ally takes 3 away and a plain one gives them back.
void holy_hurts_and_plain_heals(Board& w) {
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
}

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
    holy_hurts_and_plain_heals(w);
    w.o->death_injury.clear();
    w.o->Die(false, nullptr, false);
    EXPECT_EQ(w.o->death_injury, "no_injury");
    EXPECT_EQ(live(w.o, "Zombie"), 1);
}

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

// The undead passive: a holy heal hurts its living owner, a plain one heals, a corpse is healed.
TEST(Undead, HolyHealsHurtTheLivingUndead) {
    Board w;
    ASSERT_NE(w.b.attach("Undead", w.o, ""), nullptr);
    w.b.frame();
    holy_hurts_and_plain_heals(w);
}

// A death leaves no injury with the passive; without it the injury stays to be chosen.
TEST(InjuryImmunity, ADeathLeavesTheCatNoInjury) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "not held");
        Board w;
        if (held) { ASSERT_NE(w.b.attach("InjuryImmunity", w.o, ""), nullptr); }
        w.b.frame();
        w.o->death_injury.clear();
        w.o->Die(false, nullptr, false);
        EXPECT_EQ(w.o->death_injury == "no_injury", held);
    }
}

// Dead as its side wins, the owner comes back with the data's share of its 20 health; a lost
// battle, or an owner alive, changes nothing. An owner of the foes' side stays dead as the player's
// side wins.
TEST(ReviveOnWin, TheDeadComeBackWhenTheirSideWins) {
    struct Case {
        const char* data;
        bool victory;
        bool alive_after;
        int32_t health_after;
        bool foe = false;
    };
    const Case cases[] = {
        {"50%", true, true, 10},
        {"0.25", true, true, 5},
        {"50%", false, false, 0},
        {"50%", true, false, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.victory ? " won" : " lost") + (k.foe ? " by a foe" : ""));
        Board w;
        Level* level = w.b.scene->AddComponent<Level>(w.b.grid->entity);
        Character* owner = k.foe ? w.foe : w.o;
        ASSERT_NE(w.b.attach("ReviveOnWin", owner, k.data), nullptr);
        w.b.frame();
        w.b.hit(owner, 100, k.foe ? w.o : w.foe);
        ASSERT_TRUE(owner->dead);
        level->victory = k.victory;
        owner->OnBattleEnd(k.victory);
        EXPECT_EQ(!owner->dead, k.alive_after);
        EXPECT_EQ(owner->health, k.health_after);
    }
}

// O kills F and pops its corpse: the corpse throws out what O's passive names, onto open cells
// around it; a small corpse throws nothing when tiny ones are excepted.
TEST(SpawnObjectOnPopCorpse, APoppedCorpseThrowsOutItsObjects) {
    struct Case {
        const char* data;
        bool small;
        const char* thrown;
        size_t count;
    };
    const Case cases[] = {
        {"{ object Gem count 2 }", false, "Gem", 2},
        {"{ }", false, "Food", 1},
        {"{ object Gem except_tiny true }", true, "Gem", 0},
        {"{ object Gem except_tiny true }", false, "Gem", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.small ? " on a small corpse" : ""));
        bound_test::InstalledCharacters content("Gem { properties { type object layer pickups takes_turns false } } "
                                    "Food { properties { type object layer pickups takes_turns false } }");
        Board w;
        w.b.control->start_delay = -1.0;
        if (k.small) w.foe->kind = CharacterKind::small;
        ASSERT_NE(w.b.attach("SpawnObjectOnPopCorpse", w.o, k.data), nullptr);
        w.b.frame();
        w.b.hit(w.foe, 100, w.o);
        ASSERT_TRUE(w.foe->dead);
        w.foe->PopCorpse(false);
        for (int i = 0; i < 5; ++i) w.b.frame();
        size_t thrown = 0;
        for (Character* c : battlefield::scene_characters(*w.b.grid))
            if (c->name == k.thrown) {
                ++thrown;
                EXPECT_LE(std::abs(c->position().x - 4) + std::abs(c->position().y - 3), 2) << "near the corpse";
            }
        EXPECT_EQ(thrown, k.count);
    }
}

// O dies and climbs out of K's corpse at (6,6): at the round's end, or at the first idle upkeep
// with "immediate"; the corpse makes way, popped unless it cannot be.
TEST(InfiniteRebirth, TheDeadOwnerComesBackOutOfAnotherCorpse) {
    struct Case {
        const char* what;
        const char* data;
        bool immediate;
        bool player_cat_corpse;
        bool indestructible;
        bool corpse_there;
        bool unrevivable;
        bool reborn;
        int32_t health;
        int strength;
    };
    const Case cases[] = {
        {"no health given", "{ }", false, false, false, true, false, true, 1, 0},
        {"at the first idle upkeep", "{ immediate true health 5 }", true, false, false, true, false, true, 5, 0},
        // The player cat's share of O's 20, rounded up; "health" is not read.
        {"out of a player cat", "{ health 5 playercat_health \"52%\" StrengthUp 2 }", false, true, false, true, false,
         true, 11, 2},
        {"statuses under their own key", "{ health \"10%\" statuses { StrengthUp 1 } }", false, false, false, true,
         false, true, 2, 1},
        {"an indestructible corpse", "{ }", false, false, true, true, false, true, 1, 0},
        {"no corpse on the board", "{ }", false, false, false, false, false, false, 0, 0},
        {"an owner that cannot be revived", "{ }", false, false, false, true, true, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        w.b.control->start_delay = -1.0;
        w.b.add_displacement_manager();
        Character* corpse = w.b.cat("K", {6, 6}, 2);
        if (k.player_cat_corpse) {
            corpse->kind = CharacterKind::cat;
            corpse->has_cat_data = true;
        }
        ASSERT_NE(w.b.attach("InfiniteRebirth", w.o, k.data), nullptr);
        if (k.indestructible) corpse->base_corpse_health = 1000000;
        w.b.frame();
        // Blows that kill without bursting the corpses.
        if (k.corpse_there) w.b.hit(corpse, 20, w.foe);
        w.b.hit(w.o, 20, w.foe);
        ASSERT_TRUE(w.o->dead);
        w.o->unrevivable = k.unrevivable;
        // The other occasion first: it must not bring the owner back.
        if (k.immediate)
            w.b.round_end(w.o);
        else
            for (int i = 0; i < 3; ++i) w.b.frame();
        EXPECT_TRUE(w.o->dead) << "not yet";
        if (k.immediate)
            for (int i = 0; i < 3; ++i) w.b.frame();
        else
            w.b.round_end(w.o);
        EXPECT_EQ(!w.o->dead, k.reborn);
        if (!k.reborn) {
            EXPECT_EQ(w.o->position(), (iVec2D{3, 3}));
            continue;
        }
        EXPECT_EQ(w.o->health, k.health);
        EXPECT_EQ(w.o->position(), (iVec2D{6, 6}));
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), k.strength);
        EXPECT_EQ(corpse->corpse_popped, !k.indestructible);
        for (int i = 0; i < 120; ++i) w.b.frame();
        EXPECT_EQ(w.o->position(), (iVec2D{6, 6}));
        if (k.indestructible)
            EXPECT_NE(corpse->position(), (iVec2D{6, 6})) << "the corpse made room";
        else
            EXPECT_FALSE(corpse->grid_object->is_on_grid());
    }
}

}  // namespace
}  // namespace size_undead_test
