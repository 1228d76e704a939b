// The cost of the battle's lighting: 200 projectiles in flight (one in ten carrying a light, as
// fireballs do) and 5,000 spell particles held by their art on a 10 x 10 battlefield, one fixed
// step and the per-draw sprite lighting of every one of them, with and without a Lighting. The
// goal is that lighting adds at most a quarter to the frame. No window: the draws themselves are
// the same in both and are left out, so the ratio here is an upper bound of the lighting's share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battlefield/Lighting.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace {

using namespace brennic;

// Art that never ends: projectiles land and wait, particles keep playing.
class EndlessArt : public Presentation {
public:
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return true; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}
};

struct LitBattle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    EndlessArt art;
    Lighting* lighting = nullptr;
    ScreenDarkener* darkener = nullptr;
    std::vector<Projectile*> projectiles;
    std::vector<std::pair<LightSource*, Projectile*>> carried;
    std::vector<Vec3D> particles;
    const RukObject params = RukObject::load_from_text("speed 0.5 lob_height 1");

    explicit LitBattle(bool lit) {
        director->seed_random(9);
        director->set_presentation(&art);
        scene = director->CreateScene("Battle");
        scene->AddComponent<TacticsGrid>(scene->create_entity())->resize(10, 10);
        if (lit) {
            lighting = scene->AddComponent<Lighting>(scene->create_entity());
            lighting->init(RukObject::shared_null);
            darkener = lighting->darkener;
        }
        for (int i = 0; i < 200; ++i) {
            Projectile* p = SpawnProjectile(scene, nullptr, "Fireball", {(i * 7) % 10, (i * 3) % 10},
                                            {0.5 + i % 10, 0.0, 0.5 + (i / 10) % 10}, {}, {}, params);
            projectiles.push_back(p);
            if (lit && i % 10 == 0) {
                Entity* e = scene->create_entity();
                scene->AddComponent<Transform>(e);
                auto* light = scene->AddComponent<LightSource>(e);
                light->init(2, Color(1.0f, 0.6f, 0.2f, 1.0f), Color(0.5f, 0.2f, 0.0f, 1.0f));
                carried.emplace_back(light, p);
            }
        }
        for (int i = 0; i < 5000; ++i) {
            SpellParticle* s = SpawnSpellParticle(scene, "Sparkle", {i % 10, (i / 10) % 10}, {0, 0}, {}, 0.0);
            particles.push_back(s ? s->position : Vec3D{0, 0, 0});
        }
    }

    void frame() {
        for (auto& [light, p] : carried)
            if (light->transform) light->transform->position = p->position;
        FixedStepper(*director).step(1);
        if (!darkener) return;
        // What the camera's hook does for every lit draw.
        float sum = 0.0f;
        for (const Projectile* p : projectiles) sum += darkener->sprite_lighting(p->position).mult[0];
        for (const Vec3D& at : particles) sum += darkener->sprite_lighting(at).mult[0];
        benchmark::DoNotOptimize(sum);
    }
};

void BM_BattleFrame(benchmark::State& state) {
    LitBattle battle(state.range(0) != 0);
    for (auto _ : state) battle.frame();
    state.SetLabel(state.range(0) ? "lit" : "unlit");
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
