// The party's marker walking the map's links, and the chain of cat heads behind it.
#include "game/view/map/MapMarker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "rendering/Material.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/view/cats/JesterPaletteCycler.h"
#include "game/view/cats/OwnedMaterial.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTutorialDrivers.h"

namespace brennic::map {

// The marker.

MapMarker::~MapMarker() = default;

// An entity that already has a Renderer keeps it, and one being destroyed gets none, so renderer
// may stay null and later code checks it. The map must be found before place_on runs, because
// place_on decides through it whether this marker moves the chapter's.
void MapMarker::init(const std::string& clip, MapNode* start) {
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr && entity != nullptr && !entity->being_destroyed) renderer = AddComponent<Renderer>(clip);
    if (renderer != nullptr) renderer->set_layer(kLayer);
    transform = GetOrAddComponent<Transform>();
    map = FindSceneComponent<MapScreen>();
    place_on(start);
}

// The destination is left alone: arrived() calls this at each node it reaches and then plans the
// next hop toward the same goal. A null target leaves the transform where it is.
void MapMarker::place_on(MapNode* target) {
    node = target;
    next_node = nullptr;
    progress = 0.0;
    // Only the party's marker is the map's: the nemesis walks the same nodes without moving it.
    if (map != nullptr && map->chapter != nullptr && target != nullptr && (map->marker == nullptr || map->marker == this))
        map->chapter->marker = target;
    if (transform != nullptr && target != nullptr) transform->position = {target->position.x, target->position.y, 0.0};
}

// Gives the neighbour to walk to next, or null when the map is missing or the search finds no way.
// The node_is_revealed test handed to the search keeps the route to revealed nodes.
MapNode* MapMarker::first_step(MapNode* goal) const {
    if (map == nullptr || map->chapter == nullptr) return nullptr;
    return path_first_step(map->chapter->nodes, node, goal, node_is_revealed);
}

bool MapMarker::CanReachNode(MapNode* target) const {
    if (map == nullptr || map->chapter == nullptr) return false;
    return can_reach_node(map->chapter->nodes, node, target);
}

bool MapMarker::destination_blocked(MapNode* target) const {
    return map != nullptr && map->marker == this && !tutorial_allows_walk(*map, target);
}

void MapMarker::update() {
    if (node == nullptr) return;
    // Freezing drops the goal as well as the hop, so after the release the party stands until a
    // new node is clicked.
    if (frozen) {
        next_node = nullptr;
        destination = nullptr;
    }
    // Blocked input holds back the choice of a new hop, while one already under way runs to its
    // end. The nemesis has no destination, so this block gives it nothing: the screen sets its
    // next_node directly.
    if (next_node == nullptr && map != nullptr && !map->IsInputBlocked(true)) {
        progress = 0.0;
        if (destination == nullptr || destination == node || destination_blocked(destination))
            destination = nullptr;
        else
            next_node = first_step(destination);
        if (next_node != nullptr) {
            if (widget_hooks().play_sound_event) widget_hooks().play_sound_event(this, "MapCats_Move");
            const Vec2D d = next_node->position - node->position;
            const double length = std::sqrt(d.x * d.x + d.y * d.y);
            const double dx = length > 0.0 ? d.x / length : 0.0;
            // A mostly vertical hop keeps the facing: for an offset of (3, 40) dx is about 0.07,
            // under the threshold.
            if (std::abs(dx) > 0.1)
                if (auto* chain = GetComponent<CatPartyChain>()) chain->facing = dx > 0 ? 1 : -1;
            if (map != nullptr) tutorial_node_selected(*map);
        }
    }
    if (next_node == nullptr) return;
    // Progress counts links, not distance: at speed 2.0 a link takes half a second of scaled time
    // whether it is long or short, at the nemesis's 1.0 a full second.
    progress += scaled_dt() * speed;
    const double b = std::clamp(progress, 0.0, 1.0);
    if (transform != nullptr) {
        const Vec2D p = node->position * (1.0 - b) + next_node->position * b;
        transform->position = {p.x, p.y, 0.0};
    }
    if (progress > 1.0) arrived();
}

void MapMarker::arrived() {
    // Read before place_on sets progress to zero. A step that ends at 1.03 carries 0.03 into the
    // next hop, so a walk over several nodes keeps an even pace.
    const double left = progress - 1.0;
    place_on(next_node);
    progress = left;
    if (on_arrive && on_arrive(node)) destination = nullptr;
    // The handler may have set next_node itself, as the nemesis's does. Without a destination that
    // choice stands, since next_node is written here only when there is still a goal to reach.
    if (destination == nullptr || destination == node || destination_blocked(destination))
        destination = nullptr;
    else
        next_node = first_step(destination);
}

// The chain.

std::vector<int64_t> CatPartyChain::party() const {
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    return d != nullptr ? d->party : std::vector<int64_t>{};
}

void CatPartyChain::reset_trail(Transform* follow, int32_t new_facing) {
    facing = new_facing;
    followed = follow;
    const Vec3D at = follow != nullptr ? follow->position : Vec3D{};
    // With the whole trail on the start point, each head begins at the marker's position whatever
    // its place in the chain.
    trail.assign(kTrailLength, Vec2D{at.x, at.y});
}

void CatPartyChain::make_icon(Follower& f) {
    // When nothing is made here the renderer stays null, and late_update tries again on its next
    // run.
    if (scene == nullptr || scene->shutting_down) return;
    Entity* e = scene->create_entity();
    if (e == nullptr) return;
    f.renderer = scene->AddComponent<Renderer>(e, std::string(kIcon));
    if (f.renderer == nullptr) return;
    f.renderer->set_layer(MapMarker::kLayer);
    f.transform = f.renderer->transform;
    // Each head is coloured by its own cat's palette, so it draws with a material of its own; the
    // HUD's party page shows the cat's portrait with the same one.
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (e->GetComponent<cats::OwnedMaterial>() == nullptr)
        if (Material* shared = shell != nullptr ? shell->material("paletted", "paletted_full.shader") : nullptr)
            scene->AddComponent<cats::OwnedMaterial>(e, shared->clone());
    if (e->GetComponent<cats::JesterPaletteCycler>() == nullptr) scene->AddComponent<cats::JesterPaletteCycler>(e);
}

void CatPartyChain::show_icon(Follower& f) {
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    const cats::CatData* cat = d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(f.cat_id) : nullptr;
    // Ids -2 and -3 are the ones late_update gives the two followers that come from global tags.
    // They have no cat to take a class or palette from, so the function ends for them once the
    // frame is set.
    std::string label = cat != nullptr ? cat->class_name : f.cat_id == -2 ? "pyrophina" : f.cat_id == -3 ? "zaratana" : "";
    for (char& c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    swf::MovieClip* clip = f.renderer != nullptr ? f.renderer->get_movieclip() : nullptr;
    if (clip == nullptr) return;
    if (!label.empty() && clip->hasLabel(label))
        clip->gotoAndStopLabel(label);
    else
        clip->gotoAndStop(0);
    Entity* e = f.renderer->entity;
    auto* cycler = e != nullptr ? e->GetComponent<cats::JesterPaletteCycler>() : nullptr;
    // Stopped on each call and started again only for -69, so a cat whose class changes leaves the
    // cycling behind.
    if (cycler != nullptr && cycler->enabled) cycler->disable();
    if (cat == nullptr) return;
    // The class's palette: -1 the cat's own, -69 every Jester palette in turn, else that one.
    const int32_t palette = cats::class_palette_override(cats::cat_content().class_definition(cat->class_name));
    if (palette == -69) {
        if (cycler != nullptr) cycler->enable();
        return;
    }
    if (auto* own = e != nullptr ? e->GetComponent<cats::OwnedMaterial>() : nullptr; own != nullptr && own->material != nullptr)
        own->material->set_int("palette", palette == -1 ? cat->visuals.palette : palette);
}

void CatPartyChain::late_update() {
    if (followed != nullptr) {
        trail.push_back({followed->position.x, followed->position.y});
        if (trail.size() > kTrailLength) trail.erase(trail.begin());
    }
    for (Follower& f : followers) f.present = false;
    auto mark = [this](int64_t cat) {
        // A cat already in the chain keeps its place and its huddle count, and a new one joins at
        // the end, so the chain stands in the order of joining.
        for (Follower& f : followers)
            if (f.cat_id == cat) {
                f.present = true;
                return;
            }
        followers.push_back(Follower{nullptr, nullptr, cat, true, 0});
    };
    for (int64_t cat : party()) mark(cat);
    if (director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr) {
        if (d->HasGlobalTag("pyrophina_following")) mark(-2);
        if (d->HasGlobalTag("zaratana_following")) mark(-3);
    }
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    for (auto it = followers.begin(); it != followers.end();) {
        Follower& f = *it;
        if (f.present) {
            if (f.renderer == nullptr) make_icon(f);
            show_icon(f);
            ++it;
            continue;
        }
        const cats::CatData* cat = d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(f.cat_id) : nullptr;
        const bool died = cat != nullptr && (cat->carried_state.dead || (cat->flags & cats::cat_flags::kDied) != 0);
        if (f.renderer != nullptr) {
            // A cat that died leaves its head lying where it was: the entity outlives its
            // Follower, so this chain no longer moves it. The heads of others that leave are
            // destroyed with their entity.
            if (died && show_dead) {
                if (swf::MovieClip* clip = f.renderer->get_movieclip()) clip->gotoAndStopLabel("dead");
                if (f.transform != nullptr) {
                    f.transform->depth += 100;
                    f.transform->scale.x = 1.0;
                }
            } else {
                f.renderer->destroy_entity();
            }
        }
        it = followers.erase(it);
    }
    const size_t n = followers.size();
    for (size_t j = 0; j < n; ++j) {
        Follower& f = followers[j];
        if (f.transform == nullptr || trail.empty()) continue;
        // The head at index j stands where the marker was 10 * j samples ago: the first on the
        // marker, the third 20 behind. Past the trail's start the oldest point serves.
        const size_t back = kStepsBetween * j;
        const Vec2D at = back < trail.size() ? trail[trail.size() - 1 - back] : trail.front();
        f.transform->position = {at.x, at.y, 0.0};
        f.transform->depth = double(j);
        bool moving = false;
        if (followed != nullptr) {
            const Vec3D& p = followed->position;
            moving = std::abs(p.x - at.x) >= 0.001 || std::abs(p.y - at.y) >= 0.001 || std::abs(p.z) >= 0.001;
        }
        if (trail.size() >= 2) {
            const Vec2D& a = trail[trail.size() - 1];
            const Vec2D& b = trail[trail.size() - 2];
            moving = moving || std::abs(a.x - b.x) >= 0.001 || std::abs(a.y - b.y) >= 0.001;
        }
        // Heads further back leave the circle later. At index 2 the count rises to 30, yet s below
        // is already full at 10, so the party must move for 20 steps before that head starts out,
        // which matches its delay of 20 samples on the trail.
        f.huddle = std::clamp(f.huddle + (moving ? -1 : 1), 0, kStepsBetween * int32_t(j + 1));
        f.transform->scale.x = facing;
        if (f.huddle != 0) {
            // Four heads with facing 1 stand at 0, 90, 180 and 270 degrees on a circle of radius
            // 30. Facing -1 negates both angle and radius, which mirrors the circle left to right.
            const double a = double(j) * facing * 2.0 * M_PI / double(n);
            const double r = kHuddleRadius * facing;
            const double s = std::clamp(f.huddle * 0.1, 0.0, 1.0);
            f.transform->position.x += std::cos(a) * r * s;
            f.transform->position.y += std::sin(a) * r * s;
        }
        f.transform->rotation = spin ? f.transform->rotation + facing * 360.0 * scaled_dt() : 0.0;
    }
}

}  // namespace brennic::map
