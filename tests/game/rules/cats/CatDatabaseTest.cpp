// The cat database of a save: making, breeding, copying and removing cats, loading them lazily,
// saving them with the pedigree and the name history, and the same cats in another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "common/OtherProcessHash.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic::cats;
using namespace brennic::items;
using namespace brennic::saves;

namespace brennic {
namespace {

// A director's scene holding one cat database, a game around it and an open save.
struct Game {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("House");
    CatDatabase* db = scene->AddComponent<CatDatabase>(scene->create_entity());
    SimpleCatGame game;
    ScopedCatGame scope{&game};
    QuilSaveFile save;

    explicit Game(const std::string& folder, int64_t day = 10) {
        game.day = day;
        game.database = db;
        save.set_user_folder(folder);
        save.backup_count = 0;
        EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        db->Load(save);
    }
};

// The bytes of every cat's record, in id order (item ids are not in the record).
uint64_t cats_hash(CatDatabase& db, int64_t last_id) {
    uint64_t h = kFnv1a64Offset;
    for (int64_t id = 1; id <= last_id; ++id) {
        CatData* cat = db.GetCat(id);
        h = test::hash_mix(h, uint64_t(cat ? 1 : 0));
        if (!cat) continue;
        ByteStream s;
        SerializeCatData(*cat, s, false);
        h = fnv1a64(s.data(), size_t(s.size()), h);
    }
    return h;
}

TEST(CatDatabase, CreatesBreedsClonesRemovesAndSavesCats) {
    test::TempUserFolder folder;
    test::InstalledContent content(test::demo_content());
    test::SeededRandom seeded(31);
    Game g(folder.folder());
    CatDatabase& db = *g.db;
    EXPECT_EQ(db.GetCat(-1), nullptr);
    CatData* mum = db.CreateCat(1);
    CatData* dad = db.CreateCat(0);
    ASSERT_TRUE(mum && dad);
    EXPECT_EQ(mum->id, 1);
    EXPECT_EQ(dad->id, 2);
    EXPECT_EQ(mum->sex, 1);
    EXPECT_EQ(mum->birth_day, 8);
    CatData* kit = db.BreedCats(1, 2, nullptr);
    CatData* sib = db.BreedCats(1, 2, nullptr);
    EXPECT_EQ(kit->id, 3);
    EXPECT_EQ(kit->birth_day, 10);
    EXPECT_EQ(kit->inbreeding, 0.0);
    CatData* inbred = db.BreedCats(kit->id, sib->id, nullptr);
    EXPECT_DOUBLE_EQ(inbred->inbreeding, 0.25);
    EXPECT_DOUBLE_EQ(db.pedigree.Kinship(kit->id, sib->id), 0.25);

    kit->equipment[3] = Equipment("CarvedWand");
    kit->carried_state.health = 4;
    CatData* copy = db.CloneCat(kit->id, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 6);
    EXPECT_EQ(copy->equipment[3].name, "CarvedWand");
    EXPECT_NE(copy->equipment[3].id, kit->equipment[3].id);
    EXPECT_EQ(copy->carried_state, CatCarriedState{});
    EXPECT_EQ(copy->name, kit->name);
    EXPECT_DOUBLE_EQ(db.pedigree.Kinship(copy->id, kit->id), 0.5);
    EXPECT_DOUBLE_EQ(db.pedigree.Kinship(copy->id, sib->id), 0.25);
    CatData* bare = db.CloneCat(kit->id, false);
    EXPECT_TRUE(bare->equipment[3].empty());
    EXPECT_EQ(db.CloneCat(99, true), nullptr);

    ASSERT_TRUE(db.Save(g.save));
    const std::string path = folder.slot("campaign01.sav");
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM cats;"), "7");
    db.RemoveCat(dad->id);
    EXPECT_EQ(db.GetCat(2), nullptr);  // the row is still there, the id is not
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM cats WHERE key = 2;"), "1");
    ASSERT_TRUE(db.Save(g.save));
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM cats WHERE key = 2;"), "0");
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM files WHERE key IN ('pedigree', 'name_gen_history_w');"), "2");

    // Kept for comparing with what the save gives back.
    CatData kit_before = *kit;
    const std::deque<std::u16string> names = db.name_history;
    EXPECT_EQ(names.size(), 5u);  // two random cats and three kittens; copies keep their names

    // A fresh database over the same save: nothing in memory, everything found by id.
    CatDatabase& again = *g.scene->AddComponent<CatDatabase>(g.scene->create_entity());
    g.game.database = &again;
    set_last_cat_id(0);
    again.Load(g.save);
    EXPECT_EQ(last_cat_id(), 7);
    EXPECT_TRUE(again.loaded_cats.empty());
    EXPECT_EQ(again.name_history, names);
    const Random before = thread_random;
    CatData* loaded = again.GetCat(kit_before.id);
    EXPECT_EQ(thread_random.get().s0, before.s0);  // loading draws nothing
    ASSERT_NE(loaded, nullptr);
    kit_before.equipment[3].id = loaded->equipment[3].id;
    load_cat_head_placements(kit_before.visuals);
    EXPECT_EQ(*loaded, kit_before);
    EXPECT_EQ(again.GetCat(2), nullptr);
    EXPECT_EQ(again.GetCat(12), nullptr);
    // The pedigree came back: a new kitten of the inbred line is inbred.
    EXPECT_DOUBLE_EQ(again.pedigree.find(5)->inbreeding, 0.25);
    EXPECT_EQ(again.CreateCat(3)->id, 8);  // ids keep growing past removed ones

    // Deleting keeps the row: the cat loads again.
    again.DeleteCat(kit_before.id);
    EXPECT_EQ(again.loaded_cats.count(kit_before.id), 0u);
    EXPECT_NE(again.GetCat(kit_before.id), nullptr);
}

TEST(CatDatabase, NameHistoryAvoidsRecentNamesAndForgetsTheOldest) {
    test::InstalledContent content(test::demo_content());
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("House");
    CatDatabase& db = *scene->AddComponent<CatDatabase>(scene->create_entity());
    test::SeededRandom seeded(5);
    // 10 male names: the first ten draws never repeat.
    std::set<std::u16string> first;
    for (int i = 0; i < 10; ++i) first.insert(db.GenerateUniqueName(0, true));
    EXPECT_EQ(first.size(), 10u);
    for (int i = 0; i < 491; ++i) db.GenerateUniqueName(1, false);
    EXPECT_EQ(db.name_history.size(), 500u);
    const std::u16string oldest = db.name_history.front();
    db.GenerateUniqueName(2, true);
    EXPECT_EQ(db.name_history.size(), 500u);
    EXPECT_NE(db.name_history.front(), oldest);
}

TEST(CatDatabase, BadRecordsAndFilesAreRefusedWithoutLosingTheRow) {
    test::TempUserFolder folder;
    test::InstalledContent content(test::demo_content());
    test::SeededRandom seeded(3);
    Game g(folder.folder());
    g.db->CreateCat(3);
    ASSERT_TRUE(g.db->Save(g.save));
    // A damaged row: not a cat, and not deleted by the next save.
    ByteStream junk;
    junk.write(int32_t(12345));
    g.save.database.BeginSave();
    g.save.database.StoreBlob("cats", 2, junk);
    ByteStream bad_pedigree;
    bad_pedigree.write(int32_t(99));
    g.save.SaveFile("pedigree", bad_pedigree);
    ASSERT_TRUE(g.save.Commit());
    test::WarningCapture warnings;
    g.db->Load(g.save);
    EXPECT_EQ(warnings.count_containing("family records"), 1u);
    EXPECT_EQ(g.db->GetCat(2), nullptr);
    EXPECT_EQ(warnings.count_containing("could not load cat 2 from save file"), 1u);
    EXPECT_NE(g.db->GetCat(1), nullptr);
    ASSERT_TRUE(g.db->Save(g.save));
    EXPECT_EQ(test::query(folder.slot("campaign01.sav"), "SELECT count(*) FROM cats WHERE key = 2;"), "1");
}

// A cat removed before a save that rolls back stays removed: the next save deletes its row,
// and until then the cat is not read back from the file.
TEST(CatDatabase, ARemovalInASaveThatRollsBackIsWrittenByTheNextSave) {
    test::TempUserFolder folder;
    test::InstalledContent content(test::demo_content());
    test::SeededRandom seeded(7);
    const std::string slot = folder.slot("campaign01.sav");
    {
        Game g(folder.folder());
        g.db->CreateCat(1);
        g.db->CreateCat(0);
        ASSERT_TRUE(g.db->Save(g.save));
        g.db->RemoveCat(2);
        // The cats' save rides on an outer one, which fails as on a full disk.
        g.save.database.BeginSave();
        EXPECT_TRUE(g.db->Save(g.save));
        const std::string pages = test::query(slot, "PRAGMA page_count;");
        g.save.database.SQL(("PRAGMA max_page_count = " + pages + ";").c_str());
        std::vector<uint8_t> big(256 * 1024, 0x5A);
        ByteStream huge;
        huge.write(big.data(), int32_t(big.size()));
        g.save.SaveFile("huge", huge);
        EXPECT_FALSE(g.save.Commit());
        g.save.database.SQL("PRAGMA max_page_count = 1073741823;");
        EXPECT_EQ(test::query(slot, "SELECT count(*) FROM cats WHERE key = 2;"), "1");
        EXPECT_EQ(g.db->GetCat(2), nullptr);
        ASSERT_TRUE(g.db->Save(g.save));
        EXPECT_EQ(test::query(slot, "SELECT count(*) FROM cats WHERE key = 2;"), "0");
    }
    Game again(folder.folder());
    EXPECT_EQ(again.db->GetCat(2), nullptr);
    EXPECT_NE(again.db->GetCat(1), nullptr);
}

// Cats fetched in one read are the cats fetched one by one, and a save made in the middle of
// the read (a kitten bred while a screen walks the house) is written and ends the read.
TEST(CatDatabase, ABulkReadGivesTheSameCatsAndASaveInsideItIsWritten) {
    test::TempUserFolder folder;
    test::InstalledContent content(test::demo_content());
    test::SeededRandom seeded(5);
    Game g(folder.folder());
    for (int i = 0; i < 6; ++i) g.db->CreateCat(3);
    ASSERT_TRUE(g.db->Save(g.save));
    const uint64_t one_by_one = cats_hash(*g.db, 6);
    g.db->Load(g.save);
    ASSERT_TRUE(g.db->loaded_cats.empty());
    {
        const CatDatabase::BulkRead together(*g.db);
        ASSERT_TRUE(together.began());
        for (int64_t id = 1; id <= 3; ++id) ASSERT_NE(g.db->GetCat(id), nullptr);
        const CatData* kitten = g.db->BreedCats(1, 2, nullptr);
        ASSERT_NE(kitten, nullptr);
        EXPECT_TRUE(g.db->Save(g.save));
        EXPECT_FALSE(g.save.database.reading());
        for (int64_t id = 4; id <= 6; ++id) ASSERT_NE(g.db->GetCat(id), nullptr);
    }
    EXPECT_EQ(cats_hash(*g.db, 6), one_by_one);
    EXPECT_EQ(test::query(folder.slot("campaign01.sav"), "SELECT count(*) FROM cats;"), "7");
    // A database without a save has nothing to read.
    CatDatabase alone;
    EXPECT_FALSE(CatDatabase::BulkRead(alone).began());
}

constexpr const char* kOtherProcess = "QUILL_CAT_DATABASE_OTHER_PROCESS";

TEST(CatDatabase, ASaveReopenedInAnotherProcessGivesTheSameCats) {
    const std::string folder = std::string(QUILL_BINARY_DIR) + "/cat_database_other_process/";
    test::InstalledContent content(test::demo_content());
    if (test::is_other_process(kOtherProcess)) {
        Game g(folder);
        test::print_other_process_hash("cats", cats_hash(*g.db, last_cat_id()));
        return;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    uint64_t here = 0;
    {
        test::SeededRandom seeded(77);
        Game g(folder);
        for (int i = 0; i < 6; ++i) g.db->CreateCat(3);
        for (int i = 0; i < 6; ++i) g.db->BreedCats(1 + i % 3, 4 + i % 3, nullptr);
        g.db->RemoveCat(2);
        ASSERT_TRUE(g.db->Save(g.save));
        Game reopened(folder);
        here = cats_hash(*reopened.db, last_cat_id());
        g.save.Close();
        reopened.save.Close();
    }
    auto other = test::start_other_process(kOtherProcess, "CatDatabase.ASaveReopenedInAnotherProcessGivesTheSameCats");
    test::expect_other_process_hash(other, "cats", here);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brennic
