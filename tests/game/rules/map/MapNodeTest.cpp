// A map node's entry: its kinds, keys and defaults; links, clearing, the crowding test of the
// bonus placement, and the marker's path search and reachability.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rules/map/MapNode.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::map;

namespace {

using T = MapNodeType;

RukObject entry(const std::string& text) { return RukObject::load_from_text(text); }

TEST(MapNodeTypes, KindTextsExpandAsTheDescriptionReadsThem) {
    struct Case {
        const char* data;
        std::vector<T> types;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"type any", {T::battle, T::event}, {}},
        {"type bonus", {T::none, T::treasure, T::shop}, {}},
        {"type [shop bonus]", {T::shop, T::none, T::treasure, T::shop}, {}},
        {"group g", {T::none}, {}},
        {"type treasure", {T::treasure}, {}},
        {"type [boss boss]", {T::boss, T::boss}, {}},
        // Exact bytes and case: a mistyped kind is returned for the caller to report.
        {"type [Battle event]", {T::event}, {"Battle"}},
        {"type dragon", {T::none}, {"dragon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        MapNode node;
        EXPECT_EQ(node.load_data(entry(c.data)), c.unknown);
        EXPECT_EQ(node.types, c.types);
    }
    EXPECT_EQ(int(*str_to_type("treasure")), 13);
    EXPECT_EQ(int(*str_to_type("any")), 18);
    EXPECT_FALSE(str_to_type("TREASURE"));
    EXPECT_EQ(type_art(T::battle, false), "MapNode_Battle");
    EXPECT_EQ(type_art(T::battle, true), "MapNode_Hard");
    EXPECT_EQ(type_art(T::optional_event, true), "MapNode_Event");
}

TEST(MapNodeData, KeysTakeTheirDefaultsAndHiddenLocks) {
    MapNode node;
    node.cleared = true;
    node.load_data(entry("type battle"));
    EXPECT_EQ(node.group, "none");
    EXPECT_EQ(node.boss_cutscene, "unknown");
    EXPECT_EQ(node.override_art, "auto");
    EXPECT_EQ(node.music_layer, -1);
    EXPECT_FALSE(node.locked);
    // "cleared" is read only when present.
    EXPECT_TRUE(node.cleared);

    node.load_data(entry("level easy/a next_map meadow.ruk hidden true musiclayer boss cleared 1 locked 3 "
                         "boss_cutscene RatKing override_art MapNode_Boss is_final_boss true"));
    EXPECT_EQ(node.level, "meadow.ruk");
    EXPECT_TRUE(node.hidden);
    EXPECT_TRUE(node.locked);
    EXPECT_EQ(node.music_layer, 3);
    // A value of the wrong kind gives false.
    EXPECT_FALSE(node.cleared);
    EXPECT_EQ(node.boss_cutscene, "RatKing");
    EXPECT_TRUE(node.is_final_boss);
    node.load_data(entry("musiclayer loud locked true"));
    EXPECT_EQ(node.music_layer, -1);
    EXPECT_TRUE(node.locked);
    EXPECT_FALSE(node.hidden);
}

struct Chain {
    std::vector<std::unique_ptr<MapNode>> owned;
    std::vector<MapNode*> nodes;
    MapNode* add(T type, Vec2D at = {}) {
        owned.push_back(std::make_unique<MapNode>());
        owned.back()->type = type;
        owned.back()->position = at;
        nodes.push_back(owned.back().get());
        return nodes.back();
    }
};

TEST(MapNodeLinks, ConnectMirrorsAndNeverRepeatsOrLinksItself) {
    Chain c;
    MapNode* a = c.add(T::battle);
    MapNode* b = c.add(T::event);
    a->connect(b, false);
    a->connect(b, false);
    a->connect(a, true);
    EXPECT_EQ(a->next, std::vector<MapNode*>{b});
    EXPECT_EQ(b->prev, std::vector<MapNode*>{a});
    EXPECT_TRUE(a->prev.empty());
    EXPECT_TRUE(b->next.empty());
    b->connect(a, true);
    EXPECT_EQ(a->next, std::vector<MapNode*>{b});
    EXPECT_EQ(a->prev, std::vector<MapNode*>{b});
    EXPECT_EQ(b->next, std::vector<MapNode*>{a});
}

TEST(MapNodeLinks, ClearingSpreadsOverUnlockedEmptyNodesOnly) {
    Chain c;
    MapNode* start = c.add(T::battle);
    MapNode* e1 = c.add(T::empty);
    MapNode* e2 = c.add(T::empty);
    MapNode* locked = c.add(T::empty);
    locked->locked = true;
    MapNode* fight = c.add(T::battle);
    MapNode* behind_fight = c.add(T::empty);
    start->connect(e1, false);
    e1->connect(e2, false);
    e2->connect(locked, false);
    e2->connect(fight, false);
    fight->connect(behind_fight, false);
    start->mark_cleared();
    EXPECT_TRUE(e1->cleared);
    EXPECT_TRUE(e2->cleared);
    EXPECT_FALSE(locked->cleared);
    EXPECT_FALSE(fight->cleared);
    EXPECT_FALSE(behind_fight->cleared);
}

TEST(MapNodeLinks, DirectionsAreCrowdedByFourSuccessorsOrAnOwnerlessOne) {
    Chain c;
    MapNode* s = c.add(T::battle, {0, 0});
    MapNode* right = c.add(T::battle, {150, 0});
    s->connect(right, true);
    // A successor straight to the right owns that direction: a new node there would own none.
    EXPECT_TRUE(s->direction_is_crowded({150, 5}));
    EXPECT_FALSE(s->direction_is_crowded({0, -150}));
    EXPECT_FALSE(s->direction_is_crowded({-150, 0}));
    for (Vec2D p : {Vec2D{-150, 0}, Vec2D{0, 150}, Vec2D{0, -150}}) s->connect(c.add(T::event, p), true);
    EXPECT_TRUE(s->direction_is_crowded({100, 100}));
}

TEST(MapPathSearch, WalksHopByHopThroughRevealedNodesOnly) {
    Chain c;
    MapNode* a = c.add(T::enter);
    MapNode* b = c.add(T::battle);
    MapNode* d = c.add(T::event);
    MapNode* side = c.add(T::shop);
    a->connect(b, true);
    b->connect(d, true);
    a->connect(side, true);
    a->cleared = true;
    for (MapNode* n : c.nodes) n->refresh_revealed();
    // b and side are next to the cleared start; d is not yet.
    EXPECT_TRUE(b->revealed);
    EXPECT_FALSE(d->revealed);
    EXPECT_EQ(path_first_step(c.nodes, a, b, &node_is_revealed), b);
    // The goal need not be revealed, the nodes walked through must.
    EXPECT_EQ(path_first_step(c.nodes, a, d, &node_is_revealed), b);
    EXPECT_TRUE(can_reach_node(c.nodes, a, d));
    b->revealed = false;
    EXPECT_EQ(path_first_step(c.nodes, a, d, &node_is_revealed), nullptr);
    EXPECT_FALSE(can_reach_node(c.nodes, a, d));
    // The marker's own node, a node of kind none and a locked node are never reachable.
    EXPECT_FALSE(can_reach_node(c.nodes, a, a));
    side->locked = true;
    EXPECT_FALSE(can_reach_node(c.nodes, a, side));
    side->locked = false;
    side->type = T::none;
    EXPECT_FALSE(can_reach_node(c.nodes, a, side));
    // Without a marker every node of a kind counts as reachable.
    EXPECT_TRUE(can_reach_node(c.nodes, nullptr, d));
    // Enterable: reachable, not cleared, next to a cleared node.
    b->revealed = true;
    EXPECT_TRUE(node_is_enterable(c.nodes, a, b));
    EXPECT_FALSE(node_is_enterable(c.nodes, a, d));
}

TEST(MapPathSearch, OneWayLinksAreWalkedOnlyForwards) {
    Chain c;
    MapNode* a = c.add(T::battle);
    MapNode* b = c.add(T::battle);
    a->connect(b, false);
    a->revealed = b->revealed = true;
    EXPECT_EQ(path_first_step(c.nodes, a, b, &node_is_revealed), b);
    EXPECT_EQ(path_first_step(c.nodes, b, a, &node_is_revealed), nullptr);
}

}  // namespace
