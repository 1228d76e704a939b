// Quests that revolve around quest items: item quests, whose item the storage keeps while the
// quest is active (and which are mended after every adventure), and Beanies' side quests, whose
// item is sent with a party to a chapter already completed and handed in for coins.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

using items::Equipment;

bool holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The quest an item belongs to: its definition's "quest_item_alias", else its own name.
std::string quest_name(const Equipment& item) {
    const RukObject& alias = cats::item_definition(item.name).child("quest_item_alias");
    return alias.type == RukObject::Type::String ? alias.get_string() : item.name;
}

// Null when there is no director, no live campaign or no inventory in it, so callers test the
// result before use.
items::Inventory* inventory_of(GlobalProgressionData& data) {
    QuilDirector* campaign = data.director ? QuilDirector::live(*data.director) : nullptr;
    return campaign && campaign->inventory ? &campaign->inventory->items : nullptr;
}

bool chapter_completed(const GlobalProgressionData& data, const std::string& chapter) {
    return std::any_of(data.completion_records.begin(), data.completion_records.end(),
                       [&](const auto& r) { return r.area == chapter && r.count > 0; });
}

// Beanies' own draws.
Random& beanies_rng(GlobalProgressionData& data) { return data.npcs[NPC::Beanies].rng; }

}  // namespace

// The name enters the list once. The item is inserted only when the quest starts here, so a
// repeated call does not double it; with `give` false nothing but the list changes.
void GlobalProgressionData::UnlockQuestItem(const std::string& name, bool give) {
    const bool quest_started = holds(active_item_quests, name);
    if (!quest_started) active_item_quests.push_back(name);
    if (!give) return;
    items::Inventory* inventory = inventory_of(*this);
    if (!quest_started && inventory) inventory->insert_item(Equipment(name), items::Inventory::kStorage, -1);
    // For a quest that was already active this is what brings back an item missing from the
    // storage.
    FixQuestItems();
}

void GlobalProgressionData::CompleteItemQuest(const std::string& name, bool repair) {
    // An entry without the field reads as "invalid" and so matches no quest of another name.
    for (const RukObject& entry : progression_unlocks)
        if (entry.child("complete_item_quest").get_string_or("invalid") == name) RunUnlockEntry(entry, false);
    // The position is looked up only after the entries have run, because they may change the list.
    if (auto at = std::find(active_item_quests.begin(), active_item_quests.end(), name); at != active_item_quests.end())
        active_item_quests.erase(at);
    // Without the repair the quest's item stays in the storage for now. A legacy quest item left
    // that way is removed as a stray by the next FixQuestItems.
    if (repair) FixQuestItems();
}

// Runs the entries for the failure only; taking the quest off the active list is left to the
// caller, as FixQuestItems does.
void GlobalProgressionData::FailItemQuest(const std::string& name) {
    for (const RukObject& entry : progression_unlocks)
        if (entry.child("fail_item_quest").get_string_or("invalid") == name) RunUnlockEntry(entry, false);
}

// Brings the storage in line with the active quests in three steps: it notes which quests have an
// item and which items are stray, settles the quests without one, and only then changes the
// inventory. Without an inventory no quest is failed or mended.
void GlobalProgressionData::FixQuestItems() {
    items::Inventory* inventory = inventory_of(*this);
    if (inventory == nullptr) return;
    auto is_quest = [](const Equipment& e) { return e.IsQuestItem(); };
    std::set<std::string> with_item;
    // Ids are kept instead of pointers, since the items are removed later, after the scan has
    // ended.
    std::vector<int64_t> stray;
    for (const Equipment* item : inventory->get_items(items::Inventory::kStorage)) {
        const std::string quest = quest_name(*item);
        if (holds(active_item_quests, quest)) {
            // Any item of an active quest counts as its item, so that a quest whose item the data
            // does not mark as a legacy quest item is not given a new one at every repair.
            with_item.insert(quest);
        } else if (item->IsLegacyQuest()) {
            stray.push_back(item->id);
        }
    }
    std::vector<std::string> missing;
    // The index moves on only when the quest stays in the list. After an erase the next quest has
    // slid into the same place and would be skipped by an increment.
    for (size_t i = 0; i < active_item_quests.size();) {
        // A copy, because failing the quest and erasing it may move or destroy the element in the
        // list.
        const std::string quest = active_item_quests[i];
        if (with_item.count(quest) != 0) {
            ++i;
            continue;
        }
        const RukObject& definition = cats::item_definition(quest);
        // A failable quest whose item is gone is lost for good; the others get a new item below.
        if (definition.type == RukObject::Type::Object && definition.child("failable").get_bool_or(false)) {
            FailItemQuest(quest);
            // The quest's entries may have moved the list; the quest itself leaves it once.
            if (auto at = std::find(active_item_quests.begin(), active_item_quests.end(), quest);
                at != active_item_quests.end())
                active_item_quests.erase(at);
            continue;
        }
        missing.push_back(quest);
        ++i;
    }
    for (int64_t item_id : stray) inventory->remove(item_id);
    for (const std::string& quest : missing) inventory->insert_item(Equipment(quest), items::Inventory::kStorage, -1);
    std::vector<int64_t> order;
    // Read again after the removals and insertions, so that the order holds the new items and none
    // of the removed ones.
    for (const Equipment* item : inventory->get_items(items::Inventory::kStorage, is_quest, true)) order.push_back(item->id);
    inventory->set_order(order, 0);
}

// Returns the item as it lies in the inventory, or null when the pool has nothing to offer or
// there is no inventory. The destination is drawn before the item from the same generator, so
// changing the order of the draws changes the results.
Equipment* GlobalProgressionData::GenerateSideQuestItem(const std::string& pool, const std::string& destination) {
    const RukObject& info = NPCFavor::FavorData().child("beanies_questinfo");
    std::string chapter = destination;
    if (chapter == "auto") {
        std::vector<std::string> candidates;
        for (const RukObject& place : info.child("destinations")) {
            // A place qualifies once its chapter is completed. If it has a prerequisite, that name
            // must be either a completed chapter as well or a save property that is not zero.
            if (!chapter_completed(*this, place.name)) continue;
            const RukObject& prereq = info.child("prereqs").child(place.name);
            if (prereq.exists()) {
                const std::string need = prereq.get_string_or("");
                const bool flag = save_file && save_file->GetIntProperty(need, 0) != 0;
                if (!chapter_completed(*this, need) && !flag) continue;
            }
            candidates.push_back(place.name);
        }
        // The product is cut down to an index: with 3 candidates a draw of 0.5 gives 1.5 and so
        // the second one. Without candidates no number is drawn.
        chapter = candidates.empty() ? std::string("caves")
                                     : candidates[size_t(random_unit(beanies_rng(*this)) * double(candidates.size()))];
    }
    const RukObject& names = info.child(pool);
    // The first draw avoids both the items handed out lately and those of open quests.
    const RukObject* drawn = &names.random_item_where(
        [&](const RukObject& n) {
            const std::string name = n.get_string_or("");
            return !holds(recent_side_quest_items, name) && !holds(open_side_quests, name);
        },
        beanies_rng(*this));
    if (!drawn->exists()) {
        // The recent items are allowed again, the open ones are not. With a, b and c all recent
        // and c still open, the choice is a or b, and the recent list starts over with the one
        // chosen.
        drawn = &names.random_item_where([&](const RukObject& n) { return !holds(open_side_quests, n.get_string_or("")); },
                                         beanies_rng(*this));
        recent_side_quest_items.clear();
    }
    items::Inventory* inventory = inventory_of(*this);
    if (!drawn->exists()) {
        // Beanies has nothing to send out: the reward gives no quest, and the game goes on.
        Logger::warning("data/npc_favor_unlocks.ruk: beanies_questinfo." + pool + ": No valid beanies item in pool: " + pool,
                        "auto");
        return nullptr;
    }
    if (inventory == nullptr) return nullptr;
    const std::string name = drawn->get_string_or("");
    Equipment item(name);
    const auto& ids = content::spawn_content().chapter_ids;
    const auto found_hint = ids.find(chapter);
    // The destination is kept as a small index, 0 for a chapter without an id; CompleteSideQuest
    // turns it back into a name to find the pay.
    item.hint_destination = uint8_t(found_hint == ids.end() ? 0 : found_hint->second);
    inventory->insert_item(item, items::Inventory::kStorage, -1);
    recent_side_quest_items.push_back(name);
    open_side_quests.push_back(name);
    // The local item ends with this function, so the stored one is looked up by its id.
    return inventory->find_item(item.id);
}

void GlobalProgressionData::CompleteSideQuest(const Equipment& handed_in) {
    // The argument may refer to an item inside the inventory, which is changed below while its
    // name and id are still needed, hence the copy.
    const Equipment item = handed_in;
    const std::string quest = quest_name(item);
    CloseSideQuest(quest);
    SetAchievement("beaniesquest_complete_" + quest);
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    const auto& names = content::spawn_content().chapter_names;
    // The index is checked against the table before it is used.
    const std::string chapter = item.hint_destination < names.size() ? names[item.hint_destination] : std::string();
    const RukObject& pay = NPCFavor::FavorData().child("beanies_questinfo").child("destinations").child(chapter);
    // A destination without a pay of its own is worth 100. The coins do not depend on the item
    // inventory, so they are paid before it is tested.
    if (campaign && campaign->house_inventory) campaign->house_inventory->GrantGold(pay.get_int_or(100));
    items::Inventory* inventory = inventory_of(*this);
    if (inventory == nullptr) return;
    const RukObject& reward = cats::item_definition(item.name).child("quest_reward_item");
    if (reward.exists()) inventory->insert_item(Equipment(reward.get_string_or("")), items::Inventory::kStorage, -1);
    inventory->remove(item.id);
}

void GlobalProgressionData::CloseSideQuest(const std::string& name) {
    if (auto at = std::find(open_side_quests.begin(), open_side_quests.end(), name); at != open_side_quests.end())
        open_side_quests.erase(at);
}

// Gives the first open quest, in list order, that has no item in the storage or the trash, or an
// empty string when none is lost. An item in the trash still counts as kept.
std::string GlobalProgressionData::FindLostSideQuest() {
    items::Inventory* inventory = inventory_of(*this);
    for (const std::string& quest : open_side_quests) {
        bool kept = false;
        if (inventory)
            for (const auto* where : {&inventory->storage, &inventory->trash})
                for (const auto& [item_id, item] : *where) kept = kept || quest_name(item) == quest;
        if (!kept) return quest;
    }
    return {};
}

}  // namespace brennic::director
