// Every passive-side class, the plain Status and every status by the name data gives it, through
// the two attach forms and the battle-wide modifiers' own: the manifest against the class table,
// what each form hands its target, and the names no class answers to.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/OwnHooks.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "tests/game/rules/passives/ReviewedClasses.h"
#include "util/core/ProcessHooks.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace passive_test {
namespace {

std::string phase_names(uint16_t bits) {
    static const char* kNames[] = {"pre_update",          "early_update",          "update",
                                   "late_update",         "always_update",         "post_update",
                                   "pre_unlocked_update", "early_unlocked_update", "unlocked_update",
                                   "late_unlocked_update", "post_unlocked_update", "prerender",
                                   "render",              "debug_render",          "postrender"};
    std::string out;
    for (int i = 0; i < 15; ++i)
        if (bits & (1u << i)) out += std::string(out.empty() ? "" : " ") + kNames[i];
    return out.empty() ? "none" : out;
}

// The battle-wide modifiers, as the level's and the weathers' data may name them.
const std::set<std::string_view> kGlobalModifiers = {
    "AcidRain", "AddPassivesToAllCharacters", "AddPostProcessEffect", "AddTilesetObjects", "BloodRain",
    "ButterflySwarm", "CharacterTypeGainsStatusAtBattleStart", "ClearDefaultDebris", "CockroachSwarm",
    "CombatTutorialDriverEventListener", "DeleteInanimateObjectsChance", "FactionUprising",
    "FindExtraItemFromPoolOnBattleEnd", "FireStorm", "FireflySwarm", "FlySwarm", "Fog", "GlobalEnemyAutoRevive",
    "GlobalHealthRegenAura", "GlobalParticle", "GlobalSpawnOnRoundEnd", "HeatWave", "JudgementDay",
    "KillEnemyOfTypeAtBattleStart", "LowGravityKnockbackBoost", "LowGravityRangeBoost", "LowerAmbientLight",
    "MeteorShower", "Meteornado", "NextPlayerCatTakesExtraTurn", "Night", "NoCorpses", "PersistentElement", "Rain",
    "RandomLightning", "RandomWeatherEachFight", "RealTimePressure", "Sandstorm", "Snow", "SolarFlare",
    "SpawnExtraThingsOnBattleStart", "SpawnTilePuddleOnBattleStart", "SpawnVolcanoOnBattleStart", "SpecialGodRays",
    "StatusAllCharactersOnSpawn", "StatusCharactersOnRoundEnd", "StatusCharactersOnRoundStart",
    "StatusRandomEnemiesOnBattleStart", "VisualFlySwarm", "Windy"};

TEST(PassiveByName, TheManifestHoldsEveryClassWithTheClassTablesIdBaseAndPhases) {
    std::span<const PassiveClassRow> rows = passive_class_rows();
    EXPECT_EQ(rows.size(), 1078u);
    std::set<int32_t> ids;
    std::string disagreements;
    for (const PassiveClassRow& r : rows) {
        SCOPED_TRACE(std::string(r.name));
        EXPECT_TRUE(ids.insert(r.class_id).second) << "id given twice";
        const int i = component_class_index(r.class_id);
        ASSERT_GE(i, 0);
        EXPECT_EQ(kComponentClasses[i].name(), r.name);
        EXPECT_EQ(kComponentClasses[i].base, r.base_id);
        // Passive-side: a kind of Passive, never of Status.
        EXPECT_TRUE(class_is_a(r.class_id, class_id::Passive));
        EXPECT_FALSE(class_is_a(r.class_id, class_id::Status));
        if (r.declared_phase_bits != r.listed_phase_bits)
            disagreements += "  " + std::string(r.name) + ": listed " + phase_names(r.listed_phase_bits) +
                             ", declared " + phase_names(r.declared_phase_bits) + "\n";
    }
    EXPECT_EQ(disagreements, "") << "classes whose phase lists differ from the manifest's";
    // Every passive-side class of the class table is in the manifest, Passive itself and the
    // statuses aside.
    size_t passive_side = 0;
    for (size_t i = 0; i < kDeclaredComponentClassCount; ++i) {
        const int32_t id = kComponentClasses[i].id;
        if (id != class_id::Passive && class_is_a(id, class_id::Passive) && !class_is_a(id, class_id::Status)) {
            ++passive_side;
            EXPECT_NE(find_passive_class(kComponentClasses[i].name()), nullptr) << kComponentClasses[i].name();
        }
    }
    EXPECT_EQ(passive_side, 1078u);
}

// The older description of the classes A to L gives each its phase lists too.
TEST(PassiveByName, TheSecondDescriptionOfTheClassesAToLAgreesOnTheirPhaseLists) {
    size_t checked = 0;
    std::string disagreements;
#define QUILL_PASSIVE_PHASES_AS_LISTED(Name, Bits)                                                        \
    if (const PassiveClassRow* r = find_passive_class(#Name)) {                                            \
        ++checked;                                                                                          \
        if (r->listed_phase_bits != (Bits))                                                                 \
            disagreements += "  " #Name ": " + phase_names(r->listed_phase_bits) + " against " + phase_names(Bits) + "\n"; \
    } else {                                                                                                \
        disagreements += "  " #Name ": not in the manifest\n";                                              \
    }
#include "game/rules/passives/PassivePhaseCrossCheck.inc"
#undef QUILL_PASSIVE_PHASES_AS_LISTED
    EXPECT_EQ(checked, 581u);
    // The older description leaves GasCloudBehavior out of its update list; the factories' own
    // rule (an overridden phase operation files the class, an empty one too) puts it there, as
    // the manifest does.
    EXPECT_EQ(disagreements, "  GasCloudBehavior: update against none\n");
}

TEST(PassiveByName, AcceptsTheClassesThePlainStatusAndEveryStatusName) {
    std::vector<std::string_view> names = attachable_passive_names();
    EXPECT_EQ(names.size(), 1871u);
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size()) << "a name twice";
    size_t statuses = 0;
    for (std::string_view n : names) statuses += find_passive_class(n) ? 0 : 1;
    EXPECT_EQ(statuses, 793u);
    std::vector<std::string_view> globals = global_modifier_names();
    EXPECT_EQ(std::set<std::string_view>(globals.begin(), globals.end()), kGlobalModifiers);
}

// Both forms build each class on the character's entity: the data form keeps the node and takes
// its stacks, the level form takes the level and keeps the shared null node.
TEST(PassiveByName, EveryClassBuildsFromDataAndFromALevel) {
    test::WarningCapture warnings;
    Battle t;
    static const RukObject data = RukObject::load_from_text("stacks 2");
    for (const PassiveClassRow& r : passive_class_rows()) {
        SCOPED_TRACE(std::string(r.name));
        const std::string name(r.name);
        Passive* p = attach_passive_of_class(name, t.a, data, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type_id(), r.class_id);
        EXPECT_EQ(p->entity, t.a->entity);
        EXPECT_EQ(p->phase_bits, r.listed_phase_bits);
        EXPECT_EQ(p->data, &data);
        EXPECT_EQ(p->stacks, 2);
        Passive* q = attach_passive_at_level(name, t.a, -3);
        ASSERT_NE(q, nullptr);
        EXPECT_NE(q, p) << "a class name always makes a new component";
        EXPECT_EQ(q->type_id(), r.class_id);
        EXPECT_EQ(q->stacks, -3);
        EXPECT_EQ(q->data, &RukObject::shared_null);
    }
    EXPECT_EQ(warnings.count_containing("NO PASSIVE NAMED"), 0u);
}

TEST(PassiveByName, TheDataNodeGivesAClassItsStacksAndAStatusItsAmount) {
    test::WarningCapture warnings;
    Battle t;
    struct Case {
        const char* text;
        int class_stacks;
        int status_amount;
    };
    // A status's own set-up may read "stacks" from its data (-1: not checked here).
    for (const Case& c : {Case{"3", 3, 3}, Case{"{ stacks 4 }", 4, -1}, Case{"{ other 4 }", 0, 1}, Case{"three", 0, 1},
                          Case{"true", 0, 1}}) {
        SCOPED_TRACE(c.text);
        const RukObject node = RukObject::load_from_text(std::string("x ") + c.text);
        const RukObject& value = node.child("x");
        Character* target = t.add_character(c.text, {4, 2}, 2);
        Passive* p = attach_passive_of_class("AddDamage", target, value, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->stacks, c.class_stacks);
        Passive* s = attach_passive_of_class("Bleed", target, value, false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type_name(), "Bleed");
        if (c.status_amount >= 0) { EXPECT_EQ(s->stacks, c.status_amount); }
    }
    EXPECT_EQ(warnings.texts.size(), 0u);
}

TEST(PassiveByName, ANameNoClassAnswersToIsWarnedOfAndAttachesNothing) {
    test::WarningCapture warnings;
    Battle t;
    for (const char* name : {"", "bleed", "Bleed ", "Passive", "None", "addDamage"}) {
        SCOPED_TRACE(name);
        const size_t before = t.a->entity->components.size();
        EXPECT_EQ(attach_passive_of_class(name, t.a, RukObject::shared_null, false), nullptr);
        EXPECT_EQ(attach_passive_at_level(name, t.a, 2), nullptr);
        EXPECT_EQ(t.a->entity->components.size(), before);
        EXPECT_EQ(warnings.count_containing("NO PASSIVE NAMED " + std::string(name)), 2u);
    }
    // While the entity is being destroyed nothing is looked at: no warning, known name or not.
    warnings.texts.clear();
    t.b->entity->being_destroyed = true;
    for (const char* name : {"AddDamage", "Bleed", "Status", "NoSuchPassive"}) {
        EXPECT_EQ(attach_passive_of_class(name, t.b, RukObject::shared_null, false), nullptr) << name;
        EXPECT_EQ(attach_passive_at_level(name, t.b, 1), nullptr) << name;
    }
    t.b->entity->being_destroyed = false;
    EXPECT_TRUE(warnings.texts.empty());
}

// The makers reach abilities too (a cast hands out passives by name, an eater's hits find whom it
// holds), and all of them go with the process hooks, so the next game made in the process, or the
// next test, starts without them.
TEST(PassiveByName, TheMakersReachAbilitiesAndGoWithTheProcessHooks) {
    reset_process_hooks();
    EXPECT_EQ(abilities::passive_links().attach_passive_by_name, nullptr);
    EXPECT_EQ(abilities::passive_links().swallowed_characters_of, nullptr);
    install_passive_makers();
    EXPECT_NE(abilities::passive_links().attach_passive_by_name, nullptr);
    EXPECT_NE(abilities::passive_links().swallowed_characters_of, nullptr);
    EXPECT_TRUE(character_makers().passive_with_data);
    reset_process_hooks();
    EXPECT_EQ(abilities::passive_links().attach_passive_by_name, nullptr);
    EXPECT_EQ(abilities::passive_links().swallowed_characters_of, nullptr);
    EXPECT_FALSE(character_makers().passive_with_data);
}

// "Status" is the plain status class: it never adds its stacks to a status of another class.
TEST(PassiveByName, ThePlainStatusStacksOnlyOntoAPlainStatus) {
    test::WarningCapture warnings;
    Battle t;
    Passive* bleed = attach_passive_of_class("Bleed", t.a, RukObject::shared_null, false);
    ASSERT_NE(bleed, nullptr);
    const int bleed_stacks = bleed->stacks;
    const RukObject node = RukObject::load_from_text("x 3");
    Passive* plain = attach_passive_of_class("Status", t.a, node.child("x"), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type_id(), class_id::Status);
    EXPECT_EQ(plain->stacks, 3);
    EXPECT_EQ(bleed->stacks, bleed_stacks) << "the Bleed took no stacks of the plain status";
    EXPECT_EQ(attach_passive_at_level("Status", t.a, 2), plain) << "a second application stacks onto it";
    EXPECT_EQ(plain->stacks, 5);
    Passive* separate = attach_passive_of_class("Status", t.a, node.child("x"), true);
    ASSERT_NE(separate, nullptr);
    EXPECT_NE(separate, plain);
    EXPECT_EQ(attach_passive_at_level("Status", t.a, -5), plain) << "a separate instance is never stacked onto";
    EXPECT_TRUE(static_cast<Status*>(plain)->removed) << "brought to 0 stacks it is removed";
    EXPECT_EQ(separate->stacks, 3);
    // apply_status has no entry of its own for the name.
    EXPECT_EQ(apply_status("Status", t.a, 1, nullptr, t.a, nullptr, false, false), nullptr);
    EXPECT_EQ(warnings.count_containing("NO STATUS NAMED Status"), 1u);
}

TEST(PassiveByName, BattleWideModifiersSitOnTheGridAtTheLevelTheyAreGiven) {
    test::WarningCapture warnings;
    Battle t;
    const RukObject node = RukObject::load_from_text("x 2");
    Passive* rain = attach_global_passive("Rain", t.grid, node.child("x"));
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->type_name(), "Rain");
    EXPECT_EQ(rain->entity, t.grid->entity);
    EXPECT_EQ(rain->stacks, 2);
    for (int level : {0, 7, -3}) {
        Passive* fog = attach_global_passive("Fog", t.grid, level);
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->type_name(), "Fog");
        EXPECT_EQ(fog->stacks, level) << "the level reaches the modifier";
    }
    for (const char* name : {"rain", "Rain ", "", "GlobalManaRegenAura", "AddDamage"}) {
        EXPECT_EQ(attach_global_passive(name, t.grid, node.child("x")), nullptr) << name;
        EXPECT_EQ(warnings.count_containing("NO GLOBAL EFFECT NAMED " + std::string(name)), name[0] ? 1u : 3u) << name;
    }
    warnings.texts.clear();
    t.grid->entity->being_destroyed = true;
    EXPECT_EQ(attach_global_passive("Nothing", t.grid, 1), nullptr);
    t.grid->entity->being_destroyed = false;
    EXPECT_TRUE(warnings.texts.empty());
}

// The classes whose behaviour is still to come: those the manifest has still to come (declared
// with their base, id and phase lists, they hold their stacks and their data and do nothing more
// yet), and those it marks built that answer no hook of their own beyond their set-up and phases
// and that no reviewed routine reads (ReviewedClasses.h).
TEST(PassiveByName, ListsTheClassesWhoseBehaviourIsStillToCome) {
    using namespace reviewed_classes;
    std::string listing;
    size_t to_come = 0, with_members = 0, shells = 0;
    std::set<std::string_view> members_listed;
#define QUILL_PASSIVE_BUILT(Name, Base, Id, Bits, Own, Depth, Members)
#define QUILL_PASSIVE_TO_COME(Name, Base, Id, Bits, Own, Depth, Members) \
    if (std::string_view(Members).size()) members_listed.insert(#Name);
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
    for (const PassiveClassRow& r : passive_class_rows()) {
        if (r.built) {
            const OwnHooks own = own_hooks_of_passive_class(r.name);
            const bool acts = own.count > own.set_up;
            const Reviewed* reviewed = find_reviewed(kReviewedPassives, r.name);
            EXPECT_FALSE(acts && reviewed) << r.name << " answers hooks of its own: it needs no review";
            EXPECT_EQ(!acts && !reviewed, is_listed(kShellPassives, r.name))
                << r.name << (acts || reviewed ? " behaves: take it off the shells" : " is a shell: list it or build it");
            if (!acts && !reviewed) {
                ++shells;
                listing += "  " + std::string(r.name) + " (built on the manifest's word; it answers no hook and nothing reads it)\n";
            }
            continue;
        }
        ++to_come;
        const bool members = members_listed.count(r.name) > 0;
        with_members += members ? 1 : 0;
        listing += "  " + std::string(r.name) + (members ? " (and its own members)" : "") + "\n";
    }
    const size_t built_on_the_manifest = passive_class_rows().size() - to_come;
    std::cout << "passive-side classes whose behaviour is still to come: " << to_come + shells << " of "
              << passive_class_rows().size() << " (" << shells << " of them marked built), " << with_members
              << " with members of their own; behaving: " << built_on_the_manifest - shells << "\n"
              << listing;
    EXPECT_EQ(shells, std::size(kShellPassives));
    EXPECT_EQ(built_on_the_manifest - shells, 1075u) << "the README's count of the passive classes that behave";
    // The classes written by hand first, then each family's built classes on a line of its own.
    const size_t built = 15
                         + 141  // stat adders, auras, triggers, damage and state modifiers, double casts
                         + 1    // the set bonus passive of the counter and launch statuses
                         + 10   // element, first-use and pulling refresh modifiers, melee and element hit builders
                         + 6    // mana on deaths, passive groups and pools, spawn replacement, off-board start, delayed revive
                         + 2    // the temporary effects of basic attacks and of equipment abilities
                         + 7    // a life of shields alone, the brain factions, the spawner's side, the injuries forced or spared
                         + 9    // the run-away conditions
                         + 56   // the battle-wide modifiers and global auras, the round-end casts, the modelling clay and the clock
                         + 45   // the passives bound to an ability
                         + 6    // the armour set's X, items and babies that enable a cast, throws of the buddy only or of no one in water, the final boss's nuke
                         + 3    // what the owner holds swallowed: its X, a cast by its tag, the moon head's finisher
                         + 2    // the chaos boss's facing held on a cell and its guide through its forms
                         + 2    // the Mangler's walking attack, the wereman's trigger
                         + 35   // the conditional passives
                         + 2    // the passive braces
                         + 12   // the form-change triggers
                         + 48   // the disorders and their kin, and enrage on damage
                         + 6    // the monk stances, their stance conditions and the form that follows them
                         + 12   // eating, pickups, overhealing and weapons; the cast at a tagged mover nearby
                         + 4    // flying bugs charmed and strengthened, the lord of flies, meat left on a vacated cell
                         + 4    // an ability at each turn begin, one player's clock, the mutation's ability, scrambled spells
                         + 1    // the mutation into another character
                         + 1    // the illusion's allegiance
                         + 6    // the transformations on death, on a buddy's death, on a pile of statuses and on an element
                         + 4    // the basic-ability replacers
                         + 10   // the armour of worn items and the dodges
                         + 13   // items that break on events, the set protections, reloads on an element
                         + 3    // items that turn into others by their uses, aux value or an element
                         + 2    // a soul jar for the piece of a popped corpse, the worn pieces drawn again at the battle's end
                         + 8    // bolts, the healing after a battle, bleeding, balanced stats, mutation, grass
                         + 5    // revenge damage, knockback turned into damage, a gulp that hurts
                         + 6    // flowers grown underfoot, healing on grass, the flower auras
                         + 15   // the buddy's companions, summoner and summoned, upgraded spawns
                         + 1    // the buddy shown in a speech bubble
                         + 1    // one particle effect over the board
                         + 5    // corpse-like, extra dispersed turns, an innate element, the uncontrollable, metal
                         + 3    // statuses on falling asleep and on a stance switch, the toggled extra turn at the round's end
                         + 3    // trample and collision status adders, the basic attack's extra effects
                         + 11   // received statuses, blocks, hits from behind only, reflections, deaths by piercing or element, projectile reactions
                         + 17   // the stat shapers; the damage, move, shield and death triggers and the first hit on each target
                         + 12   // the heals at a battle's start and end and at turn ends, and the heals bent as the owner gives them
                         + 7    // the status lists handed to the owner's side, its killers of its side rewarded, the heal on a kill
                         + 2    // the battle's light dimmed, shafts of light
                         + 3    // the brutal mana drain, the extra item found at a battle's end, a pass over the picture
                         + 1    // who was granted extra turns this round
                         + 8    // the status lists on mana paid by the owner or its allies, on exact, full and excess mana
                         + 4    // free casts at full mana, full power, mana gained past the maximum banked on the spells
                         + 2    // explosions made larger or stronger
                         + 1    // the trail of delayed gusts
                         + 25   // status and hit immunities, blocks and dodges of everything, damage and heal limits, knockback floors
                         + 4    // mana costs lowered on every ability, by tag, by element, by cat class
                         + 8    // spell damage flat or by charisma, the basic attack by intelligence, spell range, no line of sight, stronger burns, freeze-piercing hits, elemental attunement
                         + 1    // the return from death once for each stack
                         + 1    // the kinds of creature learnt from the hits dealt
                         + 5    // hits that cannot miss by their kind, range or the basic attack; walking as in water or goop
                         + 9    // the pickups that give food, scrap, blessings, catnip and statuses, the collectors' filters and replacements, the statuses a pickup hands its collector
                         + 2    // the developer's free casts and the player's takeover of a character
                         + 14   // full-health and empty-mana bonuses, small foes looking past, weapon boosts, spell costs, the second weapon, the shoulder check, a battle's item, statuses per injury
                         + 10   // allies' blows softened, collisions and pushes changed, the heal for standing still, the taunt at full health, the follow-up strike, the rocks' passives
                         + 1    // the robot: metal, energized by electricity
                         + 1    // the aggro target a hit of the owner chooses
                         + 1    // the final boss's beam queue
                         + 3    // the mother boss's tumors, the tumor that captures where it appears, the mother's growth
                         + 2    // the trappers: the enemy that strikes a mover in its reach, the disguised one
                         + 4    // the final boss's shield and its health, the mega dino's drop, Vorgrim's spawning phase
                         + 2    // the washing cultists: the creature that needs washing and its washers
                         + 2    // the thief of demonic glyphs, the spirit bomb's charge count
                         + 4    // the tech spent capped and floored, the crafting pools swapped, crafted items kept
                         + 1    // the mount a cat rides
                         + 1    // the mute over a boss's glyphs
                         + 6    // what a death leaves: spawns out of the corpse or the downed, a split body, the floor changed
                         + 4    // knockbacks chained by the owner or its allies, the guard of targeted allies, the dodge of a targeted owner
                         + 6    // the attack that grows with strength, the clip that follows health, cheers and celebrations, the standing danger area
                         + 1    // the swallower that spits when hit
                         + 5    // the thief's passives: stronger while hidden, crits and statuses on backstabs, poison multiplied, attacks through things
                         + 1    // the AI weights drawn afresh each turn
                         + 5    // the action requests and reactions: flopping to water, strikes at turn ends, runs at killers, counters of movers, digestion
                         + 4    // the spawners of one event: a hit taken, a death, a kill of a tagged character, a jump's take-off
                         + 4    // the spawners at the battle's start, on random free cells, once settled and at each turn's end
                         + 8    // tile trails behind and ahead, the one-move trail, bear traps left behind, creep where hit, the spreading water, blank tiles replaced
                         + 5    // statuses every so many spells, in a battle or a turn; statuses on the enemies and the field's chill at a death; charge from electric hits
                         + 10   // the damage reactions: moves and turns away from or towards a hit, counters and casts
                         + 3    // the death rattles and the revivals that cast
                         + 3    // the flight and return when hurt, the eruption back along a hit, the cast at a health band
                         + 3    // the abilities cast as the battle starts: queued, at once, aimed by the brain
                         + 3    // the autocasts at the owner's turn begin and end and at the round's end
                         + 1    // the block that strikes back
                         + 3    // the tutorial battle's listener and its two rigs of the party's cats
                         + 8    // the familiars: kept items, dropped items and their return, lent passives, the cat copies (and the drop's base)
                         + 7    // around a death: the lich's phylacteries, golems left alone, fading, the cooked bird, killers' and bosses' rewards, coins cleared
                         + 5    // a turn judged by its casts: statuses for kinds left unused or spells counted, mana after a quiet turn, the storm's double casts, the burst after a kill
                         + 4    // the answers to an enemy's own spell: a cast, a counter at the caster, statuses, the answers of one ability together
                         + 3    // pushes lengthened for the owner or its side, the eye that sees what hides
                         + 2    // the guard that keeps its owner at 1 health, the minion that goes with its spawner
                         + 1    // the cast and the gas behind a struck back
                         + 1    // the reflex that strikes enemies ending a move next to its owner
                         + 5    // the abilities of the dead: the move, the attack, the spells replaced, a spell's alternative and its set-up
                         + 10   // the blows taken: statuses on being hurt, a growing dodge, grudges, hurt turned into statuses, allies capped, bracing and strength by the enemies around, crits at the front
                         + 4    // extra move and act points each turn entry, once-per-fight limits lifted, charge refunded on a cast
                         + 4    // the auras that strengthen basic attacks and reach, in an area and grid-wide for the owner's allies
                         + 2    // a sturdier corpse, the chance to come back at a round's end
                         + 1    // the sound that loops while its owner stands
                         + 5    // the boss art that follows: the beast's danger zones and eye stalks, the spewer's and the chaos boss's forms, the flying head
                         + 2    // food from the owner's kills, the catapult's cue
                         + 9    // coins into damage and statuses, piles multiplied and collected, statuses on random enemies, the summoned that expire, the split basic attack
                         + 3    // a round's pattern of bonus turns, the sleeper of the first rounds, grants that follow the stats
                         + 4    // a spell slot by name, bonus abilities at once and from the start, a brain exchanged
                         + 1    // the backflip by chance
                         + 2    // the afterimage and the object left on the cell stepped off
                         + 3    // explosions that spare allies, leave the owner whole, carry statuses
                         + 5    // the kaiju pushed only by its kind, the TV bot's three switched-off kinds of ability, actions lost by chance
                         + 3    // the terminator's shedding skin, its lunge at a moving foe, its dash away from a dodge
                         + 4    // the many-headed cat, the wall that throws corpses, the wisp's dodge, the plant
                         + 2    // the bloat eyes that bounce and hop when others cast
                         + 3    // the poison patch, the launch pad and the harpoon trap
                         + 1    // the bait that draws the foes of its layer onto it
                         + 1    // the twister that flings what it touches
                         + 1    // the kaiju that wins as its rival falls
                         + 1    // movement for each sprout
                         + 6    // the level-up screen's rerolls, stat points and upgrades, and the hidden health, read by the screens
                         + 8    // more weapon and trinket uses, the passed turn, consumables at any range or in melee, item effects multiplied
                         + 3    // the detectors that turn up coins, rocks or named things on the cells left behind
                         + 1    // strength in numbers for the owner's spawned
                         + 1    // debuffs spread to other enemies
                         + 4    // dirty claws, sure crits for small blows, statuses on whoever the owner hurt and on whoever hurt it
                         + 1    // the numbing leeches' basic attack
                         + 1    // statuses for the allies scaled by the owner's curses as it dies
                         + 3    // the undead hurt by holy heals, a death without injury, the dead revived on a win
                         + 1    // objects thrown out of the corpses the owner pops
                         + 1    // the magic splash on every enemy when the owner is healed
                         + 8    // the weapon and its items: effects borrowed, scaling, double casts, consumables equipped, booby traps, uses on equip, statuses and items back on a break
                         + 8    // lightning into charge, arcs beside the owner, metal that conducts into hits and mana, mana absorbed from allies and uncapped, the spawner's weapon taken and its pickups shared
                         + 2    // the elites' tints, flat and multiplied
                         + 1    // the robot that takes its maker's armour
                         + 3    // the basic attack while another can be cast, the tinkerer's craft or throw, a familiar's ability
                         + 1    // the escape's statuses once at rest after a hit
                         + 1    // the ally knocked into that shoves back
                         + 1    // the strike beside the owner when its move ends
                         + 1    // the owner's explosions electric, stunning instead of pushing
                         + 1    // the boss's glyph clips at the frame of the glyphs it has
                         + 1    // the double that copies or mirrors its spawner's strikes
                         + 1    // the basic move split over a turn
                         + 1    // the leeches a carrier lost back on the applier's next basic attack
                         + 2    // the overkilled and, battle-wide, the fallen burst on their cells
                         + 1    // the dead owner reborn out of another corpse
                         + 2    // the copycat's spell turned into the one a party cat decides on, and its set-up
                         + 5    // the adventure tokens' passives, the saved cat brought back, the kills counted in the save, the moon head's spat-out cat
                         + 1    // the danger a creature marks around itself for the AI
                         + 10   // the aggro targets chosen and the taunt priorities: last striker, weakest, frailest cat, whose turn, the pack, the sleeping guard
                         + 5    // the targeting preferences: other targets, far targets, every blow blocked, the owner's charmed spared
                         + 1    // the hits beside a caster of a spell
                         + 1    // the monk's answer to each kind of an enemy's cast
                         + 1    // the tumour's burn of a foe that ends its turn with mana
                         + 1    // statuses when a foe strikes itself in its confusion
                         + 1    // a step away from whoever ends a move beside the owner
                         + 3    // the execution of the tagged struck low, a cast once a status is gone, a spawner's health absorbed
                         + 2    // the entrance after the warriors fall, the tutorial boss's rigged fight
                         + 1    // a passive drawn that no other of the field drew
                         + 1    // the bounty hunter that leaves with its bounty's body
                         + 23   // found by the routines that read them: who levels up at the battle's end, the injuries of a death, the level-up classes, the kitten kept, armour that keeps or salvages, seeded item stats, item bonuses counted again, curses and parasites that come off, slots disabled or copied, the ambush roll, diseases not caught or spread, the night's meals
                         + 1    // the owner's dodge topped up as it arrives and at each of its turns
                         + 1    // the owner that always draws its enemies' blows
                         + 1    // the cat placed beside its enemies as the battle starts
                         + 1    // what a cat brings to its room at night, as furniture would
                         + 1    // the light a character carries about the battle
                         + 1    // the elite's particles around it while it stands and is drawn
                         + 1    // the character drawn into the battle background's own animation
                         + 21   // the marksmen: aim held still and reflex shots, caught and bouncing shots, traps amplified and avoided, kills counted, passives for minions and the charmed, ranges by allies and dexterity
                         + 7    // the battle objects: the ice block that melts, gas and dust clouds, the rock, tires lying and standing, the gas can
                         + 9    // the side's support: pickups shared, killers smitten, pickups knocked out, damage lowered, dodges for the low and the alphas, the alphas' statuses and stats, health uncapped
                         + 1    // statuses on what the owner knocks back
                         + 1    // the angel that holy blows feed
                         + 1    // the relative enraged once few of its family are left
                         + 1    // the chaos boss's new head dropped in once none is left
                         + 2    // the security robot and the chaser that each rush one attacker
                         + 2    // the art's own colour: an illusion's, or the data's eight numbers
                         + 1    // the owner's spells conjured for its fellow cats
                         + 1    // the spawner's cat kept for what the owner pops to turn into
                         + 1    // the young clone a popped cat leaves to the reserve
                         + 1    // found by the cat's drawn parts: the palette a worn item names
                         + 1    // the creature's puff, when its art calls it, that poisons and pushes its neighbours
                         + 1    // the TV robot's screens at the frame of its form
                         + 1    // the final boss's partner that follows its forms and hits and dies with it
                         + 2    // collisions made harder for the owner or its side
                         + 2    // the well that stops what is pushed into it, the sight that makes its side's blows sure
                         + 7    // the bosses' hardening: health and ability damage scaled, status attacks dissuaded, answers to lost shields and statuses, turns per tagged helper, the straight danger lines
                         + 3    // the healing aura, heals that reach further, the holy multipliers of one key
                         + 1    // the coins paid at a death to the party's killer or into its purse
                         + 1    // the asteroid that bounces off what stops its push
                         + 1    // the slot machine a blow sets spinning into a cast
                         + 1    // the shark frenzied by its bleeding enemies
                         + 2    // found by the map's event draw: an event forced about the carrier, the events the carrier never meets
                         + 3    // the gas clouds that count down together and burst in fire, the bomb, the black hole
                         + 2    // the weak points that turn a blow from behind into a crit and hold the others of an attack
                         + 2    // the character that casts no reflection, the one drawn off its place
                         + 1    // the final boss's pupils that follow whoever takes a turn
                         + 1    // the boss's twin drawn on the mirrored side of the board
        ;
    EXPECT_EQ(to_come + built, passive_class_rows().size()) << "a class was built: change its manifest line";
}

// What the review says gives each class its behaviour is still there: the reader or the set-up
// still names the class, the base it copies still acts, and the class has still no hook of its own
// (one that gains a hook leaves the review).
TEST(PassiveByName, EachReviewedClassStillHasWhatGivesItsBehaviour) {
    using namespace reviewed_classes;
    for (const Reviewed& r : kReviewedPassives) {
        const PassiveClassRow* row = find_passive_class(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_TRUE(row->built) << r.name;
        std::string_view base;
        for (const PassiveClassRow& b : passive_class_rows())
            if (b.class_id == row->base_id) base = b.name;
        expect_review_holds(r, own_hooks_of_passive_class(r.name), base, own_hooks_of_passive_class(base));
    }
}

// The hooks a class answers itself are those it declares below its direct base: a class that only
// adds members answers none, and a template family's member answers its template's.
TEST(PassiveByName, AClassAnswersTheHooksItDeclaresBelowItsBase) {
    struct Case {
        const char* name;
        int count, set_up;
    };
    for (const Case& c : {Case{"AddStrength", 1, 0}, Case{"TileDamageMultiplier", 2, 1}, Case{"WeaponCountsAsBasicAttack", 2, 1}, Case{"DicerArt", 3, 3},
                          Case{"CharacterTypeGainsStatusAtBattleStart", 2, 1}, Case{"ReplaceBasicMove_Mutation", 1, 1},
                          Case{"TransformOnElementInfluencex", 0, 0},
                          Case{"NoSuchPassive", 0, 0}}) {
        const OwnHooks own = own_hooks_of_passive_class(c.name);
        EXPECT_EQ(own.count, c.count) << c.name;
        EXPECT_EQ(own.set_up, c.set_up) << c.name;
    }
}

}  // namespace
}  // namespace passive_test
