// All cats of a save: hands out cat ids, owns every cat record in memory, loads a record from
// the save the first time its id is asked for, makes random cats, kittens and copies, keeps the
// pedigree, remembers ids removed since the last save, keeps the history of generated names, and
// writes all of it into the save.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/Pedigree.h"
#include "util/files/SQLSaveFile.h"

namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::saves {
class QuilSaveFile;
}  // namespace brennic::saves

namespace brennic::cats {

// The last cat id handed out, shared by every database; it only grows while the game runs.
int64_t last_cat_id();
void set_last_cat_id(int64_t value);

class CatDatabase : public DeriveComponentWithBoilerplate<CatDatabase, Component, 457> {
public:
    static constexpr size_t kNameHistoryLength = 500;

    Pedigree pedigree;
    // The save cats are loaded from (the director's); null when there is none.
    QuilSaveFile* save_file = nullptr;
    // In id order, so a save writes its rows in the same order every time.
    std::map<int64_t, std::unique_ptr<CatData>> loaded_cats;
    std::set<int64_t> removed_ids;
    // Oldest first.
    std::deque<std::u16string> name_history;

    // The record of an id, loaded from the save on first use; null for -1, a removed id, an id
    // the save lacks, or a record that cannot be read (logged, and its row is left alone).
    CatData* GetCat(int64_t id);
    CatData* CreateCat(int32_t gender);
    CatData* BreedCats(int64_t parent_a, int64_t parent_b, const FurnitureEffects* effects);
    // Null when the id names no cat.
    CatData* CloneCat(int64_t id, bool copy_items);
    // The cat goes and its save row is deleted at the next save.
    void RemoveCat(int64_t id);
    // The cat leaves memory but its save row stays: a later GetCat loads it again.
    void DeleteCat(int64_t id);
    std::u16string GenerateUniqueName(int32_t sex, bool gender_given);

    // Writes every loaded cat, deletes removed rows, writes the name history and the pedigree,
    // and commits. False when the save could not be written (the save's own message says why).
    bool Save(QuilSaveFile& save);
    // Forgets the cats in memory and reads the id counter, the name history and the pedigree.
    void Load(QuilSaveFile& save);

    void end() override;

    // Cats fetched while one of these lives are read from one snapshot of the save, in one read
    // transaction instead of one each: hold one around loops that fetch many cats.
    class BulkRead {
    public:
        explicit BulkRead(const CatDatabase& cats);
        bool began() const { return snapshot_.began(); }

    private:
        SQLSaveFile::ReadSnapshot snapshot_;
    };

private:
    CatData* file(std::unique_ptr<CatData> cat);
};

// The name history's blob ("name_gen_history_w"): a count, then each name as its length and
// UTF-16 units. Reading needs a checked stream and throws ByteStreamError when the blob does not
// read, leaving `names` as it was; it keeps the newest kNameHistoryLength names.
void write_name_history(ByteStream& stream, const std::deque<std::u16string>& names);
void read_name_history(ByteStream& stream, std::deque<std::u16string>& names);

// Fills a cat from its row of the save's "cats" table: first a fresh random cat (the thread's
// random state is kept and put back, so loading draws nothing), then the id and the record.
// False, with the reason, when the row is missing or its record cannot be read.
bool load_cat_from_save(QuilSaveFile& save, int64_t id, CatData& cat, std::string* error);
// The same from a row already read: compressed record bytes.
bool read_cat_row(ByteStream& row, int64_t id, CatData& cat, std::string* error);
bool read_cat_block(const uint8_t* block, int64_t size, int64_t id, CatData& cat, std::string* error);

}  // namespace brennic::cats
