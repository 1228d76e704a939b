// Statuses that weigh on the owner's hits for the rest of its turn, on the ability board: real
// strikes and casts, abilities refreshed, turns ended.
#include <memory>
#include <string>
#include <utility>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace heavy_hit_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// O owns the status and hits T beside it, with its strike or its spell.
struct Board {
    BoundBattle b{
        "Bruiser { class MeleeAttackAbility cost { act_points 0 } "
        "  damage_instance { damage 2 type physical effects { Bruise { stacks 1 chance 1.0 } } } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
        "Grazer { class MeleeAttackAbility cost { act_points 0 } "
        "  damage_instance { damage 2 type physical effects { Bruise { stacks 1 chance 0.5 } } } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
        "Shot { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type physical ranged true } "
        "  splash_damage { damage 1 type physical ranged true } "
        "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "};
    Character* o = b.cat("O", {3, 3}, 1);
    Character* t = b.cat("T", {4, 3}, 2);

    // Swaps O's basic attack for another of the board's abilities, which O then owns.
    void arm(const std::string& name) {
        std::unique_ptr<Ability> old(o->basic_attack);
        o->basic_attack = b.own(o, name);
    }
};

enum class Blow { strike, spell };

struct BruiseCase {
    const char* status;
    int stacks;
    Blow blow;
    int bruises_on_target;
};

// What lands on the struck character: the bruise rides on the basic attack (HeavyHits) or on any
// damaging physical blow (HeavierHits), never on a spell.
const BruiseCase kBruises[] = {
    {"HeavyHits", 2, Blow::strike, 2},
    {"HeavyHits", 2, Blow::spell, 0},
    {"HeavierHits", 3, Blow::strike, 3},
    {"HeavierHits", 3, Blow::spell, 0},
    {"NextBasicAttackCritsThisTurn", 1, Blow::strike, 0},
};

TEST(HeavyHitStatuses, EachLeavesItsBruisesOnWhatTheOwnerStrikes) {
    for (const BruiseCase& k : kBruises) {
        SCOPED_TRACE(std::string(k.status) + (k.blow == Blow::strike ? " strike" : " spell"));
        Board w;
        w.b.apply(k.status, w.o, k.stacks);
        w.b.refresh(w.o);
        if (k.blow == Blow::strike)
            w.b.strike(w.o);
        else
            w.b.cast(w.o, w.o->spells[0], w.t->position());
        EXPECT_EQ(w.t->status_stacks("Bruise"), k.bruises_on_target);
    }
}

// A bruise the strike already lands for sure takes the stacks; one left to chance is kept apart
// and a sure entry is added after it.
TEST(HeavyHitStatuses, HeavyHitsJoinASureBruiseAndLeaveAChanceOneAlone) {
    for (auto [ability, entries, sure] : {std::tuple{"Bruiser", 1, 3}, std::tuple{"Grazer", 2, 2}}) {
        SCOPED_TRACE(ability);
        Board w;
        w.arm(ability);
        w.b.apply("HeavyHits", w.o, 2);
        w.b.refresh(w.o);
        const DamageInstance& d = w.o->basic_attack->damage_instance;
        int found = 0, sure_stacks = 0;
        for (const DamageInstance::StatusApplication& e : d.effects)
            if (e.is("Bruise")) {
                ++found;
                if (e.chance == 1.0) sure_stacks += e.stacks;
            }
        EXPECT_EQ(found, entries);
        EXPECT_EQ(sure_stacks, sure);
    }
}

// A heal, a blow of no damage and a status hit take no bruise from HeavierHits.
TEST(HeavyHitStatuses, HeavierHitsLeaveHealsEmptyBlowsAndStatusHitsAlone) {
    namespace damage_type = characters::damage_type;
    for (auto [amount, type, bruised] : {std::tuple{5, damage_type::physical, 3}, std::tuple{5, damage_type::trample, 3},
                                         std::tuple{-5, damage_type::physical, 0}, std::tuple{0, damage_type::physical, 0},
                                         std::tuple{5, damage_type::status, 0}, std::tuple{5, damage_type::spell, 0}}) {
        SCOPED_TRACE(std::to_string(amount) + " of type " + std::to_string(type));
        Board w;
        w.b.apply("HeavierHits", w.o, 3);
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        w.o->OnConstructDamage(d);
        EXPECT_EQ(d.EffectStacks("Bruise"), bruised);
    }
}

// The sure crit is the basic attack's alone; the strike spends the stack and the status goes.
TEST(HeavyHitStatuses, TheNextBasicAttackIsASureCritAndSpendsTheStatus) {
    Board w;
    w.b.apply("NextBasicAttackCritsThisTurn", w.o, 1, "{ cant_miss true }");
    w.b.refresh(w.o);
    EXPECT_EQ(w.o->basic_attack->damage_instance.crit_chance, 1.0);
    EXPECT_TRUE(w.o->basic_attack->damage_instance.cant_miss);
    EXPECT_FALSE(w.o->basic_attack->damage_instance.piercing);
    EXPECT_LT(w.o->spells[0]->damage_instance.crit_chance, 1.0);
    // A spell before the strike spends nothing.
    w.b.cast(w.o, w.o->spells[0], w.t->position());
    EXPECT_EQ(w.o->status_stacks("NextBasicAttackCritsThisTurn"), 1);
    w.b.strike(w.o);
    EXPECT_EQ(w.o->status_stacks("NextBasicAttackCritsThisTurn"), 0);
}

// Once a basic attack has been cast, every later completed ability takes a stack.
TEST(HeavyHitStatuses, AfterTheFirstStrikeEveryCompletedCastSpendsAStack) {
    Board w;
    w.b.apply("NextBasicAttackCritsThisTurn", w.o, 3);
    w.b.strike(w.o);
    EXPECT_EQ(w.o->status_stacks("NextBasicAttackCritsThisTurn"), 2);
    w.b.cast(w.o, w.o->spells[0], w.t->position());
    EXPECT_EQ(w.o->status_stacks("NextBasicAttackCritsThisTurn"), 1);
}

// Poison laced into the basic attack lands on what it strikes, not with a spell, and outlasts the
// owner's turn.
// Laced into the basic attack alone, and still there after the owner's turn ends.
TEST(HeavyHitStatuses, EachLacedEffectRidesOnTheBasicAttackAlone) {
    const std::pair<const char*, const char*> kLaced[] = {
        {"PoisonLace", "Poison"}, {"AddLeechesStatus", "Leeches"}, {"SerratedClaws", "Bleed"}};
    for (auto [status, effect] : kLaced)
        for (Blow blow : {Blow::strike, Blow::spell}) {
            SCOPED_TRACE(std::string(status) + (blow == Blow::strike ? " strike" : " spell"));
            Board w;
            w.b.apply(status, w.o, 2);
            w.b.end_turn(w.o);
            w.b.refresh(w.o);
            if (blow == Blow::strike)
                w.b.strike(w.o);
            else
                w.b.cast(w.o, w.o->spells[0], w.t->position());
            EXPECT_EQ(w.t->status_stacks(effect), blow == Blow::strike ? 2 : 0);
            EXPECT_EQ(w.o->basic_attack->damage_instance.EffectStacks(effect), 2);
            EXPECT_EQ(w.o->spells[0]->damage_instance.EffectStacks(effect), 0);
        }
}

// The basic attack also strikes its caster, for nothing but magic missiles by the stacks, which
// fly from it at its enemies; a spell fires none, and the fists are gone at the turn's end.
TEST(HeavyHitStatuses, ChargedFistsFireAMissilePerStackWithEachStrike) {
    for (Blow blow : {Blow::strike, Blow::spell}) {
        SCOPED_TRACE(blow == Blow::strike ? "strike" : "spell");
        Board w;
        // Out of the strike's reach: only missiles can find it.
        Character* far = w.b.cat("Far", {8, 8}, 2);
        w.b.apply("ChargeFists", w.o, 2);
        w.b.refresh(w.o);
        EXPECT_TRUE(w.o->basic_attack->self_from_data);
        EXPECT_EQ(w.o->basic_attack->self_damage.EffectStacks("RandomMagicMissile"), 2);
        EXPECT_FALSE(w.o->spells[0]->self_from_data);
        if (blow == Blow::strike)
            w.b.strike(w.o);
        else {
            w.b.cast(w.o, w.o->spells[0], w.t->position());
            w.b.land_spell_particles();
        }
        // The missiles leave a tenth of a second apart, after the blow itself has landed.
        const int after_the_blow = w.t->health;
        if (blow == Blow::strike) { EXPECT_EQ(after_the_blow, 18); }
        for (int i = 0; i < 600; ++i) w.b.frame();
        // Each missile deals 1 to one of the two enemies.
        const int missile_damage = (after_the_blow - w.t->health) + (20 - far->health);
        EXPECT_EQ(missile_damage, blow == Blow::strike ? 2 : 0);
        EXPECT_EQ(w.o->health, 20);
        w.b.end_turn(w.o);
        EXPECT_FALSE(w.o->HasStatus("ChargeFists"));
    }
}

// Nothing in the turn it lands in; in the owner's next turn its ranged shots (hit and splash)
// deal double and its strikes do not; that turn's end spends the stack.
TEST(HeavyHitStatuses, RangedShotsHitTwiceAsHardInTheNextTurn) {
    Board w;
    Ability* shot = w.b.own(w.o, "Shot");
    std::unique_ptr<Ability> owned(shot);
    w.b.apply("NextTurnDoubleRangedDamage", w.o, 1);
    auto read = [&] {
        abilities::bump_refresh_counter(w.o);
        shot->RefreshIfStale();
        w.b.refresh(w.o);
    };
    read();
    EXPECT_EQ(shot->damage_instance.amount, 3) << "not in the turn it landed in";
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("NextTurnDoubleRangedDamage"), 1);
    w.b.begin_turn(w.o);
    read();
    EXPECT_EQ(shot->damage_instance.amount, 6);
    EXPECT_EQ(shot->splash_damage.amount, 2);
    EXPECT_EQ(w.o->basic_attack->damage_instance.amount, 2);
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("NextTurnDoubleRangedDamage"), 0);
    read();
    EXPECT_EQ(shot->damage_instance.amount, 3);
}

TEST(HeavyHitStatuses, AllGoAtTheOwnersTurnEnd) {
    Board w;
    for (const char* n : {"HeavyHits", "HeavierHits", "NextBasicAttackCritsThisTurn", "ChargeFists"}) w.b.apply(n, w.o, 2);
    w.b.end_turn(w.o);
    for (const char* n : {"HeavyHits", "HeavierHits", "NextBasicAttackCritsThisTurn", "ChargeFists"})
        EXPECT_EQ(w.o->status_stacks(n), 0) << n;
}

}  // namespace
}  // namespace heavy_hit_test
