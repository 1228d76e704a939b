// A cat at home: its figure drawn from its record, its name tag and mood bubble, its fall and its
// walk, and what it does of its own accord (stand, meet a friend or a rival, sit, lie down, sleep,
// walk somewhere). The click manager lets the player pick a cat up, carry it, drop it into another
// room or throw it. World units are the rooms' cells, y pointing up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/house/HouseLayout.h"
#include "game/view/house/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Animator;
class BoxCollider;
class CatRagdoll;
class CircleCollider;
class Renderer;
class Transform;
}  // namespace brennic
namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::house {

class CatPlacementArea;
class HouseCatPhysics;

// A cat that died (at home or on a run) is no longer of the house.
bool cat_dead(const cats::CatData* cat);

enum HouseCatState : int32_t {
    kCatIdle = 0,
    kCatDecide = 1,
    kCatStand = 2,
    kCatChooseRest = 3,
    kCatSit = 4,
    kCatLie = 5,
    kCatSleep = 6,
    kCatWalk = 7,
};

class HouseCat : public DeriveComponentWithBoilerplate<HouseCat, Component, 1091> {
public:
    static constexpr double kGravity = 40.0;
    static constexpr double kWalkSpeed = 4.0;
    // The height of the lawn round the house, whatever the layout: the houses stand on it, and
    // where strays come in matters only along it.
    static constexpr double kLawnHeight = 0.0;
    // The chance, in each update of a rest with no one-off animation playing, that a cat with a
    // neighbour beside it gets up early: about once in twenty seconds of company.
    static constexpr double kEarlyWakeChance = 1.0 / 1200.0;

    ~HouseCat() override;
    // A cat the database does not know stands for nothing: not present, not drawn. A dead one
    // lies where it was, so that the night finds its body.
    void init(int64_t id);
    // Starts breathing at a frame of its own, so that cats do not breathe in step.
    void start() override;
    void update() override;
    void late_update() override;
    // While it walks: its target and the line to it.
    void debug_draw() override;
    void end() override;

    cats::CatData* cat() const;
    // 0 none, 1 friendly, 2 hostile, 3 both.
    int32_t Relationship(const HouseCat* other) const;
    // The nearest settled cat of the same area within reach, or null.
    HouseCat* FindNeighbour() const;
    bool IsSettled() const;
    bool held() const;
    // Its cell in its area (outdoors: x only).
    iVec2D CurrentCell() const;
    Vec2D TargetPosition() const;
    Vec2D position() const;
    void set_position(Vec2D p);
    // The point the rooms, the box and the pipe test against their bounds: the pick circle's
    // centre as the cat stands unturned.
    Vec2D reference_point() const;
    // The pick circle's centre where it is drawn, turned the way the cat faces: the point the
    // hand carries the cat by.
    Vec2D grip_point() const;
    // The full tag ("[img:icon][img:retired]Name [img:gender]") and the icon alone; empty when the
    // cat has no icon.
    std::u16string name_tag_text() const;
    std::u16string name_icon_text() const;
    // The cat leaves the house for good (given away, dead at night, put away by the player): a
    // cat that lives in the house keeps its record, marked gone unless it died; any other loses
    // its record. Its entity is destroyed.
    void RemoveFromHouse();
    // Leaves the house as RemoveFromHouse does, but its record stays in the cat database as it
    // is: the cat goes on living elsewhere (with an NPC it was given to).
    void LeaveHouseKeepingRecord();
    void set_facing(int32_t facing);
    // A one-off animation of its own (a fidget, a meeting, a swat) is playing or waiting.
    bool animator_busy() const;
    // The art's paw lands: the cats in front of it are hit (when `hit`) and woken.
    void SwatHit(bool hit);
    // The cats of the same area whose swat circles overlap this cat's swat circle, or its front
    // box when `box` is set.
    std::vector<HouseCat*> CatsTouching(bool box) const;
    // The settled cats of the same area whose swat circles hold a world point, in the
    // broadphase's order.
    std::vector<HouseCat*> CatsAtPoint(Vec2D point) const;
    // The pick circle, the swat circle and the front box, sized from the Transform's scale.
    void add_colliders();

    // The collision layers of the three colliders; the pick query asks for the first, the swat
    // and the front queries for the second.
    static constexpr uint32_t kPickLayer = 1;
    static constexpr uint32_t kSwatLayer = 2;
    static constexpr uint32_t kFrontLayer = 4;

    // The render layers of the body: standing in a room, the box or the pipe (sorted by height);
    // in the air there (sorted by draw order); outdoors, over the house's front; carried, over all.
    static constexpr int32_t kGroundLayer = 16;
    static constexpr int32_t kAirLayer = 17;
    static constexpr int32_t kOutdoorLayer = 19;
    static constexpr int32_t kHeldLayer = 20;
    // The full tag and the mood bubble, and under them the icon tag, so that the hovered cat's
    // tag covers a neighbour's icon.
    static constexpr int32_t kTagLayer = 30;
    static constexpr int32_t kIconTagLayer = 29;
    // How far a cat off the ground is moved up the draw order in every update, so that a falling
    // or jumping cat is drawn in front of the cats on the ground.
    static constexpr int32_t kAirborneOrderStep = 500;
    // A walk target farther than this from the cat is kept; a nearer one is drawn again, at most
    // this many times.
    static constexpr double kMinWalkDistance = 3.0;
    static constexpr int32_t kWalkTargetTries = 20;
    // The key code of the key that puts a carried cat out of the house.
    static constexpr int32_t kRemoveKey = 8;

    HouseCatPhysics* physics = nullptr;
    Transform* transform = nullptr;
    Renderer* body = nullptr;
    Renderer* name_tag = nullptr;
    // The icon the player gave the cat, shown under it while its full tag is not.
    Renderer* name_icon_tag = nullptr;
    Renderer* mood_bubble = nullptr;
    Animator* animator = nullptr;
    cats::CatParts* parts = nullptr;
    int64_t cat_id = 0;
    bool present = true;
    bool active = true;
    bool launched = false;
    int32_t state = kCatDecide;
    int32_t previous_state = kCatDecide;
    // What the cat brings to the room it is in (its passives', class's and items'
    // "FurnitureStats"): the room's figures count it with the furniture's.
    FurnitureEffects furniture_effects;
    double settle_timer = 0.0;
    double timer = 0.0;
    double time_in_state = 0.0;
    double walk_speed = 1.0;
    bool fresh = true;
    bool jumping = false;
    bool landed = true;
    bool standing_now = false;
    bool swatting = false;
    bool thrown = false;
    bool departing = false;
    bool scared = false;
    CatPlacementArea* area = nullptr;
    iVec2D target;
    int32_t draw_order = 0;
    CircleCollider* circle_collider = nullptr;
    CircleCollider* swat_circle = nullptr;
    BoxCollider* front_box = nullptr;
    int32_t facing = 1;
    double size = 0.25;
    // Shown while the mouse is over the cat.
    bool hovered = false;

    // The body that hangs from the hand and tumbles after a throw.
    CatRagdoll* ragdoll = nullptr;
    // Landing sounds wait this long after the cat appears, so that cats put down at set-up are
    // not heard landing.
    double impact_delay = 0.25;

private:
    void behave(double dt);
    void choose_walk_target();
    void present_motion(bool held_now);
    // The ragdoll is kept within the cat's room (outdoors above the lawn), or nowhere while held.
    void confine_ragdoll(bool unbounded);
    // The cat comes down: the impact and, after a throw, the voice of the blow.
    void land();
    // "Lawn" outdoors, "Furniture" more than 1.5 above the area's origin, else "Floor".
    const char* ground_name() const;
    // Played on the entity's AudioSource (and noted for the house's tests).
    void play_sound(const std::string& event);
    // The body's render layer for where the cat is and whether it is held.
    void place_body_layer(bool held_now);
    void swat_step();
    void jump(bool up);
    void rest_for(int32_t rest);
    void place_overlays();
    void show_name_tags(bool ui_hidden, bool building);

    std::optional<std::u16string> shown_tag_text_;
    std::optional<std::u16string> shown_icon_text_;
};

// What one move of a house cat ran into: the room's bounds, a furniture top (a floor) and the
// bound planes that pushed it, each plane once.
struct MoveResult {
    bool hit_ceiling = false;
    bool hit_floor = false;
    bool hit_left = false;
    bool hit_right = false;
    std::vector<BoundPlane> contacts;
};

// The cat's fall, its throw, its bounces and its rest: gravity, the bounds and bound planes of
// its room, the tops of the furniture in it (outdoors the lawn), and the speed it is let go at.
class HouseCatPhysics : public DeriveComponentWithBoilerplate<HouseCatPhysics, Component, 1093> {
public:
    static constexpr double kThrowFactor = 0.5;
    static constexpr double kMaxThrowSpeed = 20.0;
    // A ragdoll whose parts move faster than this (the sum of their squared speeds) keeps
    // tumbling when let go; a slower one lands the cat on its feet.
    static constexpr double kTumbleThreshold = 1000.0;
    static constexpr double kBounce = 1.8;
    // Moves longer than this are cut into steps, so that no floor or plane is jumped over.
    static constexpr double kMaxStep = 0.9;

    void init(HouseCat* cat);
    void update() override;
    // Moves the cat by (dx, dy) within its area, stopping at what it meets.
    MoveResult Move(double dx, double dy);

    HouseCat* cat = nullptr;
    Vec2D velocity;
    Vec2D previous_position;
    bool was_held = false;
    bool on_ground = false;
    // The next move passes through furniture tops: a cat that means to drop off one.
    bool drop_through = false;
    double ground_time = 0.0;

private:
    MoveResult step(double dx, double dy);
    // The sum of the squared speeds of the ragdoll's parts; 0 without parts.
    double ragdoll_motion() const;
};

// Picks the cat under the mouse up when "select" goes down, carries it with its pick circle
// under the pointer, and lets it go where "select" comes up; the physics throws it at the speed
// it was carried.
class HouseCatClickManager : public DeriveComponentWithBoilerplate<HouseCatClickManager, Component, 1092> {
public:
    void update() override;
    // The cat under a world point (the topmost by draw order), or null.
    HouseCat* CatAt(Vec2D point) const;
    void Grab(HouseCat* cat);
    // Lets go of the held cat: it joins the area under its pick circle, keeping its speed.
    void Drop();

    HouseCat* held_cat = nullptr;
};

}  // namespace brennic::house
