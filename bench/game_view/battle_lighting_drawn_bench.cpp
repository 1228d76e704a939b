// The battle's lighting with its draws: a 10 x 10 battlefield of the demo's tiles, 200 shots in
// flight (one in ten carrying a light, as fireballs do) and 5,000 spell bursts playing, drawn with
// the demo's battle art through the battle camera into a 1280 x 720 target, once with the scene's
// Lighting and once without. Lit, the frame holds the lightmap's upkeep and upload, the camera's
// two full-screen ground light passes over the ground layers and the per-draw sprite lighting of
// every lit draw, as the darkener's camera hook applies it. A frame is the fixed step, the draws
// in layer and depth order with the passes after the ground, and the GPU's work (flush and
// finish). The goal is that lighting adds at most a quarter to the frame. Shots that land are
// replaced, and the bursts keep playing (their deleters are taken off), so every frame draws the
// same crowd. Needs a display: run under xvfb-run.
//
// Figures (Release, GCC 12, llvmpipe under Xvfb, pinned to cores 0 and 1 that other builds also
// used, load 13-17 on 8 cores, 2026-12-18), real time per frame, median of 3 repetitions of at
// least 10 s each, 5.5k draws, two runs in opposite orders:
//   lit first:   lit 760 ms, unlit 906 ms;
//   unlit first: unlit 1736 ms, lit 1692 ms.
//   With the ground passes the lit frame costs no more than the unlit one (goal: at most 25 %
//   more); the two full-screen passes are cheap next to llvmpipe's rasterising of 5,000 blended
//   bursts, and the load moves the figures far more than the lighting does.
//
// Run: build with -DQUILL_BENCH=ON, then
//   xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 0,1 build/<dir>/bench/bench_game_view \
//     --benchmark_filter=BattleFrameDrawn --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchGl.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlefield/Lighting.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace {

using namespace brennic;

constexpr int kShots = 200;
constexpr int kBursts = 5000;
// The ground's render layer, and the layer after which the battle camera lights the ground.
constexpr int32_t kBenchGroundLayer = 5;
constexpr int32_t kBenchGroundLightPassLayer = 9;

Shader* lit_bench_shader(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::unique_ptr<Shader>& slot = shaders[name];
    if (!slot) {
        slot = std::make_unique<Shader>();
        slot->name = name;
        auto text = ResourceManager::get<TextWithIncludesResource>("shaders/" + name);
        slot->source = text ? text->text : std::string();
        slot->compile();
    }
    return slot.get();
}

// A GL context on a hidden window, the demo's fill shaders and its battle art; null with the
// reason when there is no display.
struct LitBenchGl {
    static LitBenchGl* get(std::string& error) {
        static LitBenchGl* bench = [] {
            auto* b = new LitBenchGl();
            b->error = bench_gl::open_window("lighting bench");
            if (!b->error.empty()) return b;
            b->plain = std::make_unique<Material>(lit_bench_shader("default.shader"));
            b->plain->standard = true;
            DefaultMaterial = b->plain.get();
            b->gradient = std::make_unique<Material>(lit_bench_shader("default_gradient.shader"));
            b->gradient->standard = true;
            DefaultGradientMaterial = b->gradient.get();
            bench_gl::install_swf_drawing();
            swf::register_script_tags();
            b->art = art_shell::load_demo_swf("swfs/combat.swf");
            b->ready = true;
            return b;
        }();
        error = bench->error;
        return bench->ready ? bench : nullptr;
    }
    bool ready = false;
    std::string error;
    std::unique_ptr<Material> plain, gradient;
    std::unique_ptr<swf::SWF> art;
};

// The battle art's symbols and the demo's shaders as materials.
class LitBenchShell : public art_shell::SymbolShell {
public:
    explicit LitBenchShell(swf::SWF* art) : SymbolShell([art] { return std::vector<swf::SWF*>{art}; }) {}
    Material* material(const std::string& name, const std::string& shader) override {
        std::unique_ptr<Material>& slot = materials_[name];
        if (!slot) slot = std::make_unique<Material>(lit_bench_shader(shader));
        return slot.get();
    }

private:
    std::map<std::string, std::unique_ptr<Material>> materials_;
};

struct DrawnBattle {
    LitBenchShell shell;
    CombatEffectPresentation view;
    Director director;
    Scene* scene = nullptr;
    Lighting* lighting = nullptr;
    Camera* camera = nullptr;
    TacticsGrid* grid = nullptr;
    std::vector<PooledHandle<Projectile>> shots;
    std::vector<std::pair<LightSource*, int>> carried;
    const RukObject params = RukObject::load_from_text("speed 1.5 lob_height 1");
    RenderTarget target;
    int spawned = 0;

    DrawnBattle(swf::SWF* art, bool lit) : shell(art) {
        director.seed_random(9);
        director.context.shell = &shell;
        director.set_presentation(&view);
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        // The battle camera over the board's middle, 60 pixels to the unit; the lighting's
        // ground passes go on it.
        camera = scene->AddComponent<Camera>(scene->create_entity());
        camera->set_main();
        const Vec2D middle = iso_project({5.0, 0.0, 5.0});
        camera->transform->position = camera->transform->previous_position = {middle.x, middle.y, 0.0};
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(10, 10);
        static const char* const kTiles[] = {"RoadTile", "GrassTile", "DirtTile", "WaterTile", "RockTile"};
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                auto* tile = scene->AddComponent<RendererIso>(scene->create_entity(), std::string(kTiles[(x * 3 + z * 7) % 5]));
                tile->transform->position = tile->transform->previous_position = {x + 0.5, 0.0, z + 0.5};
                tile->set_layer(kBenchGroundLayer);
            }
        if (lit) {
            lighting = scene->AddComponent<Lighting>(scene->create_entity());
            lighting->init(RukObject::load_from_text("ambient 0.6"));
        }
        for (int i = 0; i < kShots; ++i) {
            shots.emplace_back(spawn_shot());
            if (lit && i % 10 == 0) {
                Entity* e = scene->create_entity();
                scene->AddComponent<Transform>(e);
                auto* light = scene->AddComponent<LightSource>(e);
                light->init(2, Color(1.0f, 0.6f, 0.2f, 1.0f), Color(0.5f, 0.2f, 0.0f, 1.0f));
                carried.emplace_back(light, i);
            }
        }
        static const char* const kBurstClips[] = {"Explosion", "WaterConduct", "HealSparkle"};
        for (int i = 0; i < kBursts; ++i) {
            SpellParticle* s = SpawnSpellParticle(scene, kBurstClips[i % 3], {i % 10, (i / 10) % 10}, {0, 0}, {}, 0.0);
            if (!s) continue;
            if (AnimationDeleter* d = s->GetComponent<AnimationDeleter>()) scene->destroy_component(d, false);
        }
        target.create(1280, 720, 0, kRenderTargetRenderbuffer, false, false);
    }
    ~DrawnBattle() {
        director.set_presentation(nullptr);
        director.destroy_all();
    }

    Projectile* spawn_shot() {
        const int i = spawned++;
        return SpawnProjectile(scene, nullptr, (i % 10 == 0) ? "Fireball" : ((i % 2) ? "Arrow" : "Projectile"),
                               {(i * 7) % 10, (i * 3) % 10}, {0.5 + i % 10, 0.5, 0.5 + (i / 10) % 10}, {}, {}, params);
    }

    void frame() {
        for (PooledHandle<Projectile>& h : shots)
            if (!h.valid()) h = PooledHandle<Projectile>(spawn_shot());
        for (auto& [light, i] : carried)
            if (const Projectile* p = shots[size_t(i)].get(); p && light->transform) light->transform->position = p->position;
        FixedStepper(director).step(1);
        std::array<Lighting::Rgba, 144> multiply{}, add{};
        if (lighting) {
            lighting->fill_texels(multiply, add);
            lighting->prerender();
        }
        // Every picture of the scene, farther rows first, as the battle camera sorts them.
        drawn.clear();
        {
            const ComponentListRef<RendererIso> all = grid->GetSceneComponents<RendererIso>();
            for (uint32_t i = 0; i < all.size(); ++i)
                if (RendererIso* r = all[i]; r && !r->destroyed && r->display && r->visible && r->transform) drawn.push_back(r);
        }
        std::stable_sort(drawn.begin(), drawn.end(), [](const RendererIso* a, const RendererIso* b) {
            if (a->layer != b->layer) return a->layer < b->layer;
            return a->transform->depth > b->transform->depth;
        });
        begin_render_frame(DefaultMaterial);
        target.bind(false);
        draw_list().add_callback([] {
            glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        glEnable(GL_BLEND);
        set_current_material(DefaultMaterial);
        RenderStateStack& stack = render_state_stack();
        stack.set_ortho(0, 1280, 720, 0);
        stack.push();
        stack.multiply_transform(camera->view_matrix());
        ScreenDarkener* darkener = lighting ? lighting->darkener : nullptr;
        bool ground_lit = false;
        const auto light_the_ground = [&] {
            if (ground_lit) return;
            ground_lit = true;
            for (PostProcessEffect* e : camera->post_process[size_t(kBenchGroundLightPassLayer)]) e->process();
        };
        for (RendererIso* r : drawn) {
            if (r->layer > kBenchGroundLightPassLayer) light_the_ground();
            // What the darkener's camera hook does for every lit draw.
            const bool lit = darkener && ScreenDarkener::lights_packet(r->layer, r->tag);
            if (lit) {
                stack.push();
                stack.concat_color_transform(darkener->sprite_lighting(r->transform->position));
            }
            r->draw_to_camera();
            if (lit) stack.pop();
        }
        light_the_ground();
        stack.pop();
        target.unbind(false);
        draw_list().flush();
        glFinish();
    }
    std::vector<RendererIso*> drawn;
};

void BM_BattleFrameDrawn(benchmark::State& state) {
    std::string error;
    LitBenchGl* gl = LitBenchGl::get(error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawnBattle battle(gl->art.get(), state.range(0) != 0);
    for (int i = 0; i < 3; ++i) battle.frame();
    for (auto _ : state) battle.frame();
    state.counters["draws"] = double(battle.drawn.size());
    state.counters["ground_passes"] = double(battle.camera->post_process[size_t(kBenchGroundLightPassLayer)].size());
    state.SetLabel(state.range(0) ? "lit" : "unlit");
}
BENCHMARK(BM_BattleFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
