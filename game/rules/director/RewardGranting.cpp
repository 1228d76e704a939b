// An NPC's favour reward cashed in: the level is finished, its achievement set, and every reward
// its data lists granted to the house, the storage, the save and the NPC's shops.
#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

constexpr const char* kFavourFile = "data/npc_favor_unlocks.ruk";

}  // namespace

// An index out of range or a reward not yet ready makes this do nothing. Otherwise the level is
// closed first and its rewards are handed out afterwards, in the order the data lists them.
void GlobalProgressionData::CacheInReward(int32_t npc) {
    if (npc < 0 || npc >= NPC::NPC_COUNT || !npcs[size_t(npc)].reward_ready) return;
    // The rewards are those of the level taken before it is finished.
    const RukObject level = NPCFavor::CurrentLevel(*this, npc);
    // From here on the NPC's current level may be another one, so the achievement, the log text
    // and the loop below all read the `level` taken above.
    NPCFavor::AdvanceLevel(*this, npc);
    SetAchievement(level.name);
    // Without a director or a live campaign, house and inventory stay null. Each grant tests its
    // own receiver, so a missing one skips that reward alone, while the shop level and the
    // reputation count, kept in this object, are still raised.
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    HouseInventory* house = campaign ? campaign->house_inventory : nullptr;
    Inventory* inventory = campaign ? campaign->inventory : nullptr;
    const std::string where = std::string(kFavourFile) + ": " + NPCFavor::FavorDataName(npc) + "." + level.name;
    // A field whose name matches no branch is passed over, so a level may carry descriptive fields
    // beside its rewards.
    for (const RukObject& field : level) {
        const std::string& kind = field.name;
        if (kind == "house_upgrade") {
            if (house) house->pending_upgrades.push_back(field.get_string());
        } else if (kind == "storage_expansion") {
            // The field's value is not read: its presence is worth one upgrade.
            if (house) hold_add(house->storage_upgrades, 1);
        } else if (kind == "shop_level_up") {
            hold_add(npcs[size_t(npc)].shop_level, field.get_int());
        } else if (kind == "food") {
            if (house) house->GrantFood(field.get_int());
        } else if (kind == "coins") {
            if (house) house->GrantGold(field.get_int());
        } else if (kind == "set_savefile_flag") {
            if (save_file) save_file->CacheIntProperty(field.get_string(), 1);
        } else if (kind == "rep_reward_count") {
            hold_add(npcs[size_t(npc)].rep_reward_count, field.get_int());
        } else if (kind == "gift_item") {
            // Two names do not stand for items themselves: the needle of Beanies is built from
            // donated skills, and "disorder_needle" is stored as "LearnDisorder". The first is
            // called even with a null inventory, because it also empties the donation lists.
            const std::string name = field.get_string();
            if (name == "beanies_ability_needle")
                GiveBeaniesNeedle(inventory);
            else if (inventory)
                inventory->add_item(name == "disorder_needle" ? "LearnDisorder" : name, items::Inventory::kStorage);
        } else if (kind == "gift_item_from_pool") {
            // The roll gives an empty name when there is no campaign or no engine to roll with,
            // and the test below keeps a nameless item out of the storage.
            const std::string item = RollRewardItem(field.get_string_or(""));
            if (inventory && !item.empty())
                inventory->items.insert_item(items::Equipment(item), items::Inventory::kStorage, -1);
        } else if (kind == "generate_beanies_quest") {
            // With "auto" the destination is picked among the chapters already completed.
            GenerateSideQuestItem(field.get_string_or(""), "auto");
        } else if (kind == "tracy_special_item") {
            AddTracySpecialItem(field, where);
        }
    }
}

void GlobalProgressionData::AddTracySpecialItem(const RukObject& field, const std::string& where) {
    shops::ShopItem entry;
    const std::string type = field.child("type").get_string_or("");
    if (type == "autofeeder" || type == "special_foodbox") {
        entry.kind = shops::ShopItemKind::Furniture;
        entry.name = type;
    } else if (type == "random_unique_idol") {
        // The refill comes before the test for emptiness, so the pool is found empty only if
        // refilling it brought nothing.
        RefillTracyIdols(thread_random);
        // A pool given out in full is a mistake of the data: the reward is passed over.
        if (tracy_idol_pool.empty()) {
            Logger::warning(where + ": unlocked a tracy idol but the idol list was empty", "auto");
            return;
        }
        // The idol is taken from the back of the pool and its name is copied before pop_back
        // destroys it. With a pool of a, b the shop gets b, b joins the given ones, and a is left.
        entry.kind = shops::ShopItemKind::Furniture;
        entry.name = tracy_idol_pool.back();
        tracy_idols_given.push_back(entry.name);
        tracy_idol_pool.pop_back();
    } else if (type == "blankcollar") {
        entry.kind = shops::ShopItemKind::BlankCollar;
    } else if (type == "bonus_rare_item") {
        entry.kind = shops::ShopItemKind::Item;
        entry.name = RollRewardItem("tracy_houseshop_bonusrare");
        entry.item = items::Equipment(entry.name);
        // The amount is also the mark by which the search below recognises a waiting bonus item,
        // so no other entry of kind Item may use the same amount.
        entry.amount = kBonusRareAmount;
    }
    entry.cost = field.child("cost").get_int_or(0);
    // The counter is raised first and then read: at 4, the entry gets 5. An entry that replaces a
    // waiting one gets a new serial too.
    entry.serial = ++shop_item_serial;
    // One bonus rare item waits at a time: a new one takes the place of the one not yet bought.
    if (type == "bonus_rare_item") {
        auto waiting = std::find_if(tracy_special_items.begin(), tracy_special_items.end(), [](const shops::ShopItem& e) {
            return e.kind == shops::ShopItemKind::Item && e.amount == kBonusRareAmount;
        });
        if (waiting != tracy_special_items.end()) {
            *waiting = entry;
            return;
        }
    }
    tracy_special_items.push_back(entry);
}

void GlobalProgressionData::GiveBeaniesNeedle(Inventory* inventory) {
    struct Skills {
        std::vector<std::string> abilities, passives;
        // A list weighs by being filled, not by its length: with five abilities and one passive
        // the odds are still 2 to 1, an ability in two draws of three.
        double ability_weight() const { return abilities.empty() ? 0.0 : 2.0; }
        double total() const { return ability_weight() + (passives.empty() ? 0.0 : 1.0); }
    };
    Skills of_class, colorless;
    // A definition that names no class (or no scalar one) counts as colourless.
    auto colourless = [](const RukObject& klass) { return klass.get_string_or("Colorless") == "Colorless"; };
    const cats::CatContent& content = cats::cat_content();
    for (const std::string& ability : donated_abilities)
        (colourless(content.ability_definitions.child(ability).child("meta").child("class")) ? colorless : of_class)
            .abilities.push_back(ability);
    for (const std::string& passive : donated_passives)
        (colourless(cats::passive_definition(passive).child("class")) ? colorless : of_class).passives.push_back(passive);
    // The names are already copied into the two pools, so the draw below does not need the lists.
    // They are emptied even when no needle can be given.
    donated_abilities.clear();
    donated_passives.clear();
    // Colourless skills are taught only when no cat left him a skill of a class.
    const Skills& pool = of_class.total() > 0 ? of_class : colorless;
    // A total of zero must leave here, since it is the divisor of the next line.
    if (pool.total() <= 0 || inventory == nullptr) return;
    const bool ability = random_unit(thread_random) < pool.ability_weight() / pool.total() && !pool.abilities.empty();
    items::Equipment* needle = inventory->add_item(ability ? "LearnAbility" : "LearnPassive", items::Inventory::kStorage);
    if (needle != nullptr) needle->str_aux = random_pick(ability ? pool.abilities : pool.passives, thread_random);
}

std::string GlobalProgressionData::RollRewardItem(const std::string& pool) {
    // An empty result means that nothing could be rolled, which CacheInReward tests for before it
    // builds an item.
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    if (campaign == nullptr || campaign->troll_engine == nullptr) return {};
    return campaign->troll_engine->RollItemFromPool(pool, "any", nullptr, 0.0, thread_random);
}

}  // namespace brennic::director
