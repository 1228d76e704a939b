// The house's zoomers.
#include "game/view/house/HouseZoomer.h"

#include <algorithm>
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
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/StorageDrawers.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::house {

namespace {

// Flies icons of what was gained to the counters that receive it, and keeps the shown figures in
// step with the landings. `House::DoInventoryStoreAnimations` sets the counters back to before the
// gains and launches zoomers with growing delays, each carrying a callback that writes its own
// figure. A zoomer's `update` waits out the delay, calls `Begin` to show the clip and set the
// path, then moves along the curve once the clip's script has called "start_zoom". On arrival it
// runs the callback and destroys its entity. Input is locked when zoomers are launched, until
// `release_store_lock`. This table is indexed by a zoomer's `kind`.
constexpr ZoomerKind kZoomerKinds[] = {
    {"MapZoomerCoin_Begin", "MapZoomerCoin_End", "hotspot_coins"},
    {"MapZoomerFood_Begin", "MapZoomerFood_End", "hotspots_food"},
    {"MapZoomerItem_Begin", "MapZoomerItem_End", "hotspots_items"},
    {"MapZoomerFurnitureBox_Begin", "MapZoomerFurnitureBox_End", "hotspots_furniture"},
};

}  // namespace

// Only x and y are carried, with z taken as 0; the matrices are column by column, so 12 and 13
// hold the translation. With no scaling, if the first view shifts x by -10 and the second's
// inverse by 100, x = 12 becomes 2 in the view and then 102.
std::array<double, 2> carried_point(const Camera& from, const Camera& to, double x, double y) {
    const Matrix4 view = from.view_matrix();
    const double sx = view[0] * x + view[4] * y + view[12], sy = view[1] * x + view[5] * y + view[13];
    const Matrix4 back = to.view_matrix().inverse();
    return {back[0] * sx + back[4] * sy + back[12], back[1] * sx + back[5] * sy + back[13]};
}

// A kind outside 0 to 3 falls back to the coin, so the index stays inside the table.
const ZoomerKind& zoomer_kind(int32_t kind) { return kZoomerKinds[kind >= 0 && kind < 4 ? kind : 0]; }

std::array<double, 2> zoomer_curve(std::array<double, 2> s, std::array<double, 2> c, std::array<double, 2> e, double t) {
    const double u = 1.0 - t;
    return {u * u * s[0] + 2.0 * t * u * c[0] + t * t * e[0], u * u * s[1] + 2.0 * t * u * c[1] + t * t * e[1]};
}

std::array<double, 2> zoomer_control(std::array<double, 2> s, std::array<double, 2> e, double r) {
    // The midpoint plus the path turned by a right angle and scaled by `r`; a negative `r` bends
    // to the other side. From (0, 0) to (10, 0) with `r` 0.25 the control is (5, 2.5), and the
    // curve itself rises to half that, 1.25.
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
    // Provisional: `HouseZoomer::Begin` changes it for items that turn into coins or furniture.
    kind = 2;
}

void InventoryZoomer::play(const char* event) {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event, 1.0, 1.0, 0.0, false);
    // The event is also noted on the house, whether or not there was an audio source to play it.
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.emplace_back(event);
}

void InventoryZoomer::update() {
    const double dt = scaled_dt();
    // A null renderer marks the waiting phase; `Begin` ends it by showing the clip.
    if (renderer == nullptr) {
        delay -= dt;
        if (delay >= 0.0) return;
        Begin();
        // Played after `Begin`, which may have changed `kind` and with it the sound.
        play(zoomer_kind(kind).begin_sound);
        if (renderer == nullptr) {
            // No clip to fly: the gain still arrives.
            if (on_arrival) on_arrival();
            destroy_entity();
        }
        return;
    }
    // The clip plays in place until its script calls "start_zoom".
    if (!started || transform == nullptr) return;
    // Two units a second, so the path from 0 to 1 takes half a second.
    progress += 2.0 * dt;
    const auto at = zoomer_curve({start_x, start_y}, {control_x, control_y}, {end_x, end_y}, progress);
    transform->position = {at[0], at[1], 0.0};
    if (progress > 1.0) {
        play(zoomer_kind(kind).end_sound);
        // The callback is moved into a local and the member cleared, since a moved-from
        // `std::function` may still hold something. It thus runs once, and from storage that does
        // not belong to the zoomer.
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
    // A renderer already on the entity is used again; otherwise one is added if the loaded files
    // have the clip. On failure `renderer` stays null, which `update` takes as nothing to fly.
    if (renderer == nullptr && s != nullptr && entity != nullptr && !entity->being_destroyed && shell != nullptr &&
        shell->has_symbol(clip_name))
        renderer = s->AddComponent<Renderer>(entity, clip_name);
    if (renderer == nullptr) return false;
    transform = GetOrAddComponent<Transform>();
    renderer->set_layer(layer);
    // The clip's script keeps this binding, so it holds a handle that reads null once the zoomer
    // is gone.
    const PooledHandle<InventoryZoomer> self(this);
    if (swf::MovieClip* root = renderer->get_movieclip())
        root->ensureBindings().bind_function("start_zoom", [self] {
            if (InventoryZoomer* z = self.get()) z->started = true;
        });
    if (!item.empty() && shell != nullptr)
        if (swf::DisplayObject* placeholder = renderer->find_child("item")) cats::BuildItemIcon(*shell, item.name, &item, placeholder);
    return true;
}

void HouseZoomer::Begin() {
    if (!show_clip(kLayer)) return;
    if (!item.empty()) {
        // The kind must be settled before `set_path` picks its hot spot. Destinations other than
        // these two keep kind 2.
        const std::string destination = item.GetStoreDestination();
        if (destination == "coins") kind = 0;
        if (destination == "furniture") kind = 3;
    }
    House* house = FindSceneComponent<House>();
    // From one of the cats that just came home, or from where the next would have stood. The
    // cat is a presentation choice, drawn like a fight's order coin from the second stream.
    Vec2D from = {};
    if (house != nullptr) {
        from = house->next_return_position;
        const std::vector<PooledHandle<HouseCat>>& home = house->returned_cats;
        if (!home.empty()) {
            // A draw of 0.7 among three cats gives 2.1, so index 2. The `std::min` below keeps a
            // draw that rounds up to the size in range, and a cat already gone leaves
            // `next_return_position` as the start.
            const size_t i = static_cast<size_t>(random_unit(thread_visual_random) * double(home.size()));
            if (const HouseCat* cat = home[std::min(i, home.size() - 1)].get()) from = cat->reference_point();
        }
    }
    // A point of the house's world, carried into the camera that shows the icon.
    std::array<double, 2> start = {from.x, from.y};
    const Camera* world = Camera::find_main(owning_scene());
    const std::vector<Camera*> seeing_icon = find_cameras_for_layer(static_cast<const Component*>(this), kLayer);
    // Without both cameras the world point is used as it is. The draw in the call below gives a
    // bend from -0.25 to 0.25.
    if (world != nullptr && !seeing_icon.empty()) start = carried_point(*world, *seeing_icon.front(), from.x, from.y);
    // House paths bend less than the map's.
    set_path(start, house != nullptr ? house->status_ui : nullptr, zoomer_kind(kind).house_target,
             random_unit(thread_visual_random) * 0.5 - 0.25);
}

void InventoryZoomer::set_path(std::array<double, 2> start, Renderer* board, const char* target, double bend) {
    start_x = start[0];
    start_y = start[1];
    if (transform != nullptr) {
        transform->position = {start_x, start_y, 0.0};
        // The previous values are set too, or the first frame would be interpolated from wherever
        // the transform stood before.
        transform->previous_position = transform->position;
        transform->previous_scale = transform->scale;
    }
    // Without a board or the named child the end keeps its earlier value, (0, 0) in a new zoomer.
    if (swf::DisplayObject* spot = board != nullptr ? board->find_child(target) : nullptr) {
        const swf::Matrix3x2 m = spot->concatenatedMatrix();
        end_x = m.tx;
        end_y = m.ty;
    }
    // Computed after the end is known, since the control point depends on both ends.
    const auto control = zoomer_control(start, {end_x, end_y}, bend);
    control_x = control[0];
    control_y = control[1];
}

void pulse_counter(Renderer* board, const char* child) {
    auto* clip = board != nullptr ? dynamic_cast<swf::MovieClip*>(board->find_child(child)) : nullptr;
    if (clip != nullptr) clip->gotoAndPlay(1);
}

}  // namespace brennic::house

namespace brennic::house {

namespace {


std::u16string store_decimal(int64_t n) {
    const std::string s = std::to_string(n);
    // The digits and the minus sign are ASCII, so each char widens to one UTF-16 unit.
    return std::u16string(s.begin(), s.end());
}

}  // namespace

void House::DoInventoryStoreAnimations() {
    director::QuilDirector* d = campaign();
    Scene* s = owning_scene();
    if (d == nullptr || d->house_inventory == nullptr || s == nullptr || s->shutting_down) return;
    // The house's figures already hold the gains; the counters start from before them.
    const int32_t coins = std::max(d->coins_come_home, 0), food = std::max(d->food_come_home, 0);
    // With 500 gold in the house and 40 just come home, the counter starts at 460.
    const int32_t gold_before = d->house_inventory->house_gold - coins, food_before = d->house_inventory->house_food - food;
    const int32_t cap = GetFoodCapacity();
    // At most 120 icons fly for each of the two, however large the gain.
    const int32_t n = std::min(coins, 120), m = std::min(food, 120);
    // One delay runs through all three loops, so coins leave first, then food, then items.
    double delay = 0.25;
    shown_gold = gold_before;
    shown_food = food_before;
    if (status_panel != nullptr) {
        // Only the text is held to the capacity; `shown_food` keeps the full figure.
        status_panel->set_wtext("food", store_decimal(std::min(shown_food, cap)));
        status_panel->set_wtext("gold", store_decimal(shown_gold));
    }
    const PooledHandle<House> self(this);
    const auto zoomer = [&](HouseZoomer* z, std::function<void(House&)> landed) {
        if (z == nullptr) return;
        // Zoomers may outlast the house; a landing then finds a null handle and does nothing.
        z->on_arrival = [self, landed = std::move(landed)] {
            if (House* h = self.get()) landed(*h);
        };
        // Set only for a zoomer that was really made, so a homecoming without gains does not ask
        // for the lock.
        store_input_lock = true;
    };
    const auto new_entity = [s] { return s->shutting_down ? nullptr : s->create_entity(); };
    // Many coins share the flight: the last lands with the whole sum.
    for (int32_t i = 1; i <= n; ++i) {
        // Each coin carries the running total, not its share. For 300 coins on top of 200, the
        // first of 120 shows 202 (202.5 cut off) and the last exactly 500. Working in double also
        // keeps the product from overflowing.
        const int32_t value = int32_t(double(coins) * i / n + gold_before);
        if (Entity* e = new_entity())
            zoomer(s->AddComponent<HouseZoomer>(e, std::string("CoinZoomer"), delay), [value](House& h) {
                pulse_counter(h.status_ui, "coinpulse");
                h.shown_gold = value;
                if (h.status_panel != nullptr) h.status_panel->set_wtext("gold", store_decimal(value));
            });
        // Ten coins leave 0.1 seconds apart; 120 leave 1/60 apart, so the whole row takes at most
        // two seconds.
        delay += std::min(2.0 / n, 0.1);
    }
    for (int32_t i = 1; i <= m; ++i) {
        const int32_t value = int32_t(double(food) * i / m + food_before);
        if (Entity* e = new_entity())
            zoomer(s->AddComponent<HouseZoomer>(e, std::string("FoodZoomer"), delay), [value, cap](House& h) {
                pulse_counter(h.status_ui, "foodpulse");
                h.shown_food = value;
                if (h.status_panel != nullptr) h.status_panel->set_wtext("food", store_decimal(std::min(value, cap)));
            });
        delay += std::min(2.0 / m, 0.1);
    }
    // Goes on from the total the last coin shows. Each item's callback copies the sum as it stands
    // at that item: after 540, an item with `aux` 25 lands showing 565.
    int32_t gold = gold_before + coins;
    for (const items::Equipment& item : d->items_come_home) {
        const std::string destination = item.GetStoreDestination();
        if (destination == "coins") gold += item.aux;
        if (Entity* e = new_entity())
            zoomer(s->AddComponent<HouseZoomer>(e, std::string("FastItemZoomer"), item, delay), [destination, gold](House& h) {
                if (destination == "coins") {
                    pulse_counter(h.status_ui, "coinpulse");
                    h.shown_gold = gold;
                    if (h.status_panel != nullptr) h.status_panel->set_wtext("gold", store_decimal(gold));
                } else if (destination == "furniture") {
                    // Furniture has no figure to update; the build panel's own clip pulses, if it
                    // exists. Destinations other than coins and furniture pulse the storage panel
                    // instead.
                    if (auto* build = h.FindSceneComponent<FurnitureBuildingUI>(); build != nullptr && build->build_panel != nullptr)
                        pulse_counter(build->build_panel->renderer, "pulse");
                } else if (auto* storage = h.FindSceneComponent<InventoryTrashDrawers>(); storage != nullptr && storage->storage_panel != nullptr) {
                    pulse_counter(storage->storage_panel->renderer, "pulse");
                }
            });
        delay += 0.1;
    }
    // If the lock was not asked for, input stays open.
    if (!store_input_lock) return;
    s->input_locked = true;
    if (auto* buttons = FindSceneComponent<ButtonManager>()) buttons->add_blocker(this);
}

// Undoes the three parts of the lock together: the flag, the scene's input and the button blocker,
// which is removed under the same `this` it was added with.
void House::release_store_lock() {
    store_input_lock = false;
    if (Scene* s = owning_scene()) s->input_locked = false;
    if (auto* buttons = FindSceneComponent<ButtonManager>()) buttons->remove_blocker(this);
}

}  // namespace brennic::house
