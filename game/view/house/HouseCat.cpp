// The house cats, their fall and walk, their own doings, and the player's hand on them.
#include "game/view/house/HouseCat.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/House.h"
#include "game/view/house/PlacementAreas.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

constexpr const char* kCatsChannel = "House";

Random& visual() { return thread_visual_random; }

double clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

Renderer* overlay(Scene& scene, const std::string& clip, int32_t layer) {
    Shell* shell = scene.director != nullptr ? scene.director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(clip)) return nullptr;
    Entity* e = scene.create_entity();
    Renderer* r = e != nullptr ? scene.AddComponent<Renderer>(e, clip) : nullptr;
    if (r != nullptr) r->set_layer(layer);
    return r;
}

// The floor a cat in the area stands on, and the box it is kept in.
double floor_of(const CatPlacementArea* area, double lawn) {
    if (area != nullptr && area->is_room()) return area->position().y + 1.0;
    return lawn;
}

}  // namespace

bool cat_dead(const cats::CatData* cat) { return cat == nullptr || (cat->flags & cats::cat_flags::kDied) != 0; }

// The cat.

HouseCat::~HouseCat() = default;

cats::CatData* HouseCat::cat() const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(cat_id) : nullptr;
}

void HouseCat::init(int64_t id) {
    cat_id = id;
    transform = GetOrAddComponent<Transform>();
    cats::CatData* data = cat();
    Scene* s = owning_scene();
    if (data == nullptr || cat_dead(data) || s == nullptr) {
        Logger::log("the house has no living cat " + std::to_string(id) + " to show; it is left out", kCatsChannel);
        present = false;
        active = false;
        return;
    }
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // The house's own figure of a cat: the battle art's "FlatCat" is laid out for the breeding
    // and ragdoll scenes, and one export of that name in the house's file would shadow it there.
    if (shell != nullptr && shell->has_symbol("HouseFlatCat")) {
        body = s->AddComponent<Renderer>(entity, std::string("HouseFlatCat"));
        if (body != nullptr) body->set_layer(House::kCatLayer);
        parts = s->AddComponent<cats::CatParts>(entity, static_cast<const cats::CatData*>(data), std::string("cat"), false);
        if (parts != nullptr) parts->size_scale = data->GetSizeScaleModifiers();
    }
    size = data->GetSizeScale(true) * 0.25;
    transform->scale = {size, size};
    physics = s->AddComponent<HouseCatPhysics>(entity, this);
    // Put down standing: a cat set beside the box does not drop into it.
    if (physics != nullptr) physics->on_ground = true;
    mood_bubble = overlay(*s, "HouseMoodBubble", House::kIconLayer);
    name_tag = overlay(*s, "HouseNametag", House::kIconLayer);
    if (name_tag != nullptr && name_tag->entity != nullptr)
        if (auto* tag = s->AddComponent<MenuPanel>(name_tag->entity)) tag->set_wtext("label", data->GetDisplayName(true));
    QuilDirector* d = QuilDirector::live(*director);
    scared = d != nullptr && d->progression != nullptr && d->progression->house_boss_due();
    walk_speed = scared ? 1.5 : data->old_age_stage >= 2 ? 0.3 : 1.0;
    timer = random_double(0.0, 2.0, visual());
}

void HouseCat::end() {
    for (Renderer* r : {mood_bubble, name_tag})
        if (r != nullptr && r->entity != nullptr && !r->entity->being_destroyed) r->destroy_entity();
    mood_bubble = name_tag = nullptr;
    if (area != nullptr) area->RemoveCat(this);
}

bool HouseCat::held() const {
    const auto* manager = FindSceneComponent<HouseCatClickManager>();
    return manager != nullptr && manager->held_cat == this;
}

Vec2D HouseCat::position() const { return transform != nullptr ? Vec2D{transform->position.x, transform->position.y} : Vec2D{}; }

void HouseCat::set_position(Vec2D p) {
    if (transform == nullptr) return;
    transform->position.x = p.x;
    transform->position.y = p.y;
}

Vec2D HouseCat::reference_point() const {
    const Vec2D p = position();
    // The pick circle's centre: half a unit above the cat's feet.
    return {p.x + 0.15 * facing, p.y + 0.5};
}

void HouseCat::set_facing(int32_t f) {
    facing = f >= 0 ? 1 : -1;
    if (transform != nullptr) transform->flip.x = double(facing);
}

iVec2D HouseCat::CurrentCell() const {
    const Vec2D p = position();
    const Vec2D a = area != nullptr ? area->position() : Vec2D{};
    return {int32_t(std::floor(p.x + 0.5 - a.x)), area != nullptr ? int32_t(std::floor(p.y - a.y)) : 0};
}

Vec2D HouseCat::TargetPosition() const {
    const Vec2D a = area != nullptr ? area->position() : Vec2D{};
    return {target.x + a.x + 0.5, target.y + a.y};
}

bool HouseCat::IsSettled() const {
    cats::CatData* data = cat();
    return state != kCatWalk && !held() && physics != nullptr && physics->on_ground && data != nullptr && !cat_dead(data);
}

int32_t HouseCat::Relationship(const HouseCat* other) const {
    if (other == nullptr) return 0;
    cats::CatData* a = cat();
    cats::CatData* b = other->cat();
    if (a == nullptr || b == nullptr || a->IsKitten() || b->IsKitten()) return 0;
    const bool rival = a->personality.hater_id == b->id;
    if (a->personality.lover_id == b->id || a->GetAttraction(*b) > 0.25) return rival ? 3 : 1;
    return rival ? 2 : 0;
}

HouseCat* HouseCat::FindNeighbour() const {
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    HouseCat* found = nullptr;
    const Vec2D me = position();
    for (uint32_t i = 0; i < all.size(); ++i) {
        HouseCat* o = all[i];
        if (o == nullptr || o == this || !o->present || o->area != area || !o->IsSettled()) continue;
        const Vec2D p = o->position();
        // The cell it stands in and the one on either side.
        if (std::abs(p.x - me.x) <= 1.5 && std::abs(p.y - me.y) < 0.5 && Relationship(o) != 0) found = o;
    }
    return found;
}

std::string HouseCat::mood() const {
    cats::CatData* data = cat();
    if (data == nullptr || !present) return "none";
    if (held() || scared) return "scared";
    if (!passing_mood.empty() && passing_mood_left > 0.0) return passing_mood;
    if (data->flags & cats::cat_flags::kStarving) return "hungry";
    if (state == kCatSleep) return "sleepy";
    if (state == kCatSit || state == kCatLie) return "content";
    return "none";
}

void HouseCat::RemoveFromHouse() {
    present = false;
    if (area != nullptr) area->RemoveCat(this);
    if (body != nullptr) body->visible = false;
    for (Renderer* r : {mood_bubble, name_tag})
        if (r != nullptr) r->visible = false;
}

void HouseCat::rest_for(int32_t rest) {
    state = rest;
    timer = rest == kCatSit ? random_double(10.0, 40.0, visual())
            : rest == kCatLie ? random_double(10.0, 60.0, visual())
                              : random_double(30.0, 120.0, visual());
}

void HouseCat::choose_walk_target() {
    const iVec2D here = CurrentCell();
    std::vector<std::pair<int32_t, int32_t>> cells;
    if (auto* room = area != nullptr && area->is_room() ? static_cast<FurnitureGrid*>(area) : nullptr) cells = room->standable_cells();
    // Half the time to a friend's side.
    if (random_chance(0.5, visual())) {
        ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
        std::vector<HouseCat*> others;
        for (uint32_t i = 0; i < all.size(); ++i)
            if (HouseCat* o = all[i]; o != nullptr && o != this && o->present && o->area == area && !o->held()) others.push_back(o);
        const Vec2D me = position();
        std::stable_sort(others.begin(), others.end(), [me](HouseCat* a, HouseCat* b) {
            const Vec2D pa = a->position(), pb = b->position();
            return (pa.x - me.x) * (pa.x - me.x) + (pa.y - me.y) * (pa.y - me.y) <
                   (pb.x - me.x) * (pb.x - me.x) + (pb.y - me.y) * (pb.y - me.y);
        });
        for (HouseCat* o : others) {
            if (!o->IsSettled() || Relationship(o) != 1) continue;
            const int32_t w = random_sign(visual());
            for (int32_t side : {w, -w}) {
                const iVec2D cell{o->CurrentCell().x + side, o->CurrentCell().y};
                if (area != nullptr && area->IsStandableCell(cell.x, cell.y) && !(cell.x == here.x && cell.y == here.y)) {
                    target = cell;
                    return;
                }
            }
        }
    }
    if (cells.empty()) {
        target = here;
        return;
    }
    const auto [x, y] = cells[size_t(random_index(int(cells.size()), visual()))];
    target = {x, y};
}

void HouseCat::behave(double dt) {
    const bool on_ground = physics != nullptr && physics->on_ground;
    switch (state) {
        case kCatIdle: state = kCatDecide; break;
        case kCatDecide:
            timer = random_double(1.0, 5.0, visual());
            state = kCatStand;
            fresh = true;
            break;
        case kCatStand: {
            if (time_in_state > 1.0 && random_index(200, visual()) == 0) {
                HouseCat* n = FindNeighbour();
                const int32_t r = Relationship(n);
                if (n != nullptr && r != 0) {
                    set_facing(n->position().x >= position().x ? 1 : -1);
                    passing_mood = r == 2 ? "angry" : "happy";
                    passing_mood_left = 2.0;
                    time_in_state = 0.0;
                    timer = random_double(3.0, 8.0, visual());
                }
            }
            timer -= dt;
            if (timer < 0.0) {
                if (fresh && FindNeighbour() != nullptr && random_chance(0.95, visual())) {
                    timer += random_double(1.0, 3.0, visual());
                } else if (area != nullptr && area->is_room()) {
                    if ((random_chance(0.25, visual()) || scared) && fresh) {
                        state = kCatChooseRest;
                    } else {
                        choose_walk_target();
                        state = kCatWalk;
                    }
                }
            }
            if (area == nullptr) {
                // Outdoors a cat keeps to the lawn between where strays come and the box.
                House* house = FindSceneComponent<House>();
                const double lo = house != nullptr ? house->stray_spawn.x : 0.0;
                const double hi = house != nullptr ? house->next_return_position.x : 0.0;
                const double x = position().x;
                if (x < lo - 1.0 || x > hi + 4.0) {
                    target = {int32_t(random_double(lo, std::max(lo, hi), visual())), 0};
                    state = kCatWalk;
                }
            }
            break;
        }
        case kCatChooseRest:
            if (!random_chance(0.3, visual()))
                rest_for(kCatSit);
            else
                rest_for(random_chance(0.05, visual()) ? kCatSleep : kCatLie);
            break;
        case kCatSit:
        case kCatLie:
        case kCatSleep:
            timer -= dt;
            if (!on_ground) {
                state = kCatDecide;
                break;
            }
            if (timer < 0.0) {
                if (random_chance(0.5, visual())) {
                    state = kCatStand;
                    timer = random_double(0.25, 1.0, visual());
                    fresh = false;
                } else {
                    static constexpr int32_t kNext[6] = {kCatSit, kCatSit, kCatSit, kCatLie, kCatLie, kCatSleep};
                    int32_t next = state;
                    while (next == state) next = kNext[random_index(6, visual())];
                    rest_for(next);
                }
            }
            break;
        case kCatWalk: {
            if (physics == nullptr) break;
            const Vec2D t = TargetPosition();
            const Vec2D p = position();
            const double vx = clamp(2.0 * (t.x - p.x), -1.0, 1.0) * kWalkSpeed * (on_ground ? walk_speed : 1.0);
            physics->velocity.x = vx;
            const double dy = t.y - p.y;
            const double reach = dy <= 0.0 ? 2.0 : clamp(0.8 * dy, 1.0, 3.5);
            if (std::abs(t.x - p.x) < reach) {
                if (area != nullptr && !area->IsStandableCell(target.x, target.y)) {
                    state = kCatDecide;
                    break;
                }
                if (on_ground && dy > 0.5) {
                    // Up onto a higher floor: the jump clears it by 0.7.
                    physics->velocity.y = std::sqrt((dy + 0.7) * 2.0 * kGravity) + 1.0 / 3.0;
                    physics->on_ground = false;
                }
            }
            if (std::abs(vx) > 0.01) set_facing(vx >= 0.0 ? 1 : -1);
            if (on_ground && std::hypot(t.x - p.x, t.y - p.y) < 0.1) {
                physics->velocity.x = 0.0;
                state = kCatDecide;
            }
            break;
        }
        default: state = kCatDecide; break;
    }
}

void HouseCat::update() {
    if (!present) return;
    const double dt = scaled_dt();
    passing_mood_left -= dt;
    if (held()) {
        active = false;
        state = kCatIdle;
        settle_timer = 1.0;
    } else if (!active) {
        // A cat that was carried or thrown rests a moment on the ground before it goes on.
        if (physics != nullptr && physics->on_ground) settle_timer -= dt;
        if (settle_timer <= 0.0) {
            active = true;
            thrown = false;
            launched = false;
            state = kCatDecide;
        }
    } else {
        cats::CatData* data = cat();
        if (data != nullptr && !cat_dead(data)) behave(dt);
    }
    if (state != previous_state) time_in_state = 0.0;
    time_in_state += dt;
    previous_state = state;
}

void HouseCat::pose() {
    if (transform == nullptr) return;
    // Sitting, lying and sleeping cats crouch; a carried one hangs stretched.
    double squash = 1.0;
    if (state == kCatSit) squash = 0.85;
    if (state == kCatLie) squash = 0.62;
    if (state == kCatSleep) squash = 0.55;
    if (held()) squash = 1.12;
    transform->scale = {size, size * squash};
    transform->depth = -double(draw_order);
}

void HouseCat::place_overlays() {
    const Vec2D p = position();
    const double height = size * 8.0;
    auto put = [](Renderer* r, Vec2D at) {
        if (r == nullptr || r->transform == nullptr) return;
        r->transform->position.x = at.x;
        r->transform->position.y = at.y;
    };
    put(mood_bubble, {p.x + 0.3 * facing, p.y + height + 0.5});
    put(name_tag, {p.x, p.y - 0.45});
    House* house = FindSceneComponent<House>();
    const bool ui_hidden = house != nullptr && house->ui_hidden();
    const std::string m = mood();
    if (mood_bubble != nullptr) {
        mood_bubble->visible = present && !ui_hidden && m != "none";
        if (mood_bubble->visible) mood_bubble->gotoAndStopLabel(m);
    }
    if (name_tag != nullptr) name_tag->visible = present && !ui_hidden && (hovered || held());
}

void HouseCat::late_update() {
    if (!present) return;
    pose();
    place_overlays();
}

// The fall.

void HouseCatPhysics::init(HouseCat* owner) { cat = owner; }

void HouseCatPhysics::update() {
    if (cat == nullptr || !cat->present || cat->held()) return;
    CatPlacementArea* area = cat->area;
    // In the box and in the pipe the cat sits where its place is.
    if (area != nullptr && !area->is_room()) {
        velocity = {};
        on_ground = true;
        return;
    }
    House* house = FindSceneComponent<House>();
    const double lawn = house != nullptr ? house->stray_spawn.y : 0.0;
    const double dt = scaled_dt();
    Vec2D p = cat->position();
    const bool was_on_ground = on_ground;
    if (!on_ground || velocity.y > 0.0) {
        velocity.y -= HouseCat::kGravity * dt;
        on_ground = false;
    }
    p.x += velocity.x * dt;
    p.y += velocity.y * dt;
    // A thrown cat that comes down in a room lands on its floor.
    if (area == nullptr && velocity.y <= 0.0)
        if (CatPlacementArea* below = placement_area_at(*this, p); below != nullptr && below->is_room()) {
            below->AddCat(cat);
            area = cat->area;
        }
    const double floor = floor_of(area, lawn);
    if (area != nullptr) {
        const AABB box = area->GetConfinementBounds();
        const double margin = 0.3;
        if (p.x < box.min_x + margin) {
            p.x = box.min_x + margin;
            velocity.x = std::abs(velocity.x) * (on_ground ? 0.0 : 0.5);
        }
        if (p.x > box.max_x - margin) {
            p.x = box.max_x - margin;
            velocity.x = -std::abs(velocity.x) * (on_ground ? 0.0 : 0.5);
        }
        const double ceiling = box.max_y - cat->size * 7.0;
        if (p.y > ceiling && velocity.y > 0.0) {
            p.y = ceiling;
            velocity.y = 0.0;
        }
    }
    if (p.y <= floor) {
        p.y = floor;
        if (!was_on_ground && velocity.y < -12.0 && cat->thrown) {
            // A hard landing bounces once.
            velocity.y = -velocity.y * 0.3;
            velocity.x *= 0.6;
        } else {
            velocity.y = 0.0;
            on_ground = true;
            if (cat->state != kCatWalk) velocity.x = 0.0;
            if (!was_on_ground) cat->thrown = false;
        }
    }
    ground_time = on_ground ? ground_time + dt : 0.0;
    cat->set_position(p);
}

// The hand.

HouseCat* HouseCatClickManager::CatAt(Vec2D point) const {
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    HouseCat* best = nullptr;
    for (uint32_t i = 0; i < all.size(); ++i) {
        HouseCat* c = all[i];
        if (c == nullptr || !c->present || c->departing || c->transform == nullptr) continue;
        const Vec2D p = c->position();
        // The pick circle: radius 1 round a point half a unit above the feet, whatever the size.
        const double dx = point.x - (p.x + 0.15 * c->facing), dy = point.y - (p.y + 0.5 + c->size * 2.0);
        if (dx * dx + dy * dy > 1.0) continue;
        if (best == nullptr || c->draw_order > best->draw_order) best = c;
    }
    return best;
}

void HouseCatClickManager::Grab(HouseCat* cat, Vec2D at) {
    if (cat == nullptr) return;
    if (cat->area != nullptr) cat->area->RemoveCat(cat);
    held_cat = cat;
    cat->active = false;
    cat->state = kCatIdle;
    cat->thrown = true;
    cat->launched = false;
    cat->draw_order += 100000;
    if (cat->physics != nullptr) {
        cat->physics->velocity = {};
        cat->physics->on_ground = false;
    }
    grab_offset = {cat->position().x - at.x, cat->position().y - at.y};
    if (cat->parts != nullptr) cat->parts->play_voice("Grab", false, 1.0, 1.0);
    if (House* house = FindSceneComponent<House>()) house->played_sounds.push_back("Cat_Picked_Up");
    if (cat->entity != nullptr && !cat->entity->being_destroyed)
        if (AudioSource* source = cat->GetOrAddComponent<AudioSource>()) source->play_sound_event("Cat_Picked_Up", 1.0, 1.0, 0.0, false);
}

void HouseCatClickManager::Release(Vec2D v) {
    HouseCat* cat = held_cat;
    held_cat = nullptr;
    if (cat == nullptr) return;
    cat->settle_timer = 1.0;
    const double speed = std::hypot(v.x, v.y);
    if (cat->physics != nullptr) {
        if (speed > kThrowSpeed) {
            const double k = speed > kMaxThrowSpeed ? kMaxThrowSpeed / speed : 1.0;
            cat->physics->velocity = {v.x * k, v.y * k};
            cat->thrown = true;
        } else {
            cat->physics->velocity = {};
            cat->thrown = false;
        }
        cat->physics->on_ground = false;
    }
    // Let go over a room, the cat is that room's; over the box or the pipe, it falls in.
    if (CatPlacementArea* under = placement_area_at(*this, cat->position()); under != nullptr && under->is_room()) under->AddCat(cat);
    if (House* house = FindSceneComponent<House>()) {
        house->played_sounds.push_back("Cat_Dropped");
        house->SyncDay();
    }
}

void HouseCatClickManager::update() {
    Scene* s = owning_scene();
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    Camera* camera = Camera::find_main(s);
    if (s == nullptr || controls == nullptr || camera == nullptr) return;
    const Vec2D mouse = camera->mouse_position();
    const double dt = scaled_dt();
    if (had_mouse && dt > 0.0) {
        const Vec2D step = {(mouse.x - last_mouse.x) / dt, (mouse.y - last_mouse.y) / dt};
        mouse_velocity = {mouse_velocity.x * 0.5 + step.x * 0.5, mouse_velocity.y * 0.5 + step.y * 0.5};
    }
    last_mouse = mouse;
    had_mouse = true;
    HouseCat* under = held_cat == nullptr ? CatAt(mouse) : held_cat;
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (HouseCat* c = all[i]) c->hovered = c == under;
    if (held_cat != nullptr) {
        if (!held_cat->present) {
            held_cat = nullptr;
            return;
        }
        held_cat->set_position({mouse.x + grab_offset.x, mouse.y + grab_offset.y});
        if (!controls->select.is_down()) Release(mouse_velocity);
        return;
    }
    // A question or a panel over the house holds the hand back, and so does a drawer that locks
    // the cats (the build drawer: the hand there moves furniture).
    auto* buttons = FindSceneComponent<ButtonManager>();
    if (s->input_locked || (buttons != nullptr && buttons->blocked())) return;
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    if (drawers != nullptr && drawers->open() != nullptr && drawers->open()->cats_locked) return;
    auto* stats = FindSceneComponent<CatStatsDrawer>();
    if (controls->examine.just_pressed() && stats != nullptr)
        if (HouseCat* c = CatAt(mouse)) stats->SelectCat(c);
    if (controls->select.just_pressed())
        if (HouseCat* c = CatAt(mouse)) {
            Grab(c, mouse);
            if (stats != nullptr) stats->ShowCat(c);
        }
}

}  // namespace brennic::house
