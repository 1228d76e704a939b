// Materials: values against the shader's uniform table, the per-program upload cache, texture
// binds through the binding cache, and uniforms of types the renderer cannot set.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "support/HeadlessRenderer.h"
#include "common/WarningCapture.h"

namespace brennic {
namespace {

using test::HeadlessRenderer;
using test::headless_shader;

// Drives materials through set calls and bind() against a recording GL backend, then checks the
// recorded calls and the globals that track what is bound. A uniform's location here equals its
// place in the list given to headless_shader, so the first is 0. The recorder is not cleared
// inside a test: a count covers all binds so far, and a repeated number means that nothing new was
// sent.
size_t uniform_uploads(const RecordingGlBackend& r, int64_t location) {
    size_t n = 0;
    for (const GlCall& c : r.calls)
        n += (c.name == "glUniform" && c.args[1] == location) ? 1 : 0;
    return n;
}

TEST(Material, EqualValuesOfOneShaderCauseNoUploadsWhenMaterialsAlternate) {
    HeadlessRenderer renderer;
    auto shader = headless_shader({{"tint", GL_FLOAT_VEC4}, {"level", GL_FLOAT}});
    Material a(shader.get()), b(shader.get());
    for (Material* m : {&a, &b}) {
        m->set_vec4f("tint", 1, 0.5f, 0.25f, 1);
        m->set_float("level", 3);
    }
    a.bind();
    // The program already holds equal values from a, so neither this bind nor the next one uploads
    // anything or switches the program.
    b.bind();
    a.bind();
    const RecordingGlBackend& r = renderer.recorder();
    EXPECT_EQ(r.count("glUseProgram"), 1u) << r.text();
    EXPECT_EQ(uniform_uploads(r, 0), 1u);
    EXPECT_EQ(uniform_uploads(r, 1), 1u);
    EXPECT_EQ(program_switch_count, 1);
    EXPECT_EQ(bound_material, &a);
    EXPECT_EQ(current_material, &a);

    // A value the program already holds: no upload, and the slot is clean afterwards.
    b.set_float("level", 3);
    b.bind();
    EXPECT_EQ(uniform_uploads(r, 1), 1u);
    EXPECT_FALSE(b.slots[1].dirty);
    b.set_float("level", 4);
    b.bind();
    EXPECT_EQ(uniform_uploads(r, 1), 2u);
    // Nothing was set on a since its last bind, yet it must upload: b left 4 in the shared
    // program, and values are compared with what the program holds, not with what a sent last.
    a.bind();  // a holds 3 again
    EXPECT_EQ(uniform_uploads(r, 1), 3u);
    EXPECT_EQ(r.count("glUseProgram"), 1u);

    // Names the shader does not have are ignored.
    a.set_float("no_such_uniform", 1);
    EXPECT_EQ(a.names.size(), 2u);
}

TEST(Material, ChangingTheShaderKeepsValuesOfUniformsBothHave) {
    HeadlessRenderer renderer;
    auto first = headless_shader({{"mvp", GL_FLOAT_MAT4}, {"only_first", GL_FLOAT}, {"shared", GL_INT}}, 1);
    auto second = headless_shader({{"shared", GL_INT}, {"color_xform", GL_FLOAT_MAT2x4}}, 2);
    Material m(first.get());
    EXPECT_EQ(m.mvp_slot, 0);
    EXPECT_EQ(m.color_xform_slot, -1);
    m.set_int("shared", 42);
    m.set_float("only_first", 7);
    // The value of "shared" is carried over by name, since its index moves from 2 in the first
    // shader to 0 in the second. The special slots are looked up again too: mvp goes from 0 to -1,
    // meaning absent, and color_xform from -1 to 1.
    m.set_shader(second.get());
    EXPECT_EQ(first->materials.count(&m), 0u);
    EXPECT_EQ(second->materials.count(&m), 1u);
    EXPECT_EQ(m.mvp_slot, -1);
    EXPECT_EQ(m.color_xform_slot, 1);
    EXPECT_EQ(m.names.count("only_first"), 0u);
    m.bind();
    bool found = false;
    // 42 was set before the switch and not since, so its upload at the new location 0 shows that
    // the value survived.
    for (const GlCall& c : renderer.recorder().named("glUniform"))
        if (c.args[1] == 0 && c.args[2] == 42)
            found = true;
    EXPECT_TRUE(found) << renderer.recorder().text();
}

TEST(Material, CloneIsANewNonStandardMaterialOfTheSameShader) {
    HeadlessRenderer renderer;
    auto shader = headless_shader({{"level", GL_FLOAT}});
    Material m(shader.get());
    m.standard = true;
    m.unbatched = true;
    m.set_float("level", 2);
    std::unique_ptr<Material> copy = m.clone();
    EXPECT_FALSE(copy->standard);
    EXPECT_TRUE(copy->unbatched);
    EXPECT_NE(copy->id, m.id);
    EXPECT_EQ(copy->shader, shader.get());
    EXPECT_EQ(shader->materials.count(copy.get()), 1u);
    float v = 0;
    // A slot keeps its value as raw bytes, so the float is copied out of them.
    std::memcpy(&v, copy->slots[0].value, 4);
    EXPECT_EQ(v, 2.0f);
    copy.reset();
    EXPECT_EQ(shader->materials.size(), 1u);
}

TEST(Material, TexturesAreBoundOnlyWhenTheCacheSaysSoOrTheirDataWasReplaced) {
    HeadlessRenderer renderer;
    auto shader = headless_shader({{"tex", GL_SAMPLER_2D}});
    Material a(shader.get()), b(shader.get());
    Texture2D texture;
    a.set_texture("tex", &texture, 5);
    b.set_texture("tex", &texture, 5);
    a.bind();
    b.bind();
    const RecordingGlBackend& r = renderer.recorder();
    EXPECT_EQ(r.count("glBindTexture"), 1u);
    EXPECT_EQ(r.named("glActiveTexture").at(0).args[0], 5);
    EXPECT_EQ(bound_textures[5], &texture);

    // Unit 5 still holds this texture, so the flag alone causes the second bind. bind() clears it,
    // or later binds would send the texture again.
    texture.rebind = true;
    a.bind();
    EXPECT_EQ(r.count("glBindTexture"), 2u);
    EXPECT_FALSE(texture.rebind);
    EXPECT_EQ(r.count("glActiveTexture"), 1u);  // unit 5 stayed active

    // Out of range units are refused.
    a.set_texture("tex", &texture, 16);
    EXPECT_EQ(a.texture_units[15].texture, nullptr);
}

TEST(Material, DeletingATextureForgetsItsBindingsSoANewOneIsBound) {
    HeadlessRenderer renderer;
    auto shader = headless_shader({{"tex", GL_SAMPLER_2D}});
    Material m(shader.get());
    auto first = std::make_unique<Texture2D>();
    m.set_texture("tex", first.get(), 5);
    m.bind();
    // A stale cache entry could match a later texture placed at the same address, whose bind would
    // then be skipped. The material is bound again only after it has been given the second
    // texture.
    first.reset();
    EXPECT_EQ(bound_textures[5], nullptr);
    Texture2D second;
    m.set_texture("tex", &second, 5);
    m.bind();
    EXPECT_EQ(renderer.recorder().count("glBindTexture"), 2u);
}

TEST(Material, ADestroyedMaterialIsNeitherBoundNorCurrentAnyMore) {
    HeadlessRenderer renderer;
    auto shader = headless_shader({});
    Material fallback(shader.get());
    // Needed before doomed goes: the current material falls back to this one, while the bound
    // material becomes null.
    DefaultMaterial = &fallback;
    auto doomed = std::make_unique<Material>(shader.get());
    set_current_material(doomed.get());
    doomed->bind();
    doomed.reset();
    EXPECT_EQ(bound_material, nullptr);
    EXPECT_EQ(current_material, &fallback);
    EXPECT_EQ(pending_gl_state.material, &fallback);
    // A new material, whatever address it gets, is bound as a new one.
    Material next(shader.get());
    next.bind();
    EXPECT_EQ(bound_material, &next);
}

// A shader from a mod with a uniform the renderer cannot set (a mat3, a bool): the first bind
// says so once, naming the file and the mod, and goes on without uploading that uniform.
TEST(Material, AnUnsupportedUniformTypeIsReportedWithItsFileAndNeverUploaded) {
    HeadlessRenderer renderer;
    test::WarningCapture warnings;
    auto shader = headless_shader({{"level", GL_FLOAT}, {"rotation", GL_FLOAT_MAT3}, {"flag", GL_BOOL}});
    shader->name = "glow.shader";
    shader->mod_folder = "mods/Shiny/";
    // A mat3 has 36 bytes of floats, but a type without a setter of its own gets a size of 64.
    EXPECT_EQ(shader->uniforms[1].size, 64);
    EXPECT_EQ(shader->uniforms[1].setter, &SetUNKNOWN);
    Material m(shader.get());
    m.set_float("level", 1);
    m.bind();
    m.set_float("level", 2);
    m.bind();
    // One warning for each of the two unsupported uniforms; a warning on every bind would make it
    // 4.
    ASSERT_EQ(warnings.count_containing("Attempting to set uniform with unknown type"), 2u);
    EXPECT_EQ(warnings.count_containing("shaders/glow.shader from the mod folder mods/Shiny/"), 2u);
    EXPECT_EQ(warnings.count_containing("\"rotation\""), 1u);
    EXPECT_EQ(warnings.count_containing("\"flag\""), 1u);
    const RecordingGlBackend& r = renderer.recorder();
    EXPECT_EQ(uniform_uploads(r, 0), 2u);
    EXPECT_EQ(uniform_uploads(r, 1), 0u);
    EXPECT_EQ(uniform_uploads(r, 2), 0u);
}

}  // namespace
}  // namespace brennic
