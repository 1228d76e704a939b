// One entry of a shop's stock: what it gives, where it shows, its price and how often it can
// still be bought, with the save form the progression record and the house shops keep. The kind
// numbers are stored in saves and must not change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/items/Equipment.h"
#include "game/rules/shops/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::shops {

enum class ShopItemKind : int32_t {
    Empty = 0,
    Item = 1,
    LevelUp = 12,
    Familiar = 13,
    Furniture = 15,
    Food = 16,
    Coins = 17,
    BlankCollar = 18,
};

// The kind an item group's entry key names; any other key is Empty.
ShopItemKind shop_item_kind(std::string_view key);
// The key of a kind ("Empty" for Empty and for a number no kind has).
std::string_view shop_item_kind_key(ShopItemKind kind);

struct ShopItem {
    ShopItemKind kind = ShopItemKind::Empty;
    int32_t slot = 0;
    int32_t cost = 0;
    // Purchases left; 0 or less is sold out.
    int32_t stock = 1;
    // The item (Item), familiar character (Familiar) or furniture piece (Furniture).
    std::string name;
    // Food or coins given; for furniture 1 is the rare piece.
    int32_t amount = 0;
    items::Equipment item;
    // What the screen shows; never saved.
    std::u16string display_name;
    bool mandatory = false;
    bool allow_duplicates = false;
    // A special entry handed out by the progression record; 0 for none.
    int32_t serial = 0;

    bool sold_out() const { return stock <= 0; }
};

// The record's version this build writes.
inline constexpr int32_t kShopItemVersion = 4;

// One function for both directions, by the stream's mode. Reading refuses (through the stream's
// failure, so a checked stream throws) a version newer than this build writes or negative, and a
// kind that is none of the eight.
void SerializeShopItem(ShopItem& entry, ByteStream& stream);
// An 8-byte count, then the entries. The count is checked against the bytes left before anything
// is reserved, so a damaged count cannot ask for gigabytes.
void SerializeShopItems(std::vector<ShopItem>& list, ByteStream& stream);

}  // namespace brennic::shops
