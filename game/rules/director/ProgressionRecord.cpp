// The progress record in the save: the blob "npc_progress" with its save properties, the owner
// check that sends the earned achievements again, and the migration of a blob an older build
// wrote.
#include <algorithm>
#include <string>

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"

namespace brennic::director {

namespace {

constexpr const char* kBlob = "npc_progress";
// The organ grinder's name when an old save is brought up to date and the user has none.
constexpr const char* kDefaultOrganName = "Grinder";

bool migration_holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Null when the record has no director or no campaign is live in it; callers then leave out
// whatever belongs to the house.
HouseInventory* house_inventory_of(const GlobalProgressionData& record) {
    QuilDirector* campaign = record.director ? QuilDirector::live(*record.director) : nullptr;
    return campaign ? campaign->house_inventory : nullptr;
}

Shell* shell_of(const GlobalProgressionData& record) { return record.director ? record.director->context.shell : nullptr; }

}  // namespace

void GlobalProgressionData::SetAchievement(const std::string& name) {
    if (Shell* shell = shell_of(*this)) shell->set_achievement(name);
}

// Load reads these parts back under the same keys, so a new property has to be added on both
// sides. The storage upgrades are the exception: they are taken from the house component, and are
// left as they were in the save when no house is live. The director's saving methods call this
// between BeginSave and Commit.
void GlobalProgressionData::Save(saves::QuilSaveFile& save) {
    ByteStream blob;
    blob.mode = ByteStream::WritingMemory;
    saves::SerializeProgressRecord(*this, blob);
    save.SaveFile(kBlob, blob);
    save.SetStringProperty("next_house_boss", house_boss);
    save.CacheIntProperty("house_boss_countdown", house_boss_countdown);
    save.CacheIntProperty("house_boss_times_fought", house_boss_times_fought);
    save.CacheIntProperty("house_boss_difficulty", house_boss_difficulty);
    if (const HouseInventory* house = house_inventory_of(*this))
        save.CacheIntProperty("house_storage_upgrades", house->storage_upgrades);
    save.SetStringProperty("current_house_weather", current_house_weather);
    save.CacheIntProperty("force_next_weather", force_next_weather ? 1 : 0);
    save.CacheIntProperty("organname_set", organname_set ? 1 : 0);
    save.CacheIntProperty("furniture_unlocked", furniture_unlocked ? 1 : 0);
    ComputeSaveFilePercentage(save);
}

// Returns an empty string on success, else the message that makes the campaign refuse the slot. On
// failure it returns before the properties are read and before any achievement is sent.
std::string GlobalProgressionData::Load(saves::QuilSaveFile& save) {
    ResetForLoad(thread_random);
    loaded_version = saves::kProgressRecordVersion;
    ByteStream blob;
    // The stream starts in a mode other than Reading, so the test below tells whether LoadFile
    // supplied a blob. A save without one keeps the values just reset, counts as the current
    // version and is not migrated.
    blob.mode = ByteStream::WritingMemory;
    save.LoadFile(kBlob, blob);
    if (blob.mode == ByteStream::Reading) {
        // Read into a copy: a blob that fails half-way must leave nothing of itself behind.
        saves::ProgressRecord read = *this;
        blob.set_checked(true);
        std::string why;
        try {
            loaded_version = saves::SerializeProgressRecord(read, blob);
            // Bytes left over count as a failure as well: a read that stops short of the end has
            // not understood the record, even if no single field failed.
            if (blob.remaining() != 0) why = std::to_string(blob.remaining()) + " bytes follow the end of the record";
        } catch (const ByteStreamError& e) {
            why = std::string(e.what()) + " at byte " + std::to_string(e.offset());
        }
        if (!why.empty()) {
            const std::string message = "save file " + save.database.file_name() + ": the record \"" + std::string(kBlob) + "\" cannot be read (" + why + ")";
            Logger::warning(message, "QuilSaveFile");
            return message;
        }
        // Assigning through the base type replaces the serialized part alone; what the component
        // holds besides it stays.
        static_cast<saves::ProgressRecord&>(*this) = std::move(read);
        // Migration has to run before the properties below are read, because it caches some of
        // them itself: organname_set put to 1 there is what force the value read a few lines down.
        // It cannot use house_boss and the other fields that are filled after it.
        if (loaded_version < saves::kProgressRecordVersion) Migrate(loaded_version, save);
    }
    house_boss = save.GetStringProperty("next_house_boss", "");
    house_boss_countdown = int32_t(save.GetIntProperty("house_boss_countdown", 0));
    house_boss_times_fought = int32_t(save.GetIntProperty("house_boss_times_fought", 0));
    // The default of -1 stands for no difficulty chosen; GetDifficultyBonus raises it to 0 before
    // adding it.
    house_boss_difficulty = int32_t(save.GetIntProperty("house_boss_difficulty", -1));
    current_house_weather = save.GetStringProperty("current_house_weather", "");
    force_next_weather = save.GetIntProperty("force_next_weather", 0) != 0;
    organname_set = save.GetIntProperty("organname_set", 0) != 0;
    furniture_unlocked = save.GetIntProperty("furniture_unlocked", 0) != 0;

    // The achievements earned in the save go to its owner again (a save made without a user
    // belongs to whoever plays it).
    Shell* shell = shell_of(*this);
    const std::string current = shell ? shell->user_id() : "";
    std::string owner = save.GetStringProperty("owner_steamid", "");
    if (owner.empty()) {
        owner = current;
        save.SetStringProperty("owner_steamid", owner);
    }
    // For a save that belongs to another user nothing is sent, so playing it does not hand its
    // achievements to the current one.
    if (owner == current) {
        owner_is_current_user = true;
        if (shell) {
            for (const std::string& entry : completed_entries) shell->set_achievement(entry);
            for (const NpcProgress& npc : npcs)
                for (const FavorLevelCount& level : npc.completed_favor_levels) shell->set_achievement(level.level);
        }
    }
    return {};
}

// A ladder of steps, each with its own version test, taken from top to bottom. A record of version
// 20 skips the steps for 14 and for below 16, and takes the other ones from 22 on and the one
// below 21. A new step needs its own test and belongs at the end, since later steps may build on
// what earlier ones set.
void GlobalProgressionData::Migrate(int32_t version, saves::QuilSaveFile& save) {
    auto run = [&](const char* entry) { RunUnlockEntry(progression_unlocks.child(entry), false); };
    auto count_levels = [](const NpcProgress& npc, const std::string& prefix) {
        return int32_t(std::count_if(npc.completed_favor_levels.begin(), npc.completed_favor_levels.end(),
                                     [&](const FavorLevelCount& l) { return l.level.starts_with(prefix); }));
    };
    NpcProgress& butch = npcs[NPC::Butch];
    if (version <= 14) {
        // Butch's storage upgrades were one level done again; they became numbered levels.
        const int32_t upgrades = count_levels(butch, "upgrade_storage");
        // The count above must be taken before this clears the list. Three repeated entries become
        // upgrade_storage_1 to upgrade_storage_3, each done once, and AdvanceLevel then works from
        // the rebuilt list.
        butch.completed_favor_levels.clear();
        for (int32_t i = 1; i <= upgrades; ++i)
            butch.completed_favor_levels.push_back({"upgrade_storage_" + std::to_string(i), 1});
        NPCFavor::AdvanceLevel(*this, NPC::Butch);
        if (HouseInventory* house = house_inventory_of(*this)) house->storage_upgrades = upgrades;
    }
    if (version <= 22) NPCFavor::AdvanceLevel(*this, NPC::Beanies);
    if (version < 16) {
        npcs[NPC::Tracy].shop_level += count_levels(butch, "tracy_blankcollar");
        RefillTracyIdols(thread_random);
        NPCFavor::AdvanceLevel(*this, NPC::Tracy);
    }
    if (version < 21) {
        Shell* shell = shell_of(*this);
        organ_name = shell ? shell->persona_name() : "";
        if (organ_name.empty()) organ_name = kDefaultOrganName;
    }
    if (version < 27) {
        if (migration_holds(visited_chapters, "iceage")) run("unlock_steven");
        auto completed = [&](const char* chapter) {
            return std::any_of(completion_records.begin(), completion_records.end(),
                               [&](const CompletionRecord& c) { return c.area == chapter && c.count > 0; });
        };
        // A chapter won at least once is entered with a best difficulty of 0; one without a win
        // keeps the value it has. The house bosses below are treated alike, and the null name
        // marks the place in the third act that has no boss here.
        if (completed("meatworld")) final_chapter_best_difficulty[0] = 0;
        if (completed("dimensionx")) final_chapter_best_difficulty[1] = 0;
        static constexpr const char* kBosses[3][3] = {{"guillotina_1", "guillotina_2", "guillotina_3"},
                                                      {"pyrophina", "zaratana", "pyrophina_vs_zaratana"},
                                                      {"terminator_1", "terminator_2", nullptr}};
        for (size_t act = 0; act < 3; ++act)
            for (size_t i = 0; i < 3; ++i)
                if (kBosses[act][i] && migration_holds(beaten_house_bosses, kBosses[act][i])) house_boss_results[act][i] = 0;
    }
    if (version < 28 && migration_holds(beaten_house_bosses, "terminator_2")) {
        run("houseboss_unlock_terminator_3");
        // The entry may have been refused or already completed, so the queue can be empty and is
        // tested before its front is touched.
        if (!pending_house_bosses.empty()) pending_house_bosses.front().cooldown = 0;
    }
    // The flag is set directly because RunUnlockEntry returns early for an entry already
    // completed, unless it is repeatable, so running it again could not be relied on to set it.
    if (version < 29 && migration_holds(completed_entries, "unlock_resummon_bosses")) resummon_bosses_unlocked = true;
    if (version < 30) {
        if (migration_holds(completed_entries, "map_unlock_lab")) save.CacheIntProperty("PlotFlag_Beanies_Homeless", 1);
        if (organ_name != "???") save.CacheIntProperty("organname_set", 1);
    }
    if (version < 31) CheckDifficultyCompletion();
    // Characters that have a current level are left alone; advancing them as well would move them
    // past it.
    if (version < 33)
        for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc)
            if (!NPCFavor::CurrentLevel(*this, npc).exists()) NPCFavor::AdvanceLevel(*this, npc);
    if (version < 35) {
        // The collar quest of a kaiju once stood for the fight's winner.
        if (migration_holds(completed_entries, "quest_begin_pcollar")) {
            // A begun quest that is still active names its kaiju the winner. One begun and no
            // longer active clears the winner and notes the use in the save instead.
            if (migration_holds(active_item_quests, "PyrophinasCollar")) {
                winning_kaiju = "pyrophina";
            } else {
                winning_kaiju.clear();
                save.CacheIntProperty("TheRift_UsedPyrophina", 1);
            }
        }
        if (migration_holds(completed_entries, "quest_begin_zcollar")) {
            if (migration_holds(active_item_quests, "ZaratanasCollar")) {
                winning_kaiju = "zaratana";
            } else {
                winning_kaiju.clear();
                save.CacheIntProperty("TheRift_UsedZaratana", 1);
            }
        }
    }
    if (version < 38) {
        const HouseInventory* house = house_inventory_of(*this);
        RollBlankCollarClasses(house ? house->blank_collars : 0, thread_random);
    }
}

}  // namespace brennic::director
