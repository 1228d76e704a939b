// The NPCs' sequences (queued, reset, played to the end) and the NPC events of the progress
// record that are not rewards: favour added, Tracy's idol pool filled, the day's blank collar
// classes rolled.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/shops/ShopStock.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

// Indexed by the NPC value, so the order must follow the enum, with one file for each value below
// NPC_COUNT.
constexpr const char* kScriptFiles[] = {
    "data/npc_scripts/beanies_progression.ruk", "data/npc_scripts/butch_progression.ruk",
    "data/npc_scripts/tink_progression.ruk",    "data/npc_scripts/frank_progression.ruk",
    "data/npc_scripts/jack_progression.ruk",    "data/npc_scripts/tracy_progression.ruk",
    "data/npc_scripts/organ_progression.ruk",   "data/npc_scripts/steven_progression.ruk",
};

// Does not check npc, which must be from 0 to NPC_COUNT - 1, as in the loop of ResolveSequenceNpc.
bool holds_sequence(int32_t npc, const std::string& name) {
    // A missing script file is one without sequences; so is one that does not parse, which the
    // dialogue names when it opens it.
    std::string named_by_the_dialogue;
    const auto script = get_ruk_collecting(kScriptFiles[npc], named_by_the_dialogue);
    return script && script->object.child("sequences").child(name).exists();
}

// Jack's house shop: rolled again on a Sunday, or at once when its size is not what his shop level
// gives (an empty stock waits for Sunday); always exactly level + 2 entries.
void restock_jack(GlobalProgressionData& data, QuilDirector& campaign) {
    // A negative shop level counts as 0, so the stock has at least 2 entries; level 3 gives 5.
    const size_t size = size_t(std::max(data.npcs[NPC::Jack].shop_level, 0) + 2);
    std::vector<shops::ShopItem>& stock = data.jack_shop_stock;
    const bool wrong_size = !stock.empty() && stock.size() != size;
    if (!wrong_size && campaign.GetCalendarDate(0).weekday != 0) return;
    const RukObject& definition = content::spawn_content().shops.child("JackShop");
    stock = shops::RollStock(definition, 0.0, {}, "breakdown", shops::stock_services(campaign), thread_random);
    // The roll may return another number of items; without this the next daily update would see a
    // wrong size and roll again before Sunday.
    stock.resize(size);
    data.jack_shop_restocked = true;
}

// Tracy's house shop, rolled every day: a richer breakdown and more luck as her shop grows, her
// special day on Saturdays, and one of her special orders last.
void restock_tracy(GlobalProgressionData& data, QuilDirector& campaign) {
    const int32_t level = data.npcs[NPC::Tracy].shop_level;
    const char* name = campaign.GetCalendarDate(0).weekday == 6 ? "TracyHouseShopSpecialDay" : "TracyHouseShop";
    const char* breakdown = level >= 15  ? "breakdown4"
                            : level >= 10 ? "breakdown3"
                            : level >= 5  ? "breakdown2"
                                          : "breakdown";
    // Luck grows by 0.25 a level and stops at 5 from level 20 on. Level 7 gives 1.75 together with
    // breakdown2.
    const float luck = 5.0f * std::min(1.0f, std::max(0.0f, 0.05f * float(level)));
    const RukObject& definition = content::spawn_content().shops.child(name);
    std::vector<shops::ShopItem>& stock = data.tracy_house_shop_stock;
    stock = shops::RollStock(definition, double(luck), {}, breakdown, shops::stock_services(campaign), thread_random);
    std::vector<shops::ShopItem>& special = data.tracy_special_items;
    // The order offered is the last in the list, so shuffling picks a new one. With the keep flag
    // set the list stays as it is, and whatever stands last is offered again.
    if (!data.keep_tracy_special_order)
        for (size_t i = special.size(); i > 1; --i) std::swap(special[i - 1], special[size_t(random_index(int(i), thread_random))]);
    if (!special.empty()) {
        // The cut leaves room for the special order as the sixth entry at most. Without special
        // orders the rolled stock keeps its full length.
        if (stock.size() > 5) stock.resize(5);
        stock.push_back(special.back());
    }
    // The flag holds for one roll only; it has to be set again to keep the order for another day.
    data.keep_tracy_special_order = false;
    data.tracy_shop_restocked = true;
}

}  // namespace

// A given NPC is returned unchecked; only NPC_AUTO starts a search through the script files. The
// first file in enum order that holds the name wins, and a name found in none gives NPC_AUTO back,
// which CurrentNPCSequence answers for no character.
int32_t GlobalProgressionData::ResolveSequenceNpc(int32_t npc, const std::string& name) {
    if (npc != NPC::NPC_AUTO) return npc;
    int32_t found = NPC::NPC_AUTO;
    for (int32_t i = 0; i < NPC::NPC_COUNT; ++i) {
        if (!holds_sequence(i, name)) continue;
        if (found != NPC::NPC_AUTO) {
            // Which NPC plays it cannot be told: the second file is passed over.
            Logger::warning(std::string(kScriptFiles[i]) + ": sequence " + name + ": NPC Sequence " + name +
                                " exists on multiple different NPCs, please specify which (" + kScriptFiles[found] +
                                " keeps it)",
                            "auto");
            continue;
        }
        found = i;
    }
    return found;
}

// An entry is the resolved NPC together with the name, and it is queued at most once. One already
// finished is not queued again until ResetNPCUnlockSequence has taken it off the finished list.
void GlobalProgressionData::TriggerNPCUnlockSequence(int32_t npc, const std::string& name) {
    const NpcSequence entry{ResolveSequenceNpc(npc, name), name};
    if (std::find(finished_npc_sequences.begin(), finished_npc_sequences.end(), entry) != finished_npc_sequences.end())
        return;
    if (std::find(queued_npc_sequences.begin(), queued_npc_sequences.end(), entry) != queued_npc_sequences.end()) return;
    queued_npc_sequences.push_back(entry);
}

// Resolves the NPC in the same way as TriggerNPCUnlockSequence, so that the entry equals the one
// queued there. With keep_finished a waiting sequence is dropped, but one already played stays
// barred from the queue.
void GlobalProgressionData::ResetNPCUnlockSequence(int32_t npc, const std::string& name, bool keep_finished) {
    const NpcSequence entry{ResolveSequenceNpc(npc, name), name};
    if (!keep_finished) std::erase(finished_npc_sequences, entry);
    std::erase(queued_npc_sequences, entry);
}

// The order of the tests is the priority: for Beanies a completed quest, then a lost one; after
// that a waiting reward, and last the queue. Nothing is removed here, so the same name comes back
// until the state behind it changes.
std::string GlobalProgressionData::CurrentNPCSequence(int32_t npc) {
    if (npc < 0 || npc >= NPC::NPC_COUNT) return {};
    // Without a live campaign the inventory test is left out and the others still run.
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    if (npc == NPC::Beanies && campaign && campaign->inventory) {
        for (const auto& [item_id, item] : campaign->inventory->items.storage)
            if (item.flags & content::SpawnDatabase::kQuestCompleteFlag) return "beanies_quest_complete";
    }
    if (npc == NPC::Beanies && !FindLostSideQuest().empty()) return "beanies_quest_fail";
    // A reward's sequence carries the name of the favour level that earned it.
    if (npcs[size_t(npc)].reward_ready) return NPCFavor::CurrentLevel(*this, npc).name;
    // The oldest queued entry of this character comes first; those of others are passed over.
    for (const NpcSequence& s : queued_npc_sequences)
        if (s.npc == npc) return s.name;
    return {};
}

// Only queued entries are moved to the finished list. Quest and reward names come from
// CurrentNPCSequence without being queued, so for them this normally does nothing. The NPC is not
// resolved here, so it must be the one the entry was queued under.
void GlobalProgressionData::FinishNPCSequence(int32_t npc, const std::string& name) {
    const NpcSequence entry{npc, name};
    auto at = std::find(queued_npc_sequences.begin(), queued_npc_sequences.end(), entry);
    if (at == queued_npc_sequences.end()) return;
    // The rename can come again whenever the owner's name changes.
    if (name != "organ_rename") finished_npc_sequences.push_back(entry);
    queued_npc_sequences.erase(at);
}

void GlobalProgressionData::AddFavor(int32_t npc, const cats::CatData* cat, int32_t amount) {
    if (npc < 0 || npc >= NPC::NPC_COUNT) return;
    NpcProgress& rec = npcs[size_t(npc)];
    hold_add(rec.favor, amount);
    // With 8 favour, 3 added and 10 asked for, 11 reaches the mark and the reward is ready. The
    // surplus of 1 is not carried over, since AdvanceLevel sets the favour to 0. A level that
    // names no favour asks for 0.
    if (rec.favor >= NPCFavor::CurrentLevel(*this, npc).child("favor").get_int_or(0)) rec.reward_ready = true;
    if (cat == nullptr || npc != NPC::Beanies) return;
    // His needle teaches a skill at its first level, whatever level the cat had reached.
    for (const std::string& ability : cat->abilities.spells)
        if (ability != "None") donated_abilities.push_back(cats::cat_content().BaseAbilityName(ability));
    // Only the two passive slots are donated, not the disorder slots that share the array.
    // Passives keep their name as it stands, while spells are reduced to the base name.
    for (int slot : {cats::CatAbilitySlots::kPassive0, cats::CatAbilitySlots::kPassive1})
        if (const std::string& passive = cat->abilities.passive_slots[size_t(slot)].name; passive != "None")
            donated_passives.push_back(passive);
}

// Both lists must be empty, so a pool that has run out is not filled again while given idols are
// still listed. The order is fixed by one shuffle at filling.
void GlobalProgressionData::RefillTracyIdols(Random& rules) {
    if (!tracy_idol_pool.empty() || !tracy_idols_given.empty()) return;
    for (const RukObject& idol : NPCFavor::FavorData().child("tracy_idols")) tracy_idol_pool.push_back(idol.get_string_or(""));
    random_shuffle(tracy_idol_pool, rules);
}

// Yesterday's classes are always dropped. A roll of 0.1 or more picks a class for each collar on
// its own; a lower one picks a single class for all of them.
void GlobalProgressionData::RollBlankCollarClasses(int32_t blank_collars, Random& rules) {
    std::vector<std::string> candidates;
    if (save_file) candidates = save_file->GetUnlockedClasses(false);
    blank_collar_classes.clear();
    if (random_unit(rules) >= 0.1) {
        for (int32_t i = 0; i < blank_collars; ++i) blank_collar_classes.push_back(random_pick(candidates, rules));
    } else {
        const std::string one = random_pick(candidates, rules);
        // The max comes before the cast because a negative count would turn into a huge size_t.
        blank_collar_classes.assign(size_t(std::max(blank_collars, 0)), one);
    }
}

// Each list is emptied by std::exchange before its entries are worked through, so an entry added
// meanwhile waits for the next day and none is applied twice.
void GlobalProgressionData::ApplyQueuedNPCUpdates() {
    for (const std::string& flag : std::exchange(savefile_flags_tomorrow, {}))
        if (save_file) save_file->SetBoolProperty(flag, true);
    for (const std::string& key : std::exchange(npcs_to_unlock_tomorrow, {})) {
        // An unknown key gives NPC_COUNT and "auto" gives NPC_AUTO; the test below skips both,
        // which would otherwise index past the characters.
        const NPC::NPC npc = NPC::string_to_npc(key, "the NPCs to unlock tomorrow");
        if (npc < NPC::NPC_COUNT) npcs[size_t(npc)].unlocked = true;
    }
    // Only the name was stored, so the character is found through the script files.
    for (const std::string& name : std::exchange(sequences_to_trigger_tomorrow, {}))
        TriggerNPCUnlockSequence(NPC::NPC_AUTO, name);
}

// The order matters at both ends: queued unlocks are applied before anything looks at who is
// unlocked, and the clearing of Organ's queue comes last, after the rename may have been added.
void GlobalProgressionData::DailyNPCUpdate() {
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    // A day's pool aliases last until the next day.
    if (director) content::director_pools(director->context).clear_item_pool_aliases();
    ApplyQueuedNPCUpdates();
    if (campaign) {
        restock_jack(*this, *campaign);
        restock_tracy(*this, *campaign);
    }
    RefillTracyIdols(thread_random);
    // Without a campaign or a house inventory the count is 0, which leaves the class list empty.
    RollBlankCollarClasses(campaign && campaign->house_inventory ? campaign->house_inventory->blank_collars : 0,
                           thread_random);
    if (organname_set) {
        const Shell* shell = director ? director->context.shell : nullptr;
        const std::string persona = shell ? shell->persona_name() : std::string();
        // This can hold day after day while the names differ. The queue takes the entry only once,
        // and FinishNPCSequence keeps it off the finished list, so a later change of name can
        // queue it again.
        if (persona != organ_name && owner_is_current_user) TriggerNPCUnlockSequence(NPC::Organ, "organ_rename");
    }
    // While Organ is locked, its waiting sequences are dropped without being marked finished, so
    // they can be triggered again later. An unlock applied earlier in this update already counts
    // and keeps them.
    if (!npcs[NPC::Organ].unlocked)
        std::erase_if(queued_npc_sequences, [](const NpcSequence& s) { return s.npc == NPC::Organ; });
}

}  // namespace brennic::director
