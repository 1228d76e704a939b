/*
 * Sells one stock entry at a time, with BuyItem() as the way in. It settles on a refusal first,
 * from the stock, the purse and then cannot_give(), while nothing has been changed. After that
 * give() hands the goods over, pay() takes the price and lowers the stock, and the campaign is
 * saved last so that the save covers both. give() relies on the checks in cannot_give(), so a
 * change to one kind usually concerns both switches.
 */
#include "game/rules/shops/ShopPurchase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::shops {

namespace {

// The smaller number wins. A level 7 cat with the effect scores -93 and goes ahead of a level 1
// cat without it, which scores 1. The effect does nothing for a cat that cannot level up, because
// that test returns first.
double level_up_priority(const cats::CatData& cat) {
    if (!cat.CanLevelUp()) return 999999.0;
    return double(cat.level) - (cat.HasEffect("AlwaysChosenForLevelUp", false) ? 100.0 : 0.0);
}

// Party ids without a cat are skipped, and a missing database gives an empty list, which
// cannot_give() reports as NoLevelUpCandidate.
std::vector<cats::CatData*> adventure_cats(QuilDirector& d) {
    std::vector<cats::CatData*> out;
    if (d.cat_database == nullptr) return out;
    for (int64_t id : d.party)
        if (cats::CatData* cat = d.cat_database->GetCat(id)) out.push_back(cat);
    return out;
}

// Why the entry cannot be given out here, before anything is taken.
Refusal cannot_give(QuilDirector& d, const ShopState& shop, const ShopItem& e) {
    // The null checks here are what allow give() to use the inventories and the progression
    // without testing them again. An item needs the run's inventory even in a house shop, since
    // storage and backpack both belong to it. The capacity matters for the backpack alone: with
    // 399 items one more fits, with 400 the purchase is refused.
    switch (e.kind) {
        case ShopItemKind::Item:
            if (d.inventory == nullptr) return Refusal::NothingToGive;
            if (!shop.house_shop && d.inventory->items.backpack.size() >= kBackpackCapacity) return Refusal::BackpackFull;
            return Refusal::None;
        case ShopItemKind::LevelUp:
            return level_up_candidates(adventure_cats(d)).empty() ? Refusal::NoLevelUpCandidate : Refusal::None;
        case ShopItemKind::Familiar: return Refusal::None;
        case ShopItemKind::Furniture:
            return shop.house_shop && d.house_inventory == nullptr ? Refusal::NothingToGive : Refusal::None;
        case ShopItemKind::Food:
        case ShopItemKind::Coins:
            return (shop.house_shop ? d.house_inventory == nullptr : d.inventory == nullptr) ? Refusal::NothingToGive
                                                                                              : Refusal::None;
        case ShopItemKind::BlankCollar:
            if (!shop.house_shop) return Refusal::BlankCollarOnAdventure;
            return d.house_inventory == nullptr || d.progression == nullptr ? Refusal::NothingToGive : Refusal::None;
        case ShopItemKind::Empty: break;
    }
    return Refusal::NothingToGive;
}

// The sum is made in 64 bits and then clamped, so 2147483647 plus 5 stays 2147483647 instead of
// overflowing.
int32_t added(int32_t held, int32_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(held) + n, INT32_MIN, INT32_MAX));
}

void give(QuilDirector& d, const ShopState& shop, ShopItem& e, const PurchaseHooks& hooks) {
    switch (e.kind) {
        case ShopItemKind::Item: {
            // Each unit bought is an item of its own: an entry in stock twice gives two.
            items::Equipment bought = e.item;
            bought.id = items::next_equipment_id();
            d.inventory->items.insert_item(bought, shop.house_shop ? items::Inventory::kStorage : items::Inventory::kBackpack,
                                           -1);
            break;
        }
        case ShopItemKind::LevelUp:
            // The hook runs before the price is taken and before the save. It must not resize the
            // shop's stock, because BuyItem() still holds a reference into that vector.
            if (hooks.level_up) hooks.level_up(level_up_candidates(adventure_cats(d)));
            break;
        case ShopItemKind::Familiar: d.companions.push_back(Companion{.name = e.name, .health = INT32_MAX, .created = 1}); break;
        case ShopItemKind::Food:
            if (shop.house_shop)
                d.house_inventory->GrantFood(e.amount);
            else
                d.inventory->GrantFood(e.amount);
            break;
        case ShopItemKind::Coins:
            // The run's coins are kept to their range after the price is taken (coins bought at
            // the top of the purse are worth their price), before anything is saved.
            if (shop.house_shop)
                d.house_inventory->GrantGold(e.amount);
            else
                d.inventory->coins = added(d.inventory->coins, e.amount);
            break;
        case ShopItemKind::Furniture:
            // A house's shop puts the piece into the house's stores (a non-zero amount: the rare
            // one), and the first piece bought may start Tink's tips.
            if (shop.house_shop) {
                d.house_inventory->AddFurniturePiece(e.name, e.amount != 0);
                if (d.progression != nullptr) d.progression->RunUnlockEntryByName("trigger_tink_tips", false);
            }
            break;
        case ShopItemKind::BlankCollar: {
            // The collar's class is drawn now, from the unlocked classes, as the night's do.
            d.house_inventory->blank_collars = added(d.house_inventory->blank_collars, 1);
            // With no class unlocked an empty string is stored, so the list of classes gains one
            // entry per collar bought in either case.
            const std::vector<std::string> pool = d.save.GetUnlockedClasses(false);
            d.progression->blank_collar_classes.push_back(pool.empty() ? std::string() : random_pick(pool, thread_random));
            break;
        }
        default: break;
    }
}

// The cost is widened before it is negated, so that even the smallest int32 has a valid negative.
void pay(QuilDirector& d, ShopState& shop, ShopItem& e) {
    if (shop.house_shop) {
        if (d.house_inventory) d.house_inventory->GrantGold(-int64_t(e.cost));
    } else if (d.inventory) {
        d.inventory->GrantCoins(-int64_t(e.cost));
    }
    e.stock -= 1;
    // A pick_n of -1 fails the first test and is never counted down. Going from 2 to 1 leaves the
    // stock open; going from 1 to 0 sets every entry's stock to 0, the one just bought included,
    // which makes them all sold out.
    if (shop.pick_n > 0 && --shop.pick_n == 0)
        for (ShopItem& other : shop.stock) other.stock = 0;
}

}  // namespace

// The name is added when there is one, so a nameless food entry reads: shop "X", entry Food in
// slot 2: sold out. Refusal::None gives an empty string.
std::string refusal_message(Refusal why, const std::string& shop, const ShopItem& entry) {
    std::string what = std::string(shop_item_kind_key(entry.kind));
    if (!entry.name.empty()) what += " \"" + entry.name + "\"";
    const std::string where = "shop \"" + shop + "\", entry " + what + " in slot " + std::to_string(entry.slot) + ": ";
    switch (why) {
        case Refusal::None: return {};
        case Refusal::SoldOut: return where + "sold out";
        case Refusal::CantAfford: return where + "costs " + std::to_string(entry.cost) + ", more than the purse holds";
        case Refusal::BackpackFull:
            return where + "the backpack is full (" + std::to_string(kBackpackCapacity) + " items); nothing was paid";
        case Refusal::BlankCollarOnAdventure:
            return where + "a blank collar cannot be bought on an adventure; nothing was paid";
        case Refusal::NoLevelUpCandidate: return where + "no cat of the party can level up; nothing was paid";
        case Refusal::NothingToGive: return where + "this shop has nothing to give it to; nothing was paid";
    }
    return where + "refused";
}

// A missing inventory counts as an empty purse. An entry that costs 0 still passes the price check
// then, and cannot_give() decides.
int32_t purse(QuilDirector& d, bool house_shop) {
    if (house_shop) return d.house_inventory ? d.house_inventory->house_gold : 0;
    return d.inventory ? d.inventory->coins : 0;
}

// The first pass finds the lowest priority and the second collects the cats that share it: levels
// 3, 2 and 2 give the last two cats. The small tolerance stands in for an exact comparison of
// doubles. An empty input gives an empty result, and the pointers must not be null.
std::vector<cats::CatData*> level_up_candidates(const std::vector<cats::CatData*>& cats) {
    double lowest = INFINITY;
    for (const cats::CatData* c : cats) lowest = std::min(lowest, level_up_priority(*c));
    std::vector<cats::CatData*> out;
    for (cats::CatData* c : cats)
        if (std::abs(level_up_priority(*c) - lowest) < 0.0001) out.push_back(c);
    return out;
}

Refusal BuyItem(QuilDirector& d, ShopState& shop, size_t index, const PurchaseHooks& hooks) {
    if (index >= shop.stock.size()) return Refusal::NothingToGive;
    ShopItem& e = shop.stock[index];
    Refusal why = Refusal::None;
    if (e.sold_out())
        why = Refusal::SoldOut;
    else if (purse(d, shop.house_shop) < e.cost)
        why = Refusal::CantAfford;
    else
        why = cannot_give(d, shop, e);
    // Sold out and too expensive are returned without a log line; the other refusals are logged
    // with the shop and the entry.
    if (why != Refusal::None) {
        if (why != Refusal::CantAfford && why != Refusal::SoldOut) Logger::log(refusal_message(why, shop.name, e), "Shop");
        return why;
    }
    give(d, shop, e, hooks);
    pay(d, shop, e);
    if (shop.house_shop)
        d.SaveAtHouse();
    else
        d.SaveAdventure();
    return Refusal::None;
}

}  // namespace brennic::shops
