/*
 * Builds a shop's stock from its definition. RollStock() walks the groups of a breakdown and has
 * roll_item() draw an entry for each open position, trying again on duplicates; assign_slots()
 * then works on a finished stock, since it looks up the slot order by the number of entries. The
 * luck and the content tables come in as arguments, which shop_luck() and stock_services() derive
 * from the director, so the rolling itself does not touch the campaign.
 */
#include "game/rules/shops/ShopStock.h"

#include <cmath>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::shops {

namespace {

bool is_scalar(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// Kind and name alone are compared. Two food entries have empty names and so count as duplicates
// even when their amounts differ. Listed entries that allow duplicates are passed over.
bool is_duplicate(const std::vector<ShopItem>& list, const ShopItem& candidate) {
    for (const ShopItem& e : list)
        if (!e.allow_duplicates && e.kind == candidate.kind && e.name == candidate.name) return true;
    return false;
}

}  // namespace

// The result borrows the troll engine and the content tables by pointer, so they must outlive it.
// Jack's reward count is copied and does not follow later changes.
StockServices stock_services(QuilDirector& director) {
    StockServices s;
    TrollEngine* troll = director.troll_engine;
    s.roll_item = [troll](const RukObject& draw, double luck, Random& r) {
        return troll != nullptr ? troll->RollItemFromDraw(draw, luck, r) : std::string(content::ItemPools::kGarbage);
    };
    s.items = &cats::cat_content().items;
    s.furniture = &content::spawn_content().furniture_effects;
    s.furniture_price = [](const std::string& piece, bool rare) { return content::SpawnDatabase::FurniturePrice(piece, rare); };
    // Each reward Jack has given makes a rarer piece more likely.
    if (director.progression != nullptr) s.jack_rep_reward_count = director.progression->npcs[size_t(NPC::Jack)].rep_reward_count;
    return s;
}

ShopItem roll_item(const RukObject& definition, const RukObject& group, double luck, const StockServices& services,
                   Random& r) {
    const RukObject& child = group.random_weighted_item(0.0, "weight", r);
    ShopItem e;
    e.kind = shop_item_kind(child.name);
    switch (e.kind) {
        case ShopItemKind::Item:
            e.name = services.roll_item ? services.roll_item(child.child("pool"), luck, r) : std::string();
            e.item = items::Equipment(e.name);
            break;
        case ShopItemKind::Familiar: e.name = child.child("pool").random_item(r).get_string_or(""); break;
        case ShopItemKind::Furniture:
            if (services.furniture != nullptr) {
                const RukObject& piece = services.furniture->random_item_where(
                    [](const RukObject& p) { return !p.child("special").get_bool_or(false); }, r);
                e.name = piece.name;
            }
            // The threshold grows with the rewards given: 0 for none, 0.01 for one, about 0.096
            // for ten. The 1 or 0 stored here also selects the rare price further down.
            e.amount = random_luck_roll(-luck, r) < 1 - std::pow(0.99, services.jack_rep_reward_count) ? 1 : 0;
            break;
        case ShopItemKind::Food:
        case ShopItemKind::Coins: e.amount = child.child("amount").get_int_or(5); break;
        default: break;
    }
    const RukObject& cost = child.child("cost");
    e.cost = cost.get_int_or(10);
    // A cost that is missing or not a plain value counts as "auto". Items are then priced by
    // rarity and furniture by piece; for other kinds the number read above stands, which is 10
    // when no cost is given.
    if ((is_scalar(cost) ? cost.get_string_or("") : std::string("auto")) == "auto") {
        if (e.kind == ShopItemKind::Item) {
            const std::string rarity =
                services.items != nullptr ? services.items->child(e.name).child("rarity").get_string_or("none") : "none";
            e.cost = definition.child("item_rarity_costs").child(rarity).get_int_or(10);
        } else if (e.kind == ShopItemKind::Furniture && services.furniture_price) {
            e.cost = services.furniture_price(e.name, e.amount != 0);
        }
    }
    e.stock = child.child("stock").get_int_or(1);
    e.mandatory = child.child("mandatory").get_bool_or(false);
    e.allow_duplicates = child.child("allow_duplicates").get_bool_or(false);
    return e;
}

// Positions run on across all groups, and existing entries occupy the first ones untouched. With 3
// existing entries and groups that repeat 2 and 4 times, positions 0 to 2 are skipped and 3 to 5
// are rolled, all from the second group.
std::vector<ShopItem> RollStock(const RukObject& definition, double luck, std::vector<ShopItem> existing,
                                const std::string& breakdown, const StockServices& services, Random& r) {
    std::vector<ShopItem> result = std::move(existing);
    int32_t position = 0;
    for (const RukObject& group_count : definition.child(breakdown)) {
        const int32_t count = group_count.get_int_or(0);
        const RukObject& group = definition.child("item_groups").child(group_count.name);
        for (int32_t i = 0; i < repetitions(count); ++i, ++position) {
            if (size_t(position) < result.size()) continue;
            ShopItem candidate;
            // The limit ends the search when a group has too few different entries; the last
            // candidate is then kept although it is a duplicate, so the position is still filled.
            for (int attempt = 0; attempt < 20; ++attempt) {
                candidate = roll_item(definition, group, luck, services, r);
                if (result.empty() || candidate.allow_duplicates || !is_duplicate(result, candidate)) break;
            }
            candidate.slot = position;
            result.push_back(std::move(candidate));
        }
    }
    return result;
}

// The returned text is empty unless the order is too short. An order of 3 slots for 5 entries
// places the first three as listed, gives entries 3 and 4 their own index, and reports the
// shortage once. Without an order for this size, index and slot are the same.
std::string assign_slots(const std::string& shop, const RukObject& definition, std::vector<ShopItem>& stock) {
    const RukObject& order = definition.child("stock_fill_order").child(std::to_string(stock.size()));
    std::string problem;
    for (size_t n = 0; n < stock.size(); ++n) {
        if (!order.exists()) {
            stock[n].slot = int32_t(n);
        } else if (int(n) < order.child_count()) {
            stock[n].slot = order.item(int(n)).get_int_or(int32_t(n));
        } else {
            stock[n].slot = int32_t(n);
            if (problem.empty())
                problem = "shop \"" + shop + "\": \"stock_fill_order\" \"" + std::to_string(stock.size()) + "\" gives " +
                          std::to_string(order.child_count()) + " slots for " + std::to_string(stock.size()) + " entries";
        }
    }
    return problem;
}

// House shops roll without luck; on an adventure the reward bonus and the party's bonus add up.
double shop_luck(QuilDirector& director, bool house_shop) {
    if (house_shop) return 0.0;
    return director.GetRewardModifiers().item_luck_bonus + director.GetPartyLuckBonus();
}

}  // namespace brennic::shops
