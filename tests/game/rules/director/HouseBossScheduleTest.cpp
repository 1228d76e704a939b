// The house bosses' schedule over the house's days, as the day's end and the house defence's end
// move it: introduced with a cooldown, on its way with a countdown to its attack day, sent back
// when it was not fought or the defence was lost, beaten for good; and the house's weather.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/director/ProgressionFixture.h"
#include "tests/game/rules/house/HouseTestSupport.h"

namespace brennic::director {
namespace house_boss_test {

using namespace progression_test;

const char* kBosses = R"(
    rat {
        initial_cooldown 2 lead_time 2 rematch_cooldown [4 4]
        initial_cutscene_night rat_warning rematch_cutscene_day rat_again rematch_cutscene_night rat_rematch
        arrival_unlock rat_arrives act 1 index 2
    }
    mole { initial_cooldown [1] lead_time 1 act 2 index 1 }
    pyrophina_vs_zaratana { lead_time 1 }
    shrew { initial_cooldown 0 act 1 index 3 }
    abyss { initial_cooldown -2147483648 lead_time -2147483648 rematch_cooldown [2147483647 2147483647] }
)";

const char* kEntries = R"(
    rat_arrives { unlock_npc frank }
    rat_beaten { beat_house_boss rat unlock_npc steven }
    rat_beaten_hard { beat_house_boss rat required_difficulty 2 unlock_song rat_song repeatable true }
    any_beaten { beat_house_boss any increment_savefile_counter bosses_beaten repeatable true }
    kaiju_fire { beat_house_boss pyrophina_vs_zaratana surviving_kaiju pyrophina unlock_song fire_song }
)";

const char* kWeather = R"(
    Forecast [ { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } }
               { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } }
               { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } } { Rain { weight 1 } } ]
    Weather { Rain { adventure_weather Drizzle } }
)";

// "boss countdown | name:cooldown/times fought ..." ("-" for no boss on its way).
std::string schedule(const GlobalProgressionData& p) {
    std::string out = p.house_boss.empty() ? "-" : p.house_boss + " " + std::to_string(p.house_boss_countdown);
    out += " |";
    for (const auto& b : p.pending_house_bosses)
        out += " " + b.name + ":" + std::to_string(b.cooldown) + "/" + std::to_string(b.times_fought);
    return out;
}

struct Day {
    const char* what;
    // What happens in the house during the day, before it ends.
    std::function<void(QuilDirector&)> during;
    const char* schedule_after;
    std::vector<std::string> cutscenes;
};

class HouseBossDaysTest : public ProgressionSaveTest {
protected:
    void SetUp() override {
        ProgressionSaveTest::SetUp();
        write("data/house.ruk", test::kTestHouseRuk);
        use_root(root_.string());
        use_favour_data("", [](content::SpawnContent& c, cats::CatContent&) {
            c.house_boss_info = RukObject::load_from_text(kBosses);
            c.house_weather = RukObject::load_from_text(kWeather);
        });
    }
    // The house's day ended as the end-day sign ends it; the cutscenes the new day plays.
    std::vector<std::string> end_the_day(QuilDirector& d) {
        house::HouseDay today, tomorrow;
        EXPECT_TRUE(house::load_house_day(d, today));
        house::DayEnd end = house::end_day(d, today, tomorrow);
        EXPECT_TRUE(end.committed);
        std::vector<std::string> shown = end.cutscenes;
        for (const std::string& c : end.late_cutscenes)
            if (!c.starts_with("season_")) shown.push_back(c);
        return shown;
    }
    // Each day in turn: what happens in it saved, the day ended, its cutscenes and the schedule
    // after it checked.
    void play(QuilDirector& d, const std::vector<Day>& days) {
        for (const Day& day : days) {
            SCOPED_TRACE(day.what);
            d.save.database.BeginSave();
            day.during(d);
            ASSERT_TRUE(d.save.Commit());
            EXPECT_EQ(end_the_day(d), day.cutscenes);
            EXPECT_EQ(schedule(*d.progression), day.schedule_after);
        }
    }
};

// A house defence won or lost, as the director ends it.
void defence(QuilDirector& d, bool won) {
    d.house_boss_fight = true;
    if (won)
        d.CompleteReturnHome(true);
    else
        d.FinishAdventure();
}

TEST_F(HouseBossDaysTest, ABossComesAfterItsCooldownAttacksOnItsDayAndComesAgainUntilBeaten) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    auto quiet = [](QuilDirector&) {};
    const std::vector<Day> days = {
        {"introduced with two days' cooldown", [](QuilDirector& q) { q.progression->TriggerHouseBoss("rat"); },
         "- | rat:1/0", {}},
        {"its cooldown ends: on its way, its arrival entry runs and its first warning plays", quiet, "rat 2 | rat:0/0",
         {"rat_warning"}},
        {"another boss introduced meanwhile waits without its cooldown running",
         [](QuilDirector& q) { q.progression->TriggerHouseBoss("mole"); }, "rat 1 | rat:0/0 mole:1/0", {}},
        {"the attack day", quiet, "rat 0 | rat:0/0 mole:1/0", {}},
        {"not fought: sent back after its rematch cooldown, the other rests three days", quiet,
         "- | mole:3/0 rat:4/1", {}},
        {"the queue counts down", quiet, "- | mole:2/0 rat:3/1", {}},
        {"the queue counts down again", quiet, "- | mole:1/0 rat:2/1", {}},
        {"the first boss whose cooldown ends comes, one a day", quiet, "mole 1 | mole:0/0 rat:1/1", {}},
        {"the defence won: the mole is beaten for good, the rat rests three days",
         [](QuilDirector& q) {
             q.progression->house_boss_countdown = 0;
             defence(q, true);
         },
         "- | rat:2/1", {}},
        {"", quiet, "- | rat:1/1", {}},
        {"its second visit plays the rematch cutscenes", quiet, "rat 2 | rat:0/1", {"rat_again", "rat_rematch"}},
        {"the defence lost: sent back again", [](QuilDirector& q) { defence(q, false); }, "- | rat:3/2", {}},
    };
    play(*d, days);
    EXPECT_TRUE(p.npcs[NPC::Frank].unlocked) << "the rat's arrival entry";
    EXPECT_EQ(p.beaten_house_bosses, std::vector<std::string>{"mole"});
    EXPECT_EQ(p.HouseBossResult(2, 1), 0);
    EXPECT_FALSE(p.npcs[NPC::Steven].unlocked) << "the rat is not beaten";
    EXPECT_EQ(d->save.GetIntProperty("bosses_beaten", 0), 1);
    p.TriggerHouseBoss("mole");
    EXPECT_EQ(schedule(p), "- | rat:3/2") << "a beaten boss is not introduced again";
}

// A mod's boss whose days sit at the int's ends comes the next day, goes the day after as one
// past its attack day, and waits two billion days to come again; a count of its visits at the
// int's top (a save's) stays there.
TEST_F(HouseBossDaysTest, ABossWhoseDaysAreAtTheIntsEndsComesAtOnceAndWaitsTheLongestAfter) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    auto work = engine.use_streams();
    const std::vector<Day> days = {
        {"introduced: due at once, on its way with its lead time",
         [](QuilDirector& q) { q.progression->TriggerHouseBoss("abyss"); }, "abyss -2147483648 | abyss:0/0", {}},
        {"past its attack day: sent back for the longest rematch cooldown",
         [](QuilDirector& q) { q.progression->pending_house_bosses.front().times_fought = INT32_MAX; },
         "- | abyss:2147483647/2147483647", {}},
        {"the queue counts down", [](QuilDirector&) {}, "- | abyss:2147483646/2147483647", {}},
    };
    play(*d, days);
}

TEST_F(HouseBossDaysTest, ABeatenBossSummonedAgainRunsTheEntriesOfItsDifficulty) {
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin(kEntries);
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;
    p.TriggerHouseBoss("rat");
    p.ScheduleHouseBoss("rat");
    p.house_boss_countdown = 0;
    defence(*d, true);
    EXPECT_TRUE(p.npcs[NPC::Steven].unlocked);
    EXPECT_EQ(p.HouseBossResult(1, 2), 0);
    EXPECT_EQ(p.last_house_boss_difficulty, 0);

    // A rematch below the difficulty an entry asks runs only the entries for any difficulty.
    struct Rematch {
        int32_t difficulty;
        bool hard_entry;
        int32_t best;
    };
    for (const Rematch& r : {Rematch{1, false, 1}, Rematch{3, true, 3}, Rematch{0, false, 3}}) {
        SCOPED_TRACE(r.difficulty);
        p.completed_entries.clear();
        d->save.database.BeginSave();
        p.ScheduleHouseBossRematch("rat", r.difficulty);
        EXPECT_EQ(schedule(p), "rat 3 |") << "a rematch does not join the queue";
        EXPECT_EQ(p.queued_night_cutscenes.back(), "rat_rematch");
        defence(*d, true);
        EXPECT_EQ(std::find(p.completed_entries.begin(), p.completed_entries.end(), "rat_beaten_hard") !=
                      p.completed_entries.end(),
                  r.hard_entry);
        EXPECT_EQ(p.HouseBossResult(1, 2), r.best);
        EXPECT_EQ(p.last_house_boss_difficulty, r.difficulty);
    }
    EXPECT_EQ(d->save.GetIntProperty("bosses_beaten", 0), 1) << "an entry without a difficulty is for visits only";
    EXPECT_EQ(p.beaten_house_bosses, std::vector<std::string>{"rat"});
}

// Two due bosses the data cannot send (one has no definition, the other no lead time) stand at the
// front of the queue: each is named, and the next due boss comes that day all the same.
TEST_F(HouseBossDaysTest, ADueBossTheDataCannotSendIsNamedAndTheNextDueOneComes) {
    test::WarningCapture warnings;
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin(kEntries);
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;
    p.TriggerHouseBoss("mole");
    p.TriggerHouseBoss("ghost");
    p.TriggerHouseBoss("shrew");
    ASSERT_EQ(p.pending_house_bosses.size(), 3u);
    EXPECT_EQ(p.pending_house_bosses.front().name, "shrew");
    p.PassDay();
    EXPECT_EQ(p.house_boss, "mole");
    EXPECT_EQ(p.house_boss_countdown, 1);
    EXPECT_EQ(warnings.count_containing("data/house_boss_info.ruk: boss ghost: no such boss; it is passed over"), 1u);
    EXPECT_EQ(warnings.count_containing("data/house_boss_info.ruk: boss shrew: no \"lead_time\"; it is not scheduled"), 1u);
    EXPECT_EQ(p.pending_house_bosses.size(), 3u) << "the queue keeps them";
}

TEST_F(HouseBossDaysTest, TheKaijuFightBeatenWithoutAWinnerIsReportedAndBeatenAllTheSame) {
    test::WarningCapture warnings;
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin(kEntries);
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;
    p.ScheduleHouseBoss("pyrophina_vs_zaratana");
    p.BeatHouseBoss();
    EXPECT_EQ(warnings.count_containing(
                  "data/house_boss_info.ruk: boss pyrophina_vs_zaratana: no winning kaiju reported"),
              1u);
    EXPECT_EQ(p.beaten_house_bosses, std::vector<std::string>{"pyrophina_vs_zaratana"});
    EXPECT_EQ(std::find(p.completed_entries.begin(), p.completed_entries.end(), "kaiju_fire"), p.completed_entries.end())
        << "no kaiju's entry runs";
    EXPECT_TRUE(p.house_boss.empty());
}

TEST_F(HouseBossDaysTest, WeatherBeginsOnlyOnceTheFirstRealAdventureSetOutAndClearsOnTheAttackDay) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    for (int i = 0; i < 12; ++i) end_the_day(*d);
    EXPECT_EQ(p.current_house_weather, "") << "no weather before the first real adventure";
    d->save.database.BeginSave();
    d->save.CacheIntProperty("departed_first_real_adventure", 1);
    ASSERT_TRUE(d->save.Commit());
    int rainy = 0;
    for (int i = 0; i < 24; ++i) {
        end_the_day(*d);
        rainy += p.current_house_weather == "Rain" ? 1 : 0;
        if (!p.current_house_weather.empty()) {
            EXPECT_EQ(p.GetHouseWeather().child("adventure_weather").get_string_or(""), "Drizzle");
        }
    }
    EXPECT_GT(rainy, 0);
    EXPECT_LT(rainy, 24) << "the weather goes on only half the time";
    d->save.database.BeginSave();
    p.TriggerHouseBoss("pyrophina_vs_zaratana");
    ASSERT_TRUE(d->save.Commit());
    p.current_house_weather = "Rain";
    p.force_next_weather = false;
    // Scheduled with a lead of one day: the next day is the attack day.
    end_the_day(*d);
    p.current_house_weather = "Rain";
    end_the_day(*d);
    ASSERT_TRUE(p.house_boss_due());
    EXPECT_EQ(p.current_house_weather, "") << "the attack day has no weather";
    EXPECT_TRUE(p.GetHouseWeather().type == RukObject::Type::Null);
}

// Only an act's first chapter sets out in it.
TEST_F(HouseBossDaysTest, ARunSetsOutInTheHousesWeather) {
    write("data/maps/alley.ruk", "chapter 1");
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    d->progression->current_house_weather = "Rain";
    d->GoOnAnAdventure("alley.ruk", 0, 1, true);
    EXPECT_EQ(d->weathers, std::vector<std::string>{"Drizzle"});
}

std::string demo_data(const char* name) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo's own schedule: the rooftop's boss beaten on an easy road brings nobody; on a hard one
// the rat king waits his first cooldown, then is on his way with his warning that night (which
// brings Frank) and attacks on his day; beaten at the house he brings Steven, the resummoning and
// its popup.
TEST_F(HouseBossDaysTest, TheDemosRooftopBossOnAHardRoadSendsTheRatKingToTheHouseAsItsDataSays) {
    const std::string bosses = demo_data("house_boss_info.ruk"), entries = demo_data("adventure_progression_unlocks.ruk");
    ASSERT_FALSE(bosses.empty());
    ASSERT_FALSE(entries.empty());
    use_favour_data("", [&bosses](content::SpawnContent& c, cats::CatContent&) {
        c.house_boss_info = RukObject::load_from_text(bosses);
        c.house_weather = RukObject::load_from_text(kWeather);
    });
    QuilDirector* d = enter(entries);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    GlobalProgressionData::RunFacts run;
    run.act = 1;
    run.chapter = 2;
    run.boss_node_entered = true;
    run.starting_classes = run.finishing_classes = {"Fighter", "Mage"};
    d->save.database.BeginSave();
    p.CompleteChapterWithClass("rooftop", false, run);
    EXPECT_EQ(schedule(p), "- |") << "an easy road's boss brings nobody";
    p.CompleteChapterWithClass("rooftop", true, run);
    ASSERT_EQ(p.pending_house_bosses.size(), 1u) << schedule(p);
    EXPECT_EQ(p.pending_house_bosses[0].name, "RatKing");
    const int32_t cooldown = p.pending_house_bosses[0].cooldown;
    EXPECT_GE(cooldown, 2);
    EXPECT_LE(cooldown, 3);
    ASSERT_TRUE(d->save.Commit());

    // Each day's end takes a day off his cooldown; the day it ends he sets out, three days ahead.
    for (int32_t day = 1; day < cooldown; ++day) {
        SCOPED_TRACE(day);
        EXPECT_TRUE(end_the_day(*d).empty());
        EXPECT_EQ(schedule(p), "- | RatKing:" + std::to_string(cooldown - day) + "/0");
    }
    EXPECT_FALSE(p.npcs[NPC::Frank].unlocked);
    EXPECT_EQ(end_the_day(*d), std::vector<std::string>{"rat_king_warning"});
    EXPECT_EQ(schedule(p), "RatKing 3 | RatKing:0/0");
    EXPECT_TRUE(p.npcs[NPC::Frank].unlocked) << "the warning taken brings Frank";
    for (const char* after : {"RatKing 2 | RatKing:0/0", "RatKing 1 | RatKing:0/0", "RatKing 0 | RatKing:0/0"}) {
        end_the_day(*d);
        EXPECT_EQ(schedule(p), after);
    }

    EXPECT_FALSE(p.npcs[NPC::Steven].unlocked);
    d->save.database.BeginSave();
    defence(*d, true);
    ASSERT_TRUE(d->save.Commit());
    EXPECT_EQ(p.beaten_house_bosses, std::vector<std::string>{"RatKing"});
    EXPECT_TRUE(p.npcs[NPC::Steven].unlocked);
    EXPECT_TRUE(p.resummon_bosses_unlocked);
    EXPECT_NE(std::find(p.pending_popups.begin(), p.pending_popups.end(), "rat_king_house_beaten"), p.pending_popups.end());
}

}  // namespace house_boss_test
}  // namespace brennic::director
