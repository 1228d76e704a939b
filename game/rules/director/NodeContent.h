// What a map node starts when the party arrives: the level of a fight, a boss's level and intro
// cutscene, the world event, the shop, and whether either side strikes first. The map screen asks
// once, on arrival, and hands the answer to the transition that covers the screen.
#pragma once

#include <cstdint>
#include <string>

#include "game/rules/director/Uses.h"
#include "game/rules/map/Selection.h"

namespace brennic::content {
class ContentErrors;
}  // namespace brennic::content
namespace brennic::map {
class ChapterMap;
}  // namespace brennic::map

namespace brennic::director {

class QuilDirector;

struct NodeContent {
    // The node kind the content starts as (the director's `node_kind`): a battle node whose items
    // upgrade basic fights is a hard one.
    map::MapNodeType type = map::MapNodeType::none;
    // Fights: the level path from the data root; bosses also their intro cutscene (the node's own
    // when the boss list names none) and the fallback the cutscene uses.
    std::string level;
    std::string boss_cutscene;
    std::string cutscene_fallback;
    // Event, optional and special event nodes.
    std::string event;
    // Shop and treasure nodes.
    std::string shop;
    // A food box: the run's food after it is opened (the caller stores it).
    int32_t food = 0;
    bool enemy_ambush = false;
    bool party_ambush = false;
    // Why a fight or event node has nothing to start, naming the map file and the node: the
    // caller books the node as done instead of starting an empty battle or event.
    std::string problem;
};

// The director's answers to the map's selection: the save's unlocks, this adventure's used levels
// and events, the chapter's boss victories, the party's tags and cats, the scheduled contents.
// Random events of a world event choose through it too.
map::SelectionServices selection_services(QuilDirector& director);

// Decides the node's content. The thread's rules stream becomes the node's own generator first,
// so whatever the content draws (its level, its event and what they roll later) is fixed by the
// saved map; the ambush counters and the scheduled contents the node takes are spent, and the
// director's `node_kind` is set. Mistakes of the map's lists are added to `errors`.
NodeContent choose_node_content(QuilDirector& director, const map::ChapterMap& map, const map::MapNode& node,
                                content::ContentErrors& errors);

}  // namespace brennic::director
