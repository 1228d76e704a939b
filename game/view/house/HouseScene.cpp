// The house's scene host and the director's house-scene set-up.
#include "game/view/house/HouseScene.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/effects/FilmLook.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/HouseBackground.h"
#include "game/view/house/HouseCommands.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/menus/Menus.h"
#include "util/ruk/RukObject.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// Builds and dresses the house's scene. `open_house_scene` adds a `HouseTest`, whose `init` sets
// up the layers, the cameras and the `House`, then the environment art, the weather and the
// console command. The small date functions turn a month and a year into frame labels, and
// `SetBlueprintMode` puts those labels on the art. The order in `init` matters: the weather and
// the date must have settled the member `sky_label` before `SetBlueprintMode` shows it. Parts that
// cannot be made stay null, so later steps test each pointer before using it.
constexpr const char* kSeasons[4] = {"spring", "summer", "autumn", "winter"};
constexpr int32_t kVignetteLayer = 28;

// Gives the component an entity of its own, passing the arguments on to `AddComponent`. Null when
// the scene is shutting down or no entity could be made, so callers test the result.
template <class T, class... Args> T* scene_entity_with(Scene& s, Args&&... args) {
    if (s.shutting_down) return nullptr;
    Entity* e = s.create_entity();
    return e != nullptr ? s.AddComponent<T>(e, std::forward<Args>(args)...) : nullptr;
}

// Art that the loaded files lack costs a warning and leaves a null renderer; the rest of the scene
// is still built.
Renderer* environment(Scene& s, const char* clip, int32_t layer) {
    Shell* shell = s.director != nullptr ? s.director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(clip)) {
        Logger::warning(std::string("the house has no art named \"") + clip + "\" in the loaded files; not drawn", "House");
        return nullptr;
    }
    Renderer* r = scene_entity_with<Renderer>(s, std::string(clip));
    if (r != nullptr) r->set_layer(layer);
    return r;
}

// A clip without the label keeps the frame it is on.
void show_label(Renderer* r, const std::string& label) {
    if (r == nullptr) return;
    swf::MovieClip* clip = r->get_movieclip();
    if (clip != nullptr && clip->hasLabel(label)) clip->gotoAndStopLabel(label);
}

}  // namespace

int32_t season_of_month(int32_t month) {
    // December, January and February are winter: 11, 0 and 1 give 3. Of the rest, 2 to 4 give 0, 5
    // to 7 give 1 and 8 to 10 give 2.
    if (month <= 1 || month == 11) return 3;
    if (month <= 4) return 0;
    if (month <= 7) return 1;
    return 2;
}

// The clamp keeps the index inside the table: -1 reads as spring and 9 as winter.
const char* season_name(int32_t season) { return kSeasons[std::clamp(season, 0, 3)]; }

// The first match wins: night hides the boss's dusk, the dusk hides the weather, and the weather
// replaces the plain season. Month 6 with none of them gives "day_summer".
std::string sky_label(int32_t month, const std::string& weather_frame, bool night, bool boss_today) {
    if (night) return "night";
    if (boss_today) return "sunset";
    if (!weather_frame.empty()) return weather_frame;
    return std::string("day_") + season_name(season_of_month(month));
}

int32_t tree_stage(int32_t year, int32_t month) {
    const int32_t season = season_of_month(month);
    // The winter's first months count with the year it began in, or the tree would grow in
    // January and shrink back in March.
    const int32_t winter_year = month <= 1 ? year - 1 : year;
    // The date is counted in seasons, less one so that the step falls in summer. Year 1, month 3:
    // (4 + 0 - 1) / 4 + 1 = 1; month 5: (4 + 1 - 1) / 4 + 1 = 2. January of year 2 counts as year
    // 1's winter, (4 + 3 - 1) / 4 + 1 = 2, and so keeps the stage. From the summer of year 3 on
    // the clamp holds it at 4.
    return std::clamp((4 * winter_year + season - 1) / 4 + 1, 1, 4);
}

void HouseTest::init(bool night, bool skip_boss_music) {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    if (auto* core = scene_entity_with<RenderCore>(*s, kLayerCount)) {
        core->pixels_per_unit = kPixelsPerUnit;
        core->y_sign = -1;
        core->default_layer = House::kCatLayer;
        for (int32_t layer : {42, 11, 12, 13, 17}) core->get_layer(layer)->sort_by_transform_depth();
        core->get_layer(kHeightSortedLayer)->sort_custom(&house_draws_before, {});
        core->get_layer(kShadowLayer)->mode = 2;
        core->get_layer(kOutlineLayer)->mode = 3;
    }
    main_camera = scene_entity_with<Camera>(*s);
    if (main_camera != nullptr) {
        main_camera->set_main();
        // Layers 32 to 47 are kept out of the world's view. The vignette's layer, 28, lies below
        // that range and stays visible here.
        main_camera->hide_layers(32, kLayerCount - 1);
        main_camera->hide_layer(1);
        main_camera->hide_layer(2);
        main_camera->hide_layer(15);
        if (main_camera->entity != nullptr)
            if (auto* listener = s->AddComponent<AudioListener>(main_camera->entity)) listener->scales = {0.25, 0.25, 1.0};
        if (auto* vignette = scene_entity_with<effects::UnderUIVignette>(*s)) vignette->init(main_camera, kVignetteLayer);
    }
    interface_camera = scene_entity_with<Camera>(*s);
    if (interface_camera != nullptr) {
        interface_camera->set_screen_space({1280.0, 720.0});
        interface_camera->show_only_layers(kInterfaceFirst, kOverlayFirst);
        interface_camera->skip_debug = true;
    }
    // The drawers and what rides on them are laid out in the interface's pixels, so the overlay
    // counts in them too.
    overlay_camera = scene_entity_with<Camera>(*s);
    if (overlay_camera != nullptr) {
        overlay_camera->set_screen_space({1280.0, 720.0});
        overlay_camera->show_only_layers(kOverlayFirst, kOverlayLast);
        overlay_camera->skip_debug = true;
    }
    make_post_process();
    // `House::DoInventoryStoreAnimations` looks this manager up in the scene to block the buttons
    // while gains fly in.
    scene_entity_with<ButtonManager>(*s);
    if (!s->shutting_down) {
        house = scene_entity_with<House>(*s);
        director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
        if (house != nullptr && !house->init(night, skip_boss_music)) {
            // The slot is refused (the director says so); the house shows nothing.
            Logger::log("the house of the slot cannot be shown: " + (d != nullptr ? d->open_error : std::string()), "House");
            // The null `house` is what tells `open_house_scene` that the set-up failed. Returning
            // here also leaves out the environment, the weather and the commands.
            house = nullptr;
            return;
        }
    }
    if (!s->shutting_down) scene_entity_with<HouseCatClickManager>(*s);
    if (!s->shutting_down) scene_entity_with<FurnitureBuildingUI>(*s);
    // The campaign's guide leads the first days in the house.
    if (house != nullptr && director != nullptr)
        if (dialogue::Tutorial* guide = dialogue::campaign_guide(*director)) guide->CreateHouseTutorialDriver(s);
    skybox_renderer = environment(*s, "HouseEnvironmentSkybox", 3);
    background_renderer = environment(*s, "HouseEnvironmentBackground", 7);
    foreground_renderer = environment(*s, "HouseEnvironmentForeground", 23);
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    const director::CalendarDate date = d != nullptr ? d->GetCalendarDate(0) : director::CalendarDate{};
    const bool boss_today = d != nullptr && d->progression != nullptr && d->progression->house_boss_due();
    if ((particles = CreateSceneComponent<ParticleCore>()) != nullptr) {
        particles->init(kParticleFile);
        // The weather's particles are sorted in among the art: 5 lies between the skybox's 3 and
        // the background's 7, and 22 just under the foreground's 23. The names must be in place
        // before `set_up_house_weather` gets the particles.
        particles->render_layers["background"] = 5;
        particles->render_layers["foreground"] = 22;
        particles->render_layers["default"] = 22;
    }
    const RukObject& weather = d != nullptr && d->progression != nullptr ? d->progression->GetHouseWeather() : RukObject::shared_null;
    const std::string weather_frame = set_up_house_weather(*this, weather, particles);
    // The qualification is needed because the member `sky_label` hides the function of that name.
    // Before `::` only namespaces and types are looked up, so the member `house` does not get in
    // the way.
    sky_label = house::sky_label(date.month, weather_frame, night, boss_today);
    // `blueprint_mode` starts out true, so this call passes the early return and sets the first
    // frames of all the art.
    SetBlueprintMode(false);
    if (background_renderer != nullptr && background_renderer->entity != nullptr && !background_renderer->entity->being_destroyed)
        s->AddComponent<BackgroundKaiju>(background_renderer->entity);
    if (d != nullptr && d->view() != nullptr) {
        // The command holds a handle and not `this`, so a call after the host is gone finds null
        // and does nothing.
        const PooledHandle<HouseTest> self(this);
        d->view()->register_command(*this, "noui", 0, [self](std::vector<std::string> args) {
            HouseTest* h = self.get();
            if (h == nullptr) return;
            // One argument sets the state, and a word other than "true" or "false" changes
            // nothing. No argument, or several, toggles it.
            if (args.size() == 1) {
                if (args[0] == "true") h->ui_hidden = true;
                if (args[0] == "false") h->ui_hidden = false;
            } else {
                h->ui_hidden = !h->ui_hidden;
            }
        }, {"true", "false"});
    }
    register_furniture_commands(*this);
}

void HouseTest::SetBlueprintMode(bool on) {
    // Asking for the mode already set does nothing, so such a call does not refresh the frames for
    // a new date or a new `bg_placements_frame`.
    if (on == blueprint_mode) return;
    blueprint_mode = on;
    for (Renderer* r : {skybox_renderer, background_renderer, foreground_renderer}) show_label(r, on ? "blueprint" : sky_label);
    if (background_renderer == nullptr) return;
    const std::string frame = house != nullptr ? house->bg_placements_frame : std::string("small");
    // A missing child, or one that is not a movie clip, casts to null and is passed over.
    for (const char* child : {"fence", "storageplacement", "treeplacement", "kaijubounds"})
        if (auto* clip = dynamic_cast<swf::MovieClip*>(background_renderer->find_child(child)); clip != nullptr && clip->hasLabel(frame))
            clip->gotoAndStopLabel(frame);
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    const director::CalendarDate date = d != nullptr ? d->GetCalendarDate(0) : director::CalendarDate{};
    const int32_t season = season_of_month(date.month);
    const bool night = house != nullptr && house->night;
    // Joins season, time of day and stage: month 6 of year 1 by day gives "summer_day_2".
    const std::string tree = std::string(season_name(season)) + "_" + (night ? "night" : "day") + "_" +
                             std::to_string(tree_stage(date.year, date.month));
    if (auto* clip = dynamic_cast<swf::MovieClip*>(background_renderer->find_child("tree")); clip != nullptr && clip->hasLabel(tree))
        clip->gotoAndStopLabel(tree);
    show_storage_frame();
}

Component* open_house_scene(director::QuilDirector&, Scene& scene, const director::PlaceArgs& args) {
    auto* host = scene_entity_with<HouseTest>(scene, args.flag, false);
    // The host can exist without a house, when its `init` was refused; that too is reported as
    // null.
    if (host == nullptr || host->house == nullptr) return nullptr;
    return host;
}

House* live_house(director::QuilDirector& d) {
    Scene* scene = d.director != nullptr ? d.director->GetLiveScene("House") : nullptr;
    // The lookup by `House::kTypeId` is what makes the static cast valid.
    return scene != nullptr ? static_cast<House*>(scene->first_of_type(House::kTypeId)) : nullptr;
}

}  // namespace brennic::house
