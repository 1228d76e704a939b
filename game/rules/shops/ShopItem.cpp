/*
 * Converts shop kinds to and from their keys and moves stock entries through a byte stream in
 * either direction. One table of kinds backs both lookups and also decides which stored kind
 * numbers a read accepts. A list is read as a count and then entry by entry, and a version, kind
 * or count that does not hold ends the read through the stream's failure.
 */
#include "game/rules/shops/ShopItem.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/rules/saves/RecordFields.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"

namespace brennic::shops {

namespace {

using saves::record_fields::field;
using saves::record_fields::reading;

// A new kind needs a row here as well as an enum value: without the row, SerializeShopItem() would
// write its number but refuse it on reading.
constexpr std::array<std::pair<ShopItemKind, std::string_view>, 8> kKinds{{
    {ShopItemKind::Empty, "Empty"},
    {ShopItemKind::Item, "Item"},
    {ShopItemKind::LevelUp, "LevelUp"},
    {ShopItemKind::Familiar, "Familiar"},
    {ShopItemKind::Furniture, "Furniture"},
    {ShopItemKind::Food, "Food"},
    {ShopItemKind::Coins, "Coins"},
    {ShopItemKind::BlankCollar, "BlankCollar"},
}};

[[noreturn]] void fail_read(ByteStream& stream, const std::string& message) {
    if (stream.checked) throw ByteStreamError(message, stream.read_pos);
    Logger::raise_error(message, "QuilSaveFile");
}

// The flag travels as a whole byte because a bool may hold nothing but 0 or 1; on reading, a byte
// such as 2 becomes true.
void flag(ByteStream& s, bool& value) {
    uint8_t byte = value ? 1 : 0;
    field(s, byte);
    if (reading(s)) value = byte != 0;
}

}  // namespace

ShopItemKind shop_item_kind(std::string_view key) {
    for (const auto& [kind, name] : kKinds)
        if (name == key && kind != ShopItemKind::Empty) return kind;
    return ShopItemKind::Empty;
}

std::string_view shop_item_kind_key(ShopItemKind kind) {
    for (const auto& [k, name] : kKinds)
        if (k == kind) return name;
    return "Empty";
}

void SerializeShopItem(ShopItem& entry, ByteStream& s) {
    int32_t version = kShopItemVersion;
    field(s, version);
    if (reading(s)) saves::check_record_version(s, "shop entry", version, kShopItemVersion);
    auto kind = static_cast<int32_t>(entry.kind);
    field(s, kind);
    if (reading(s)) {
        const bool known = std::any_of(kKinds.begin(), kKinds.end(),
                                       [kind](const auto& k) { return static_cast<int32_t>(k.first) == kind; });
        if (!known) fail_read(s, "shop entry has an unknown kind " + std::to_string(kind));
        entry.kind = static_cast<ShopItemKind>(kind);
    }
    field(s, entry.slot);
    field(s, entry.cost);
    field(s, entry.stock);
    field(s, entry.name);
    if (version >= 2) field(s, entry.amount);
    saves::SerializeEquipment(entry.item, s);
    flag(s, entry.mandatory);
    if (version >= 4) flag(s, entry.allow_duplicates);
    if (version >= 3) field(s, entry.serial);
}

void SerializeShopItems(std::vector<ShopItem>& list, ByteStream& s) {
    auto count = static_cast<int64_t>(list.size());
    field(s, count);
    if (!reading(s)) {
        for (ShopItem& entry : list) SerializeShopItem(entry, s);
        return;
    }
    // The smallest record (version 1, an empty name and an empty item) takes 34 bytes.
    constexpr int64_t kSmallestRecord = 34;
    // 340 bytes left admit 10 entries and refuse 11. Comparing with a quotient keeps a huge count
    // from overflowing a product, and failing here leaves the caller's list as it was.
    if (count < 0 || count > s.remaining() / kSmallestRecord)
        fail_read(s, "shop list counts " + std::to_string(count) + " entries in " + std::to_string(s.remaining()) +
                         " bytes");
    // From here on, an entry that throws leaves the list holding the entries read before it.
    list.clear();
    list.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        ShopItem entry;
        SerializeShopItem(entry, s);
        list.push_back(std::move(entry));
    }
}

}  // namespace brennic::shops
