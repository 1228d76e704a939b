// The saved map ("chapter_map"): written and read by one function, rebuilt into the same map with
// the party's node and the cleared nodes; truncated, newer and oversized records are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/rules/map/MapTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::map;
using namespace brennic::map_test;

namespace {

// The state is taken by value because SerializeMapState also fills the object it is given, as
// read_back shows. The copy lets a caller pass a temporary and keep its own state untouched.
std::vector<uint8_t> bytes_of(MapState state) {
    ByteStream out;
    SerializeMapState(state, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The tests below expect ByteStreamError from here for a short or refused record. return_early
// starts at 7, which the sample never holds, so a test can tell a field the reader skipped from
// one it read as 0 or 1.
MapState read_back(const std::vector<uint8_t>& bytes) {
    ByteStream in(bytes.data(), int32_t(bytes.size()));
    in.set_checked(true);
    MapState state;
    state.return_early = 7;
    SerializeMapState(state, in);
    return state;
}

// The lengths of these texts are built into the sizes and offsets of the tests below: "alley.ruk"
// takes 8 + 9 = 17 bytes after the 32 of the generator, which puts the version at byte 49.
// Renaming the map, marker or nodes means redoing those sums.
MapState sample_state() {
    MapState s;
    s.rng = Random(1, 2, 3, 4);
    s.map_name = "alley.ruk";
    s.description_version = 3;
    s.return_early = 1;
    s.marker_name = "shop";
    s.marker_index = 1;
    s.nodes.push_back({"enter", 0, 1, Random(5, 6, 7, 8), "unknown"});
    s.nodes.push_back({"boss", 0, 0, Random(9, 10, 11, 12), "RatKing"});
    s.nemesis_timer = 2;
    s.nemesis_count = 1;
    s.nemesis_advance = 3;
    s.nemesis_node = "den";
    s.nemesis_index = 0;
    return s;
}

TEST(MapStateRecord, FieldsTravelInTheirOrderAndWidths) {
    const std::vector<uint8_t> bytes = bytes_of(sample_state());
    // Generator, name, version 11, description version, return early, marker, count, two nodes,
    // then the nemesis: timer, count, advance, its node's name and index.
    const size_t header = 32 + (8 + 9) + 4 + 4 + 1 + (8 + 4) + 4 + 8;
    // Each text costs an 8-byte length plus its characters, and each generator four 8-byte words.
    // The header comes to 82 bytes, the nodes to 65 + 64 = 129 and the nemesis to 27, so the whole
    // record is 238 bytes.
    const size_t nodes = (8 + 5 + 4 + 1 + 32 + 8 + 7) + (8 + 4 + 4 + 1 + 32 + 8 + 7);
    const size_t nemesis = 4 + 4 + 4 + (8 + 3) + 4;
    ASSERT_EQ(bytes.size(), header + nodes + nemesis);
    int32_t version = 0;
    // Byte 49 is not a multiple of four, so the number is copied out instead of being read through
    // an int32_t pointer.
    std::memcpy(&version, bytes.data() + 32 + 17, 4);
    EXPECT_EQ(version, 11);
    int32_t advance = 0;
    // The nemesis part starts at 82 + 129 = 211; its timer and count fill 8 bytes, so the advance
    // is at 219.
    std::memcpy(&advance, bytes.data() + header + nodes + 8, 4);
    EXPECT_EQ(advance, 3);
    uint64_t first_word = 0;
    std::memcpy(&first_word, bytes.data(), 8);
    EXPECT_EQ(first_word, 1u);

    const MapState back = read_back(bytes);
    EXPECT_EQ(back.map_name, "alley.ruk");
    EXPECT_EQ(back.rng.s3, 4u);
    EXPECT_EQ(back.description_version, 3);
    EXPECT_EQ(back.return_early, 1);
    EXPECT_EQ(back.marker_name, "shop");
    EXPECT_EQ(back.marker_index, 1);
    // This stops the test on a wrong count, since the next lines index into the nodes.
    ASSERT_EQ(back.nodes.size(), 2u);
    EXPECT_EQ(back.nodes[1].boss_cutscene, "RatKing");
    EXPECT_EQ(back.nodes[1].rng.s0, 9u);
    EXPECT_EQ(back.nodes[0].cleared, 1);
    EXPECT_EQ(back.nemesis_timer, 2);
    EXPECT_EQ(back.nemesis_count, 1);
    EXPECT_EQ(back.nemesis_node, "den");
}

TEST(MapStateRecord, AVersionTenRecordEndsAfterItsNodesAndKeepsTheNemesisAway) {
    std::vector<uint8_t> bytes = bytes_of(sample_state());
    const int32_t ten = 10;
    std::memcpy(bytes.data() + 32 + 17, &ten, 4);
    // Cuts the 27 nemesis bytes, leaving 211. The version has to be lowered as well: a record
    // still marked 11 and cut at this length is refused, as the truncation test shows.
    bytes.resize(bytes.size() - (4 + 4 + 4 + (8 + 3) + 4));
    const MapState back = read_back(bytes);
    EXPECT_EQ(back.version, 10);
    EXPECT_EQ(back.nodes.size(), 2u);
    EXPECT_EQ(back.nemesis_node, "");
    EXPECT_EQ(back.nemesis_count, 0);
}

TEST(MapStateRecord, AVersionNineRecordHasNoDescriptionVersionNorReturnEarly) {
    std::vector<uint8_t> bytes = bytes_of(sample_state());
    const size_t at = 32 + 17;
    const int32_t nine = 9;
    std::memcpy(bytes.data() + at, &nine, 4);
    // Removes bytes 53 to 57, the four of the description version and the one of return_early. The
    // marker's name then follows the version directly, and reading it back as "shop" proves that
    // the reader skipped both fields and did not shift.
    bytes.erase(bytes.begin() + long(at + 4), bytes.begin() + long(at + 9));
    const MapState back = read_back(bytes);
    EXPECT_EQ(back.version, 9);
    EXPECT_EQ(back.return_early, 7);  // left as it was
    EXPECT_EQ(back.marker_name, "shop");
    EXPECT_EQ(back.nodes.size(), 2u);
}

TEST(MapStateRecord, DamagedRecordsAreRefusedNeverMisread) {
    const std::vector<uint8_t> good = bytes_of(sample_state());
    // The loop tries every length from 0 to 237 and stops short of the full record, which is
    // valid. That covers cuts inside a number or text as well as cuts exactly between two fields.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(read_back(std::vector<uint8_t>(good.begin(), good.begin() + long(n))), ByteStreamError);
    }
    std::vector<uint8_t> newer = good;
    const int32_t twelve = 12;
    std::memcpy(newer.data() + 32 + 17, &twelve, 4);
    // A try block is used here because the message is checked too. Without ADD_FAILURE a read that
    // threw nothing would pass unnoticed.
    try {
        read_back(newer);
        ADD_FAILURE() << "a newer record was read";
    } catch (const ByteStreamError& e) {
        EXPECT_NE(std::string(e.what()).find("chapter map record version 12 was saved by a newer version"),
                  std::string::npos)
            << e.what();
    }
    std::vector<uint8_t> huge = good;
    const int64_t count = int64_t(1) << 40;
    // The node count is at 32 + 17 + 4 + 4 + 1 + 12 + 4 = 74. The 1 is widened to 64 bits before
    // the shift, as a shift by 40 would not fit an int.
    std::memcpy(huge.data() + 32 + 17 + 4 + 4 + 1 + 12 + 4, &count, 8);
    try {
        read_back(huge);
        ADD_FAILURE() << "an oversized count was read";
    } catch (const ByteStreamError& e) {
        // The message must be about the count itself, so running out of bytes while reading nodes
        // would not satisfy this check.
        EXPECT_NE(std::string(e.what()).find("does not fit the"), std::string::npos) << e.what();
    }
}

TEST_F(MapFolder, ASavedMapIsRebuiltWithItsProgress) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    auto map = load("alley.ruk", 77);
    ASSERT_TRUE(map) << refusal;
    MapNode* fight = map->FindNode("fight_a", 0);
    fight->mark_cleared();
    map->marker = fight;
    map->return_early = true;
    // A value the description does not give, so finding it again after loading proves that it came
    // from the record and not from the rebuilt map.
    fight->boss_cutscene = "Changed";
    map->refresh_revealed();
    // Copied before the stream is reseeded below, because load_saved works on the same generator
    // and overwrites its state.
    const Random after_generation = rules;
    std::vector<uint8_t> bytes = bytes_of(map->save_state());

    // Whatever the stream drew since, the saved generator rebuilds the same map.
    random_seed(rules, 12345);
    const MapState state = read_back(bytes);
    auto again = ChapterMap::load_saved(state, inputs(), rules, visual, errors, refusal);
    ASSERT_TRUE(again) << refusal;
    // Rebuilding has to leave the shared generator where the first generation left it, so that
    // later draws continue alike.
    EXPECT_EQ(rules.s0, after_generation.s0);
    ASSERT_EQ(again->nodes.size(), map->nodes.size());
    for (size_t i = 0; i < map->nodes.size(); ++i) {
        SCOPED_TRACE(map->nodes[i]->name);
        EXPECT_EQ(again->nodes[i]->name, map->nodes[i]->name);
        EXPECT_EQ(again->nodes[i]->type, map->nodes[i]->type);
        EXPECT_EQ(again->nodes[i]->cleared, map->nodes[i]->cleared);
        EXPECT_EQ(again->nodes[i]->revealed, map->nodes[i]->revealed);
        EXPECT_EQ(again->nodes[i]->rng.s0, map->nodes[i]->rng.s0);
        EXPECT_EQ(again->nodes[i]->next.size(), map->nodes[i]->next.size());
    }
    EXPECT_EQ(again->marker->name, "fight_a");
    EXPECT_TRUE(again->return_early);
    EXPECT_EQ(again->FindNode("fight_a", 0)->boss_cutscene, "Changed");
    // Saving the rebuilt map must give the same bytes, which also covers saved fields that are not
    // compared one by one above, such as the nemesis and the description version.
    EXPECT_EQ(bytes_of(again->save_state()), bytes);
}

TEST_F(MapFolder, SavedNodesTheMapNoLongerHasArePassedOver) {
    auto map = make("nodes { a { type enter next b } b { type battle } c { type battle } }",
                    "clips [ {name a x 0 y 0} {name b x 150 y 0} ] camera_bounds [0 200 0 200]");
    ASSERT_TRUE(map) << refusal;
    MapState state = map->save_state();
    state.marker_name = "gone";
    state.nodes.push_back({"gone", 0, 1, Random(1, 1, 1, 1), "x"});
    // The name exists but the index 3 does not, as the layout has a single "b". The entry says
    // cleared, so applying it by name alone would clear b with index 0 and fail the check below.
    state.nodes.push_back({"b", 3, 1, Random(1, 1, 1, 1), "x"});
    auto again = ChapterMap::load_saved(read_back(bytes_of(state)), inputs(), rules, visual, errors, refusal);
    ASSERT_TRUE(again) << refusal;
    // With its saved node gone, the marker falls back to "a", the map's enter node.
    EXPECT_EQ(again->marker->name, "a");
    EXPECT_FALSE(again->FindNode("b", 0)->cleared);
    // A saved map whose description went away is refused like any map that cannot be made.
    std::filesystem::remove(root_ / "data/maps/test.ruk");
    use_root(root_.string() + "/");
    // The refusal is a null map plus a text naming the description, not an exception as with a
    // damaged record.
    EXPECT_EQ(ChapterMap::load_saved(state, inputs(), rules, visual, errors, refusal), nullptr);
    EXPECT_NE(refusal.find("data/maps/test.ruk"), std::string::npos);
}

}  // namespace
