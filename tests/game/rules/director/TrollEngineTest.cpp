// The item engine's fate state in its save form ("trollengine_state"): written and read back
// whole, older versions read with the count lists they lack zeroed, and a record that is cut or
// damaged left out with the engine as it was; and the item draws' slot restrictions.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/director/CampaignComponents.h"
#include "util/core/Random.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {
namespace {

class TrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto streams = engine.use_streams();
        troll = engine.shared_scene->AddComponent<TrollEngine>(engine.shared_scene->create_entity());
        ASSERT_NE(troll, nullptr);
    }
    void TearDown() override { engine.destroy_all(); }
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
    std::vector<uint8_t> bytes() {
        ByteStream out;
        troll->Serialize(out);
        return {out.data(), out.data() + out.size()};
    }
    // Reads into a fresh engine state; the error text, or "" when it was read.
    std::string read(const std::vector<uint8_t>& b) {
        ByteStream in(b.data(), int32_t(b.size()));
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
            if (version < 2) {
                for (int i = 0; i < 18; ++i) s.write(int32_t{7});
                continue;
            }
            s.write(visits);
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
        SCOPED_TRACE(c.version * 100 + int(c.visits));
        fill();
        troll->savescum_count = 99;
        ASSERT_EQ(read(old_record(c.version, c.visits)), "");
        EXPECT_EQ(troll->used_levels, std::vector<std::string>{"x.lvl"});
        EXPECT_EQ(troll->team_size, 4);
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
    newer[0] = 4;
    // The first flag lies after the version, the luck, three lists, the ids and the party size.
    const size_t flag_at = 4 + 8 + (8 + 8 + 12 + 8 + 12) + (8 + 8 + 7) + (8 + 8 + 6 + 8 + 5) + (8 + 16) + 4;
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
        EXPECT_EQ(troll->used_levels, std::vector<std::string>{"kept.lvl"});
        EXPECT_EQ(troll->savescum_count, 0);
    }
}

TEST_F(TrollTest, ResetClearsTheRunButKeepsThePartySize) {
    fill();
    troll->ResetRun();
    EXPECT_TRUE(troll->used_levels.empty());
    EXPECT_TRUE(troll->rolled_items.empty());
    EXPECT_EQ(troll->savescum_count, 0);
    EXPECT_EQ(troll->adventure_node_visits[3], 0);
    EXPECT_EQ(troll->team_size, 3);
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
    for (int i = 0; i < 40; ++i) EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("mixed"), "head", nullptr, 0, items, r), "Cap");
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("mixed"), "armor", [](const std::string& n) { return n != "Cap"; }, 0,
                              items, r),
              "Mask");
    // A pool without a fitting item gives its last draw all the same.
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("plain"), "weapon", nullptr, 0, items, r), "Rock");
    // "any" gives up its slot after 22 misses: a pool of kindless items still yields.
    EXPECT_EQ(troll->RollItem(pools, pools.GetItemPool("plain"), "any", nullptr, 0, items, r), "Rock");
    EXPECT_EQ(troll->rolled_items, (std::vector<std::string>{"Cap", "Mask", "Rock"})) << "each once";
}

}  // namespace
}  // namespace brennic::director
