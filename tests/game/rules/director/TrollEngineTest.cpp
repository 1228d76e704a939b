// The item engine's fate state in its save form ("trollengine_state"): written and read back
// whole, older versions read with the count lists they lack zeroed, and a record that is cut or
// damaged left out with the engine as it was; and the item draws' slot restrictions.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/director/CampaignComponents.h"
#include "util/core/Random.h"
#include "util/files/ByteStream.h"
#include "tests/common/WarningCapture.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {
namespace {

// Puts a bare TrollEngine on an entity of the director's shared scene, with no campaign or save
// around it. Tests that need cat content supply it themselves through the engine's context.
class TrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto streams = engine.use_streams();
        troll = engine.shared_scene->AddComponent<TrollEngine>(engine.shared_scene->create_entity());
        ASSERT_NE(troll, nullptr);
    }
    void TearDown() override { engine.destroy_all(); }
    // Sets the saved fields to values that betray a swapped or skipped one. The level names are
    // out of alphabetical order, so sorting them would show, and one cat id is negative, so a lost
    // sign would too. The adventure's counts are twice the chapter's, which tells the two lists
    // apart.
    void fill() {
        troll->luck_report = 1.5;
        troll->used_levels = {"levels/b.lvl", "levels/a.lvl"};
        troll->used_events = {"Wishing"};
        troll->rolled_items = {"Pebble", "Stick"};
        troll->event_cat_ids = {31, -7};
        troll->team_size = 3;
        troll->extra_life_given = true;
        troll->fate_rolled = true;
        troll->chapter_nodes_entered = 4;
        troll->adventure_nodes_entered = 9;
        for (size_t k = 0; k < TrollEngine::kNodeKinds; ++k) {
            troll->chapter_node_visits[k] = int32_t(k);
            troll->adventure_node_visits[k] = int32_t(2 * k);
        }
        troll->blessings = 2;
        troll->tragedies = 1;
        troll->party_count = 2;
        troll->reserved = 6;
        troll->savescum_count = 5;
    }
    // Serialize goes both ways: it writes to an empty stream as here, and reads when the stream is
    // built over bytes, as in read().
    std::vector<uint8_t> bytes() {
        ByteStream out;
        troll->Serialize(out);
        return {out.data(), out.data() + out.size()};
    }
    // Reads into a fresh engine state; the error text, or "" when it was read.
    std::string read(const std::vector<uint8_t>& b) {
        ByteStream in(b.data(), int32_t(b.size()));
        // Makes a read past the end throw, which is how a record that is cut short is noticed.
        in.set_checked(true);
        try {
            troll->Serialize(in);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    // A record of an older version, with `visits` entries in each count list (version 2 and 3).
    static std::vector<uint8_t> old_record(int32_t version, uint64_t visits) {
        // Must follow the order in which Serialize reads: version, luck, three string lists, cat
        // ids, party size, three flags, two node counters, the two count lists, four ints and,
        // from version 3, the save-scum count. Any field out of place shifts all that come after
        // it.
        ByteStream s;
        s.write(version);
        s.write(2.0);
        s.write_string_vector({"x.lvl"});
        s.write_string_vector({});
        s.write_string_vector({});
        s.write(uint64_t{0});
        s.write(int32_t{4});
        for (int i = 0; i < 3; ++i) s.write(uint8_t{0});
        s.write(int32_t{1});
        s.write(int32_t{2});
        for (int list = 0; list < 2; ++list) {
            // Version 1 has no length before its lists, just 18 ints each. They are filled with 7
            // so that a reader that kept them, instead of skipping them, would show up against the
            // expected 0.
            if (version < 2) {
                for (int i = 0; i < 18; ++i) s.write(int32_t{7});
                continue;
            }
            s.write(visits);
            // Kind k holds k + 1, so kind 5 reads as 6, kind 12 as 13 and kind 18 as 19; an offset
            // by one place would be seen at once.
            for (uint64_t i = 0; i < visits; ++i) s.write(int32_t(i + 1));
        }
        for (int i = 0; i < 4; ++i) s.write(int32_t{i});
        if (version >= 3) s.write(int32_t{8});
        return {s.data(), s.data() + s.size()};
    }

    Director engine;
    TrollEngine* troll = nullptr;
};

TEST_F(TrollTest, TheStateReadsBackWhole) {
    fill();
    const std::vector<uint8_t> saved = bytes();
    troll->ResetRun();
    // ResetRun keeps the party size, so it is changed by hand; otherwise the comparison could not
    // tell whether it was read.
    troll->team_size = 0;
    ASSERT_EQ(read(saved), "");
    EXPECT_EQ(bytes(), saved);
    EXPECT_EQ(troll->used_levels, (std::vector<std::string>{"levels/b.lvl", "levels/a.lvl"}));
    EXPECT_EQ(troll->event_cat_ids, (std::vector<int64_t>{31, -7}));
    EXPECT_EQ(troll->savescum_count, 5);
    EXPECT_EQ(troll->adventure_node_visits[18], 36);
}

TEST_F(TrollTest, OlderVersionsReadWithWhatTheyLackLeftAlone) {
    struct Case {
        int32_t version;
        uint64_t visits;
        int32_t visit5, visit12, savescum;
    };
    // Version 1 skips its count lists; a shorter list zeroes the kinds it did not have; only
    // version 3 holds the save-scum count (the engine's own 99 stays otherwise).
    for (const Case c : {Case{1, 0, 0, 0, 99}, Case{2, 10, 6, 0, 99}, Case{3, 19, 6, 13, 8}, Case{3, 25, 6, 13, 8}}) {
        // Version and list length in one number: 210 is version 2 with 10 entries.
        SCOPED_TRACE(c.version * 100 + int(c.visits));
        fill();
        troll->savescum_count = 99;
        ASSERT_EQ(read(old_record(c.version, c.visits)), "");
        EXPECT_EQ(troll->used_levels, std::vector<std::string>{"x.lvl"});
        EXPECT_EQ(troll->team_size, 4);
        // fill() set this flag and the old record holds 0, so the false comes from the record.
        EXPECT_FALSE(troll->extra_life_given);
        EXPECT_EQ(troll->chapter_node_visits[5], c.visit5);
        EXPECT_EQ(troll->adventure_node_visits[5], c.visit5);
        EXPECT_EQ(troll->chapter_node_visits[12], c.visit12);
        EXPECT_EQ(troll->adventure_node_visits[18], c.visits >= 19 ? 19 : 0);
        EXPECT_EQ(troll->party_count, 2);
        EXPECT_EQ(troll->savescum_count, c.savescum);
    }
}

TEST_F(TrollTest, ACutOrDamagedRecordLeavesTheEngineAsItWas) {
    fill();
    const std::vector<uint8_t> whole = bytes();
    std::vector<uint8_t> newer = whole, bad_flag = whole, longer = whole;
    // The version is the record's first int with its low byte first, so this turns it into 4, one
    // past the newest that can be read.
    newer[0] = 4;
    // The first flag lies after the version, the luck, three lists, the ids and the party size.
    const size_t flag_at = 4 + 8 + (8 + 8 + 12 + 8 + 12) + (8 + 8 + 7) + (8 + 8 + 6 + 8 + 5) + (8 + 16) + 4;
    // Confirms the offset by finding the true that fill() stored there, before the byte is
    // damaged.
    ASSERT_EQ(whole[flag_at], 1);
    bad_flag[flag_at] = 2;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> b;
        const char* says;
    };
    const Case cases[] = {
        {"cut in the middle", {whole.begin(), whole.begin() + long(whole.size() / 2)}, "out of bounds"},
        {"one byte short", {whole.begin(), whole.end() - 1}, "out of bounds"},
        {"a newer version", newer, "version 4"},
        {"a flag that is neither", bad_flag, "a flag holds 2"},
        {"a byte after the record", longer, "1 bytes follow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        troll->ResetRun();
        troll->used_levels = {"kept.lvl"};
        const std::string why = read(c.b);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // The extra byte is noticed only after every field has been read. Values therefore have to
        // be held apart and put into the engine at the very end, or this row would already have
        // replaced the list.
        EXPECT_EQ(troll->used_levels, std::vector<std::string>{"kept.lvl"});
        EXPECT_EQ(troll->savescum_count, 0);
    }
}

TEST_F(TrollTest, EnteredNodesCountByKindAndANewChapterCountsAfresh) {
    troll->RecordNodeFinished(12);
    troll->RecordNodeFinished(9);
    troll->RecordNodeFinished(9);
    // Kinds run from 0 to 18, so 19 and -1 are the nearest values outside on either side. They may
    // touch neither the count lists nor the totals, which stay at the three valid entries.
    troll->RecordNodeFinished(19);
    troll->RecordNodeFinished(-1);
    troll->happening_given = troll->fate_rolled = troll->extra_life_given = true;
    EXPECT_EQ(troll->chapter_node_visits[9], 2);
    EXPECT_EQ(troll->adventure_nodes_entered, 3) << "a kind no node has counts nothing";
    // A new chapter clears the chapter's counts and the flags for the happening and the fate. The
    // adventure's counts stay, as they run across chapters until ResetRun.
    troll->StartChapter();
    EXPECT_EQ(troll->chapter_node_visits[9], 0);
    EXPECT_EQ(troll->chapter_nodes_entered, 0);
    EXPECT_EQ(troll->adventure_node_visits[9], 2);
    EXPECT_EQ(troll->adventure_nodes_entered, 3);
    EXPECT_FALSE(troll->happening_given);
    EXPECT_FALSE(troll->fate_rolled);
    EXPECT_TRUE(troll->extra_life_given) << "the extra life is the adventure's";
}

TEST_F(TrollTest, ResetClearsTheRunButKeepsThePartySize) {
    fill();
    troll->ResetRun();
    EXPECT_TRUE(troll->used_levels.empty());
    EXPECT_TRUE(troll->rolled_items.empty());
    EXPECT_EQ(troll->savescum_count, 0);
    EXPECT_EQ(troll->adventure_node_visits[3], 0);
    EXPECT_EQ(troll->team_size, 3);
    // fill() set this to 2; the reset takes it from the party size of 3, so a new run starts with
    // a full party. Code that wants a party short of its size must set it after the reset.
    EXPECT_EQ(troll->party_count, 3);
    EXPECT_FALSE(troll->fate_rolled);
}

TEST_F(TrollTest, DrawsKeepToTheirSlotRestriction) {
    const RukObject items = RukObject::load_from_text(
        "Stick { kind weapon } Cap { kind head } Mask { kind face } Bell { kind neck } Penny { kind trinket } Rock { }");
    struct Case {
        const char* item;
        const char* restriction;
        bool fits;
    };
    // The restriction armor covers several kinds, face among them, but not weapon. Without a
    // restriction everything fits, even Rock, which has no kind; a named slot turns such an item
    // away.
    const Case cases[] = {{"Mask", "armor", true}, {"Stick", "armor", false}, {"Rock", "", true},
                          {"Cap", "head", true},   {"Cap", "face", false},    {"Rock", "trinket", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TrollEngine::ItemMatchesRestriction(items, c.item, c.restriction), c.fits) << c.item << " " << c.restriction;

    content::ItemPools pools;
    content::ContentErrors errors;
    const RukObject file = RukObject::load_from_text("mixed [Stick Cap Mask Rock] plain [Rock]");
    pools.build({{"data/item_pools/p.ruk", &file}}, items, {}, errors);
    ASSERT_TRUE(errors.empty());
    Random r;
    random_seed(r, 3);
    // Cap is the only head item among four, so forty results in a row show that misfits are drawn
    // again and not handed out.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("mixed"), "head", nullptr, 0, items, r), "Cap");
    // The filter applies on top of the slot: Cap and Mask are both armor, and with Cap refused
    // only Mask is left.
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("mixed"), "armor", [](const std::string& n) { return n != "Cap"; }, 0,
                              items, r),
              "Mask");
    // A pool without a fitting item gives its last draw all the same.
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("plain"), "weapon", nullptr, 0, items, r), "Rock");
    // "any" gives up its slot after 22 misses: a pool of kindless items still yields.
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("plain"), "any", nullptr, 0, items, r), "Rock");
    // Over forty draws leave a single Cap, in the order of first appearance. Rock is recorded too,
    // though it came out without fitting its slot.
    EXPECT_EQ(troll->rolled_items, (std::vector<std::string>{"Cap", "Mask", "Rock"})) << "each once";
}

// DejaVu sits in one of the two disorder slots. Returns the level in the first slot that holds it,
// or 0 if neither does.
int32_t dejavu_level(const cats::CatData& cat) {
    for (int slot : {cats::CatAbilitySlots::kDisorder0, cats::CatAbilitySlots::kDisorder1})
        if (cat.abilities.passive_slots[size_t(slot)].name == "DejaVu") return cat.abilities.passive_slots[size_t(slot)].level;
    return 0;
}

TEST_F(TrollTest, EachContinueMidBattleEarnsMoreDejaVuAndALaterLine) {
    std::array<cats::CatData, 3> cats;
    // The party points at the same three cats for every row, so levels build up from row to row
    // and the rows only hold in this order.
    const std::vector<cats::CatData*> party{&cats[0], &cats[1], &cats[2]};
    struct Case {
        int32_t count;
        const char* line;
        bool subject, mark;
        int32_t cats_with_dejavu, top_level;
    };
    // The intro the first time; one cat the second time (and the line is about it); every cat at
    // level 2 the third time; the data's cap of 3 holds after.
    const Case cases[] = {
        {1, "steven_savescum_intro", false, true, 0, 0},   {2, "steven_savescum_2", true, false, 1, 1},
        {3, "steven_savescum_3", false, false, 3, 2},       {4, "steven_savescum_4", false, false, 3, 3},
        {5, "steven_savescum_4", false, false, 3, 3},
    };
    Random r;
    random_seed(r, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The arguments after the party are whether the intro was already heard and the highest
        // DejaVu level. The call raises the count itself before it chooses a line, so the first
        // row sees 1.
        const TrollEngine::SaveScumAnswer a = troll->OnSaveScum(1, party, false, 3, r);
        EXPECT_EQ(troll->savescum_count, c.count);
        EXPECT_EQ(a.sequence, c.line);
        EXPECT_EQ(a.mark, c.mark);
        EXPECT_EQ(a.subject != nullptr, c.subject);
        int with = 0, top = 0;
        for (const cats::CatData& cat : cats) {
            with += dejavu_level(cat) > 0 ? 1 : 0;
            top = std::max(top, dejavu_level(cat));
        }
        EXPECT_EQ(with, c.cats_with_dejavu);
        EXPECT_EQ(top, c.top_level);
        // At the second continue only one cat gains the disorder, so the line must name that very
        // cat and not merely some member of the party.
        if (c.subject) { EXPECT_EQ(dejavu_level(*a.subject), 1) << "the line's subject is the cat that got it"; }
    }
    // The call makes this 100, which has a line of its own.
    troll->savescum_count = 99;
    EXPECT_EQ(troll->OnSaveScum(3, party, true, 3, r).sequence, "steven_savescum_100");
    troll->savescum_count = 0;
    EXPECT_EQ(troll->OnSaveScum(1, party, true, 3, r).sequence, "steven_savescum_1") << "an intro already heard is not said again";
}

TEST_F(TrollTest, AContinuedHouseDefenceDrawsNothingAndRaisesDejaVuTwiceAtTheSecond) {
    std::array<cats::CatData, 2> cats;
    const std::vector<cats::CatData*> party{&cats[0], &cats[1]};
    Random r;
    random_seed(r, 4);
    EXPECT_EQ(troll->OnSaveScum(2, party, false, 2, r).sequence, "steven_savescum_intro_houseboss");
    // Copied after the intro, so the comparison below covers the second continue alone.
    const Random before = r;
    const TrollEngine::SaveScumAnswer a = troll->OnSaveScum(2, party, false, 2, r);
    EXPECT_EQ(a.sequence, "steven_savescum_houseboss_2");
    EXPECT_EQ(a.subject, nullptr);
    // The house defence raises the whole party by two levels at the second continue, where a
    // battle on the road gives one cat one level. With nobody to choose there is no draw, and the
    // line has no subject.
    EXPECT_EQ(dejavu_level(cats[0]), 2);
    EXPECT_EQ(dejavu_level(cats[1]), 2);
    Random copy = before;
    // Equal next numbers mean that both generators are in the same place, so the call drew nothing
    // in between.
    EXPECT_EQ(random_next(r), random_next(copy)) << "the stream is as it was";
    troll->savescum_count = 5;
    EXPECT_EQ(troll->OnSaveScum(2, party, false, 2, r).sequence, "steven_savescum_houseboss_3");
    EXPECT_EQ(dejavu_level(cats[0]), 2) << "held at the data's cap";
}

// A cat's passives may force the event of a node, or keep it from some.
TEST_F(TrollTest, APartyCatsPassivesForceOrExcludeTheNodesEvent) {
    auto cat_content = std::make_shared<cats::CatContent>();
    // Seer always forces its event, Mute has the chance but names no event, and Picky rules out
    // two of the three events used below.
    cat_content->passive_definitions = RukObject::load_from_text(
        "Seer { passives { ChanceToForceEvent { chance 1.0 event Wishing } } }"
        "Mute { passives { ChanceToForceEvent { chance 1.0 } } }"
        "Picky { passives { ExcludeFromEvents [Crate Bin] } }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<cats::CatContent>("cats", cat_content);
    engine.context.use_content(database);
    auto work = engine.use_streams();
    auto cat_with = [](const char* passive, int64_t id) {
        cats::CatData cat;
        cat.id = id;
        cat.abilities.passive_slots[0].name = passive;
        cat.abilities.passive_slots[0].level = 1;
        return cat;
    };
    // Wishing is missing from this list on purpose: a forced event need not be one that the node
    // offers.
    const std::vector<std::string> events{"Crate", "Bin", "Well"};
    Random r;
    random_seed(r, 2);

    const cats::CatData seer = cat_with("Seer", 41);
    // Receives the id of the cat that forced the event and is left alone when none did, hence the
    // -1 to start with.
    int64_t forced = -1;
    EXPECT_EQ(troll->PickEventFor(events, {&seer}, forced, r), "Wishing");
    EXPECT_EQ(forced, 41);
    EXPECT_TRUE(troll->used_events.empty()) << "a forced event is not recorded";

    // An entry without its event is warned of and passed over; the pick goes on.
    const cats::CatData mute = cat_with("Mute", 42);
    forced = -1;
    test::WarningCapture warnings;
    const std::string picked = troll->PickEventFor(events, {&mute}, forced, r);
    EXPECT_NE(std::find(events.begin(), events.end(), picked), events.end());
    EXPECT_EQ(forced, -1);
    EXPECT_EQ(warnings.count_containing("cat 42: a \"ChanceToForceEvent\" entry names no \"event\""), 1u);

    const cats::CatData picky = cat_with("Picky", 43);
    troll->ResetRun();
    for (int i = 0; i < 20; ++i) {
        // Picks that are not forced are recorded as used. Well is the only event open to Picky, so
        // the list is emptied to give every round the same choice.
        troll->used_events.clear();
        EXPECT_EQ(troll->PickEventFor(events, {&picky}, forced, r), "Well");
    }
}

// The carrier's luck skews its chance to force the event: an average cat forces it at the chance,
// a luckier one more often, an unlucky one less.
TEST_F(TrollTest, ALuckierCarrierForcesItsEventMoreOften) {
    auto cat_content = std::make_shared<cats::CatContent>();
    cat_content->passive_definitions = RukObject::load_from_text("Seer { passives { ChanceToForceEvent { chance 50% event Wishing } } }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<cats::CatContent>("cats", cat_content);
    engine.context.use_content(database);
    auto work = engine.use_streams();
    const std::vector<std::string> events{"Crate", "Bin", "Well"};
    Random r;
    random_seed(r, 4);
    // Share of 2000 picks in which the cat forced its event. The generator runs on from one call
    // to the next, so the order of the three calls below is part of the seeded result.
    auto forced_share = [&](int32_t luck) {
        cats::CatData cat;
        cat.id = 7;
        cat.base_stats.lck = luck;
        cat.abilities.passive_slots[0].name = "Seer";
        cat.abilities.passive_slots[0].level = 1;
        int forced_times = 0;
        for (int i = 0; i < 2000; ++i) {
            troll->used_events.clear();
            int64_t forced = -1;
            // Wishing is not among the offered events, so seeing it means that it was forced.
            if (troll->PickEventFor(events, {&cat}, forced, r) == "Wishing") {
                EXPECT_EQ(forced, 7);
                ++forced_times;
            }
        }
        return forced_times / 2000.0;
    };
    const double unlucky = forced_share(0), average = forced_share(5), lucky = forced_share(15);
    // A luck of 5 leaves the written 50% as it is. Over 2000 picks the share strays by about
    // 0.011, so 0.05 leaves ample room.
    EXPECT_NEAR(average, 0.5, 0.05);
    EXPECT_LT(unlucky, average - 0.1);
    EXPECT_GT(lucky, average + 0.1);
}

// The run's special events: none, and no draw, while the content lacks them; the extra life only
// for a party short of its size and once a run; the happening and the fate once a chapter, at
// the rates the chapter's event nodes set.
TEST_F(TrollTest, SpecialEventsComeOnlyWhenTheContentHasThemAtTheirRatesAndOnce) {
    const std::vector<const cats::CatData*> none;
    Random r;
    random_seed(r, 9);
    // One cat short of the full size, the condition for the extra life. The empty result below is
    // therefore due to the content alone.
    troll->team_size = 4;
    troll->party_count = 3;
    const Random before = r;
    EXPECT_EQ(troll->RollSpecialEvent(none, [](const std::string&) { return false; }, r), "");
    Random copy = before;
    EXPECT_EQ(random_next(r), random_next(copy)) << "content without them draws nothing";

    // Builds a content check that knows a single event, so that a rate is measured without other
    // events taking the roll.
    auto only = [](std::string name) { return [name](const std::string& e) { return e == name; }; };
    auto rate = [&](const TrollEngine::EventAllowed& exists, const char* wanted, int32_t event_nodes) {
        int hits = 0;
        for (int i = 0; i < 4000; ++i) {
            // Events given once would never come again, so every try is a new run. The reset also
            // fills the party count up to the party size, which is why both are set after it.
            troll->ResetRun();
            troll->team_size = 4;
            troll->party_count = 3;
            // Kind 9 is the event node; the number already entered in the chapter lowers the
            // happening's rate, from 0.15 with none to 0.1 after one.
            troll->chapter_node_visits[9] = event_nodes;
            hits += troll->RollSpecialEvent(none, exists, r) == wanted;
        }
        return hits / 4000.0;
    };
    struct Case {
        const char* event;
        int32_t event_nodes;
        double expected;
    };
    const Case cases[] = {{"ExtraLife", 0, 0.5}, {"Happening", 0, 0.15}, {"Happening", 1, 0.1}, {"Happening", 7, 0.025}};
    for (const Case& c : cases) EXPECT_NEAR(rate(only(c.event), c.event, c.event_nodes), c.expected, 0.025) << c.event << " " << c.event_nodes;

    // Given once: the extra life for the run, the happening for the chapter.
    troll->ResetRun();
    troll->team_size = 4;
    troll->party_count = 3;
    int lives = 0, happenings = 0;
    // All rolls fall into one run and one chapter, so each of the two may come once. Both are
    // likely enough that 200 rolls without either would mean an error.
    for (int i = 0; i < 200; ++i) {
        const std::string e = troll->RollSpecialEvent(none, [](const std::string& n) { return n != "Blessing"; }, r);
        lives += e == "ExtraLife";
        happenings += e == "Happening";
    }
    EXPECT_EQ(lives, 1);
    EXPECT_EQ(happenings, 1);
    troll->party_count = 4;
    troll->StartChapter();
    for (int i = 0; i < 200; ++i) EXPECT_NE(troll->RollSpecialEvent(none, only("ExtraLife"), r), "ExtraLife") << "a full party";

    // The fate: a strong party meets tragedy more often than an injured one.
    cats::CatData strong, hurt;
    strong.level = 10;
    hurt.level = 1;
    hurt.injury_counts[0] = 6;
    auto tragedies = [&](const cats::CatData& cat) {
        int t = 0, rolled = 0;
        for (int i = 0; i < 3000; ++i) {
            troll->ResetRun();
            troll->team_size = 1;
            troll->chapter_node_visits[9] = 3;
            // Only the two fates exist here, so any result that is not empty is a fate, and the
            // share of tragedies depends on the cat's level and injuries.
            const std::string e = troll->RollSpecialEvent({&cat}, [](const std::string& n) { return n == "Blessing" || n == "Tragedy"; }, r);
            rolled += !e.empty();
            t += e == "Tragedy";
        }
        EXPECT_NEAR(rolled / 3000.0, 0.3, 0.03);
        // The share among the fates that came, not among the 3000 tries, since a fate comes in
        // only about 0.3 of them. The max keeps the division defined if none came.
        return double(t) / std::max(rolled, 1);
    };
    // A = 4 x (0.5 x level + 1): 24 against B = 4, and 6 against B = 4 + 2 x 6.
    EXPECT_NEAR(tragedies(strong), 24.0 / 28.0, 0.05);
    // For the hurt cat, level 1 gives 4 x 1.5 = 6 and six injuries raise the other side to 16:
    // about 0.27, against 0.86 for the strong one.
    EXPECT_NEAR(tragedies(hurt), 6.0 / 22.0, 0.05);
}

TEST(TrollDejaVu, TheCapIsTheLastLevelWithoutAGap) {
    // Counting goes up from 1 and stops at the first missing level: 3 is absent, so 4 is never
    // reached and the cap is 2. A file without DejaVu gives 0.
    EXPECT_EQ(TrollEngine::max_dejavu_level(RukObject::load_from_text("DejaVu { 1 { } 2 { } 4 { } }")), 2);
    EXPECT_EQ(TrollEngine::max_dejavu_level(RukObject::load_from_text("Other { 1 { } }")), 0);
}

// Every line the watcher can answer a continue with is in the demo's guide script, with its text.
TEST_F(TrollTest, TheDemosGuideHasALineForEveryContinueTheWatcherAnswers) {
    // Returns the whole file as text. A missing file fails with its name, and the empty text then
    // fails the checks further down as well.
    auto read = [](const std::string& file) {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/" + file, std::ios::binary);
        EXPECT_TRUE(in) << file;
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const RukObject script = RukObject::load_from_text(read("npc_scripts/combat_tutorial.ruk"));
    const std::string texts = read("text/tutorial.csv");
    Random r;
    random_seed(r, 5);
    for (int32_t location : {1, 2, 3})
        for (bool intro_done : {false, true})
            for (int32_t count : {1, 2, 3, 4, 5, 100, 250}) {
                SCOPED_TRACE("location " + std::to_string(location) + ", count " + std::to_string(count) +
                             (intro_done ? ", met" : ""));
                // One less than wanted, because OnSaveScum counts the continue before it picks the
                // line.
                troll->savescum_count = count - 1;
                // An empty party is enough: the line is chosen without a cat to give DejaVu to.
                const std::string line = troll->OnSaveScum(location, {}, intro_done, 2, r).sequence;
                const RukObject& sequence = script.child("sequences").child(line);
                // A sequence that does not exist stops the test here, as there would be no pieces
                // to look through.
                ASSERT_TRUE(sequence.exists()) << line;
                bool spoken = false;
                for (const RukObject& piece : sequence) {
                    if (piece.name != "dialog" || piece.get_string_or("").empty()) continue;
                    spoken = true;
                    // The key is searched with the line break before it and the comma after it, so
                    // a longer key that contains it, or a mention inside some text, does not count
                    // as a match.
                    EXPECT_NE(texts.find("\n" + piece.get_string_or("") + ","), std::string::npos) << piece.get_string_or("");
                }
                EXPECT_TRUE(spoken) << line;
            }
}

// The demo's DejaVu has the levels the watcher raises to: without them a held DejaVu would drop to
// level 0 at the third continue.
TEST(TrollDejaVu, TheDemosDejaVuHasTwoLevels) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/passives/passives.ruk", std::ios::binary);
    ASSERT_TRUE(in) << "no demo passives";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(TrollEngine::max_dejavu_level(RukObject::load_from_text(text)), 2);
}

TEST(TrollSkills, OnlySkillsACopyMayGiveAreCopyable) {
    const RukObject abilities = RukObject::load_from_text(
        "Plain { cost { mana 2 } } Cheap { cost { } } Once { cost { once_per_fight true mana 1 } } Dear { cost { mana 6 } }"
        "Shifting { cost { } damage_instance { effects { TransformAbility 1 } } }"
        "SelfShift { cost { } self_damage { effects { TransformAbility 1 } } }"
        "Ghostly { cost { } bonus_passives { DeadAltAbility 1 } } Tagged { cost { } tags [fire noncopyable] }"
        "OneTag { cost { } tags noncopyable } Free { }");
    struct Case {
        const char* ability;
        int32_t cap;
        bool copyable;
    };
    // With a cap of 5, mana 2 and a cost without mana pass, while mana 6 does not; a cap of -1
    // lifts the limit. Once per fight, a transform on the target or on the caster, DeadAltAbility
    // and the noncopyable tag, single or in a list, each rule a skill out. So does having no cost
    // block at all, as with Free, or not being in the data.
    const Case cases[] = {{"Plain", 5, true},     {"Cheap", 5, true},     {"Once", 5, false},   {"Dear", 5, false},
                          {"Dear", -1, true},     {"Shifting", 5, false}, {"SelfShift", 5, false}, {"Ghostly", 5, false},
                          {"Tagged", 5, false},   {"OneTag", 5, false},   {"Free", 5, false},   {"Missing", 5, false}};
    for (const Case& c : cases) {
        // Built by hand as a plain string value whose text is the ability's name, the form in
        // which the check takes its entry.
        RukObject entry;
        entry.type = RukObject::Type::String;
        entry.string_value = c.ability;
        EXPECT_EQ(TrollEngine::IsCopyableAbility(abilities, c.cap, entry), c.copyable) << c.ability << " " << c.cap;
    }
    // Bound writes its tags as a block instead of a list, and noncopyable must be found there too.
    const RukObject passives = RukObject::load_from_text("Keen { tags [sharp] } Bound { tags { a noncopyable } }");
    RukObject keen, bound;
    keen.type = bound.type = RukObject::Type::String;
    keen.string_value = "Keen";
    bound.string_value = "Bound";
    EXPECT_TRUE(TrollEngine::IsCopyablePassive(passives, keen));
    EXPECT_FALSE(TrollEngine::IsCopyablePassive(passives, bound));
}

TEST(TrollSkills, RemoveStringsKeepsTheOthersInOrder) {
    std::vector<std::string> classes{"Jester", "Hunter", "Colorless", "Jester", "Mage"};
    // Works on the vector itself and takes out every occurrence: Jester stands at both ends of the
    // first four and goes from both places.
    remove_strings(classes, {"Jester", "Colorless"});
    EXPECT_EQ(classes, (std::vector<std::string>{"Hunter", "Mage"}));
}

}  // namespace
}  // namespace brennic::director
