// The demo's mana users. The raccoon monk: it starts with its 3 mana full, its nightmare costs all
// of it and waits until the mana is back, it regains one as each of its turns ends, and at full mana its basic attack
// knocks the struck cat a cell further. The cats pay for their spells in mana too, and the mage's
// fire spells cost it 1 mana less: each cat casts a spell in its own turn of the developer's
// board and pays what its card shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

TEST(DemoMana, TheMonksNightmareSpendsItsManaAndItsFullManaBlowsKnockFurther) {
    PassivesByName installed;
    Script waiting;
    for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) waiting[name].assign(80, {});
    DemoBattle b({.level = "blank"}, waiting);
    Character* monk = b.find("RaccoonMonk(8,3)");
    ASSERT_NE(monk, nullptr);
    b.step();
    EXPECT_TRUE(monk->mana_matters);
    EXPECT_EQ(monk->max_mana, 3);
    EXPECT_EQ(monk->mana, 3) << "full at the start";
    EXPECT_EQ(monk->mana_regen, 1);
    Ability* nightmare = monk->FindAbility("Nightmare", false);
    Ability* jab = monk->basic_attack;
    ASSERT_NE(nightmare, nullptr);
    ASSERT_NE(jab, nullptr);
    EXPECT_EQ(nightmare->cost_info.mana, 3);
    // The blow's push at a mana, and whether the nightmare can be cast with it.
    struct Row {
        int32_t mana;
        int32_t push;
        bool nightmare;
    };
    const Row rows[] = {{3, 1, true}, {2, 0, false}, {0, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mana);
        monk->mana = r.mana;
        monk->act_points = 1;
        jab->refresh_data();
        nightmare->refresh_data();
        EXPECT_EQ(jab->damage_instance.knockback, r.push);
        EXPECT_EQ(nightmare->CanUse(false), r.nightmare);
    }
    // Cast at full mana, it takes all three.
    monk->mana = 3;
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D near = monk->position() + iVec2D{-2, 0};
    cat->grid_object->Move(near, true, true);
    monk->act_points = 1;
    nightmare->refresh_data();
    monk->DoAction(TurnAction::use_ability(nightmare, near, near - monk->position(), monk));
    b.finish_casts();
    b.step(30);
    EXPECT_GT(cat->status_stacks("SleepParalysis"), 0);
    EXPECT_EQ(monk->mana, 0);
    // One comes back as its next turn ends: once another's turn follows its own.
    const std::string monks_turn = "turn " + b.label(*monk);
    const size_t seen = b.services.trace.size();
    ASSERT_TRUE(b.run_until(
        [&] {
            bool its_own = false;
            for (size_t i = seen; i < b.services.trace.size(); ++i) {
                const std::string& line = b.services.trace[i];
                if (line == monks_turn) its_own = true;
                else if (its_own && line.rfind("turn ", 0) == 0) return true;
            }
            return false;
        },
        20000));
    EXPECT_EQ(monk->mana, 1);
}

Ability* spell_of(Character* c, const std::string& name) {
    for (Ability* a : c->spells)
        if (a && a->definition_name() == name) return a;
    return nullptr;
}

TEST(DemoMana, EachCatPaysItsSpellsManaAndTheMagePaysOneLessForFire) {
    PassivesByName installed;
    struct Row {
        const char* cat;
        const char* spell;
        iVec2D from, at;
        int32_t paid;
    };
    // Their data: Fireball (fire) and Mend 2 each, Volley 2. The mage's first mend of a turn is free.
    const Row rows[] = {
        {"Marigold", "Fireball", {5, 5}, {8, 5}, 1},
        {"Soot", "Volley", {6, 5}, {8, 5}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spell);
        DemoBattle b({.level = "blank"});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* cat = b.find(r.cat);
        ASSERT_NE(cat, nullptr);
        EXPECT_TRUE(cat->mana_matters);
        cat->grid_object->Move(r.from, true, true);
        Ability* spell = spell_of(cat, r.spell);
        ASSERT_NE(spell, nullptr);
        spell->RefreshIfStale();
        EXPECT_EQ(spell->cost_info.mana, r.paid) << "its card shows what it pays";
        int32_t before = -1, after = -1;
        bool cast = false;
        b.services.choose = [&](Character& c) {
            if (&c == cat) {
                if (!cast) {
                    cast = true;
                    before = c.mana;
                    return TurnAction::use_ability(spell, r.at, c.GetFacingTowards(r.at), &c);
                }
                // Asked again in the same turn: the cast is over, and the turn's end has not yet
                // given back any mana.
                if (after < 0) after = c.mana;
            }
            return TurnAction(TurnActionKind::BrainEndTurn);
        };
        ASSERT_TRUE(b.run_until([&] { return after >= 0; }, 6000)) << "the cat never cast";
        ASSERT_GE(before, r.paid) << "it had the mana to pay";
        EXPECT_EQ(after, before - r.paid);
    }
    // Without the mana, the fireball cannot be cast at all.
    DemoBattle b({.level = "blank"});
    Character* mage = b.find("Marigold");
    ASSERT_NE(mage, nullptr);
    Ability* fireball = spell_of(mage, "Fireball");
    ASSERT_NE(fireball, nullptr);
    mage->mana = 0;
    EXPECT_EQ(fireball->CastRefusal(false), "mana");
    mage->mana = 1;
    EXPECT_NE(fireball->CastRefusal(false), "mana") << "one mana is enough for the mage's fireball";
}

}  // namespace
}  // namespace brennic::demo_battle
