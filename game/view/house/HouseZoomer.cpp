// The house's zoomers.
#include "game/view/house/HouseZoomer.h"

#include <array>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::house {

namespace {

constexpr ZoomerKind kZoomerKinds[] = {
    {"MapZoomerCoin_Begin", "MapZoomerCoin_End", "hotspot_coins"},
    {"MapZoomerFood_Begin", "MapZoomerFood_End", "hotspots_food"},
    {"MapZoomerItem_Begin", "MapZoomerItem_End", "hotspots_items"},
    {"MapZoomerFurnitureBox_Begin", "MapZoomerFurnitureBox_End", "hotspots_furniture"},
};

// Where a zoomer starts when the house has no cat to start from: the middle of the screen.
constexpr std::array<double, 2> kFallbackStart = {640.0, 360.0};

}  // namespace

const ZoomerKind& zoomer_kind(int32_t kind) { return kZoomerKinds[kind >= 0 && kind < 4 ? kind : 0]; }

std::array<double, 2> zoomer_curve(std::array<double, 2> s, std::array<double, 2> c, std::array<double, 2> e, double t) {
    const double u = 1.0 - t;
    return {u * u * s[0] + 2.0 * t * u * c[0] + t * t * e[0], u * u * s[1] + 2.0 * t * u * c[1] + t * t * e[1]};
}

std::array<double, 2> zoomer_control(std::array<double, 2> s, std::array<double, 2> e, double r) {
    return {(s[0] + e[0]) / 2.0 + (s[1] - e[1]) * r, (s[1] + e[1]) / 2.0 + (e[0] - s[0]) * r};
}

void InventoryZoomer::init(const std::string& clip, double delay_seconds) {
    clip_name = clip;
    delay = delay_seconds;
    kind = clip == "FoodZoomer" ? 1 : clip == "FurnitureZoomer" ? 3 : 0;
}

void InventoryZoomer::init(const std::string& clip, const items::Equipment& shown, double delay_seconds) {
    clip_name = clip;
    delay = delay_seconds;
    item = shown;
    kind = 2;
}

void InventoryZoomer::play(const char* event) {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event, 1.0, 1.0, 0.0, false);
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.emplace_back(event);
}

void InventoryZoomer::update() {
    const double dt = scaled_dt();
    if (renderer == nullptr) {
        delay -= dt;
        if (delay >= 0.0) return;
        Begin();
        play(zoomer_kind(kind).begin_sound);
        if (renderer == nullptr) {
            // No clip to fly: the gain still arrives.
            if (on_arrival) on_arrival();
            destroy_entity();
        }
        return;
    }
    if (!started || transform == nullptr) return;
    progress += 2.0 * dt;
    const auto at = zoomer_curve({start_x, start_y}, {control_x, control_y}, {end_x, end_y}, progress);
    transform->position = {at[0], at[1], 0.0};
    if (progress > 1.0) {
        play(zoomer_kind(kind).end_sound);
        std::function<void()> arrived = std::move(on_arrival);
        on_arrival = {};
        if (arrived) arrived();
        destroy_entity();
    }
}

bool InventoryZoomer::show_clip(int32_t layer) {
    Scene* s = owning_scene();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr && s != nullptr && entity != nullptr && !entity->being_destroyed && shell != nullptr &&
        shell->has_symbol(clip_name))
        renderer = s->AddComponent<Renderer>(entity, clip_name);
    if (renderer == nullptr) return false;
    transform = GetOrAddComponent<Transform>();
    renderer->set_layer(layer);
    const PooledHandle<InventoryZoomer> self(this);
    if (swf::MovieClip* root = renderer->get_movieclip())
        root->ensureBindings().bind_function("start_zoom", [self] {
            if (InventoryZoomer* z = self.get()) z->started = true;
        });
    if (!item.empty() && shell != nullptr)
        if (swf::DisplayObject* placeholder = renderer->find_child("item")) cats::BuildItemIcon(*shell, item.name, &item, placeholder);
    return true;
}

void InventoryZoomer::Begin() { show_clip(43); }

void HouseZoomer::Begin() {
    if (!show_clip(kLayer)) return;
    if (!item.empty()) {
        const std::string destination = item.GetStoreDestination();
        if (destination == "coins") kind = 0;
        if (destination == "furniture") kind = 3;
    }
    House* house = FindSceneComponent<House>();
    std::array<double, 2> start = kFallbackStart;
    if (house != nullptr) {
        std::vector<HouseCat*> cats;
        ComponentListRef<HouseCat> all = house->GetSceneComponents<HouseCat>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] != nullptr) cats.push_back(all[i]);
        if (!cats.empty()) {
            HouseCat* cat = cats[static_cast<size_t>(random_unit(thread_visual_random) * double(cats.size())) % cats.size()];
            // The cat's point in the house's world, carried onto the interface screen.
            if (cat->present && house->camera != nullptr) {
                const Vec2D on_screen = house->camera->world_to_screen(cat->reference_point());
                start = {on_screen.x, on_screen.y};
            }
        }
        if (house->status_ui != nullptr)
            if (swf::DisplayObject* target = house->status_ui->find_child(zoomer_kind(kind).house_target)) {
                const swf::Matrix3x2 m = target->concatenatedMatrix();
                end_x = m.tx;
                end_y = m.ty;
            }
    }
    start_x = start[0];
    start_y = start[1];
    if (transform != nullptr) {
        transform->position = {start_x, start_y, 0.0};
        transform->previous_position = transform->position;
        transform->previous_scale = transform->scale;
    }
    // House paths bend less than the map's.
    const auto control = zoomer_control(start, {end_x, end_y}, random_unit(thread_visual_random) * 0.5 - 0.25);
    control_x = control[0];
    control_y = control[1];
}

}  // namespace brennic::house
