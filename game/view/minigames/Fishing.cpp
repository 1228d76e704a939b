/*
 * Runs an underwater fishing game in a scene of its own: a cat jumps in, swims after the mouse,
 * catches fish by touch and comes up again or drowns. The scene component builds the camera,
 * broadphase, creatures, ground, water and seaweed, and its water level decides for each creature
 * whether it swims or falls. Movers share one path: push the circle out of walls, cast it along
 * the displacement, then let the caller react to the wall normal. Creatures act on each other
 * through the cat's public fields: seaweed adds contacts, jellyfish set the stun time, and held
 * fish add to the mass. A caught fish stays on its entity but disabled, while an AttachedFish
 * beside it places it at the cat's mouth.
 */
#include "game/view/minigames/Fishing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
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
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Collision/SwfColliders.h"
#include "game/view/cats/CatParts.h"
#include "util/core/Random.h"
#include "util/geometry/VecMath.h"

namespace brennic::minigames {

namespace {

constexpr int32_t kCatTable = FishingCat::kTypeId;

Vec2D xy(const Transform& t) { return {t.position.x, t.position.y}; }
void add_xy(Transform& t, Vec2D d) {
    t.position.x += d.x;
    t.position.y += d.y;
}
// Drawn as it stands now: no blend with the step before across a flip or a bounce.
void hold_turn(Transform& t) {
    t.previous_rotation = t.rotation;
    t.previous_flip = t.flip;
}
bool one_in(int n) { return random_index(n, thread_random) == 0; }
// A wander target of the given speed; close under the surface it always points down.
Vec2D wander_target(double top_speed, double vertical_share, bool near_surface) {
    const double theta = 2.0 * M_PI * random_unit(thread_random);
    const double s = 0.5 * random_unit(thread_random) + 0.5;
    Vec2D v{std::sin(theta) * s * top_speed, std::cos(theta) * s * top_speed * vertical_share};
    if (near_surface) v.y = -std::abs(v.y);
    return v;
}
// Closes a share of 20 * dt of the gap. At 1/60 s that is a third, so 0 heading for 3 becomes 1,
// then 1.67. The share passes 1 when a step is longer than 0.05 s.
Vec2D blend_towards(Vec2D v, Vec2D target, double dt) {
    const double k = 20.0 * dt;
    return v * (1.0 - k) + target * k;
}

// The mover's own collider and entity are left out, otherwise its queries could report the mover
// itself.
CollisionFilter walls(Collider* self) {
    CollisionFilter f;
    f.mask = kFishingWallBits;
    f.ignore_collider = self;
    f.ignore_entity = self != nullptr ? self->entity : nullptr;
    return f;
}
CollisionFilter only(uint32_t bits) {
    CollisionFilter f;
    f.mask = bits;
    return f;
}

Broadphase* broadphase_of(const Component& c) { return c.FindSceneComponent<Broadphase>(); }

// Up to five passes, each pushing harder, out of every wall the circle overlaps.
void push_out_of_walls(CircleCollider* circle, Transform& t) {
    if (circle == nullptr) return;
    // Overlaps are asked for again in each pass, since the last push changed them. Against one
    // flat wall a depth of 1 shrinks to 0.8, 0.48, 0.192, 0.038 and then 0; the gentle early
    // passes let several walls settle against each other.
    for (int i = 1; i <= 5; ++i) {
        OverlapList overlaps = circle->GetOverlaps(walls(circle));
        if (overlaps.size() == 0) return;
        for (const OverlapResult& o : overlaps) add_xy(t, o.normal * (o.depth * 0.2 * i));
    }
}

// Moves by the displacement up to the first wall; the wall's normal, or (0, 0).
Vec2D cast_and_move(const Component& c, CircleCollider* circle, Transform& t, Vec2D displacement, double radius) {
    Broadphase* b = broadphase_of(c);
    RaycastResult hit;
    if (b != nullptr && (displacement.x != 0.0 || displacement.y != 0.0)) hit = b->Circlecast(xy(t), displacement, radius, walls(circle));
    add_xy(t, hit.hit ? displacement * hit.fraction : displacement);
    return hit.hit ? hit.normal : Vec2D{};
}

// An entity that already has a renderer keeps it and only gets the layer, so the clip name matters
// just for a new one. Null comes back when there is none and the entity is being destroyed.
Renderer* renderer_for(Scene& s, Entity* e, const std::string& clip, int32_t layer) {
    Renderer* r = e->GetComponent<Renderer>();
    if (r == nullptr && !e->being_destroyed) r = s.AddComponent<Renderer>(e, clip);
    if (r != nullptr) r->set_layer(layer);
    return r;
}
Transform* transform_for(Scene& s, Entity* e) {
    Transform* t = e->GetComponent<Transform>();
    return t != nullptr ? t : s.AddComponent<Transform>(e);
}

// The first component of the entity that is a fish of any kind; a held fish's is disabled.
FishingFishBase* fish_on(Entity* e, bool live_only) {
    if (e == nullptr) return nullptr;
    for (Component* c : e->components)
        if (c != nullptr && !c->destroyed && (!live_only || c->is_live()) && c->has_type(FishingFishBase::kTypeId))
            return static_cast<FishingFishBase*>(c);
    return nullptr;
}
FishingCat* cat_on(Entity* e) {
    FishingCat* cat = e != nullptr ? e->GetComponent<FishingCat>() : nullptr;
    return cat != nullptr && cat->is_live() ? cat : nullptr;
}

}  // namespace

FishingMinigameScene* start_fishing_minigame(Director& director, Scene* leaving) {
    // The old scene is only marked here, so a component of that scene can call this from its own
    // update and still finish the step.
    if (leaving != nullptr) leaving->destroy_requested = true;
    Scene* s = director.CreateScene("MiniGame");
    if (s == nullptr || s->shutting_down) return nullptr;
    return s->AddComponent<FishingMinigameScene>(s->create_entity());
}

// ---- input ----

void FishingInput::init() {
    ControlSet::init();
    control = Control();
    cursor_mode = 2;
    group.default_bindings.clear();
    const Binding left_button{kInputMouseButton, 0, 1};
    if (std::find(group.default_bindings.begin(), group.default_bindings.end(), left_button) == group.default_bindings.end())
        group.default_bindings.push_back(left_button);
    // The bindings are overwritten with the defaults built above, so the control starts on this
    // one mouse button whatever the group held before.
    group.bindings = group.default_bindings;
    add_control(control, group);
}

// ---- the cat ----

void FishingCat::init() {
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr) return;
    renderer = renderer_for(*s, entity, "FishingCat", kFishingCatLayer);
    transform = transform_for(*s, entity);
    if (!entity->being_destroyed)
        if ((cat_parts = s->AddComponent<cats::CatParts>(entity)) != nullptr) cat_parts->init_default(std::string());
    animator = entity->GetComponent<Animator>();
    if (animator == nullptr) animator = s->AddComponent<Animator>(entity);
    if (animator != nullptr) {
        // The animation names are filled in only when use_state_table returns false. A name's
        // position in the list is its state number, so the list must keep the order of the state
        // constants.
        if (!animator->use_state_table(kCatTable)) {
            AnimatorStateTable& table = *animator->state_table;
            const char* names[] = {"idle", "swimming", "tread_water", "air_up", "air_down", "stunned", "drowned"};
            for (int32_t i = 0; i < 7; ++i) table.set_state_animation(i, names[i]);
            table.add_transition(kAirUp, kAirDown, "air_up2down", 0);
        }
        animator->set_state(kIdle);
    }
    if (!entity->being_destroyed && !s->shutting_down)
        if ((circle = s->AddComponent<CircleCollider>(entity, Vec2D{}, 0.5)) != nullptr) circle->layers = kFishingMoverBits;
    if (transform != nullptr) transform->position = {-19.74, 8.52, 0.0};
    // The touch colliders come from the drawn clip, so without a renderer there are none and
    // catch_fish does nothing.
    if (renderer != nullptr) swf_colliders = s->AddComponent<SwfColliders>(entity, true, true, false);
    air = max_air;
}

double FishingCat::water_level() const {
    const auto* game = FindSceneComponent<FishingMinigameScene>();
    return game != nullptr ? game->water_level : 0.0;
}

void FishingCat::set_state(int32_t state) {
    if (animator != nullptr) animator->set_state(state);
}

void FishingCat::push_out() {
    if (transform != nullptr) push_out_of_walls(circle, *transform);
}

// The first push frees a circle that starts inside a wall, and the second clears any overlap left
// where the move ended. The cast circle is 0.001 smaller than the collider, which leaves a little
// slack against a wall it merely touches.
Vec2D FishingCat::move_and_collide(Vec2D displacement) {
    if (transform == nullptr) return {};
    push_out();
    const Vec2D n = cast_and_move(*this, circle, *transform, displacement, (circle != nullptr ? circle->radius : 0.5) - 0.001);
    push_out();
    return n;
}

void FishingCat::release_fish() {
    // The held fish are copied out first and the list goes out of scope, because destroying
    // components below would change the very collection being walked.
    std::vector<AttachedFish*> all;
    {
        const auto list = GetSceneComponents<AttachedFish>();
        for (uint32_t i = 0; i < list.size(); ++i) all.push_back(list[i]);
    }
    for (AttachedFish* held : all) {
        if (held == nullptr || held->destroyed || held->entity == nullptr) continue;
        // The fish component was disabled when it was caught, so the search must not ask for live
        // ones only.
        if (FishingFishBase* fish = fish_on(held->entity, false)) {
            fish->enable();
            if (fish->renderer != nullptr) fish->renderer->set_layer(kFishingFishLayer);
        }
        if (held->scene != nullptr) held->scene->destroy_component(held, true);
    }
}

// Finds the first "head..." object in the drawn cat and carries the mouth's matrix through it into
// the world. Without a renderer display or a head, or when the result is not finite, the default
// FishingMouth is returned.
FishingMouth FishingCat::GetMouthAttachPoint() const {
    FishingMouth out;
    swf::DisplayObject* root = renderer != nullptr ? renderer->display : nullptr;
    if (root == nullptr) return out;
    swf::DisplayObject* head = nullptr;
    // A nested walk's stop ends only the innermost container's loop: the outer loops go on, so a
    // later "head..." object must not replace the first.
    root->iterateChildren(
        [&head](swf::DisplayObject* o) {
            if (head != nullptr) return swf::IterateChildrenNext::Stop;
            if (std::string_view(o->name).rfind("head", 0) == 0) {
                head = o;
                return swf::IterateChildrenNext::Stop;
            }
            return swf::IterateChildrenNext::Continue;
        },
        false);
    if (head == nullptr) return out;
    // The head placeholder shows the parts' head assembly through a reference, which is never
    // the assembly's parent: the mouth's matrices up to the assembly are composed after the
    // reference's own. Before the parts first fill the placeholder, the head itself stands in.
    const swf::DisplayObject* head_child = head;
    if (auto* c = dynamic_cast<swf::DisplayObjectContainer*>(head))
        for (uint32_t i = 0; i < c->children.size(); ++i)
            if (c->children[i] != nullptr) {
                head_child = c->children[i];
                break;
            }
    swf::Matrix3x2 mouth;
    if (cat_parts != nullptr && !cat_parts->slots[cats::kSlotMouth].clips.empty())
        if (const swf::DisplayObject* clip = cat_parts->slots[cats::kSlotMouth].clips.front().clip)
            mouth = clip->concatenatedMatrix();
    // The catch is drawn as it is placed here, so it follows the cat as drawn between two steps.
    const double fraction = director != nullptr ? director->interpolation : 1.0;
    auto at_mouth = [&](Vec2D p) {
        const Vec2D in_head{mouth.a * p.x + mouth.c * p.y + mouth.tx, mouth.b * p.x + mouth.d * p.y + mouth.ty};
        return renderer->local_to_world(in_head, head_child, fraction);
    };
    // Three mapped points describe the whole placement: the origin gives the position, and the
    // differences to the two unit points give the axes with their rotation and scale.
    const Vec2D o = at_mouth({0.0, 0.0});
    const Vec2D ax = at_mouth({1.0, 0.0}) - o;
    const Vec2D ay = at_mouth({0.0, 1.0}) - o;
    if (!std::isfinite(o.x) || !std::isfinite(o.y)) return out;
    auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
    out.x = o.x;
    out.y = o.y;
    // The length of each axis is the scale and its direction gives the sign. The y test is
    // negated, so an art y axis that points down in the world counts as positive. An x axis of (1,
    // 1) gives a scale of about 1.41 and a rotation of 45 degrees.
    out.scale_x = sign(ax.x) * std::hypot(ax.x, ax.y);
    out.scale_y = sign(-ay.y) * std::hypot(ay.x, ay.y);
    out.rotation = std::atan2(ax.y, ax.x) * 57.29577951308232;
    return out;
}

// Goes through the cat's phases in order: drifting once drowned or surfaced, waiting for the first
// press, flying, and swimming. Drifting and waiting return early, so they never reach catch_fish
// at the end.
void FishingCat::update() {
    if (transform == nullptr) return;
    Transform& t = *transform;
    const double dt = scaled_dt();
    const Vec2D flip_before = t.flip;
    const double w = water_level();
    auto* input = FindSceneComponent<FishingInput>();

    // Rebuilt from the held fish in each step, so fish caught or released count from the next step
    // on. Displacements are divided by it: fish of weight 0.5 and 0.25 give 1.75, and a speed of 7
    // then covers 4 units a second.
    mass = 1.0;
    {
        const auto held = GetSceneComponents<AttachedFish>();
        for (uint32_t i = 0; i < held.size(); ++i)
            if (FishingFishBase* fish = held[i] != nullptr && !held[i]->destroyed ? fish_on(held[i]->entity, false) : nullptr)
                mass += fish->weight;
    }
    stun_time -= dt;
    seaweed_time += dt;
    const double f = seaweed_factor(seaweed_contacts, seaweed_time, dash_state == 2);
    // Cleared right after it is read, so the weeds count their contacts afresh for the next step.
    seaweed_contacts = 0;

    // Air goes on falling below zero, which gives the cat about two more seconds under water after
    // it runs out. A cat that has surfaced can no longer drown.
    if (air < -2.0 && !drowned && !surfaced && t.position.y < w) {
        drowned = true;
        if (animator != nullptr) animator->force_update = true;
        // Swimming keeps a direction and a speed while drifting keeps a velocity, so the motion is
        // converted before drift takes over.
        velocity = facing * speed;
        release_fish();
    }
    if (drowned || surfaced) {
        drift(f, dt);
        return;
    }
    if (!started) {
        if (input != nullptr && input->control.just_pressed() && animator != nullptr) {
            // The animation may outlive the cat, so the callback holds a pooled handle and does
            // nothing when the cat is gone.
            const PooledHandle<FishingCat> self(this);
            animator->play(
                "jump",
                [self] {
                    if (FishingCat* cat = self.get()) {
                        cat->started = true;
                        // With a gravity of 20 and nothing held, 12 upwards lasts 0.6 s and lifts
                        // the cat by about 3.6 units, while 8 sideways carries it about 4.8.
                        cat->velocity = {8.0, 12.0};
                        cat->set_state(kAirUp);
                    }
                },
                false);
        }
        return;
    }

    bool bumped = false;
    if (in_air) {
        velocity.y -= 20.0 * dt;
        set_state(velocity.y > 0 ? kAirUp : kAirDown);
        const Vec2D n = move_and_collide(velocity * (dt / mass));
        if (!is_near_zero(n)) velocity = reflect_about_normal(velocity, n);
        t.rotation = direction_angle(velocity);
        t.flip.y = velocity.x >= 0 ? 1.0 : -1.0;
        if (t.position.y < w) {
            // The air meter is created in the first step under water, so its presence tells the
            // two landings apart: without it this is the opening dive, with it the cat has been
            // down and come back, which ends its swimming for good.
            if (air_meter != nullptr) {
                surfaced = true;
            } else {
                in_air = false;
                dash_state = 0;
                speed = std::hypot(velocity.x, velocity.y);
                // Swimming needs a facing of length 1: a velocity of (3, -4) becomes speed 5 and
                // facing (0.6, -0.8). A zero velocity has no direction, so right is used.
                facing = is_near_zero(velocity) ? Vec2D{1.0, 0.0} : velocity.normalized();
                if (animator != nullptr) animator->force_update = true;
                set_state(kSwimming);
            }
        }
    } else {
        // Air is spent only in this branch, so none is used in flight, before the jump or while
        // drifting.
        air -= dt;
        if (air_meter == nullptr && scene != nullptr)
            if (Entity* e = scene->create_entity()) air_meter = renderer_for(*scene, e, "FishingGame_AirMeter", kFishingMeterLayer);

        if (dash_state == 0) {
            const bool pressed = input != nullptr && input->control.take_buffered_press(0.5, false);
            // A dash needs a cat that is not stunned and still has air. State 1 is the wind-up, in
            // which the cat slows down; in state 2 the speed comes from the dash values instead of
            // the mouse.
            if (pressed && stun_time <= 0.0 && air >= 0.0 && animator != nullptr) {
                animator->force_update = true;
                animator->play("dash", {}, true);
                dash_state = 1;
                dash_time = 1.0 / 6.0;
            }
        }
        dash_step(dash_state, dash_time, dash_speed, f, dt);

        Camera* camera = nullptr;
        if (auto* game = FindSceneComponent<FishingMinigameScene>()) camera = game->camera;
        // Without a camera the mouse is taken to be at the cat itself, so the offset passed on is
        // zero.
        const Vec2D mouse = camera != nullptr ? camera->mouse_position() : xy(t);
        const Vec2D d = swim_target(mouse - xy(t), air);
        if (air < 0.0 && cat_parts != nullptr) cat_parts->set_face("worried");
        double h = std::hypot(d.x, d.y);
        const Vec2D wanted = h > 0.0 ? d * (1.0 / h) : Vec2D{};

        Vec2D s = wanted;
        // Bends the wanted direction along walls ahead before the cat reaches them. Each hit turns
        // the probe into the wall's tangent and shortens it by the fraction travelled: after a hit
        // at 0.25 the next probe has length 0.75. Ten rounds bound the loop in a corner. It is
        // left out during a dash.
        if (dash_state == 0)
            if (Broadphase* b = broadphase_of(*this)) {
                Vec2D probe = wanted;
                double k = 1.0;
                const double radius = (circle != nullptr ? circle->radius : 0.5) - 0.001;
                for (int i = 0; i < 10; ++i) {
                    const RaycastResult hit = b->Circlecast(xy(t), probe * k, radius, walls(circle));
                    if (!hit.hit) break;
                    const Vec2D n = hit.normal;
                    // Of the two tangents, takes the one that keeps the probe's sense of travel.
                    // Over a floor with normal (0, 1), a probe of (0.6, -0.8) gives 0.6, which is
                    // positive, so the cat is led to (1, 0).
                    const Vec2D tangent = probe.x * n.y - probe.y * n.x > 0 ? Vec2D{n.y, -n.x} : Vec2D{-n.y, n.x};
                    s = rotate_lerp(s, tangent, wall_bend_weight(hit.fraction, k));
                    probe = tangent;
                    k -= hit.fraction;
                }
            }

        double rate = 5.0;
        // A target speed of zero brakes the cat while it winds up or is stunned; the stun brakes
        // three times as hard.
        if (dash_state == 1 || stun_time > 0.0) {
            h = 0.0;
            if (stun_time > 0.0) rate = 15.0;
        }
        if (dash_state == 2) {
            speed = dash_time * dash_speed;
        } else {
            const double r = dt * rate;
            // Taken before the speed changes. A slow cat turns faster: at speed 2 it may turn 540
            // degrees a second, or 9 degrees in a step of 1/60 s; from speed 4 up the limit stays
            // at 180 a second, or 3 degrees.
            const double limit = std::max(5.0 - speed, 1.0) * 180.0 * dt;
            // Closes a share r of the gap: at rate 5 and 1/60 s, r is 1/12, so a cat at rest that
            // wants 6 reaches 0.5 in the first step.
            speed = (1.0 - r) * speed + r * h;
            const double turn = std::clamp(signed_angle_degrees(facing, s), -limit, limit);
            facing = direction_of(direction_angle(facing) + turn);
        }
        // The factor goes into the stored speed, so outside a dash the drag carries over from step
        // to step. In dash state 2 the speed is worked out anew each time.
        speed *= f;

        const Vec2D n = move_and_collide(facing * (speed / mass * dt));
        if (!is_near_zero(n)) {
            bumped = true;
            // A dash bounces off the wall; ordinary swimming turns along it, towards the side the
            // cat was already heading for.
            if (dash_state == 2)
                facing = reflect_about_normal(facing, n);
            else
                facing = n.y * facing.x - n.x * facing.y > 0 ? Vec2D{n.y, -n.x} : Vec2D{-n.y, n.x};
        }

        // Tells how far the body follows the facing: level up to speed 0.25, halfway at 1.5 and
        // fully aligned from 2.75.
        const double o = std::clamp(speed * 0.4 - 0.1, 0.0, 1.0);
        set_state(h > 2.5 || o >= 1.0 ? kSwimming : kTreadWater);
        // Set after the swimming pose so that it wins. A sting stuns for 2 s, so this pose lasts
        // about 1.5 s, and in the last half second the cat looks normal but still cannot speed up.
        if (stun_time > 0.5) set_state(kStunned);
        const Vec2D level{facing.x >= 0 ? 1.0 : -1.0, 0.0};
        double p = direction_angle(rotate_lerp(level, facing, o));

        const double sigma = facing.x < 0 ? -1.0 : 1.0;
        // Waits until no other animation runs or is queued, so a turn neither cuts off a dash nor
        // is started twice.
        if (sigma != t.flip.y && animator != nullptr && !animator->running.active && !animator->queued.active && stun_time <= 0.5) {
            const PooledHandle<FishingCat> self(this);
            if (animator->current.state == kTreadWater) {
                flipping = true;
                flip_time = 0.0;
                animator->play("flip_h", [self, sigma] {
                    if (FishingCat* cat = self.get(); cat != nullptr && cat->transform != nullptr) {
                        cat->transform->flip.y = sigma;
                        // A vertical mirror plus half a turn equals a horizontal mirror, so the
                        // level cat swaps sides without ending upside down. Both changes must
                        // happen in the same callback. The swimming flip below needs the mirror
                        // alone, as the rotation already follows the facing.
                        cat->transform->rotation += 180.0;
                        hold_turn(*cat->transform);
                        cat->flipping = false;
                    }
                });
            } else {
                animator->play("flip_v", [self, sigma] {
                    if (FishingCat* cat = self.get(); cat != nullptr && cat->transform != nullptr) {
                        cat->transform->flip.y = sigma;
                        hold_turn(*cat->transform);
                    }
                });
            }
        }

        if (flipping) {
            flip_time += dt;
            // Starts slowly and is complete after a third of a second; after a sixth the weight is
            // 0.25.
            const double r = std::pow(std::clamp(3.0 * flip_time, 0.0, 1.0), 2.0);
            // Until the callback mirrors the cat, its body must keep to the old side, so the new
            // angle is turned by half a circle: 170 becomes 350, which is a tilt of -10 for a cat
            // still drawn facing right.
            if (t.flip.y < 0 || p > 90.0 || p < -90.0) p += 180.0;
            if (stun_time <= 0.5) t.rotation = direction_angle(rotate_lerp(direction_of(t.rotation), direction_of(p), r));
        } else if (stun_time <= 0.5) {
            t.rotation = p;
        }
        if (t.position.y > w && !in_air) {
            in_air = true;
            dash_state = 0;
            velocity = facing * speed;
            if (animator != nullptr) animator->force_update = true;
            set_state(kAirUp);
            // Hidden but not dropped, because the landing test in the flying branch relies on the
            // pointer still being set.
            if (air_meter != nullptr) air_meter->visible = false;
        }
    }

    if (t.flip.x != flip_before.x || t.flip.y != flip_before.y || bumped) hold_turn(t);
    if (stun_time <= 0.0) catch_fish();
}

void FishingCat::catch_fish() {
    if (swf_colliders == nullptr) return;
    ColliderList touched = swf_colliders->part_collisions(only(kFishingTouchedBits), only(kFishingTouchingBits));
    for (Collider* c : touched) {
        Entity* e = c != nullptr ? c->entity : nullptr;
        // Only a live fish counts. It is disabled just below, so when several of its colliders are
        // touched the later ones find nothing and the fish is caught once.
        FishingFishBase* fish = fish_on(e, true);
        if (fish == nullptr) continue;
        fish->disable();
        if (e->GetComponent<AttachedFish>() == nullptr && !e->being_destroyed && e->scene != nullptr)
            e->scene->AddComponent<AttachedFish>(e);
    }
}

void FishingCat::drift(double seaweed, double dt) {
    Transform& t = *transform;
    set_state(stun_time > 0.5 ? kStunned : (surfaced ? kTreadWater : kDrowned));
    if (t.position.y >= water_level()) {
        velocity.y -= 20.0 * dt;
    } else if (drowned) {
        // Lift against a damping applied once per step, not scaled by dt. At 1/60 s a drowned cat
        // settles at a rise of about 0.75 and a surfaced one at about 3.2, so another step length
        // changes these speeds.
        velocity.y += 5.0 * dt;
        velocity = velocity * 0.9;
    } else {
        velocity.y = (velocity.y + 10.0 * dt) * 0.95;
        velocity.x *= 0.98;
    }
    const Vec2D n = move_and_collide(velocity * (dt / mass * seaweed));
    if (!is_near_zero(n)) velocity = reflect_about_normal(velocity, n);
    // Rights the body gradually to level, keeping the side it is mirrored to.
    const Vec2D upright{t.flip.y < 0 ? -1.0 : 1.0, 0.0};
    t.rotation = direction_angle(rotate_lerp(direction_of(t.rotation), upright, 10.0 * dt));
}

void FishingCat::late_update() {
    if (air_meter == nullptr || transform == nullptr) return;
    if (air_meter->transform != nullptr)
        air_meter->transform->position = {transform->position.x, transform->position.y + 1.75, transform->position.z};
    if (swf::MovieClip* clip = air_meter->get_movieclip()) {
        clip->gotoFrame(air_meter_frame(clip->frameCount(), air, max_air));
        // The frame stands for the air left, so playback is switched off or the clip would run on
        // from it.
        clip->clip_flags = static_cast<decltype(clip->clip_flags)>(clip->clip_flags & ~swf::kPlaying);
    }
}

// ---- fish ----

const FishKind kSmallFish{"FishingGame_SmallFish", 0.25, {64.0, 16.0}, 1.0, 0.05};
const FishKind kBigFish{"FishingGame_BigFish", 0.5, {25.0, 9.0}, 0.5, 1.0};

void FishingFishBase::init(const char* clip, double radius) {
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr) return;
    renderer = renderer_for(*s, entity, clip, kFishingFishLayer);
    transform = transform_for(*s, entity);
    if (!entity->being_destroyed && !s->shutting_down)
        if ((circle = s->AddComponent<CircleCollider>(entity, Vec2D{}, radius)) != nullptr) circle->layers = kFishingMoverBits;
    if (renderer != nullptr) swf_colliders = s->AddComponent<SwfColliders>(entity, true, true, false);
    // Whole-number places: x from -10 to 9 and y from -5 to 4. A draw of 0.37 for x gives 7.4, cut
    // to 7, hence -3.
    const double y = std::trunc(10.0 * random_unit(thread_random)) - 5.0;
    const double x = std::trunc(20.0 * random_unit(thread_random)) - 10.0;
    if (transform != nullptr) transform->position = {x, y, 0.0};
}

double FishingFishBase::water_level() const {
    const auto* game = FindSceneComponent<FishingMinigameScene>();
    return game != nullptr ? game->water_level : 0.0;
}

Vec2D FishingFishBase::move_and_collide(Vec2D displacement) {
    if (transform == nullptr) return {};
    push_out_of_walls(circle, *transform);
    // The radius follows the entity's scale, unlike the cat's. An overlap left after the move is
    // cleared by the push at the start of the next call.
    const double radius = transform->scale.x * (circle != nullptr ? circle->radius : 0.0) - 0.001;
    return cast_and_move(*this, circle, *transform, displacement, radius);
}

// Both transforms must exist; callers check them first. With the cat at (0, 0) and the fish at (3,
// 4) the square is 25 and the result (0.6, 0.8). At the same spot the direction is (0, 0).
Vec2D FishingFishBase::away_from_cat(const FishingCat& cat, double& distance_squared) const {
    const Vec3D& c = cat.transform->position;
    const Vec3D& p = transform->position;
    const Vec2D d{p.x - c.x, p.y - c.y};
    const double dz = p.z - c.z;
    distance_squared = d.x * d.x + d.y * d.y + dz * dz;
    const double len = std::sqrt(distance_squared);
    return len > 0.0 ? d * (1.0 / len) : Vec2D{};
}

void FishingFishBase::fall_or_steer(bool in_water, double displacement_scale, double dt) {
    if (in_water) velocity = blend_towards(velocity, target_velocity, dt);
    const Vec2D n = move_and_collide(velocity * (dt * displacement_scale));
    if (!is_near_zero(n)) {
        velocity = reflect_about_normal(velocity, n);
        // The target is mirrored together with the velocity, otherwise the next blend would steer
        // straight back into the wall.
        target_velocity = reflect_about_normal(target_velocity, n);
    }
}

namespace {

void start_fish(FishingFishBase& fish, const FishKind& kind) {
    fish.init(kind.clip, kind.radius);
    const double theta = 2.0 * M_PI * random_unit(thread_random);
    const double s = 0.5 * random_unit(thread_random) + 0.5;
    fish.target_velocity = {std::sin(theta) * s * 4.0, std::cos(theta) * s * 4.0};
    fish.weight = kind.weight;
}

// The update both kinds of fish share, with the numbers of their kind.
void swim(FishingFishBase& fish, FishReaction& reaction, const FishKind& kind) {
    if (fish.transform == nullptr) return;
    Transform& t = *fish.transform;
    const double dt = fish.scaled_dt();
    const Vec2D flip_before = t.flip;
    const double w = fish.water_level();
    FishingCat* cat = fish.FindSceneComponent<FishingCat>();
    bool watching = false;
    const bool in_water = t.position.y <= w;
    if (!in_water) {
        fish.velocity.y -= 20.0 * dt;
        // In the air the target copies the fall, so a fish that drops back in carries on its way
        // instead of being pulled to an old target.
        fish.target_velocity = fish.velocity;
    } else {
        fish.target_velocity = fish.target_velocity * 0.99;
        // On average a new course is picked once in 60 steps, and the damping above lets the fish
        // slow down in between.
        if (one_in(60)) fish.target_velocity = wander_target(4.0, 0.5, t.position.y > w - 2.0);
        if (cat != nullptr && cat->transform != nullptr) {
            double d2 = 0.0;
            const Vec2D away = fish.away_from_cat(*cat, d2);
            watching = react_to_cat(reaction, kind.senses, d2, away, cat->dash_state == 2, dt, fish.target_velocity, thread_random);
        }
    }
    fish.fall_or_steer(in_water, kind.displacement_scale, dt);
    Vec2D v = fish.velocity;
    // Using the cat here relies on watching being set only where the cat and its transform were
    // found. The fish turns a fifth of the way towards the cat in each step, while its movement
    // still follows its velocity.
    if (watching) v = rotate_lerp(direction_of(t.rotation), xy(*cat->transform) - xy(t), 0.2);
    // Below this speed the direction means little, so the old rotation and flip are kept rather
    // than left to jitter.
    if (std::hypot(v.x, v.y) > 0.1) {
        t.rotation = direction_angle(v);
        t.flip.y = v.x < 0 ? -1.0 : 1.0;
    }
    t.flip.x = 1.0;
    if (t.flip.x != flip_before.x || t.flip.y != flip_before.y) hold_turn(t);
}

}  // namespace

void FishingFish_Small::init() { start_fish(*this, kSmallFish); }
void FishingFish_Small::update() { swim(*this, reaction, kSmallFish); }
void FishingFish_Big::init() { start_fish(*this, kBigFish); }
void FishingFish_Big::update() { swim(*this, reaction, kBigFish); }

void FishingJellyfish::init() {
    FishingFishBase::init("FishingGame_Jellyfish", 0.5);
    const double theta = 2.0 * M_PI * random_unit(thread_random);
    const double s = 0.5 * random_unit(thread_random) + 0.5;
    target_velocity = {std::sin(theta) * s * 6.0, std::cos(theta) * s * 6.0};
}

// After a sting the jellyfish goes through a short pause and then a dart. While the pause or the
// dart lasts no wandering course is picked, so neither is cut short. The pause only runs down in
// water.
void FishingJellyfish::update() {
    if (transform == nullptr) return;
    Transform& t = *transform;
    const double dt = scaled_dt();
    const double w = water_level();
    FishingCat* cat = FindSceneComponent<FishingCat>();
    sting_cooldown -= dt;
    dart_time -= dt;
    const bool in_water = t.position.y <= w;
    if (in_water) {
        target_velocity = target_velocity * 0.97;
        if (sting_pause <= 0.0) {
            if (one_in(60) && dart_time < 0.0) target_velocity = wander_target(6.0, 1.0, t.position.y > w - 2.0);
        } else {
            sting_pause -= dt;
            if (sting_pause <= 0.0) {
                dart_time = 1.0;
                double d2 = 0.0;
                // The dart starts at 15 straight away from the cat and fades by 3 percent a step;
                // movement is halved by the 0.5 passed to fall_or_steer.
                target_velocity = cat != nullptr && cat->transform != nullptr ? away_from_cat(*cat, d2) * 15.0 : Vec2D{};
            }
        }
    } else {
        velocity.y -= 20.0 * dt;
        target_velocity = velocity;
    }
    fall_or_steer(in_water, 0.5, dt);
    if (sting_cooldown <= 0.0) sting();
}

void FishingJellyfish::sting() {
    if (swf_colliders == nullptr) return;
    ColliderList touched = swf_colliders->part_collisions(only(kFishingTouchedBits), only(kFishingTouchingBits));
    for (Collider* c : touched) {
        FishingCat* cat = cat_on(c != nullptr ? c->entity : nullptr);
        if (cat == nullptr) continue;
        // A cat already stunned is not stunned again, so its time is not extended, and a surfaced
        // cat is spared.
        if (cat->stun_time <= 0.0 && !cat->surfaced) {
            if (cat->animator != nullptr) {
                cat->animator->force_update = true;
                cat->animator->finish_queued();
            }
            cat->stun_time = 2.0;
            cat->dash_state = 0;
            // Needed here because the fish are let go by the sting itself; the cat's own update
            // frees them only on drowning.
            cat->release_fish();
            cat->set_state(FishingCat::kStunned);
        }
        // Even a cat already stunned makes the jellyfish hold still, then dart off.
        sting_cooldown = 2.0;
        sting_pause = 0.25;
        target_velocity = {0.0, 0.0};
        return;
    }
}

// ---- caught fish ----

void AttachedFish::init() {
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr) return;
    transform = transform_for(*s, entity);
    cat = FindSceneComponent<FishingCat>();
    if (Renderer* r = entity->GetComponent<Renderer>()) r->set_layer(kFishingCaughtLayer);
    // A random tilt of -20 to 19 whole degrees and a random mirror keep several fish at one mouth
    // from lying exactly on top of each other.
    angle_offset = std::trunc(40.0 * random_unit(thread_random)) - 20.0;
    multipliers = {random_bool(thread_random) ? 1.0 : -1.0, 1.0};
}

void AttachedFish::prerender() {
    if (transform == nullptr || cat == nullptr) return;
    const FishingMouth m = cat->GetMouthAttachPoint();
    Transform& t = *transform;
    t.position = {m.x, m.y, 0.0};
    t.flip = multipliers;
    t.rotation = m.rotation + angle_offset;
    // The mouth point is already interpolated for this frame. Making the previous values equal to
    // the current ones keeps the renderer from blending a second time, which would make the catch
    // trail behind the mouth.
    t.previous_position = t.position;
    t.previous_scale = t.scale;
    t.previous_rotation = t.rotation;
    t.previous_depth = t.depth;
    t.previous_flip = t.flip;
}

// ---- seaweed ----

void FishingSeaweed::init() {
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr || entity->being_destroyed) return;
    renderer = renderer_for(*s, entity, "FishingMinigame_Seaweed", kFishingSeaweedLayer);
    transform = transform_for(*s, entity);
    swf_colliders = entity->GetComponent<SwfColliders>();
    if (swf_colliders == nullptr && renderer != nullptr) swf_colliders = s->AddComponent<SwfColliders>(entity);
}

// Drops the weed straight down onto the first wall. This cannot happen in init, because the scene
// sets the weed's x only after adding the component. Without a hit the weed stays where it is.
void FishingSeaweed::start() {
    if (transform == nullptr) return;
    Broadphase* b = broadphase_of(*this);
    if (b == nullptr) return;
    const RaycastResult hit = b->Raycast(xy(*transform), {0.0, -10000.0}, only(kFishingWallBits));
    if (hit.hit) transform->position = {hit.point.x, hit.point.y, 0.0};
}

void FishingSeaweed::update() {
    if (transform == nullptr) return;
    const double dt = scaled_dt();
    if (swf_colliders != nullptr) {
        ColliderList touched = swf_colliders->part_collisions(only(kFishingTouchedBits), only(kFishingTouchingBits));
        for (Collider* c : touched)
            if (FishingCat* cat = cat_on(c != nullptr ? c->entity : nullptr)) {
                // Each weed counts the cat once, however many parts touch, so the total is the
                // number of weeds the cat is in.
                cat->seaweed_contacts += 1;
                // The push grows with the cat's sideways speed: at speed 3, facing right, a step
                // of 1/60 s takes 0.5 off the angular velocity.
                angular_velocity -= dt * cat->facing.x * 10.0 * cat->speed;
                break;
            }
    }
    // A spring towards upright; the random nudge of up to 0.2 either way keeps the weed swaying,
    // and the damping keeps that from building up.
    angular_velocity -= transform->rotation * dt;
    angular_velocity = (angular_velocity + 0.4 * random_unit(thread_random) - 0.2) * 0.99;
    transform->rotation += angular_velocity * dt;
}

// ---- the scene ----

void FishingMinigameScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down || director == nullptr) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), kRenderLayers)) core->pixels_per_unit = kPixelsPerUnit;
    camera = s->AddComponent<Camera>(s->create_entity());
    if (camera != nullptr && camera->transform != nullptr) camera->transform->scale = {kCameraScale, kCameraScale};
    Scene* shared = director->shared_scene;
    // The input lives in the shared scene and so outlasts a restart; a second one is not added
    // when a round begins again.
    if (shared != nullptr && !shared->shutting_down && shared->first_of_type(FishingInput::kTypeId) == nullptr)
        shared->AddComponent<FishingInput>(shared->create_entity());
    s->AddComponent<AABBTreeBroadphase>(s->create_entity());
    s->AddComponent<FishingCat>(s->create_entity());
    for (int i = 0; i < 5; ++i) s->AddComponent<FishingFish_Small>(s->create_entity());
    s->AddComponent<FishingFish_Big>(s->create_entity());
    for (int i = 0; i < 2; ++i) s->AddComponent<FishingJellyfish>(s->create_entity());

    Entity* ground = s->create_entity();
    if (ground != nullptr && renderer_for(*s, ground, "FishingMinigame_Ground", kFishingGroundLayer) != nullptr && !ground->being_destroyed)
        s->AddComponent<SwfColliders>(ground);

    Entity* water_entity = s->create_entity();
    if (Renderer* water = water_entity != nullptr ? renderer_for(*s, water_entity, "FishingMinigame_Water", kFishingWaterLayer) : nullptr) {
        // Started by hand because the bounds of its child are read at once. Bounds from 6 to 7
        // give a water level of 6.5; without the water clip the level keeps its initial value.
        water->start();
        const AABB level = water->get_world_bounds_of_child("water_level");
        water_level = (level.min_y + level.max_y) / 2.0;
    }

    for (int i = 0; i < 10; ++i) {
        Entity* e = s->create_entity();
        FishingSeaweed* weed = e != nullptr ? s->AddComponent<FishingSeaweed>(e) : nullptr;
        // Nine weeds stand half a unit apart from -4 to 0, and the tenth stands alone at 8.
        if (weed != nullptr && weed->transform != nullptr) weed->transform->position.x = i < 9 ? 0.5 * i - 4.0 : 8.0;
    }
    view = FishingView{};
}

void FishingMinigameScene::update() {
    if (auto* input = FindSceneComponent<FishingInput>(); input != nullptr && director != nullptr) {
        const Control& r = input->get_key_control('r');
        if (r.is_down() && !r.was_down()) {
            // The input is shared with the new scene, so the press is marked as already seen
            // first; otherwise the new scene could take the same press for another restart.
            input->store_previous_values();
            start_fishing_minigame(*director, owning_scene());
        }
    }
    FishingCat* cat = FindSceneComponent<FishingCat>();
    if (camera == nullptr || camera->transform == nullptr || cat == nullptr || cat->transform == nullptr) return;
    Transform& ct = *camera->transform;
    const Vec2D half{ct.scale.x * 21.0, ct.scale.y * 12.0};
    // The view carries the camera's state from one step to the next, which is why init resets it
    // for each round.
    const Vec2D centre = chase_cat(view, xy(*cat->transform), cat->facing, cat->speed, half, scaled_dt());
    ct.position = {centre.x, centre.y, 0.0};
}

}  // namespace brennic::minigames
