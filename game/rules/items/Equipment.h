// One item as the inventory, the cats' equipment slots and the saves hold it. The default record
// is an empty slot. Only the record lives here; what items do is built with the items subsystem.
#pragma once

#include <cstdint>
#include <string>
#include "game/rules/items/Uses.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::items {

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
    static constexpr int32_t kSticky = 1 << 8;
    // Uses were once raised above the maximum: from then on the maximum is at least 9.
    static constexpr int32_t kExtended = 1 << 10;
    // Spends no uses and does not wear; lasts until the item comes home.
    static constexpr int32_t kNoWear = 1 << 11;
    // A quest item that may stay in the backpack; lasts until the item comes home.
    static constexpr int32_t kKept = 1 << 12;

    // Kinds (Equipment::Kind), the slot index of the five worn kinds.
    static constexpr int32_t kHead = 0, kFace = 1, kNeck = 2, kWeapon = 3, kTrinket = 4, kModifier = 5,
                             kOtherKind = 6;

    // The item's id for this run; -1 is an empty slot. Ids are not saved: loading gives new ones.
    int64_t id = -1;
    // The definition's name in the content's items.
    std::string name;
    // Names a passive or item for copy items.
    std::string str_aux;
    // Uses left; negative is unlimited.
    int32_t durability = -1;
    int32_t aux = 0;
    int32_t flags = 6;
    int32_t sort_order = 9999999;
    // Index of a hint destination in the content database; 255 none.
    uint8_t hint_destination = 255;
    int32_t storage_state = 0;

    Equipment() = default;
    // A new item of a definition, with a new id from the item counter and its uses and aux values
    // rolled from the definition (Generate).
    explicit Equipment(std::string item_name);

    bool empty() const { return id == -1 || name.empty(); }
    bool operator==(const Equipment&) const = default;

    // Fills the uses, aux number and aux text of a new item from its definition: a two-entry
    // "durability" is a range rolled with the rules stream, a number is taken as it is, anything
    // else is unlimited. A name without a definition gives the defaults.
    void Generate();

    // What the item's definition says of it (game/rules/items/EquipmentRules.cpp).
    // The definition's "kind" as a kind number.
    int32_t GetKind() const;
    // An empty slot, or an item whose definition says weightless.
    bool IsWeightless() const;
    bool IsIndestructible() const;
    // Marked broken, or worn down to durability 0 by an item whose definition lacks
    // "dont_destroy_on_0".
    bool ShouldBeDestroyed() const;
    bool IsQuestItem() const;
    // A quest item whose definition also says legacy_quest.
    bool IsLegacyQuest() const;
    // 0 no quest item, 1 a quest item of rarity "sidequest", 2 any other quest item.
    int32_t GetQuestCategory() const;
    // The definition's "rarity" ("none" without one) and its rank 0..11, a consumable rank just
    // below its plain one.
    std::string GetRarity() const;
    int32_t GetRarityRank() const;
    // Whether coming home from a run wears the item: never a modifier or an item that spends no
    // uses; else the definition's "degrade_after_adventure" when it has one; else every item but
    // a legacy quest item, a sticky one and a cursed one.
    bool DegradesAfterAdventure() const;
    // The item comes home from a run: the definition's "reset_aux_on_store",
    // "reset_str_aux_on_store" and "reset_durability_on_store" replace those values, a degrading
    // item wears one stage further (from worn to broken only by even chance, unless `sure_wear`),
    // and the marks that last for a run are cleared.
    void OnStore(bool sure_wear);
    // What storing the item at home makes of it, by the definition's "on_store": gold, a piece of
    // furniture, or the item itself. True when the item stays an item. The house must take what
    // the item turns into: while it cannot (no house is running), the item stays an item, so that
    // storing never loses it.
    bool ApplyStoreConversion();
    // "coins", "furniture" or "storage", by the same key.
    std::string GetStoreDestination() const;
    // The most uses the item holds: the definition's "max_durability", else from its
    // "durability" (the top of a range, plus one); any limited item holds at least 9 once
    // extended. Negative for an item of unlimited uses.
    int32_t GetMaxDurability() const;
    // Gives back uses, up to the maximum (a maximum of 1 counts as 9 when `allow_extend`); never
    // takes any, leaves an unlimited item alone, and mends a broken one.
    void AddDurability(int32_t amount, bool allow_extend);
    // A cursed definition or one of the two cursed flag bits.
    bool IsCursed() const;
    // Whether the item stays on without force: force_sticky always; sticky or cursed unless the
    // wearer's effects exempt it (ParasitesArentCursed for parasites, CanRemoveCursedItems for
    // any cursed item, sticky or not).
    bool IsSticky(const CatData* wearer) const;
    // Fragile or cursed items break when taken off, unless the wearer's effects exempt them;
    // quest items never do.
    bool BreaksWhenRemoved(const CatData* wearer) const;
};

// The next id of the run's one item counter (thread-safe).
int64_t next_equipment_id();

}  // namespace brennic::items
