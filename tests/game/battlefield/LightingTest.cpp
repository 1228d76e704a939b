// The battle's ground lighting starts out with the colours that make its first late update
// refresh the cell colours, a 10 by 10 grid of each kind of cell colour, and no GL textures: they
// are made at the first upload, so deleting a Lighting before its first prerender deletes none.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/view/battlefield/Lighting.h"

namespace {

using namespace brennic;

TEST(Lighting, StartsReadyToRefreshWithoutGlTextures) {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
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
