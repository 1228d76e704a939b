// Ending a day through the campaign director: the night, the saves at home and the new day with
// its strays in one save transaction. A process killed at any step of it (SIGKILL, so nothing of
// it can tidy up) leaves the slot exactly as the day before left it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/house/HouseTestSupport.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"

using namespace brennic::director;
using namespace brennic::house;

using namespace brennic;

namespace {

constexpr const char* kSlot = "campaign01.sav";

// Every row of every table of a slot, as SQLite itself reads them.
std::string dump(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
    std::vector<std::string> tables;
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
        [](void* t, int, char** v, char**) {
            static_cast<std::vector<std::string>*>(t)->push_back(v[0]);
            return 0;
        },
        &tables, nullptr);
    for (const std::string& t : tables) {
        out += "[" + t + "]";
        const std::string sql = "SELECT quote(key), quote(data) FROM \"" + t + "\" ORDER BY key";
        sqlite3_exec(
            db, sql.c_str(),
            [](void* o, int, char** v, char**) {
                *static_cast<std::string*>(o) += std::string(v[0] ? v[0] : "") + "=" + (v[1] ? v[1] : "") + ";";
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

class DayEndTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves_.folder()) / "data_root";
        write("data/house.ruk", test::kTestHouseRuk);
        use_root(root_.string());
    }
    void TearDown() override {
        content::set_spawn_content(std::make_shared<content::SpawnContent>());
        DataFolderTest::TearDown();
    }

    // A campaign director on the slot, as the game makes one, with its components loaded.
    QuilDirector* open(Director& engine) {
        set_saves_user_folder(engine.context, saves_.folder());
        engine.seed_random(11);
        auto work = engine.use_streams();
        QuilDirector* d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), kSlot);
        d->save.backup_count = 0;
        d->EnterCampaign();
        return d;
    }

    // Day 3 of a campaign: six grown cats in the large room, two in the small one.
    void begin_campaign() {
        Director engine;
        QuilDirector* d = open(engine);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        auto work = engine.use_streams();
        HouseDay day;
        ASSERT_TRUE(load_house_day(*d, day));
        d->save.database.BeginSave();
        d->save.CacheIntProperty("game_began", 1);
        d->current_day = 3;
        d->house_inventory->house_food = 40;
        for (int i = 0; i < 8; ++i) {
            cats::CatData* cat = d->cat_database->CreateCat(3);
            cat->birth_day = -20;
            HouseDay::Cat c;
            c.cat_id = cat->id;
            c.area = day.FindArea(i < 6 ? "Floor1_Large" : "Floor1_Small");
            c.x = day.areas[size_t(c.area)].x + 1 + i % 6;
            c.y = day.areas[size_t(c.area)].y + 1;
            day.cats.push_back(c);
        }
        d->SaveAtHouse();
        ASSERT_TRUE(save_house_state(d->save, day.State(), false));
        ASSERT_TRUE(d->save.Commit());
    }

    std::string slot() const { return saves_.slot(kSlot); }

    test::TempUserFolder saves_;
};

// The step the child is killed at.
const char* g_kill_at = nullptr;

void kill_at(const char* step) {
    if (g_kill_at && std::string(step) == g_kill_at) raise(SIGKILL);
}

// Ends the day in a child process, killed at `step` (null: runs to the end); its wait status.
int end_day_in_child(DayEndTest& test, const std::function<QuilDirector*(Director&)>& open, const char* step) {
    const pid_t pid = fork();
    if (pid == 0) {
        Director engine;
        QuilDirector* d = open(engine);
        auto work = engine.use_streams();
        HouseDay today, tomorrow;
        if (!d->open_error.empty() || !load_house_day(*d, today)) _exit(3);
        g_kill_at = step;
        day_end_step_hook = kill_at;
        const DayEnd end = end_day(*d, today, tomorrow);
        _exit(end.committed ? 0 : 4);
    }
    (void)test;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(DayEndTest, TheNightTheSavesAndTheNewDayLandTogether) {
    begin_campaign();
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    HouseDay today, tomorrow;
    ASSERT_TRUE(load_house_day(*d, today));
    ASSERT_EQ(today.cats.size(), 8u);
    const DayEnd end = end_day(*d, today, tomorrow);
    EXPECT_TRUE(end.committed);
    EXPECT_FALSE(end.events.empty());
    EXPECT_EQ(d->current_day, 4);
    EXPECT_EQ(d->save.GetIntProperty("current_day", 0), 4);
    // The new day holds the cats that stayed, the kittens of the night and at least one stray at
    // the door, and the saved record is that day's.
    int32_t strays = 0;
    for (const HouseDay::Cat& c : tomorrow.cats)
        if (c.area < 0 && c.y == tomorrow.layout.stray_spawn.y) ++strays;
    EXPECT_GE(strays, 1);
    HouseState saved;
    ASSERT_EQ(load_house_state(d->save, saved, nullptr), HouseStateLoad::Read);
    EXPECT_EQ(saved, tomorrow.State());
    EXPECT_EQ(d->save.GetIntProperty("generated_mercy_strays_today", -1), 0);
}

TEST_F(DayEndTest, AKillAtAnyStepLeavesTheDayBeforeWhole) {
    begin_campaign();
    const std::string before = dump(slot());
    ASSERT_NE(before.find("[files]"), std::string::npos);
    auto open_fn = [this](Director& e) { return open(e); };
    for (const char* step : {"begin", "night", "saved", "strays", "new day"}) {
        const int status = end_day_in_child(*this, open_fn, step);
        ASSERT_TRUE(WIFSIGNALED(status)) << step << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGKILL) << step;
        EXPECT_EQ(dump(slot()), before) << "killed at " << step;
    }
    // Left to finish, the same child moves the slot on by one day.
    const int status = end_day_in_child(*this, open_fn, nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(dump(slot()), before);
    EXPECT_EQ(test::query(slot(), "SELECT data FROM properties WHERE key = 'current_day'"), "4");
}

TEST_F(DayEndTest, ASlotWhoseHouseRecordCannotBeReadIsRefusedAndNeverWritten) {
    begin_campaign();
    {
        QuilSaveFile save;
        save.set_user_folder(saves_.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open(kSlot), SQLSaveFile::OpenStatus::Ok);
        save.database.BeginSave();
        const uint8_t truncated[] = {0, 0, 0, 0, 5, 0, 0, 0, 1, 2};
        ByteStream blob(truncated, sizeof truncated);
        save.SaveFile("house_state", blob);
        ASSERT_TRUE(save.Commit());
    }
    const std::string before = dump(slot());
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    HouseDay today, tomorrow;
    EXPECT_FALSE(load_house_day(*d, today));
    EXPECT_NE(d->open_error.find("\"house_state\""), std::string::npos) << d->open_error;
    EXPECT_FALSE(end_day(*d, today, tomorrow).committed);
    d->SaveAtHouse();
    d->save.Close();
    EXPECT_EQ(dump(slot()), before);
}

// The furniture as the player left it shapes the night: the catalogue's numbers of every placed
// piece (twice for a rare one) add up to the room's effects, which the night reads.
TEST_F(DayEndTest, PlacedFurnitureChangesTheNightsNumbers) {
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->furniture_effects = RukObject::load_from_text(
        "Pantry { name F_PANTRY FoodStorage 50 }\n"
        "Feeder { name F_FEEDER desc F_FEEDER_DESC AutoFeedCat 3 }\n"
        "Plain { name F_PLAIN desc F_PLAIN_DESC }\n");
    content::set_spawn_content(spawn);
    begin_campaign();
    const std::string saved = test::read_file(slot());
    struct Piece {
        const char* kind;
        const char* room;
        bool rare = false;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        // Food left after eight cats have eaten from a store of 150.
        int32_t food;
    };
    const Case cases[] = {
        {"no furniture: the store is cut to 100", {}, 92},
        {"a pantry holds 50 more", {{"Pantry", "Floor1_Large"}}, 142},
        {"a pantry in storage holds nothing", {{"Pantry", ""}}, 92},
        {"a feeder feeds three of the large room's six", {{"Feeder", "Floor1_Large"}}, 95},
        {"a rare feeder feeds all six", {{"Feeder", "Floor1_Large", true}}, 98},
        {"a feeder in the small room feeds its two", {{"Feeder", "Floor1_Small"}}, 94},
        {"two feeders in one room add up", {{"Feeder", "Floor1_Large"}, {"Feeder", "Floor1_Large"}}, 98},
        {"a piece without numbers is comfort only", {{"Plain", "Floor1_Large"}}, 92},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(slot() + "-wal");
        std::filesystem::remove(slot() + "-shm");
        std::ofstream(slot(), std::ios::binary | std::ios::trunc) << saved;
        Director engine;
        QuilDirector* d = open(engine);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        auto work = engine.use_streams();
        HouseDay today, tomorrow;
        ASSERT_TRUE(load_house_day(*d, today));
        d->house_inventory->house_food = 150;
        for (const Piece& p : c.pieces) {
            const int64_t id = d->house_inventory->AddFurniturePiece(p.kind, p.rare);
            d->house_inventory->FindPiece(id)->room = p.room;
        }
        const DayEnd end = end_day(*d, today, tomorrow);
        ASSERT_TRUE(end.committed) << c.what;
        EXPECT_EQ(d->house_inventory->house_food, c.food) << c.what;
        d->save.Close();
    }
}

// The strays that nobody took in leave with the night, and their records leave the slot: a
// campaign of many days does not keep every cat that ever waited at the door. A cat that lives
// in the house and was left outdoors stays.
TEST_F(DayEndTest, StraysLeftOutdoorsLeaveTheSlotWithTheNight) {
    begin_campaign();
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    HouseDay today, tomorrow, after;
    ASSERT_TRUE(load_house_day(*d, today));
    ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
    std::vector<int64_t> strays, kept;
    for (const HouseDay::Cat& c : tomorrow.cats)
        (c.area < 0 ? strays : kept).push_back(c.cat_id);
    ASSERT_FALSE(strays.empty());
    ASSERT_FALSE(kept.empty());
    auto rows = [this](int64_t id) {
        return test::query(slot(), "SELECT count(*) FROM cats WHERE key = " + std::to_string(id));
    };
    for (int64_t id : strays) ASSERT_EQ(rows(id), "1") << "the waiting stray " << id << " is saved with its day";
    // One of the house's own cats spends the day outdoors.
    HouseDay::Cat* outdoors = tomorrow.FindCat(kept.front());
    outdoors->area = -1;
    outdoors->x = tomorrow.layout.stray_spawn.x;
    outdoors->y = tomorrow.layout.stray_spawn.y;
    ASSERT_TRUE(end_day(*d, tomorrow, after).committed);
    for (int64_t id : strays) {
        EXPECT_EQ(d->cat_database->GetCat(id), nullptr) << "stray " << id;
        EXPECT_EQ(rows(id), "0") << "stray " << id << " is still in the slot";
        EXPECT_EQ(after.FindCat(id), nullptr) << "stray " << id;
    }
    for (int64_t id : kept) EXPECT_EQ(rows(id), "1") << "the house's cat " << id;
    const cats::CatData* stayed = d->cat_database->GetCat(kept.front());
    ASSERT_NE(stayed, nullptr);
    EXPECT_EQ(stayed->flags & cats::cat_flags::kGone, 0u);
    EXPECT_NE(after.FindCat(kept.front()), nullptr) << "a cat of the house stays, outdoors or not";
}

// The new day's strays are shaped by the rooms with their cats: a cat whose passive brings a
// sure special-stray chance to its room makes the morning's stray a special one.
TEST_F(DayEndTest, TheCatsOfTheRoomsShapeTheMorningsStrays) {
    auto content = std::make_shared<cats::CatContent>();
    content->passive_definitions = test::ruk("Lucky { passives { FurnitureStats { SpecialStrayChance 1 } } }");
    content->special_strays = test::ruk("old_tom { catdata old_tom gender male no_breed true }");
    test::InstalledContent installed(content);
    begin_campaign();
    const std::string saved = test::read_file(slot());
    for (const char* passive : {"None", "Lucky"}) {
        SCOPED_TRACE(passive);
        std::filesystem::remove(slot() + "-wal");
        std::filesystem::remove(slot() + "-shm");
        std::ofstream(slot(), std::ios::binary | std::ios::trunc) << saved;
        Director engine;
        QuilDirector* d = open(engine);
        auto work = engine.use_streams();
        HouseDay today, tomorrow;
        ASSERT_TRUE(load_house_day(*d, today));
        d->cat_database->GetCat(today.cats.front().cat_id)->abilities.passive_slots[0] = {passive, 1};
        ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
        int32_t strays = 0;
        for (const HouseDay::Cat& c : tomorrow.cats) {
            if (c.area >= 0) continue;
            ++strays;
            const cats::CatData* stray = d->cat_database->GetCat(c.cat_id);
            ASSERT_NE(stray, nullptr);
            EXPECT_EQ(bool(stray->flags & cats::cat_flags::kNoBreeding), std::string(passive) == "Lucky");
        }
        EXPECT_EQ(strays, 1);
        d->save.Close();
    }
}

// A same-sex couple that mates in the night is answered in the morning: a stray that is not
// neutral takes the couple's gender, every one is drawn to its own gender and learns a spell of
// the couple's class. The couple is spent on those strays.
TEST_F(DayEndTest, TheMorningsStraysPairWithTheNightsSameSexCouple) {
    auto content = std::make_shared<cats::CatContent>();
    // A sure partner chance in the couple's room, so that every stray that can pair does.
    content->passive_definitions = test::ruk("Matchmaker { passives { FurnitureStats { GayStrayChance 1000000 } } }");
    content->ability_pools = test::ruk("Mage [Zap Bolt Fire]");
    test::InstalledContent installed(content);
    const std::set<std::string> mage_spells = {"Zap", "Bolt", "Fire"};
    for (int32_t couple_gender : {0, 1}) {
        SCOPED_TRACE(couple_gender);
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(slot() + suffix);
        Director engine;
        QuilDirector* d = open(engine);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        auto work = engine.use_streams();
        HouseDay today, tomorrow;
        ASSERT_TRUE(load_house_day(*d, today));
        d->save.CacheIntProperty("game_began", 1);
        d->save.CacheIntProperty("min_strays_tomorrow", 6);
        d->current_day = 3;
        d->house_inventory->house_food = 40;
        const int32_t room = today.FindArea("Floor1_Small");
        std::vector<int64_t> couple;
        for (int i = 0; i < 2; ++i) {
            cats::CatData* cat = d->cat_database->CreateCat(couple_gender);
            cat->birth_day = -20;
            cat->class_name = "Mage";
            // Drawn only to its own gender and charming enough that the two mate whatever the draws.
            cat->personality.sexuality = 1;
            cat->personality.libido = 1;
            cat->base_stats.cha = 10;
            cat->abilities.passive_slots[0] = {i == 0 ? "Matchmaker" : "None", 1};
            HouseDay::Cat c;
            c.cat_id = cat->id;
            c.area = room;
            c.x = today.areas[size_t(room)].x + 1 + i;
            c.y = today.areas[size_t(room)].y + 1;
            today.cats.push_back(c);
            couple.push_back(cat->id);
        }
        const DayEnd end = end_day(*d, today, tomorrow);
        ASSERT_TRUE(end.committed);
        const bool mated = std::any_of(end.events.begin(), end.events.end(), [&](const NightEvent& e) {
            return e.kind == "breed0" && std::is_permutation(e.cat_ids.begin(), e.cat_ids.end(), couple.begin());
        });
        ASSERT_TRUE(mated) << "the couple did not mate";
        int32_t strays = 0, took_gender = 0;
        for (const HouseDay::Cat& c : tomorrow.cats) {
            if (c.area >= 0) continue;
            ++strays;
            const cats::CatData* stray = d->cat_database->GetCat(c.cat_id);
            ASSERT_NE(stray, nullptr);
            if (stray->gender != 2) {
                EXPECT_EQ(stray->gender, couple_gender) << stray->id;
                EXPECT_EQ(stray->sex, couple_gender) << stray->id;
                ++took_gender;
            }
            EXPECT_GE(stray->personality.sexuality, 0.5) << stray->id;
            EXPECT_TRUE(std::any_of(stray->abilities.spells.begin(), stray->abilities.spells.end(),
                                    [&](const std::string& spell) { return mage_spells.count(spell) > 0; }))
                << stray->id << " knows no spell of the couple's class";
        }
        EXPECT_EQ(strays, 6);
        EXPECT_GT(took_gender, 0);
        EXPECT_TRUE(d->progression->stray_chance_cats.empty()) << "the couple is spent on the morning's strays";
        d->save.Close();
    }
}

// The house may be furnished from the first new day on which it owns a piece it has not put up;
// a day with every piece standing (or none) leaves the build drawer shut, and the flag is kept
// with the slot.
TEST_F(DayEndTest, TheFirstNewDayWithAPieceInStoreLetsTheHouseBeFurnished) {
    begin_campaign();
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    ASSERT_NE(d->progression, nullptr);
    HouseDay today, tomorrow;
    ASSERT_TRUE(load_house_day(*d, today));
    const bool anything_stored = std::any_of(d->house_inventory->pieces().begin(), d->house_inventory->pieces().end(),
                                             [](const auto& p) { return p->room.empty(); });
    ASSERT_FALSE(anything_stored) << "the test's campaign begins with nothing in store";
    ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
    EXPECT_FALSE(d->progression->furniture_unlocked) << "nothing in store";
    d->house_inventory->AddFurniturePiece("Sofa", false);
    HouseDay after;
    ASSERT_TRUE(end_day(*d, tomorrow, after).committed);
    EXPECT_TRUE(d->progression->furniture_unlocked);
    d->save.Close();
    Director again;
    QuilDirector* reopened = open(again);
    ASSERT_NE(reopened->progression, nullptr);
    EXPECT_TRUE(reopened->progression->furniture_unlocked) << "kept with the slot";
}

// What the player threw away during the day is gone by the morning, in the saved slot too.
TEST_F(DayEndTest, TheDaysTrashIsEmptiedOvernight) {
    begin_campaign();
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    ASSERT_NE(d->inventory, nullptr);
    HouseDay today, tomorrow;
    ASSERT_TRUE(load_house_day(*d, today));
    items::Equipment junk("RustyNail");
    junk.id = 777;
    d->inventory->items.trash.emplace(junk.id, junk);
    d->inventory->items.storage.emplace(778, items::Equipment("Pebble"));
    ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
    EXPECT_TRUE(d->inventory->items.trash.empty()) << "the trash kept the day's items";
    EXPECT_EQ(d->inventory->items.storage.size(), 1u) << "the storage lost its items with the trash";
    d->save.Close();
    Director again;
    QuilDirector* reopened = open(again);
    ASSERT_NE(reopened->inventory, nullptr);
    EXPECT_TRUE(reopened->inventory->items.trash.empty()) << "the slot kept the day's trash";
}

// An upgrade granted during the day opens with the change of day: the new day has its room.
TEST_F(DayEndTest, TheDaysGrantedUpgradesOpenTheirRoomsOvernight) {
    begin_campaign();
    Director engine;
    QuilDirector* d = open(engine);
    auto work = engine.use_streams();
    HouseDay today, tomorrow;
    ASSERT_TRUE(load_house_day(*d, today));
    EXPECT_EQ(today.FindArea("Floor2_Attic"), -1);
    d->house_inventory->pending_upgrades = {"Attic", "Nowhere"};
    ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
    EXPECT_TRUE(d->house_inventory->pending_upgrades.empty()) << "emptied whatever the unlocks gave";
    EXPECT_GE(tomorrow.FindArea("Floor2_Attic"), 0);
    d->save.Close();
    Director again;
    QuilDirector* reopened = open(again);
    EXPECT_EQ(reopened->house_inventory->unlocked_upgrades(), (std::vector<std::string>{"Default", "Attic"}));
}

// After the first real adventure the night opens the pipe and brings Frank, and with him the rain
// on the first day he is there; with the pipe open Butch and Tink take cats from then on, each
// sequence queued once however many nights pass.
TEST_F(DayEndTest, AfterTheFirstRealAdventureFrankComesWithTheRainAndTheOpenPipeSendsCatsToButchAndTink) {
    begin_campaign();
    struct Case {
        const char* what;
        bool frank_before;
    };
    for (const Case& c : {Case{"Frank not yet met", false}, Case{"Frank met already", true}}) {
        SCOPED_TRACE(c.what);
        Director engine;
        QuilDirector* d = open(engine);
        auto work = engine.use_streams();
        ASSERT_NE(d->progression, nullptr);
        d->save.CacheIntProperty("departed_first_real_adventure", 1);
        d->save.CacheIntProperty("house_pipe_unlocked", 1);
        auto* frank = d->progression->npc("frank");
        ASSERT_NE(frank, nullptr);
        frank->unlocked = c.frank_before;
        d->progression->force_next_weather = false;
        HouseDay today, tomorrow;
        ASSERT_TRUE(load_house_day(*d, today));
        ASSERT_TRUE(end_day(*d, today, tomorrow).committed);
        EXPECT_TRUE(frank->unlocked && frank->accepting_cats);
        if (!c.frank_before) {
            EXPECT_EQ(d->progression->current_house_weather, "Rain");
            EXPECT_TRUE(d->progression->force_next_weather) << "the rain lasts into the day after";
        } else {
            EXPECT_FALSE(d->progression->force_next_weather) << "the rain came with Frank's first day only";
        }
        EXPECT_EQ(d->save.GetIntProperty("house_pipe_unlocked", 0), 1);
        for (const auto& [npc, sequence] : {std::pair{NPC::Butch, "butch_begin_accepting_cats"}, std::pair{NPC::Tink, "tink_begin_accepting_cats"}}) {
            const auto& queued = d->progression->queued_npc_sequences;
            EXPECT_EQ(std::count(queued.begin(), queued.end(), saves::ProgressRecord::NpcSequence{int32_t(npc), sequence}), 1) << sequence;
        }
    }
}

}  // namespace
