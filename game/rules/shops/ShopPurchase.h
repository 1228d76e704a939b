// Buying a stock entry: the purse is checked, the entry given out (an item into the backpack or
// the storage, a level-up to one of the lowest-levelled cats, a familiar to the party, food or
// coins, a house's furniture or blank collar), then paid for, and the campaign saved, so the coins and what they bought are written
// in one commit. Whatever cannot be given refuses the purchase before anything is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/shops/ShopItem.h"
#include "game/rules/shops/Uses.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::shops {

// The most items the backpack holds: the largest grid an item screen lays out (20 x 20).
inline constexpr size_t kBackpackCapacity = 400;

enum class Refusal : int32_t {
    None,
    SoldOut,
    CantAfford,
    BackpackFull,
    // Blank collars are a house's; on an adventure there is nowhere to keep one.
    BlankCollarOnAdventure,
    NoLevelUpCandidate,
    // An Empty entry, or one of a kind this shop has nowhere to give (the house's furniture and
    // blank collars while the campaign keeps no house).
    NothingToGive,
};

// The message for the log and the screen's line, naming the shop and the entry.
std::string refusal_message(Refusal why, const std::string& shop, const ShopItem& entry);

// One open shop's stock as the screen sells it.
struct ShopState {
    std::string name;
    std::vector<ShopItem> stock;
    bool house_shop = false;
    // Purchases left before the rest of the stock locks; -1 without a limit.
    int32_t pick_n = -1;
};

struct PurchaseHooks {
    // A level-up was bought: the screen for one of the candidates opens (drawn by the caller).
    std::function<void(std::vector<cats::CatData*> candidates)> level_up;
};

// The coins of the purse the shop is paid from: the house's gold in a house shop, else the run's.
int32_t purse(QuilDirector& director, bool house_shop);

// The cats a level-up may go to: those of the smallest priority (their level; 999999 for a cat
// that may not level up; 100 less with "AlwaysChosenForLevelUp"), in party order.
std::vector<cats::CatData*> level_up_candidates(const std::vector<cats::CatData*>& cats);

// Buys the entry at `index` of the stock. On Refusal::None the entry was given, paid for, its
// stock lowered (and the rest locked when pick_n ran out) and the campaign saved; on any other
// nothing changed.
Refusal BuyItem(QuilDirector& director, ShopState& shop, size_t index, const PurchaseHooks& hooks);

}  // namespace brennic::shops
