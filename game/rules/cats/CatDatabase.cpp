// The cat database of a save.
#include "game/rules/cats/CatDatabase.h"

#include <algorithm>
#include <cstring>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::cats {
namespace {

int64_t g_last_cat_id = 0;

int64_t take_cat_id() { return ++g_last_cat_id; }

constexpr const char* kCatsTable = "cats";

}  // namespace

int64_t last_cat_id() { return g_last_cat_id; }
void set_last_cat_id(int64_t value) { g_last_cat_id = value; }

bool load_cat_from_save(QuilSaveFile& save, int64_t id, CatData& cat, std::string* error) {
    bool read = false;
    const bool found = save.database.ReadBlob(kCatsTable, id, [&](const uint8_t* bytes, int64_t size) {
        read = read_cat_block(bytes, size, id, cat, error);
    });
    if (!found) {
        if (error) *error = "no record";
        return false;
    }
    return read;
}

bool read_cat_row(ByteStream& row, int64_t id, CatData& cat, std::string* error) {
    return read_cat_block(row.data(), row.size(), id, cat, error);
}

bool read_cat_block(const uint8_t* block, int64_t size, int64_t id, CatData& cat, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (size <= 0) return fail("no record");
    // One decode buffer per thread serves every record: a house's load decodes thousands.
    thread_local std::vector<uint8_t> decoded;
    const int32_t length = decompress_lz4_block(block, size, decoded);
    if (length < 0) return fail("Error decompressing ByteStream");
    ByteStream stream(decoded.data(), length);
    stream.set_checked(true);
    // Fields an older record lacks keep a fresh random cat's values. A current record holds
    // every field the random cat would fill, so making one first would change nothing and
    // would cost more than reading the record.
    int32_t version = 0;
    if (stream.remaining() >= 4) std::memcpy(&version, stream.data(), 4);
    if (version < kCatRecordVersion) {
        const Random kept = thread_random;
        cat.Randomize(3, false);
        thread_random = kept;
    } else {
        // The one value a random cat sets that the record does not hold: worn-item attachments
        // show nothing until the art puts the cat's items in them.
        for (int i = kBodyPartCount; i < kPartCount; ++i) cat.visuals.parts[static_cast<size_t>(i)].frame = -1;
    }
    cat.id = id;
    const CatRecordResult result = SerializeCatData(cat, stream, false);
    if (!result) return fail(result.error);
    return true;
}

CatData* CatDatabase::file(std::unique_ptr<CatData> cat) {
    CatData* raw = cat.get();
    loaded_cats[cat->id] = std::move(cat);
    return raw;
}

CatData* CatDatabase::GetCat(int64_t cat_id) {
    if (cat_id == -1) return nullptr;
    // Where the cat is or goes: a load of many cats files each at this place, not by a second
    // search of the tree. A load reads the cats in the order of their ids, so an id past the
    // last one goes at the end without a walk down the tree (a miss in memory a level).
    auto place = loaded_cats.end();
    if (!loaded_cats.empty() && loaded_cats.rbegin()->first >= cat_id) {
        place = loaded_cats.lower_bound(cat_id);
        if (place->first == cat_id) return place->second.get();
    }
    if (removed_ids.count(cat_id) || !save_file) return nullptr;
    const size_t filed_before = loaded_cats.size();
    // One query finds the row and reads it where SQLite holds it: a missing row is no cat,
    // without a complaint.
    static const std::string table = kCatsTable;
    std::unique_ptr<CatData> cat;
    bool read = false;
    std::string error;
    const bool found = save_file->database.ReadBlob(table, cat_id, [&](const uint8_t* bytes, int64_t size) {
        cat = std::make_unique<CatData>();
        read = read_cat_block(bytes, size, cat_id, *cat, &error);
    });
    if (!found) return nullptr;
    if (!read) {
        Logger::warning("could not load cat " + std::to_string(cat_id) + " from save file \"" +
                        save_file->database.file_name() + "\": " + error);
        return nullptr;
    }
    // Reading filed no other cat, so the place still stands.
    if (loaded_cats.size() != filed_before) return file(std::move(cat));
    CatData* raw = cat.get();
    const int64_t filed_id = raw->id;
    loaded_cats.insert_or_assign(place, filed_id, std::move(cat));
    return raw;
}

CatData* CatDatabase::CreateCat(int32_t gender) {
    auto cat = std::make_unique<CatData>();
    cat->Randomize(gender, true);
    cat->id = take_cat_id();
    pedigree.AddCat(cat->id, -1, -1);
    return file(std::move(cat));
}

CatData* CatDatabase::BreedCats(int64_t parent_a, int64_t parent_b, const FurnitureEffects* effects) {
    const int64_t kitten_id = take_cat_id();
    const double coefficient = pedigree.AddCat(kitten_id, parent_a, parent_b);
    auto kitten = std::make_unique<CatData>();
    const CatData* a = GetCat(parent_a);
    const CatData* b = GetCat(parent_b);
    // A parent that cannot be found (removed, or unreadable) is bred as a random cat, so the
    // kitten is still made and nothing of the other parent is lost.
    CatData stand_in_a, stand_in_b;
    if (!a) {
        stand_in_a.Randomize(3, false);
        a = &stand_in_a;
    }
    if (!b) {
        stand_in_b.Randomize(3, false);
        b = &stand_in_b;
    }
    kitten->breed(*a, *b, coefficient, effects);
    kitten->id = kitten_id;
    const CatGame* game = current_cat_game();
    kitten->birth_day = game ? game->current_day() : 0;
    return file(std::move(kitten));
}

CatData* CatDatabase::CloneCat(int64_t cat_id, bool copy_items) {
    const CatData* source = GetCat(cat_id);
    if (!source) return nullptr;
    auto copy = std::make_unique<CatData>(*source);
    copy->id = take_cat_id();
    copy->ResetCarriedBattleState();
    copy->equipment = EquipmentSlots{};
    if (copy_items) {
        for (int k = 0; k < EquipmentSlots::kCount; ++k) {
            const Equipment& item = source->equipment[k];
            copy->equipment[k] = item;
            if (item.id != -1 && !item.name.empty()) copy->equipment[k].id = next_equipment_id();
        }
    } else {
        copy->EquipInnateItems();
    }
    const int64_t copy_id = copy->id;
    CatData* raw = file(std::move(copy));
    pedigree.AddCopy(copy_id, cat_id);
    return raw;
}

void CatDatabase::RemoveCat(int64_t cat_id) {
    pedigree.RemoveCat(cat_id);
    if (GetCat(cat_id)) loaded_cats.erase(cat_id);
    removed_ids.insert(cat_id);
}

void CatDatabase::DeleteCat(int64_t cat_id) {
    pedigree.RemoveCat(cat_id);
    loaded_cats.erase(cat_id);
}

std::u16string CatDatabase::GenerateUniqueName(int32_t sex, bool gender_given) {
    const CatContent& content = cat_content();
    std::u16string name;
    for (int draw = 0; draw < 100; ++draw) {
        name = content.GenerateCatName(sex, gender_given);
        if (std::find(name_history.begin(), name_history.end(), name) == name_history.end()) break;
    }
    name_history.push_back(name);
    while (name_history.size() > kNameHistoryLength) name_history.pop_front();
    return name;
}

bool CatDatabase::Save(QuilSaveFile& save) {
    save.database.BeginSave();
    // One record buffer and one block buffer serve every cat: a house of thousands of cats
    // would otherwise allocate, grow and free both for each.
    const std::string table = kCatsTable;
    ByteStream stream;
    std::vector<uint8_t> block;
    for (const auto& [cat_id, cat] : loaded_cats) {
        stream.restart_writing();
        SerializeCatData(*cat, stream, false);
        const int32_t length = stream.compress_lz4_into(block);
        save.database.Store(table, SQLSaveFile::SQLData::int64(cat_id), SQLSaveFile::SQLData::blob(block.data(), length));
    }
    for (int64_t removed_id : removed_ids) save.database.DeleteEntry(kCatsTable, removed_id);
    {
        ByteStream names;
        write_name_history(names, name_history);
        save.SaveFile("name_gen_history_w", names);
    }
    {
        ByteStream family;
        pedigree.Write(family);
        save.SaveFile("pedigree", family);
    }
    // The counter is saved too, so ids of cats removed since the last save are not handed out
    // again after a reload.
    save.SetIntProperty("catid_counter", g_last_cat_id);
    // Removed cats stay marked until their deletion is on disk: a save that rolls back (a full
    // disk, or the outer save of a nested one) would otherwise leave their rows to be read back.
    const bool outermost = save.database.depth() == 1;
    const bool committed = save.Commit();
    if (committed && outermost) removed_ids.clear();
    return committed;
}

void CatDatabase::Load(QuilSaveFile& save) {
    loaded_cats.clear();
    save_file = &save;
    g_last_cat_id = std::max(save.database.GetMaxIndexFromIntTable(kCatsTable), save.GetIntProperty("catid_counter", 0));

    name_history.clear();
    ByteStream names;
    save.LoadFile("name_gen_history_w", names);
    if (names.mode == ByteStream::Reading) {
        names.set_checked(true);
        try {
            read_name_history(names, name_history);
        } catch (const ByteStreamError&) {
            Logger::warning("the name history of save file \"" + save.database.file_name() +
                            "\" is damaged; names may repeat sooner");
        }
    }

    ByteStream family;
    save.LoadFile("pedigree", family);
    if (family.mode == ByteStream::Reading) {
        std::string error;
        if (!pedigree.Read(family, &error))
            Logger::warning("the family records of save file \"" + save.database.file_name() + "\" cannot be read (" +
                            error + "); kinship starts afresh");
    } else {
        pedigree = Pedigree{};
    }
}

void CatDatabase::end() { loaded_cats.clear(); }

void write_name_history(ByteStream& stream, const std::deque<std::u16string>& names) {
    stream.write(static_cast<uint64_t>(names.size()));
    for (const std::u16string& n : names) {
        stream.write(static_cast<uint64_t>(n.size()));
        stream.write(n.data(), static_cast<int32_t>(n.size() * 2));
    }
}

void read_name_history(ByteStream& stream, std::deque<std::u16string>& names) {
    uint64_t count = 0;
    stream.read(count);
    if (count > static_cast<uint64_t>(stream.remaining() / 8)) throw ByteStreamError("out of bounds", stream.read_pos);
    std::deque<std::u16string> read;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        stream.read(length);
        if (length > static_cast<uint64_t>(stream.remaining() / 2)) throw ByteStreamError("out of bounds", stream.read_pos);
        std::u16string n(static_cast<size_t>(length), u'\0');
        for (char16_t& unit : n) stream.read(unit);
        read.push_back(std::move(n));
        if (read.size() > CatDatabase::kNameHistoryLength) read.pop_front();
    }
    names = std::move(read);
}

CatDatabase::BulkRead::BulkRead(const CatDatabase& cats)
    : snapshot_(cats.save_file ? &cats.save_file->database : nullptr) {}

}  // namespace brennic::cats
