// Instant statuses that set one part of the character they land on, applied by name as a hit's
// effects are (with the hit when the case says so), and carried by a hit the receiver takes.
#include <functional>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace character_state_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;
namespace damage_type = characters::damage_type;

// S applies to F, its foe beside it; F carries a cat record with a weapon.
struct Board {
    // Declared before s and f because members initialize in declaration order and both cats are
    // made through b. The constructor then needs s for the hit's source.
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    // Not attached by the constructor: a row that needs it points f->cat at it while arranging.
    // The status then works on this very object, so the check can read the result straight from
    // record.
    cats::CatData record;
    DamageInstance d;

    Board() {
        // The weapon rows change the flags or aux of this slot, so it has to hold an item before
        // they run.
        record.equipment[Equipment::kWeapon] = Equipment("Stick");
        d.amount = 2;
        d.type = damage_type::physical;
        d.source = s->grid_object;
        // Points from S at (3, 3) to F at (4, 3); the FaceAway rows expect F to end up facing this
        // way.
        d.direction = {1, 0};
        d.id = DamageInstance::NextID();
    }
    // Members are destroyed in reverse order, so record goes before b. Clearing the pointer here,
    // while everything is still alive, keeps F from pointing at a dead record during b's teardown.
    ~Board() { f->cat = nullptr; }
};

using Arrange = std::function<void(Board&)>;
using Holds = std::function<bool(Board&)>;

// One row is one fresh Board: arrange sets the state before the status lands, holds judges it
// afterwards. Rows share nothing, so their order carries no meaning.
struct Case {
    const char* status;
    // Passed on as the status's amount; what it does depends on the status. ManaGain adds it,
    // NonStackingShield treats it as a level to reach, and FullHeal with 0 heals nothing.
    int amount;
    // The status's data as text, handed over through b.keep; an empty string gives none.
    const char* data;
    // Applied with the hit d (which pushes by d.knockback) rather than on its own.
    bool with_hit;
    // Takes the whole Board, since a row may have to change F, the hit d or the weapon record.
    Arrange arrange;
    Holds holds;
};

// For rows that start from the board as built. Their checks then lean on starting values, such as
// a knockback speed of 1 or a chain damage override of -1 when the hit pushes nothing.
const Arrange none = [](Board&) {};

// Pairs of rows mark the limits. Mana 4 plus 3 gives 7, while 4 minus 9 stops at 0. A non-stacking
// shield of 5 lifts 2 to 5 but leaves 7 alone, so the larger value wins and nothing is summed.
// FillMana and FullHeal reach this cat's maxima, 10 and 20.
const Case kCases[] = {
    {"ManaGain", 3, "", false, [](Board& w) { w.f->mana = 4; }, [](Board& w) { return w.f->mana == 7; }},
    {"ManaGain", -9, "", false, [](Board& w) { w.f->mana = 4; }, [](Board& w) { return w.f->mana == 0; }},
    {"EmptyMana", 1, "", false, [](Board& w) { w.f->mana = 4; }, [](Board& w) { return w.f->mana == 0; }},
    {"FillMana", 1, "", false, [](Board& w) { w.f->mana = 4; }, [](Board& w) { return w.f->mana == 10; }},
    {"FullHeal", 1, "", false, [](Board& w) { w.f->health = 5; }, [](Board& w) { return w.f->health == 20; }},
    {"FullHeal", 0, "", false, [](Board& w) { w.f->health = 5; }, [](Board& w) { return w.f->health == 5; }},
    {"NonStackingShield", 5, "", false, [](Board& w) { w.f->shield = 2; }, [](Board& w) { return w.f->shield == 5; }},
    {"NonStackingShield", 5, "", false, [](Board& w) { w.f->shield = 7; }, [](Board& w) { return w.f->shield == 7; }},
    {"NonStackingDivineShield", 2, "", false, none, [](Board& w) { return w.f->divine_shield == 2; }},
    {"NonStackingDivineShield", 2, "", false, [](Board& w) { w.f->divine_shield = 3; },
     [](Board& w) { return w.f->divine_shield == 3; }},
    // The applier takes the coins, the target keeps its own.
    {"BurgleCoin", 5, "", false, [](Board& w) { w.f->held_coins = 4; },
     [](Board& w) { return w.s->held_coins == 5 && w.f->held_coins == 4; }},
    {"CoinSteal", 3, "", false, none, [](Board& w) { return w.s->held_coins == 3 && w.f->held_coins == 0; }},
    {"CoinSteal", 0, "", false, none, [](Board& w) { return w.s->held_coins == 0; }},
    {"CancelPrimedAbilities", 1, "", false, [](Board& w) { w.f->primed_ability = w.f->spells[0]; },
     [](Board& w) { return w.f->primed_ability == nullptr; }},
    // A trigger set up to linger outlasts the cancel; the others go with it.
    {"CancelPrimedAbilities", 1, "", false,
     [](Board& w) {
         // Three separate applications, of which one stack must remain: the one with lingering
         // true.
         w.b.apply("DelayedTrigger", w.f, 1, "{ lingering true }");
         w.b.apply("DelayedTrigger", w.f, 1, "{ lingering false }");
         // Without data a trigger does not linger. If it did, two stacks would be left instead of
         // one.
         w.b.apply("DelayedTrigger", w.f, 1);
     },
     [](Board& w) { return w.f->status_stacks("DelayedTrigger") == 1 && !w.f->Priming(); }},
    {"ChangeFaction", 1, "allies", false, none,
     [](Board& w) {
         // Looked up by name so the row does not depend on the faction's number, and narrowed to
         // int16_t for the comparison. All three faction fields must change, not just the current
         // one.
         const auto allies = static_cast<int16_t>(Faction::StrToFaction("allies"));
         return w.f->faction == allies && w.f->native_faction == allies && w.f->base_faction == allies;
     }},
    {"FactionConversion", 1, "", false, [](Board& w) { w.f->inherit_faction = true; },
     [](Board& w) { return w.f->faction == w.s->faction && w.f->base_faction == w.s->faction && !w.f->inherit_faction; }},
    {"ClearStarving", 1, "", false,
     [](Board& w) {
         // The second flag is there to survive. The check compares the whole value with kKept, so
         // a status that wiped every flag would fail as surely as one that left kStarving set.
         w.record.flags = cats::cat_flags::kStarving | cats::cat_flags::kKept;
         w.f->cat = &w.record;
     },
     [](Board& w) { return w.record.flags == cats::cat_flags::kKept; }},
    {"MakeWeaponUnbreakable", 1, "", false,
     [](Board& w) {
         // Starts out temporary so that losing the flag can be seen.
         w.record.equipment[Equipment::kWeapon].flags |= Equipment::kTemporary;
         w.f->cat = &w.record;
     },
     [](Board& w) {
         // Two changes are expected together: kTemporary is cleared and bit 11 is set. The other
         // bits are not looked at.
         const int32_t flags = w.record.equipment[Equipment::kWeapon].flags;
         return (flags & Equipment::kTemporary) == 0 && (flags & (1 << 11)) != 0;
     }},
    // The weapon's aux value, never below 0 by a loss; scaled toward zero.
    {"AddWeaponAux", -5, "", false,
     [](Board& w) {
         // 3 - 5 would be -2, which is held at 0.
         w.record.equipment[Equipment::kWeapon].aux = 3;
         w.f->cat = &w.record;
     },
     [](Board& w) { return w.record.equipment[Equipment::kWeapon].aux == 0; }},
    {"AddWeaponAux", 2, "", false,
     [](Board& w) {
         // A gain is plain addition: 3 + 2 = 5.
         w.record.equipment[Equipment::kWeapon].aux = 3;
         w.f->cat = &w.record;
     },
     [](Board& w) { return w.record.equipment[Equipment::kWeapon].aux == 5; }},
    {"WeaponAuxMultiplier", 1, "0.5", false,
     [](Board& w) {
         // 5 * 0.5 = 2.5, and the fraction is dropped to give 2. The factor comes from the data
         // text, not from the amount of 1.
         w.record.equipment[Equipment::kWeapon].aux = 5;
         w.f->cat = &w.record;
     },
     [](Board& w) { return w.record.equipment[Equipment::kWeapon].aux == 2; }},
    {"WeaponAuxMultiplier", 1, "-1", false,
     [](Board& w) {
         // 3 * -1 = -3 is kept: the floor at 0 that applies to a loss through AddWeaponAux does
         // not apply to scaling.
         w.record.equipment[Equipment::kWeapon].aux = 3;
         w.f->cat = &w.record;
     },
     [](Board& w) { return w.record.equipment[Equipment::kWeapon].aux == -3; }},
    // Turned along the hit's travel; what has no back to show keeps its facing.
    {"FaceAway", 1, "", true, [](Board& w) { w.f->Face({-1, 0}, true, false); },
     [](Board& w) { return w.f->facing == iVec2D{1, 0}; }},
    {"FaceAway", 1, "", true,
     [](Board& w) {
         // The same start as the row above, facing back against the hit's {1, 0}, so the inanimate
         // flag alone accounts for the different outcome.
         w.f->Face({-1, 0}, true, false);
         w.f->inanimate = true;
     },
     [](Board& w) { return w.f->facing == iVec2D{-1, 0}; }},
    {"FaceCamera", 1, "", false, [](Board& w) { w.f->Face({1, 0}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{0, -1}; }},
    {"FaceCamera", 1, "", false, [](Board& w) { w.f->Face({0, 1}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{-1, 0}; }},
    {"FaceCamera", 1, "", false, [](Board& w) { w.f->Face({0, -1}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{0, -1}; }},
    {"TurnAround", 1, "", false, [](Board& w) { w.f->Face({1, 0}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{-1, 0}; }},
    {"TurnLeft", 1, "", false, [](Board& w) { w.f->Face({1, 0}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{0, 1}; }},
    {"TurnRight", 1, "", false, [](Board& w) { w.f->Face({1, 0}, true, false); },
     [](Board& w) { return w.f->target_facing == iVec2D{0, -1}; }},
    {"TurnRight", 1, "", false,
     [](Board& w) {
         // The row above turns the same start from {1, 0} to {0, -1}; a static character must keep
         // {1, 0}.
         w.f->Face({1, 0}, true, false);
         w.f->is_static = true;
     },
     [](Board& w) { return w.f->target_facing == iVec2D{1, 0}; }},
    // The knockback settings take effect only for a hit that pushes.
    {"BonusKnockbackDamage", 3, "", true, [](Board& w) { w.d.knockback = 1; },
     [](Board& w) { return w.f->knockback.bonus_damage == 3; }},
    {"BonusKnockbackDamage", 3, "", true, none, [](Board& w) { return w.f->knockback.bonus_damage == 0; }},
    {"FastKnockback", 4, "", true, [](Board& w) { w.d.knockback = 1; }, [](Board& w) { return w.f->knockback.speed == 4; }},
    {"FastKnockback", 4, "", true, none, [](Board& w) { return w.f->knockback.speed == 1; }},
    {"OverrideKnockbackDamage", 2, "", true, [](Board& w) { w.d.knockback = 1; },
     [](Board& w) { return w.f->knockback.damage_override == 2; }},
    {"OverrideKnockbackDamage", 2, "", true,
     [](Board& w) {
         // The row before shows 2 being stored when no override was set. Here 5 is already in
         // place and the lower 2 must not replace it.
         w.d.knockback = 1;
         w.f->knockback.damage_override = 5;
     },
     [](Board& w) { return w.f->knockback.damage_override == 5; }},
    {"OverrideChainKnockback", 0, "", true, [](Board& w) { w.d.knockback = 2; },
     [](Board& w) { return w.f->knockback.chain_knockback == 2; }},
    {"OverrideChainKnockback", 3, "", true, [](Board& w) { w.d.knockback = 2; },
     [](Board& w) { return w.f->knockback.chain_knockback == 3; }},
    {"OverrideChainKnockbackDamage", 0, "", true,
     [](Board& w) {
         // An amount of 0 asks for a value worked out from the push instead of a fixed one: with
         // knockback 1 and bonus damage 2 it comes to 3. The next row's amount of 4 is stored as
         // given.
         w.d.knockback = 1;
         w.f->knockback.bonus_damage = 2;
     },
     [](Board& w) { return w.f->knockback.chain_damage_override == 3; }},
    {"OverrideChainKnockbackDamage", 4, "", true, [](Board& w) { w.d.knockback = 1; },
     [](Board& w) { return w.f->knockback.chain_damage_override == 4; }},
    {"OverrideChainKnockbackDamage", 4, "", true, none, [](Board& w) { return w.f->knockback.chain_damage_override == -1; }},
    // One stack from each status of the class, whatever the amount.
    {"TickDownStatus", 5, "Bleed", false, [](Board& w) { w.b.apply("Bleed", w.f, 3); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 2; }},
    {"TickDownStatus", 1, "Bleed", false, [](Board& w) { w.b.apply("Bleed", w.f, 1); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 0; }},
    {"TickDownStatus", 1, "Poison", false, [](Board& w) { w.b.apply("Bleed", w.f, 2); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 2; }},
};

TEST(CharacterStateEffects, EachSetsWhatItsNameSaysOnTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        // Built anew for each row, so mana, facing or knockback settings left by one status cannot
        // help the next one pass.
        Board w;
        // Has to come before the status lands: besides F's state, it sets d.knockback, which the
        // knockback statuses read from the hit.
        k.arrange(w);
        // S is the applier, which BurgleCoin, CoinSteal and FactionConversion depend on. Without
        // with_hit the hit pointer is null and the status arrives on its own.
        Status* landed = apply_status(k.status, w.f, k.amount, &w.b.keep(k.data), w.s, k.with_hit ? &w.d : nullptr,
                                      false, true);
        // An instant status does its work and leaves no Status object on the character, so null is
        // the expected result here and not a sign of failure.
        EXPECT_EQ(landed, nullptr) << k.status;
        // The message prints target_facing, though the FaceAway rows check facing. Coins,
        // factions, weapon values and knockback speed are not printed, so a failure there shows
        // just the status, amount and data.
        EXPECT_TRUE(k.holds(w)) << k.status << " " << k.amount << " " << k.data << ": mana " << w.f->mana << ", health "
                                << w.f->health << ", shield " << w.f->shield << "/" << w.f->divine_shield << ", facing ("
                                << w.f->target_facing.x << ", " << w.f->target_facing.y << "), knockback "
                                << w.f->knockback.bonus_damage << "/" << w.f->knockback.damage_override << "/"
                                << w.f->knockback.chain_knockback << "/" << w.f->knockback.chain_damage_override;
    }
}

// A filter that renames the status runs the new name's effect, never the old one's.
TEST(CharacterStateEffects, AnEffectWhoseNameAPassiveChangesDoesNotRun) {
    Board w;
    // Tells the outcomes apart: ManaGain under its own name would give 4 + 3 = 7, EmptyMana gives
    // 0.
    w.f->mana = 4;
    // Attached to S, the applier, and not to F who receives the status. The data lists the old
    // name, then the new one.
    w.b.attach("StatusReplacement", w.s, "[ManaGain EmptyMana]");
    apply_status("ManaGain", w.f, 3, nullptr, w.s, nullptr, false, true);
    EXPECT_EQ(w.f->mana, 0);
}

// Carried by a hit, they land when the receiver takes it, as an ability's effects do.
TEST(CharacterStateEffects, AHitThatCarriesThemLandsThemOnItsReceiver) {
    Board w;
    w.f->mana = 2;
    w.f->shield = 1;
    // A hit that deals nothing, so no shield is spent on it.
    w.d.amount = 0;
    // Queued on the hit before it is dealt; shared_null stands for no data. The mana goes from 2
    // to 2 + 5 = 7.
    w.d.effects.push_back(
        DamageInstance::StatusApplication{characters::intern_status_name("ManaGain"), 5, 1.0, &RukObject::shared_null});
    // The shield of 1 rises to 4. Stacking would have made it 5.
    w.d.effects.push_back(
        DamageInstance::StatusApplication{characters::intern_status_name("NonStackingShield"), 4, 1.0, &RukObject::shared_null});
    // The one call that applies anything here: the receiver goes through the hit's effects itself,
    // with no direct apply_status.
    w.f->ReceiveDamage(w.d);
    EXPECT_EQ(w.f->mana, 7);
    EXPECT_EQ(w.f->shield, 4);
}

}  // namespace
}  // namespace character_state_test
