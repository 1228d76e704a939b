// What the house owns across days and adventures: its furniture pieces (each an entry with a
// furniture id of its own), the house upgrades unlocked and those granted but still waiting for
// the change of day, the layout in use, and its counts of food, gold, blank collars and storage
// upgrades. One per campaign director, made beside it on its entity; the house scene, the night,
// the shops and the rewards reach it through the director.
//
// Its save record lives in three places of the slot: the rows of the "furniture" table, the blob
// "house_unlocks", and four whole-number properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/house/Uses.h"

namespace brennic {
class ByteStream;
class RukObject;
}  // namespace brennic
namespace brennic::saves {
class QuilSaveFile;
}  // namespace brennic::saves

namespace brennic::house {

// The blob "house_unlocks": the layout in use and the two lists of upgrades.
struct HouseUnlocksRecord {
    static constexpr int32_t kVersion = 1;
    std::string house = "House1";
    std::vector<std::string> unlocked;
    // Version 1 and later.
    std::vector<std::string> pending;
    bool operator==(const HouseUnlocksRecord&) const = default;
};
void write_house_unlocks(ByteStream& stream, const HouseUnlocksRecord& record);
// Empty when the whole stream read as one record; otherwise why not (cut short, a version this
// build does not read, a count the bytes cannot hold, bytes after its end), and `record` is left
// alone.
std::string read_house_unlocks(ByteStream& stream, HouseUnlocksRecord& record);

class HouseInventory : public DeriveComponentWithBoilerplate<HouseInventory, Component, 1097> {
public:
    // Claims the director's one inventory: a second live one is the fatal "More than one inventory".
    void init();
    void end() override;

    // A new piece of that kind, with the next furniture id; rare asked, it is rare unless the
    // catalogue says the kind cannot be ("can_be_rare" false). Returns the id.
    int64_t AddFurniturePiece(const std::string& kind, bool rare);
    // Keeps a piece made elsewhere (a dropping of the night) under its own id, or updates the
    // piece of that id; the id counter never falls behind it.
    void KeepPiece(const FurniturePieceEntry& piece);
    // Takes the piece out (the last piece takes its place); an id not held changes nothing.
    void RemoveFurniturePiece(int64_t id);
    // A piece of a random kind of the catalogue that is not "special"; -1 when none qualifies.
    // `pool` is what the callers name the draw by ("adventure"); every draw is of the catalogue.
    int64_t AddRandomFurniturePiece(const std::string& pool, bool rare);
    // The piece of that id, or null.
    FurniturePieceEntry* FindPiece(int64_t id);
    const FurniturePieceEntry* FindPiece(int64_t id) const;
    const std::vector<std::unique_ptr<FurniturePieceEntry>>& pieces() const { return pieces_; }

    // An upgrade of "data/house.ruk" that is not unlocked yet and whose "prereq" (if any) is.
    bool CanUnlockUpgrade(const std::string& name) const;
    // Unlocks it when it can be: its "set_house" becomes the layout, its rooms open.
    bool UnlockUpgrade(const std::string& name);
    // Every "unlock_room" of the unlocked upgrades, sorted, once each.
    void RebuildRoomUnlocks();
    // Whether the room (by its key in "rooms"; its "id" counts) is open.
    bool IsRoomUnlocked(const std::string& room) const;
    // The upgrades, in the data's order, that can be unlocked now.
    std::vector<std::string> GetAvailableUpgrades() const;
    // Unlocks what can be unlocked, over and over, until nothing more can; with `skip_basement`
    // upgrades named with "Basement" stay locked, and so does everything that needs them.
    void UnlockAllUpgrades(bool skip_basement);
    const std::vector<std::string>& unlocked_upgrades() const { return unlocked_; }
    const std::vector<std::string>& unlocked_rooms() const { return rooms_; }

    // Fills the inventory from the save; a save without "house_unlocks" starts from "Default".
    // Empty when it read; otherwise the message naming the save and the record, and the
    // inventory holds only what a new campaign would (the caller refuses the slot, so that
    // nothing is saved over it).
    std::string Load(saves::QuilSaveFile& save);
    // Writes the pieces, "house_unlocks" and the counts into the open save in one transaction.
    void Save(saves::QuilSaveFile& save) const;

    // Adds n (negative: takes), keeping the house's food or gold within what the slot accepts at
    // its next open.
    void GrantFood(int64_t n);
    void GrantGold(int64_t n);

    // The layout of "data/house.ruk" in use.
    std::string layout = "House1";
    int32_t house_food = 20;
    int32_t house_gold = 0;
    int32_t storage_upgrades = 0;
    int32_t blank_collars = 0;
    // Upgrades granted ("house_upgrade" rewards) that the change of day unlocks, in order.
    std::vector<std::string> pending_upgrades;
    // The last furniture id given out; loading sets it to the largest stored id.
    int64_t furniture_id_counter = 0;
    // Grows on every change of the pieces, so that a listing of them knows to rebuild.
    uint64_t pieces_revision = 0;

private:
    std::vector<std::unique_ptr<FurniturePieceEntry>> pieces_;
    std::vector<std::string> unlocked_;
    std::vector<std::string> rooms_;
};

}  // namespace brennic::house
