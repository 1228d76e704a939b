// The statuses that reach the campaign's progress from a battle, and the progression entries they
// run: once or again, behind their requirements and counters, and what running one unlocks and
// queues; and the bound item a carrier hands to a cat.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace progression_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using director::GlobalProgressionData;
using items::Equipment;
using saves::QuilSaveFile;

// The entries the campaign of these tests runs.
const char* kEntries = R"(
    plain { unlock_npc butch popup yes }
    again { repeatable true popup yes queue_cutscene_night night_one }
    hard { requires_hard_path true unlock_npc tink }
    soft { requires_hard_path 1 unlock_npc tink }
    flagged { require_flag door_open set_mapgen_flag cellar }
    mapped { require_mapgen_flag cellar increment_savefile_counter visits }
    thrice { repeat 3 repeatable true set_savefile_flag third_time }
    blocked { require_flag never_set repeat 2 popup yes }
    with_npc { requires_unlocked_npc BabyJack unlock_song lullaby }
    with_boss { require_beat_house_boss Rat surviving_kaiju Pyro unlock_boss Rat2 }
    resetter { reset_unlock plain }
    lists { unlock_item Hat unlock_item Hat unlock_ability Zap unlock_passive Calm unlock_levelgroup caves
            unlock_npc_tomorrow frank set_savefile_flag_tomorrow dawn queue_cutscene_day sunrise
            queue_cutscene_immediate now unlock_resummon_bosses yes }
    acts { unlock_act_difficulty [2 1] unlock_act_difficulty [3 4] unlock_act_difficulty [7 9] }
    Upper { popup yes }
    quest_one { complete_item_quest Idol unlock_npc steven }
    quest_two { complete_item_quest Idol queue_cutscene_day idol_found }
    quest_other { complete_item_quest Crown unlock_npc tracy }
    stranger { unlock_npc nobody popup yes }
    gift { repeatable true unlock_item_immediate Lamp }
)";

// A battle on the board of the bound passives, fought for a campaign whose save is open and whose
// progress holds the entries above.
struct Campaign {
    // Members are destroyed in reverse order, so the folder object outlives the battle whose
    // context is pointed at it.
    test::TempUserFolder folder;
    BoundBattle b;
    // This pointer and the next two are borrowed from what the constructor creates in the battle;
    // nothing here deletes them.
    director::QuilDirector* campaign = nullptr;
    GlobalProgressionData* progress = nullptr;
    Character* cat = nullptr;

    // The order matters: the saves folder is set before the director component is given its save
    // name, and the entries are replaced only after that component exists, because the progress
    // object is reached through it.
    Campaign() {
        director::set_saves_user_folder(b.director->context, folder.folder());
        campaign = b.director->shared_scene->AddComponent<director::QuilDirector>(
            b.director->shared_scene->create_entity(), std::string("test00.sav"));
        progress = campaign->progression;
        // Replaces whatever entries the progress held, so a test can run only the names listed in
        // kEntries.
        progress->progression_unlocks = RukObject::load_from_text(kEntries);
        cat = b.cat("Soot", {3, 3}, 1);
    }
    QuilSaveFile& save() { return campaign->save; }
    // Goes through the status rather than calling the progress directly, with the entry's name as
    // the status data and 1 as the amount. The result is dropped; the table test below checks it.
    void unlock(const std::string& name) { b.apply("TriggerProgressionUnlock", cat, 1, name); }
    // The looked-up NPC is dereferenced unchecked, so pass only names that the progress knows.
    bool unlocked(const std::string& npc) { return progress->npc(npc)->unlocked; }
};

// Compares addresses, not contents: the other tests run entries through the progress and read the
// outcome through save(), which only works while both mean the same object.
TEST(TriggerProgressionUnlock, TheCampaignsOpenSaveBacksTheProgress) {
    Campaign c;
    ASSERT_NE(c.progress, nullptr);
    EXPECT_EQ(c.progress->save_file, &c.campaign->save);
}

// Each row runs the named entries in order, then looks at what changed.
TEST(TriggerProgressionUnlock, RunsTheNamedEntryOnceBehindItsRequirements) {
    // The runs are applied first and the check is called after them. A check may change the
    // campaign and run further entries itself, as the NPC, boss and act rows do.
    struct Row {
        const char* what;
        std::vector<std::string> runs;
        std::function<void(Campaign&)> check;
    };
    const std::vector<Row> rows = {
        {"an entry runs and is recorded", {"plain"}, [](Campaign& c) {
             // The popup list holds the name of the entry that asked for the popup, not the value
             // written after its popup key.
             EXPECT_TRUE(c.unlocked("butch"));
             EXPECT_EQ(c.progress->completed_entries, std::vector<std::string>{"plain"});
             EXPECT_EQ(c.progress->pending_popups, std::vector<std::string>{"plain"});
         }},
        {"a second run of an entry that is not repeatable does nothing", {"plain", "plain"}, [](Campaign& c) {
             // The popup list is the telling one here: the completed list would name the entry
             // once even if it had run twice, as the repeatable row shows.
             EXPECT_EQ(c.progress->pending_popups, std::vector<std::string>{"plain"});
             EXPECT_EQ(c.progress->completed_entries, std::vector<std::string>{"plain"});
         }},
        {"a reset entry runs once more", {"plain", "resetter", "plain"}, [](Campaign& c) {
             // The first run records plain, resetter takes that record away, and the third run
             // passes again. That leaves two popups, but one record each for plain and resetter.
             EXPECT_EQ(c.progress->pending_popups, (std::vector<std::string>{"plain", "plain"}));
             EXPECT_EQ(c.progress->completed_entries, (std::vector<std::string>{"plain", "resetter"}));
         }},
        {"a repeatable entry queues its popup and cutscene each time", {"again", "again"}, [](Campaign& c) {
             // Popups and cutscenes keep duplicates, one for each run, while the completed list
             // below holds the name a single time.
             EXPECT_EQ(c.progress->pending_popups, (std::vector<std::string>{"again", "again"}));
             EXPECT_EQ(c.progress->queued_night_cutscenes, (std::vector<std::string>{"night_one", "night_one"}));
             EXPECT_EQ(c.progress->completed_entries, std::vector<std::string>{"again"});
         }},
        {"an entry that asks for the hard path does not run", {"hard"}, [](Campaign& c) {
             // The campaign starts off the hard path, so the requirement fails, and an entry that
             // was held back must not be recorded as completed.
             EXPECT_FALSE(c.unlocked("tink"));
             EXPECT_TRUE(c.progress->completed_entries.empty());
         }},
        {"only a true hard-path flag holds it back", {"soft"}, [](Campaign& c) { EXPECT_TRUE(c.unlocked("tink")); }},
        {"a name the entries lack records nothing", {"missing"}, [](Campaign& c) {
             EXPECT_TRUE(c.progress->completed_entries.empty());
             EXPECT_TRUE(c.progress->pending_popups.empty());
         }},
        {"an unset save flag holds an entry back", {"flagged"}, [](Campaign& c) {
             // An entry's map generation flag is kept in the save as a bool property with mapflag_
             // before its name, so cellar is read back as mapflag_cellar.
             EXPECT_FALSE(c.save().GetBoolProperty("mapflag_cellar"));
             EXPECT_TRUE(c.progress->completed_entries.empty());
         }},
        {"a failed requirement does not count a try", {"blocked", "blocked"}, [](Campaign& c) {
             // The entry has a repeat count of 2, so two counted tries would have applied it. The
             // counter, named sfunlockcounter_ plus the entry's name, stays at 0 because the
             // requirements are tested before the try is counted.
             EXPECT_EQ(c.save().GetIntProperty("sfunlockcounter_blocked", 0), 0);
             EXPECT_TRUE(c.progress->pending_popups.empty());
         }},
        {"an NPC key is matched without regard to case, and an unlocked NPC lets an entry run",
         {"with_npc"}, [](Campaign& c) {
             // The row's own run came while the NPC was still locked, so no song was added. That
             // failed run did not complete the entry, which is why it can run below although it is
             // not repeatable. The entry says BabyJack and the test says jack; the song appears
             // only if both reach the same NPC.
             EXPECT_TRUE(c.save().unlocks(QuilSaveFile::Songs).empty());
             c.progress->npc("jack")->unlocked = true;
             c.unlock("with_npc");
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::Songs), std::vector<std::string>{"lullaby"});
         }},
        {"a beaten house boss and the surviving kaiju let an entry run", {"with_boss"}, [](Campaign& c) {
             // Three runs in all: with neither condition met, with the boss beaten only, and with
             // both. Only the last may unlock Rat2, so the two requirements are joined and neither
             // is enough alone.
             EXPECT_TRUE(c.save().unlocks(QuilSaveFile::Bosses).empty());
             c.progress->beaten_house_bosses = {"Rat"};
             c.unlock("with_boss");
             EXPECT_TRUE(c.save().unlocks(QuilSaveFile::Bosses).empty()) << "the kaiju is still to win";
             c.progress->winning_kaiju = "Pyro";
             c.unlock("with_boss");
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::Bosses), std::vector<std::string>{"Rat2"});
         }},
        {"the recorded names stay in byte order, capitals first", {"plain", "Upper", "again"}, [](Campaign& c) {
             // The runs were plain, Upper, again. An uppercase U sorts before any lowercase letter
             // in byte order, so expected lists must be written sorted and not in the order of the
             // runs.
             EXPECT_EQ(c.progress->completed_entries, (std::vector<std::string>{"Upper", "again", "plain"}));
         }},
        {"an unlock of a name already unlocked adds nothing, the other lists fill", {"lists"}, [](Campaign& c) {
             // The entry unlocks Hat twice, so a repeated key is applied each time it occurs and
             // the save itself drops the duplicate.
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::Items), std::vector<std::string>{"Hat"});
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::Abilities), std::vector<std::string>{"Zap"});
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::Passives), std::vector<std::string>{"Calm"});
             EXPECT_EQ(c.save().unlocks(QuilSaveFile::LevelGroups), std::vector<std::string>{"caves"});
             // What is meant for tomorrow is only queued: frank is on the list, yet the check
             // below still finds him locked.
             EXPECT_EQ(c.progress->npcs_to_unlock_tomorrow, std::vector<std::string>{"frank"});
             EXPECT_FALSE(c.unlocked("frank"));
             EXPECT_EQ(c.progress->savefile_flags_tomorrow, std::vector<std::string>{"dawn"});
             EXPECT_EQ(c.progress->queued_day_cutscenes, std::vector<std::string>{"sunrise"});
             EXPECT_EQ(c.progress->queued_immediate_cutscenes, std::vector<std::string>{"now"});
             EXPECT_TRUE(c.progress->resummon_bosses_unlocked);
         }},
        {"an act's difficulty is only ever raised", {"acts"}, [](Campaign& c) {
             // Each pair is an act counted from one and a difficulty: [2 1] puts 1 at index 1, [3
             // 4] puts 4 at index 2, and [7 9] names an act beyond the three and changes nothing.
             EXPECT_EQ(c.progress->unlocked_difficulty, (std::array<int32_t, 3>{0, 1, 4}));
             c.progress->unlocked_difficulty = {0, 3, 0};
             // The entry is not repeatable, so its record has to go before it can run again. On
             // that run act two keeps its 3 against the offered 1, and act three rises from 0 to
             // 4.
             c.progress->completed_entries.clear();
             c.unlock("acts");
             EXPECT_EQ(c.progress->unlocked_difficulty, (std::array<int32_t, 3>{0, 3, 4}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a campaign of its own, so no flag, counter or completed entry reaches the
        // next row.
        Campaign c;
        // The status is expected to return null in every row, whether the entry runs, is held back
        // or does not exist.
        for (const std::string& name : row.runs) EXPECT_EQ(c.b.apply("TriggerProgressionUnlock", c.cat, 1, name), nullptr);
        row.check(c);
    }
}

TEST(TriggerProgressionUnlock, AFlagSetByOneEntryLetsTheNextRun) {
    Campaign c;
    // A flag named by require_flag is stored under its plain name, without the prefix that map
    // generation flags get.
    c.save().SetBoolProperty("door_open", true);
    c.unlock("flagged");
    EXPECT_TRUE(c.save().GetBoolProperty("mapflag_cellar"));
    c.unlock("mapped");
    // Only the record of completed entries is cleared. The cellar flag lives in the save and still
    // stands, so the second run passes its requirement and visits goes from 1 to 2.
    c.progress->completed_entries.clear();
    c.unlock("mapped");
    EXPECT_EQ(c.save().GetIntProperty("visits", 0), 2);
}

// The first two tries only count; the third and every one after it apply the entry.
TEST(TriggerProgressionUnlock, AnEntryWithARepeatCountAppliesFromThatTryOn) {
    Campaign c;
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        // Cleared before each run so that the fourth has to set the flag itself; otherwise the one
        // left by the third would hide a run that did nothing.
        c.save().SetBoolProperty("third_time", false);
        c.unlock("thrice");
        // The counter does not stop or start over at the repeat count of 3: it reads 4 after the
        // fourth run.
        EXPECT_EQ(c.save().GetIntProperty("sfunlockcounter_thrice", 0), run);
        EXPECT_EQ(c.save().GetBoolProperty("third_time"), run >= 3);
    }
}

// A mod's entry naming an NPC there is none of is reported with the file and the entry, and the
// rest of the entry still applies.
TEST(TriggerProgressionUnlock, AnUnknownNpcIsReportedAndPassedOver) {
    Campaign c;
    // Must be in place before the entry runs, since the warning is given during the run.
    test::WarningCapture warnings;
    c.unlock("stranger");
    EXPECT_EQ(warnings.count_containing("data/adventure_progression_unlocks.ruk: entry stranger: unknown npc: nobody"), 1u);
    // The popup key belongs to the same entry as the unknown NPC, so its presence shows that the
    // entry went on after the warning.
    EXPECT_EQ(c.progress->pending_popups, std::vector<std::string>{"stranger"});
}

TEST(CompleteItemQuest, RunsTheEntriesWaitingForTheQuestAndEndsIt) {
    Campaign c;
    // Idol is listed twice to tell removing one open quest from removing every quest of that name.
    c.progress->active_item_quests = {"Crown", "Idol", "Idol"};
    EXPECT_EQ(c.b.apply("CompleteItemQuest", c.cat, 1, "Idol"), nullptr);
    EXPECT_TRUE(c.unlocked("steven"));
    EXPECT_EQ(c.progress->queued_day_cutscenes, std::vector<std::string>{"idol_found"});
    EXPECT_FALSE(c.unlocked("tracy")) << "an entry waiting for another quest";
    // Two entries wait for Idol and both must run; stopping at the first match would leave out
    // quest_two.
    EXPECT_EQ(c.progress->completed_entries, (std::vector<std::string>{"quest_one", "quest_two"}));
    EXPECT_EQ(c.progress->active_item_quests, (std::vector<std::string>{"Crown", "Idol"})) << "the first one only";
    // A quest that is not open still runs its entries, which have run already, and removes nothing.
    c.b.apply("CompleteItemQuest", c.cat, 1, "Ring");
    EXPECT_EQ(c.progress->active_item_quests, (std::vector<std::string>{"Crown", "Idol"}));
}

// The item unlocked at once is given too: into the backpack while a party is out, else the storage.
TEST(TriggerProgressionUnlock, AnItemUnlockedAtOnceIsGivenWhereThePartyIs) {
    Campaign c;
    director::Inventory& inventory = *c.campaign->inventory;
    c.unlock("gift");
    // The party is still empty here, so the Lamp goes to the storage.
    EXPECT_EQ(c.save().unlocks(QuilSaveFile::Items), std::vector<std::string>{"Lamp"});
    ASSERT_EQ(inventory.items.storage.size(), 1u);
    EXPECT_EQ(inventory.items.storage.begin()->second.name, "Lamp");
    EXPECT_TRUE(inventory.items.backpack.empty());
    // A party with a member in it is what sends the second Lamp to the backpack instead.
    c.campaign->party = {7};
    c.unlock("gift");
    ASSERT_EQ(inventory.items.backpack.size(), 1u);
    EXPECT_EQ(inventory.items.backpack.begin()->second.name, "Lamp");
    EXPECT_EQ(inventory.items.storage.size(), 1u);
    // The two gifts made two items but one unlock: the list of unlocked names refuses duplicates,
    // while the given items do not depend on it.
    EXPECT_EQ(c.save().unlocks(QuilSaveFile::Items), std::vector<std::string>{"Lamp"});
}

// Without a campaign the statuses change nothing and say nothing.
TEST(ProgressionStatuses, ABattleWithoutACampaignIgnoresThem) {
    BoundBattle b;
    Character* cat = b.cat("Soot", {3, 3}, 1);
    // Created after the cat is set up, so that only warnings from the statuses themselves are
    // caught.
    test::WarningCapture warnings;
    EXPECT_EQ(b.apply("TriggerProgressionUnlock", cat, 1, "plain"), nullptr);
    EXPECT_EQ(b.apply("CompleteItemQuest", cat, 1, "Idol"), nullptr);
    EXPECT_EQ(director::QuilDirector::live(*b.director), nullptr);
    EXPECT_TRUE(warnings.texts.empty());
}

// Two head items are needed so that a cat can already wear one while being handed the other, and
// their names tell which one ended up in the slot.
std::shared_ptr<cats::CatContent> item_content() {
    auto content = std::make_shared<cats::CatContent>();
    content->items = test::ruk(R"(
        Hat { kind head }
        Cap { kind head }
        Charm { kind trinket }
    )");
    return content;
}

TEST(GiveBoundItemToTarget, TheCarrierHandsItsItemToACat) {
    struct Row {
        const char* what;
        const char* item;           // the carrier's bound item; "" for none
        bool head_filled;           // the cat wears a cap already
        bool cat_record;            // the target has a cat record
        bool reaches_inventory;     // the target may use the shared inventory
        const char* head_after;     // what the cat wears on its head afterwards
        const char* trinket_after;  // and as its trinket
        // Also false for a carrier that had no item, because the id of an empty item is -1 before
        // and after.
        bool carrier_keeps;
        size_t backpack_after;
    };
    const std::vector<Row> rows = {
        {"into the open slot of its kind", "Hat", false, true, false, "Hat", "", false, 0},
        {"a trinket into the trinket slot", "Charm", true, true, false, "Cap", "Charm", false, 0},
        {"a filled slot sends it to the shared inventory", "Hat", true, true, true, "Cap", "", false, 1},
        {"a filled slot and no inventory: the carrier keeps it", "Hat", true, true, false, "Cap", "", true, 0},
        {"a target without a cat record gets nothing", "Hat", false, false, true, "", "", true, 0},
        {"a carrier without an item gives nothing", "", false, true, true, "", "", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::InstalledContent content{item_content()};
        // The inventory, the game and its scope are declared before the battle and so outlive it;
        // the game only points to the inventory.
        items::Inventory shared;
        cats::SimpleCatGame game;
        game.shared_inventory = &shared;
        cats::ScopedCatGame scope{&game};
        BoundBattle b;
        Character* carrier = b.cat("Familiar", {3, 3}, 1);
        Character* cat = b.cat("Soot", {4, 3}, 1);
        cats::CatData record;
        if (row.head_filled) record.equipment[Equipment::kHead] = Equipment("Cap");
        // Without this the record stays unattached and both its slots stay empty, which is what
        // the row for a target with no record expects.
        if (row.cat_record) cat->cat = &record;
        cat->access_to_player_inventory = row.reaches_inventory;
        if (*row.item) carrier->bound_item = Equipment(row.item);
        // Taken before the status runs, so that keeping the item is checked as the same id and not
        // just as some item of the same name.
        const int64_t id = carrier->bound_item.id;

        // The target receives and the last argument, the source, gives; swapping them would look
        // for the item on the wrong cat.
        EXPECT_EQ(b.apply("GiveBoundItemToTarget", cat, 1, "", carrier), nullptr);
        EXPECT_EQ(record.equipment[Equipment::kHead].name, std::string(row.head_after));
        EXPECT_EQ(record.equipment[Equipment::kTrinket].name, std::string(row.trinket_after));
        EXPECT_EQ(carrier->bound_item.id, row.carrier_keeps ? id : -1);
        EXPECT_EQ(shared.backpack.size(), row.backpack_after);
        if (row.backpack_after) { EXPECT_EQ(shared.backpack.begin()->second.name, "Hat"); }
        // The record was declared after the battle and is destroyed before it, so the cat must not
        // be left pointing to it.
        cat->cat = nullptr;
    }
}

// The cat's new item counts at once: its numbers are computed again with it.
TEST(GiveBoundItemToTarget, TheCatsNumbersFollowTheItem) {
    auto content = std::make_shared<cats::CatContent>();
    content->items = test::ruk("Helm { kind head str 3 }");
    test::InstalledContent installed{content};
    BoundBattle b;
    Character* carrier = b.cat("Familiar", {3, 3}, 1);
    Character* cat = b.cat("Soot", {4, 3}, 1);
    cats::CatData record;
    cat->cat = &record;
    // Sets the baseline with the record attached and no helm yet, so that the difference measured
    // below comes from the helm alone.
    cat->recompute_item_effects();
    const int32_t strength = cat->stats[Character::kStr];
    carrier->bound_item = Equipment("Helm");
    b.apply("GiveBoundItemToTarget", cat, 1, "", carrier);
    // The test does not recompute after the status, so the 3 from the helm's str can only appear
    // if the status did so itself.
    EXPECT_EQ(cat->stats[Character::kStr], strength + 3);
    cat->cat = nullptr;
}

// Each status lands as an effect of a hit, with its data as the hit carries it.
TEST(ProgressionStatuses, EachAppliesByNameThroughAHit) {
    // Builds a hit of amount 0 that carries one effect. The effect keeps a pointer to the data, so
    // callers pass objects that live on until the battle has settled, not temporaries.
    auto hit_with = [](Character* target, Character* from, const char* effect, const RukObject& data) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = 0;
        d.id = DamageInstance::NextID();
        DamageInstance::StatusApplication e;
        e.name = effect;
        e.data = &data;
        d.AddEffect(e);
        target->ReceiveDamage(d);
    };
    Campaign c;
    Character* foe = c.b.cat("Foe", {5, 5}, 2);
    // Parsing a one-key text and taking its child gives the bare value plain, the form in which
    // the status receives an entry's name.
    const RukObject plain = RukObject::load_from_text("v plain").child("v");
    hit_with(foe, c.cat, "TriggerProgressionUnlock", plain);
    c.b.settle();
    EXPECT_TRUE(c.unlocked("butch"));

    const RukObject idol = RukObject::load_from_text("v Idol").child("v");
    c.progress->active_item_quests = {"Idol"};
    hit_with(foe, c.cat, "CompleteItemQuest", idol);
    c.b.settle();
    EXPECT_TRUE(c.progress->active_item_quests.empty());

    // Installed only now, because the statuses above need no items, while a Hat needs its kind to
    // find the head slot.
    test::InstalledContent content{item_content()};
    cats::CatData record;
    c.cat->cat = &record;
    c.cat->bound_item = Equipment("Hat");
    hit_with(c.cat, foe, "GiveBoundItemToTarget", RukObject::shared_null);
    c.b.settle();
    // The target holds a Hat and the source holds nothing, so nothing may move. Reading the item
    // from the target by mistake would empty it here.
    EXPECT_TRUE(c.cat->bound_item.id != -1) << "the hit's source is the giver";
    foe->bound_item = Equipment("Hat");
    hit_with(c.cat, foe, "GiveBoundItemToTarget", RukObject::shared_null);
    c.b.settle();
    EXPECT_EQ(record.equipment[Equipment::kHead].name, "Hat");
    // A carrier's item counts as gone when its id is -1, the same mark an empty item has.
    EXPECT_EQ(foe->bound_item.id, -1);
    c.cat->cat = nullptr;
}

}  // namespace
}  // namespace progression_effects_test
