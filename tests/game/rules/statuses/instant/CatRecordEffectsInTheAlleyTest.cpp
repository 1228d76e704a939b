// Instant statuses applied by name to the demo's cats and enemies in the alley: injuries cured
// and taken, spells and passives upgraded for good, a mutation of a tag, statuses kept for the next
// fights, an enemy turned into another of the map's, a newcomer without a cell and extra turns
// taken back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "util/core/Random.h"

namespace brennic::demo_battle {
namespace record_effects_in_the_alley_test {

// Each call builds a battle of its own, so tests and table rows share no characters, records or
// turns.
std::unique_ptr<DemoBattle> alley() {
    return std::make_unique<DemoBattle>(Options{.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
}

// Applies a status by name, with the target as its own source unless another is given. The text is
// parsed as the value of a key "v" and that child is taken, so "{ Shield 2 }" arrives as an object
// and "birth_defect" as a bare word. Empty text gives an object with nothing in it, not a null
// pointer.
Status* land(DemoBattle&, const char* name, Character* target, int amount, const std::string& data = "",
             Character* source = nullptr) {
    // The status receives a plain pointer to its data, so every object is kept until the program
    // ends. Holding them through unique_ptr keeps their addresses fixed while the vector grows.
    static std::vector<std::unique_ptr<RukObject>> kept;
    kept.push_back(std::make_unique<RukObject>(data.empty() ? RukObject{} : RukObject::load_from_text("v " + data).child("v")));
    return apply_status(name, target, amount, kept.back().get(), source ? source : target, nullptr, false, true);
}

// The floating words over the character.
std::vector<std::u16string> popups_over(DemoBattle& b, Character* c) {
    // Found by walking the scene, since the words are components of entities and not part of the
    // character. Null entities, null components and destroyed components are passed over, and the
    // type name is checked before the cast.
    std::vector<std::u16string> texts;
    for (Entity* e : b.scene->entities) {
        if (!e) continue;
        for (Component* comp : e->components)
            if (comp && !comp->destroyed && comp->IsA("DamageNumber")) {
                auto* n = static_cast<characters::DamageNumber*>(comp);
                if (n->GetFollowedCharacter() == c) texts.push_back(n->text);
            }
    }
    return texts;
}

// One case: the injuries the record starts with, the status and its amount, then the total left
// and the number of popups expected.
struct InjuryRow {
    const char* what;
    const char* status;
    int amount;
    std::vector<std::string> injuries_before;
    int injuries_after;
    int popups;
    bool immune;
};

TEST(InjuryStatuses, CureOrInflictInjuriesOfTheCatWithAPopupEach) {
    // The popups count the injuries really changed, not the amount: three cures for one injury
    // show one popup, and two cures of three show two. RandomInjury adds a single injury even at
    // amount 5.
    const std::vector<InjuryRow> rows = {
        {"three cures for one injury", "HealRandomInjury", 3, {"str"}, 0, 1, false},
        {"one cure of three", "HealRandomInjury", 1, {"str", "dex", "dex"}, 2, 1, false},
        {"two cures of three", "HealRandomInjury", 2, {"str", "dex", "dex"}, 1, 2, false},
        {"no cure asked", "HealRandomInjury", 0, {"str"}, 1, 0, false},
        {"one injury whatever the amount", "RandomInjury", 5, {}, 1, 1, false},
        {"one more", "RandomInjury", 1, {"lck"}, 2, 1, false},
        {"an immune cat", "RandomInjury", 1, {}, 0, 0, true},
    };
    for (const InjuryRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto b = alley();
        Character* soot = b->find("Soot");
        ASSERT_TRUE(soot && soot->cat);
        // The cat may come to the battle with injuries of its own, which would upset the totals.
        // The same stat can then be added twice and counts twice: str, dex, dex is three, so one
        // cure leaves 2.
        soot->cat->ClearInjuries();
        for (const std::string& injury : row.injuries_before) soot->cat->AddInjury(injury);
        // The immunity has to be in place before the injury lands; the row then expects neither an
        // injury nor a popup.
        if (row.immune) land(*b, "TempInjuryImmunity", soot, 2);
        EXPECT_EQ(land(*b, row.status, soot, row.amount), nullptr);
        EXPECT_EQ(soot->cat->GetTotalInjuryCount(), row.injuries_after);
        const std::vector<std::u16string> popups = popups_over(*b, soot);
        EXPECT_EQ(popups.size(), size_t(row.popups));
        for (const std::u16string& text : popups) EXPECT_FALSE(text.empty());
    }
}

// The cured injury's stats leave the cat's numbers at once; an enemy without a record is untouched.
TEST(InjuryStatuses, TheCatsNumbersFollowAndACharacterWithoutARecordIsLeftAlone) {
    auto b = alley();
    Character* soot = b->find("Soot");
    ASSERT_TRUE(soot && soot->cat);
    soot->cat->ClearInjuries();
    // The baseline is read only after the cleared record has been worked into the stats; otherwise
    // an old injury could still weigh on the strength compared below.
    soot->recompute_item_effects();
    const int32_t strength = soot->stats[Character::kStr];
    soot->cat->AddInjury("str");
    soot->recompute_item_effects();
    ASSERT_EQ(soot->stats[Character::kStr], strength - 1);
    // No recompute follows this call, unlike the direct change to the record above: the status
    // itself has to bring the strength back up by the 1 it lost.
    land(*b, "HealRandomInjury", soot, 1);
    EXPECT_EQ(soot->stats[Character::kStr], strength);

    Character* pigeon = b->find("Pigeon(6,3)");
    ASSERT_NE(pigeon, nullptr);
    land(*b, "HealRandomInjury", pigeon, 2);
    land(*b, "RandomInjury", pigeon, 1);
    EXPECT_TRUE(popups_over(*b, pigeon).empty());
}

// Marigold casts Fireball, Mend and Rekindle: only Fireball has a next level in the demo.
TEST(PermanentUpgrades, ASpellGoesUpAsFarAsItsLevelsGoAndAPassiveOnlyFromItsFirstLevel) {
    {
        auto b = alley();
        Character* marigold = b->find("Marigold");
        ASSERT_TRUE(marigold && marigold->cat);
        ASSERT_EQ(marigold->cat->abilities.spells[0], "Fireball");
        // Two upgrades are asked for but one can be made: Fireball becomes Fireball2, and the
        // second finds no spell with a next level. The other three slots must keep their names and
        // places.
        EXPECT_EQ(land(*b, "PermanentUpgradeRandomActive", marigold, 2), nullptr);
        EXPECT_EQ(marigold->cat->abilities.spells, (std::array<std::string, 4>{"Fireball2", "Mend", "Rekindle", "None"}));
    }
    {
        auto b = alley();
        Character* marigold = b->find("Marigold");
        ASSERT_TRUE(marigold && marigold->cat);
        // A reference into the record, so the checks after each status read the slots as it left
        // them.
        auto& slots = marigold->cat->abilities.passive_slots;
        // With Fireball already at its last level no spell can go up, which leaves Lucky at level
        // 1 as the only possible upgrade for the second status.
        marigold->cat->abilities.spells[0] = "Fireball2";
        slots[0] = {"Lucky", 1};
        slots[1] = {"Sturdy", 2};
        land(*b, "PermanentUpgradeRandomActive", marigold, 3);
        EXPECT_EQ(slots[0].level, 1) << "spells only";
        // Of the three upgrades asked for only one finds a target: Lucky goes from 1 to 2 and then
        // stops, as Sturdy at 2 does from the start.
        land(*b, "PermanentUpgradeRandomActiveOrPassive", marigold, 3);
        EXPECT_EQ(slots[0].level, 2);
        EXPECT_EQ(slots[1].level, 2) << "a passive at its second level stays";
        EXPECT_EQ(marigold->cat->abilities.spells[0], "Fireball2");
    }
    {
        // Both kinds in the draw: over many draws each comes up.
        std::set<std::string> upgraded;
        // A new battle for each seed puts one upgradable spell and one upgradable passive in the
        // draw again.
        for (int seed = 0; seed < 12; ++seed) {
            auto b = alley();
            Character* marigold = b->find("Marigold");
            ASSERT_TRUE(marigold && marigold->cat);
            marigold->cat->abilities.passive_slots[0] = {"Lucky", 1};
            // Seeded after the battle is built and right before the status, so that no draw made
            // during the set-up can shift the one being tested.
            random_seed(thread_random, uint64_t(seed));
            land(*b, "PermanentUpgradeRandomActiveOrPassive", marigold, 1);
            if (marigold->cat->abilities.spells[0] == "Fireball2") upgraded.insert("spell");
            if (marigold->cat->abilities.passive_slots[0].level == 2) upgraded.insert("passive");
            // Two booleans that must differ: exactly one of the upgrades happened, never both and
            // never neither.
            EXPECT_NE(marigold->cat->abilities.spells[0] == "Fireball2", marigold->cat->abilities.passive_slots[0].level == 2)
                << "one upgrade a time";
        }
        EXPECT_EQ(upgraded.size(), 2u);
    }
}

// The pieces of the cat that show a frame of the tag.
int pieces_tagged(const CatData& cat, const std::string& tag) {
    // A part's id gives its mutation group and its frame number, written as text, the entry inside
    // it. A frame without a tag reads as an empty string and so does not match a real tag.
    int n = 0;
    for (const CatPartEntry& e : cat.visuals.parts)
        if (cat_content().mutations.child(CatPartMutationGroup(e.id)).child(std::to_string(e.frame)).child("tag").get_string_or("") == tag)
            ++n;
    return n;
}

TEST(TaggedMutation, OnePieceTakesAMutationOfTheTag) {
    // The tag may be given under a key or as the bare value; both must act alike.
    for (const char* data : {"{ tag birth_defect }", "birth_defect"}) {
        SCOPED_TRACE(data);
        auto b = alley();
        Character* soot = b->find("Soot");
        ASSERT_TRUE(soot && soot->cat);
        // All pieces start from one frame that does not carry the tag, as the check below
        // confirms, so a tagged piece found later can only come from the status.
        for (CatPartEntry& e : soot->cat->visuals.parts) e.frame = 1;
        ASSERT_EQ(pieces_tagged(*soot->cat, "birth_defect"), 0);
        // A copy and not a reference, because the status changes the record's visuals in place.
        const CatVisuals before = soot->cat->visuals;
        EXPECT_EQ(land(*b, "RandomTaggedMutation", soot, 3, data), nullptr);
        EXPECT_EQ(pieces_tagged(*soot->cat, "birth_defect"), 1) << "one piece, whatever the amount";
        // Counting the changed frames shows what the tag count cannot: that no other piece was
        // given a new frame without the tag.
        int changed = 0;
        for (size_t i = 0; i < before.parts.size(); ++i) changed += before.parts[i].frame != soot->cat->visuals.parts[i].frame;
        EXPECT_EQ(changed, 1);
    }
}

// Each waiting status as text with the fights it has left, in the order of the record.
std::vector<std::pair<std::string, int32_t>> waiting(const CatData& cat) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const LingeringEntry& e : cat.carried_state.lingering_entries) out.emplace_back(e.passive.to_string(), e.battles_left);
    return out;
}

TEST(NextFightStatuses, EntriesWaitOnAPlayerCatsRecordAndStacksAddUp) {
    auto b = alley();
    Character* soot = b->find("Soot");
    ASSERT_TRUE(soot && soot->cat);
    soot->cat->carried_state.lingering_entries.clear();
    // Each key of the data becomes an entry of its own, in the order written, and each waits for
    // one fight.
    land(*b, "NextBattleStatus", soot, 1, "{ Shield 2 Bleed 1 }");
    const auto first = waiting(*soot->cat);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[0].passive.name, "Shield");
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[1].passive.name, "Bleed");
    EXPECT_EQ(first[0].second, 1);
    EXPECT_EQ(first[1].second, 1);

    soot->cat->carried_state.lingering_entries.clear();
    land(*b, "NextBattleStatus", soot, 1, "{ Shield 1 }");
    // Stacks join the entry of the same name instead of making a second one: 1 + 2 gives Shield 3.
    // The "fights" key is read as the duration, not as a status, and raises the fights left from 1
    // to 3.
    land(*b, "NextBattleStatusStacks", soot, 1, "{ Shield 2 fights 3 Name Text }");
    ASSERT_EQ(soot->cat->carried_state.lingering_entries.size(), 1u) << "a text entry is no stack count";
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[0].passive.get_int_or(0), 3);
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[0].battles_left, 3);
    // The stacks add up again, 3 + 2 = 5, but the fights do not: they stay at 3 and do not become
    // 6.
    land(*b, "NextBattleStatusStacks", soot, 1, "{ Shield 2 fights 3 }");
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[0].passive.get_int_or(0), 5);
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[0].battles_left, 3);
    // A name not yet waiting gets a new entry at the end, and without a "fights" key it lasts one
    // fight.
    land(*b, "NextBattleStatusStacks", soot, 1, "{ Poison 4 }");
    ASSERT_EQ(soot->cat->carried_state.lingering_entries.size(), 2u);
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[1].passive.name, "Poison");
    EXPECT_EQ(soot->cat->carried_state.lingering_entries[1].battles_left, 1);

    // Only a cat of the player's: one of the party that is not its own keeps nothing.
    soot->is_player_cat = false;
    // The cat still has its record here, so the flag alone must stop both statuses, and the two
    // entries from before remain.
    land(*b, "NextBattleStatus", soot, 1, "{ Shield 2 }");
    land(*b, "NextBattleStatusStacks", soot, 1, "{ Shield 2 }");
    EXPECT_EQ(soot->cat->carried_state.lingering_entries.size(), 2u);
}

// The map's pools name Rat, a 2 x 2 boss, the pigeon itself, a name no definition has and Beetle
// alone as a pool of one.
struct RerollMaps {
    std::shared_ptr<SpawnContent> spawn = std::make_shared<SpawnContent>();
    RerollMaps() {
        // The pools are filed under the alley's own map name. The medium pool is a single word
        // instead of a list, which must be read as a pool of one.
        spawn->maps["alley.ruk"] = RukObject::load_from_text("enemy_pools { small [Rat RatKing Pigeon Ghost] medium Beetle }");
        set_spawn_content(spawn);
    }
    // The spawn content is global, so it is taken down again for the tests that follow.
    ~RerollMaps() { set_spawn_content(nullptr); }
};

// The living character placed on the cell, or null. The dead and those taken off the grid are
// passed over, since they can still be in the battle's list with an old position.
Character* standing_on(DemoBattle& b, iVec2D cell) {
    for (Character* c : b.characters())
        if (!c->dead && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid() && c->position() == cell)
            return c;
    return nullptr;
}

TEST(RerollEnemy, AnEnemyBecomesAnotherOneCellEnemyOfTheMapKeepingItsTurns) {
    // Declared before the battle so that the pools are set while it is built and, as locals are
    // destroyed in reverse order, outlast it.
    RerollMaps maps;
    auto b = alley();
    Character* pigeon = b->find("Pigeon(6,3)");
    ASSERT_NE(pigeon, nullptr);
    const iVec2D cell = pigeon->position();
    std::set<std::string> became;
    Character* now = pigeon;
    // Each reroll starts from the enemy the last one made. That is how Pigeon can come up again
    // although no enemy may turn into its own kind.
    for (int i = 0; i < 12; ++i) {
        const std::string was = now->name;
        // Counted before the status lands, while the old character still owns its entries; the
        // newcomer must then own the same number.
        const size_t turns_before = std::count_if(b->control->turns.begin(), b->control->turns.end(),
                                                  [&](const TurnEntry& e) { return entry_of(e, now); });
        EXPECT_EQ(land(*b, "RerollEnemy", now, 1), nullptr);
        Character* next = standing_on(*b, cell);
        ASSERT_NE(next, nullptr);
        // The enemy is replaced by a new character, not renamed, so the old pointer must not be
        // used as the one on the cell.
        ASSERT_NE(next, now);
        EXPECT_NE(next->name, was);
        became.insert(next->name);
        const size_t turns_after = std::count_if(b->control->turns.begin(), b->control->turns.end(),
                                                 [&](const TurnEntry& e) { return entry_of(e, next); });
        EXPECT_EQ(turns_after, turns_before);
        now = next;
    }
    EXPECT_EQ(became, (std::set<std::string>{"Rat", "Pigeon", "Beetle"})) << "never the boss of 2 x 2 nor a name without a definition";
}

TEST(RerollEnemy, APlayersCatAndABossStayWhatTheyAre) {
    RerollMaps maps;
    auto b = alley();
    Character* soot = b->find("Soot");
    Character* raccoon = b->find("Raccoon(7,4)");
    ASSERT_TRUE(soot && raccoon);
    // Only the kind is changed, so it is being a boss that protects the raccoon and not its size
    // or its name.
    raccoon->kind = characters::CharacterKind::boss;
    land(*b, "RerollEnemy", soot, 1);
    land(*b, "RerollEnemy", raccoon, 1);
    // The pointers are compared, not just the names, which also rules out a replacement by another
    // character of the same name.
    EXPECT_EQ(b->find("Soot"), soot);
    EXPECT_EQ(b->find("Raccoon(7,4)"), raccoon);
    EXPECT_EQ(standing_on(*b, raccoon->position()), raccoon);
}

// A name without a definition is reported by the character set-up, which makes nothing of it.
TEST(GlobalSpawn, ANewcomerJoinsTheTurnsWithoutACell) {
    for (const char* name : {"Rat", "Nobody"}) {
        SCOPED_TRACE(name);
        test::WarningCapture warnings;
        auto b = alley();
        Character* soot = b->find("Soot");
        ASSERT_NE(soot, nullptr);
        // The status returns null, so the newcomer can only be found by comparing the characters
        // before and after.
        const std::vector<Character*> before = b->characters();
        EXPECT_EQ(land(*b, "GlobalSpawnCharacter", soot, 1, name), nullptr);
        std::vector<Character*> made;
        for (Character* c : b->characters())
            if (std::find(before.begin(), before.end(), c) == before.end()) made.push_back(c);
        const bool known = std::string(name) == "Rat";
        EXPECT_EQ(warnings.count_containing("No Character Named Nobody"), known ? 0u : 1u);
        ASSERT_EQ(made.size(), known ? 1u : 0u);
        if (!known) continue;
        EXPECT_EQ(made[0]->name, name);
        EXPECT_FALSE(made[0]->grid_object && made[0]->grid_object->is_on_grid()) << "no cell of its own";
        // Having no cell must not keep the newcomer out of the turn order.
        EXPECT_TRUE(std::any_of(b->control->turns.begin(), b->control->turns.end(),
                                [&](const TurnEntry& e) { return entry_of(e, made[0]); }));
    }
}

struct DispersedRow {
    int amount;
    int soot_extras;
    int soot_left;
};

TEST(DispersedTurns, TheFirstOfTheCharactersExtraTurnsLeaveTheRound) {
    // An amount of 0 takes one turn just as 1 does. An amount above what is there takes them all,
    // so 3 of 2 leaves 0, and with no extra turns nothing is taken and the count stays at 0.
    const DispersedRow rows[] = {{0, 2, 1}, {1, 2, 1}, {3, 2, 0}, {2, 3, 1}, {1, 0, 0}};
    for (const DispersedRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.amount) + " of " + std::to_string(row.soot_extras));
        auto b = alley();
        Character* soot = b->find("Soot");
        Character* pickle = b->find("Pickle");
        ASSERT_TRUE(soot && pickle);
        TurnControl& control = *b->control;
        std::vector<int64_t> soot_ids;
        for (int i = 0; i < row.soot_extras; ++i) {
            // The entries of the two cats alternate, so the removal has to pick by character:
            // taking the first entries of the round would cost Pickle turns too.
            control.turns.push_back(TurnOrderBuilder(control.next_entry_id).make(TurnKind::Dispersed, soot));
            soot_ids.push_back(control.turns.back().id);
            control.turns.push_back(TurnOrderBuilder(control.next_entry_id).make(TurnKind::Dispersed, pickle));
            // Pushing entries straight into the round does not touch this tally, so it is raised
            // by hand. The status must lower it along with the entries it removes.
            ++control.extra_turns[int64_t{soot->id}];
            ++control.extra_turns[int64_t{pickle->id}];
        }
        // Matches both the kind and the character, so that a main turn removed by mistake is not
        // hidden among the extra ones.
        const auto count = [&](Character* c, TurnKind kind) {
            return std::count_if(control.turns.begin(), control.turns.end(),
                                 [&](const TurnEntry& e) { return e.kind == kind && entry_of(e, c); });
        };
        const auto mains = count(soot, TurnKind::Main);
        EXPECT_EQ(land(*b, "RemoveExtraDispersedTurn", soot, row.amount), nullptr);
        EXPECT_EQ(count(soot, TurnKind::Dispersed), row.soot_left);
        EXPECT_EQ(control.extra_turns[int64_t{soot->id}], row.soot_left);
        EXPECT_EQ(count(pickle, TurnKind::Dispersed), row.soot_extras);
        EXPECT_EQ(count(soot, TurnKind::Main), mains);
        // The ones kept are the last.
        for (const TurnEntry& e : control.turns)
            if (e.kind == TurnKind::Dispersed && entry_of(e, soot)) { EXPECT_EQ(e.id, soot_ids.back()); }
    }
}

}  // namespace record_effects_in_the_alley_test
}  // namespace brennic::demo_battle
