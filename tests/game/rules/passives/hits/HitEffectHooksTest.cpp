// Hit effects that change the hit that carries them, played through the receiver's round of
// passives over the hit, and those that answer the dealt hit's report, played through the
// receiver's reception of the hit.
#include <cmath>
#include <string>
#include <vector>

#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/util/ruk/RukErrorCapture.h"
#include "util/core/Random.h"

namespace hit_effect_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// S, the hit's source, at (3, 3) facing right, its ally A at (1, 1), its foe F beside it at (4, 3).
struct Board {
    // Declared before the three cats because their initialisers call b.cat, and members are built
    // in declaration order. The last argument of cat is the side: S and A share 1, F is on 2.
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* a = b.cat("A", {1, 1}, 1);
    Character* f = b.cat("F", {4, 3}, 2);

    // Builds a bare spell hit with a fresh id. A null giver leaves it without a source; direction,
    // knockback, crit chance and target cell keep their defaults until a row's arrange sets them.
    // A negative amount heals.
    DamageInstance hit(Character* from, int amount) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::spell;
        d.source = from ? from->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        return d;
    }
    // Carried as written, past AddEffect's own reading of a sure AddElement.
    void carry(DamageInstance& d, const char* name, int stacks, const char* data) {
        // The entry holds a pointer to the data that b keeps, so the hit must not outlive its
        // board. Entries are appended as they come, with no merging with one of the same name.
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(name), stacks, 1.0, &b.keep(data)});
    }
};

// One row of the first table: an effect, the hit that carries it, the state it meets and a check
// on the hit afterwards. The check sees only the hit, so whatever it judges must be readable
// there.
struct HitCase {
    const char* effect;
    // What the number means depends on the effect: added damage for BonusDamage, a ceiling for
    // CapDamage, a replacement for OverrideDamage, a percentage for HealPercentMaxHP. For
    // RandomKnockbackDirection, 4 draws a new direction while 3 leaves the old one alone.
    int stacks;
    // Read by the effect itself. In the facing rows "rotate_cw" turns (1, 0) into (0, -1), "flip"
    // turns (0, 1) into (0, -1), and a word the effect does not know, "sideways", leaves the
    // facing unturned.
    const char* data;
    // 'f' or 'a' (from S), or 's' (S hits itself).
    char target;
    // Negative for a heal. Bonuses follow the sign: DistanceBonusDamage takes 1 to 5 but -1 to -5,
    // so the heal grows instead of shrinking.
    int amount;
    // Runs before the tested effect is attached, so an effect carried here stands ahead of it in
    // the hit's list.
    void (*arrange)(Board&, Character* target, DamageInstance&);
    // What the hit must hold after the round of passives.
    bool (*holds)(const DamageInstance&);
    // True plays the round as a preview. RandomKnockback then shows its max of 4 instead of
    // drawing, and MergeDamageInstance leaves the amount at 4 instead of raising it to 6. It is
    // last and defaults to false so that ordinary rows can omit it.
    bool speculative = false;
};

void nothing(Board&, Character*, DamageInstance&) {}

// Sets up a strike in the back: the hit travels along +x and the target looks along +x too, so it
// looks away from where the hit comes from. It overwrites facing, direction and target cell, so a
// row that wants another value must set it after this call.
void from_behind(Character* t, DamageInstance& d) {
    t->facing = {1, 0};
    d.direction = {1, 0};
    d.target_cell = t->grid_object->cell;
}

// Many effects have a second row where the condition fails and the hit must come through
// unchanged. Worked amounts: RebukeDamage gives 3 stacks x 4 last dealt = 12; BonusCritChance adds
// half of what is missing, 0.5 + 0.5 x 0.5 = 0.75; HealPercentMaxHP heals 25% of 20 = 5;
// BonusDamageBasedOnMana gives 1 + 2 x 4 = 9. From S at x = 3 to the hit cell at x = 6 is 3 cells,
// so BonusDamageBasedOnDistance gives 1 + 2 x 3 = 7, and a min_range of 1 takes one cell off: 1 +
// 2 x 2 = 5. ContextualHeal turns 3 into -(3 x 2) = -6.
const HitCase kHitCases[] = {
    {"Piercing", 1, "", 'f', 3, nothing, [](const DamageInstance& d) { return d.piercing && d.amount == 3; }},
    {"NonLethal", 1, "", 'f', 3, nothing, [](const DamageInstance& d) { return d.non_lethal; }},
    {"Knockback", 2, "", 'f', 3, [](Board&, Character*, DamageInstance& d) { d.knockback = 1; },
     [](const DamageInstance& d) { return d.knockback == 3; }},
    {"SetKnockback", 2, "", 'f', 3, [](Board&, Character*, DamageInstance& d) { d.knockback = 5; },
     [](const DamageInstance& d) { return d.knockback == 2; }},
    {"RemoveKnockback", 1, "", 'f', 3, [](Board&, Character*, DamageInstance& d) { d.knockback = 5; },
     [](const DamageInstance& d) { return d.knockback == 0; }},
    {"KnockbackDirectionIsFacingDirection", 1, "rotate_cw", 'f', 3,
     [](Board&, Character* t, DamageInstance&) { t->facing = {1, 0}; },
     [](const DamageInstance& d) { return d.direction == iVec2D{0, -1}; }},
    {"KnockbackDirectionIsFacingDirection", 1, "flip", 'f', 3,
     [](Board&, Character* t, DamageInstance&) { t->facing = {0, 1}; },
     [](const DamageInstance& d) { return d.direction == iVec2D{0, -1}; }},
    {"KnockbackDirectionIsFacingDirection", 1, "sideways", 'f', 3,
     [](Board&, Character* t, DamageInstance&) { t->facing = {0, 1}; },
     [](const DamageInstance& d) { return d.direction == iVec2D{0, 1}; }},
    {"RandomKnockbackDirection", 4, "", 'f', 3, [](Board&, Character*, DamageInstance& d) { d.direction = {5, 5}; },
     [](const DamageInstance& d) { return std::abs(d.direction.x) + std::abs(d.direction.y) == 1; }},
    {"RandomKnockbackDirection", 3, "", 'f', 3, [](Board&, Character*, DamageInstance& d) { d.direction = {5, 5}; },
     [](const DamageInstance& d) { return d.direction == iVec2D{5, 5}; }},
    {"RandomKnockback", 1, "{ min 2 max 4 }", 'f', 3, nothing, [](const DamageInstance& d) { return d.knockback == 4; }, true},
    {"RandomKnockback", 1, "{ min 2 max 4 }", 'f', 3, nothing,
     [](const DamageInstance& d) { return d.knockback >= 2 && d.knockback <= 4; }},
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         // Facing and direction agree, so the hit lands on the back. The other FlatBackstabDamage
         // rows keep this direction and change only the facing and the target's blind spot flags.
         t->facing = {1, 0};
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     // (4 + 2) x (1.25 - 0.25), and the ordinary backstab rule is spent.
     [](const DamageInstance& d) { return d.amount == 6 && !d.can_backstab; }},
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         // The target looks straight at the incoming hit. The bonus is not given, and can_backstab
         // must stay true: only a bonus that was paid out spends the ordinary rule.
         t->facing = {-1, 0};
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     [](const DamageInstance& d) { return d.amount == 4 && d.can_backstab; }},
    // A flank, a diagonal or the front counts for an ordinary backstab of a target whose blind
    // spot covers it, never for this one; a target struck from every side counts everywhere.
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         // Looking along +y while the hit travels along +x exposes the flank.
         t->facing = {0, 1};
         // With this flag the flank counts for an ordinary backstab. Without it the row would pass
         // even if the effect wrongly borrowed that wider rule, so it would prove nothing about
         // the difference.
         t->backstab_side = true;
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     [](const DamageInstance& d) { return d.amount == 4 && d.can_backstab; }},
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         // A diagonal facing shares its x part with the hit's direction, so it is neither squarely
         // the back nor the flank.
         t->facing = {1, 1};
         t->backstab_diagonal = true;
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     [](const DamageInstance& d) { return d.amount == 4 && d.can_backstab; }},
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         t->facing = {-1, 0};
         // The facing is that of the plain frontal row above; only this flag differs, and it must
         // not change the outcome.
         t->backstab_front_too = true;
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     [](const DamageInstance& d) { return d.amount == 4 && d.can_backstab; }},
    {"FlatBackstabDamage", 2, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         t->facing = {0, 1};
         // Same facing as the flank row, but this flag is the one that does count here: the amount
         // goes to 6 instead of staying at 4, and the ordinary backstab is spent.
         t->backstab_all_sides = true;
         d.direction = {1, 0};
         d.target_cell = t->grid_object->cell;
     },
     [](const DamageInstance& d) { return d.amount == 6 && !d.can_backstab; }},
    // F faces away from S: a hit along +x strikes its back.
    {"BackstabsPierce", 1, "", 'f', 4, [](Board&, Character* t, DamageInstance& d) { from_behind(t, d); },
     [](const DamageInstance& d) { return d.piercing; }},
    {"BackstabsPierce", 1, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         from_behind(t, d);
         // The position is still a perfect strike in the back, so this flag alone must be what
         // keeps the hit from piercing.
         d.can_backstab = false;
     },
     [](const DamageInstance& d) { return !d.piercing; }},
    {"BackstabsPierce", 1, "", 'f', 4,
     [](Board&, Character* t, DamageInstance& d) {
         from_behind(t, d);
         // Has to follow from_behind, which would otherwise turn the target's back to the hit
         // again.
         t->facing = {-1, 0};
     },
     [](const DamageInstance& d) { return !d.piercing; }},
    {"BackstabsBleed", 2, "", 'f', 4, [](Board&, Character* t, DamageInstance& d) { from_behind(t, d); },
     [](const DamageInstance& d) { return d.EffectStacks("Bleed") == 2 && !d.piercing; }},
    {"BackstabsBleed", 2, "", 'f', 4,
     [](Board& w, Character* t, DamageInstance& d) {
         from_behind(t, d);
         // The hit already bleeds for 1 before the effect with 2 stacks is attached. The expected
         // result is 1, neither the sum of 3 nor the effect's own 2: a status already on the hit
         // is left as it is.
         w.carry(d, "Bleed", 1, "");
     },
     [](const DamageInstance& d) { return d.EffectStacks("Bleed") == 1; }},
    {"BackstabsPoison", 3, "", 'f', 4, [](Board&, Character* t, DamageInstance& d) { from_behind(t, d); },
     [](const DamageInstance& d) { return d.EffectStacks("Poison") == 3 && d.piercing; }},
    {"RebukeDamage", 3, "", 'f', 1, [](Board&, Character* t, DamageInstance&) { t->last_damage_dealt = 4; },
     [](const DamageInstance& d) { return d.amount == 12; }},
    {"RebukeDamage", 3, "", 'f', 1, nothing, [](const DamageInstance& d) { return d.amount == 1; }},
    {"BonusDamage", 3, "", 'f', 4, nothing, [](const DamageInstance& d) { return d.amount == 7; }},
    {"BonusCritChance", 50, "", 'f', 4, [](Board&, Character*, DamageInstance& d) { d.crit_chance = 0.5; },
     [](const DamageInstance& d) { return std::abs(d.crit_chance - 0.75) < 1e-12; }},
    {"CapDamage", 3, "", 'f', 10, nothing, [](const DamageInstance& d) { return d.amount == 3; }},
    {"CapDamage", 3, "", 'f', 2, nothing, [](const DamageInstance& d) { return d.amount == 2; }},
    {"OverrideDamage", 7, "", 'f', -3, [](Board&, Character*, DamageInstance& d) { d.no_spell_damage_bonus = true; },
     [](const DamageInstance& d) { return d.amount == 7 && !d.no_spell_damage_bonus; }},
    {"RNGCannonRandomDamage", 1, "", 'f', 90, nothing, [](const DamageInstance& d) { return d.amount == 20; }, true},
    {"RNGCannonRandomDamage", 90, "", 'f', 1000, nothing,
     [](const DamageInstance& d) { return d.amount >= 0 && d.amount < 90; }},
    {"HealPercentMaxHP", 25, "", 'f', 4, nothing, [](const DamageInstance& d) { return d.amount == -5; }},
    // 7% of 100 is a hair above 7 in binary decimals; the hair is no point of healing.
    {"HealPercentMaxHP", 7, "", 'f', 4, [](Board&, Character* t, DamageInstance&) { t->max_health = 100; },
     [](const DamageInstance& d) { return d.amount == -7; }},
    {"DamageBasedOnMissingHealth", 10, "", 'f', 4, [](Board&, Character* t, DamageInstance&) { t->health = 5; },
     [](const DamageInstance& d) { return d.amount == 7; }},
    {"BonusDamageBasedOnMana", 2, "", 'f', 1, [](Board&, Character* t, DamageInstance&) { t->mana = 4; },
     [](const DamageInstance& d) { return d.amount == 9; }},
    {"BonusDamageBasedOnMana", 2, "", 'f', 1, [](Board&, Character* t, DamageInstance&) { t->mana_matters = false; },
     [](const DamageInstance& d) { return d.amount == 1; }},
    {"BonusDamageBasedOnDistance", 2, "", 'f', 1, [](Board&, Character*, DamageInstance& d) { d.target_cell = {6, 3}; },
     [](const DamageInstance& d) { return d.amount == 7; }},
    {"DistanceBonusDamage", 2, "{ min_range 1 }", 'f', 1,
     [](Board&, Character*, DamageInstance& d) { d.target_cell = {6, 3}; },
     [](const DamageInstance& d) { return d.amount == 5; }},
    {"DistanceBonusDamage", 2, "{ min_range 1 }", 'f', -1,
     [](Board&, Character*, DamageInstance& d) { d.target_cell = {6, 3}; },
     [](const DamageInstance& d) { return d.amount == -5; }},
    {"ContextualHeal", 2, "", 'a', 3, [](Board&, Character*, DamageInstance& d) { d.crit_chance = 0.5; },
     [](const DamageInstance& d) { return d.amount == -6 && d.type == damage_type::spell && d.crit_chance == 0.0; }},
    {"ContextualHeal", 2, "", 'f', 3, nothing, [](const DamageInstance& d) { return d.amount == 3; }},
    {"DamageOrHealConditionally", 1, "", 'a', 3, nothing, [](const DamageInstance& d) { return d.amount == -3; }},
    {"DamageOrHealConditionally", 1, "", 'f', -3, nothing, [](const DamageInstance& d) { return d.amount == 3; }},
    {"AddElement", 1, "fire", 'f', 3, nothing,
     [](const DamageInstance& d) { return d.elements.has(battlefield::Element::fire); }},
    {"AddElement", 1, "none", 'f', 3, nothing, [](const DamageInstance& d) { return d.elements.words[0] == 0 && d.elements.words[1] == 0; }},
    {"AddElementOnConnect", 1, "ice", 'f', 3, nothing,
     [](const DamageInstance& d) { return d.elements.has(battlefield::Element::ice); }},
    {"ClearNegativeEffects", 1, "", 'f', 5, [](Board& w, Character*, DamageInstance& d) { w.carry(d, "Bleed", 2, ""); },
     [](const DamageInstance& d) { return d.amount == 0 && !d.HasEffect("Bleed"); }},
    {"IgnoreDebuffs", 1, "", 'f', 5,
     [](Board& w, Character*, DamageInstance& d) {
         // One harmful and one helpful status, so the check can tell a selective removal from a
         // wholesale one. The amount must stay at 5, unlike under ClearNegativeEffects, which also
         // brings it to 0.
         w.carry(d, "Bleed", 2, "");
         w.carry(d, "StrengthUp", 1, "");
     },
     [](const DamageInstance& d) { return !d.HasEffect("Bleed") && d.HasEffect("StrengthUp") && d.amount == 5; }},
    {"IgnoreBuffs", 1, "", 'f', 5,
     [](Board& w, Character*, DamageInstance& d) {
         // The same pair as for IgnoreDebuffs with the outcome mirrored: Bleed stays and
         // StrengthUp goes.
         w.carry(d, "Bleed", 2, "");
         w.carry(d, "StrengthUp", 1, "");
     },
     [](const DamageInstance& d) { return d.HasEffect("Bleed") && !d.HasEffect("StrengthUp"); }},
    {"IgnoreSelf", 1, "", 's', 5, nothing, [](const DamageInstance& d) { return d.amount == 0 && !d.source; }},
    {"IgnoreSelf", 1, "", 'f', 5, nothing, [](const DamageInstance& d) { return d.amount == 5 && d.source; }},
    {"IgnoreDamage", 1, "", 'f', 5, nothing, [](const DamageInstance& d) { return d.amount == 0 && !d.source; }},
    // The merged data is read at level 0: 4 + (2 + 3 x 0).
    {"MergeDamageInstance", 1, "{ damage \"2 + 3 * level\" }", 'f', 4, nothing,
     [](const DamageInstance& d) { return d.amount == 6; }},
    {"MergeDamageInstance", 1, "{ damage \"2 + 3 * level\" }", 'f', 4, nothing,
     [](const DamageInstance& d) { return d.amount == 4; }, true},
    {"FlatLeech", 1, "", 'f', 5, nothing, [](const DamageInstance& d) { return d.extra_flag_g; }},
    {"ShadowCrit", 1, "", 'f', 3,
     [](Board& w, Character* t, DamageInstance&) { battlefield::SpawnTile("ShadowTile", w.b.scene, t->grid_object->cell); },
     [](const DamageInstance& d) { return d.crit_chance == 1.0; }},
    {"ShadowCrit", 1, "", 'f', 3,
     [](Board& w, Character* t, DamageInstance&) { battlefield::SpawnTile("MetalTile", w.b.scene, t->grid_object->cell); },
     [](const DamageInstance& d) { return d.crit_chance == 0.0; }},
    {"Leech", 1, "", 'f', 5, nothing, [](const DamageInstance& d) { return d.extra_flag_g && d.amount == 5; }},
};

TEST(HitEffectHooks, EachChangesTheHitThatCarriesItAsTheReceiverWalksItsEffects) {
    for (const HitCase& k : kHitCases) {
        // A new board for each row, since arrange changes facings, flags, health and tiles that
        // would otherwise leak into the next row.
        Board w;
        // Any letter other than 'a' and 's' falls through to F.
        Character* target = k.target == 'a' ? w.a : k.target == 's' ? w.s : w.f;
        DamageInstance d = w.hit(w.s, k.amount);
        k.arrange(w, target, d);
        w.carry(d, k.effect, k.stacks, k.data);
        // Only the round of passives is played, and it edits d in place. That is why the checks
        // read the hit and not the target's health.
        target->receive_damage_passives(d, nullptr, k.speculative);
        EXPECT_TRUE(k.holds(d)) << k.effect << " " << k.stacks << " " << k.data << " on " << k.target << ": amount "
                                << d.amount << ", knockback " << d.knockback;
    }
}

// A random knockback needs both bounds: each missing one is reported, max before min, and counts
// as 0; a preview shows max.
TEST(HitEffectHooks, ARandomKnockbackReportsEachMissingBoundAndCountsItAsZero) {
    struct Row {
        const char* data;
        bool speculative;
        // The sentinel -1 marks the row whose result depends on the draw, which is then checked
        // against both possible values.
        int knockback;
        // In the order the errors are raised, which the comparison below also checks.
        std::vector<std::string> missing;
    };
    // With both bounds at 2 the draw is 2 + trunc(r x 1), which is 2 for any r below 1, so the
    // unpreviewed row has a sure result too. With neither bound it is 0 + trunc(r x 1) = 0. The
    // preview of "{ max 4 }" still reports min, although the shown value is just max.
    const Row rows[] = {
        {"{ min 2 max 2 }", false, 2, {}},
        {"{ min 2 max 2 }", true, 2, {}},
        {"{ min 3 }", true, 0, {"max"}},
        // 3 + trunc(r x (0 + 1 - 3)) with r in [0, 1): the knockback is 3 or 2.
        {"{ min 3 }", false, -1, {"max"}},
        {"{ max 4 }", true, 4, {"min"}},
        {"{ }", false, 0, {"max", "min"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.data) + (row.speculative ? " previewed" : ""));
        Board w;
        DamageInstance d = w.hit(w.s, 3);
        w.carry(d, "RandomKnockback", 1, row.data);
        // Created after the board and the hit are ready, directly before the round of passives, so
        // that the list is about the effect's reading of its data.
        test::RukErrorCapture capture;
        w.f->receive_damage_passives(d, nullptr, row.speculative);
        // For the drawn row, r below 0.5 truncates to 0 and gives 3, while r from 0.5 up truncates
        // to -1 and gives 2.
        if (row.knockback >= 0)
            EXPECT_EQ(d.knockback, row.knockback);
        else
            EXPECT_TRUE(d.knockback == 2 || d.knockback == 3) << d.knockback;
        std::vector<std::string> missing;
        // Messages are compared as whole strings and others are passed over. A change in the
        // wording of the error would therefore leave this list empty and fail the rows that expect
        // a missing key.
        for (const std::string& e : capture.errors)
            for (const char* key : {"max", "min"})
                if (e == std::string("RUK ERROR: Field \"") + key + "\" does not exist") missing.push_back(key);
        EXPECT_EQ(missing, row.missing);
    }
}

// The cannon's stacks bound its damage, whatever the hit carried: the same draw gives the same
// damage on a hit of 5 and on one of 1000, a tenth of the draws reach past 30 percent of it.
TEST(HitEffectHooks, TheCannonsDamageComesFromItsStacksAndReachesPastAThirdOnlyRarely) {
    // The test reseeds the generator that other code on this thread shares, so its state is copied
    // here and put back after the loop.
    const Random saved = thread_random;
    int past_a_third = 0;
    // The seeds are fixed, so the count of high draws is the same on each run and the bounds at
    // the end cannot fail by chance.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        int dealt[2] = {};
        for (int k = 0; k < 2; ++k) {
            Board w;
            // Seeded after the board is built, so that numbers drawn while setting up the battle
            // cannot shift the cannon's own draw.
            random_seed(thread_random, seed);
            DamageInstance d = w.hit(w.s, k == 0 ? 5 : 1000);
            w.carry(d, "RNGCannonRandomDamage", 100, "");
            w.f->receive_damage_passives(d, nullptr, false);
            dealt[k] = d.amount;
        }
        EXPECT_EQ(dealt[0], dealt[1]) << "seed " << seed;
        EXPECT_GE(dealt[0], 0) << "seed " << seed;
        // The stacks are an exclusive upper bound: 100 stacks deal 0 to 99 at most.
        EXPECT_LT(dealt[0], 100) << "seed " << seed;
        // Adds 1 when the draw reaches 30, that is 30 percent of the 100 stacks. One of the two
        // amounts is enough, since they have just been compared.
        past_a_third += dealt[0] >= 30;
    }
    thread_random = saved;
    // A tenth of 60 draws is about 6, and the limits of 1 and 20 leave room around it. An even
    // spread over 0 to 99 would put about 42 draws at 30 or more, so the upper limit rules that
    // out.
    EXPECT_GE(past_a_third, 1);
    EXPECT_LE(past_a_third, 20);
}

// The mark is set in the round of passives, before any damage is dealt. The remote names must set
// it as well, although S has no spawner here to receive the health.
TEST(HitEffectHooks, EveryLeechNameMarksItsHitsBloodToFlyBack) {
    for (const char* name : {"FlatLeech", "FlatLeechIfDamaged", "Leech", "LeechPercent", "RemoteFlatLeech", "RemoteLeech"}) {
        Board w;
        DamageInstance d = w.hit(w.s, 2);
        w.carry(d, name, 1, "");
        w.f->receive_damage_passives(d, nullptr, false);
        EXPECT_TRUE(d.extra_flag_g) << name;
    }
}

// Flames on the hit cell: bare ground there catches fire, the ground elsewhere does not.
TEST(HitEffectHooks, SpawnFlamesSetsTheGroundOfTheHitCellAlight) {
    Board w;
    // Two cells get ground: the one to be struck and a neighbour that shows whether the fire
    // spreads. Both are away from the three cats.
    for (iVec2D cell : {iVec2D{6, 3}, iVec2D{7, 3}}) {
        TacticsTile* ground = battlefield::create_tile_of_class(class_id::BlankTile, w.b.scene);
        ASSERT_NE(ground, nullptr);
        ground->object->Move(cell, true, false);
    }
    DamageInstance d = w.hit(w.s, 0);
    d.target_cell = {6, 3};
    w.carry(d, "SpawnFlames", 1, "");
    // No cat stands on the cell, so the hit goes through the grid instead of through a receiver's
    // round of passives.
    w.b.grid->damage_tile(d, {6, 3});
    // Looked up again after the hit, because the burning ground is a tile of another type and a
    // pointer kept from the loop above might no longer be the one on the grid.
    const TacticsTile* hit = w.b.grid->tile_at({6, 3}, TacticsLayer::Tiles);
    const TacticsTile* beside = w.b.grid->tile_at({7, 3}, TacticsLayer::Tiles);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(hit->type_name(), "FireTile");
    EXPECT_EQ(beside->type_name(), "BlankTile");
}

// One row of the second table. S is the dealer and F the receiver throughout, and the check reads
// the whole board, since the effects here act on cats and not on the hit.
struct ReportCase {
    const char* effect;
    int stacks;
    // In the OverHealToStatuses rows stack_scale multiplies the overflow. At 0 the product 4 x 0
    // is replaced by 1, so "Bleed 3" lands 3 stacks, not 12.
    const char* data;
    // Negative heals F: -5 on a health of 18 passes the maximum of 20 by 3, which becomes 3 shield
    // or 3 Bleed. A heal of 2 stops exactly at 20, leaves no overflow and lands no status.
    int amount;
    // Runs after S and A have been set to 10 health and before the effect is attached.
    void (*arrange)(Board&, DamageInstance&);
    // Checked on the board once F has received the hit.
    bool (*holds)(Board&);
};

void none(Board&, DamageInstance&) {}

// S and A start at 10 health. Leech with 2 stacks on 4 damage gives 10 + 2 x 4 = 18; LeechPercent
// takes 50% of 3, and the 1.5 counts as 2, giving 12. A shield of 10 on F swallows the hit, so no
// health is lost and nothing is leeched. The remote kinds pay the spawner of S, and with no
// spawner set nobody gains.
const ReportCase kReportCases[] = {
    {"Leech", 2, "", 4, none, [](Board& w) { return w.s->health == 18; }},
    {"Leech", 2, "", 4, [](Board& w, DamageInstance&) { w.f->shield = 10; }, [](Board& w) { return w.s->health == 10; }},
    {"LeechPercent", 50, "", 3, none, [](Board& w) { return w.s->health == 12; }},
    {"FlatLeechIfDamaged", 3, "", 1, none, [](Board& w) { return w.s->health == 13; }},
    {"FlatLeechIfDamaged", 3, "", 1, [](Board& w, DamageInstance&) { w.f->shield = 10; }, [](Board& w) { return w.s->health == 10; }},
    {"ManaLeech", 1, "", 4, [](Board& w, DamageInstance&) { w.s->mana = 2; }, [](Board& w) { return w.s->mana == 6; }},
    {"RemoteLeech", 1, "", 4, [](Board& w, DamageInstance&) { w.s->spawner = PooledHandle<Character>(w.a); },
     [](Board& w) { return w.a->health == 14 && w.s->health == 10; }},
    {"RemoteFlatLeech", 3, "", 4, [](Board& w, DamageInstance&) { w.s->spawner = PooledHandle<Character>(w.a); },
     [](Board& w) { return w.a->health == 13; }},
    {"RemoteLeech", 1, "", 4, none, [](Board& w) { return w.a->health == 10 && w.s->health == 10; }},
    {"OverHealToShield", 1, "", -5, [](Board& w, DamageInstance&) { w.f->health = 18; },
     [](Board& w) { return w.f->health == 20 && w.f->shield == 3; }},
    {"OverHealToStatuses", 1, "{ Bleed 1 }", -5, [](Board& w, DamageInstance&) { w.f->health = 18; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 3; }},
    {"OverHealToStatuses", 1, "{ Bleed 1 }", -2, [](Board& w, DamageInstance&) { w.f->health = 18; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 0; }},
    // The overflow of 4 scaled by 2 multiplies each entry; a scale of 0 counts as 1, and an entry
    // of no stacks stays at none.
    {"OverHealToStatuses", 1, "{ stack_scale 2 Bleed 1 }", -7, [](Board& w, DamageInstance&) { w.f->health = 17; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 8; }},
    {"OverHealToStatuses", 1, "{ stack_scale 0 Bleed 3 }", -7, [](Board& w, DamageInstance&) { w.f->health = 17; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 3; }},
    {"OverHealToStatuses", 1, "{ Bleed 0 Poison 1 }", -7, [](Board& w, DamageInstance&) { w.f->health = 17; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 0 && w.f->status_stacks("Poison") == 4; }},
    {"ApplyStatusIfCrit", 1, "{ Bleed 2 }", 2, [](Board&, DamageInstance& d) { d.crit_chance = 1.0; },
     [](Board& w) { return w.f->status_stacks("Bleed") == 2; }},
    {"ApplyStatusIfCrit", 1, "{ Bleed 2 }", 2, none, [](Board& w) { return w.f->status_stacks("Bleed") == 0; }},
    {"ApplyToSourceOnKill", 1, "{ StrengthUp 1 }", 4, [](Board& w, DamageInstance&) { w.f->health = 1; },
     [](Board& w) { return w.f->dead && w.s->status_stacks("StrengthUp") == 1 && w.f->status_stacks("StrengthUp") == 0; }},
    {"ApplyToSourceOnKill", 1, "{ StrengthUp 1 }", 1, none, [](Board& w) { return w.s->status_stacks("StrengthUp") == 0; }},
};

TEST(HitEffectHooks, TheReportOfADealtHitFeedsItsDealerOrLandsTheDataStatuses) {
    for (const ReportCase& k : kReportCases) {
        Board w;
        // Lowered from full so that leeched health can show; at the maximum a gain would be lost.
        // The largest gain in the table brings S to 18, still below 20.
        w.s->health = 10;
        w.a->health = 10;
        DamageInstance d = w.hit(w.s, k.amount);
        k.arrange(w, d);
        w.carry(d, k.effect, k.stacks, k.data);
        // The full reception is needed here, unlike in the first table: these effects depend on
        // what was really dealt, on the crit and on whether F died, which are known only after the
        // hit is resolved.
        w.f->ReceiveDamage(d);
        EXPECT_TRUE(k.holds(w)) << k.effect << " " << k.stacks << " " << k.data << " amount " << k.amount << ": S "
                                << w.s->health << "/" << w.s->mana << ", A " << w.a->health << ", F " << w.f->health
                                << " shield " << w.f->shield;
    }
}

}  // namespace
}  // namespace hit_effect_test
