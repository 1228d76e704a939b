// One item record: what a cat wears in a slot and what the inventory and the saves keep. The
// default record is an empty slot. Only the record lives here; what items do is built with the
// items subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

class CatData;

struct Equipment {
    // Flag bits.
    static constexpr int32_t kTemporary = 1 << 0;
    // Bits 1 and 2 are set on every new item; innate items clear them.
    static constexpr int32_t kDefaultBit1 = 1 << 1;
    static constexpr int32_t kDefaultBit2 = 1 << 2;
    static constexpr int32_t kInnate = 1 << 3;
    static constexpr int32_t kCursedMark = 1 << 4;
    static constexpr int32_t kBroken = 1 << 5;
    static constexpr int32_t kCursedMark2 = 1 << 7;

    // Kinds (Equipment::Kind), the slot index of the five worn kinds.
    static constexpr int32_t kHead = 0, kFace = 1, kNeck = 2, kWeapon = 3, kTrinket = 4, kModifier = 5,
                             kOtherKind = 6;

    // This run's id; -1 is an empty slot.
    int64_t id = -1;
    // The definition's name in the content's items.
    std::string name;
    std::string str_aux;
    // Uses left; negative is unlimited.
    int32_t durability = -1;
    int32_t aux = 0;
    int32_t flags = 6;
    int32_t sort_order = 9999999;
    uint8_t hint_destination = 255;
    int32_t storage_state = 0;

    Equipment() = default;
    // A new item of a definition, with a new id from the item counter.
    explicit Equipment(std::string item_name);

    bool empty() const { return id == -1 || name.empty(); }
    bool operator==(const Equipment&) const = default;

    // What the item's definition says of it (game/rules/items/EquipmentRules.cpp).
    // The definition's "kind" as a kind number.
    int32_t GetKind() const;
    // An empty slot, or an item whose definition says weightless.
    bool IsWeightless() const;
    bool IsIndestructible() const;
    bool IsQuestItem() const;
    // A cursed definition or one of the two cursed flag bits.
    bool IsCursed() const;
    // Whether the item stays on without force: force_sticky always; sticky or cursed unless the
    // wearer's effects exempt it (ParasitesArentCursed for parasites, CanRemoveCursedItems for
    // cursed items).
    bool IsSticky(const CatData* wearer) const;
    // Fragile or cursed items break when taken off, unless the wearer's effects exempt them;
    // quest items never do.
    bool BreaksWhenRemoved(const CatData* wearer) const;
};

// The item id counter: the last id handed out. Items get a new id each time they are made or
// loaded, so ids are unique within one run only.
int64_t next_item_id();
void set_last_item_id(int64_t value);
int64_t last_item_id();

}  // namespace brennic
