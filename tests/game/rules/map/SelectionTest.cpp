// What a node leads to: the scheduled contents taken last-added first, the fight's level from the
// chapter's groups (its own, a scheduled one, a rare one once the boss was beaten), the boss level
// and cutscene, the world event from files and pools; and the content mistakes that name the map
// and give nothing instead of ending the game.
#include <gtest/gtest.h>

#include <map>

#include "game/rules/map/Selection.h"
#include "tests/game/rules/map/MapTestSupport.h"

using namespace brennic;
using namespace brennic::map;
using namespace brennic::map_test;

namespace {

using T = MapNodeType;

class Selecting : public MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        for (const char* f : {"levels/alley/easy/a.lvl", "levels/alley/easy/b.lvl", "levels/alley/hard/h.lvl",
                              "levels/alley/rare/r.lvl", "levels/alley/boss/RatKing/k.lvl",
                              "levels/alley/boss/Crow/c.lvl", "levels/alley/boss/den/d.lvl",
                              "levels/alley/miniboss/Mouse/m.lvl", "levels/special/s.lvl"})
            write(f, "");
        write("data/events/alley_events.ruk", "EvA { } EvB { }");
        write("data/events/more.ruk", "EvC { }");
        write("data/event_pools.ruk", "street [more.ruk not_an_event_file]");
        map = make("nodes { a { type enter next [b e] } b { type battle } e { type event } }\n"
                   "chapter_id alley\n"
                   "levels { folder alley easy [easy] hard hard rare rare boss boss miniboss miniboss nemesis [hard easy] }\n"
                   "bosses { RatKing auto Crow auto Den { boss_cutscene DenIntro subfolder den } Odd 5 }\n"
                   "minibosses { Mouse auto }\n"
                   "events { normal [alley_events.ruk] street [street] }\n",
                   "clips [ {name a x 0 y 0} {name b x 150 y 0} {name e x 0 y 150} ] camera_bounds [0 300 0 300]");
        ASSERT_TRUE(map) << refusal;
        services.scheduled = &scheduled;
        services.record_level = [this](const std::string& l) { recorded.push_back(l); };
        services.record_event = [this](const std::string& e) { recorded.push_back(e); };
        services.boss_victories = [this](const std::string& id) { return id == "alley" ? victories : 0; };
    }
    std::unique_ptr<ChapterMap> map;
    SelectionServices services;
    std::vector<ScheduledContent> scheduled;
    std::vector<std::string> recorded;
    int32_t victories = 0;
};

TEST(ScheduledContents, TheLastAddedServesFirstForItsUses) {
    std::vector<ScheduledContent> list{{{T::battle, T::hard}, "first", 1, -1},
                                       {{T::event}, "talk", 1, -1},
                                       {{T::battle}, "second", 2, -1}};
    EXPECT_EQ(take_scheduled_content(&list, T::battle, false).name, "second");
    EXPECT_EQ(list.size(), 3u);
    const ScheduledContent taken = take_scheduled_content(&list, T::battle, true);
    EXPECT_EQ(taken.name, "second");
    EXPECT_EQ(taken.uses_left, 2);
    EXPECT_EQ(take_scheduled_content(&list, T::battle, true).name, "second");
    EXPECT_EQ(take_scheduled_content(&list, T::battle, true).name, "first");
    EXPECT_EQ(take_scheduled_content(&list, T::battle, true).uses_left, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "talk");
    EXPECT_EQ(take_scheduled_content(nullptr, T::event, true).uses_left, 0);
}

TEST_F(Selecting, AFightsLevelComesFromItsNodeASchedulerOrTheChaptersGroups) {
    MapNode* b = map->FindNode("b", 0);
    scheduled.push_back({{T::battle}, "special", 1, -1});
    b->level = "easy/a.lvl";
    EXPECT_EQ(select_level(*map, services, "easy", b, true, rules, errors), "levels/alley/easy/a.lvl");
    EXPECT_EQ(scheduled.size(), 1u);  // the node's own level takes nothing scheduled
    b->level.clear();
    // A scheduled group stands in for the chapter's.
    EXPECT_EQ(select_level(*map, services, "easy", b, true, rules, errors), "levels/special/s.lvl");
    EXPECT_TRUE(scheduled.empty());
    scheduled.push_back({{T::battle}, "alley/hard/h.lvl", 1, -1});
    EXPECT_EQ(select_level(*map, services, "easy", b, true, rules, errors), "levels/alley/hard/h.lvl");
    EXPECT_EQ(recorded, std::vector<std::string>{"levels/alley/hard/h.lvl"});
    // The chapter's group; never the rare one while the boss was never beaten.
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) seen.insert(select_level(*map, services, "easy", b, true, rules, errors));
    EXPECT_EQ(seen, (std::set<std::string>{"levels/alley/easy/a.lvl", "levels/alley/easy/b.lvl"}));
    // A locked group gives nothing to fight on.
    services.level_group_available = [](const std::string& g) { return g != "easy"; };
    EXPECT_EQ(select_level(*map, services, "easy", b, true, rules, errors), "");
}

TEST_F(Selecting, RareLevelsComeOnlyAfterTheBossWasBeatenAndNeverForTheNemesis) {
    victories = 4;
    int rare = 0, nemesis_rare = 0;
    for (int i = 0; i < 3000; ++i) {
        rare += select_level(*map, services, "hard", nullptr, false, rules, errors) == "levels/alley/rare/r.lvl";
        nemesis_rare += select_level(*map, services, "nemesis", nullptr, false, rules, errors) == "levels/alley/rare/r.lvl";
    }
    // One in sixty: about 50 of 3000.
    EXPECT_GT(rare, 25);
    EXPECT_LT(rare, 80);
    EXPECT_EQ(nemesis_rare, 0);
}

TEST_F(Selecting, BossLevelsAndCutscenesFollowTheBossEntry) {
    struct Case {
        T type;
        const char* entry;
        BossLevelInfo expected;
    };
    const Case cases[] = {
        {T::boss, "RatKing", {"levels/alley/boss/RatKing/k.lvl", "RatKing"}},
        {T::boss, "Den", {"levels/alley/boss/den/d.lvl", "DenIntro"}},
        {T::miniboss, "", {"levels/alley/miniboss/Mouse/m.lvl", "Mouse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const BossLevelInfo info = select_boss_level(*map, services, c.type, c.entry, rules, errors);
        EXPECT_EQ(info.level, c.expected.level);
        EXPECT_EQ(info.boss_cutscene, c.expected.boss_cutscene);
    }
    EXPECT_TRUE(errors.empty()) << map_messages(errors);
    // A random boss is one the save has unlocked.
    services.boss_available = [](const std::string& b) { return b == "Crow"; };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(select_boss_level(*map, services, T::boss, "", rules, errors).boss_cutscene, "Crow");
}

TEST_F(Selecting, ABadlyConfiguredBossIsNamedAndGivesNoFight) {
    struct Case {
        const char* entry;
        std::function<bool(const std::string&)> available;
        const char* message;
    };
    const Case cases[] = {
        {"Odd", nullptr,
         R"(data/maps/test.ruk: key "bosses.Odd": is neither "auto" nor an object with "boss_cutscene" and "subfolder"; the fight has no level)"},
        {"Nobody", nullptr, R"(key "bosses": names no boss "Nobody"; the fight has no level)"},
        {"", [](const std::string&) { return false; }, R"(key "bosses": has no unlocked boss; the fight has no level)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        errors = content::ContentErrors();
        services.boss_available = c.available;
        const BossLevelInfo info = select_boss_level(*map, services, T::boss, c.entry, rules, errors);
        EXPECT_EQ(info.level, "");
        EXPECT_TRUE(map_has_message(errors, c.message)) << map_messages(errors);
    }
}

TEST_F(Selecting, EventsComeFromTheNodeSchedulersFilesAndPools) {
    MapNode* e = map->FindNode("e", 0);
    int64_t forced = -1;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(select_event(*map, services, "normal", e, rules, errors, forced));
    EXPECT_EQ(seen, (std::set<std::string>{"EvA", "EvB"}));
    // A kind of pool names only: one time in five the first attempt skips the pools, and the
    // second reads them; entries that are not event files are ignored.
    seen.clear();
    for (int i = 0; i < 50; ++i) seen.insert(select_event(*map, services, "street", e, rules, errors, forced));
    EXPECT_EQ(seen, std::set<std::string>{"EvC"});
    EXPECT_EQ(select_event(*map, services, "nothing", e, rules, errors, forced), "");

    // Scheduled: a cat that left the party, and a cat that is excluded, pass theirs over; an event
    // file name is named and passed over; the first that fits forces its cat.
    services.party_cat_exclusions = [](int64_t id) -> std::optional<std::vector<std::string>> {
        if (id == 7) return std::vector<std::string>{"Excluded"};
        if (id == 8) return std::vector<std::string>{};
        return std::nullopt;
    };
    scheduled = {{{T::event}, "ForCat8", 1, 8},
                 {{T::event}, "Gone", 1, 99},
                 {{T::event}, "Excluded", 1, 7},
                 {{T::event}, "some_file.ruk", 1, -1}};
    EXPECT_EQ(select_event(*map, services, "normal", e, rules, errors, forced), "ForCat8");
    EXPECT_EQ(forced, 8);
    EXPECT_TRUE(scheduled.empty());
    EXPECT_EQ(recorded, std::vector<std::string>{"ForCat8"});
    EXPECT_TRUE(map_has_message(
        errors, R"(data/maps/test.ruk: key "events": the scheduled event "some_file.ruk" names an event file, not an event; it is passed over)"))
        << map_messages(errors);

    e->level = "NamedByNode";
    EXPECT_EQ(select_event(*map, services, "normal", e, rules, errors, forced), "NamedByNode");
    e->level.clear();
    services.has_global_tag = [](const std::string& tag) { return tag == "all_normal_events_are_weather"; };
    EXPECT_EQ(select_event(*map, services, "normal", nullptr, rules, errors, forced), "Happening");
}

// The demo's maps name level groups, a boss and event lists that its data holds: every fight,
// boss and event node of theirs finds something to start.
TEST_F(MapFolder, TheDemosMapsFindTheirLevelsBossesAndEvents) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    const SelectionServices services;
    int64_t forced = -1;
    // The tutorial fights the gang's young on levels of its own below the alley's; the rooftops
    // fight on the alley's harder boards.
    const struct {
        const char* map;
        const char* easy;
        const char* hard;
        const char* boss;
        const char* boss_cutscene;
    } maps[] = {{"alley.ruk", "levels/alley/easy/", "levels/alley/hard/", "levels/alley/boss/RatKing/ratking.lvl", "RatKing"},
                {"rooftop.ruk", "levels/alley/hard/", "levels/alley/miniboss/", "levels/alley/boss/CrowQueen/crowqueen.lvl",
                 "CrowQueen"},
                {"tutorial.ruk", "levels/alley/tutorial/easy/", "levels/alley/tutorial/hard/",
                 "levels/alley/tutorial/boss/RatKing/ratking_young.lvl", "RatKing"}};
    for (const auto& [name, easy, hard, boss_level, boss_cutscene] : maps) {
        SCOPED_TRACE(name);
        auto map = load(name, 7);
        ASSERT_TRUE(map) << refusal;
        for (const auto& [kind, groups] : {std::pair{"easy", easy}, std::pair{"hard", hard}}) {
            if (!map->map_data.child("levels").contains(kind)) continue;
            const std::string level = select_level(*map, services, kind, nullptr, false, rules, errors);
            EXPECT_EQ(level.rfind(groups, 0), 0u) << kind << ": " << level;
        }
        if (map->map_data.child("levels").contains("nemesis")) {
            EXPECT_EQ(select_level(*map, services, "nemesis", nullptr, false, rules, errors).rfind("levels/alley/hard/", 0), 0u);
        }
        const BossLevelInfo boss = select_boss_level(*map, services, MapNodeType::boss, "", rules, errors);
        EXPECT_EQ(boss.level, boss_level);
        EXPECT_EQ(boss.boss_cutscene, boss_cutscene);
        EXPECT_NE(select_event(*map, services, "normal", nullptr, rules, errors, forced), "");
        EXPECT_TRUE(errors.empty()) << map_messages(errors);
    }
}

}  // namespace
