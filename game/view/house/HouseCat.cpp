// The house cats, their fall and walk, their own doings, and the player's hand on them.
#include "game/view/house/HouseCat.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/CatVoiceEmotions.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/House.h"
#include "game/view/house/PlacementAreas.h"
#include "rendering/ImmediateMode.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"
#include "util/memory/ComponentHandle.h"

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

// The states of the cats' shared animator table, and what each plays.
enum HouseCatPose : int32_t {
    kPoseStanding = 0,
    kPoseBoxCentre = 1,
    kPoseBoxSide = 2,
    kPosePipe = 3,
    kPoseLimp = 4,
    kPoseDead = 5,
    kPoseJumpUp = 6,
    kPoseJumpDown = 7,
    kPoseRagdoll = 8,
    kPoseRagdollDead = 9,
    kPoseWalk = 10,
    kPoseSitting = 11,
    kPoseLaying = 12,
    kPoseSleeping = 13,
};
constexpr int32_t kHouseCatTable = 1091;

void fill_house_cat_table(AnimatorStateTable& table) {
    static constexpr const char* kStates[] = {"standingIdle", "in_box_center", "in_box_side", "in_pipe",   "ragdoll",
                                              "dead",         "jumpUp",        "jumpDown",    "ragdoll",   "ragdoll_dead",
                                              "walk",         "sittingIdle",   "layingIdle",  "sleepingIdle"};
    for (int32_t i = 0; i < int32_t(std::size(kStates)); ++i) table.set_state_animation(i, kStates[i]);
    struct Transition {
        int32_t from, to;
        const char* animation;
        int32_t value;
    };
    // A landing may cut into whatever the fall was showing; the rest play out.
    static constexpr Transition kTransitions[] = {
        {0, 11, "standingToSitting", 0},  {11, 0, "sittingToStanding", 0},   {0, 12, "standingToLaying", 0},
        {12, 0, "layingToStanding", 0},   {11, 12, "sittingToLaying", 0},    {12, 11, "layingToSitting", 0},
        {0, 13, "standingToLaying", 0},   {13, 0, "layingToStanding", 0},    {11, 13, "sittingToLaying", 0},
        {13, 11, "layingToSitting", 0},   {6, 7, "jumpUpDownTransition", 0}, {7, 0, "jumpLand", 1},
        {6, 0, "jumpLand", 1},            {7, 10, "jumpLand", 1},            {6, 10, "jumpLand", 1},
        {8, 0, "fallHard", 1},            {8, 10, "fallHard", 1},            {8, 6, "ragdoll2air", 0},
        {8, 7, "ragdoll2air", 0},
    };
    for (const Transition& t : kTransitions) table.add_transition(t.from, t.to, t.animation, t.value);
}

// The fidgets of a standing cat, of a seated one, and what it does on meeting a friend or a rival.
constexpr std::array<const char*, 1> kStandFidgets = {"scratching"};
constexpr std::array<const char*, 2> kSitFidgets = {"cleanSelf", "stretch"};
constexpr std::array<const char*, 3> kFriendly = {"licking", "playfulRoll", "buttWiggle"};
constexpr std::array<const char*, 1> kHostile = {"hissing"};

template <size_t N> const char* pick_of(const std::array<const char*, N>& names) {
    return names[size_t(random_index(int(N), visual()))];
}

swf::TextBoxLayout* catname_box(Renderer* tag) {
    return tag != nullptr ? dynamic_cast<swf::TextBoxLayout*>(tag->find_child("catname")) : nullptr;
}

// The put-away key went down in this frame, read from the first control set of the director's
// scenes (the game's own controls).
bool remove_key_went_down(const Component& c) {
    if (c.director == nullptr) return false;
    for (Scene* s : c.director->scenes)
        if (auto* set = s != nullptr ? static_cast<ControlSet*>(s->first_of_type(ControlSet::kTypeId)) : nullptr)
            return set->get_key_control(HouseCat::kRemoveKey).just_pressed();
    return false;
}

}  // namespace

bool cat_dead(const cats::CatData* cat) { return cat == nullptr || (cat->flags & cats::cat_flags::kDied) != 0; }

// The cat.

HouseCat::~HouseCat() = default;

cats::CatData* HouseCat::cat() const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(cat_id) : nullptr;
}

void HouseCat::init(int64_t new_id) {
    cat_id = new_id;
    transform = GetOrAddComponent<Transform>();
    cats::CatData* data = cat();
    Scene* s = owning_scene();
    if (data == nullptr || s == nullptr) {
        Logger::log("the house has no cat " + std::to_string(new_id) + " to show; it is left out", kCatsChannel);
        present = false;
        active = false;
        return;
    }
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // The house's file loads after the cats' file, so its "FlatCat", the figure with every pose
    // of the house, is the one the game finds; it keeps the poses ("standingIdle", "ragdoll") the
    // breeding and ragdoll scenes ask of the cats' own.
    if (shell != nullptr && shell->has_symbol("FlatCat")) {
        // The figure is clipped by the box's or the pipe's front while it sits in one.
        body = s->AddComponent<MaskedRenderer>(entity, std::string("FlatCat"));
        if (body != nullptr) body->set_layer(kGroundLayer);
        parts = s->AddComponent<cats::CatParts>(entity, static_cast<const cats::CatData*>(data), std::string(), false);
        if (parts != nullptr) {
            parts->size_scale = data->GetSizeScale(false);
            parts->in_house = true;
        }
    }
    // It meows by its mood now and then, and sings when happy; it finds the cat's art and this
    // cat when it is added, so it comes after both.
    s->AddComponent<characters::CombatCatVoice_Emotions>(entity);
    animator = GetOrAddComponent<Animator>();
    if (animator != nullptr) {
        if (!animator->use_state_table(kHouseCatTable)) fill_house_cat_table(*animator->state_table);
        if (body != nullptr) animator->set_target(nullptr);
        animator->set_state(kPoseStanding);
    }
    if (swf::MovieClip* root = body != nullptr ? body->get_movieclip() : nullptr) {
        const PooledHandle<HouseCat> self(this);
        root->ensureBindings().bind_function("castpoint", [self] {
            if (HouseCat* c = self.get()) c->SwatHit(true);
        });
        root->ensureBindings().bind_function("PlayVoice", [self](std::string voice) {
            if (HouseCat* c = self.get(); c != nullptr && c->parts != nullptr) c->parts->play_voice(voice, false, 1.0, 1.0);
        });
    }
    size = data->GetSizeScale(false) * 0.25;
    // A new cat comes in where the strays do; the house moves the cats it keeps to their places.
    if (House* house = FindSceneComponent<House>()) transform->position = {house->stray_spawn.x, house->stray_spawn.y, 0.0};
    transform->scale = {size, size};
    add_colliders();
    physics = s->AddComponent<HouseCatPhysics>(entity, this);
    ragdoll = GetComponent<CatRagdoll>();
    if (ragdoll == nullptr) ragdoll = s->AddComponent<CatRagdoll>(entity);
    // Put down standing: a cat set beside the box does not drop into it.
    if (physics != nullptr) physics->on_ground = true;
    if (CatPlacementArea* at = placement_area_at(*this, reference_point())) at->AddCat(this);
    // The bubble only ever tells of hunger.
    mood_bubble = overlay(*s, "HouseMoodBubble", kTagLayer);
    if (mood_bubble != nullptr) {
        mood_bubble->visible = false;
        if (auto* mood = dynamic_cast<swf::MovieClip*>(mood_bubble->find_child("mood"))) mood->gotoAndStopLabel("starving");
    }
    name_tag = overlay(*s, "HouseNametag", kTagLayer);
    name_icon_tag = overlay(*s, "HouseNametag", kIconTagLayer);
    if (swf::TextBoxLayout* box = catname_box(name_tag)) box->outline_width = 0.6;
    QuilDirector* d = QuilDirector::live(*director);
    // A retired cat fears no house boss; an old one goes slowly, frightened or not.
    const bool retired = (data->flags & cats::cat_flags::kRetired) != 0;
    if (retired) {
        // It wears the hat of the farthest it went, as its portrait in the stats drawer does.
        if (parts != nullptr) {
            parts->retired_hat = portrait_frame_of(*data);
            parts->apply_part_settings();
        }
        for (Renderer* tag : {name_tag, name_icon_tag})
            if (swf::TextBoxLayout* box = catname_box(tag)) box->color = 0xFFFFFFFFu;
    }
    scared = !retired && d != nullptr && d->progression != nullptr && d->progression->house_boss_due();
    walk_speed = data->old_age_stage >= 2 ? 0.3 : scared ? 1.5 : 1.0;
    // The retired stand proud, the frightened cower, and the old go slowly.
    if (animator != nullptr) {
        auto& alias = animator->aliases;
        const auto cower = [&alias] {
            alias["sittingIdle"] = "scaredSittingIdle";
            alias["layingIdle"] = "scaredLayingIdle";
            alias["sleepingIdle"] = "scaredLayingIdle";
        };
        if (retired) {
            alias["standingIdle"] = "proudIdle";
            alias["walk"] = "walkProud";
        } else if (scared) {
            alias["standingIdle"] = "scaredIdle";
            cower();
        }
        if (data->old_age_stage >= 2) {
            alias["standingIdle"] = "oldIdle";
            alias["walk"] = "walkOld";
            if (!retired && scared) cower();
        }
    }
    furniture_effects = cat_furniture_effects(*data);
    // The art's frames sound as "Ani_HouseCat_<animation>_Frame<n>" events of the house's sets.
    s->AddComponent<AnimationAudioEvents>(entity, std::string("HouseCat"), true);
    if (scared && parts != nullptr) parts->set_face("worried");
    timer = random_double(0.0, 2.0, visual());
}

void HouseCat::start() {
    if (animator == nullptr || !present) return;
    if (!animator->target.valid()) animator->set_target(nullptr);
    if (!animator->start_animation("standingIdle", "_DEFAULT")) return;
    if (swf::MovieClip* ani = animator->get_ani_clip(); ani != nullptr && ani->frameCount() > 1) {
        ani->gotoFrame(random_index(ani->frameCount(), visual()));
        ani->setPlaying(true);
    }
}

bool HouseCat::animator_busy() const { return animator != nullptr && (animator->running.active || animator->queued.active); }

void HouseCat::end() {
    for (Renderer* r : {mood_bubble, name_tag, name_icon_tag})
        if (r != nullptr && r->entity != nullptr && !r->entity->being_destroyed) r->destroy_entity();
    mood_bubble = name_tag = name_icon_tag = nullptr;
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
    if (circle_collider == nullptr || transform == nullptr) return {p.x, p.y + 0.5};
    return {p.x + circle_collider->centre.x * transform->scale.x, p.y + circle_collider->centre.y * transform->scale.y};
}

Vec2D HouseCat::grip_point() const {
    const Vec2D p = position();
    if (circle_collider == nullptr || transform == nullptr) return {p.x, p.y + 0.5};
    return {p.x + circle_collider->centre.x * transform->scale.x * transform->flip.x,
            p.y + circle_collider->centre.y * transform->scale.y * transform->flip.y};
}

void HouseCat::set_facing(int32_t f) {
    facing = f >= 0 ? 1 : -1;
    if (transform != nullptr) transform->flip.x = double(facing);
    // The animator keeps the Transform turned its way.
    if (animator != nullptr) animator->requested.direction = facing;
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
    return state != kCatWalk && !held() && physics != nullptr && physics->on_ground && !swatting && data != nullptr &&
           !cat_dead(data);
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
    const iVec2D c = CurrentCell();
    const Vec2D a = area != nullptr ? area->position() : Vec2D{};
    const int32_t f = transform != nullptr && transform->flip.x < 0.0 ? -1 : 1;
    // Its own cell's middle first, then one cell further the way it faces, then one cell the
    // other way.
    for (const int32_t side : {0, f, -f}) {
        HouseCat* found = nullptr;
        for (HouseCat* o : CatsAtPoint({c.x + 0.5 + side + a.x, c.y + 0.5 + a.y}))
            if (Relationship(o) != 0) found = o;
        if (found != nullptr) return found;
    }
    return nullptr;
}

void HouseCat::RemoveFromHouse() {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    if (cats::CatData* data = cat(); data != nullptr && (data->flags & cats::cat_flags::kKept) != 0) {
        if (!cat_dead(data)) data->flags |= cats::cat_flags::kGone;
    } else if (d != nullptr && d->cat_database != nullptr) {
        d->cat_database->RemoveCat(cat_id);
    }
    LeaveHouseKeepingRecord();
}

void HouseCat::LeaveHouseKeepingRecord() {
    present = false;
    if (area != nullptr) area->RemoveCat(this);
    // The day's record is written from the cats of the scene, and this one is about to leave it.
    if (House* house = FindSceneComponent<House>())
        if (HouseDay::Cat* record = house->day.FindCat(cat_id)) record->present = false;
    if (body != nullptr) body->visible = false;
    for (Renderer* r : {mood_bubble, name_tag, name_icon_tag})
        if (r != nullptr) r->visible = false;
    if (entity != nullptr && !entity->being_destroyed) destroy_entity();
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
    // A place of its room a little way off; after the last try the last pick stands.
    const Vec2D me = position();
    for (int32_t attempt = 0; attempt < kWalkTargetTries; ++attempt) {
        const auto [x, y] = cells[size_t(random_index(int(cells.size()), visual()))];
        target = {x, y};
        const Vec2D t = TargetPosition();
        if ((t.x - me.x) * (t.x - me.x) + (t.y - me.y) * (t.y - me.y) > kMinWalkDistance * kMinWalkDistance) return;
    }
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
            if (time_in_state > 1.0 && random_index(1000, visual()) == 0) {
                if (animator != nullptr) animator->play(pick_of(kStandFidgets));
                time_in_state = 0.0;
            }
            if (time_in_state > 1.0 && random_index(200, visual()) == 0) {
                HouseCat* n = FindNeighbour();
                const int32_t r = Relationship(n);
                if (n != nullptr && (r == 1 || r == 2)) {
                    set_facing(n->position().x >= position().x ? 1 : -1);
                    if (animator != nullptr) animator->play(r == 1 ? pick_of(kFriendly) : pick_of(kHostile));
                    time_in_state = 0.0;
                    timer = random_double(3.0, 8.0, visual());
                }
            }
            if (!animator_busy()) timer -= dt;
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
            standing_now = true;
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
            if (state == kCatSit && time_in_state > 5.0 && random_index(1000, visual()) == 0) {
                if (animator != nullptr) animator->play(pick_of(kSitFidgets));
                time_in_state = 0.0;
            }
            if (!animator_busy()) {
                timer -= dt;
                // A friend or a rival coming near may rouse a resting cat before its time.
                if (FindNeighbour() != nullptr && random_chance(kEarlyWakeChance, visual())) {
                    state = kCatDecide;
                    break;
                }
            }
            if (!on_ground) {
                state = kCatDecide;
                break;
            }
            if (animator != nullptr) animator->set_state(state == kCatSit ? kPoseSitting : state == kCatLie ? kPoseLaying : kPoseSleeping);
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
            // Nothing moves while it gathers itself for a jump, nor on the ground while a one-off
            // animation plays.
            if (physics == nullptr || jumping) break;
            const Vec2D t = TargetPosition();
            const Vec2D p = position();
            double vx = physics->velocity.x;
            if (!on_ground || !animator_busy()) vx = clamp(2.0 * (t.x - p.x), -1.0, 1.0) * kWalkSpeed * (on_ground ? walk_speed : 1.0);
            physics->velocity.x = vx;
            const double dy = t.y - p.y;
            const double reach = dy <= 0.0 ? 2.0 : clamp(0.8 * dy, 1.0, 3.5);
            if (std::abs(t.x - p.x) < reach) {
                if (area != nullptr && !area->IsStandableCell(target.x, target.y)) {
                    state = kCatDecide;
                    break;
                }
                if (on_ground && dy > 0.5) jump(true);
                if (on_ground && dy < -0.5) jump(false);
                // Coming down over a lower target, it falls through the tops on its way.
                if (!on_ground && dy < -0.5) physics->drop_through = true;
            }
            // Still, it keeps the way it faced: a walk that starts while a one-off animation plays
            // does not turn the cat round before it moves.
            if (vx != 0.0) set_facing(vx > 0.0 ? 1 : -1);
            if (on_ground && std::abs(vx) > 1.0 && animator != nullptr) animator->set_state(kPoseWalk);
            if (on_ground && std::hypot(t.x - p.x, t.y - p.y) < 0.1) {
                physics->velocity.x = 0.0;
                state = kCatDecide;
            }
            break;
        }
        default: state = kCatDecide; break;
    }
}

void HouseCat::jump(bool up) {
    jumping = true;
    const PooledHandle<HouseCat> self(this);
    // The crouch first; the leap (or the drop off the edge) when it ends.
    const auto leap = [self, up] {
        HouseCat* c = self.get();
        if (c == nullptr || c->physics == nullptr) return;
        c->jumping = false;
        c->physics->on_ground = false;
        // Off a furniture top it drops through the top it stood on.
        if (!up) c->physics->drop_through = true;
        if (up) {
            const double h = c->TargetPosition().y;
            c->physics->velocity.y = std::sqrt(std::max(0.0, (h + 0.7 - c->position().y) * 2.0 * kGravity)) + 1.0 / 3.0;
        }
        if (c->animator != nullptr) c->animator->set_state(up ? kPoseJumpUp : kPoseJumpDown);
        // Heard from where it leaps; a drop off an edge makes no sound of its own.
        if (up) c->play_sound(std::string("Cat_Jump_From_") + c->ground_name());
    };
    if (animator == nullptr)
        leap();
    else
        animator->play("jumpStart", leap);
}

void HouseCat::add_colliders() {
    Scene* s = owning_scene();
    if (s == nullptr || entity == nullptr || transform == nullptr) return;
    const double k = transform->scale.x != 0.0 ? transform->scale.x : 1.0;
    // The pick circle keeps a world radius of 1 half a unit above the feet whatever the cat's
    // size; the swat circle grows with the cat; the front box stays one unit long before it.
    circle_collider = s->AddComponent<CircleCollider>(entity, Vec2D{0.15 / k, 0.5 / k}, 1.0 / k);
    swat_circle = s->AddComponent<CircleCollider>(entity, Vec2D{0.0, 1.6}, 1.6);
    const double c = 0.4 / k;
    front_box = s->AddComponent<BoxCollider>(entity, AABB{c - 0.5 / k, c + 0.5 / k, c - 0.25 / k, c + 0.25 / k});
    const std::pair<Collider*, uint32_t> layered[] = {{circle_collider, kPickLayer}, {swat_circle, kSwatLayer}, {front_box, kFrontLayer}};
    for (const auto& [collider, layer] : layered) {
        if (collider == nullptr) continue;
        collider->layers = layer;
        // Asked before the scene's next start pass (a cat set down and swatted at once): its
        // shape must already be the broadphase's.
        collider->cached_bounds = collider->local_bounds();
        if (collider->broadphase != nullptr) collider->broadphase->queue_update(collider);
    }
}

namespace {

// The house cat a collider of the swat layer stands for: a present one of the area, not `self`.
HouseCat* cat_of(Collider* collider, const HouseCat* self) {
    if (collider == nullptr || collider->entity == nullptr || collider->entity->being_destroyed) return nullptr;
    auto* c = collider->entity->GetComponent<HouseCat>();
    if (c == nullptr || c == self || !c->present || c->area != self->area || c->transform == nullptr) return nullptr;
    return c;
}

}  // namespace

std::vector<HouseCat*> HouseCat::CatsTouching(bool box) const {
    std::vector<HouseCat*> found;
    Collider* mine = box ? static_cast<Collider*>(front_box) : static_cast<Collider*>(swat_circle);
    if (mine == nullptr) return found;
    CollisionFilter filter;
    filter.mask = kSwatLayer;
    for (Collider* other : mine->GetCollisions(filter))
        if (HouseCat* c = cat_of(other, this); c != nullptr && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return found;
}

std::vector<HouseCat*> HouseCat::CatsAtPoint(Vec2D point) const {
    std::vector<HouseCat*> found;
    Broadphase* broadphase = swat_circle != nullptr ? swat_circle->broadphase : nullptr;
    if (broadphase == nullptr) return found;
    CollisionFilter filter;
    filter.mask = kSwatLayer;
    for (Collider* other : broadphase->GetCollidersUnderPoint(point, filter))
        if (HouseCat* c = cat_of(other, this); c != nullptr && c->IsSettled()) found.push_back(c);
    return found;
}

void HouseCat::swat_step() {
    cats::CatData* mine = cat();
    if (mine == nullptr || animator == nullptr) return;
    std::vector<HouseCat*> candidates;
    HouseCat* farthest = nullptr;
    double far = -1.0;
    const Vec2D me = position();
    for (HouseCat* o : CatsTouching(false)) {
        if (o->swatting) return;
        cats::CatData* theirs = o->cat();
        if (o->state == kCatWalk || o->held() || o->physics == nullptr || !o->physics->on_ground || cat_dead(theirs)) continue;
        candidates.push_back(o);
        if (const double d = std::abs(o->position().x - me.x); d > far) {
            far = d;
            farthest = o;
        }
        // Of two cats face to face only one acts.
        if (o->standing_now && (o->timer > timer || (o->timer == timer && o->cat_id > cat_id))) return;
    }
    if (candidates.empty()) return;
    bool fire = false;
    for (HouseCat* o : candidates) {
        const bool rival = mine->personality.hater_id == o->cat_id;
        if (rival || random_unit(visual()) < mine->GetAggression(*o->cat())) fire = true;
    }
    if (farthest != nullptr) set_facing(farthest->position().x >= me.x ? 1 : -1);
    if (fire) {
        swatting = true;
        const PooledHandle<HouseCat> self(this);
        animator->play("swat", [self] {
            if (HouseCat* c = self.get()) c->swatting = false;
        });
        return;
    }
    // No swat: it turns on them at once, and a look sends the cats before it on their way.
    if (transform != nullptr) transform->flip.x = double(facing);
    for (HouseCat* o : CatsTouching(true))
        if (!cat_dead(o->cat())) {
            o->active = true;
            o->state = kCatStand;
            o->timer = 0.0;
            o->fresh = false;
        }
}

void HouseCat::SwatHit(bool hit) {
    for (HouseCat* o : CatsTouching(true)) {
        if (cat_dead(o->cat())) continue;
        if (hit && o->animator != nullptr) {
            // The blow cuts into whatever it was doing, and what that was to do next is lost.
            o->animator->restart(true);
            o->animator->play_in_state("hit", "_DEFAULT");
            if (o->parts != nullptr) o->parts->play_voice("Hit", false, 1.0, 1.0);
        }
        o->active = true;
        o->state = kCatStand;
        o->timer = 0.0;
        o->fresh = false;
    }
}

void HouseCat::confine_ragdoll(bool unbounded) {
    Ragdoll* rag = ragdoll != nullptr ? ragdoll->ragdoll.get() : nullptr;
    if (rag == nullptr) return;
    constexpr double kFar = std::numeric_limits<double>::infinity();
    rag->planes.count = 0;
    if (unbounded) {
        rag->bounds = {-kFar, kFar, -kFar, kFar};
        return;
    }
    if (area == nullptr) {
        rag->bounds = {-kFar, kFar, kLawnHeight, kFar};
        return;
    }
    rag->bounds = area->GetConfinementBounds();
    for (const BoundPlane& p : area->GetBoundPlanes()) rag->planes.push_back(RagdollPlane{{p.px, p.py}, {p.nx, p.ny}});
}

const char* HouseCat::ground_name() const {
    return area == nullptr ? "Lawn" : position().y > area->position().y + 1.5 ? "Furniture" : "Floor";
}

void HouseCat::play_sound(const std::string& event) {
    if (House* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
    if (entity != nullptr && !entity->being_destroyed)
        if (AudioSource* source = GetOrAddComponent<AudioSource>()) source->play_sound_event(event, 1.0, 1.0, 0.0, false);
}

void HouseCat::place_body_layer(bool held_now) {
    if (body == nullptr) return;
    const bool on_ground = physics != nullptr && physics->on_ground;
    body->set_layer(held_now ? kHeldLayer : area == nullptr ? kOutdoorLayer : on_ground ? kGroundLayer : kAirLayer);
}

void HouseCat::land() {
    if (impact_delay < 0.0) play_sound(std::string("Cat_Impact_") + ground_name() + (thrown ? "_Hard" : "_Soft"));
    if (thrown) {
        // It comes to its feet the way its body lay.
        if (ragdoll != nullptr) set_facing(ragdoll->facing());
        if (parts != nullptr) parts->play_voice("Hit", true, 1.0, 1.0);
    }
    thrown = false;
    landed = true;
}

void HouseCat::present_motion(bool held_now) {
    if (animator == nullptr || physics == nullptr) return;
    if (held_now) {
        // Carried, it hangs limp; the next request may cut into whatever played.
        animator->force_update = true;
        animator->set_state(kPoseRagdoll);
        confine_ragdoll(true);
        thrown = true;
        landed = false;
        return;
    }
    // The box and the pipe say how a cat in them sits.
    if (area != nullptr && !area->is_room()) return;
    if (!physics->on_ground) {
        landed = false;
        if (thrown) {
            animator->set_state(kPoseRagdoll);
            confine_ragdoll(false);
        } else {
            animator->set_state(physics->velocity.y > 0.0 ? kPoseJumpUp : kPoseJumpDown);
        }
        if (std::abs(physics->velocity.x) > 0.1) set_facing(physics->velocity.x > 0.0 ? 1 : -1);
        return;
    }
    if (!landed) land();
    // On its feet; the behaviour below sets its rest or its walk.
    animator->set_state(kPoseStanding);
}

void HouseCat::update() {
    if (!present) return;
    // Drawn by the order the house gave it last; no blend from the order it had before.
    if (transform != nullptr) transform->depth = transform->previous_depth = -double(draw_order);
    const double dt = scaled_dt();
    impact_delay -= dt;
    standing_now = false;
    const bool held_now = held();
    // Its sounds ring with the room it is in; outdoors, in the box or the pipe they are dry. A
    // carried cat keeps the sound of the room it was picked up from.
    if (!held_now && entity != nullptr) {
        const ComponentHandle environment = area != nullptr && area->audio_environment.valid()
                                                ? ComponentHandle(area->audio_environment.get())
                                                : ComponentHandle();
        for (AudioSource* source : entity->GetComponents<AudioSource>())
            if (source != nullptr) source->audio_environment = environment;
    }
    if (held_now && remove_key_went_down(*this)) {
        if (auto* manager = FindSceneComponent<HouseCatClickManager>(); manager != nullptr && manager->held_cat == this)
            manager->held_cat = nullptr;
        RemoveFromHouse();
        return;
    }
    place_body_layer(held_now);
    // A dead cat makes no voice sounds.
    if (parts != nullptr) parts->voice_enabled = !cat_dead(cat());
    if (cats::CatData* data = cat(); data == nullptr || cat_dead(data)) {
        // A cat that dies while shown lies still, and hangs limp while carried or flying.
        const bool on_ground = physics != nullptr && physics->on_ground;
        if (!on_ground) draw_order += kAirborneOrderStep;
        if (held_now) {
            if (animator != nullptr) animator->force_update = true;
            thrown = true;
            if (physics != nullptr) physics->velocity = {};
            confine_ragdoll(true);
        } else if (on_ground) {
            if (thrown && ragdoll != nullptr) set_facing(ragdoll->facing());
            thrown = false;
        } else if (thrown) {
            confine_ragdoll(false);
        }
        if (animator != nullptr) animator->set_state(thrown ? kPoseRagdollDead : kPoseDead);
        if (held_now || on_ground) launched = false;
        return;
    }
    present_motion(held_now);
    // Shot out of the pipe, it may fall back into it only once it has been caught or has landed.
    if (held_now || (physics != nullptr && physics->on_ground)) launched = false;
    if (held_now) {
        active = false;
        state = kCatIdle;
        settle_timer = 1.0;
    } else if (!active) {
        // A cat that was carried or thrown rests a whole second on the ground before it goes
        // on: a bounce or a slide starts the second again.
        const bool resting = physics != nullptr && physics->on_ground && std::hypot(physics->velocity.x, physics->velocity.y) < 0.1;
        settle_timer = resting ? settle_timer - dt : 1.0;
        if (settle_timer <= 0.0) {
            active = true;
            thrown = false;
            launched = false;
            state = kCatDecide;
        }
    } else {
        behave(dt);
    }
    if (physics != nullptr && !physics->on_ground) draw_order += kAirborneOrderStep;
    if (state != previous_state) time_in_state = 0.0;
    if (!animator_busy()) time_in_state += dt;
    previous_state = state;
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
    put(name_icon_tag, {p.x, p.y - 0.45});
    House* house = FindSceneComponent<House>();
    const bool ui_hidden = house != nullptr && house->ui_hidden();
    // The builder sees the rooms bare: the cats keep living there, unseen and unheard.
    const auto* builder = FindSceneComponent<FurnitureBuildingUI>();
    const bool building = builder != nullptr && builder->menu_open;
    show_name_tags(ui_hidden, building);
    if (body != nullptr) body->visible = !building;
    // A hungry cat says so whenever it is seen; a dead one's bubble is left as it was.
    if (const cats::CatData* data = cat(); mood_bubble != nullptr && data != nullptr && !cat_dead(data))
        mood_bubble->visible = present && (data->flags & cats::cat_flags::kStarving) != 0 && (body == nullptr || body->visible);
    if (entity != nullptr)
        for (AudioSource* source : entity->GetComponents<AudioSource>())
            if (source != nullptr) source->muted = building;
}

std::u16string HouseCat::name_icon_text() const {
    const cats::CatData* data = cat();
    if (data == nullptr || data->name_icon.empty()) return u"";
    return u"[img:" + utf8_to_wide(data->name_icon) + u"]";
}

std::u16string HouseCat::name_tag_text() const {
    const cats::CatData* data = cat();
    if (data == nullptr) return u"";
    static constexpr const char16_t* kGenders[] = {u"[img:male]", u"[img:female]", u"[img:neutral]"};
    const std::u16string retired = (data->flags & cats::cat_flags::kRetired) != 0 ? u"[img:retired]" : u"";
    const std::u16string gender = data->gender >= 0 && data->gender < 3 ? kGenders[data->gender] : u"";
    return name_icon_text() + retired + data->GetDisplayName(false) + u" " + gender;
}

void HouseCat::show_name_tags(bool ui_hidden, bool building) {
    // Hovered or carried, the cat shows its whole tag; otherwise only the icon the player gave it
    // (an empty board when it has none).
    const bool full = hovered || held();
    const std::u16string icon = name_icon_text();
    // Laid out again only when a text changed: the name and the icon change in the stats drawer
    // while the cat is shown.
    if (swf::TextBoxLayout* box = catname_box(name_tag)) {
        if (std::u16string text = name_tag_text(); text != shown_tag_text_) {
            box->set_text(text, true, true);
            shown_tag_text_ = std::move(text);
        }
    }
    if (swf::TextBoxLayout* box = catname_box(name_icon_tag); box != nullptr && icon != shown_icon_text_) {
        box->set_text(icon, true, true);
        shown_icon_text_ = icon;
    }
    // A cat the player gave no icon has nothing on its small tag: no empty board stands under it.
    if (swf::DisplayObject* board = name_icon_tag != nullptr ? name_icon_tag->find_child("board") : nullptr) {
        if (icon.empty()) board->display_flags &= uint8_t(~swf::kVisible);
        else board->display_flags |= swf::kVisible;
    }
    // The retired wear their tags in white.
    if (const cats::CatData* data = cat(); data != nullptr && (data->flags & cats::cat_flags::kRetired) != 0)
        for (Renderer* tag : {name_tag, name_icon_tag})
            if (swf::TextBoxLayout* box = catname_box(tag)) box->color = 0xFFFFFFFFu;
    if (name_tag != nullptr) name_tag->visible = present && !ui_hidden && !building && full;
    if (name_icon_tag != nullptr) name_icon_tag->visible = present && !ui_hidden && !building && !full;
}

void HouseCat::late_update() {
    if (!present) return;
    if (standing_now) swat_step();
    place_overlays();
}

void HouseCat::debug_draw() {
    if (!present || state != kCatWalk) return;
    const Vec2D t = TargetPosition(), p = position();
    immediate_fill_circle(t.x, t.y, 0.15f, 8);
    immediate_begin(kImmediateLineStrip);
    immediate_vertex(p.x, p.y + 0.5);
    immediate_vertex(t.x, t.y);
    immediate_end();
}

// The fall.

void HouseCatPhysics::init(HouseCat* owner) { cat = owner; }

double HouseCatPhysics::ragdoll_motion() const {
    const Ragdoll* rag = cat != nullptr && cat->ragdoll != nullptr ? cat->ragdoll->ragdoll.get() : nullptr;
    if (rag == nullptr || rag->nodes.empty()) return 0.0;
    const double step = (rag->entity != nullptr ? rag->entity->time_scale : 1.0) * rag->time_scale *
                        (director != nullptr ? director->dt : 1.0 / 60.0);
    if (!(step > 0.0)) return 0.0;
    double sum = 0.0;
    for (const RagdollNode& n : rag->nodes) {
        const double dx = n.position.x - n.previous.x, dy = n.position.y - n.previous.y;
        sum += dx * dx + dy * dy;
    }
    return sum / (step * step);
}

void HouseCatPhysics::update() {
    if (cat == nullptr || !cat->present) return;
    const bool held_now = cat->held();
    const double dt = scaled_dt();
    CatPlacementArea* area = cat->area;
    // In the box and in the pipe the cat sits where its place is.
    if (area != nullptr && !area->is_room()) {
        velocity = {};
        on_ground = true;
        previous_position = cat->position();
        was_held = held_now;
        drop_through = false;
        return;
    }
    velocity.y -= HouseCat::kGravity * dt;
    if (was_held && !held_now && dt > 0.0) {
        // Let go: it flies on at half the speed it was carried, and tumbles only when its body
        // was swinging hard; a gentle release lands it on its feet.
        const Vec2D p = cat->position();
        velocity = {(p.x - previous_position.x) / dt * kThrowFactor, (p.y - previous_position.y) / dt * kThrowFactor};
        if (const double v2 = velocity.x * velocity.x + velocity.y * velocity.y; v2 > kMaxThrowSpeed * kMaxThrowSpeed) {
            const double k = kMaxThrowSpeed / std::sqrt(v2);
            velocity = {velocity.x * k, velocity.y * k};
        }
        if (!cat_dead(cat->cat()) && ragdoll_motion() < kTumbleThreshold) cat->thrown = false;
    }
    if (held_now) velocity = {};
    const MoveResult r = Move(velocity.x * dt, velocity.y * dt);
    if (r.hit_ceiling || r.hit_floor) velocity.y = 0.0;
    if (r.hit_floor) velocity.x *= std::pow(0.8, dt * 60.0);
    if (r.hit_left || r.hit_right) velocity.x = 0.0;
    // A slanted wall throws the cat back off it, losing a little of the speed it came in with.
    for (const BoundPlane& plane : r.contacts) {
        const double d = velocity.x * plane.nx + velocity.y * plane.ny;
        if (d < 0.0) velocity = {velocity.x - kBounce * d * plane.nx, velocity.y - kBounce * d * plane.ny};
    }
    on_ground = r.hit_floor;
    ground_time = on_ground ? ground_time + dt : 0.0;
    previous_position = cat->position();
    was_held = held_now;
    drop_through = false;
}

MoveResult HouseCatPhysics::Move(double dx, double dy) {
    if (cat == nullptr) return {};
    if (std::hypot(dx, dy) <= kMaxStep) return step(dx, dy);
    const int n = int(std::ceil(std::hypot(dx, dy))) + 1;
    MoveResult all;
    for (int i = 0; i < n; ++i) {
        MoveResult r = step(dx / n, dy / n);
        all.hit_ceiling |= r.hit_ceiling;
        all.hit_floor |= r.hit_floor;
        all.hit_left |= r.hit_left;
        all.hit_right |= r.hit_right;
        for (const BoundPlane& p : r.contacts)
            if (std::find(all.contacts.begin(), all.contacts.end(), p) == all.contacts.end()) all.contacts.push_back(p);
        // What stopped it stays stopped for the rest of the move.
        if (all.hit_ceiling || all.hit_floor) dy = 0.0;
        if (all.hit_left || all.hit_right) dx = 0.0;
    }
    return all;
}

MoveResult HouseCatPhysics::step(double dx, double dy) {
    MoveResult r;
    Vec2D p = cat->position();
    CatPlacementArea* area = cat->area;
    if (area == nullptr) {
        // Outdoors: nothing but the lawn. A cat coming down into a room from outside joins it.
        p = {p.x + dx, p.y + dy};
        if (p.y < HouseCat::kLawnHeight) {
            p.y = HouseCat::kLawnHeight;
            r.hit_floor = true;
        }
        cat->set_position(p);
        if (dy < 0.0 && !cat->held())
            if (CatPlacementArea* below = placement_area_at(*this, p); below != nullptr && below->is_room()) below->AddCat(cat);
        return r;
    }
    const Vec2D a = area->position();
    AABB box = area->GetConfinementBounds();
    box.min_x += 0.5;
    box.max_x -= 0.5;
    box.max_y -= 0.7;
    std::vector<BoundPlane> planes = area->GetBoundPlanes();
    for (BoundPlane& plane : planes) {
        plane.px += 0.5 * plane.nx;
        plane.py += 0.5 * plane.ny;
    }
    const auto resolve = [&] {
        for (const BoundPlane& plane : planes) {
            const double d = (p.x - plane.px) * plane.nx + (p.y - plane.py) * plane.ny;
            if (d >= 0.0) continue;
            p = {p.x - d * plane.nx, p.y - d * plane.ny};
            if (std::find(r.contacts.begin(), r.contacts.end(), plane) == r.contacts.end()) r.contacts.push_back(plane);
        }
    };
    const auto clamp_y = [&] {
        if (p.y < box.min_y) {
            p.y = box.min_y + 1e-5;
            r.hit_floor = true;
        }
        if (p.y > box.max_y) {
            p.y = box.max_y - 1e-5;
            r.hit_ceiling = true;
        }
    };
    const int32_t row0 = int32_t(std::floor(p.y - a.y));
    p.y += dy;
    resolve();
    clamp_y();
    if (!drop_through) {
        // A furniture top is a floor only to a cat coming down onto it from above.
        const int32_t row1 = int32_t(std::floor(p.y - a.y));
        if (row1 < row0) {
            for (const double offset : {0.3, -0.3})
                if (area->IsStandableCell(int32_t(std::floor(p.x + offset - a.x)), row1 + 1)) r.hit_floor = true;
            if (r.hit_floor) p.y = row1 + 1 + a.y + 1e-5;
        }
    }
    p.x += dx;
    resolve();
    clamp_y();
    if (p.x < box.min_x) {
        p.x = box.min_x + 1e-5;
        r.hit_left = true;
    }
    if (p.x > box.max_x) {
        p.x = box.max_x - 1e-5;
        r.hit_right = true;
    }
    cat->set_position(p);
    return r;
}

// The hand.

HouseCat* HouseCatClickManager::CatAt(Vec2D point) const {
    auto* broadphase = FindSceneComponent<Broadphase>();
    if (broadphase == nullptr) return nullptr;
    CollisionFilter filter;
    filter.mask = HouseCat::kPickLayer;
    HouseCat* best = nullptr;
    double best_distance = 0.0;
    // Of the pick circles under the point, the one whose centre is nearest: the cat the pointer
    // is most on.
    for (Collider* collider : broadphase->GetCollidersUnderPoint(point, filter)) {
        if (collider == nullptr || collider->entity == nullptr || collider->entity->being_destroyed) continue;
        auto* c = collider->entity->GetComponent<HouseCat>();
        if (c == nullptr || c->circle_collider != collider || !c->present || c->departing) continue;
        const AABB box = collider->world_bounds();
        const double dx = (box.min_x + box.max_x) * 0.5 - point.x, dy = (box.min_y + box.max_y) * 0.5 - point.y;
        if (best == nullptr || dx * dx + dy * dy < best_distance) {
            best = c;
            best_distance = dx * dx + dy * dy;
        }
    }
    return best;
}

void HouseCatClickManager::Grab(HouseCat* cat) {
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
    // Picked up, it miaows.
    if (cat->parts != nullptr) cat->parts->play_voice("Normal", false, 1.0, 1.0);
}

void HouseCatClickManager::Drop() {
    HouseCat* cat = held_cat;
    held_cat = nullptr;
    if (cat == nullptr) return;
    cat->area = nullptr;
    cat->settle_timer = 1.0;
    // The cat keeps the speed it was carried at: its physics throws it, and decides whether it
    // tumbles.
    if (cat->physics != nullptr) cat->physics->on_ground = false;
    // Let go over a room, the cat is that room's; over the box or the pipe, it falls in.
    if (CatPlacementArea* under = placement_area_at(*this, cat->reference_point()); under != nullptr && under->is_room())
        under->AddCat(cat);
    if (House* house = FindSceneComponent<House>()) house->SyncDay();
}

namespace {

// The pointer is over the stats drawer's own surface, where the house under it is out of reach.
bool over_stats_clickblock(const CatStatsDrawer* stats) {
    if (stats == nullptr || stats->panel == nullptr) return false;
    Renderer* r = stats->panel->renderer;
    if (r == nullptr && stats->panel->buttons != nullptr) r = stats->panel->buttons->live_renderer();
    if (r == nullptr || r->find_child("clickblock") == nullptr || r->find_camera() == nullptr) return false;
    return r->mouse_in_bounds_of_child("clickblock");
}

}  // namespace

void HouseCatClickManager::update() {
    Scene* s = owning_scene();
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    Camera* camera = Camera::find_main(s);
    if (s == nullptr || controls == nullptr || camera == nullptr) return;
    if (held_cat != nullptr && !held_cat->present) held_cat = nullptr;
    const Vec2D mouse = camera->mouse_position();
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    const auto hover = [&all](const HouseCat* under) {
        for (uint32_t i = 0; i < all.size(); ++i)
            if (HouseCat* c = all[i]) c->hovered = c == under;
    };
    // A drawer that locks the cats (the build drawer: the hand there moves furniture) takes the
    // cat out of the hand and the house out of its reach.
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    if (drawers != nullptr && drawers->open() != nullptr && drawers->open()->cats_locked) {
        hover(nullptr);
        Drop();
        return;
    }
    auto* stats = FindSceneComponent<CatStatsDrawer>();
    HouseCat* under = held_cat;
    if (under == nullptr) {
        under = CatAt(mouse);
        if (under != nullptr && over_stats_clickblock(stats)) under = nullptr;
        // The pad's cursor slows over a cat, whatever the zoom, so that it stops on it.
        if (under != nullptr)
            if (VirtualMouse* pad = controls->virtual_mouse; pad != nullptr && camera->transform != nullptr) {
                const double sx = std::abs(camera->transform->scale.x), sy = std::abs(camera->transform->scale.y);
                if (sx > 0.0) pad->speed_x = 0.25 / sx;
                if (sy > 0.0) pad->speed_y = 0.25 / sy;
            }
    }
    hover(under);
    FurniturePiece* piece = nullptr;
    if (auto* handler = FindSceneComponent<FurnitureClickHandler>()) piece = handler->piece_under_point(mouse, true);
    const bool dropping = piece != nullptr && piece->IsPoop();
    // A question or a panel over the house holds the hand back.
    auto* buttons = FindSceneComponent<ButtonManager>();
    const bool hand_free = !s->input_locked && (buttons == nullptr || !buttons->blocked());
    if (held_cat == nullptr && hand_free && controls->select.just_pressed()) {
        if (under != nullptr)
            Grab(under);
        else if (dropping)
            piece->CleanUpPoop();
    }
    if (dropping || under != nullptr) request_cursor("btn_over", 1);
    // The press that sends the shown cat away from its drawer must not also choose the cat.
    if (held_cat == nullptr && under != nullptr && hand_free && stats != nullptr && controls->examine.just_pressed()) {
        const bool sending = controls->box.just_pressed() || controls->pipe.just_pressed();
        if (!sending || drawers == nullptr || drawers->open() != stats->panel) stats->SelectCat(under);
    }
    if (held_cat == nullptr) return;
    if (stats != nullptr) stats->ShowCat(held_cat);
    // Carried by its pick circle's centre, right under the pointer, in a paw closed the way the
    // cat faces.
    const Vec2D grip = held_cat->grip_point(), at = held_cat->position();
    held_cat->set_position({mouse.x - (grip.x - at.x), mouse.y - (grip.y - at.y)});
    if (held_cat->transform != nullptr) held_cat->transform->position.z = 0.0;
    request_cursor(held_cat->transform != nullptr && held_cat->transform->flip.x < 0.0 ? "grab" : "grabr", 2);
    if (!controls->select.is_down() || s->input_locked) Drop();
}

}  // namespace brennic::house
