/*
 * Builds a scene in 3D or 2D form around one particle emitter and lets ImGui widgets, mouse and
 * keys change it while it runs. The setup creates the render core, cameras and backdrop, then the
 * particle core for the mode's definitions file, and the emitter last. After that, update()
 * handles reloads and moves the emitter, while build_gui() turns the widgets into calls to the
 * same setters other code can use. The two sides meet in shared fields: the widgets set the fake
 * velocity and the zip flag, and place_emitter() reads them. Pointers such as core and emitter
 * stay null when setup stops early, so the later methods test them before use.
 */
#include "game/view/particles/ParticleEditor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatShaders.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/particles/GameParticleScripts.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::particles {

namespace {

// Size of the render core in both modes, and the end of the layer ranges given to the cameras.
constexpr int32_t kLayerCount = 48;
constexpr int32_t kTextureUnit = 6;
// Must stay below the interface's first layer, 37 in 3D, which the main camera hides.
constexpr int32_t kDistortionPassLayer = 34;
// The battle's zoom, 35 times the square root of 5 pixels a unit, and the house's 30.
constexpr double kZoom3D = 78.26237921249265;
constexpr double kZoom2D = 30.0;

// Passes null through, so a creation call can be wrapped directly and its result still tested by
// the caller.
Renderer* moved_to(Renderer* r, int32_t layer) {
    if (r != nullptr) r->set_layer(layer);
    return r;
}

}  // namespace

// Returns null when there is no shell or the shell lacks the clip, so callers that go on to
// position the result must test it.
Renderer* ParticleTest::backdrop(const char* clip, int32_t draw_layer) {
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // A data folder without the editor's own art still shows the particles.
    if (shell == nullptr || !shell->has_symbol(clip)) {
        Logger::warning(std::string("particle editor: the art has no clip \"") + clip + "\"", "particles");
        return nullptr;
    }
    return moved_to(CreateSceneComponent<Renderer>(std::string(clip)), draw_layer);
}

void ParticleTest::palette_drawing() { battlescene::use_palette_material(director != nullptr ? director->context.shell : nullptr); }

// three_d is stored before the setup runs because build_gui() and place_emitter() branch on it for
// the rest of the component's life.
void ParticleTest::init(bool three_d_mode) {
    three_d = three_d_mode;
    if (three_d)
        init_3d();
    else
        init_2d();
}

// The order matters here: the distortion camera needs its render texture before the post-process
// material can use it, and the cameras must exist before the shaders and the grid centring use
// them.
void ParticleTest::init_3d() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    RenderCore* render = s->AddComponent<RenderCore>(s->create_entity(), kLayerCount);
    if (render != nullptr) {
        render->default_layer = 25;
        render->pixels_per_unit = kZoom3D;
    }
    distortion_camera = CreateSceneComponent<Camera>();
    main_camera = CreateSceneComponent<Camera>();
    if (main_camera == nullptr || distortion_camera == nullptr) return;
    main_camera->set_main();
    if (main_camera->transform != nullptr) main_camera->transform->scale = {1.15, 1.15};
    // Layers from 37 up belong to the interface camera made below. Layers 3 and 1 hold distortion
    // particles, which should bend the picture and not appear in it themselves.
    main_camera->hide_layers(37, kLayerCount);
    for (int32_t hidden_layer : {3, 1, 29}) main_camera->hide_layer(hidden_layer);
    // Hiding the whole range first leaves this camera with exactly layers 3 and 1, the two that
    // the main camera was just told to skip.
    distortion_camera->hide_layers(0, kLayerCount);
    for (int32_t shown_layer : {3, 1}) distortion_camera->show_layer(shown_layer);
    // Creates the target that set_texture() hands to the distortion material further down, so it
    // has to come first.
    distortion_camera->render_to_texture(0.25, -1, true);
    if (render != nullptr) {
        render->get_layer(1)->mode = 2;
        render->get_layer(1)->sort_by_transform_depth();
    }
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // The picture bent by what the distortion camera drew; only while it drew anything.
    if (Material* distortions = shell != nullptr ? shell->material("distortions", "abberated_distortion_postprocess.shader") : nullptr) {
        if (PostProcessEffect* e = main_camera->add_post_process(distortions, kDistortionPassLayer)) {
            // The condition is kept by the effect and runs later, so it holds a pooled handle by
            // value. If the camera has gone by then, get() gives null and the effect is skipped.
            const PooledHandle<Camera> seen(distortion_camera);
            e->condition = [seen] {
                const Camera* c = seen.get();
                return c != nullptr && c->drew_content;
            };
        }
        distortions->set_texture("distortion", distortion_camera->render_texture, kTextureUnit);
    }
    init_imgui();
    if (Camera* ui = CreateSceneComponent<Camera>()) ui->show_only_layers(37, kLayerCount);
    // If start() already ran with the old layer it is run again, so that whatever it set up
    // follows the new one. Otherwise the normal start will see 42 anyway.
    if (layer != 42) {
        layer = 42;
        if (started) start();
    }
    FindOrCreateSharedComponent<app::QuilControls>();
    CreateSceneComponent<ButtonManager>();
    // The shaders work on the main camera, so this comes after its creation, and nothing is added
    // to an entity that is already being destroyed.
    if (entity != nullptr && !entity->being_destroyed) AddComponent<battlefield::CombatShaders>(main_camera);
    palette_drawing();
    if (render != nullptr) {
        render->get_layer(10)->mode = 1;
        // Layer 25 is the default layer and the one the test cats stand on, and 11 takes the
        // splatters. Sorting by depth lets things nearer the viewer cover those behind them.
        for (int32_t n : {25, 35, 11}) render->get_layer(n)->sort_by_transform_depth();
    }
    if (shell != nullptr) shell->material("chromatic_aberration", "hq_chromatic_aberration.shader");
    if (Renderer* bg = backdrop("AlleyBGTest", 0); bg != nullptr && bg->transform != nullptr) {
        // The offsets are divided by the camera's zoom, with 1 standing in for a zoom of zero to
        // avoid dividing by it. At a zoom of 2, for instance, x becomes -766.05 / 2 = -383.025.
        const double zoom = main_camera->zoom() != 0.0 ? main_camera->zoom() : 1.0;
        bg->transform->position = bg->transform->previous_position = {-766.05 / zoom, 925.4 / zoom, 0.0};
    }
    if (auto* grid = CreateSceneComponent<battlefield::TacticsGrid>()) {
        // The middle of the grid in cells: a grid 10 wide and 10 deep gives (5, 0, 5), which is
        // then projected to the screen to centre the camera.
        const double x = grid->cells.width / 2.0, z = grid->cells.height / 2.0;
        const Vec2D centre = battlefield::battlefield_to_screen({x, 0.0, z});
        if (main_camera->transform != nullptr) main_camera->transform->position = {centre.x, centre.y, 0.0};
        // Copied after the main camera has its scale and position. The distortion texture is laid
        // over the main picture, so the two views have to match or the bending would appear in the
        // wrong place.
        if (distortion_camera->transform != nullptr && main_camera->transform != nullptr)
            distortion_camera->transform->copy_state(*main_camera->transform);
    }
    file_watch.set(kFile3D);
    s->task_pool.start_workers(4);
    core = CreateSceneComponent<ParticleCore>();
    if (core == nullptr) return;
    core->init(kFile3D);
    battlescene::install_iso_particle_drawing(*core, s);
    // Maps layer names to numbers. "distortions" and "sorted_distortions" go to 3 and 1, the
    // layers the distortion camera draws, so changing a number here means changing the cameras'
    // lists above too.
    for (const auto& [name, at] : {std::pair<const char*, int32_t>{"splatters", 11}, {"distortions", 3}, {"sorted_distortions", 1}, {"top", 33}})
        core->render_layers[name] = at;
    particle_name = "test";
    emitter = CreateSceneComponent<ParticleEmitter>(particle_name);
    if (emitter == nullptr) return;
    // Both positions are set, so the emitter has no apparent movement from the origin at the
    // start.
    if (Transform* t = emitter->GetOrAddComponent<Transform>()) t->position = t->previous_position = kEmitterHome;
    if (emitter->entity->being_destroyed) return;
    if (shell != nullptr && shell->has_symbol("EmitterPreview")) s->AddComponent<RendererIso>(emitter->entity, std::string("EmitterPreview"));
    if (auto* shadow = s->AddComponent<battlefield::Shadow>(emitter->entity, std::string("DefaultShadow"))) {
        if (shadow->shadow_renderer != nullptr) shadow->shadow_renderer->stop();
        shadow->size = 0.35;
    }
}

// The 2D counterpart of init_3d(): there is no distortion pass, and the interface begins at layer
// 35, so the main camera's hidden range and the interface camera's range must change together.
void ParticleTest::init_2d() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    RenderCore* render = s->AddComponent<RenderCore>(s->create_entity(), kLayerCount);
    if (render != nullptr) {
        render->default_layer = 22;
        render->pixels_per_unit = kZoom2D;
    }
    main_camera = CreateSceneComponent<Camera>();
    if (main_camera == nullptr) return;
    main_camera->set_main();
    main_camera->hide_layers(35, kLayerCount);
    init_imgui();
    if (Camera* ui = CreateSceneComponent<Camera>()) ui->show_only_layers(35, kLayerCount);
    if (layer != 38) {
        layer = 38;
        if (started) start();
    }
    FindOrCreateSharedComponent<app::QuilControls>();
    CreateSceneComponent<ButtonManager>();
    if (entity != nullptr && !entity->being_destroyed) AddComponent<battlefield::CombatShaders>(main_camera);
    palette_drawing();
    backdrop("ParticleTest2D_BG", 3);
    backdrop("ParticleTest2D_House", 9);
    if (auto* lines = CreateSceneComponent<ParticleLineColliders>()) {
        // Two slopes that meet at (17.5, 26.75). Each runs 21.5 units across and 10.75 up or down,
        // and the shared end point leaves no gap for particles to fall through.
        lines->add_line({-4.0, 16.0}, {17.5, 26.75});
        lines->add_line({17.5, 26.75}, {39.0, 16.0});
    }
    CreateSceneComponent<battlefield::TacticsGrid>();
    if (main_camera->transform != nullptr) {
        main_camera->transform->position = {17.0, 14.0, 0.0};
        main_camera->transform->scale = {1.5, 1.5};
    }
    file_watch.set(kFile2D);
    s->task_pool.start_workers(4);
    core = CreateSceneComponent<ParticleCore>();
    if (core == nullptr) return;
    core->init(kFile2D);
    core->render_layers["background"] = 5;
    core->render_layers["foreground"] = 22;
    particle_name = "Rain";
    emitter = CreateSceneComponent<ParticleEmitter>(particle_name);
    if (emitter == nullptr || emitter->entity->being_destroyed) return;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell != nullptr && shell->has_symbol("EmitterPreview")) s->AddComponent<Renderer>(emitter->entity, std::string("EmitterPreview"));
}

// build_gui() calls this on each pass with the current choice, so the early return is what keeps
// an unchanged name from moving the emitter home and reloading the core again and again.
void ParticleTest::select(const std::string& name) {
    if (name == particle_name) return;
    particle_name = name;
    if (emitter != nullptr) {
        emitter->set_particle(name);
        if (Transform* t = emitter->GetOrAddComponent<Transform>()) t->position = kEmitterHome;
    }
    if (core != nullptr) core->reload();
}

// Only stores the vector; place_emitter() hands it to the emitter on the next update.
void ParticleTest::set_sim_speed(bool on) {
    sim_speed = on;
    sim_velocity = on ? Vec3D{1, 0, 0} : Vec3D{0, 0, 0};
}

// Unlike the fake speed, wind is a global force of the core. Switching it off writes a zero vector
// under the same name and leaves the entry in place.
void ParticleTest::set_sim_wind(bool on) {
    sim_wind = on;
    if (core != nullptr) core->global_forces["Wind"] = on ? Vec3D{1, 0, 0} : Vec3D{0, 0, 0};
}

void ParticleTest::build_gui() {
    ImGui::SetNextWindowSize(ImVec2(200, 100), ImGuiCond_FirstUseEver);
    ImGui::Begin("Select Particle System");
    // A working copy: the list below may change it, and select() compares it with particle_name
    // once the combo is closed.
    std::string chosen = particle_name;
    if (ImGui::BeginCombo("##combo", chosen.c_str())) {
        // Runs only while the combo is open, so the definitions are not requested on frames when
        // the list is hidden.
        const std::shared_ptr<const RukObject> file = core != nullptr ? load_particle_definitions(director, core->path, false) : nullptr;
        if (file != nullptr && file->is_container())
            for (const RukObject& entry : *file) {
                // ImGui derives an item's ID from its label, so an entry without a name could not
                // be a proper item of the list.
                if (entry.name.empty()) continue;
                if (ImGui::Selectable(entry.name.c_str(), entry.name == chosen)) chosen = entry.name;
            }
        ImGui::EndCombo();
    }
    select(chosen);
    if (three_d) {
        ImGui::Checkbox("zip around", &zip_around);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("move emitter around in a circle to test \"inherit velocity\" on smooth motion");
    }
    // The checkbox edits a copy, and the setter then runs whether or not it was clicked, which
    // keeps the flag and the vector in step. The hover test below still refers to this checkbox,
    // since the setter draws nothing.
    bool on = sim_speed;
    ImGui::Checkbox("sim speed", &on);
    set_sim_speed(on);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("pretend emitter has <1, 0, 0> as its velocity (use for testing blood)");
    on = sim_wind;
    ImGui::Checkbox("sim wind", &on);
    set_sim_wind(on);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("pretend wind direction is <1, 0, 0>");
    // Acts only on the frame the box changes, so the swap interval is not set again on each pass.
    // 1 waits for the vertical sync and 0 does not.
    if (ImGui::Checkbox("vsync", &vsync))
        if (menus::ProgramServices* program = director != nullptr ? menus::program_services(*director) : nullptr) program->set_swap_interval(vsync ? 1 : 0);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("turn vsync off (performance testing)");
    ImGui::End();
}

// The mouse button takes precedence over the circling, and the wheel's height change is added
// after either. The fake velocity is passed on last, on each update that gets this far.
void ParticleTest::place_emitter() {
    if (emitter == nullptr || emitter->entity == nullptr) return;
    Transform* t = emitter->GetOrAddComponent<Transform>();
    BasicControls* controls = FindSceneComponent<BasicControls>();
    if (t == nullptr || controls == nullptr) return;
    const bool held = !input_locked && controls->mouse_left.is_down();
    if (held && main_camera != nullptr) {
        const Vec2D mouse = main_camera->mouse_position();
        if (three_d) {
            // The ground point comes back as a pair whose y is the battlefield's z. The emitter's
            // height is left alone, so what the wheel set survives a drag in 3D.
            const Vec2D ground = battlefield::battlefield_ground_from_screen(mouse);
            t->position.x = ground.x;
            t->position.z = ground.y;
        } else {
            t->position = {mouse.x, mouse.y, 0.0};
        }
    } else if (three_d && zip_around) {
        // A circle of radius 5 around the home position, one turn for each 2 units of scaled time.
        // At zip_time 0 the emitter is at x 9.5, z 4.5; at 0.5 it is at x 4.5, z 9.5. The time
        // stands still while the mouse holds the emitter, so the circle resumes where it left off.
        zip_time += scaled_dt();
        t->position.x = kEmitterHome.x + 5.0 * std::cos(M_PI * zip_time);
        t->position.z = kEmitterHome.z + 5.0 * std::sin(M_PI * zip_time);
    }
    if (!input_locked) t->position.y += 0.1 * controls->mouse_wheel.vector().y;
    emitter->added_velocity = sim_velocity;
}

void ParticleTest::update() {
    if (run_frame_in_update) run_imgui_frame();
    Scene* s = owning_scene();
    if (s == nullptr) return;
    BasicControls* controls = FindSceneComponent<BasicControls>();
    // The controls are made on demand. place_emitter() looks them up again in the scene and gives
    // up without them, so this has to come before it.
    if (controls == nullptr) controls = s->AddComponent<BasicControls>(s->create_entity());
    if (controls == nullptr) return;
    const bool reload_key = !input_locked && controls->get_raw_control(kScancodeR).just_pressed();
    // The key is tested first and the file in the else branch, so one update causes at most one
    // reload.
    if (reload_key) {
        if (core != nullptr) core->reload();
    } else if (file_watch.changed()) {
        if (core != nullptr) core->reload();
    }
    place_emitter();
    if (three_d && !input_locked && controls->get_raw_control(kScancodeC).just_pressed()) crowd_with_cats();
}

// The old cats go before the art is checked, so a missing "CatTest" clip leaves the scene with no
// cats.
void ParticleTest::crowd_with_cats() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    {
        // The inner block ends the hold on the component list before new cats are added to the
        // same scene below.
        ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (cats[i] != nullptr && !cats[i]->destroyed) cats[i]->destroy_entity();
    }
    // The 100 cells of a 10 by 10 square are shuffled and the first kCrowd taken, which gives
    // different cells without retrying. kCrowd must therefore not exceed 100.
    std::vector<iVec2D> cells;
    for (int32_t i = 0; i < 10; ++i)
        for (int32_t j = 0; j < 10; ++j) cells.push_back({i, j});
    random_shuffle(cells, thread_random);
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol("CatTest")) {
        Logger::warning("particle editor: the art has no clip \"CatTest\"", "particles");
        return;
    }
    for (int32_t n = 0; n < kCrowd; ++n) {
        Entity* e = s->create_entity();
        auto* r = s->AddComponent<RendererIso>(e, std::string("CatTest"));
        if (r == nullptr) continue;
        // A crowd of strangers: each cat its own random looks.
        if (auto* parts = s->AddComponent<cats::CatParts>(e)) parts->init_default(std::string());
        if (auto* shadow = s->AddComponent<battlefield::Shadow>(e, std::string("DefaultShadow")))
            if (shadow->shadow_renderer != nullptr) shadow->shadow_renderer->stop();
        r->set_layer(25);
        // Layer 1 is drawn by the distortion camera, so the cats also take part in the
        // depth-sorted distortion layer besides being visible on layer 25.
        r->extra_layers.push_back(1);
        r->stop();
        // A random starting point, so the stopped cats do not share one pose.
        if (r->display != nullptr) r->display->advance(random_double(0.0, 100.0, thread_random));
        if (r->transform != nullptr) {
            // The half unit puts a cat in the middle of its cell: cell (3, 7) gives x 3.5 and z
            // 7.5.
            r->transform->position = r->transform->previous_position = {cells[size_t(n)].x + 0.5, 0.0, cells[size_t(n)].y + 0.5};
            r->transform->flip.x = random_sign(thread_random);
        }
    }
}

void open_particle_editor(Director& director, bool three_d_mode) {
    Scene* scene = director.CreateScene("ParticleTest");
    if (scene == nullptr) return;
    scene->AddComponent<ParticleTest>(scene->create_entity(), three_d_mode);
}

}  // namespace brennic::particles
