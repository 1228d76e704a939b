// The tutorial guide on the adventure map: the tutorial map's driver starts the guide's lines as
// the player meets what they explain (the first node to click, the boss's items, the level-up,
// the way home), holds the map's input while the guide speaks and refuses a walk the lesson
// forbids; the other maps' driver introduces the hard path and the odd chapters. Each line plays
// once per save (the guide's flags); without a guide neither driver stays.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/map/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::dialogue {
class Tutorial;
}  // namespace brennic::dialogue

namespace brennic::map {

struct MapNode;
class MapScreen;

class MapTutorialDriver : public DeriveComponentWithBoilerplate<MapTutorialDriver, Component, 1261> {
public:
    static constexpr double kIdleSeconds = 10.0;

    void init();
    void update() override;
    // The guide speaks a line that waits neither for a node nor for the backpack.
    bool IsBlocking() const;
    // False while the lesson forbids the walk to `target` (starting the backpack reminders for a
    // boss node while the backpack holds items).
    bool CanWalkTo(const MapNode* target);

    PooledHandle<dialogue::Tutorial> tutorial;
    double idle_timer = kIdleSeconds;
};

class MapTutorialDriverLingering : public DeriveComponentWithBoilerplate<MapTutorialDriverLingering, Component, 1262> {
public:
    void init();
    void update() override;

    PooledHandle<dialogue::Tutorial> tutorial;
    // Set only while its own update runs: the map's input test then leaves its conditions out.
    bool updating = false;
    bool hard_path_intro_started = false;
};

// The map's own questions of its drivers (none: nothing blocked, every walk allowed).
bool tutorial_blocks_input(const MapScreen& screen);
bool tutorial_allows_walk(const MapScreen& screen, const MapNode* target);
// The backpack opened from the map: the tutorial map's guide, waiting for it, goes on.
void tutorial_backpack_opened(const MapScreen& screen);
// The party's marker sets out toward a picked node: the tutorial map's line waiting for the
// player's pick goes on.
void tutorial_node_selected(const MapScreen& screen);

}  // namespace brennic::map
