/*
 * Holds the house's pieces, upgrades and counts in memory and moves them between a save slot and
 * the game. The list of unlocked upgrades is the source from which the open rooms are derived, so
 * code that changes that list has to rebuild the rooms before they are asked about. Upgrade and
 * room rules are read from the house data file at each call, while rarity and random draws use the
 * furniture catalogue. Loading either takes the pieces and the upgrade record whole or falls back
 * to the default upgrade with no pieces and returns the reason.
 */
#include "game/rules/house/HouseInventory.h"

#include <algorithm>

#include "game/rules/content/SpawnContent.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::house {

namespace {

constexpr const char* kUnlocksBlob = "house_unlocks";
constexpr const char* kDefaultUpgrade = "Default";

std::shared_ptr<RukResource> house_resource() { return get_ruk_or_leave_out(kHouseDataFile, "content"); }
// The reference points into the resource, so callers keep the shared pointer in a local for as
// long as they use it. A null resource becomes the shared null object, which lets them chain
// child() without a test.
const RukObject& object_of(const std::shared_ptr<RukResource>& r) { return r ? r->object : RukObject::shared_null; }

// Numbers and booleans count as text too, so a room id written as a bare number in the data is
// still accepted as a name.
bool is_text(const RukObject& o) {
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A list of texts: its count, then each as a byte count and the bytes. The count is checked
// against what the bytes can hold before anything is reserved.
void read_names(ByteStream& s, std::vector<std::string>& names) {
    int64_t count = 0;
    s.read(count);
    // The division allows eight bytes for each name's own byte count. With 20 bytes left, 20 / 8
    // admits at most 2 names, so a count of 3 throws before the resize.
    if (count < 0 || count > s.remaining() / 8)
        throw ByteStreamError("a list of " + std::to_string(count) + " names in " + std::to_string(s.remaining()) +
                                  " bytes",
                              s.read_pos);
    names.resize(size_t(count));
    for (std::string& n : names) s.read_string(n);
}

void write_names(ByteStream& s, const std::vector<std::string>& names) {
    s.write(int64_t(names.size()));
    for (const std::string& n : names) s.write_string(n);
}

}  // namespace

void write_house_unlocks(ByteStream& stream, const HouseUnlocksRecord& record) {
    stream.write(HouseUnlocksRecord::kVersion);
    stream.write_string(record.house);
    write_names(stream, record.unlocked);
    write_names(stream, record.pending);
}

// Reads into a local record and moves it out only when no reason was found, so a failure halfway
// never leaves the caller with a mix of old and new fields.
std::string read_house_unlocks(ByteStream& stream, HouseUnlocksRecord& record) {
    const bool was_checked = stream.checked;
    stream.set_checked(true);
    HouseUnlocksRecord read;
    std::string why;
    try {
        int32_t version = 0;
        stream.read(version);
        if (version < 0 || version > HouseUnlocksRecord::kVersion) {
            why = "version " + std::to_string(version) + " is not one this build reads (it writes version " +
                  std::to_string(HouseUnlocksRecord::kVersion) + ")";
        } else {
            stream.read_string(read.house);
            read_names(stream, read.unlocked);
            // A version 0 record ends after the unlocked list; its pending list stays empty.
            if (version >= 1) read_names(stream, read.pending);
            if (stream.remaining() != 0) why = std::to_string(stream.remaining()) + " bytes follow the end of the record";
        }
    } catch (const ByteStreamError& e) {
        why = std::string(e.what()) + " at byte " + std::to_string(e.offset());
    }
    // The caller's setting is put back both after a full read and after a ByteStreamError.
    stream.set_checked(was_checked);
    if (why.empty()) record = std::move(read);
    return why;
}

void HouseInventory::end() {
    pieces_.clear();
    ++pieces_revision;
}

int64_t HouseInventory::AddFurniturePiece(const std::string& kind, bool rare) {
    auto entry = std::make_unique<FurniturePieceEntry>();
    // The counter is raised first, so it always equals the last id given: from 0, the first piece
    // gets id 1.
    entry->id = ++furniture_id_counter;
    entry->name = kind;
    if (rare) {
        const RukObject& data = content::spawn_content().furniture_effects.child(kind);
        const RukObject& can = data.child("can_be_rare");
        // Only an explicit boolean false refuses rarity; a kind missing from the catalogue, or
        // without the field, can be rare.
        if (!(can.type == RukObject::Type::Bool && !can.bool_value)) entry->flags |= kFurnitureRare;
    }
    const int64_t piece_id = entry->id;
    pieces_.push_back(std::move(entry));
    ++pieces_revision;
    return piece_id;
}

void HouseInventory::KeepPiece(const FurniturePieceEntry& piece) {
    // With the counter at 5, keeping a piece of id 9 raises it to 9 and the next new piece gets
    // 10; keeping id 3 leaves it at 5.
    furniture_id_counter = std::max(furniture_id_counter, piece.id);
    ++pieces_revision;
    // Overwriting in place leaves the entry at the same address, so pointers from FindPiece to
    // this piece stay valid.
    if (FurniturePieceEntry* held = FindPiece(piece.id)) {
        *held = piece;
        return;
    }
    pieces_.push_back(std::make_unique<FurniturePieceEntry>(piece));
}

void HouseInventory::RemoveFurniturePiece(int64_t piece_id) {
    auto found = std::find_if(pieces_.begin(), pieces_.end(), [piece_id](const auto& p) { return p->id == piece_id; });
    if (found == pieces_.end()) return;
    *found = std::move(pieces_.back());
    // The order of the pieces is not kept. Removing the last piece also works: a unique_ptr moved
    // onto itself still holds its entry, which is freed here.
    pieces_.pop_back();
    ++pieces_revision;
}

int64_t HouseInventory::AddRandomFurniturePiece(const std::string& pool, bool rare) {
    (void)pool;
    const RukObject& catalogue = content::spawn_content().furniture_effects;
    const RukObject& kind = catalogue.random_item_where(
        [](const RukObject& k) { return !k.child("special").get_bool_or(false); }, thread_random);
    // Returning before AddFurniturePiece means a failed draw uses up no id and leaves the revision
    // as it was.
    if (!kind.exists() || kind.name.empty()) return -1;
    return AddFurniturePiece(kind.name, rare);
}

FurniturePieceEntry* HouseInventory::FindPiece(int64_t piece_id) {
    for (const auto& p : pieces_)
        if (p->id == piece_id) return p.get();
    return nullptr;
}

const FurniturePieceEntry* HouseInventory::FindPiece(int64_t piece_id) const {
    return const_cast<HouseInventory*>(this)->FindPiece(piece_id);
}

bool HouseInventory::CanUnlockUpgrade(const std::string& name) const {
    if (contains(unlocked_, name)) return false;
    const auto data = house_resource();
    const RukObject& upgrade = object_of(data).child("upgrades").child(name);
    if (!upgrade.exists()) return false;
    const RukObject& prereq = upgrade.child("prereq");
    // A prerequisite that is present but is not text can never be met, so the upgrade stays
    // locked.
    if (prereq.exists()) return is_text(prereq) && contains(unlocked_, prereq.get_string());
    return true;
}

// The prerequisite is tested against what is unlocked at this moment, so order matters to callers
// going through a list: if B needs A, then A, B opens both, while B, A opens only A.
bool HouseInventory::UnlockUpgrade(const std::string& name) {
    if (!CanUnlockUpgrade(name)) return false;
    const auto data = house_resource();
    const RukObject& house = object_of(data).child("upgrades").child(name).child("set_house");
    // An upgrade without a "set_house" text leaves the layout as it is.
    if (is_text(house)) layout = house.get_string();
    unlocked_.push_back(name);
    RebuildRoomUnlocks();
    return true;
}

void HouseInventory::RebuildRoomUnlocks() {
    rooms_.clear();
    const auto data = house_resource();
    const RukObject& upgrades = object_of(data).child("upgrades");
    // The fields are walked one by one rather than looked up by name, so an upgrade that repeats
    // "unlock_room" has each of them counted.
    for (const std::string& name : unlocked_)
        for (const RukObject& field : upgrades.child(name).children) {
            if (field.name != "unlock_room") continue;
            // One room, or a list of them in one field.
            if (is_text(field)) rooms_.push_back(field.get_string());
            if (field.type == RukObject::Type::Array)
                for (const RukObject& room : field.children)
                    if (is_text(room)) rooms_.push_back(room.get_string());
        }
    // Sorting comes first because unique drops only neighbouring duplicates, and IsRoomUnlocked
    // searches this list by halves: B, A, B becomes A, B, B and then A, B.
    std::sort(rooms_.begin(), rooms_.end());
    rooms_.erase(std::unique(rooms_.begin(), rooms_.end()), rooms_.end());
}

bool HouseInventory::IsRoomUnlocked(const std::string& room) const {
    const auto data = house_resource();
    const RukObject& room_id = object_of(data).child("rooms").child(room).child("id");
    // A room without a text "id" is looked up by its key instead.
    return std::binary_search(rooms_.begin(), rooms_.end(), is_text(room_id) ? room_id.get_string() : room);
}

void HouseInventory::UnlockAllUpgrades(bool skip_basement) {
    // Each pass works on a list taken before it unlocks anything. If B needs A, the first pass
    // opens A, the second finds B, and a pass that unlocks nothing ends the loop. It must end,
    // since an unlocked upgrade is not offered again.
    for (bool unlocked = true; unlocked;) {
        unlocked = false;
        for (const std::string& name : GetAvailableUpgrades()) {
            if (skip_basement && name.find("Basement") != std::string::npos) continue;
            // The call stands before the "or", so an earlier success in the pass does not skip it.
            unlocked = UnlockUpgrade(name) || unlocked;
        }
    }
}

std::vector<std::string> HouseInventory::GetAvailableUpgrades() const {
    std::vector<std::string> out;
    const auto data = house_resource();
    for (const RukObject& upgrade : object_of(data).child("upgrades").children)
        if (CanUnlockUpgrade(upgrade.name)) out.push_back(upgrade.name);
    return out;
}

// The name passed here is the property that Save writes and Load reads, so the range applied is
// the one for that property.
void HouseInventory::GrantFood(int64_t n) { house_food = saves::QuilSaveFile::AddWithinAcceptedRange("house_food", house_food, n); }

void HouseInventory::GrantGold(int64_t n) { house_gold = saves::QuilSaveFile::AddWithinAcceptedRange("house_gold", house_gold, n); }

std::string HouseInventory::Load(saves::QuilSaveFile& save) {
    pieces_.clear();
    ++pieces_revision;
    unlocked_.clear();
    pending_upgrades.clear();
    layout = "House1";
    UnlockUpgrade(kDefaultUpgrade);
    house_food = 0;
    house_gold = 0;
    // Ids are never given twice: a piece given away by the progression counts as well.
    furniture_id_counter = std::max(save.database.GetMaxIndexFromIntTable("furniture"),
                                    save.GetIntProperty("furnitureid_counter", 0));
    std::string why;
    for (int64_t piece_id : save.database.GetIndicesFromIntTable("furniture")) {
        auto entry = std::make_unique<FurniturePieceEntry>();
        entry->id = -1;
        if (!save.Load(piece_id, *entry)) {
            why = "save file " + save.database.file_name() + ": furniture " + std::to_string(piece_id) +
                  " cannot be read; the save is left as it is";
            // One unreadable row ends the loop. The reason set here also keeps the unlock record
            // from being read, and the pieces already taken are dropped below.
            break;
        }
        pieces_.push_back(std::move(entry));
    }
    unlocked_.clear();
    layout = "House1";
    ByteStream stream;
    save.LoadFile(kUnlocksBlob, stream);
    if (why.empty() && stream.mode == ByteStream::Reading && stream.size() > 0) {
        HouseUnlocksRecord record;
        if (std::string bad = read_house_unlocks(stream, record); !bad.empty()) {
            why = "save file " + save.database.file_name() + ": the record \"" + kUnlocksBlob + "\" cannot be read (" +
                  bad + "); the save is left as it is";
        } else {
            // The record is taken as stored, without going through UnlockUpgrade: prerequisites
            // are not tested again and "set_house" is not replayed over the saved layout. Repeated
            // names are dropped, the first one kept.
            layout = record.house;
            for (const std::string& name : record.unlocked)
                if (!contains(unlocked_, name)) unlocked_.push_back(name);
            pending_upgrades = record.pending;
        }
    } else if (why.empty()) {
        UnlockUpgrade(kDefaultUpgrade);
    }
    if (!why.empty()) {
        // What a new campaign holds; the slot is refused, so none of it is ever saved.
        pieces_.clear();
        unlocked_.clear();
        pending_upgrades.clear();
        layout = "House1";
        UnlockUpgrade(kDefaultUpgrade);
    }
    // Names copied straight from the record have not touched the room list, so it is rebuilt here
    // for every path.
    RebuildRoomUnlocks();
    house_food = int32_t(save.GetIntProperty("house_food", 25));
    house_gold = int32_t(save.GetIntProperty("house_gold", 0));
    storage_upgrades = int32_t(save.GetIntProperty("house_storage_upgrades", 0));
    blank_collars = int32_t(save.GetIntProperty("blank_collars", 0));
    return why;
}

void HouseInventory::Save(saves::QuilSaveFile& save) const {
    save.database.BeginSave();
    // Only pieces still held are written below, so without clearing the table the rows of removed
    // pieces would come back at the next load.
    save.database.ClearTable("furniture");
    for (const auto& p : pieces_) save.Save(*p);
    ByteStream stream;
    stream.mode = ByteStream::WritingMemory;
    write_house_unlocks(stream, {layout, unlocked_, pending_upgrades});
    save.SaveFile(kUnlocksBlob, stream);
    save.CacheIntProperty("house_food", house_food);
    save.CacheIntProperty("house_gold", house_gold);
    save.CacheIntProperty("house_storage_upgrades", storage_upgrades);
    save.CacheIntProperty("blank_collars", blank_collars);
    // The stored rows alone cannot give this number. If piece 9 was added and removed and the
    // largest row is 7, the property still says 9, so the next piece gets 10 and not 8.
    save.CacheIntProperty("furnitureid_counter", furniture_id_counter);
    save.Commit();
}

}  // namespace brennic::house
