// The party on the adventure map: the marker that walks the path search's hops from node to node
// toward the node the player chose, and the chain of cat heads that trails behind it, one per
// party cat. Both run in the map scene's phases at the director's step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/map/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::map {

struct MapNode;
class MapScreen;

class MapMarker : public DeriveComponentWithBoilerplate<MapMarker, Component, 1257> {
public:
    static constexpr double kSpeed = 2.0;
    static constexpr int32_t kLayer = 30;

    ~MapMarker() override;
    // Stands the marker on a node with the art of `clip` ("None": no art of its own).
    void init(const std::string& clip, MapNode* start);
    void update() override;

    bool CanReachNode(MapNode* target) const;
    // The tutorial map's lesson holds the party's walk back (the nemesis walks where it will).
    bool destination_blocked(MapNode* target) const;
    // Puts the marker on the node at once, its walk dropped.
    void place_on(MapNode* target);

    MapScreen* map = nullptr;
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    MapNode* node = nullptr;
    MapNode* next_node = nullptr;
    MapNode* destination = nullptr;
    double progress = 0.0;
    double speed = kSpeed;
    bool frozen = false;
    // Run on reaching each node; true ends the walk there.
    std::function<bool(MapNode*)> on_arrive;

private:
    MapNode* first_step(MapNode* goal) const;
    void arrived();
};

class CatPartyChain : public DeriveComponentWithBoilerplate<CatPartyChain, Component, 462> {
public:
    static constexpr size_t kTrailLength = 600;
    static constexpr int32_t kStepsBetween = 10;
    static constexpr double kHuddleRadius = 30.0;
    static constexpr const char* kIcon = "MapPlayerIcon";

    struct Follower {
        Renderer* renderer = nullptr;
        Transform* transform = nullptr;
        int64_t cat_id = -1;
        bool present = false;
        int32_t huddle = 0;
    };

    void late_update() override;
    void reset_trail(Transform* follow, int32_t new_facing);
    // The cat ids the chain shows (the director's party in order).
    std::vector<int64_t> party() const;

    std::vector<Vec2D> trail;
    std::vector<Follower> followers;
    bool show_dead = true;
    int32_t facing = 1;
    bool spin = false;
    Transform* followed = nullptr;

private:
    void make_icon(Follower& f);
    void show_icon(Follower& f);
};

}  // namespace brennic::map
