// Rolling a shop's stock from its definition (the content's "data/shops"): the breakdown names
// item groups and how many entries each gives, a group's entries are drawn by weight, and each
// becomes a priced ShopItem. Slots come from the definition's "stock_fill_order". Everything draws
// from the stream it is given, the rules stream in the running game, so a seeded roll repeats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/shops/ShopItem.h"
#include "game/rules/shops/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Random;
}  // namespace brennic

namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::shops {

// What a roll asks of the game around it.
struct StockServices {
    // The item an Item entry's "pool" names, drawn with the shop's luck.
    std::function<std::string(const RukObject& draw, double luck, Random& r)> roll_item;
    // The item definitions (their "rarity" prices an item) and the furniture pieces.
    const RukObject* items = nullptr;
    const RukObject* furniture = nullptr;
    std::function<int32_t(const std::string& piece, bool rare)> furniture_price;
    // How many rewards Jack has handed out: each makes a rare furniture piece likelier.
    int32_t jack_rep_reward_count = 0;
};

// The running game's: the director's item engine, its content and its progress.
StockServices stock_services(QuilDirector& director);

// The existing entries stay; the breakdown's positions past them are rolled. A missing breakdown
// key rolls nothing.
std::vector<ShopItem> RollStock(const RukObject& definition, double luck, std::vector<ShopItem> existing,
                                const std::string& breakdown, const StockServices& services, Random& r);
// One entry drawn from the group by weight (a missing group gives an Empty entry).
ShopItem roll_item(const RukObject& definition, const RukObject& group, double luck, const StockServices& services,
                   Random& r);
// Slots by "stock_fill_order" for the stock's size, else by position. An order list shorter than
// the stock is a data mistake: the message names the shop and the size (the entries past the list
// keep their positions); empty when there is none.
std::string assign_slots(const std::string& shop, const RukObject& definition, std::vector<ShopItem>& stock);
// A house shop rolls with no luck; any other with the difficulty's item luck and the party's.
double shop_luck(QuilDirector& director, bool house_shop);

}  // namespace brennic::shops
