/*
 * Runs an endless minecart ride on track that is built piece by piece just ahead of the camera and
 * torn down behind it. Each update the player moves forward, asks the track for the height and
 * slope under it, and tests the cat and the cart against obstacle colliders. The scene's late
 * update then places the camera ahead of the player, and that position decides which pieces the
 * track builds next. A crash only sets a flag during the update; the late update reacts by opening
 * a new scene and keeping the best score.
 */
#include "game/view/minigames/Minecart.h"

#include <cmath>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/SwfColliders.h"
#include "game/view/cats/CatParts.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::minigames {

// Kept outside the scene so it survives the restart after a crash, while the score starts again
// with each new scene component.
int32_t minecart_highscore = 0;

namespace {

constexpr int32_t kTrackLayer = 1, kCatLayer = 3, kCartLayer = 4;
// Obstacle colliders carry this layer bit; the cat's and the cart's carry others.
constexpr uint32_t kObstacleBit = 2;
// Where the cat sits above the cart's floor.
constexpr double kCatSeat = 0.3;
// The cat may leave a flying cart only above this height.
constexpr double kHopFromAirHeight = 0.4;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Reuses the entity's Transform when it has one, so callers can ask repeatedly without adding a
// second. A null entity gives null.
Transform* own_transform(Entity* e) {
    if (e == nullptr) return nullptr;
    if (auto* t = e->GetComponent<Transform>()) return t;
    return e->AddComponent<Transform>();
}

// A jump's launch speed for a wanted height, with the half step of gravity the first update
// takes away before the jump moves.
double launch_speed(double gravity, double rise) { return std::sqrt(2.0 * gravity * rise) + gravity / 120.0; }

}  // namespace

// Each row holds the types that may follow, the height gained over the piece, and its height and
// slope by local x from 0 to 4. Successors are chosen so both height and slope join: type 3 ends
// at height 1 with slope 0.5, type 1 keeps that slope, and type 6 eases it back to 0. A repeated
// successor is a weight: after a flat piece, eight of ten draws are flat again. A new row must
// keep its height change equal to its height at x = 4.
const std::array<MinecartSegment, 7>& minecart_segments() {
    static const std::array<MinecartSegment, 7> table{{
        {{0, 0, 0, 0, 0, 0, 0, 0, 3, 4}, 0, [](double) { return 0.0; }, [](double) { return 0.0; }},
        {{1, 6}, 2, [](double x) { return 0.5 * x; }, [](double) { return 0.5; }},
        {{2, 5}, -2, [](double x) { return -0.5 * x; }, [](double) { return -0.5; }},
        {{1}, 1, [](double x) { return x * x * 0.0625; }, [](double x) { return x * 0.125; }},
        {{2}, -1, [](double x) { return -(x * x * 0.0625); }, [](double x) { return -(x * 0.125); }},
        {{0}, -1, [](double x) { return (4.0 - x) * (4.0 - x) * 0.0625 - 1.0; }, [](double x) { return -((4.0 - x) * 0.125); }},
        {{0}, 1, [](double x) { return 1.0 - (4.0 - x) * (4.0 - x) * 0.0625; }, [](double x) { return (4.0 - x) * 0.125; }},
    }};
    return table;
}

// ---------------------------------------------------------------------------------------------

void MinecartInput::init() {
    // Jump answers to two keys and a gamepad button, duck to one key and the stick's down
    // direction. Both groups are filled before add_control receives them.
    ControlSet::init();
    jump_group.add({kInputKey, 0, 44});
    jump_group.add({kInputKey, 0, 82});
    jump_group.add({kInputGamepadButton, 0, gamepad_layout.south});
    duck_group.add({kInputKey, 0, 81});
    duck_group.add({kInputGamepadAxis, gamepad_layout.lstick_down.direction, gamepad_layout.lstick_down.axis});
    add_control(jump, jump_group);
    add_control(duck, duck_group);
}

// ---------------------------------------------------------------------------------------------

void MinecartTrack::init() {
    camera = FindSceneComponent<Camera>();
    segments = minecart_segments();
    // Builds the opening pieces at once, so the track can answer height queries before its first
    // regular update.
    update();
}

// The range is half open, so a joint belongs to the later piece: with pieces 4 long, x = 8 is in
// piece 2, not 1. The pointer goes into the vector and must not be kept across a build or an
// erase.
const MinecartTrack::Piece* MinecartTrack::piece_at(double x) const {
    for (const Piece& p : pieces)
        if (kPieceLength * p.index <= x && x < kPieceLength * p.index + kPieceLength) return &p;
    return nullptr;
}

// World height: the piece's starting height plus its curve at the local x. Outside the built
// pieces the answer is 0.
double MinecartTrack::height_at(double x) const {
    const Piece* p = piece_at(x);
    return p != nullptr ? p->start_height + segments[size_t(p->type)].height(x - kPieceLength * p->index) : 0.0;
}

// Rise over run, not an angle; the player converts it to degrees. Outside the built pieces the
// track counts as level.
double MinecartTrack::slope_at(double x) const {
    const Piece* p = piece_at(x);
    return p != nullptr ? segments[size_t(p->type)].slope(x - kPieceLength * p->index) : 0.0;
}

// Appends one piece. The members type and height carry the end of the last piece into this one, so
// pieces must be built in index order. The caller has already checked that the scene exists.
void MinecartTrack::build_piece() {
    Scene* s = owning_scene();
    const int32_t index = next_index++;
    const int32_t start = height;
    // The first pieces stay flat, but still draw: the stream runs the same whatever the start.
    const std::vector<int32_t>& next = segments[size_t(type)].successors;
    int32_t drawn = next[size_t(random_index(int(next.size()), thread_random))];
    if (index < 7) drawn = 0;
    height = start + segments[size_t(drawn)].height_change;
    type = drawn;

    Piece record{.index = index, .start_height = start, .type = drawn};
    if (auto* track = s->AddComponent<Renderer>(s->create_entity(), std::string("MinecartTrack"))) {
        track->set_layer(kTrackLayer);
        if (swf::MovieClip* clip = track->get_movieclip()) {
            // The segment type doubles as the clip's frame number, so the table's order must match
            // the frames of the art.
            clip->gotoFrame(drawn);
            clip->setPlaying(false);
        }
        if (Transform* t = own_transform(track->entity)) t->position = {kPieceLength * index, double(start), 0.0};
        record.piece = track;
    }
    // Odd pieces from index 7 on carry an obstacle, which leaves at least one free piece between
    // two of them.
    if (index % 2 == 1 && index > 5) {
        Entity* e = s->create_entity();
        if (auto* obstacle = s->AddComponent<Renderer>(e, std::string("MinecartObstacle"))) {
            s->AddComponent<SwfColliders>(e);
            record.obstacle = obstacle;
        }
    }
    // Must come before the obstacle is placed: height_at searches this vector and would return 0
    // for a piece not yet in it.
    pieces.push_back(record);
    if (record.obstacle != nullptr)
        if (Transform* t = own_transform(record.obstacle->entity)) {
            // The middle of the piece. For index 7 and length 4, x is 32 - 2 = 30; on a type 3
            // piece that is local x 2, so the obstacle stands 0.25 above the piece's start.
            const double x = kPieceLength * (index + 1) - kPieceLength / 2.0;
            t->position = {x, height_at(x), 0.0};
        }
}

void MinecartTrack::update() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    // Camera position measured in pieces. At c = 5, everything up to index 7 gets built and
    // everything below index 3 is dropped.
    const double c = (camera != nullptr && camera->transform != nullptr ? camera->transform->position.x : 0.0) / kPieceLength;
    while (next_index < int32_t(std::trunc(c + 3.0))) build_piece();
    while (!pieces.empty() && pieces.front().index < int32_t(std::trunc(c - 2.0))) {
        const Piece& old = pieces.front();
        // The entities are destroyed first, because the erase below ends the life of the record
        // that points to them.
        if (old.piece != nullptr) old.piece->destroy_entity();
        if (old.obstacle != nullptr) old.obstacle->destroy_entity();
        pieces.erase(pieces.begin());
    }
    auto* player = FindSceneComponent<MinecartPlayer>();
    auto* scene_component = FindSceneComponent<MinecartScene>();
    // Also the way out during the track's own init, since the scene adds the player after the
    // track.
    if (player == nullptr || player->transform == nullptr) return;
    for (Piece& p : pieces) {
        if (p.scored || p.obstacle == nullptr) continue;
        Transform* t = p.obstacle->entity != nullptr ? p.obstacle->entity->GetComponent<Transform>() : nullptr;
        if (t == nullptr || player->transform->position.x <= t->position.x) continue;
        // Marks the obstacle as counted, so it gives one point however many updates it stays
        // behind the player.
        p.scored = true;
        if (scene_component != nullptr) ++scene_component->score;
    }
}

// ---------------------------------------------------------------------------------------------

void MinecartPlayer::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down || entity == nullptr) return;
    // The cat gets an entity of its own so it can leave the cart; the cart's renderer and
    // colliders sit on the player's entity.
    Entity* cat_entity = s->create_entity();
    cat = s->AddComponent<Renderer>(cat_entity, std::string("MinecartCat"));
    if (cat != nullptr) {
        s->AddComponent<cats::CatParts>(cat_entity, nullptr, std::string(), false);
        cat->set_layer(kCatLayer);
        animator = cat_entity->GetComponent<Animator>();
        if (animator == nullptr) animator = cat_entity->AddComponent<Animator>();
        // The state names are filled in only when use_state_table returns false.
        if (animator != nullptr && !animator->use_state_table(kTypeId)) {
            animator->state_table->set_state_animation(kIdle, "idle");
            animator->state_table->set_state_animation(kDuck, "duck");
        }
    }
    cart = GetComponent<Renderer>();
    if (cart == nullptr && !entity->being_destroyed) cart = AddComponent<Renderer>(std::string("Minecart"));
    if (cart != nullptr) cart->set_layer(kCartLayer);
    transform = own_transform(entity);
    if (cart != nullptr) AddComponent<SwfColliders>();
    if (cat != nullptr) s->AddComponent<SwfColliders>(cat_entity);
    speed = 10.0;
    cat_velocity = cart_velocity = cat_height = cart_height = 0.0;
}

// Matches any collider of the part against the obstacle bit alone, so the cat and the cart do not
// crash into each other. A part without an entity or colliders touches nothing.
bool MinecartPlayer::touches_obstacle(Renderer* part) const {
    if (part == nullptr || part->entity == nullptr) return false;
    auto* colliders = part->entity->GetComponent<SwfColliders>();
    if (colliders == nullptr) return false;
    CollisionFilter others;
    others.mask = kObstacleBit;
    CollisionFilter own;
    own.mask = 0xFFFFFFFFu;
    return !colliders->part_collisions(others, own).empty();
}

void MinecartPlayer::update() {
    auto* input = FindSceneComponent<MinecartInput>();
    auto* track = FindSceneComponent<MinecartTrack>();
    if (input == nullptr || transform == nullptr) return;
    const double dt = scaled_dt();
    const double g = gravity;
    const bool ducking = input->duck.is_down();

    // A press taken by the cart's jump is gone for the cat's hop: one press never does both.
    if (cart_on_track && ducking && input->jump.take_buffered_press(kJumpBuffer, true)) {
        // Cleared before the move below; otherwise the landing step would zero the new velocity in
        // the same update.
        cart_on_track = false;
        cart_velocity = launch_speed(g, cart_jump_height);
    }
    if (cat_in_cart && !ducking && (cart_on_track || cart_height > kHopFromAirHeight) &&
        input->jump.take_buffered_press(kJumpBuffer, true)) {
        cat_in_cart = false;
        // From a flying cart the cat tops out as high above the track as from a jumping one.
        cat_velocity = cart_on_track ? launch_speed(g, cat_jump_height)
                                     : launch_speed(g, cat_jump_height + cart_jump_height - cart_height);
    }
    if (animator != nullptr) animator->set_state(ducking && cat_in_cart ? kDuck : kIdle, "_DEFAULT");

    transform->position.x += speed * dt;
    // Velocity changes before position, which launch_speed counts on. With gravity 60, a rise of
    // 1.2 and steps of 1/60, the launch speed is 12 + 0.5; the steps then run at 11.5, 10.5 down
    // to 0.5, which add up to exactly 1.2.
    cat_velocity -= g * dt;
    cart_velocity -= g * dt;
    cat_height += cat_velocity * dt;
    cart_height += cart_velocity * dt;
    Transform* cat_transform = cat != nullptr && cat->entity != nullptr ? own_transform(cat->entity) : nullptr;
    if (cat_transform != nullptr) cat_transform->position.x = transform->position.x;

    const double x = transform->position.x;
    // Heights are measured from the track, so 0 is contact. A cart at rest is put back here each
    // update after gravity pulls at it. In the air the rotation is left alone, so the cart keeps
    // its take-off angle; a slope of 0.5 gives about 26.6 degrees.
    if (cart_on_track || cart_height < 0.0) {
        cart_height = 0.0;
        cart_on_track = true;
        cart_velocity = 0.0;
        transform->rotation = std::atan2(track != nullptr ? track->slope_at(x) : 0.0, 1.0) * kRadiansToDegrees;
    }
    // Needs the cart's final height, so it follows the landing step. A seated cat is carried along
    // when the cart jumps, and a hopping cat lands once it drops below the seat.
    if (cat_in_cart || cat_height < cart_height + kCatSeat) {
        cat_height = cart_height + kCatSeat;
        cat_velocity = 0.0;
        cat_in_cart = true;
    }
    const double ground = track != nullptr ? track->height_at(x) : 0.0;
    transform->position.y = ground + cart_height;
    if (cat_transform != nullptr) cat_transform->position.y = ground + cat_height;

    // Tested after both transforms have their new positions.
    if (touches_obstacle(cat) || touches_obstacle(cart)) crashed = true;
}

// ---------------------------------------------------------------------------------------------

void MinecartScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), kRenderLayers)) core->pixels_per_unit = kPixelsPerUnit;
    // The camera comes before the track, whose init looks it up and builds around it.
    s->AddComponent<Camera>(s->create_entity());
    s->AddComponent<MinecartInput>(s->create_entity());
    s->AddComponent<MinecartTrack>(s->create_entity());
    s->AddComponent<MinecartPlayer>(s->create_entity());
}

// Runs after the player's move, so the camera follows this update's position. Its height comes
// from the track 3.5 units ahead of the cart, so it begins to climb or sink before the cart does.
void MinecartScene::late_update() {
    Scene* s = owning_scene();
    auto* camera = FindSceneComponent<Camera>();
    auto* player = FindSceneComponent<MinecartPlayer>();
    auto* track = FindSceneComponent<MinecartTrack>();
    if (s == nullptr || player == nullptr || player->transform == nullptr) return;
    const double ahead = player->transform->position.x + 3.5;
    if (camera != nullptr && camera->transform != nullptr) {
        camera->transform->position.x = ahead;
        camera->transform->position.y = (track != nullptr ? track->height_at(ahead) : 0.0) + 1.25;
    }
    if (player->crashed) {
        s->destroy_requested = true;
        if (director != nullptr) open_minecart_minigame(*director);
        // The best score changes only at a crash, so during a record run the display still shows
        // the old one.
        minecart_highscore = std::max(minecart_highscore, score);
        return;
    }
    Logger::debug_display("score", std::to_string(score));
    Logger::debug_display("highscore", std::to_string(minecart_highscore));
}

// Returns null when the director gives no usable scene.
MinecartScene* open_minecart_minigame(Director& director) {
    Scene* s = director.CreateScene(kMinecartSceneName);
    if (s == nullptr || s->shutting_down) return nullptr;
    return s->AddComponent<MinecartScene>(s->create_entity());
}

}  // namespace brennic::minigames
