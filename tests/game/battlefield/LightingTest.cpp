// The battle's ground lighting starts out with the colours that make its first late update
// refresh the cell colours, a 10 by 10 grid of each kind of cell colour, and no GL textures: they
// are made at the first upload, so deleting a Lighting before its first prerender deletes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/cats/Flasher.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace {

using namespace brennic;

TEST(Lighting, StartsReadyToRefreshWithoutGlTextures) {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    // The component is only added, not set up with init, so no data, material or darkener is there
    // yet.
    Lighting* l = scene->AddComponent<Lighting>(scene->create_entity());
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->IsA("Instantiatable_InCombat"));
    EXPECT_EQ(l->setup_data, nullptr);
    for (const Texture2D* t : {&l->multiplying_lightmap, &l->adding_lightmap}) {
        EXPECT_EQ(t->name(), 0u);
        EXPECT_EQ(t->target, 0x0DE1u);  // GL_TEXTURE_2D
        EXPECT_FALSE(t->created || t->rebind || t->mipmaps_ready);
        EXPECT_EQ(t->width, 0);
        EXPECT_EQ(t->height, 0);
    }
    EXPECT_EQ(l->material, nullptr);
    EXPECT_EQ(l->darkener, nullptr);
    for (const Lighting::Rgb* c : {&l->ambient, &l->base}) {
        EXPECT_EQ(c->r, 0.5);
        EXPECT_EQ(c->g, 0.5);
        EXPECT_EQ(c->b, 0.5);
    }
    // Differs from the ambient colour in every channel: the first late update refreshes.
    EXPECT_EQ(l->last_applied.r, 1.0);
    EXPECT_EQ(l->last_applied.g, 1.0);
    EXPECT_EQ(l->last_applied.b, 1.0);
    EXPECT_EQ(l->glow_strength, 0.3);
    EXPECT_EQ(l->blend_progress, 0.0);
    EXPECT_EQ(l->blend_duration, 0.0);
    EXPECT_TRUE(l->refresh_needed);
    EXPECT_TRUE(l->upload_needed);
    EXPECT_EQ(l->ambient_cells.size(), 100u);
    EXPECT_EQ(l->light_cells.size(), 100u);
    for (const auto* cells : {&l->ambient_cells, &l->light_cells})
        for (const Lighting::Rgba& c : *cells) {
            EXPECT_EQ(c.r, 0.0f);
            EXPECT_EQ(c.g, 0.0f);
            EXPECT_EQ(c.b, 0.0f);
            EXPECT_EQ(c.a, 1.0f);
        }
    // No GL context exists in this test: a texture with a name would need one to be deleted.
    scene->destroy_component(l, true);
    scene->cleanup();
}

}  // namespace

namespace lighting_grid {

using namespace brennic;

// A battle scene with its lighting and a few lights, no window: the grid arithmetic alone.
struct LitField {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Lighting* lighting = nullptr;
    RukObject data;

    explicit LitField(const char* lighting_data = "") : data(RukObject::load_from_text(lighting_data)) {
        // Seeded before the lighting is made so that anything it draws from the director comes out
        // the same on every run.
        director->seed_random(5);
        lighting = scene->AddComponent<Lighting>(scene->create_entity());
        lighting->init(data);
    }
    // The default added colour is zero throughout, so such a light only raises the multiplying
    // grid. The Transform is added and placed before the LightSource, so the light has its
    // position from the start.
    LightSource* light(Vec3D at, int size, Color multiply, Color add = Color(0, 0, 0, 0)) {
        Entity* e = scene->create_entity();
        auto* t = scene->AddComponent<Transform>(e);
        t->position = at;
        auto* l = scene->AddComponent<LightSource>(e);
        l->init(size, multiply, add);
        return l;
    }
    void step() { FixedStepper(*director).step(1); }
    // Cells lie row after row, ten to a row: a light at x 4.5, z 6.5 falls in column 4, row 6, at
    // index 64. The cells read here are those that ambient and lights are blended into; add reads
    // the light laid on top.
    const Lighting::Rgba& mul(int c, int r) const { return lighting->ambient_cells[size_t(r * 10 + c)]; }
    const Lighting::Rgba& add(int c, int r) const { return lighting->light_cells[size_t(r * 10 + c)]; }
};

TEST(LightingGrid, WithoutLightsTheGroundTakesTheAmbientAndNoLight) {
    LitField f("ambient 0.7");
    f.step();
    // 12 by 12 texels: the 10 by 10 cells inside a border one texel wide.
    std::array<Lighting::Rgba, 144> mul{}, add{};
    f.lighting->fill_texels(mul, add);
    for (const Lighting::Rgba& t : mul) {
        EXPECT_FLOAT_EQ(t.r, 0.7f);
        EXPECT_FLOAT_EQ(t.a, 1.0f);
    }
    for (const Lighting::Rgba& t : add) EXPECT_EQ(t.r + t.g + t.b + t.a, 0.0f);
}

TEST(LightingGrid, ASizeOneLightFillsItsCellAndHalfLightsItsNeighbours) {
    LitField f("ambient 0");
    f.light({4.5, 0.0, 6.5}, 1, Color(1, 1, 1, 1));
    f.step();
    // Falloff 1 - clamp(d - 0.5, 0, 1) at whole-cell distance d from cell (4, 6).
    EXPECT_FLOAT_EQ(f.mul(4, 6).r, 1.0f);
    // At d = 1 the falloff is 1 - 0.5 = 0.5; the diagonal neighbour at 1.414 keeps about 0.086,
    // and from 1.5 on nothing is left, so cell (6, 6) at d = 2 is dark.
    for (iVec2D n : {iVec2D{3, 6}, iVec2D{5, 6}, iVec2D{4, 5}, iVec2D{4, 7}}) EXPECT_FLOAT_EQ(f.mul(n.x, n.y).r, 0.5f);
    EXPECT_NEAR(f.mul(5, 7).r, 1.0 - (std::sqrt(2.0) - 0.5), 1e-6);
    EXPECT_FLOAT_EQ(f.mul(6, 6).r, 0.0f);
    EXPECT_FLOAT_EQ(f.mul(0, 0).r, 0.0f);
}

TEST(LightingGrid, LightsCombineByScreenBlendAndLeaveWhiteAmbientAlone) {
    // A screen blend multiplies what each part leaves dark: two lights of 0.5 over 0 give 1 - 0.5
    // x 0.5 = 0.75, over 0.5 they give 0.875, and over 1 there is nothing left to fill, so the
    // result can't pass white.
    struct Case {
        const char* data;
        float expected;
    } cases[] = {{"ambient 0", 0.75f}, {"ambient 1", 1.0f}, {"ambient 0.5", 1.0f - 0.5f * 0.5f * 0.5f}};
    for (const Case& c : cases) {
        LitField f(c.data);
        f.light({2.5, 0.0, 2.5}, 1, Color(0.5f, 0.5f, 0.5f, 1));
        f.light({2.5, 0.0, 2.5}, 1, Color(0.5f, 0.5f, 0.5f, 1));
        f.step();
        EXPECT_FLOAT_EQ(f.mul(2, 2).g, c.expected) << c.data;
    }
}

TEST(LightingGrid, AddedLightBrighterThanWhiteKeepsItsHueOnUpload) {
    LitField f("glow_strength 1");
    f.light({7.5, 0.0, 1.5}, 1, Color(0, 0, 0, 1), Color(1.0f, 0.5f, 0.0f, 1.0f));
    f.light({7.5, 0.0, 1.5}, 1, Color(0, 0, 0, 1), Color(1.0f, 0.5f, 0.0f, 1.0f));
    f.step();
    // The cells hold the plain sum, 2 and 1, unclamped; fill_texels then divides by the largest
    // channel, turning (2, 1, 0) into (1, 0.5, 0). Clamping each channel instead would give (1, 1,
    // 0), yellow instead of orange.
    EXPECT_FLOAT_EQ(f.add(7, 1).r, 2.0f);
    EXPECT_FLOAT_EQ(f.add(7, 1).g, 1.0f);
    // Glow 1 x 0.3 per light, screen-blended: 1 - 0.7 x 0.7.
    EXPECT_NEAR(f.add(7, 1).a, 0.51, 1e-6);
    std::array<Lighting::Rgba, 144> mul{}, add{};
    f.lighting->fill_texels(mul, add);
    // Row and column both move on by one for the border, so cell (7, 1) is texel 2 x 12 + 8 = 32.
    const Lighting::Rgba& t = add[size_t((1 + 1) * 12 + 7 + 1)];
    EXPECT_FLOAT_EQ(t.r, 1.0f);
    EXPECT_FLOAT_EQ(t.g, 0.5f);
    EXPECT_FLOAT_EQ(t.b, 0.0f);
    EXPECT_NEAR(t.a, 0.51, 1e-6);
    // The one-texel border carries no light.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(add[size_t(i)].a + add[size_t(11 * 12 + i)].a, 0.0f);
}

TEST(LightingGrid, SpritesSampleTheCellsBilinearlyAndTheAmbientOffTheBoard) {
    LitField f("ambient 0.2");
    // Sampling takes cell centres to lie at .5, so this light sits exactly on the centre of cell
    // (3, 3), and x = 4.0 is midway to the next one.
    f.light({3.5, 0.0, 3.5}, 0, Color(1, 1, 1, 1));
    f.step();
    ScreenDarkener* d = f.lighting->darkener;
    ASSERT_NE(d, nullptr);
    std::array<Lighting::Rgba, 144> mul{}, add{};
    f.lighting->fill_texels(mul, add);
    // Size 0: f = 1 - clamp(d, 0, 1): the cell itself fully lit, every other cell ambient.
    EXPECT_FLOAT_EQ(d->sample_light({3.5, 0, 3.5}).r, 1.0f);
    // Halfway to the next cell along x: (1 + 0.2) / 2.
    EXPECT_FLOAT_EQ(d->sample_light({4.0, 0, 3.5}).r, 0.6f);
    // A quarter across in both directions: 0.75 x 0.75 of the lit cell.
    EXPECT_NEAR(d->sample_light({3.75, 0, 3.75}).r, 0.5625 * 1.0 + (1 - 0.5625) * 0.2, 1e-6);
    EXPECT_FLOAT_EQ(d->sample_light({-3.0, 0, 20.0}).r, 0.2f);
    EXPECT_EQ(d->sample_add({-3.0, 0, 20.0}).a, 0.0f);
    // Both arguments have to fit: 25 with 0 is accepted, and changing either one alone, to 1 or to
    // 10, is enough to be refused.
    EXPECT_TRUE(ScreenDarkener::lights_packet(25, 0));
    EXPECT_FALSE(ScreenDarkener::lights_packet(25, 1));
    EXPECT_FALSE(ScreenDarkener::lights_packet(10, 0));
}

TEST(LightingGrid, DarkeningClimbsWhileHeldAndNeverPassesEightyPercent) {
    LitField f;
    ScreenDarkener* d = f.lighting->darkener;
    // Ten seconds outlast the 26 steps that follow, so the whole climb happens while held. It
    // rises by 4 a second: 6 steps give 0.4, and 1.0 is reached at about the 15th and kept.
    d->hold = 10.0;
    for (int i = 0; i < 6; ++i) f.step();
    EXPECT_NEAR(d->intensity, 6 * 4.0 / 60.0, 1e-9);
    for (int i = 0; i < 20; ++i) f.step();
    EXPECT_EQ(d->intensity, 1.0);
    EXPECT_FLOAT_EQ(d->transform_a.mult[0], 0.2f);
    EXPECT_FLOAT_EQ(d->transform_b.mult[3], 0.0f);
    // Letting go fades at 1 a second, four times slower than the climb: 30 steps take off 0.5, and
    // another 30 the rest. The 31st is spare, in case rounding leaves a sliver after the 60th;
    // active stays 1 on the way down.
    d->hold = 0.0;
    for (int i = 0; i < 30; ++i) f.step();
    EXPECT_NEAR(d->intensity, 0.5, 1e-9);
    EXPECT_EQ(d->active, 1);
    for (int i = 0; i < 31; ++i) f.step();
    EXPECT_EQ(d->intensity, 0.0);
    EXPECT_EQ(d->active, 0);
}

TEST(LightingGrid, LightsRunInLateUpdateBeforeOrdinaryComponents) {
    LitField f("ambient 0");
    LightSource* l = f.light({1.5, 0.0, 1.5}, 1, Color(1, 1, 1, 1));
    // Of a lower class id and the ordinary priority: only the light's own priority puts it later.
    auto* flasher = f.scene->AddComponent<cats::Flasher>(f.scene->create_entity());
    f.step();
    const ComponentArray& late = f.scene->phases[kLateUpdate].items;
    const auto at = [&](const Component* x) { return std::find(late.begin(), late.end(), x) - late.begin(); };
    // Were the flasher not in the list, find would return the end, and the comparison below would
    // pass for any light that is in it.
    ASSERT_LT(at(flasher), static_cast<std::ptrdiff_t>(late.size()));
    EXPECT_EQ(l->update_priority(), -1);
    EXPECT_LT(at(l), at(flasher));
}

TEST(LightingGrid, MovingALightRebuildsTheGridOnlyPastAThousandth) {
    LitField f("ambient 0");
    LightSource* l = f.light({1.5, 0.0, 1.5}, 1, Color(1, 1, 1, 1));
    f.step();
    f.step();
    EXPECT_FALSE(f.lighting->refresh_needed);
    l->transform->position.x += 0.0005;
    f.step();
    EXPECT_FLOAT_EQ(f.mul(1, 1).r, 1.0f);
    l->transform->position.x = 6.5;
    // Two steps leave time for a move noticed in one to reach the cells in the next. The old cell
    // has to fall back to 0, so the light's earlier share must not linger in the grid.
    f.step();
    f.step();
    EXPECT_FLOAT_EQ(f.mul(1, 1).r, 0.0f);
    EXPECT_FLOAT_EQ(f.mul(6, 1).r, 1.0f);
}

TEST(LightingGrid, GodRayCountsComeFromTheDataAndStandApart) {
    // The count in bigrays may be a range with both ends included, a plain number for a fixed
    // count, or absent for none.
    struct Case {
        const char* data;
        int big_lo, big_hi, small;
    } cases[] = {{"bigrays [2 4]", 2, 4, 0}, {"bigrays 3 smallrays 1", 3, 3, 1}, {"", 0, 0, 0}};
    for (const Case& c : cases) {
        const RukObject data = RukObject::load_from_text(c.data);
        std::vector<int> seen;
        for (uint64_t seed = 1; seed < 40; ++seed) {
            Random random;
            random_seed(random, seed);
            const GodRayPlan plan = plan_god_rays(data, random);
            EXPECT_GE(plan.big, c.big_lo) << c.data;
            EXPECT_LE(plan.big, c.big_hi) << c.data;
            EXPECT_EQ(plan.small, c.small) << c.data;
            EXPECT_EQ(int(plan.cells.size()), plan.big + plan.small);
            EXPECT_EQ(plan.big_clip, "GodRay");
            seen.push_back(plan.big);
            // Each pair of cells, big and small rays alike, is at least 3 apart in steps along x
            // plus steps along y: (4, 4) and (5, 5) are too close at 2, (4, 4) and (5, 6) just far
            // enough.
            for (size_t i = 0; i < plan.cells.size(); ++i)
                for (size_t j = i + 1; j < plan.cells.size(); ++j)
                    EXPECT_GE(std::abs(plan.cells[i].x - plan.cells[j].x) + std::abs(plan.cells[i].y - plan.cells[j].y), 3);
        }
        // Both ends of a drawn range come up.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.big_lo), seen.end()) << c.data;
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.big_hi), seen.end()) << c.data;
    }
}

}  // namespace lighting_grid
