// The house's stores: pieces with their ids, rare pieces, upgrades and the rooms they open, and
// the save record in its three places, written, read back, and refused when it cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseInventory.h"
#include "tests/game/rules/house/HouseTestSupport.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::director;
using namespace brennic::house;

namespace {

// Drives the house inventory through a running QuilDirector, and tests the HouseUnlocksRecord
// reader and writer on bare byte streams. The fixture puts a house file and a small furniture
// catalogue in place, then open() enters a campaign on them and returns the director whose
// house_inventory the tests use. Data comes first, then the saves folder, then the component, and
// EnterCampaign last. Two Directors opened one after the other in a test share the fixture's saves
// folder, which is how one campaign's save reaches the next. The record tests need neither fixture
// nor engine.
constexpr const char* kInventorySlot = "campaign01.sav";

// The braces end up calling vector's iterator-range constructor: the two iterators are pointers to
// const char*, which do not convert to std::string, so they cannot be taken for two elements.
std::vector<std::string> texts(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// Swaps the first match only, and the searched text must match to the letter. ASSERT_NE returns
// from this helper alone, so when the text is not found the test is marked failed but its caller
// runs on with the string unchanged.
void replace(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

// Gives each test its own saves folder and data root, plus a catalogue with one kind for each
// case: Sofa may be rare, Crate may not, and Idol is special.
class HouseInventoryTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves_.folder()) / "data_root";
        // The test house, with two more upgrades and an attic known by an id of its own.
        std::string house = test::kTestHouseRuk;
        // Porch opens two rooms that Default and Attic have already opened, to show that a room is
        // not listed twice. Manor has no prerequisite and no rooms, so it is available from the
        // start and changes nothing but the layout.
        replace(house, "Attic { prereq Default unlock_room Floor2_Attic }",
                "Attic { prereq Default unlock_room Attic2 }\n"
                "  Porch { prereq Attic unlock_room Floor1_Small unlock_room Attic2 }\n"
                "  Manor { set_house Manor1 }");
        // The entry's name and its id now differ, so the tests can tell a lookup by one from a
        // lookup by the other.
        replace(house, "Floor2_Attic { interstitial_bg_frame", "Floor2_Attic { id Attic2 interstitial_bg_frame");
        write("data/house.ruk", house);
        use_root(root_.string());
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->furniture_effects = RukObject::load_from_text(
            "Sofa { name F_SOFA Comfort 2 }\n"
            "Crate { name F_CRATE Comfort 1 can_be_rare false }\n"
            "Idol { name F_IDOL Appeal 5 special true }\n");
        content::set_spawn_content(spawn);
    }
    // The catalogue is set through a free function and outlives the fixture, so an empty one
    // replaces it here to keep these three kinds out of later tests.
    void TearDown() override {
        content::set_spawn_content(std::make_shared<content::SpawnContent>());
        DataFolderTest::TearDown();
    }

    // Starts a campaign in the given engine, from a save if the slot holds one. The returned
    // pointer belongs to the engine's scene, so it must not be used after that Director is gone.
    // The stream scope taken here ends on return; tests that draw random pieces or save take their
    // own.
    QuilDirector* open(Director& engine) {
        set_saves_user_folder(engine.context, saves_.folder());
        engine.seed_random(5);
        auto work = engine.use_streams();
        QuilDirector* d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), kInventorySlot);
        d->save.backup_count = 0;
        d->EnterCampaign();
        return d;
    }

    std::string slot() const { return saves_.slot(kInventorySlot); }

    test::TempUserFolder saves_;
};

// Nothing has been saved in this test's folder, so these values are the starting ones: Default's
// upgrade, rooms and layout, and no furniture.
TEST_F(HouseInventoryTest, ANewCampaignHasTheDefaultHouseAndTheFoodOfAFreshSave) {
    Director engine;
    QuilDirector* d = open(engine);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    HouseInventory& house = *d->house_inventory;
    EXPECT_EQ(house.unlocked_upgrades(), texts({"Default"}));
    EXPECT_EQ(house.unlocked_rooms(), texts({"Floor1_Large", "Floor1_Small"}));
    EXPECT_EQ(house.layout, "House1");
    EXPECT_EQ(house.house_food, 25) << "a save without \"house_food\"";
    EXPECT_TRUE(house.pieces().empty());
    EXPECT_EQ(house.AddFurniturePiece("Sofa", false), 1) << "an empty table starts the ids at 1";
}

// The first Director is destroyed at the end of the inner block, so whatever the second one knows
// must have come from the save.
TEST_F(HouseInventoryTest, PiecesUpgradesAndCountsComeBackFromTheSave) {
    std::vector<FurniturePieceEntry> saved;
    {
        Director engine;
        QuilDirector* d = open(engine);
        auto work = engine.use_streams();
        HouseInventory& house = *d->house_inventory;
        const int64_t sofa = house.AddFurniturePiece("Sofa", true);
        house.AddFurniturePiece("Crate", true);
        house.AddFurniturePiece("Unknown", true);
        // FindPiece gives a pointer to the stored entry itself, so the writes below change the
        // inventory and are saved with it.
        FurniturePieceEntry* placed = house.FindPiece(sofa);
        ASSERT_NE(placed, nullptr);
        placed->room = "Floor1_Large";
        placed->x = -7;
        placed->y = -11;
        placed->scale_x = -1;
        placed->depth = 300000;
        EXPECT_TRUE(house.UnlockUpgrade("Attic"));
        // Nowhere is not an upgrade of the test house. It must still come back, so pending names
        // are stored as given and not checked against the data.
        house.pending_upgrades = texts({"Porch", "Nowhere"});
        house.house_food = 33;
        house.house_gold = 7;
        house.blank_collars = 2;
        house.storage_upgrades = 4;
        // Copies the entries by value, since the inventory that holds them ends with this block.
        for (const auto& p : house.pieces()) saved.push_back(*p);
        d->SaveAtHouse();
    }
    Director engine;
    QuilDirector* d = open(engine);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    HouseInventory& house = *d->house_inventory;
    ASSERT_EQ(house.pieces().size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        const FurniturePieceEntry& p = *house.pieces()[i];
        EXPECT_EQ(p.id, saved[i].id);
        EXPECT_EQ(p.name, saved[i].name);
        EXPECT_EQ(p.flags, saved[i].flags);
        EXPECT_EQ(p.room, saved[i].room);
        EXPECT_EQ(p.x, saved[i].x);
        EXPECT_EQ(p.y, saved[i].y);
        EXPECT_EQ(p.scale_x, saved[i].scale_x);
        EXPECT_EQ(p.depth, saved[i].depth);
    }
    // All three pieces were added with rare asked for; the catalogue decides whether that is
    // granted.
    EXPECT_EQ(saved[0].flags, kFurnitureRare);
    EXPECT_EQ(saved[1].flags, 0) << "a crate cannot be rare";
    EXPECT_EQ(saved[2].flags, kFurnitureRare) << "a kind the catalogue lacks is made rare";
    EXPECT_EQ(house.unlocked_upgrades(), texts({"Default", "Attic"}));
    EXPECT_TRUE(house.IsRoomUnlocked("Floor2_Attic")) << "by its id, Attic2";
    EXPECT_EQ(house.pending_upgrades, texts({"Porch", "Nowhere"}));
    EXPECT_EQ(house.house_food, 33);
    EXPECT_EQ(house.house_gold, 7);
    EXPECT_EQ(house.blank_collars, 2);
    EXPECT_EQ(house.storage_upgrades, 4);
    // The stored ids are 1, 2 and 3, so the next is 4. Starting again at 1 would give two pieces
    // the same id.
    EXPECT_EQ(house.AddFurniturePiece("Sofa", false), 4) << "ids go on from the largest stored";
}

// The pieces start as Sofa, Crate, Idol. Removing the first puts Idol in slot 0 and leaves Crate
// in slot 1, so order and indexes do not survive a removal and a piece should be remembered by its
// id.
TEST_F(HouseInventoryTest, RemovingAPieceMovesTheLastIntoItsPlace) {
    Director engine;
    QuilDirector* d = open(engine);
    HouseInventory& house = *d->house_inventory;
    const int64_t first = house.AddFurniturePiece("Sofa", false);
    house.AddFurniturePiece("Crate", false);
    house.AddFurniturePiece("Idol", false);
    const uint64_t revision = house.pieces_revision;
    house.RemoveFurniturePiece(first);
    ASSERT_EQ(house.pieces().size(), 2u);
    EXPECT_EQ(house.pieces()[0]->name, "Idol");
    EXPECT_EQ(house.pieces()[1]->name, "Crate");
    EXPECT_GT(house.pieces_revision, revision) << "the build menu's listing learns of it";
    // No piece has id 99, and removing it changes nothing.
    house.RemoveFurniturePiece(99);
    EXPECT_EQ(house.pieces().size(), 2u);
    EXPECT_EQ(house.FindPiece(first), nullptr);
}

// The seed set in open() fixes the draws, and forty of them give both ordinary kinds ample chance
// to turn up. Each call returns the new piece's id, which is above 0.
TEST_F(HouseInventoryTest, RandomPiecesAreNeverSpecial) {
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    HouseInventory& house = *d->house_inventory;
    for (int i = 0; i < 40; ++i) ASSERT_GT(house.AddRandomFurniturePiece("adventure", false), 0);
    bool sofa = false, crate = false;
    for (const auto& p : house.pieces()) {
        EXPECT_NE(p->name, "Idol");
        sofa |= p->name == "Sofa";
        crate |= p->name == "Crate";
    }
    EXPECT_TRUE(sofa && crate);
}

TEST_F(HouseInventoryTest, UpgradesFollowTheirPrerequisitesAndOpenEachRoomOnce) {
    Director engine;
    QuilDirector* d = open(engine);
    HouseInventory& house = *d->house_inventory;
    EXPECT_FALSE(house.CanUnlockUpgrade("Default")) << "already unlocked";
    EXPECT_FALSE(house.UnlockUpgrade("Porch")) << "its prerequisite, the attic, is not";
    EXPECT_FALSE(house.UnlockUpgrade("Nowhere"));
    // Attic qualifies because Default is unlocked, Manor because it needs nothing. Porch is
    // missing until Attic is unlocked.
    EXPECT_EQ(house.GetAvailableUpgrades(), texts({"Attic", "Manor"}));
    EXPECT_TRUE(house.UnlockUpgrade("Attic"));
    EXPECT_TRUE(house.UnlockUpgrade("Porch"));
    EXPECT_EQ(house.unlocked_rooms(), texts({"Attic2", "Floor1_Large", "Floor1_Small"}))
        << "the small room and the attic once each, sorted";
    EXPECT_TRUE(house.IsRoomUnlocked("Floor2_Attic")) << "the attic room answers to its id, Attic2";
    // Neither Attic nor Porch has a set_house, so the layout is still the one Default chose.
    // Manor's set_house then replaces it.
    EXPECT_EQ(house.layout, "House1");
    EXPECT_TRUE(house.UnlockUpgrade("Manor"));
    EXPECT_EQ(house.layout, "Manor1");
    EXPECT_TRUE(house.GetAvailableUpgrades().empty());
}

// Starts again from the plain test house, without the fixture's Manor and Attic2, and writes the
// file before open() so that the campaign reads this version.
TEST_F(HouseInventoryTest, UnlockingAllLeavesTheBasementsAndWhatNeedsThemLockedWhenAskedTo) {
    std::string house = test::kTestHouseRuk;
    replace(house, "Attic { prereq Default unlock_room Floor2_Attic }",
            "Attic { prereq Default unlock_room Floor2_Attic }\n"
            "  Porch { prereq Attic }\n"
            "  Basement { prereq Default }\n"
            "  Cellar { prereq Basement }\n"
            "  BasementBar { prereq Porch }");
    write("data/house.ruk", house);
    Director engine;
    QuilDirector* d = open(engine);
    HouseInventory& inventory = *d->house_inventory;
    inventory.UnlockAllUpgrades(true);
    EXPECT_EQ(inventory.unlocked_upgrades(), texts({"Default", "Attic", "Porch"})) << "the porch only after the attic it needs";
    // BasementBar's own prerequisite, Porch, is met, yet it stays locked as a basement itself.
    // Cellar is not offered because Basement is still locked.
    EXPECT_EQ(inventory.GetAvailableUpgrades(), texts({"Basement", "BasementBar"}));
    inventory.UnlockAllUpgrades(false);
    EXPECT_TRUE(inventory.GetAvailableUpgrades().empty());
    EXPECT_EQ(inventory.unlocked_upgrades().size(), 6u) << "the cellar too, once its basement is open";
}

TEST(HouseUnlocksRecord, WrittenAndReadBackAndAVersionZeroRecordHasNoPending) {
    const HouseUnlocksRecord record{"House2", {"Default", "Attic"}, {"Porch"}};
    ByteStream out;
    // For this record the sum is 75 bytes: 4 for the version, 14 for House2, 36 for the unlocked
    // list with its count, and 21 for the pending one.
    write_house_unlocks(out, record);
    // Version, then the house name, the two lists, each text an 8-byte count and its bytes.
    EXPECT_EQ(out.size(), 4 + (8 + 6) + 8 + (8 + 7) + (8 + 5) + 8 + (8 + 5));
    ByteStream in(out.data(), out.size());
    HouseUnlocksRecord back;
    EXPECT_EQ(read_house_unlocks(in, back), "");
    EXPECT_EQ(back, record);

    // A version 0 record ends after the unlocked list. The stale entry put in beforehand shows
    // that the reader empties the pending list instead of leaving what the caller had there.
    ByteStream old;
    old.write(int32_t{0});
    old.write_string("House1");
    old.write_string_vector({"Default"});
    ByteStream old_in(old.data(), old.size());
    HouseUnlocksRecord v0;
    v0.pending = {"stale"};
    EXPECT_EQ(read_house_unlocks(old_in, v0), "");
    EXPECT_EQ(v0.unlocked, texts({"Default"}));
    EXPECT_TRUE(v0.pending.empty());
}

TEST(HouseUnlocksRecord, EveryDamagedFormIsRefusedAndLeavesTheRecordAlone) {
    ByteStream good;
    write_house_unlocks(good, {"House1", {"Default"}, {"Attic"}});
    const std::vector<uint8_t> bytes(good.data(), good.data() + good.size());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // The whole record is 62 bytes, so this makes a case of each length from 0 to 61. Their reason
    // is empty, which find() matches in any text, so for these it is enough that some refusal is
    // given.
    for (size_t n = 0; n < bytes.size(); ++n)
        cases.push_back({"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), ""});
    std::vector<uint8_t> newer = bytes;
    newer[0] = 2;
    cases.push_back({"of a newer version", newer, "version 2"});
    std::vector<uint8_t> lying = bytes;
    // The unlocked list's count, after the version and "House1".
    lying[4 + 8 + 6] = 0xff;
    // With both low bytes set the count goes from 1 to 65535, while just 36 bytes follow it.
    lying[4 + 8 + 6 + 1] = 0xff;
    cases.push_back({"with a count its bytes cannot hold", lying, "names in"});
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    cases.push_back({"with a byte after its end", longer, "1 bytes follow"});
    for (const Case& c : cases) {
        ByteStream in(c.bytes.data(), int32_t(c.bytes.size()));
        // Filled in beforehand, so that a reader which stored the house name before finding the
        // damage would be caught.
        HouseUnlocksRecord record{"Kept", {"kept"}, {}};
        const std::string why = read_house_unlocks(in, record);
        EXPECT_FALSE(why.empty()) << c.what << " (" << c.bytes.size() << " bytes)";
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << " (" << c.bytes.size() << " bytes): " << why;
        EXPECT_EQ(record.house, "Kept") << c.what;
    }
}

}  // namespace
