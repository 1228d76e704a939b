// The passives that guard their owner against hits and statuses: each given by the name data
// gives it, and met through the routines the game sends a status or a hit through.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/passives/defence/ImmunityPassives.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/text/StringsDatabase.h"

namespace immunity_test {
namespace {

using namespace passive_test;
using brennic::test::WarningCapture;

// A status B applies to A, who carries the passive.
struct StatusRow {
    const char* entry;
    const char* status;
    int stacks;
    bool lands;
};

TEST(ImmunityPassives, StatusImmunitiesRefuseWhatTheirRuleNamesBeforeItLands) {
    const StatusRow rows[] = {
        // Crowd control, and a slowing by a negative speed change; never what no cleanse removes.
        {"CCImmunity 1", "Slow", 1, false},
        {"CCImmunity 1", "Stun", 1, false},
        {"CCImmunity 1", "SpeedUp", -2, false},
        {"CCImmunity 1", "SpeedUp", 2, true},
        {"CCImmunity 1", "Poison", 2, true},
        {"CCImmunity 1", "LaunchOffScreen", 1, true},
        // Debuffs, a buff given negative counting as one.
        {"DebuffImmunity 1", "Poison", 2, false},
        {"DebuffImmunity 1", "StrengthUp", -2, false},
        {"DebuffImmunity 1", "StrengthUp", 2, true},
        {"DebuffImmunity 1", "Exhaustion", 1, true},
        {"BuffImmunity 1", "StrengthUp", 2, false},
        {"BuffImmunity 1", "Poison", 2, true},
        {"StunImmunity 1", "Stun", 1, false},
        {"StunImmunity 1", "Sleep", 1, false},
        {"StunImmunity 1", "Slow", 1, true},
        {"CharmImmunity 1", "Charmed", 1, false},
        {"CharmImmunity 1", "Madness", 1, false},
        {"CharmImmunity 1", "Stun", 1, true},
        // By name, exactly: a list or one name.
        {"StatusImmunity [Poison Bleed]", "Bleed", 2, false},
        {"StatusImmunity [Poison Bleed]", "Poison", 2, false},
        {"StatusImmunity [Poison Bleed]", "Weakness", 2, true},
        {"StatusImmunity Weakness", "Weakness", 2, false},
        {"StatusImmunity Weakness", "Poison", 2, true},
    };
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " against " + row.status + " " + std::to_string(row.stacks));
        Fight t;
        ASSERT_NE(t.give(t.a, row.entry), nullptr);
        apply_status(row.status, t.a, row.stacks, nullptr, t.b, nullptr, false, true);
        EXPECT_EQ(t.a->status_stacks(row.status) != 0, row.lands);
        // The same status lands on B, who has no such passive.
        apply_status(row.status, t.b, row.stacks, nullptr, t.a, nullptr, false, true);
        EXPECT_NE(t.b->status_stacks(row.status), 0);
    }
}

// A StatusImmunity made from a level value refuses nothing.
TEST(ImmunityPassives, AStatusImmunityFromALevelValueNamesNoStatus) {
    Fight t;
    Passive* p = attach_passive_at_level("StatusImmunity", t.a, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(static_cast<StatusImmunity*>(p)->names.empty());
    apply_status("Poison", t.a, 2, nullptr, t.b, nullptr, false, true);
    EXPECT_EQ(t.a->status_stacks("Poison"), 2);
}

enum class From { enemy, owner, liquid_tile, fire_tile, dry_tile };

// A hit on the owner A, from B (an enemy), from A itself or from a tile, passed through the
// passive round the game runs on every hit that reaches a character.
struct HitRow {
    const char* entry;
    From from;
    int32_t type;
    int32_t amount;
    int32_t knockback;
    std::vector<Element> elements;
    std::vector<std::pair<const char*, int>> effects;
    bool with_ability;
    // What is left of it.
    int32_t amount_after;
    int32_t knockback_after;
    size_t effects_after;
    // "negated", "blocked", "missed", "zero" (a 0 shown and its animation played), "" none.
    const char* mark;
};

struct HitFight : Fight {
    std::vector<TacticsTile*> tiles;
    Ability bolt{a, "Bolt"};
    TacticsTile* tile(bool liquid, ElementList elements) {
        Entity* e = scene->create_entity();
        auto* tt = scene->AddComponent<TacticsTile>(e);
        tt->init("");
        tt->object->grid = grid;
        tt->liquid = liquid;
        tt->elements = elements;
        tiles.push_back(tt);
        return tt;
    }
    DamageInstance build(const HitRow& row) {
        DamageInstance d;
        switch (row.from) {
        case From::enemy: d.source = b->grid_object; break;
        case From::owner: d.source = a->grid_object; break;
        case From::liquid_tile: d = tile(true, {})->tile_damage(row.amount); break;
        case From::fire_tile: d = tile(false, ElementList(Element::fire))->tile_damage(row.amount); break;
        case From::dry_tile: d = tile(false, ElementList(Element::earth))->tile_damage(row.amount); break;
        }
        if (row.from == From::enemy || row.from == From::owner) d.type = row.type;
        d.amount = row.amount;
        d.knockback = row.knockback;
        d.cant_miss = true;
        d.can_backstab = false;
        d.crit_chance = 0.5;
        for (Element e : row.elements) d.AddElement(e);
        for (const auto& [name, stacks] : row.effects) d.AddEffect(name, stacks, 1.0, false);
        if (row.with_ability) d.ability = &bolt;
        return d;
    }
};

std::string mark_of(const DamageInstance& d) {
    if (d.missed) return "missed";
    if (d.blocked) return "blocked";
    if (d.negated) return "negated";
    if (d.show_damage_on_0 && d.force_play_hit_animation) return "zero";
    if (d.show_damage_on_0) return "zero shown";
    return "";
}

size_t effects_left(const DamageInstance& d) {
    return static_cast<size_t>(std::count_if(d.effects.begin(), d.effects.end(), [](const auto& e) { return !e.removed(); }));
}

TEST(ImmunityPassives, HitFiltersEmptyTrimOrMarkTheHitsTheirOwnerTakes) {
    using E = Element;
    const int32_t phys = damage_type::physical, spell = damage_type::spell, knock = damage_type::knockblock;
    const std::vector<HitRow> rows = {
        // Immunities negate what harms and mark the hit; what does not harm stays.
        {"AllDamageImmune 1", From::enemy, phys, 6, 2, {}, {{"Poison", 2}, {"StrengthUp", 1}}, false, 0, 2, 1, "negated"},
        {"AllDamageImmune 1", From::enemy, phys, -4, 0, {}, {}, false, -4, 0, 0, ""},
        {"AllDamageImmune_IncludingSpeculative 1", From::enemy, phys, 6, 0, {}, {}, false, 0, 0, 0, "negated"},
        {"MagicDamageImmune 1", From::enemy, spell, 6, 0, {}, {}, false, 0, 0, 0, "negated"},
        {"MagicDamageImmune 1", From::enemy, damage_type::physical_spell, 6, 0, {}, {}, false, 0, 0, 0, "negated"},
        {"MagicDamageImmune 1", From::enemy, damage_type::status_spell, 6, 0, {}, {}, false, 6, 0, 0, ""},
        {"MagicDamageImmune 1", From::enemy, phys, 6, 0, {}, {}, false, 6, 0, 0, ""},
        {"ElementImmune fire", From::enemy, spell, 5, 1, {E::fire}, {{"Burn", 2}}, false, 0, 1, 0, "negated"},
        {"ElementImmune fire", From::enemy, spell, 5, 1, {E::ice}, {}, false, 5, 1, 0, ""},
        {"ElementImmune water", From::enemy, spell, 5, 0, {E::lesser_water}, {}, false, 0, 0, 0, "negated"},
        {"ElementWeakness fire", From::enemy, spell, 5, 0, {E::fire}, {}, false, 10, 0, 0, ""},
        {"ElementWeakness fire", From::enemy, spell, -5, 0, {E::fire}, {}, false, -5, 0, 0, ""},
        {"ElementWeakness fire", From::enemy, spell, 5, 0, {E::earth}, {}, false, 5, 0, 0, ""},
        // Emptied without a trace: liquid tiles, tiles of the element.
        {"GoopImmunity 1", From::liquid_tile, 0, 3, 0, {}, {{"Poison", 1}}, false, 0, 0, 0, ""},
        {"GoopImmunity 1", From::dry_tile, 0, 3, 0, {}, {}, false, 3, 0, 0, ""},
        {"GoopImmunity 1", From::enemy, phys, 3, 0, {}, {}, false, 3, 0, 0, ""},
        {"TileElementDamageImmunity fire", From::fire_tile, 0, 3, 0, {}, {}, false, 0, 0, 0, ""},
        {"TileElementDamageImmunity fire", From::dry_tile, 0, 3, 0, {}, {}, false, 3, 0, 0, ""},
        {"TileElementDamageImmunity fire", From::enemy, spell, 3, 0, {E::fire}, {}, false, 3, 0, 0, ""},
        // Blocked, dodged, or reduced to a shown 0.
        {"FullBlockEverything 1", From::enemy, phys, 6, 3, {E::fire}, {{"Poison", 2}}, false, 0, 0, 0, "blocked"},
        {"ForceDodgeEverything 1", From::enemy, phys, 6, 3, {}, {{"Poison", 2}}, false, 0, 0, 0, "missed"},
        {"ForceDodgeEverything 1", From::owner, phys, 6, 0, {}, {}, false, 6, 0, 0, ""},
        {"FullBlockEverythingTo0Damage 1", From::enemy, phys, 6, 2, {}, {{"Poison", 2}}, true, 0, 0, 0, "zero"},
        {"FullBlockEverythingTo0Damage 1", From::enemy, phys, -3, 2, {}, {}, true, 0, 0, 0, ""},
        {"FullBlockEverythingTo0Damage 1", From::owner, spell, 6, 2, {}, {{"Poison", 2}}, true, 6, 2, 1, ""},
        {"FullBlockEverythingTo0Damage 1", From::owner, damage_type::status, 6, 0, {}, {}, true, 0, 0, 0, "zero"},
        {"FullBlockEverythingTo0Damage 1", From::owner, spell, 6, 0, {}, {}, false, 0, 0, 0, "zero"},
        {"KnockbackDamageImmune 1", From::enemy, knock, 4, 0, {}, {}, false, 0, 0, 0, ""},
        {"KnockbackDamageImmune 1", From::enemy, phys, 4, 0, {}, {}, false, 4, 0, 0, ""},
        // Small hits turned away.
        {"BlockDamageUnderThreshold { threshold 2 }", From::enemy, phys, 2, 0, {}, {}, false, 0, 0, 0, "zero shown"},
        {"BlockDamageUnderThreshold { threshold 2 }", From::enemy, phys, 3, 0, {}, {}, false, 3, 0, 0, ""},
        {"BlockDamageUnderThreshold 1", From::enemy, phys, 1, 0, {}, {}, false, 0, 0, 0, "zero shown"},
        {"BlockDamageUnderThreshold { threshold big }", From::enemy, phys, 2, 0, {}, {}, false, 2, 0, 0, ""},
        {"BlockDamageUnderThreshold 1", From::enemy, phys, -1, 0, {}, {}, false, -1, 0, 0, ""},
        // Limits.
        {"LimitDamage 3", From::enemy, phys, 8, 0, {}, {}, false, 3, 0, 0, ""},
        {"LimitDamage 3", From::enemy, phys, -8, 0, {}, {}, false, -8, 0, 0, ""},
        {"StrictLimitDamage 0", From::enemy, phys, 8, 0, {}, {}, false, 0, 0, 0, ""},
        {"LimitHeal 2", From::enemy, phys, -8, 0, {}, {}, false, -2, 0, 0, ""},
        {"LimitHeal 2", From::enemy, phys, 8, 0, {}, {}, false, 8, 0, 0, ""},
        // Statuses stripped, but the hit effects and those no strip removes.
        {"StripStatuses 1", From::enemy, phys, 2, 0, {}, {{"Poison", 1}, {"BlessingOfPeace", 1}, {"AIFavorLowHealth", 1}, {"Bleed", 1}}, false, 2, 0, 2, ""},
        // A floor under pushes; pulls stay.
        {"MinimumKnockbackFromAllDamage 2", From::enemy, spell, 1, 0, {}, {}, false, 1, 2, 0, ""},
        {"MinimumKnockbackFromAllDamage 2", From::enemy, spell, 1, 3, {}, {}, false, 1, 3, 0, ""},
        {"MinimumKnockbackFromAllDamage 2", From::enemy, spell, 1, -1, {}, {}, false, 1, -1, 0, ""},
        {"MinimumKnockbackFromPhysicalAttacks 2", From::enemy, phys, 1, 0, {}, {}, false, 1, 2, 0, ""},
        {"MinimumKnockbackFromPhysicalAttacks 2", From::enemy, damage_type::physical_spell, 1, 1, {}, {}, false, 1, 2, 0, ""},
        {"MinimumKnockbackFromPhysicalAttacks 2", From::enemy, spell, 1, 0, {}, {}, false, 1, 0, 0, ""},
    };
    WarningCapture warnings;
    for (const HitRow& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + ", " + std::to_string(row.amount) + " of kind " + std::to_string(row.type));
        HitFight t;
        ASSERT_NE(t.give(t.a, row.entry), nullptr);
        DamageInstance d = t.build(row);
        KillerList killers;
        t.a->receive_damage_passives(d, &killers, false);
        EXPECT_EQ(d.amount, row.amount_after);
        EXPECT_EQ(d.knockback, row.knockback_after);
        EXPECT_EQ(effects_left(d), row.effects_after);
        EXPECT_EQ(mark_of(d), row.mark);
        if (std::string_view(row.entry).starts_with("StrictLimitDamage")) {
            EXPECT_EQ(d.crit_chance, 0.0);
            EXPECT_FALSE(d.can_backstab);
        }
    }
}

// Two limits: the smaller wins whichever came first.
TEST(ImmunityPassives, OfTwoDamageLimitsTheSmallerWinsInEitherOrder) {
    for (const auto& [first, second] : {std::pair{"LimitDamage 2", "LimitDamage 5"}, std::pair{"LimitDamage 5", "LimitDamage 2"}}) {
        Fight t;
        t.give(t.a, first);
        t.give(t.a, second);
        const int before = t.a->health;
        t.hit(t.b, t.a, 9);
        EXPECT_EQ(before - t.a->health, 2) << first << " then " << second;
    }
}

// What the player sees of it: a hit that lands does its damage, an immune one shows "immune" and
// does none, a blocked one sounds and shows blocked, a dodged one missed, and the statuses it
// carried stay off.
TEST(ImmunityPassives, TheHitThatReachesTheOwnerShowsHowItWasTurnedAway) {
    struct Row {
        const char* entry;
        int32_t type;
        int health_lost;
        const char* popup;  // the text it shows over the owner, when it is turned away
        const char* sound;
        bool poisoned;
    };
    const Row rows[] = {
        {"LimitHeal 1", damage_type::physical, 5, nullptr, nullptr, true},
        {"AllDamageImmune 1", damage_type::physical, 0, "COMBAT_POPUP_IMMUNE", nullptr, false},
        {"MagicDamageImmune 1", damage_type::spell, 0, "COMBAT_POPUP_IMMUNE", nullptr, false},
        {"MagicDamageImmune 1", damage_type::physical, 5, nullptr, nullptr, true},
        {"FullBlockEverything 1", damage_type::physical, 0, "COMBAT_POPUP_BLOCKED", "DamageBlocked", false},
        {"ForceDodgeEverything 1", damage_type::physical, 0, "COMBAT_POPUP_MISS", "DamageMiss", false},
        {"LimitDamage 2", damage_type::physical, 2, nullptr, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Fight t;
        t.give(t.a, row.entry);
        DamageInstance d;
        d.source = t.b->grid_object;
        d.amount = 5;
        d.type = row.type;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        d.AddEffect("Poison", 2, 1.0, false);
        const int before = t.a->health;
        t.a->ReceiveDamage(d);
        EXPECT_EQ(before - t.a->health, row.health_lost);
        EXPECT_EQ(t.a->status_stacks("Poison") > 0, row.poisoned);
        std::vector<std::string> turned_away;
        ComponentListRef<DamageNumber> all = t.a->GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && wide_to_utf8(all[i]->text).starts_with("COMBAT_POPUP"))
                turned_away.push_back(wide_to_utf8(all[i]->text));
        EXPECT_EQ(turned_away, row.popup ? std::vector<std::string>{row.popup} : std::vector<std::string>{});
        for (const char* sound : {"DamageBlocked", "DamageMiss"})
            EXPECT_EQ(std::count(t.sounds.events.begin(), t.sounds.events.end(), sound),
                      row.sound && std::string_view(sound) == row.sound ? 1 : 0) << sound;
    }
}

// A knockback collision previewed for the AI: a guarded immunity lets the preview of an enemy's
// collision through (it looks harmful), but not an ally's; the real hit is always negated. The
// immunity without the guard shows itself in every preview.
TEST(ImmunityPassives, GuardedImmunitiesLetAnEnemysCollisionPreviewThrough) {
    for (const char* entry : {"AllDamageImmune 1", "AllDamageImmune_IncludingSpeculative 1", "KnockbackDamageImmune 1"}) {
        for (const bool ally : {false, true}) {
            SCOPED_TRACE(std::string(entry) + (ally ? " from an ally" : " from an enemy"));
            Fight t;
            t.give(t.a, entry);
            if (ally) t.b->faction = t.b->native_faction = t.b->base_faction = 1;
            DamageInstance d;
            d.source = t.b->grid_object;
            d.amount = 4;
            d.type = damage_type::knockblock;
            d.cant_miss = true;
            d.collateral = true;
            const std::vector<SpeculatedHit> seen = t.a->SpeculateDamage(d, false, false);
            ASSERT_FALSE(seen.empty());
            const bool guarded = std::string_view(entry) != "AllDamageImmune_IncludingSpeculative 1";
            EXPECT_EQ(seen.front().health_change, guarded && !ally ? -4 : 0);
            const int before = t.a->health;
            t.hit(t.b, t.a, 4, damage_type::knockblock);
            EXPECT_EQ(t.a->health, before) << "the real collision does no harm";
        }
    }
}

// The element immunity is the owner's for as long as the passive is: statuses and tiles read it,
// with water's grades, and a recompute after its removal leaves none.
TEST(ImmunityPassives, AnElementImmunityJoinsTheOwnersImmunitiesAtEachRecompute) {
    WarningCapture warnings;
    Fight t;
    Passive* p = t.give(t.a, "ElementImmune water");
    t.a->recompute_stats(nullptr, true);
    for (Element e : {Element::water, Element::greater_water, Element::lesser_water}) EXPECT_TRUE(t.a->element_immunity.has(e));
    EXPECT_FALSE(t.a->element_immunity.has(Element::fire));
    EXPECT_FALSE(t.b->element_immunity.has(Element::water));
    p->Remove();
    t.a->recompute_stats(nullptr, true);
    EXPECT_TRUE(t.a->element_immunity.empty());
    // A name the game does not know: warned of, and nothing is immune.
    Passive* odd = t.give(t.a, "ElementImmune firee");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(warnings.count_containing("ElementImmune: no element named firee"), 1u);
    t.a->recompute_stats(nullptr, true);
    EXPECT_TRUE(t.a->element_immunity.empty());
    DamageInstance d;
    d.source = t.b->grid_object;
    d.amount = 3;
    d.type = damage_type::spell;
    d.AddElement(Element::fire);
    KillerList killers;
    t.a->receive_damage_passives(d, &killers, false);
    EXPECT_EQ(d.amount, 3);
}

// A knocks B into C: both collisions are credited to A, and A's passive makes them bleed; a C
// that is immune to collision damage loses nothing to it. A hit that is no collision bleeds not.
TEST(ImmunityPassives, TheCollisionsOfWhatTheOwnerKnocksBackBleed) {
    for (const bool c_immune : {false, true}) {
        SCOPED_TRACE(c_immune ? "C immune" : "C not immune");
        Fight t;
        auto* manager = t.scene->AddComponent<KnockbackManager>(t.field);
        t.grid->init();
        Character* c = t.add_character("C", {3, 1}, 2);
        c->base_health = 20;
        c->recompute_stats(nullptr, true);
        c->health = c->max_health;
        for (Character* who : {t.a, t.b, c}) {
            who->grid_object->character = who;
            who->grid_object->solid = 1;
            const iVec2D cell = who->grid_object->cell;
            who->grid_object->cell = {-5000, -5000};
            who->grid_object->Move(cell, true, true);
        }
        t.give(t.a, "DirectKnockbackCausesBleed 3");
        if (c_immune) t.give(c, "KnockbackDamageImmune 1");
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 1;
        d.type = damage_type::physical;
        d.knockback = 1;
        d.direction = {1, 0};
        d.target_cell = t.b->grid_object->cell;
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        const int c_before = c->health;
        t.b->ReceiveDamage(d);
        for (int i = 0; i < 200 && manager->IsKnockedBack(t.b->grid_object, false); ++i) FixedStepper(*t.director).step(1);
        t.settle();
        EXPECT_EQ(t.b->grid_object->cell, (iVec2D{2, 1})) << "stopped by C";
        EXPECT_EQ(c->status_stacks("Bleed"), 3);
        EXPECT_EQ(t.b->status_stacks("Bleed"), 3);
        EXPECT_EQ(t.a->status_stacks("Bleed"), 0);
        if (c_immune) {
            EXPECT_EQ(c->health, c_before);
        } else {
            EXPECT_LT(c->health, c_before);
        }
    }
}

}  // namespace
}  // namespace immunity_test
