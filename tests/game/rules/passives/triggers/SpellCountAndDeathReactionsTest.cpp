// Spell counts and deaths on the ability board: the owner's own casts of its spell raise the cast
// hook, a killing hit the death hook.
#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/triggers/SpellCountAndDeathReactions.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace spell_count_test {
namespace {

using namespace bound_test;

// The owner casts its spell at the foe beside it, `first` spells in one turn and `second` in the next.
struct CountCase {
    const char* cls;
    // The number of own casts that make up one period, and also the stacks set on the passive.
    int stacks;
    int first, second;
    // Brace on the owner after both turns. Each completed period adds 1, so this is also the
    // number of periods completed.
    int expected;
};
// With a period of 3, casts of 2 then 1 complete it across the turn's end and give 1, while the
// EachTurn class starts over and gives 0. Likewise 3 then 2 gives 1 there, since the second turn
// stops one short.
const CountCase kCounts[] = {
    {"StatusEveryXSpellCasts", 3, 2, 1, 1},
    {"StatusEveryXSpellCasts", 3, 3, 3, 2},
    {"StatusEveryXSpellCasts", 2, 1, 0, 0},
    {"StatusEveryXSpellCastsEachTurn", 3, 2, 1, 0},
    {"StatusEveryXSpellCastsEachTurn", 3, 3, 2, 1},
};

TEST(StatusEveryXSpellCasts, EveryStacksthOwnSpellGivesTheStatuses) {
    for (const CountCase& k : kCounts) {
        SCOPED_TRACE(std::string(k.cls) + " " + std::to_string(k.stacks) + ": " + std::to_string(k.first) + " then " +
                     std::to_string(k.second));
        BoundBattle b;
        Character* owner = b.cat("Owner", {3, 3}, 1);
        Character* foe = b.cat("Foe", {5, 3}, 2);
        // Enough health for the foe to outlast the longest row of six casts, so each one still has
        // its target.
        foe->max_health = foe->health = 200;
        owner->max_mana = 100;
        Passive* p = b.attach(k.cls, owner, "{ stacks " + std::to_string(k.stacks) + " Brace 1 }");
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        b.frame();
        for (int turn = 0; turn < 2; ++turn) {
            b.begin_turn(owner);
            for (int i = 0; i < (turn == 0 ? k.first : k.second); ++i) {
                // Refilled before each cast, so that no cast fails for want of mana and the count
                // depends on the passive alone.
                owner->mana = 100;
                b.cast(owner, owner->spells[0], foe->position());
            }
        }
        EXPECT_EQ(owner->status_stacks("Brace"), k.expected);
    }
}

TEST(StatusEveryXSpellCasts, ATriggeredCastIsNotCounted) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 1);
    Character* foe = b.cat("Foe", {5, 3}, 2);
    foe->max_health = foe->health = 200;
    Passive* p = b.attach("StatusEveryXSpellCasts", owner, "{ statuses { Brace 1 } }");
    ASSERT_NE(p, nullptr);
    // With a period of 1 any counted cast would give Brace at once, so a 0 after the forced cast
    // can only mean it was left out.
    p->stacks = 1;
    b.frame();
    TurnAction forced = TurnAction::use_ability(owner->spells[0], foe->position(), {1, 0}, owner);
    // This flag marks the cast as triggered. The action is built by hand and passed to DoAction so
    // the flag can be set first.
    forced.plain.extra = true;
    owner->DoAction(forced);
    b.settle();
    owner->FinishCast(false);
    EXPECT_EQ(owner->status_stacks("Brace"), 0);
    // The same spell cast plainly does give Brace, which proves the passive works. Had the forced
    // cast counted too, the total here would be 2.
    b.cast(owner, owner->spells[0], foe->position());
    EXPECT_EQ(owner->status_stacks("Brace"), 1);
}

TEST(StatusEnemiesOnDeath, EveryEnemyOfTheFallenOwnerGetsTheStatuses) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 2);
    Character* cat = b.cat("Cat", {4, 3}, 1);
    Character* far = b.cat("Far", {9, 9}, 1);
    Character* friend_ = b.cat("Friend", {1, 1}, 2);
    ASSERT_NE(b.attach("StatusEnemiesOnDeath", owner, "{ Brace 2 }"), nullptr);
    b.frame();
    b.hit(owner, 40, cat);
    // Without a death the Brace counts below would tell nothing, so the test stops here.
    ASSERT_TRUE(owner->dead);
    EXPECT_EQ(cat->status_stacks("Brace"), 2);
    // Far stands six cells away on both axes, so the statuses don't depend on being near the owner
    // or having struck it.
    EXPECT_EQ(far->status_stacks("Brace"), 2);
    EXPECT_EQ(friend_->status_stacks("Brace"), 0);
}

TEST(DeathChill, TheWholeFieldFeelsTheIceWhenTheOwnerDies) {
    BoundBattle b;
    b.lay_bare_ground();
    // Clears whatever lies in the cell's Tiles layer before placing water, so that the later
    // look-up by cell and layer finds the water.
    auto lay_water = [&](iVec2D cell) {
        if (TacticsTile* old = b.grid->tile_at(cell, TacticsLayer::Tiles)) old->object->RemoveFromGrid(true);
        battlefield::create_tile_of_class(class_id::WaterTile, b.scene)->object->Move(cell, true, false);
    };
    lay_water({8, 8});
    lay_water({0, 9});
    Character* owner = b.cat("Owner", {3, 3}, 2);
    Character* cat = b.cat("Cat", {4, 3}, 1);
    ASSERT_NE(b.attach("DeathChill", owner), nullptr);
    b.frame();
    // Still water after the passive is attached and a frame has run, so the ice found later comes
    // from the death.
    EXPECT_EQ(b.grid->tile_at({8, 8}, TacticsLayer::Tiles)->type_name(), "WaterTile");
    b.hit(owner, 40, cat);
    ASSERT_TRUE(owner->dead);
    for (iVec2D cell : {iVec2D{8, 8}, iVec2D{0, 9}})
        EXPECT_EQ(b.grid->tile_at(cell, TacticsLayer::Tiles)->type_name(), "IceTile") << "frozen far from the owner";
}

TEST(LightningAspectCharge, AnElectricHitThatDidSomethingChargesTheOwner) {
    struct Case {
        const char* what;
        int stacks;
        bool electric;
        bool dodged;
        int charges;
    };
    // The hit is for 7 in every case: without stacks it gives a flat 1 charge, with one stack 1
    // for each point, hence 7.
    const Case cases[] = {
        {"no stacks: one charge", 0, true, false, 1},
        {"a stack: a charge a point", 1, true, false, 7},
        {"not electric", 1, false, false, 0},
        {"dodged: nothing done", 1, true, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* owner = b.cat("Owner", {3, 3}, 1);
        Character* foe = b.cat("Foe", {4, 3}, 2);
        Passive* p = b.attach("LightningAspectCharge", owner);
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        b.frame();
        if (k.dodged) { ASSERT_NE(b.attach("ForceDodgeEverything", foe), nullptr); }
        DamageInstance d;
        d.amount = 7;
        d.type = damage_type::spell;
        d.source = owner->grid_object;
        // Only the dodged case lets the hit miss; elsewhere a chance miss would spoil the expected
        // charges.
        d.cant_miss = !k.dodged;
        if (k.electric) d.elements.add(Element::electric);
        d.id = DamageInstance::NextID();
        foe->ReceiveDamage(d);
        b.settle();
        EXPECT_EQ(owner->status_stacks("Charge"), k.charges);
    }
}

// The conjurer C, a cat of the player's, casts at (7, 3); its fellow cat D is given what C cast as
// its bonus ability, while a character of C's side that is no player's cat (M), a foe's cat (F)
// and C itself are given nothing. The cats' content knows a second level of "Bolt" but not of "Hex".
TEST(ConjureCastSpellsForAllies, AnOwnSpellFromASlotIsConjuredForEachFellowCat) {
    struct Case {
        const char* what;
        const char* slot;  // "spell", "second spell", "attack"
        int stacks;
        bool triggered;
        const char* conjured;  // empty: nothing given
    };
    const Case cases[] = {
        {"a spell", "spell", 1, false, "Bolt"},
        {"two stacks: its next level", "spell", 2, false, "Bolt2"},
        {"two stacks without a next level: the spell itself", "second spell", 2, false, "Hex"},
        {"a contextual spell", "contextual", 1, false, ""},
        {"a basic attack", "attack", 1, false, ""},
        {"a cast a passive triggered", "spell", 1, true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Declared before the battle, so it is destroyed after it and the content outlasts the
        // characters using it.
        brennic::test::InstalledContent content;
        content->ability_definitions = RukObject::load_from_text("Bolt { } Bolt2 { } Hex { }");
        BoundBattle b("Hex { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
                      "  target { min_range 1 max_range 5 max_aoe 0 knockback_mode zero } } "
                      "Nudge { class MeleeAttackAbility tags [contextual] cost { act_points 0 } damage_instance { damage 1 type spell } "
                      "  target { min_range 1 max_range 5 max_aoe 0 knockback_mode zero } } ");
        Character* c = b.cat("C", {3, 3}, 1);
        Character* d = b.cat("D", {0, 0}, 1);
        Character* m = b.cat("M", {0, 2}, 1);
        Character* f = b.cat("F", {9, 9}, 2);
        // M shares C's side but lacks the flags, and F has the flags but is on the other side, so
        // each fails just one condition that D meets.
        for (Character* cat : {c, d, f}) cat->is_player_cat = cat->has_cat_data = true;
        // The order matters: Hex must land at index 1 and Nudge at 2, behind the spell the cat
        // already has, because the slot look-up below uses those indices.
        c->spells.push_back(b.own(c, "Hex"));
        c->spells.push_back(b.own(c, "Nudge"));
        Passive* p = b.attach("ConjureCastSpellsForAllies", c);
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        b.frame();
        // Held as a string so that the comparisons below compare text and not pointers.
        const std::string slot = k.slot;
        // Any slot name other than the three tested, here "contextual", falls through to index 2,
        // Nudge.
        Ability* a = slot == "attack" ? c->basic_attack : c->spells[slot == "spell" ? 0 : slot == "second spell" ? 1 : 2];
        TurnAction cast = TurnAction::use_ability(a, slot == "attack" ? c->position() : iVec2D{7, 3}, {1, 0}, c);
        cast.plain.extra = k.triggered;
        c->DoAction(std::move(cast));
        b.settle();
        c->FinishCast(false);
        // Gives the ability held by the first ConjureBonusAbility still in force, skipping null
        // and removed entries. An empty string means none, matching the empty field in the cases.
        auto conjured = [](Character* who) -> std::string {
            for (Passive* s : who->get_passives())
                if (s && !s->removed && s->IsA("ConjureBonusAbility")) return static_cast<ConjureBonusAbility*>(s)->conjured_ability;
            return "";
        };
        EXPECT_EQ(conjured(d), k.conjured);
        for (Character* other : {c, m, f}) EXPECT_EQ(conjured(other), "") << other->name;
    }
}

}  // namespace
}  // namespace spell_count_test
