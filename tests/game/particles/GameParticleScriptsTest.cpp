// The game's particle scripts: battle characters push particles and hand on their movement
// (bucketed by grid cell), and particles collide with the scene's line segments.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/particles/GameParticleScripts.h"
#include "tests/engine/particles/ParticleWorld.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::particles;

namespace brennic {
namespace {

using test::ParticleWorld;

constexpr float kStep = 1.0f / 60.0f;

// Particles that keep the velocity they are given and live long; those near characters move in
// three dimensions (the battle's ground is x-z).
const char* const kDefinitions = R"(
pushed { movieclip A speed 0 inherit_speed 1 particle_lifetime 100 update_mode locked is_3D true
         scripts { ParticleCharacterCollision { pushforce 1 inherit_velocity 1 } } }
bouncing { movieclip A speed 0 inherit_speed 1 particle_lifetime 100 update_mode locked
           scripts { ParticleLineCollisions { } } }
ending { movieclip A speed 0 inherit_speed 1 particle_lifetime 100 update_mode locked
         scripts { ParticleLineCollisions { end_on_collision true } } }
)";

struct Field {
    Field() { init_custom_particle_scripts(); }
    ParticleWorld world{kDefinitions};

    void grid(uint32_t w, uint32_t h) {
        auto* g = world.scene->AddComponent<TacticsGrid>(world.scene->create_entity());
        g->width = w;
        g->height = h;
    }
    // A character of the footprint standing at (x, 0, z) that moved by `moved` in the last step
    // (set again by settle()).
    Entity* character(double size, double x, double z, Vec3D moved = {}) {
        Entity* e = world.entity_at({x, 0, z});
        Transform* t = e->GetComponent<Transform>();
        movements.emplace_back(t, moved);
        auto* o = world.scene->AddComponent<TacticsObject>(e);
        o->size = size;
        auto* c = world.scene->AddComponent<Character>(e);
        c->grid_object = o;
        c->transform = t;
        return e;
    }
    // One step for the components to start; then each character's last movement.
    void settle() {
        world.step();
        for (auto [t, moved] : movements) t->previous_position = t->position - moved;
    }
    std::vector<std::pair<Transform*, Vec3D>> movements;

    Particle& particle(ParticleSystem* s, Vec3D at, Vec3D velocity) {
        s->emit(at, velocity, 1, 0.0f, {0, 0, 0}, {1, 1, 1});
        for (Particle& p : s->particles)
            if (p.live() && p.x == static_cast<float>(at.x) && p.y == static_cast<float>(at.y)) return p;
        ADD_FAILURE() << "no particle";
        return s->particles[0];
    }
};

TEST(ParticleCharacterCollision, CharactersPushParticlesAndHandOnTheirMovement) {
    Field f;
    f.grid(8, 8);
    f.character(2, 4, 4, {0.06, 0, 0});  // 3.6 units per second along x
    ParticleSystem* s = f.world.system("pushed");
    f.settle();
    Particle& beside = f.particle(s, {4.5, 1, 4}, {});
    Particle& centre = f.particle(s, {4, 1, 4}, {});
    Particle& other_cell = f.particle(s, {3.2, 1, 4.5}, {});
    Particle& outside = f.particle(s, {5.5, 1, 4}, {});
    s->step(kStep);
    EXPECT_NEAR(beside.vx, kStep * (1 + 3.6), 1e-5);
    EXPECT_NEAR(centre.vx, kStep * 3.6, 1e-5) << "at the centre: only the character's movement";
    EXPECT_NEAR(centre.vy, 0, 1e-7);
    // A footprint of 2 at 4.0 covers cells 3 and 4: pushed away along (-0.8, 0, 0.5).
    EXPECT_NEAR(other_cell.vz, kStep * 0.5 / std::sqrt(0.89), 1e-5);
    EXPECT_NEAR(other_cell.vx, kStep * (3.6 - 0.8 / std::sqrt(0.89)), 1e-5);
    EXPECT_EQ(outside.vx, 0);
}

TEST(ParticleCharacterCollision, ACharacterWhoseTimeStandsStillHandsOnNothing) {
    Field f;
    f.grid(8, 8);
    Entity* frozen = f.character(1, 3.5, 2.5, {0.1, 0, 0});
    frozen->time_scale = 0.0;
    ParticleSystem* s = f.world.system("pushed");
    f.settle();
    Particle& p = f.particle(s, {3.5, 0.5, 2.5}, {});
    s->step(kStep);
    EXPECT_TRUE(std::isfinite(p.vx) && std::isfinite(p.x)) << p.vx;
    EXPECT_EQ(p.vx, 0.0f);
}

TEST(ParticleCharacterCollision, WithoutAGridNothingHappens) {
    Field f;
    f.character(1, 0.5, 0.5);
    ParticleSystem* s = f.world.system("pushed");
    f.settle();
    Particle& p = f.particle(s, {0.6, 0.5, 0.5}, {});
    s->step(kStep);
    EXPECT_EQ(p.vx, 0.0f);
}

TEST(ParticleLineCollisions, CrossingAgainstTheNormalBouncesAndAlongItPasses) {
    Field f;
    auto* lines = f.world.scene->AddComponent<ParticleLineColliders>(f.world.scene->create_entity());
    lines->add_line({0, 0}, {2, 0});  // normal (0, 1)
    EXPECT_EQ(lines->lines[0].normal_y, 1.0);
    ParticleSystem* s = f.world.system("bouncing");
    Particle& down = f.particle(s, {1, 0.05, 0.3}, {0, -6, 0});
    Particle& up = f.particle(s, {1.5, -0.05, 0}, {0, 6, 0});
    s->step(kStep);
    EXPECT_NEAR(down.y, 0.01, 1e-6) << "set back onto the front side";
    EXPECT_EQ(down.z, 0.0f);
    EXPECT_NEAR(down.vy, 6, 1e-5);
    EXPECT_NEAR(up.y, 0.05, 1e-6) << "passes through from behind";

    ParticleSystem* e = f.world.system("ending");
    f.particle(e, {1, 0.05, 0}, {0, -6, 0});
    e->step(kStep);
    EXPECT_EQ(ParticleWorld::live(e), 0) << "ends at the crossing";
}

// The script a definition's child names, as the game's factory makes it: the seven classes by their
// exact names, nothing for a name that only looks like one.
struct ScriptCase {
    const char* key;
    const std::type_info* made;  // null: no script
};
const ScriptCase kScriptCases[] = {
    {"ParticleAttractor", &typeid(ParticleAttractor)},
    {"ParticleBouncePlane", &typeid(ParticleBouncePlane)},
    {"ParticleCharacterCollision", &typeid(ParticleCharacterCollision)},
    {"ParticleGlobalForce", &typeid(ParticleGlobalForce)},
    {"ParticleLineCollisions", &typeid(ParticleLineCollisions)},
    {"ParticleRandomForce", &typeid(ParticleRandomForce)},
    {"ParticleTornadoForce", &typeid(ParticleTornadoForce)},
    {"particleLineCollisions", nullptr},
    {"ParticleLineCollision", nullptr},
    {"ParticleCharacterCollisions", nullptr},
    {"ParticleScriptBase", nullptr},
};

TEST(GameParticleScripts, TheFactoryMakesEachScriptByItsExactName) {
    std::string definitions;
    for (size_t i = 0; i < std::size(kScriptCases); ++i)
        definitions += "s" + std::to_string(i) + " { movieclip A particle_lifetime 1 scripts { " + kScriptCases[i].key +
                       " { } } }\n";
    init_custom_particle_scripts();
    ParticleWorld world(definitions);
    for (size_t i = 0; i < std::size(kScriptCases); ++i) {
        const ScriptCase& c = kScriptCases[i];
        ParticleSystem* s = world.system("s" + std::to_string(i));
        ASSERT_NE(s, nullptr) << c.key;
        if (c.made == nullptr) {
            EXPECT_TRUE(s->scripts.empty()) << c.key;
            continue;
        }
        ASSERT_EQ(s->scripts.size(), 1u) << c.key;
        EXPECT_EQ(typeid(*s->scripts[0]), *c.made) << c.key;
    }
}

// The battle's particles (and the tools that borrow its drawing) sort by their definition's depth
// bias along both ground axes, as every other iso depth offset does; "unlit" keeps them from the
// light.
TEST(IsoParticleDrawing, TheDefinitionsDepthBiasAndUnlitReachBothKindsOfRenderer) {
    ParticleWorld world{R"(
together { movieclip A speed 0 particle_lifetime 100 update_mode locked depth_bias 0.5 unlit true }
apart { movieclip None speed 0 particle_lifetime 100 update_mode locked render_mode separate depth_bias -0.25 }
plain { movieclip A speed 0 particle_lifetime 100 update_mode locked depth_bias "high" }
)"};
    battlescene::install_iso_particle_drawing(*world.core, world.scene);
    struct Case {
        const char* name;
        double bias;
        bool unlit;
    };
    for (const Case& c : {Case{"together", 0.5, true}, Case{"apart", -0.25, false}, Case{"plain", 0.0, false}}) {
        SCOPED_TRACE(c.name);
        ParticleSystem* s = world.system(c.name);
        ASSERT_NE(s, nullptr);
        s->emit({1, 0, 1}, {0, 0, 0}, 1, 0.0f, {0, 0, 0}, {1, 1, 1});
        world.step(2);
        std::vector<RendererIso*> drawn;
        if (std::string(c.name) == "apart") {
            for (Particle& p : s->particles)
                if (p.live() && p.display != nullptr) drawn.push_back(dynamic_cast<RendererIso*>(static_cast<Renderer*>(p.display)));
        } else {
            drawn.push_back(dynamic_cast<RendererIso*>(s->renderer));
        }
        ASSERT_FALSE(drawn.empty());
        for (RendererIso* r : drawn) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->depth_offset.x, c.bias);
            EXPECT_EQ(r->depth_offset.y, 0.0);
            EXPECT_EQ(r->depth_offset.z, c.bias);
            EXPECT_EQ((r->tag & 1) != 0, c.unlit);
        }
    }
}

}  // namespace
}  // namespace brennic
