// The battle's set-up, in the order its parts depend on one another: the scene's phase lists order
// components of one class by creation, and the render core orders cameras by creation.
#include "game/view/battlescene/TacticsTest.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdlib>
#include <functional>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Particles/ParticleSystemDepthSorter.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/BattleLookEffects.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/ComponentSystem/Context.h"
#include "brennicswf/util/ScriptBindings.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "game/view/app/QuilControls.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/FactionIds.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatShaders.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/effects/FilmLook.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "game/view/battlefield/CombatObjects.h"
#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "game/view/battlefield/TileArt.h"
#include "game/view/battlefield/WeatherArt.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/view/cats/Flasher.h"
#include "game/view/dialogue/Tutorial.h"
#include "resource_manager/FolderListing.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlescene {

namespace {

// Layers the main camera leaves to the texture cameras (or to nobody: 2 and 29).
constexpr int32_t kMainCameraHidden[] = {29, 22, 24, 21, 1, 2, 23, 3};
// Layers sorted by the Transform's depth, in the order they are set.
constexpr int32_t kDepthSortedLayers[] = {11, 7, 5, 6, 8, 13, 19, 28, 25, 21, 1, 2, 23, 10, 20};
constexpr int32_t kLateDepthSortedLayers[] = {35, 36, 41};
constexpr int32_t kReflectionLayer = 21;
// The unit every texture that the battle hands a material of its passes is bound to.
constexpr int32_t kMaterialTextureUnit = 6;

// The battle's projection as the particle systems take it (column-major 4 x 4).
void iso_projection_matrix(float (&m)[16]) {
    const double inv_sqrt5 = 1.0 / std::sqrt(5.0);
    for (float& v : m) v = 0.0f;
    m[0] = static_cast<float>(2.0 * inv_sqrt5);
    m[1] = static_cast<float>(inv_sqrt5);
    m[5] = 1.0f;
    m[8] = static_cast<float>(-2.0 * inv_sqrt5);
    m[9] = static_cast<float>(inv_sqrt5);
    m[10] = 1.0f;
    m[15] = 1.0f;
}

// The particle definition's wishes for a renderer it is drawn through.
void apply_particle_renderer_data(RendererIso& renderer, const ParticleSystemData& data) {
    const RukObject& source = data.source ? *data.source : RukObject::shared_null;
    const RukObject& bias = source.child("depth_bias");
    const double b = bias.get_number_or(0.0);
    renderer.depth_offset = {b, 0.0, b};
    if (source.child("unlit").get_bool_or(false)) renderer.tag |= 1;
}

// The console's "refresh_turns" (its arguments ignored): the turns still waiting in the round
// are skipped, so the round ends once the running turn has.
void tactics_register_turn_commands(TurnControl& control) {
    for (Scene* s : control.director->scenes) {
        auto* console = static_cast<DebugConsole*>(s->first_of_type(DebugConsole::kTypeId));
        if (console == nullptr) continue;
        const PooledHandle<TurnControl> self(&control);
        console->register_command(&control, "refresh_turns", 0, [self](std::vector<std::string>) {
            if (TurnControl* c = self.get()) c->RefreshTurns();
        });
        break;
    }
}

}  // namespace

void install_iso_particle_drawing(ParticleCore& core, Scene* battle) {
    // Particles are iso art of the scene, drawn with what their definition asks.
    core.particle_renderer_factory = [battle](const std::string& clip, const ParticleSystemData& data) -> Renderer* {
        if (battle == nullptr || battle->shutting_down) return nullptr;
        auto* r = battle->AddComponent<RendererIso>(battle->create_entity(), clip);
        if (r) apply_particle_renderer_data(*r, data);
        return r;
    };
    core.system_renderer_factory = [](Entity* on, const ParticleSystemData& data) -> Renderer* {
        if (on == nullptr || on->being_destroyed || on->scene == nullptr) return nullptr;
        auto* r = on->scene->AddComponent<RendererIso>(on);
        if (r == nullptr) return nullptr;
        init_particle_container_renderer(*r);
        if (!on->GetComponent<ParticleSystemDepthSorter>()) on->scene->AddComponent<ParticleSystemDepthSorter>(on);
        apply_particle_renderer_data(*r, data);
        return r;
    };
    core.emitter_offset_function = [](Entity* on) -> Vec3D {
        RendererIso* r = on ? on->GetComponent<RendererIso>() : nullptr;
        return r ? r->child_world_position("particle_origin", {0.0, 0.0, 0.0}) : Vec3D{0.0, 0.0, 0.0};
    };
    iso_projection_matrix(core.default_projection);
}

TacticsTest::~TacticsTest() {
    if (registered_ && entity && entity->scene) set_battle_scene_record(*entity->scene, nullptr);
}

Vec2D TacticsTest::centre_for_grid(uint32_t width, uint32_t depth) {
    return iso_project({width / 2.0, 0.0, depth / 2.0});
}

void TacticsTest::init(std::string level, bool autoplay_flag, bool fast_mode_flag, bool random_ai_flag) {
    Scene* battle = owning_scene();
    if (battle == nullptr) return;
    set_battle_scene_record(*battle, this);
    registered_ = true;
    // The clips raise the hits: they play in the fixed steps, so the frame rate never changes
    // what happens or when.
    battle->unlocked_in_fixed_steps = true;
    // Nothing of the picture or the sound is made for a battle nobody will see or hear; the
    // rest keeps its order, so the same seed gives the same battle both ways.
    const bool drawn = director == nullptr || !director->context.headless;
    // The content is the director's, read at start.
    level_name = std::move(level);
    // The combat sounds, reloaded when their file changes; loaded once for every battle.
    if (drawn)
        if (AudioCore* audio = FindOrCreateSharedComponent<AudioCore>()) {
            audio->watch_set_files = true;
            audio->LoadSoundEffectSet("combat_sfx.ruk", true, false);
        }
    // The listener stands up and to the left of the board, looking across it.
    if (drawn)
        if (auto* listener = CreateSceneComponent<AudioListener>()) {
            if (auto* at = listener->GetOrAddComponent<Transform>()) at->position = {-5.0, 5.0, -5.0};
            listener->angles.y = 45.0;
        }
    autoplay = autoplay_flag;
    fast_mode = fast_mode_flag;
    random_ai = random_ai_flag;
    if (drawn) {
        render_core = CreateSceneComponent<RenderCore>(kLayerCount);
        if (render_core) {
            render_core->default_layer = kDefaultLayer;
            render_core->pixels_per_unit = kZoom;
            render_core->y_sign = -1;
        }
        create_cameras();
        create_shadow_materials();
    }
    // The controls outlive battles; the buttons are the battle's.
    if (drawn) {
        FindOrCreateSharedComponent<app::QuilControls>();
        CreateSceneComponent<ButtonManager>();
    }
    // Over the middle of a 10 x 10 board until the level is loaded.
    if (main_camera && main_camera->transform) {
        const Vec2D first = iso_project({5.0, 0.0, 5.0});
        main_camera->transform->position = {first.x, first.y, 0.0};
    }
    // The materials of the liquids, the ground and the full-screen effects, with their clocks.
    if (drawn && main_camera) AddComponent<battlefield::CombatShaders>(main_camera);
    // One shake per battle, wherever it lives.
    const bool shaking = FindSceneComponent<ScreenShake>() != nullptr ||
                         (director && director->shared_scene && director->shared_scene->first_of_type(ScreenShake::kTypeId));
    if (drawn && !shaking)
        if (auto* shake = CreateSceneComponent<ScreenShake>()) shake->init(true);
    // Headless, the core stays, spawning nothing, for the rules that ask it for systems.
    set_up_particles(!drawn);
    if (drawn) create_palette_material();
    set_up_layers();
    // The tileset's objects and ambient particles.
    if (director) spawn_tileset_objects(content::tileset_content().tilesets.child(content::current_tileset(director->context)));
    if (drawn) {
        create_battlefield_effects();
        create_outline_effects();
    }
    // The overlay of cell marks; a battle that skips its presentation draws none.
    if (drawn)
        if (auto* game_ui = CreateSceneComponent<battleui::ImmediateModeGameUI>()) game_ui->disabled = fast_mode;
    if (drawn) create_background();
    create_battle_components();
    centre_cameras();
    // The player plays the battle through its interface, whose buttons find the cameras
    // made above; a battle that skips its presentation shows none.
    if (drawn && !fast_mode && director != nullptr && battleui::battles_have_interface(*director))
        battleui::attach_battle_interface(*battle);
    // The campaign's guide explains the fights of the tutorial act (and one later fight).
    if (director != nullptr)
        if (dialogue::Tutorial* guide = dialogue::campaign_guide(*director)) guide->CreateCombatTutorialDriver(battle);
    // A battle sounds like one, then its console commands, owned by this battle.
    // A battle opened without a campaign (the developer's) takes the preset from its tileset; a
    // battle played headless has no audio to set, and makes none.
    if (director != nullptr) {
        if (director::QuilDirector* campaign = director::QuilDirector::live(*director))
            campaign->SetReverb("battle");
        else if (auto* core = director->shared_scene != nullptr
                                  ? static_cast<AudioCore*>(director->shared_scene->first_of_type(AudioCore::kTypeId))
                                  : nullptr)
            core->SetReverb(content::tileset_content()
                                .tilesets.child(content::current_tileset(director->context))
                                .child("reverb")
                                .child("battle"));
    }
    register_battle_commands(*this);
}

void TacticsTest::create_battlefield_effects() {
    Shell* shell = director ? director->context.shell : nullptr;
    if (main_camera == nullptr) return;
    // The tileset's own pass over the battlefield, when it names one; ahead of the vignette.
    if (shell != nullptr) {
        const std::string effect = content::TilesetEntry(director->context, "battlefield_postprocess_effect", "auto");
        if (effect != "battlefield_postprocess_effect")
            if (Material* m = shell->material(effect, "")) main_camera->add_post_process(m, kRefractionPassLayer);
    }
    if (auto* vignette = CreateSceneComponent<effects::UnderUIVignette>()) vignette->init(main_camera, kRefractionPassLayer);
    if (shell == nullptr) return;
    // The picture bent by what the distortion camera drew; only while it drew anything.
    if (Material* distortions = shell->material("distortions", "abberated_distortion_postprocess.shader")) {
        if (PostProcessEffect* e = main_camera->add_post_process(distortions, kRefractionPassLayer)) {
            const PooledHandle<TacticsTest> self(this);
            e->condition = [self] {
                const TacticsTest* t = self.get();
                return t && t->distortion_camera && t->distortion_camera->drew_content;
            };
        }
        distortions->set_texture("distortion", distortion_camera->render_texture, kMaterialTextureUnit);
    }
    // The cursor hides behind what the clip camera drew: the characters in front of the one under it.
    // Its fills read the bitmap atlas and the gradient ramp as every fill material does: left on
    // unit 0 beside the clip texture, the samplers clash and the pip draws nothing.
    if (Material* clipped = shell->material("clipped_cursor", "default_full_clipped.shader")) {
        set_current_material(clipped);
        clipped->set_texture("cliptexture", clip_camera->render_texture, kMaterialTextureUnit);
        swf::bitmap_fill_atlas().bind_textures(*clipped);
        swf::bind_gradient_texture(*clipped);
    }
}

void TacticsTest::create_outline_effects() {
    Shell* shell = director ? director->context.shell : nullptr;
    if (shell == nullptr || outline_camera == nullptr || main_camera == nullptr) return;
    // The passes run only while the outline camera drew something: the shown character.
    const PooledHandle<TacticsTest> self(this);
    const auto while_outlined = [self] {
        const TacticsTest* t = self.get();
        return t && t->outline_camera && t->outline_camera->drew_content;
    };
    constexpr uint8_t kReplace = 16;
    constexpr int32_t kCompositeLayer = 26;
    Material* blur_x = shell->material("ol_blur_x", "variable_piecewise_glow.shader");
    Material* blur_y = shell->material("ol_blur_y", "variable_piecewise_glow.shader");
    if (blur_x && blur_y) {
        blur_x->set_vec2f("axis", 1.0f, 0.0f);
        blur_x->set_float("radius", 20.0f);
        blur_x->set_float("alpha_cutoff", 0.75f);
        blur_y->set_vec2f("axis", 0.0f, 1.0f);
        blur_y->set_float("radius", 20.0f);
        blur_y->set_float("alpha_cutoff", 0.0f);
        if ((outline_blur_effect = outline_camera->add_post_process_passes({blur_x, blur_y}, kOutlineLayer))) {
            outline_blur_effect->blend_mode = kReplace;
            outline_blur_effect->condition = while_outlined;
        }
    }
    if (Material* glow = shell->material("composite_outlines", "composite_glow.shader")) {
        glow->set_texture("framebuf", outline_camera->render_texture, kMaterialTextureUnit);
        glow->set_vec4f("glow_color", 1.0f, 1.0f, 1.0f, 1.0f);
        glow->set_float("glow_strength", 100.0f);
        if ((outline_glow_effect = main_camera->add_post_process(glow, kCompositeLayer))) {
            outline_glow_effect->needs_source = false;
            outline_glow_effect->condition = while_outlined;
        }
    }
    std::tie(jump_flood_init_effect, jump_flood_composite_effect) =
        add_jump_flood_outline(*shell, *outline_camera, *main_camera, kOutlineLayer, kCompositeLayer, while_outlined);
}

std::pair<PostProcessEffect*, PostProcessEffect*> TacticsTest::add_jump_flood_outline(Shell& shell, Camera& outline_camera,
                                                                                     Camera& main_camera, int32_t init_slot,
                                                                                     int32_t composite_slot,
                                                                                     const std::function<bool()>& condition) {
    constexpr uint8_t kReplace = 16;
    PostProcessEffect* init_effect = nullptr;
    PostProcessEffect* composite_effect = nullptr;
    if (Material* init = shell.material("jumpflood_init", "jump_flood_init.shader")) {
        init->set_float("alpha_cutoff", 0.75f);
        if ((init_effect = outline_camera.add_post_process(init, init_slot))) {
            init_effect->blend_mode = kReplace;
            init_effect->condition = condition;
        }
    }
    if (Material* composite = shell.material("jumpflood_composite", "jump_flood_composite.shader")) {
        composite->set_texture("framebuf", outline_camera.render_texture, kMaterialTextureUnit);
        if ((composite_effect = main_camera.add_post_process(composite, composite_slot))) {
            composite_effect->needs_source = false;
            composite_effect->condition = condition;
        }
    }
    return {init_effect, composite_effect};
}

double TacticsTest::outline_radius(int32_t render_width, bool jump_flood) {
    const double r = render_width / kViewWidth * (jump_flood ? 3.5 : 4.0);
    return jump_flood ? r : r + 0.5;
}

std::vector<int32_t> TacticsTest::jump_flood_steps(double radius) {
    const int32_t n = static_cast<int32_t>(std::ceil(std::log2(std::ceil(radius + 1.0))));
    std::vector<int32_t> steps;
    for (int32_t k = std::max(n, 0); k >= 0; --k) steps.push_back(1 << k);
    return steps;
}

std::array<float, 4> TacticsTest::outline_colour(int32_t faction) {
    const auto f = static_cast<int16_t>(std::clamp(faction, -1, 32767));
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    if (f != characters::faction_id::birds && Faction::AreEnemies(characters::faction_id::allies, f))
        colour = {203.0f / 255.0f, 112.0f / 255.0f, 112.0f / 255.0f, 1.0f};
    if (Faction::AreAllied(characters::faction_id::allies, f)) colour = {129.0f / 255.0f, 203.0f / 255.0f, 112.0f / 255.0f, 1.0f};
    return colour;
}

namespace {

// The rectangle a renderer's art covers on the 1280 x 720 view through a camera, as fractions of
// the view from its bottom left: x0, x1, y0, y1. False when there is no art.
bool art_on_view(RendererIso& r, const Camera& camera, double out[4]) {
    swf::DisplayObject* art = r.display;
    if (art == nullptr) return false;
    const swf::Rect b = art->localBounds();
    const swf::Matrix3x2& own = art->matrix;
    const Matrix4 iso = r.iso_matrix();
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& [x, y] : {std::pair{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmin, b.ymax}, {b.xmax, b.ymax}}) {
        const double ax = own.map_x(x, y), ay = own.map_y(x, y);
        const Vec2D world{iso[0] * ax + iso[4] * ay + iso[12], iso[1] * ax + iso[5] * ay + iso[13]};
        const Vec2D on = camera.world_to_screen(world);
        x0 = std::min(x0, on.x / TacticsTest::kViewWidth);
        x1 = std::max(x1, on.x / TacticsTest::kViewWidth);
        y0 = std::min(y0, 1.0 - on.y / TacticsTest::kViewHeight);
        y1 = std::max(y1, 1.0 - on.y / TacticsTest::kViewHeight);
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return false;
    out[0] = x0;
    out[1] = x1;
    out[2] = y0;
    out[3] = y1;
    return true;
}

void grow(const double r[4], double dx, double dy, double out[4]) {
    out[0] = r[0] - dx;
    out[1] = r[1] + dx;
    out[2] = r[2] - dy;
    out[3] = r[3] + dy;
}

}  // namespace

void TacticsTest::draw_outlines() {
    if (outline_camera == nullptr || main_camera == nullptr || render_core == nullptr || director == nullptr) return;
    Shell* shell = director->context.shell;
    const bool jump_flood = outline_mode != 0;
    const int32_t width = std::max(shell ? shell->render_width() : int32_t(kViewWidth), 1);
    const int32_t height = std::max(shell ? shell->render_height() : int32_t(kViewHeight), 1);
    const double t = jump_flood ? 3.5 : 4.0;
    const double radius = outline_radius(width, jump_flood);
    // Without a shown character the passes keep what they had; nothing is drawn on the outline
    // layer, so they do not run.
    auto* status = FindSceneComponent<battleui::StatusMenu>();
    Character* shown = status ? status->highlighted.get() : nullptr;
    if (shown == nullptr || !shown->is_live() || shown->entity == nullptr) return;
    RendererIso* picture = shown->renderer;
    if (picture == nullptr || !picture->is_live()) return;
    // The status menu puts the picture on the outline layer; under "noui" it does not.
    const std::vector<int32_t>& layers = picture->extra_layers;
    if (std::find(layers.begin(), layers.end(), kOutlineLayer) == layers.end()) return;
    const double f = director->interpolation;
    const auto depth_of = [f](const Transform* at) {
        if (at == nullptr) return 0.0;
        if (f >= 1.0) return at->depth;
        return at->interpolated_full(f)[6];
    };
    const double a = depth_of(picture->transform);
    for (Character* c : battlefield::scene_characters(*this)) {
        if (c == shown || !c->is_live() || c->entity == nullptr) continue;
        RendererIso* r = c->entity->GetComponent<RendererIso>();
        if (r && r->is_live() && depth_of(r->transform) < a) render_core->submit_packet(r, r->transform, kInFrontLayer, r->tag);
    }
    // The cursor's clip camera draws only where the status display's 3D cursor pip is: it is what
    // those characters hide.
    double pip_area[4];
    if (RendererIso* pip = status->pip_3d.get(); pip && pip->is_live() && art_on_view(*pip, *outline_camera, pip_area))
        grow(pip_area, 1.0 / width, 1.0 / height, clip_camera->viewport);
    // The outline's passes cover the shown character.
    double shape[4];
    if (!art_on_view(*picture, *outline_camera, shape)) return;
    const std::array<float, 4> colour = outline_colour(shown->faction);
    double around[4];
    if (jump_flood) {
        const std::vector<int32_t> steps = jump_flood_steps(radius);
        if (jump_flood_composite_effect) grow(shape, (t + 1.0) / kViewWidth, (t + 1.0) / kViewHeight, jump_flood_composite_effect->output_area);
        if (jump_flood_init_effect) {
            const double reach = 4.0 * steps.front();
            grow(shape, reach / width, reach / height, around);
            std::copy(around, around + 4, jump_flood_init_effect->copy_area);
            std::copy(around, around + 4, jump_flood_init_effect->output_area);
            jump_flood_init_effect->passes.resize(std::min<size_t>(jump_flood_init_effect->passes.size(), 1));
            if (shell)
                for (const int32_t step : steps)
                    if (Material* loop = shell->material("jumpflood_loop" + std::to_string(step), "jump_flood_loop.shader")) {
                        loop->set_int("offset", step);
                        jump_flood_init_effect->passes.push_back({loop, 1});
                    }
        }
        if (jump_flood_composite_effect && !jump_flood_composite_effect->passes.empty()) {
            Material* composite = jump_flood_composite_effect->passes.front().material;
            composite->set_float("radius", static_cast<float>(radius));
            composite->set_vec4f("outline_color", colour[0], colour[1], colour[2], colour[3]);
        }
    } else {
        if (outline_blur_effect) {
            for (const PostProcessEffect::Pass& p : outline_blur_effect->passes) p.material->set_float("radius", static_cast<float>(radius));
            grow(shape, (2.0 * t + 2.0) / kViewWidth, (2.0 * t + 2.0) / kViewHeight, around);
            std::copy(around, around + 4, outline_blur_effect->copy_area);
            std::copy(around, around + 4, outline_blur_effect->output_area);
        }
        if (outline_glow_effect) grow(shape, (t + 1.0) / kViewWidth, (t + 1.0) / kViewHeight, outline_glow_effect->output_area);
    }
    for (PostProcessEffect* e : {jump_flood_init_effect, jump_flood_composite_effect})
        if (e) e->enabled = jump_flood;
    for (PostProcessEffect* e : {outline_blur_effect, outline_glow_effect})
        if (e) e->enabled = !jump_flood;
}

void TacticsTest::create_background() {
    if (director == nullptr) return;
    Context& context = director->context;
    std::string name = content::TilesetEntry(context, "combat_background", "auto");
    if (director::QuilDirector* campaign = director::QuilDirector::live(*director); campaign && campaign->node_kind == director::kNodeBoss)
        name = content::TilesetEntry(context, "boss_background_alt", name);
    // Art without the clip draws no background, as a missing clip of any renderer.
    if (context.shell == nullptr || !context.shell->has_symbol(name)) {
        Logger::warning("the battle's background \"" + name + "\" is not in the art: none is drawn");
        return;
    }
    background = CreateSceneComponent<Renderer>(name);
    if (background == nullptr) return;
    background->set_layer(0);
    if (background->transform) background->transform->position = {kBackgroundX, kBackgroundY, 0.0};
    if (swf::DisplayObjectContainer* root = background->get_container()) {
        const PooledHandle<TacticsTest> self(this);
        swf::ScriptBindings& bindings = root->ensureBindings();
        bindings.bind_function("BeginFinalBossZoomout", [self] {
            if (TacticsTest* t = self.get()) t->BeginFinalBossZoomout();
        });
        Director* d = director;
        bindings.bind_function("SetHouseBossBackgroundFrame", [d](swf::MovieClip* clip) { SetHouseBossBackgroundFrame(d, clip); });
    }
    // A tileset's own materials, taken by name (a material of that name, else a new one).
    const auto material_of = [&](const char* entry) -> Material* {
        const std::string m = content::TilesetEntry(context, entry, "auto");
        return m != entry ? context.shell->material(m, "") : nullptr;
    };
    if (auto* extra = dynamic_cast<swf::DisplayObjectContainer*>(background->find_child("extra")))
        if (Material* m = material_of("background_extra_shader")) extra->material_override = m;
    if (Material* m = material_of("background_shader")) background->material = m;
}

void TacticsTest::BeginFinalBossZoomout() {
    zoomout_time = 0.0;
    swf::MovieClip* clip = background ? background->get_movieclip() : nullptr;
    if (clip == nullptr) return;
    // Whole seconds at 60 frames a second until the clip reaches its label.
    zoomout_duration = double((clip->labelFrame("zoomend") - clip->current_frame) / 60);
}

void TacticsTest::SetHouseBossBackgroundFrame(Director* d, swf::MovieClip* clip) {
    if (clip == nullptr) return;
    int32_t frame = 0;
    if (director::QuilDirector* campaign = d ? director::QuilDirector::live(*d) : nullptr; campaign && campaign->progression) {
        const director::GlobalProgressionData& p = *campaign->progression;
        frame = p.house_boss_number_override >= 0 ? p.house_boss_number_override : int32_t(p.beaten_house_bosses.size());
    }
    clip->gotoAndStop(std::min(frame, std::max(0, clip->frameCount() - 1)));
}

void TacticsTest::create_cameras() {
    const auto make = [this] { return CreateSceneComponent<Camera>(); };
    shade_camera = make();
    reflection_camera = make();
    distortion_camera = make();
    outline_camera = make();
    ui_camera = make();
    main_camera = make();
    clip_camera = make();
    if (!shade_camera || !reflection_camera || !distortion_camera || !outline_camera || !ui_camera || !main_camera ||
        !clip_camera)
        return;
    // Every camera took the core's zoom and vertical direction and sees every layer.
    if (ui_camera->transform) {
        ui_camera->set_screen_space({kViewWidth, kViewHeight});
    }
    if (main_camera->transform) main_camera->transform->scale = {kMainCameraScale, kMainCameraScale};
    main_camera->set_main();

    // Numbers past the last layer change nothing.
    constexpr int32_t last = kLayerCount - 1;
    main_camera->hide_layers(37, last);
    for (int32_t layer : kMainCameraHidden) main_camera->hide_layer(layer);
    main_camera->show_layer(41);
    ui_camera->hide_layers(0, 36);
    ui_camera->hide_layer(41);
    const auto texture_camera = [](Camera* c, std::initializer_list<int32_t> layers, double scale, int32_t unit,
                                       bool float_format) {
        c->hide_layers(0, last);
        for (int32_t layer : layers) c->show_layer(layer);
        c->render_to_texture(scale, unit, float_format);
    };
    texture_camera(shade_camera, {kShadeLayer}, 1.0, kShadeTextureUnit, false);
    texture_camera(outline_camera, {24}, 1.0, -1, false);
    texture_camera(clip_camera, {23}, 1.0, -1, false);
    texture_camera(distortion_camera, {3, 1}, 0.25, -1, true);
    texture_camera(reflection_camera, {kReflectionLayer}, 1.0, 5, false);
    reflection_camera->target_width = kReflectionWidth;
    reflection_camera->target_height = kReflectionHeight;
}

void TacticsTest::create_shadow_materials() {
    Shell* shell = director ? director->context.shell : nullptr;
    if (shell == nullptr) return;
    for (const char* name : {"shadow_occluded", "shadow_occluded_spelldissolve"}) {
        Material* m = shell->material(name, std::string(name) + ".shader");
        if (m == nullptr) continue;
        set_current_material(m);
        m->set_int("shaded", kShadeTextureUnit);
        swf::bitmap_fill_atlas().bind_textures(*m);
        swf::bind_gradient_texture(*m);
    }
}

void TacticsTest::create_palette_material() { use_palette_material(director ? director->context.shell : nullptr); }

void use_palette_material(Shell* shell) {
    if (shell == nullptr) return;
    // Whoever asks first makes the material: the cats outside a battle make it with the palettes
    // in the shader, the battle with the same palettes in its map, so their fur looks the same
    // whichever came first.
    Material* m = shell->material("paletted", "paletted_full.shader");
    if (m == nullptr) return;
    set_current_material(m);
    swf::bitmap_fill_atlas().bind_textures(*m);
    swf::bind_gradient_texture(*m);
    m->set_texture("palettemap", shell->texture(TacticsTest::kPaletteTexture), kMaterialTextureUnit);
}

void TacticsTest::set_up_particles(bool spawn_nothing) {
    auto* core = CreateSceneComponent<ParticleCore>();
    if (core == nullptr) return;
    core->init("data/particles.ruk");
    if (fast_mode || spawn_nothing) core->disabled = true;
    for (const auto& [name, layer] : kParticleLayers) core->render_layers[name] = layer;
    install_iso_particle_drawing(*core, owning_scene());
}

void TacticsTest::set_up_layers() {
    if (render_core == nullptr) return;
    const auto layer = [this](int32_t n) { return render_core->get_layer(n); };
    layer(22)->mode = 2;
    layer(1)->mode = 2;
    layer(24)->mode = 3;
    for (int32_t n : kDepthSortedLayers) layer(n)->sort_by_transform_depth();
    // The reflections: iso art drawn upside down below its ground point; nothing else.
    layer(kReflectionLayer)->draw_packet = [](const RenderPacket& packet) {
        if (packet.drawable && packet.drawable->has_type(RendererIso::kTypeId))
            static_cast<RendererIso*>(packet.drawable)->draw_reflection();
    };
    for (int32_t n : kLateDepthSortedLayers) layer(n)->sort_by_transform_depth();
}

void TacticsTest::spawn_tileset_objects(const RukObject& tileset) {
    Scene* battle = owning_scene();
    if (battle == nullptr) return;
    // The battle-wide modifiers that bring critters and objects make them through the view. Set
    // once: battles set up side by side must not write it at the same time.
    static const bool objects_made_by_view = [] {
        battlefield::make_in_combat_object = &battlefield::CreateInstantiatableInCombatObject;
        passives::show_countdown_popup = &battlefield::show_countdown_popup_at;
        passives::add_post_process_effect = &battlefield::add_post_process_effect_to;
        passives::set_eye_weight_targets = &battlefield::set_eye_weight_targets_of;
        install_battle_look_effects();
        return true;
    }();
    (void)objects_made_by_view;
    for (const RukObject& entry : tileset.child("global_objects")) {
        const RukObject& count = entry.child("count");
        // "count" 3 makes three, [2 4] two to four, none one, a mod's billions a thousand.
        // Decoration draws from the visual stream, so a drawn battle stays in step with a
        // headless one.
        const int n = count.get_int_or(1);
        const int hi = count.item(1).get_int_or(n);
        const int lo = count.item(0).get_int_or(n);
        const int made = repetitions(random_int_inclusive(lo, hi, thread_visual_random));
        for (int i = 0; i < made; ++i) CreateInstantiatableInCombatObject(entry.name, *battle, entry);
    }
    for (const RukObject& name : tileset.child("global_particles")) {
        auto* emitter = CreateSceneComponent<ParticleEmitter>();
        if (emitter == nullptr) continue;
        emitter->set_particle(name.get_string_or(""));
        emitter->prewarm(5.0, 30);
    }
}

void TacticsTest::create_battle_components() {
    grid = CreateSceneComponent<TacticsGrid>();
    CreateSceneComponent<KnockbackManager>();
    auto* displacement = CreateSceneComponent<DisplacementManager>();
    auto* optimizer = CreateSceneComponent<ai::TargetOptimizer>();
    if (TurnControl* control = CreateSceneComponent<TurnControl>()) tactics_register_turn_commands(*control);
    if (grid) Level::size_grid_to(*grid, level_name);
    CreateSceneComponent<Level>(level_name);
    // The board has its level's size only now: what keeps a table per cell is sized after it.
    if (displacement) displacement->clear_reserved();
    if (optimizer) optimizer->size_to_grid();
    // The water's currents, read from the tiles the level laid (the combat shaders made the map).
    if (auto* flow = FindSceneComponent<FlowMap>()) flow->dirty = 1;
    // The ground tiles' art follows the tiles.
    if (Scene* battle = owning_scene(); battle && main_camera) keep_tile_art(*battle);
}

void TacticsTest::centre_cameras() {
    if (main_camera == nullptr || main_camera->transform == nullptr) return;
    const uint32_t w = grid ? grid->cells.width : 10, d = grid ? grid->cells.height : 10;
    const Vec2D at = centre_for_grid(w, d);
    main_camera->transform->position = {at.x, at.y, 0.0};
    camera_home = at;
    for (Camera* c : {shade_camera, reflection_camera, distortion_camera, outline_camera})
        if (c && c->transform) c->transform->copy_state(*main_camera->transform);
}

bool TacticsTest::reload_by_key() {
    if (director == nullptr) return false;
    app::QuilControls* controls = nullptr;
    for (Scene* s : director->scenes)
        if ((controls = static_cast<app::QuilControls*>(s->first_of_type(app::QuilControls::kTypeId)))) break;
    if (controls == nullptr) return false;
    for (const int32_t key : {kReloadNewestKey, kReloadBlankKey}) {
        if (!controls->get_raw_control(key).just_pressed()) continue;
        const std::string level = sticky_level ? level_name
                                  : key == kReloadNewestKey ? find_newest_resource_file("levels", ".lvl")
                                                            : std::string("blank");
        if (level.empty()) continue;
        // The new battle must not see the same press.
        controls->store_previous_values();
        const bool sticky = sticky_level;
        Director& d = *director;
        // A level that cannot be fought on leaves this battle as it is, as "load" does.
        if (const std::string problem = replace_battle(d, level, false); !problem.empty()) {
            Logger::warning("Reload of level " + level + " refused: " + problem);
            return false;
        }
        Scene* next = d.GetLiveScene("Battle");
        if (auto* battle = next ? static_cast<TacticsTest*>(next->first_of_type(kTypeId)) : nullptr)
            battle->sticky_level = sticky;
        return true;
    }
    return false;
}

void TacticsTest::update() {
    if (reload_by_key()) return;
    if (Scene* battle = owning_scene(); battle && main_camera) {
        keep_tile_art(*battle);
        keep_weather_looks(*battle);
    }
    if (main_camera == nullptr) return;
    const AABB shown = main_camera->visible_world_rect();
    visible_world = {shown.min_x, shown.min_y, shown.max_x, shown.max_y};
    view_top = shown.max_y;
    view_left = shown.min_x;
    view_right = shown.max_x;
    if (zoomout_time >= 0.0 && main_camera->transform) {
        zoomout_time += scaled_dt();
        const double p = zoomout_duration > 0.0 ? std::clamp(zoomout_time / zoomout_duration, 0.0, 1.0) : 1.0;
        const double d = (std::cos(p * 3.14159265358979323846) + 1.0) / 2.0;
        const double s = kMainCameraScale * d + 1.725 * (1.0 - d);
        main_camera->transform->scale = {s, s};
        main_camera->transform->position = {camera_home.x, camera_home.y + 2.0 * (1.0 - d), 0.0};
    }
}

void TacticsTest::prerender() {
    // The player's hover highlight pulses by this clock (the player's brain resets it); a paused
    // battle holds it.
    if (Scene* battle = owning_scene(); battle && !battle->paused) cats::highlight_clock() += scaled_dt();
    if (main_camera == nullptr || main_camera->transform == nullptr) return;
    for (Camera* c : {shade_camera, reflection_camera, distortion_camera, outline_camera, clip_camera})
        if (c && c->transform) c->transform->copy_state(*main_camera->transform);
    // The distortion camera draws layer 2 too, through layer 1; layer 2 keeps its packets.
    if (render_core) {
        RenderLayer* from = render_core->get_layer(2);
        RenderLayer* to = render_core->get_layer(1);
        to->packets.insert(to->packets.end(), from->packets.begin(), from->packets.end());
    }
    draw_outlines();
}

void TacticsTest::end() {
    if (registered_ && entity && entity->scene) set_battle_scene_record(*entity->scene, nullptr);
    registered_ = false;
}

bool TacticsTest::overlay_playing() const { return overlay != nullptr && overlay->playing() && overlay->frameCount() > 1; }

TacticsTest* start_battle_scene(Director& director, const std::string& level, bool autoplay_flag, bool fast_mode_flag,
                                bool random_ai_flag) {
    Scene* battle = director.CreateScene("Battle");
    if (battle == nullptr) return nullptr;
    return battle->AddComponent<TacticsTest>(battle->create_entity(), level, autoplay_flag, fast_mode_flag, random_ai_flag);
}

}  // namespace brennic::battlescene
