// Chapter maps made from descriptions and art layouts: nodes from the art's clips, links from
// "next" and the guide lines with their one-way marks, flags, the chapter's set-up values, group
// rolls, bonus nodes, path dots; and the demo's maps, generated from many seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/game/rules/map/MapTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::map;
using namespace brennic::map_test;

namespace {

using T = MapNodeType;

// Three nodes in a row, 150 apart, in a frame wide enough for bonus nodes.
const char* kRowLayout =
    "clips [ { name a x 100 y 300 } { name b x 250 y 300 } { name c x 400 y 300 } ]\n"
    "camera_bounds [0 700 0 700]\n";

// Builds chapter maps from a description and an art layout, then checks the nodes, links, flags
// and path dots that come out. Most tests hand both texts to make, with a seed where rolls matter,
// while load reads a description already in the folder. A refused map comes back null with its
// reason in refusal; mistakes that are only skipped are collected in errors, so tests assert the
// map before reading it. The parameterised suite points the same fixture at the demo folder and
// compares maps seed by seed.
TEST_F(MapFolder, NodesComeFromTheArtsClipsAndTheirEntries) {
    auto map = make("nodes { a { type enter next b } b { type battle group g } c { type event } shop { type shop } }\n"
                    "tileset 5 music alley_theme chapter_id alley act 2 chapter 3 version 7\n"
                    "item_pools { chapter_item_pool alley_loot combat_reward_easy mine combat_reward_easy theirs }\n",
                    "clips [ { name a x 100 y 300 } { name b x 250 y 300 } { name c x 400 y 300 }\n"
                    "        { name shop x 100 y 500 } { name shop x 600 y 500 } { name stray x 1 y 1 } ]\n"
                    "camera_bounds [0 700 0 700]\n");
    ASSERT_TRUE(map) << refusal;
    // The art has a clip named stray without an entry in the description. That is not a mistake:
    // it makes no node and no message.
    EXPECT_TRUE(errors.empty()) << map_messages(errors);
    // a, b, c and two shops. The single shop entry makes one node for each clip of that name, and
    // name_index counts them in the order of the clips, so the shop at x 600 is index 1.
    ASSERT_EQ(map->nodes.size(), 5u);
    EXPECT_EQ(map->nodes_by_name.at("shop").size(), 2u);
    EXPECT_EQ(map->FindNode("shop", 1)->position.x, 600);
    EXPECT_EQ(map->FindNode("shop", 1)->name_index, 1);
    EXPECT_EQ(map->FindNode("shop", 2), nullptr);
    EXPECT_EQ(map->nodes_by_group.at("g").size(), 1u);
    // Nodes without a group are filed under "none": a, c and both shops.
    EXPECT_EQ(map->nodes_by_group.at("none").size(), 4u);
    // "next" links both ways; nodes without links stay apart.
    EXPECT_TRUE(links(map->FindNode("a", 0), map->FindNode("b", 0)));
    // b has no "next" of its own; this link back comes from a naming b.
    EXPECT_TRUE(links(map->FindNode("b", 0), map->FindNode("a", 0)));
    EXPECT_TRUE(map->FindNode("c", 0)->next.empty());
    // Decided kinds, and the start cleared.
    EXPECT_EQ(map->FindNode("b", 0)->type, T::battle);
    EXPECT_EQ(map->marker, map->FindNode("a", 0));
    EXPECT_TRUE(map->marker->cleared);
    // b is revealed because it is linked to the cleared start. c has no link to it and stays
    // unrevealed.
    EXPECT_TRUE(map->FindNode("b", 0)->revealed);
    EXPECT_FALSE(map->FindNode("c", 0)->revealed);

    // Written as a bare number in the description, but kept as text.
    EXPECT_EQ(map->tileset, "5");
    EXPECT_EQ(map->music, "alley_theme");
    // The description names no ambience, so this is the default.
    EXPECT_EQ(map->ambience, "none");
    EXPECT_EQ(map->act, 2);
    EXPECT_EQ(map->chapter, 3);
    EXPECT_EQ(map->description_version, 7);
    // The chapter's pool becomes four aliases, one for each rarity suffix. combat_reward_easy is
    // given twice and ends up as one alias with the later value. The comparison covers the order
    // of the aliases too.
    const std::vector<std::pair<std::string, std::string>> aliases{
        {"current_chapter_common", "alley_loot_common"},
        {"current_chapter_uncommon", "alley_loot_uncommon"},
        {"current_chapter_rare", "alley_loot_rare"},
        {"current_chapter_very_rare", "alley_loot_very_rare"},
        {"combat_reward_easy", "theirs"}};
    EXPECT_EQ(map->item_pool_aliases, aliases);
    // Camera limits: the art's bounds widened left and up, and the inner frame 100 inside them.
    EXPECT_EQ(map->camera_bounds.x_min, -130);
    EXPECT_EQ(map->camera_bounds.y_min, -110);
    EXPECT_EQ(map->camera_bounds.x_max, 700);
    // The inner frame is measured from the widened bounds, not from the art's own: -130 + 100 =
    // -30 on the left and 700 - 100 = 600 at the bottom.
    EXPECT_EQ(map->camera_bounds_inner.x_min, -30);
    EXPECT_EQ(map->camera_bounds_inner.y_max, 600);
}

TEST_F(MapFolder, ATwiceNamedNodeIsLinkedAtItsNearestClip) {
    auto map = make("nodes { a { type enter next shop } shop { type shop } }\n",
                    "clips [ { name shop x 900 y 0 } { name a x 100 y 0 } { name shop x 200 y 0 } ]\n"
                    "camera_bounds [0 1000 0 100]\n");
    ASSERT_TRUE(map) << refusal;
    // a lies at x 100. The shop at 200 is 100 away and the one at 900 is 800 away, so the link
    // goes to index 1 although index 0 comes first in the art.
    EXPECT_TRUE(links(map->FindNode("a", 0), map->FindNode("shop", 1)));
    EXPECT_FALSE(links(map->FindNode("a", 0), map->FindNode("shop", 0)));
}

struct GuideCase {
    const char* what;
    const char* art;
    // Directed links as pairs of from and to, each node given by the first letter of its name. A
    // link that goes both ways needs two pairs.
    std::vector<std::pair<char, char>> links;
};

TEST_F(MapFolder, GuideLinesLinkTheNodesTheyPassAndOneWayMarksPointTheWay) {
    // The descriptions used here have no "next", so every link found comes from the guide lines.
    // In the row where the mark holds for the next node only, the line passes 100, 250 and 400
    // with a mark at 175: a to b becomes one-way, while b and c are linked both ways again.
    const GuideCase cases[] = {
        {"a plain line links both ways", "guides [[100 300 250 300]]", {{'a', 'b'}, {'b', 'a'}}},
        {"a marker pointing from a to b", "guides [[100 300 250 300]] oneway [{x 175 y 300 rotation 0}]", {{'a', 'b'}}},
        {"a marker pointing back", "guides [[100 300 250 300]] oneway [{x 175 y 300 rotation 180}]", {{'b', 'a'}}},
        {"a line through b links a-b and b-c, never a-c",
         "guides [[100 300 400 300]]",
         {{'a', 'b'}, {'b', 'a'}, {'b', 'c'}, {'c', 'b'}}},
        {"the mark holds for the next node only",
         "guides [[100 300 250 300 400 300]] oneway [{x 175 y 300 rotation 0}]",
         {{'a', 'b'}, {'b', 'c'}, {'c', 'b'}}},
        {"a line that starts off any node", "guides [[10 10 100 300]]", {}},
    };
    for (const GuideCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto map = make("nodes { a { type enter } b { type battle } c { type battle } }\n",
                        std::string(kRowLayout) + c.art);
        ASSERT_TRUE(map) << refusal;
        EXPECT_TRUE(errors.empty()) << map_messages(errors);
        std::vector<std::pair<char, char>> found;
        for (const MapNode* from : map->nodes)
            for (const MapNode* to : from->next) found.emplace_back(from->name[0], to->name[0]);
        // Both lists are sorted because the order of nodes and links does not matter here.
        // Comparing lists instead of sets still catches a link made twice.
        std::sort(found.begin(), found.end());
        std::vector<std::pair<char, char>> expected = c.links;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

struct HostileCase {
    const char* what;
    const char* description;
    // Added after kRowLayout, so a row only gives what it needs beyond the three clips and the
    // camera bounds. The row without camera limits does not use it.
    const char* art;
    // Refused maps give this message as the refusal; made ones have it among their messages.
    const char* message;
    // True when the mistake costs the whole map, false when only the faulty entry is dropped and
    // the map is still made.
    bool refused;
};

TEST_F(MapFolder, ContentMistakesAreNamedAndSkippedOrTheMapIsRefused) {
    // The row with boss_count asks for a boss in a group whose only node can be nothing but a
    // battle. No roll can satisfy that, so the rolling must stop at its limit and refuse the map
    // instead of going on forever.
    const HostileCase cases[] = {
        {"an unknown node kind leaves the node out",
         "nodes { a { type enter next b } b { type dragon } c { type battle next a } }", "",
         R"(data/maps/test.ruk: key "nodes.b.type": no node kind named "dragon"; the node is left out (no mod folder))",
         false},
        {"a next naming no node links nothing",
         "nodes { a { type enter next [b nowhere] } b { type battle } c { type battle } }", "",
         R"(data/maps/test.ruk: key "nodes.a.next.1": no node named "nowhere" to link from "a"; the link is left out)",
         false},
        {"a one-way mark on a guide line's vertex",
         "nodes { a { type enter next b } b { type battle } c { type battle } }",
         "guides [[250 300 330 300 400 300]] oneway [{x 330 y 300 rotation 0}]",
         R"(data/maps/test.ruk: key "graphics": guide line 0 of the map art "Art": a one-way marker lies on a line end point)",
         false},
        {"a group rule of a kind that names nothing",
         "nodes { a { type enter next b } b { type battle group g } c { type battle } } groups { g { dragon_max 1 } }", "",
         R"(data/maps/test.ruk: key "groups.g.dragon_max": no node kind named "dragon"; the rule is left out)", false},
        {"group rules no roll can meet",
         "nodes { a { type enter } b { type battle group g } c { type battle } } groups { g { boss_count 1 } }", "",
         R"(data/maps/test.ruk: key "groups.g": no roll of the group's kinds met its rules in 10000 rolls; the map is not made)",
         true},
        {"no node to start on", "nodes { a { type battle } b { type battle } c { type event } }", "",
         R"(data/maps/test.ruk: key "nodes": no node of the kind "enter" to start on; the map is not made)", true},
        {"art without camera limits", "nodes { a { type enter } }", "",
         R"(key "graphics": the map art "Art" has no "camera_bounds"; the map is not made)", true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // kRowLayout always brings camera bounds, so this row needs an art text of its own. It is
        // picked out by its description, which means that rewording the row requires the same
        // change here.
        const bool no_bounds = std::string(c.what) == "art without camera limits";
        auto map = make(c.description, no_bounds ? "clips [ { name a x 1 y 1 } ]" : std::string(kRowLayout) + c.art);
        // The message must be among the collected ones for refused maps as well, not only in the
        // refusal.
        EXPECT_TRUE(map_has_message(errors, c.message)) << map_messages(errors);
        if (c.refused) {
            EXPECT_EQ(map, nullptr);
            EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
            continue;
        }
        ASSERT_TRUE(map) << refusal;
        // A mistake that was skipped must not leave a refusal behind on a map that was made.
        EXPECT_TRUE(refusal.empty());
    }
}

TEST_F(MapFolder, SkippedNodesAndLinksLeaveTheRestOfTheMap) {
    // Two mistakes meet: b has an unknown kind and is left out, so a's "next" names two nodes that
    // do not exist. Both links are dropped without harming a or c.
    auto map = make("nodes { a { type enter next [b nowhere] } b { type dragon } c { type battle next a } }", kRowLayout);
    ASSERT_TRUE(map) << refusal;
    EXPECT_EQ(map->FindNode("b", 0), nullptr);
    EXPECT_EQ(map->nodes.size(), 2u);
    // a never names c. The link comes from c's own "next", which links both ways.
    EXPECT_TRUE(links(map->FindNode("a", 0), map->FindNode("c", 0)));
}

TEST_F(MapFolder, AModsMistakeNamesTheModFolder) {
    // The art is written to the base folder and the description to the mod folder, so the map can
    // only be made if both layers are searched.
    write("data/map_layouts/Art.ruk", kRowLayout);
    write("mods/odd/data/maps/modded.ruk", "graphics Art nodes { a { type enter } c { type sideways } }");
    // What was already loaded is dropped before the folders change, so the files are looked up
    // again in the new layers.
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({root_.string() + "/", root_.string() + "/mods/odd/"});
    auto map = load("modded.ruk", 1);
    ASSERT_TRUE(map) << refusal;
    EXPECT_EQ(map->nodes.size(), 1u);
    // The expected text stops right after the opening quote, because the folder path that follows
    // depends on where the test's root lies.
    EXPECT_TRUE(map_has_message(errors, R"(data/maps/modded.ruk: key "nodes.c.type": no node kind named "sideways"; )"
                                        R"(the node is left out (mod folder ")"))
        << map_messages(errors);
}

TEST_F(MapFolder, MissingOrBrokenFilesRefuseTheMap) {
    auto map = load("nothing.ruk", 1);
    EXPECT_EQ(map, nullptr);
    EXPECT_NE(refusal.find("data/maps/nothing.ruk"), std::string::npos) << refusal;
    // The braces are never closed, so the file exists but cannot be read as a description. The
    // refusal has to name it just as it names the missing file above.
    write("data/maps/broken.ruk", "graphics Art nodes { a { type enter ");
    use_root(root_.string() + "/");
    EXPECT_EQ(load("broken.ruk", 1), nullptr);
    EXPECT_NE(refusal.find("data/maps/broken.ruk"), std::string::npos) << refusal;
    EXPECT_EQ(make("graphics Nowhere nodes { a { type enter } }", kRowLayout), nullptr);
    EXPECT_NE(refusal.find("no map art named \"Nowhere\""), std::string::npos) << refusal;
    EXPECT_EQ(load("../maps/x.ruk", 1), nullptr);
    // Only the fact that a reason is given is checked here, not its wording.
    EXPECT_FALSE(refusal.empty());
}

TEST_F(MapFolder, GroupRulesBoundEveryRoll) {
    // Four nodes may each be a battle or an event. With at most 2 battles there are at least 2
    // events, so only 0, 1 or 2 battles are possible. The key ignored_key is no rule the rolls
    // follow and does not stop the map from being made.
    const char* description =
        "nodes { a { type enter next [w x y z] } w { type [battle event] group g } x { type [battle event] group g }"
        " y { type [battle event] group g } z { type [battle event] group g } }\n"
        "groups { g { battle_max 2 event_min 1 ignored_key 3 } }\n";
    const char* layout =
        "clips [ {name a x 0 y 0} {name w x 200 y 0} {name x x 400 y 0} {name y x 600 y 0} {name z x 800 y 0} ]\n"
        "camera_bounds [0 900 0 100]\n";
    std::set<int> battles_seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        auto map = make(description, layout, seed);
        ASSERT_TRUE(map) << refusal;
        int battles = 0, events = 0;
        // Anything that is not a battle counts as an event, which holds because the members of the
        // group list only these two kinds.
        for (const MapNode* n : map->nodes_by_group.at("g")) (n->type == T::battle ? battles : events) += 1;
        EXPECT_LE(battles, 2);
        EXPECT_GE(events, 1);
        // Gathers the outcomes over all seeds. The seeds are fixed, so the set does not change
        // between runs, and a generator that always rolled the same would fail the check below.
        battles_seen.insert(battles);
    }
    // The rolls differ from seed to seed within the rules.
    EXPECT_EQ(battles_seen, (std::set<int>{0, 1, 2}));
}

TEST_F(MapFolder, FlagsMergeIntoTheNodes) {
    const char* description =
        "nodes { a { type enter next [b c] } b { type battle hidden true } c { type [battle event] } }\n"
        "flags { ShowB { b { hidden false } } Chest { c { type treasure } } }\n";
    auto map = make(description, std::string(kRowLayout) + "dots true");
    ASSERT_TRUE(map) << refusal;
    MapNode* b = map->FindNode("b", 0);
    // Being hidden locks b and keeps it unrevealed even though it is linked to the cleared start,
    // which would otherwise reveal it.
    EXPECT_TRUE(b->locked);
    EXPECT_FALSE(b->revealed);
    // Counted while b is hidden, when the link from a to c already has its dots. Comparing with
    // this number later isolates the dots of b's link.
    const size_t dots_hidden = map->path_dots.size();
    // The flag changes the nodes in place, so the pointer b taken before the call is still good
    // after it.
    map->set_map_flag("ShowB", true, rules, visual);
    EXPECT_FALSE(b->hidden);
    EXPECT_FALSE(b->locked);
    EXPECT_TRUE(b->revealed);
    // The path dots are drawn again with b's link: two nodes 150 apart have six dots.
    EXPECT_EQ(map->path_dots.size(), dots_hidden + 6);
    map->set_map_flag("Chest", true, rules, visual);
    // c was rolled as a battle or an event; the flag's entry overrides whichever it was.
    EXPECT_EQ(map->FindNode("c", 0)->type, T::treasure);
    // Turning the flag off brings back the value from the description, so the merge is not a
    // lasting change to the node.
    map->set_map_flag("ShowB", false, rules, visual);
    EXPECT_TRUE(b->hidden);

    // A flag the save holds counts as well.
    persistent.insert("ShowB");
    // Loads the description that make wrote, with nothing changed but the saved flags. Chest was
    // set only on the earlier map object, so it does not carry over to this one.
    auto again = load("test.ruk", 1);
    ASSERT_TRUE(again) << refusal;
    EXPECT_FALSE(again->FindNode("b", 0)->hidden);
    EXPECT_TRUE(again->HasMapFlag("ShowB"));
    EXPECT_FALSE(again->HasMapFlag("Chest"));
}

TEST_F(MapFolder, RandomFlagsChooseOneOfTheirList) {
    // Only the choose_one list is drawn from. The Never flag sits in a list called other and would
    // turn a, the only start, into a boss, so it would be noticed if it were ever set.
    const char* description =
        "nodes { a { type enter next [b c] } b { type battle hidden true } c { type battle hidden true } }\n"
        "random_generation_flags { choose_one [OpenB OpenC] other [Never] }\n"
        "flags { OpenB { b { hidden false } } OpenC { c { hidden false } } Never { a { type boss } } }\n";
    std::set<std::string> chosen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        auto map = make(description, kRowLayout, seed);
        ASSERT_TRUE(map) << refusal;
        EXPECT_EQ(map->map_flags.size(), 1u);
        // A node is hidden exactly when its own flag was not chosen, which ties the stored flag to
        // its effect on the map.
        EXPECT_EQ(map->FindNode("b", 0)->hidden, map->map_flags.count("OpenB") == 0);
        EXPECT_EQ(map->FindNode("c", 0)->hidden, map->map_flags.count("OpenC") == 0);
        chosen.insert(map->map_flags.begin(), map->map_flags.end());
    }
    // Both choices must turn up within the twelve seeds, so the pick cannot be stuck on one entry.
    EXPECT_EQ(chosen, (std::set<std::string>{"OpenB", "OpenC"}));
}

TEST_F(MapFolder, BonusNodesHangOffTheirGroupWhereThereIsRoom) {
    // a sits in a corridor: right is b, left is outside the inner frame, up and down are free.
    const char* description =
        "nodes { a { type enter group src next b } b { type battle } extra { type shop group bonus } }\n"
        "generated_nodes { extra { branch_from src count 3 allowed_directions [right up] } }\n";
    // With these bounds the inner frame starts at x -30. A place 150 to the left of a would be at
    // -50 and so outside it, and left is not among the allowed directions either.
    const char* layout = "clips [ { name a x 100 y 300 } { name b x 250 y 300 } ] camera_bounds [0 700 0 700]\n";
    auto map = make(description, layout);
    ASSERT_TRUE(map) << refusal;
    // The first placement goes up (right is taken by b); a's next up would lie 150 from the new
    // node, inside its blocker, so the other two find no place.
    ASSERT_EQ(map->nodes_by_name.count("extra"), 1u);
    // One of the three wanted nodes is placed. The art has no clip named extra, so this node
    // exists only through generated_nodes.
    ASSERT_EQ(map->nodes_by_name.at("extra").size(), 1u);
    const MapNode* extra = map->FindNode("extra", 0);
    EXPECT_TRUE(extra->generated);
    EXPECT_NEAR(extra->position.x, 100, 20.0);
    // Up means a smaller y: 300 - 150 = 150. The place is checked within 20 units, not exactly.
    EXPECT_NEAR(extra->position.y, 150, 20.0);
    EXPECT_TRUE(links(map->FindNode("a", 0), extra));
    EXPECT_TRUE(links(extra, map->FindNode("a", 0)));
    // Running out of places is reported but does not refuse the map; 3 wanted less 1 placed leaves
    // the 2 in the message.
    EXPECT_TRUE(map_has_message(errors, R"(key "generated_nodes.extra": no placements for generated node (2 of 3 not placed))"))
        << map_messages(errors);
}

TEST_F(MapFolder, PathDotsFollowTheLinksOfShownNodes) {
    struct Case {
        const char* layout;
        size_t dots;
    };
    const Case cases[] = {
        // 150 apart: n = 10, dots at j = 2 to 7.
        {"clips [ {name a x 0 y 0} {name b x 150 y 0} ] camera_bounds [0 200 0 200] dots true", 6},
        // 30 apart: n = 5, one dot at the middle.
        {"clips [ {name a x 0 y 0} {name b x 30 y 0} ] camera_bounds [0 200 0 200] dots true", 1},
        {"clips [ {name a x 0 y 0} {name b x 150 y 0} ] camera_bounds [0 200 0 200]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto map = make("nodes { a { type enter next b } b { type battle } }", c.layout);
        ASSERT_TRUE(map) << refusal;
        // Asserted, not just expected, because the single dot is read by index below.
        ASSERT_EQ(map->path_dots.size(), c.dots);
        if (c.dots == 1) {
            // Halfway between x 0 and x 30 is 15. The tolerance of 6 allows the dot to lie a
            // little off the straight line.
            EXPECT_NEAR(map->path_dots[0].x, 15, 6.0);
            EXPECT_NEAR(map->path_dots[0].y, 0, 6.0);
        }
    }
    auto map = make("nodes { a { type enter next b } b { type battle hidden true } }",
                    "clips [ {name a x 0 y 0} {name b x 150 y 0} ] camera_bounds [0 200 0 200] dots true");
    ASSERT_TRUE(map) << refusal;
    // The same layout gives six dots when b is shown. Here the link leads to a hidden node, so
    // none are drawn.
    EXPECT_TRUE(map->path_dots.empty());
}

// What one generated map is: the saved state's bytes, every node's kind and links.
std::string fingerprint(const ChapterMap& map) {
    MapState state = map.save_state();
    ByteStream out;
    SerializeMapState(state, out);
    // The length is passed explicitly, because the saved bytes may contain zeros and the text
    // would otherwise end at the first one.
    std::string text(reinterpret_cast<const char*>(out.data()), size_t(out.size()));
    for (const MapNode* n : map.nodes) {
        text += n->name + ":" + std::string(type_text(n->type)) + "@" + std::to_string(n->position.x) + "," +
                std::to_string(n->position.y) + ">";
        // The index is written along with the name, since several nodes can share a name. Nodes
        // and links are added in the order the map lists them, so a change in that order also
        // changes the fingerprint.
        for (const MapNode* s : n->next) text += s->name + std::to_string(s->name_index) + " ";
    }
    for (const Vec2D& d : map.path_dots) text += std::to_string(d.x) + std::to_string(d.y);
    return text;
}

class DemoMaps : public MapFolder, public ::testing::WithParamInterface<const char*> {
protected:
    // Takes the place of the base class's set-up instead of adding to it, so these tests start
    // with the demo folder as their root.
    void SetUp() override { use_root(std::string(QUILL_SOURCE_DIR) + "/demo/"); }
};

TEST_P(DemoMaps, EverySeedMakesAWholeMapAndTheSameSeedTheSameMap) {
    std::set<std::string> different;
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        auto map = load(GetParam(), seed);
        ASSERT_TRUE(map) << refusal;
        // Stricter than the map being made: the demo's content must not even cause a message about
        // something skipped.
        EXPECT_TRUE(errors.empty()) << map_messages(errors);
        const std::string print = fingerprint(*map);
        auto again = load(GetParam(), seed);
        ASSERT_TRUE(again) << refusal;
        // The second load must repeat every roll, position and dot of the first, so nothing but
        // the seed may steer the generation.
        EXPECT_EQ(fingerprint(*again), print);
        different.insert(print);
        // Every shown node of a kind can be walked to from the start.
        const std::set<const MapNode*> reached = reachable_from_start(*map);
        std::set<T> kinds;
        for (const MapNode* n : map->nodes) {
            // Recorded before hidden nodes are passed over, so a hidden node still counts as its
            // kind being present, although it need not be reachable.
            kinds.insert(n->type);
            if (n->hidden || n->type == T::none) continue;
            EXPECT_TRUE(reached.count(n)) << n->name << " cannot be reached";
        }
        // Every demo map has to contain all five of these kinds for every seed, the tutorial
        // included.
        for (T kind : {T::enter, T::battle, T::event, T::shop, T::boss})
            EXPECT_TRUE(kinds.count(kind)) << type_text(kind) << " missing";
        // A chapter ends at home or on the way to the next chapter.
        EXPECT_TRUE(kinds.count(T::home) || kinds.count(T::exit)) << "no way out of the chapter";
        // The first fight is open to the party, the boss is not yet.
        EXPECT_TRUE(map->marker->cleared);
        for (const MapNode* n : map->marker->next) EXPECT_TRUE(map->is_enterable(const_cast<MapNode*>(n))) << n->name;
    }
    // Without this, a generator that ignored the seed would pass all the checks above.
    EXPECT_GT(different.size(), 1u);
}

// Each file becomes a test of its own and reaches the body through GetParam. A new demo map is
// covered by these checks only once it is listed here.
INSTANTIATE_TEST_SUITE_P(Demo, DemoMaps, ::testing::Values("alley.ruk", "rooftop.ruk", "tutorial.ruk"));

TEST_F(MapFolder, TheDemosOneWayMarksHold) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    auto alley = load("alley.ruk", 3);
    ASSERT_TRUE(alley) << refusal;
    MapNode* shop = alley->FindNode("shop", 0);
    for (const char* fork : {"fight_c", "happening"}) {
        // The shop leads to both forks and neither leads back, so each direction is checked
        // separately; a plain link would fail the second check.
        EXPECT_TRUE(links(shop, alley->FindNode(fork, 0))) << fork;
        EXPECT_FALSE(links(alley->FindNode(fork, 0), shop)) << fork;
    }
    EXPECT_EQ(alley->act, 1);
    EXPECT_EQ(alley->music, "main_menu");
    EXPECT_EQ(alley->ambience, "house_evening.ogg");
    // The chapters follow each other in the order of the chapter list: past the alley's king the
    // way leads on to the rooftops, whose queen is the adventure's last boss, before home.
    const struct {
        const char* map;
        int32_t chapter;
        const char* after_boss;
        T after_kind;
        const char* leads_to;
        bool final_boss;
    } chapters[] = {
        {"alley.ruk", 1, "onward", T::exit, "rooftop.ruk", false},
        {"rooftop.ruk", 2, "home", T::home, "", true},
    };
    for (const auto& c : chapters) {
        SCOPED_TRACE(c.map);
        auto map = load(c.map, 3);
        ASSERT_TRUE(map) << refusal;
        EXPECT_EQ(map->act, 1);
        EXPECT_EQ(map->chapter, c.chapter);
        MapNode* boss = map->FindNode("boss", 0);
        MapNode* after = map->FindNode(c.after_boss, 0);
        // Both nodes are asserted to exist before links and the fields below use their pointers.
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(links(boss, after));
        EXPECT_EQ(after->type, c.after_kind);
        // For the alley this is the file of the map that follows, so renaming the rooftop's file
        // means changing the alley's exit node too.
        EXPECT_EQ(after->level, c.leads_to);
        EXPECT_EQ(boss->is_final_boss, c.final_boss);
    }
    auto tutorial = load("tutorial.ruk", 3);
    ASSERT_TRUE(tutorial) << refusal;
    EXPECT_EQ(tutorial->act, 0);
    // The gate can be left but not entered again, while the first fight and the meeting are linked
    // both ways. The one-way mark therefore affects only the link it stands on.
    EXPECT_TRUE(links(tutorial->FindNode("gate", 0), tutorial->FindNode("first_fight", 0)));
    EXPECT_FALSE(links(tutorial->FindNode("first_fight", 0), tutorial->FindNode("gate", 0)));
    EXPECT_TRUE(links(tutorial->FindNode("first_fight", 0), tutorial->FindNode("meeting", 0)));
    EXPECT_TRUE(links(tutorial->FindNode("meeting", 0), tutorial->FindNode("first_fight", 0)));
}

}  // namespace
