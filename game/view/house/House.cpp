// The house of one day and the passage to the next.
#include "game/view/house/House.h"
#include "game/view/house/HouseCommands.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/debug/DeveloperKeys.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Interstitial.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/particles/GameParticleScripts.h"
#include "game/view/pause/PauseMenuScene.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house {

namespace {

constexpr const char* kChannel = "House";
// The boss's waiting music replaces the radio at once, its layer with it.
constexpr double kInstantMusicFade = 999999.0;

std::u16string text_of(const std::string& key) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true));
}

std::u16string number(int64_t n) { return utf8_to_wide(std::to_string(n)); }

// A figure of the status panel or the room tooltip: its icon and the whole part of the amount.
// The icon says what the figure is in every language, so the line has no text to translate.
std::u16string stat_line(const char* icon, double amount) {
    return u"[img:" + utf8_to_wide(icon) + u"]: " + number(int64_t(amount));
}

bool has_clip(Component& c, const std::string& clip) {
    Shell* shell = c.director != nullptr ? c.director->context.shell : nullptr;
    return shell != nullptr && shell->has_symbol(clip);
}

// A renderer of a clip on a new entity of the scene, on a layer; null (said once, by file and
// entry) when the loaded art has no such clip.
Renderer* clip_on_new_entity(Component& c, const std::string& clip, int32_t layer, const std::string& from) {
    Scene* s = c.owning_scene();
    if (s == nullptr || s->shutting_down) return nullptr;
    if (!has_clip(c, clip)) {
        Logger::warning(from + ": no art named \"" + clip + "\" in the loaded files; not drawn", kChannel);
        return nullptr;
    }
    Entity* e = s->create_entity();
    Renderer* r = e != nullptr ? s->AddComponent<Renderer>(e, clip) : nullptr;
    if (r != nullptr) r->set_layer(layer);
    return r;
}

template <class T, class... Args> T* on_new_entity(Scene& s, Args&&... args) {
    if (s.shutting_down) return nullptr;
    Entity* e = s.create_entity();
    return e != nullptr ? s.AddComponent<T>(e, std::forward<Args>(args)...) : nullptr;
}

template <class T> void renumber_draw_orders(ComponentListRef<T> all, int32_t T::*order) {
    std::vector<T*> now;
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] != nullptr) now.push_back(all[i]);
    std::stable_sort(now.begin(), now.end(), [order](T* a, T* b) { return a->*order < b->*order; });
    for (size_t i = 0; i < now.size(); ++i) now[i]->*order = int32_t(i);
}

void put(Component* c, double x, double y) {
    if (c == nullptr) return;
    if (auto* t = c->GetOrAddComponent<Transform>()) {
        t->position = {x, y, 0.0};
        t->previous_position = t->position;
    }
}

}  // namespace

House::~House() = default;

QuilDirector* House::campaign() const { return director != nullptr ? QuilDirector::live(*director) : nullptr; }

QuilDirector* campaign_of(const Component& c) { return c.director != nullptr ? QuilDirector::live(*c.director) : nullptr; }

bool House::ui_hidden() const {
    const auto* host = FindSceneComponent<HouseTest>();
    return host != nullptr && host->ui_hidden;
}

bool House::init(bool is_night, bool skip_boss_music) {
    night = is_night;
    QuilDirector* d = campaign();
    if (d == nullptr) return false;
    d->SetReverb("house");
    if (skip_boss_music || !PlayHouseBossPrepareMusic()) StartHouseRadio();
    if (!load_house_day(*d, day)) return false;
    loaded = true;
    day.night = night;
    build_layout();
    build_furniture();
    // The cats that stayed home stand where they stood.
    for (const HouseDay::Cat& c : day.cats) {
        HouseCat* cat = AddCat(c.cat_id);
        if (cat == nullptr || !cat->present) continue;
        cat->set_position({c.x, c.y});
        cat->draw_order = c.draw_order;
        cat->set_facing(c.facing);
        // It came in where strays do, and stands where the day left it: outdoors, or in its area.
        if (c.area < 0 && cat->area != nullptr) cat->area->RemoveCat(cat);
        if (c.area >= 0 && size_t(c.area) < day.areas.size()) {
            const HouseDay::Area& a = day.areas[size_t(c.area)];
            CatPlacementArea* view = a.kind == HouseDay::AreaKind::Box    ? static_cast<CatPlacementArea*>(box_)
                                     : a.kind == HouseDay::AreaKind::Pipe ? static_cast<CatPlacementArea*>(pipe_)
                                                                          : FindPlacementArea(a.name);
            if (view != nullptr) view->AddCat(cat);
        }
    }
    // A party back from its run comes in beside the box, its fallen as bodies for the night to
    // take; a run lost away from home brings none, and a body the battle destroyed never comes.
    bool came_home = false;
    std::vector<int64_t> party;
    if (d->party_comes_home) {
        party = d->party;
        party.insert(party.end(), d->reserve.begin(), d->reserve.end());
    }
    for (int64_t cat_id : party) {
        if (day.FindCat(cat_id) != nullptr) continue;
        const cats::CatData* cat = d->cat_database != nullptr ? d->cat_database->GetCat(cat_id) : nullptr;
        if (cat == nullptr || (cat->flags & cats::cat_flags::kCorpseDestroyed) != 0) continue;
        if (AddReturningCat(cat_id) != nullptr) came_home = true;
    }
    if (d->house_defended && d->house_inventory != nullptr)
        d->house_inventory->house_food = std::max(d->house_inventory->house_food, GetFoodStorage());
    if (came_home) Save();
    camera = Camera::find_main(owning_scene());
    if (came_home) DoInventoryStoreAnimations();
    d->items_come_home.clear();
    d->coins_come_home = 0;
    d->food_come_home = 0;
    build_status_panel();
    update();
    register_house_commands(*this);
    return true;
}

void House::build_layout() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    QuilDirector* d = campaign();
    const std::string file = kHouseDataFile;
    const std::string where = file + ": houses." + day.layout.house;
    bg_placements_frame = day.layout.bg_placements_frame;
    background = clip_on_new_entity(*this, day.layout.movieclip_bg, kBackgroundLayer, where + ".movieclip_bg");
    foreground = clip_on_new_entity(*this, day.layout.movieclip_fg, kForegroundLayer, where + ".movieclip_fg");
    // The demo's walls have a night look of their own, under the blueprint the build menu shows.
    if (swf::MovieClip* walls = background != nullptr ? dynamic_cast<swf::MovieClip*>(background->find_child("walls")) : nullptr)
        walls->gotoAndStopLabel(night ? "night" : "day");
    const std::shared_ptr<RukResource> rooms_data = get_ruk_or_leave_out(kHouseDataFile, "content");
    for (const HouseDay::Area& a : day.areas) {
        if (a.kind == HouseDay::AreaKind::Room) {
            // The bare room: every piece standing in it stamps itself as it is made.
            auto* room = on_new_entity<FurnitureGrid>(*s, a.room.name, a.room.width, a.room.height, a.room.built_in,
                                                      a.room.camera_area);
            put(room, a.x, a.y);
            if (room != nullptr) room->bound_planes = a.room.bound_planes;
            if (room != nullptr && rooms_data != nullptr) {
                const RukObject& entry = rooms_data->object.child("rooms").child(a.room.key);
                room->reverb_empty = entry.child("reverb_empty");
                room->reverb_full = entry.child("reverb_full");
            }
            if (room != nullptr && !a.room.movieclip.empty() && has_clip(*this, a.room.movieclip))
                if ((room->renderer = s->AddComponent<Renderer>(room->entity, a.room.movieclip)) != nullptr)
                    room->renderer->set_layer(kRoomLayer);
        } else if (a.kind == HouseDay::AreaKind::Box) {
            if (Entity* e = s->create_entity()) {
                put(s->AddComponent<Transform>(e), a.x, a.y);
                box_ = s->AddComponent<ButchBox>(e, !night && d != nullptr && d->save.GetBoolProperty("butch_box_unlocked"));
            }
        } else if (a.kind == HouseDay::AreaKind::Pipe) {
            if (Entity* e = s->create_entity()) {
                put(s->AddComponent<Transform>(e), a.x, a.y);
                pipe_ = s->AddComponent<HousePipe>(e, d != nullptr && d->progression != nullptr && d->progression->house_boss_due());
            }
        }
    }
    stray_spawn = {day.layout.stray_spawn.x, day.layout.stray_spawn.y};
    // The weather's particles run off the roof rather than through the house.
    if (auto* roof = on_new_entity<particles::ParticleLineColliders>(*s)) {
        const LayoutPoint& left = day.layout.roof_left_edge;
        const LayoutPoint& top = day.layout.roof_top;
        const LayoutPoint& right = day.layout.roof_right_edge;
        roof->add_line({left.x, left.y}, {top.x, top.y});
        roof->add_line({top.x, top.y}, {right.x, right.y});
    }
    next_return_position = box_ != nullptr ? box_->position() : Vec2D{day.layout.butch_box.x, day.layout.butch_box.y};
}

void House::build_furniture() {
    Scene* s = owning_scene();
    QuilDirector* d = campaign();
    if (s == nullptr || d == nullptr || d->house_inventory == nullptr) return;
    std::vector<int64_t> placed;
    for (const auto& piece : d->house_inventory->pieces())
        if (!piece->room.empty()) placed.push_back(piece->id);
    for (int64_t piece_id : placed) on_new_entity<FurniturePiece>(*s, piece_id);
}

void House::FurnitureMoved() {
    QuilDirector* d = campaign();
    if (d != nullptr && d->house_inventory != nullptr) day.SetFurniture(*d->house_inventory);
}

void House::build_status_panel() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    status_ui = clip_on_new_entity(*this, "HouseStatusUI", kStatusLayer, "the house's status panel");
    if (status_ui != nullptr) status_panel = s->AddComponent<MenuPanel>(status_ui->entity);
    if (status_panel != nullptr) {
        const PooledHandle<House> self(this);
        end_day_button = status_panel->register_button("depart", text_of("HOUSE_BUTTON_ENDDAY"), [self] {
            if (House* h = self.get()) h->OnSign();
        });
        if (end_day_button != nullptr) end_day_button->style = "EndDay_Sign";
        if (Button* menu = status_panel->register_button("menu", u"", [self] {
                House* h = self.get();
                if (h == nullptr || h->director == nullptr) return;
                if (pause::PauseMenuScene* p = pause::find_pause_scene(*h->director)) p->toggle_requested = true;
            }))
            menu->hover_scale = 1.5;
        if (swf::DisplayObject* sign = status_ui->find_child("depart")) depart_home = {sign->matrix.tx, sign->matrix.ty};
        if (swf::DisplayObject* ropes = status_ui->find_child("ropes")) ropes_home = {ropes->matrix.tx, ropes->matrix.ty};
    }
    room_stats_ui = clip_on_new_entity(*this, "RoomStatsUI", kTooltipLayer, "the house's room tooltip");
    if (room_stats_ui != nullptr) {
        room_stats_panel = s->AddComponent<MenuPanel>(room_stats_ui->entity);
        room_stats_ui->visible = false;
    }
    for (Camera* c : find_cameras_for_layer(static_cast<const Component*>(this), kStatusLayer)) {
        ui_camera = c;
        break;
    }
}

HouseCat* House::AddCat(int64_t cat_id) {
    Scene* s = owning_scene();
    return s != nullptr ? on_new_entity<HouseCat>(*s, cat_id) : nullptr;
}

HouseCat* House::AddReturningCat(int64_t cat_id) {
    HouseCat* cat = AddCat(cat_id);
    if (cat == nullptr) return nullptr;
    cat->set_position(next_return_position);
    cat->set_facing(-1);
    next_return_position.x += 1.0;
    returned_cats.emplace_back(cat);
    HouseDay::Cat record;
    record.cat_id = cat_id;
    record.x = cat->position().x;
    record.y = cat->position().y;
    record.facing = -1;
    if (cat->present) day.cats.push_back(record);
    return cat;
}

FurnitureEffects House::RoomEffects(FurnitureGrid& room) const { return room.GetEffects(); }

int32_t House::GetFoodStorage() const {
    double storage = 0.0;
    for (const HouseDay::Area& a : day.areas) storage += a.furniture.Get("FoodStorage");
    return int32_t(storage);
}

// The furniture that stores food adds to the house's own hundred.
int32_t House::GetFoodCapacity() const { return 100 + GetFoodStorage(); }

CatPlacementArea* House::FindPlacementAreaAt(Vec2D point) { return placement_area_at(*this, point); }

FurnitureGrid* House::FindRoom(const std::string& name) {
    ComponentListRef<FurnitureGrid> rooms = GetSceneComponents<FurnitureGrid>();
    for (uint32_t i = 0; i < rooms.size(); ++i)
        if (rooms[i] != nullptr && rooms[i]->area_name == name) return rooms[i];
    return nullptr;
}

CatPlacementArea* House::FindPlacementArea(const std::string& name) {
    ComponentListRef<CatPlacementArea> areas = GetSceneComponents<CatPlacementArea>();
    for (uint32_t i = 0; i < areas.size(); ++i)
        if (areas[i] != nullptr && areas[i]->area_name == name) return areas[i];
    return nullptr;
}

bool House::IsEndDayBlocked() const {
    if (night) return false;
    QuilDirector* d = campaign();
    if (d == nullptr) return false;
    if (d->save.GetIntProperty("generated_mercy_strays_today", 0) != 0) return true;
    return d->progression != nullptr && d->progression->house_boss_due();
}

void House::StartHouseRadio() {
    QuilDirector* d = campaign();
    auto* music = FindOrCreateSharedComponent<music::QuilsicController>();
    if (d == nullptr || music == nullptr) return;
    // The radio's songs play on the music's last layer, whatever the run or the title left.
    music->SetMusicLayer(3, -1.0);
    if (d->save.GetBoolProperty("departed_first_real_adventure"))
        music->StartRadio("all", "auto", "begin", 0.5);
    else
        music->StartRadio("tutorial_radio", "catsanova", "songs_only", 0.5);
}

bool House::PlayHouseBossPrepareMusic() {
    QuilDirector* d = campaign();
    if (d == nullptr || d->progression == nullptr || !d->progression->house_boss_due()) return false;
    // While the guide speaks the boss is awaited to the plain waiting music; the boss's own
    // comes once the guide is done (update asks again). A boss fought an odd number of times
    // comes back to its repeat. Either switches at once.
    const dialogue::Tutorial* guide = director != nullptr ? dialogue::campaign_guide(*director) : nullptr;
    boss_music_waits = guide != nullptr && guide->current_sequence != nullptr;
    std::string name = "houseboss_prepare";
    if (!boss_music_waits)
        name += "_" + d->progression->house_boss + (d->progression->house_boss_times_fought % 2 != 0 ? "_repeat" : "_intro");
    if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>()) {
        music->SetMusicLayer(1, kInstantMusicFade);
        music->PlayMusic(name, kInstantMusicFade, false);
    }
    return true;
}

void House::play_sound(const std::string& event) {
    played_sounds.push_back(event);
    if (entity == nullptr || entity->being_destroyed) return;
    if (AudioSource* source = GetOrAddComponent<AudioSource>()) source->play_sound_event(event, 1.0, 1.0, 0.0, false);
}

void House::OnSign() {
    // The tutorial may hold the press back until it has said what the day is for; it holds a
    // party in the box as well as the end of the day.
    if (auto* tutorial = FindSceneComponent<dialogue::HouseTutorialDriver>(); tutorial != nullptr && !tutorial->AllowPassDay())
        return;
    if (box_ != nullptr && box_->depart()) return;
    PassDay();
}

void House::SyncDay() {
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        HouseCat* c = all[i];
        if (c == nullptr) continue;
        HouseDay::Cat* record = day.FindCat(c->cat_id);
        if (record == nullptr) {
            if (!c->present) continue;
            day.cats.push_back(HouseDay::Cat{});
            record = &day.cats.back();
            record->cat_id = c->cat_id;
        }
        record->present = c->present;
        record->departing = c->departing;
        record->x = c->position().x;
        record->y = c->position().y;
        record->draw_order = c->draw_order;
        record->facing = c->facing;
        record->area = -1;
        if (c->area != nullptr) {
            for (size_t a = 0; a < day.areas.size(); ++a) {
                const HouseDay::Area& area = day.areas[a];
                const bool match = c->area->is_room() ? area.kind == HouseDay::AreaKind::Room && area.name == c->area->area_name
                                   : c->area->has_type(ButchBox::kTypeId) ? area.kind == HouseDay::AreaKind::Box
                                                                          : area.kind == HouseDay::AreaKind::Pipe;
                if (match) record->area = int32_t(a);
            }
        }
    }
}

void House::Save() {
    QuilDirector* d = campaign();
    if (d == nullptr || !loaded || !d->open_error.empty()) return;
    SyncDay();
    save_house_state(d->save, day.State(), night);
}

void House::PassDay() {
    if (passing_day) return;
    QuilDirector* d = campaign();
    if (d == nullptr || director == nullptr) return;
    const PooledHandle<House> self(this);
    const PooledHandle<QuilDirector> run(d);
    passing_day = true;
    // A transition already under way drops the request: the day is not passing, and the sign
    // answers again once that transition is over.
    if (!menus::begin_screen_transition(*director, "EndDayTransition", [self, run] {
            if (QuilDirector* q = run.get()) end_of_day_sequence(*q, self.get());
        }, 0.0))
        passing_day = false;
}

void end_of_day_sequence(QuilDirector& d, House* house) {
    if (d.director == nullptr) return;
    Director& director = *d.director;
    HouseDay tomorrow;
    DayEnd end;
    if (house != nullptr && house->loaded) {
        house->SyncDay();
        end = end_day(d, house->day, tomorrow);
        if (!end.committed) Logger::warning("the night could not be saved: the slot keeps the day before", kChannel);
        if (Scene* old = house->owning_scene()) old->destroy_requested = true;
    }
    Scene* next = director.CreateScene("House");
    if (next == nullptr || next->shutting_down) return;
    next->AddComponent<HouseTest>(next->create_entity(), false, true);
    next->inactive = true;
    // Once the night's cards are done the new day comes to life to the house boss's music when
    // one is due, else to the radio.
    menus::InterstitialQueue queue = menus::night_queue(end, house != nullptr && house->night, [next] {
        next->inactive = false;
        if (auto* today = static_cast<House*>(next->first_of_type(House::kTypeId)); today != nullptr && !today->PlayHouseBossPrepareMusic())
            today->StartHouseRadio();
    });
    menus::DoInterstitialsInternal(director, std::move(queue));
}

// The frame's work.

void House::frame_camera(double dt) {
    if (camera == nullptr || camera->transform == nullptr) return;
    AABB box = background != nullptr ? background->get_world_bounds_of_child("bounds") : AABB{};
    box_in_view = false;
    // A drawer of furniture frames the rooms alone: the box and the pipe take no furniture.
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    const HouseDrawerPanel* open = drawers != nullptr ? drawers->open() : nullptr;
    const bool rooms_only = open != nullptr && open->furniture_only;
    ComponentListRef<CatPlacementArea> areas = GetSceneComponents<CatPlacementArea>();
    for (uint32_t i = 0; i < areas.size(); ++i) {
        CatPlacementArea* a = areas[i];
        if (a == nullptr || !a->camera_area || (rooms_only && !a->is_room())) continue;
        const AABB b = a->GetCameraBounds();
        if (box.max_x - box.min_x == 0.0) {
            box = b;
        } else {
            box.min_x = std::min(box.min_x, b.min_x);
            box.max_x = std::max(box.max_x, b.max_x);
            box.min_y = std::min(box.min_y, b.min_y);
            box.max_y = std::max(box.max_y, b.max_y);
        }
        if (a == box_) box_in_view = true;
    }
    if (focused_area != nullptr) {
        box = focused_area->GetCameraBounds();
        box_in_view = focused_area == box_;
    }
    focus_bounds[0] = box.min_x;
    focus_bounds[1] = box.max_x;
    focus_bounds[2] = box.min_y;
    focus_bounds[3] = box.max_y;
    const double z = camera->pixels_per_unit > 0.0 ? camera->pixels_per_unit : HouseTest::kPixelsPerUnit;
    // An open drawer covers the left of the screen: the house is framed in what it leaves free.
    const double w = open != nullptr ? open->camera_shift : 0.0;
    double k = std::max((box.max_x - box.min_x) / (1280.0 / z - w), (box.max_y - box.min_y) / (720.0 / z));
    k = std::clamp(k, 0.5, 3.0);
    const double tx = (box.min_x + box.max_x) / 2.0 - w / 2.0 * k, ty = (box.min_y + box.max_y) / 2.0;
    Transform* t = camera->transform;
    const double f = first_update ? 1.0 : std::min(1.0, 10.0 * dt);
    t->position.x = (1.0 - f) * t->position.x + f * tx;
    t->position.y = (1.0 - f) * t->position.y + f * ty;
    t->position.z = (1.0 - f) * t->position.z;
    t->scale.x = (1.0 - f) * t->scale.x + f * k;
    t->scale.y = (1.0 - f) * t->scale.y + f * k;
    if (first_update) {
        t->previous_position = t->position;
        t->previous_scale = t->scale;
    }
}

void House::muffle_music() {
    auto* music = FindSceneComponent<music::QuilsicController>();
    if (music == nullptr) return;
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    bool muffled = drawers != nullptr && drawers->open() != nullptr && drawers->open()->muffle_music;
    if (director != nullptr) {
        const dialogue::Tutorial* guide = dialogue::campaign_guide(*director);
        muffled = (muffled || (guide != nullptr && guide->current_sequence != nullptr)) && director->GetLiveScene("Cutscene") == nullptr;
    }
    music->filter_type = kMuffleFilterKind;
    music->filter_frequency = kMuffleFrequency;
    music->filter_one_over_q = kMuffleOneOverQ;
    music->filter_mix_target = muffled ? 1.0f : 0.0f;
    music->filter_mix_speed = kMuffleFadePerSecond;
}

void House::listen_to_room() {
    auto* room = focused_area != nullptr && focused_area->is_room() ? static_cast<FurnitureGrid*>(focused_area) : nullptr;
    if (room == heard_room_.get()) return;
    if (FurnitureGrid* before = heard_room_.get()) before->audio_environment = {};
    heard_room_ = PooledHandle<FurnitureGrid>(room);
    if (room != nullptr) {
        room->audio_environment = PooledHandle<AudioCore>(FindOrCreateSharedComponent<AudioCore>());
        room->UpdateReverb();
    } else if (QuilDirector* d = campaign()) {
        // The whole house in view: its own reverb again.
        d->SetReverb("house");
    }
}

CatPlacementArea* House::hovered_area() const {
    if (camera == nullptr) return nullptr;
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    const HouseDrawerPanel* open = drawers != nullptr ? drawers->open() : nullptr;
    const Vec2D mouse = camera->mouse_position();
    // The last area under the pointer wins: the box and the pipe come after the rooms.
    CatPlacementArea* hovered = nullptr;
    ComponentListRef<CatPlacementArea> areas = GetSceneComponents<CatPlacementArea>();
    for (uint32_t i = 0; i < areas.size(); ++i) {
        CatPlacementArea* a = areas[i];
        if (a == nullptr || (open != nullptr && open->furniture_only && !a->is_room())) continue;
        const AABB b = a->GetBounds();
        if (mouse.x >= b.min_x && mouse.x <= b.max_x && mouse.y >= b.min_y && mouse.y <= b.max_y) hovered = a;
    }
    return hovered;
}

void House::take_input(CatPlacementArea* hovered) {
    const auto* drawers = FindSceneComponent<HouseDrawerUI>();
    const HouseDrawerPanel* open = drawers != nullptr ? drawers->open() : nullptr;
    if (!first_update && (open == nullptr || !open->house_picking_off)) {
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) {
            // A cat being carried keeps the view it is aimed in: the zoom waits until it is let go.
            const auto* hand = FindSceneComponent<HouseCatClickManager>();
            const bool carrying = hand != nullptr && hand->held_cat != nullptr;
            if (!carrying && controls->zoomin.just_pressed() && hovered != nullptr && hovered->click_focusable)
                focused_area = hovered;
            if (controls->zoomout.just_pressed()) focused_area = nullptr;
        }
        // The developer's keys: a fish and a coin at a press, and one a frame while held; a dropping
        // in the room under the pointer at a press.
        QuilDirector* d = campaign();
        if (ControlSet* keys = FindComponentInAnyScene<ControlSet>();
            keys != nullptr && d != nullptr && d->house_inventory != nullptr && debug::developer_keys_allowed(*this)) {
            const auto repeats = [](Control& key) { return key.just_pressed() || (key.is_down() && key.held_at_least(0.5)); };
            if (repeats(keys->get_key_control('f'))) ++d->house_inventory->house_food;
            if (repeats(keys->get_key_control('c'))) ++d->house_inventory->house_gold;
            if (keys->get_key_control('p').just_pressed() && hovered != nullptr && hovered->is_room()) hovered->SpawnPoop();
        }
    }
    // A drawer that is open leaves only a room to look at.
    if (open != nullptr && focused_area != nullptr && !focused_area->is_room()) focused_area = nullptr;
}

void House::update() {
    if (!loaded) return;
    // While the build menu is open the layout's own clips show the house's blueprint, their
    // second frame.
    if (const auto* building = FindSceneComponent<FurnitureBuildingUI>())
        for (Renderer* r : {background, foreground})
            if (swf::MovieClip* clip = r != nullptr ? r->get_movieclip() : nullptr) clip->gotoAndStop(building->menu_open ? 1 : 0);
    if (boss_music_waits && director != nullptr) {
        const dialogue::Tutorial* guide = dialogue::campaign_guide(*director);
        if (guide == nullptr || guide->current_sequence == nullptr) PlayHouseBossPrepareMusic();
    }
    muffle_music();
    CatPlacementArea* hovered = hovered_area();
    take_input(hovered);
    frame_camera(scaled_dt());
    listen_to_room();
    first_update = false;
    // What the runs unlocked is told at home, one popup at a time, and the game is saved with it
    // told; until then the guide keeps quiet.
    if (FindSceneComponent<HouseZoomer>() == nullptr) {
        if (QuilDirector* d = campaign(); d != nullptr && d->progression != nullptr && !d->progression->pending_popups.empty())
            if (d->progression->ShowPendingUnlockPopup(false, owning_scene())) d->SaveAtHouse();
        if (store_input_lock) release_store_lock();
    }
    UpdateStatusPanel(focused_area != nullptr ? focused_area : hovered);
}

void House::UpdateStatusPanel(CatPlacementArea* area) {
    QuilDirector* d = campaign();
    if (status_panel == nullptr || d == nullptr) return;
    const int32_t cap = GetFoodCapacity();
    const int32_t food = store_input_lock ? shown_food : d->house_inventory != nullptr ? d->house_inventory->house_food : 0;
    const int32_t gold = store_input_lock ? shown_gold : d->house_inventory != nullptr ? d->house_inventory->house_gold : 0;
    status_panel->set_wtext("food", number(std::min(food, cap)));
    status_panel->set_wtext("foodmax", number(cap));
    status_panel->set_wtext("gold", number(gold));
    const CalendarDate date = d->GetCalendarDate(0);
    status_panel->set_wtext("day", format_house_date(date));
    double appeal = 0.0;
    for (const HouseDay::Area& a : day.areas) appeal += a.furniture.Get("Appeal");
    status_panel->set_wtext("appeal", stat_line("appeal", appeal));
    status_panel->gotoAndStop("season", season_of_month(date.month));
    int32_t count = 0;
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        HouseCat* c = all[i];
        const cats::CatData* data = c != nullptr && c->present ? c->cat() : nullptr;
        if (data != nullptr && !cat_dead(data) && c->area != nullptr) ++count;
    }
    status_panel->set_wtext("cats", number(count));
    const auto* progression = d->progression;
    if (progression == nullptr || progression->house_boss.empty()) {
        status_panel->gotoAndStopLabel("bossicon", "none");
    } else {
        // The boss's own badge when the art has one.
        auto* icon = status_panel->live_renderer() != nullptr
                         ? dynamic_cast<swf::MovieClip*>(status_panel->live_renderer()->find_child("bossicon"))
                         : nullptr;
        swf::set_visible(icon, true);
        status_panel->gotoAndStopLabel("bossicon", icon != nullptr && icon->hasLabel(progression->house_boss) ? progression->house_boss
                                                                                                             : std::string("unknown"));
        const int32_t left = progression->house_boss_countdown;
        strings_database().set_static_replacement_utf8("{amount}", std::to_string(left));
        status_panel->set_wtext("bossicon.countdown", text_of(left == 0   ? "HOUSEBOSS_COUNTDOWN_TODAY"
                                                              : left == 1 ? "HOUSEBOSS_COUNTDOWN_TOMORROW"
                                                                          : "HOUSEBOSS_COUNTDOWN"));
    }
    // The sign: with cats in the box it sends them away, else it ends the day.
    if (end_day_button != nullptr) {
        const int32_t in_box = box_ != nullptr ? box_->occupied() : 0;
        std::u16string label;
        if (in_box == 0) {
            label = text_of("HOUSE_BUTTON_ENDDAY");
            end_day_button->style = "EndDay_Sign";
            if (depart_mode) play_sound("Depart_Sign_Move");
            depart_mode = false;
            if (IsEndDayBlocked()) {
                end_day_button->state = kButtonDisabled;
                label = u"X";
            } else if (end_day_button->state == kButtonDisabled) {
                end_day_button->state = kButtonEnable;
            }
        } else {
            label = progression != nullptr && progression->house_boss_due() ? text_of("HOUSE_BUTTON_DEFEND")
                                                                              : text_of("HOUSE_BUTTON_DEPART");
            end_day_button->style = "Depart_Sign";
            if (!depart_mode) play_sound("Depart_Sign_Move");
            depart_mode = true;
            if (end_day_button->state == kButtonDisabled) end_day_button->state = kButtonEnable;
        }
        if (label != end_day_button->label) {
            end_day_button->label = label;
            end_day_button->refresh_label();
        }
    }
    // The room under the mouse tells what its furniture gives.
    if (room_stats_ui != nullptr && room_stats_panel != nullptr) {
        FurnitureGrid* room = area != nullptr && area->is_room() ? static_cast<FurnitureGrid*>(area) : nullptr;
        const int32_t index = room != nullptr ? day.FindArea(room->area_name) : -1;
        room_stats_ui->visible = room != nullptr && room->show_room_status && index >= 0 && !ui_hidden();
        if (!room_stats_ui->visible) tooltip_on_right = false;
        if (room_stats_ui->visible && camera != nullptr) {
            // The tooltip stands in the world beside its room, at the anchor the room's art marks
            // for each side; it changes sides when the pointer comes onto the anchor it stands
            // at. A room drawn without anchors has the tooltip against its top corner, outside it.
            Renderer* art = room->GetComponent<Renderer>();
            const bool anchored = art != nullptr && art->find_child("tooltip_left") != nullptr && art->find_child("tooltip_right") != nullptr;
            Vec2D at;
            if (anchored) {
                if (!tooltip_on_right && art->mouse_in_bounds_of_child("tooltip_left"))
                    tooltip_on_right = true;
                else if (tooltip_on_right && art->mouse_in_bounds_of_child("tooltip_right"))
                    tooltip_on_right = false;
                at = art->local_to_world({0.0, 0.0}, art->find_child(tooltip_on_right ? "tooltip_right" : "tooltip_left"));
            } else {
                const AABB b = room->GetBounds();
                const double ppu = camera->pixels_per_unit > 0.0 ? camera->pixels_per_unit : 1.0;
                at = {tooltip_on_right ? b.max_x + kRoomTooltipGap / ppu : b.min_x - (kRoomTooltipGap + kRoomTooltipWidth) / ppu, b.max_y};
            }
            if (room_stats_ui->transform != nullptr) {
                room_stats_ui->transform->position = {at.x, at.y, 0.0};
                room_stats_ui->transform->previous_position = room_stats_ui->transform->position;
            }
            HouseDay::Area& a = day.areas[size_t(index)];
            const FurnitureEffects effects = RoomEffects(*room);
            a.comfort = room_comfort(int32_t(room->cats.size()), effects);
            a.discomfort = 1.0 - a.comfort;
            room_stats_panel->set_wtext("stimulation", stat_line("stimulation", effects.Get("Stimulation")));
            room_stats_panel->set_wtext("comfort", stat_line("comfort", std::round(10.0 * a.comfort - 10.0)));
            room_stats_panel->set_wtext("health", stat_line("health", effects.Get("Health")));
            room_stats_panel->set_wtext("evolution", stat_line("evolution", effects.Get("Evolution")));
        }
    }
    if (ui_hidden() && status_ui != nullptr) status_ui->visible = false;
    if (!ui_hidden() && status_ui != nullptr) status_ui->visible = true;
    // The build menu takes the panel's place: the date, the stats and the sign make way for it.
    if (auto* building = FindSceneComponent<FurnitureBuildingUI>(); building != nullptr && status_ui != nullptr)
        for (const char* name : {"datebox", "statsbox", "depart", "ropes"})
            if (swf::DisplayObject* part = status_ui->find_child(name)) {
                if (building->menu_open)
                    part->display_flags &= static_cast<uint8_t>(~swf::kVisible);
                else
                    part->display_flags |= swf::kVisible;
            }
}

void House::late_update() {
    // Draw orders stay dense: a piece or a cat raised by a large number keeps its place on top
    // with the next number, and the orders (saved with the furniture) never climb towards the
    // end of their range however often things are handled. Saves written with large orders come
    // back in the same order and are made dense here.
    renumber_draw_orders(GetSceneComponents<FurniturePiece>(), &FurniturePiece::depth);
    renumber_draw_orders(GetSceneComponents<HouseCat>(), &HouseCat::draw_order);
}

void House::unlocked_update() {
    const double step = 2.0 * scaled_dt();
    depart_slide = std::clamp(depart_slide + (depart_mode && box_in_view ? step : -step), 0.0, 1.0);
}

void House::prerender() {
    // The sign slides over to the box while cats wait in it.
    if (status_ui == nullptr || box_ == nullptr || box_->renderer == nullptr || camera == nullptr || ui_camera == nullptr) return;
    swf::DisplayObject* sign = status_ui->find_child("depart");
    swf::DisplayObject* ropes = status_ui->find_child("ropes");
    if (sign == nullptr) return;
    const Vec2D anchor = box_->renderer->local_to_world({}, box_->renderer->find_child("button_placement"));
    const Vec2D screen = camera->world_to_screen(anchor);
    const double s = depart_slide;
    double e;
    if (s < 0.5) {
        e = (2.0 * s) * (2.0 * s) * (3.5949095 * s - 1.29745475);
    } else {
        const double u = 2.0 * s - 2.0;
        e = u * u * (1.79745475 * u + 1.29745475) + 1.0;
    }
    const double x = depart_home.x * (1.0 - e) + screen.x * e, y = depart_home.y * (1.0 - e) + screen.y * e;
    sign->matrix.tx = float(x);
    sign->matrix.ty = float(y);
    if (ropes != nullptr) {
        ropes->matrix.tx = float(ropes_home.x - depart_home.x + x);
        ropes->matrix.ty = float(ropes_home.y - depart_home.y + y);
    }
}

}  // namespace brennic::house
