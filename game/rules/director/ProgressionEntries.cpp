// Running the campaign's progression entries: what an entry requires before it runs and what
// running it unlocks, queues and sets.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

constexpr const char* kEntriesFile = "data/adventure_progression_unlocks.ruk";

using saves::QuilSaveFile;

// Whether a field is true: a boolean that is true; anything else is false.
bool is_true(const RukObject& field) { return field.get_bool_or(false); }

std::string entry_where(const std::string& entry) { return std::string(kEntriesFile) + ": entry " + entry; }

// The record of an NPC key (see NPC::string_to_npc). Null for "auto", which names no record,
// and for a key that names none, which string_to_npc has reported with the file and the entry.
GlobalProgressionData::NpcProgress* npc_of_key(GlobalProgressionData& data, const std::string& key,
                                               const std::string& entry) {
    const NPC::NPC npc = NPC::string_to_npc(key, entry_where(entry));
    return npc < NPC::NPC_COUNT ? &data.npcs[size_t(npc)] : nullptr;
}

// The sequence and the NPC of a sequence action: a name (the NPC found by its scripts), or an
// object with "sequence" and "npc". NPC_COUNT for an NPC key that names none.
std::pair<int32_t, std::string> sequence_of(const RukObject& field, const std::string& entry) {
    const bool object = field.type == RukObject::Type::Object;
    const std::string name = object ? field.child("sequence").get_string_or("") : field.get_string();
    const RukObject& npc = object ? field.child("npc") : RukObject::shared_null;
    const std::string key = npc.get_string_or("auto");
    return {NPC::string_to_npc(key, entry_where(entry)), name};
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

int64_t property(QuilSaveFile* save, const std::string& key) { return save ? save->GetIntProperty(key, 0) : 0; }

// Whether one requirement field holds; fields of other kinds hold.
bool requirement_holds(GlobalProgressionData& data, const RukObject& field, const std::string& entry) {
    const std::string& key = field.name;
    if (key == "require_beat_house_boss") return contains(data.beaten_house_bosses, field.get_string());
    if (key == "require_flag") return property(data.save_file, field.get_string()) != 0;
    if (key == "require_mapgen_flag") return property(data.save_file, "mapflag_" + field.get_string()) != 0;
    if (key == "surviving_kaiju") return data.winning_kaiju == field.get_string();
    if (key == "requires_unlocked_npc") {
        const GlobalProgressionData::NpcProgress* npc = npc_of_key(data, field.get_string(), entry);
        return npc && npc->unlocked;
    }
    return true;
}

// The save's unlock list an action adds to, or kUnlockListCount for a field of another kind.
QuilSaveFile::UnlockList unlock_list_of(std::string_view key) {
    if (key == "unlock_item") return QuilSaveFile::Items;
    if (key == "unlock_boss") return QuilSaveFile::Bosses;
    if (key == "unlock_ability") return QuilSaveFile::Abilities;
    if (key == "unlock_passive") return QuilSaveFile::Passives;
    if (key == "unlock_song") return QuilSaveFile::Songs;
    if (key == "unlock_levelgroup") return QuilSaveFile::LevelGroups;
    return QuilSaveFile::kUnlockListCount;
}

// A piece of furniture of that name joins the house's pieces, unplaced and common.
void add_furniture_piece(QuilSaveFile& save, const std::string& name) {
    house::FurniturePieceEntry piece;
    piece.id = save.GetIntProperty("furnitureid_counter", 0) + 1;
    piece.name = name;
    save.CacheIntProperty("furnitureid_counter", piece.id);
    save.Save(piece);
}

void apply_action(GlobalProgressionData& data, const RukObject& field, const std::string& entry, bool repeatable) {
    const std::string& key = field.name;
    QuilSaveFile* save = data.save_file;
    QuilDirector* campaign = data.director ? QuilDirector::live(*data.director) : nullptr;
    if (key == "trigger_npc_sequence" || key == "preempt_npc_sequence" || key == "reset_npc_sequence") {
        const auto [npc, name] = sequence_of(field, entry);
        if (npc == NPC::NPC_COUNT) return;
        if (key == "preempt_npc_sequence") {
            data.ResetNPCUnlockSequence(npc, name, true);
        } else if (key == "reset_npc_sequence") {
            data.ResetNPCUnlockSequence(npc, name, false);
        } else {
            // A repeatable entry plays its sequence again each time it runs.
            if (repeatable) data.ResetNPCUnlockSequence(npc, name, false);
            data.TriggerNPCUnlockSequence(npc, name);
        }
        return;
    }
    if (key == "trigger_npc_sequence_tomorrow") {
        const std::string name = field.get_string();
        if (repeatable) data.ResetNPCUnlockSequence(NPC::NPC_AUTO, name, false);
        data.sequences_to_trigger_tomorrow.push_back(name);
        return;
    }
    if (key == "post_combat_cutscene") {
        if (campaign) campaign->post_combat_cutscene = field.get_string();
        return;
    }
    if (key == "trigger_house_boss") {
        data.TriggerHouseBoss(field.get_string());
        return;
    }
    if (key == "unlock_quest_item") {
        data.UnlockQuestItem(field.get_string(), true);
        return;
    }
    if (key == "finish_quest") {
        data.CompleteItemQuest(field.get_string(), true);
        return;
    }
    if (key == "get_random_furniture_piece") {
        const RukObject& piece = field.is_container() ? field.random_item(thread_random) : field;
        // The house's stores rewrite the furniture rows whenever they are saved: a piece
        // written past them would be lost at the next save at home.
        if (piece.exists() && campaign && campaign->house_inventory)
            campaign->house_inventory->AddFurniturePiece(piece.get_string(), false);
        else if (save && piece.exists())
            add_furniture_piece(*save, piece.get_string());
        return;
    }
    if (const QuilSaveFile::UnlockList list = unlock_list_of(key); list != QuilSaveFile::kUnlockListCount) {
        const std::string name = field.get_string();
        if (save) save->Unlock(list, name);
    } else if (key == "unlock_item_immediate") {
        const std::string name = field.get_string();
        if (save) save->Unlock(QuilSaveFile::Items, name);
        // The item itself goes with the party while an adventure runs, else into the storage.
        if (campaign && campaign->inventory)
            campaign->inventory->add_item(name, campaign->party.empty() ? items::Inventory::kStorage
                                                                        : items::Inventory::kBackpack);
    } else if (key == "reset_unlock") {
        std::erase(data.completed_entries, field.get_string());
    } else if (key == "unlock_npc") {
        if (GlobalProgressionData::NpcProgress* npc = npc_of_key(data, field.get_string(), entry)) npc->unlocked = true;
    } else if (key == "unlock_npc_tomorrow") {
        // Checked now, while the entry that names it is known.
        if (npc_of_key(data, field.get_string(), entry) != nullptr) data.npcs_to_unlock_tomorrow.push_back(field.get_string());
    } else if (key == "set_savefile_flag") {
        if (save) save->SetBoolProperty(field.get_string(), true);
    } else if (key == "increment_savefile_counter") {
        if (save) save->IncrementIntProperty(field.get_string());
    } else if (key == "set_savefile_flag_tomorrow") {
        data.savefile_flags_tomorrow.push_back(field.get_string());
    } else if (key == "set_mapgen_flag") {
        if (save) save->SetBoolProperty("mapflag_" + field.get_string(), true);
    } else if (key == "queue_cutscene_day") {
        data.queued_day_cutscenes.push_back(field.get_string());
    } else if (key == "queue_cutscene_night") {
        data.queued_night_cutscenes.push_back(field.get_string());
    } else if (key == "queue_cutscene_immediate") {
        data.queued_immediate_cutscenes.push_back(field.get_string());
    } else if (key == "popup") {
        data.pending_popups.push_back(entry);
    } else if (key == "unlock_resummon_bosses") {
        data.resummon_bosses_unlocked = true;
    } else if (key == "unlock_act_difficulty") {
        // An act outside 1..3 names no record and is passed over.
        const int act = field.item(0).get_int();
        const int difficulty = field.item(1).get_int();
        if (act >= 1 && act <= 3) {
            int32_t& unlocked = data.unlocked_difficulty[size_t(act - 1)];
            unlocked = std::max(unlocked, difficulty);
        }
    }
}

}  // namespace

void GlobalProgressionData::RunUnlockEntry(const RukObject& entry, bool skip_requirements) {
    // A name the file lacks gives the null entry: nothing of it may run or be recorded.
    if (entry.type != RukObject::Type::Object) return;
    const std::string name = entry.name;
    const bool held = contains(completed_entries, name);
    if (held && !is_true(entry.child("repeatable"))) return;
    if (!skip_requirements) {
        for (const RukObject& field : entry)
            if (!requirement_holds(*this, field, name)) return;
        for (const RukObject& field : entry) {
            if (field.name != "repeat") continue;
            const std::string counter = "sfunlockcounter_" + name;
            const int64_t tries = property(save_file, counter) + 1;
            if (save_file) save_file->CacheIntProperty(counter, tries);
            if (static_cast<int32_t>(tries) < field.get_int()) return;
        }
    }
    if (!held) completed_entries.push_back(name);
    std::sort(completed_entries.begin(), completed_entries.end());
    SetAchievement(name);
    const bool repeatable = is_true(entry.child("repeatable"));
    for (const RukObject& field : entry) apply_action(*this, field, name, repeatable);
}

void GlobalProgressionData::TriggerUnlock(const std::string& key, bool ignore_hard_path) {
    const RukObject& entry = progression_unlocks.child(key);
    if (!ignore_hard_path && is_true(entry.child("requires_hard_path"))) return;
    RunUnlockEntry(entry, false);
}

}  // namespace brennic::director
