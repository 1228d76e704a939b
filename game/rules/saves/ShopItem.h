// One entry of a shop's stock as the campaign keeps it between days (the NPCs' house shops, the
// organ grinder's take, special rewards) and its versioned byte form inside the progress record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/items/Equipment.h"
#include "game/rules/saves/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::saves {

// The numbers are stored in saves and keep their values.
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

// The kind of an item group's key in a shop definition; Empty for any other key.
ShopItemKind str_to_shop_item_kind(const std::string& key);

struct ShopItem {
    ShopItemKind kind = ShopItemKind::Empty;
    // Display slot 0..5.
    int32_t slot = 0;
    int32_t cost = 0;
    // Purchases left; 0 or less is sold out.
    int32_t stock = 1;
    // Item, familiar or furniture piece name.
    std::string name;
    // Food or coins given; for furniture 1 is a rare piece.
    int32_t amount = 0;
    Equipment item;
    // Filled by the shop screen, never saved.
    std::u16string display_name;
    bool mandatory = false;
    bool allow_duplicates = false;
    // Serial number of a special entry the progress record handed out; 0 for none.
    int32_t serial = 0;
};

constexpr int32_t kShopItemRecordVersion = 4;

// One function per direction pair: the stream's mode decides. Reading refuses a newer record.
void SerializeShopItem(ShopItem& entry, ByteStream& stream);
// An int64 count, then the records; reading replaces the list.
void SerializeShopItems(std::vector<ShopItem>& entries, ByteStream& stream);

}  // namespace brennic::saves
