/*
 * Turns stock entries into versioned records and back, and maps item group keys to kinds. The same
 * field sequence serves both directions: writing takes the current version and so passes all the
 * version gates, while reading replaces the version with the record's own and skips what that
 * version lacked. SerializeShopItems() puts a count before the records and runs them through
 * SerializeShopItem() one by one.
 */
#include "game/rules/saves/ShopItem.h"

#include <string>

#include "game/rules/saves/RecordFields.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"

namespace brennic::saves {

using record_fields::field;
using record_fields::reading;

ShopItemKind str_to_shop_item_kind(const std::string& key) {
    static constexpr std::pair<const char*, ShopItemKind> kKinds[] = {
        {"Item", ShopItemKind::Item},         {"LevelUp", ShopItemKind::LevelUp}, {"Familiar", ShopItemKind::Familiar},
        {"Furniture", ShopItemKind::Furniture}, {"Food", ShopItemKind::Food},       {"Coins", ShopItemKind::Coins},
        {"BlankCollar", ShopItemKind::BlankCollar},
    };
    for (const auto& [name, kind] : kKinds)
        if (key == name) return kind;
    return ShopItemKind::Empty;
}

void SerializeShopItem(ShopItem& entry, ByteStream& s) {
    int32_t version = kShopItemRecordVersion;
    field(s, version);
    if (reading(s)) check_record_version(s, "shop item", version, kShopItemRecordVersion);
    int32_t kind = int32_t(entry.kind);
    field(s, kind);
    if (reading(s)) entry.kind = ShopItemKind(kind);
    field(s, entry.slot);
    field(s, entry.cost);
    field(s, entry.stock);
    field(s, entry.name);
    if (version >= 2) field(s, entry.amount);
    SerializeEquipment(entry.item, s);
    field(s, entry.mandatory);
    if (version >= 4) field(s, entry.allow_duplicates);
    // This gate follows the one for version 4 because the order is that of the bytes, not of the
    // versions: a version 3 record goes from the mandatory flag straight to the serial.
    if (version >= 3) field(s, entry.serial);
}

void SerializeShopItems(std::vector<ShopItem>& entries, ByteStream& s) {
    int64_t count = int64_t(entries.size());
    field(s, count);
    if (!reading(s)) {
        for (ShopItem& entry : entries) SerializeShopItem(entry, s);
        return;
    }
    // The shortest record (version 1): five int32, an empty name, an absent item (its version and
    // present flag) and the mandatory flag.
    check_count_fits(s, "shop item list", count, 5 * 4 + 8 + 5 + 1);
    entries.clear();
    entries.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        // A new entry per record lets fields that an older version lacks keep their defaults: from
        // version 1, amount and serial stay 0 and allow_duplicates stays false.
        ShopItem entry;
        SerializeShopItem(entry, s);
        entries.push_back(std::move(entry));
    }
}

}  // namespace brennic::saves
