// Shaders compiled by the driver: the demo data's shaders, the fixed attribute locations, the
// uniform table, and failures reported without stopping the program.
#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "common/WarningCapture.h"

namespace brennic {
namespace {

using namespace test;

const char* const kDemoShaders[] = {
    "default.shader",        "default_gradient.shader", "default_full.shader",    "supersampler.shader",
    "supersampler2i.shader", "supersampler3i.shader",   "supersampler4i.shader", "supersamplerNi.shader",
};

TEST(ShaderCompile, EveryShaderOfTheDemoDataCompilesOnThisPath) {
    QUILL_REQUIRE_GL();
    WarningCapture warnings;
    for (const char* name : kDemoShaders) {
        Shader* shader = GlTestContext::get().shader(name);
        EXPECT_TRUE(shader->compiled) << name;
        EXPECT_NE(shader->program_name(), 0u) << name;
    }
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

TEST(ShaderCompile, PerDrawValuesAreAttributesOrUniformsByThePath) {
    QUILL_REQUIRE_GL();
    Shader* shader = GlTestContext::get().shader("default.shader");
    const GLuint program = shader->program_name();
    EXPECT_EQ(glGetAttribLocation(program, "position"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "color"), 1);
    Material m(shader);
    if (draw_path_features().base_instance) {
        EXPECT_EQ(glGetAttribLocation(program, "mvp"), 3);
        EXPECT_EQ(glGetAttribLocation(program, "color_xform"), 7);
        EXPECT_EQ(glGetAttribLocation(program, "depth_bias"), 9);
        EXPECT_EQ(m.mvp_slot, -1);
        EXPECT_EQ(m.color_xform_slot, -1);
    } else {
        // MATRICES_AS_ATTRIBS was 0: the three are uniforms the draw list writes per draw.
        EXPECT_EQ(glGetAttribLocation(program, "mvp"), -1);
        ASSERT_NE(m.mvp_slot, -1);
        ASSERT_NE(m.color_xform_slot, -1);
        ASSERT_NE(m.depth_bias_slot, -1);
        EXPECT_EQ(m.slots[static_cast<size_t>(m.mvp_slot)].uniform->size, 64);
        EXPECT_EQ(m.slots[static_cast<size_t>(m.color_xform_slot)].uniform->size, 32);
    }
}

TEST(ShaderCompile, AnArrayUniformIsListedOnceUnderItsFirstElement) {
    QUILL_REQUIRE_GL();
    Shader* shader = GlTestContext::get().shader("array.shader",
                                                 "#version 150\n"
                                                 "#if COMPILING_VERTEX_PROGRAM\n"
                                                 "in vec2 position;\nvoid vert() { gl_Position = vec4(position, 0, 1); }\n"
                                                 "#endif\n#if COMPILING_FRAGMENT_PROGRAM\n"
                                                 "uniform vec4 colours[4];\nuniform int pick;\nout vec4 c;\n"
                                                 "void frag() { c = colours[pick]; }\n#endif\n");
    ASSERT_TRUE(shader->compiled);
    const auto it = std::find_if(shader->uniforms.begin(), shader->uniforms.end(),
                                 [](const ShaderUniform& u) { return u.name.find("colours") == 0; });
    ASSERT_NE(it, shader->uniforms.end());
    EXPECT_EQ(it->name, "colours[0]");
    EXPECT_EQ(it->size, 16);
    EXPECT_NE(it->location, -1);
    EXPECT_EQ(std::count_if(shader->uniforms.begin(), shader->uniforms.end(),
                            [](const ShaderUniform& u) { return u.name.find("colours") == 0; }),
              1);
}

TEST(ShaderCompile, AFailedCompileWarnsWithTheNameAndLeavesNoProgram) {
    QUILL_REQUIRE_GL();
    WarningCapture warnings;
    // main() beside vert(): the vertex copy has two entry functions named main.
    Shader* shader = GlTestContext::get().shader(
        "two_mains.shader",
        "#version 150\nvoid main() {}\nvoid vert() {}\n#if COMPILING_FRAGMENT_PROGRAM\nout vec4 c;\n"
        "void frag() { c = vec4(1); }\n#endif\n");
    EXPECT_FALSE(shader->compiled);
    EXPECT_EQ(shader->program_name(), 0u);
    EXPECT_FALSE(shader->vertex_shader);
    EXPECT_FALSE(shader->fragment_shader);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0].rfind("Error while compiling two_mains.shader\n", 0), 0u) << warnings.texts[0];
    // A material with it selects program 0 and goes on.
    Material m(shader);
    m.bind();
    GLint in_use = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &in_use);
    EXPECT_EQ(in_use, 0);
    bound_material = nullptr;
    bound_program_shader = nullptr;
}

// The demo's plain fill program with its colour taken from a uniform: drawn through the draw
// list, per-draw values and all.
std::string tinted_source() {
    use_demo_data();
    const auto text = ResourceManager::get<TextWithIncludesResource>("shaders/default.shader");
    std::string source = text ? text->text : std::string();
    const std::string body = "frag_color = clamp(v_color * v_mult + v_add, 0.0, 1.0);";
    const size_t at = source.find(body);
    if (at != std::string::npos)
        source.replace(at, body.size(), "frag_color = tint;");
    const size_t out = source.find("out vec4 frag_color;");
    if (out != std::string::npos)
        source.insert(out, "uniform vec4 tint;\n");
    return source;
}

// Materials of a program that waits for its first draw keep what was set on them: set on the
// material itself (the last of two), on a copy made before the link, and carried over from a
// linked program of a material moved onto it. Each draws its own colour; a lost value draws
// nothing (a tint of zero).
TEST(ShaderCompile, ValuesSetBeforeADeferredLinkReachTheFirstDraw) {
    QUILL_REQUIRE_GL();
    const std::string source = tinted_source();
    ASSERT_NE(source.find("frag_color = tint;"), std::string::npos);
    Shader lazy;
    lazy.name = "tinted.shader";
    lazy.source = source;
    lazy.defer_compile();

    Material own(&lazy);
    own.set_vec4f("tint", 0, 0, 1, 1);
    own.set_vec4f("tint", 1, 0, 0, 1);
    own.set_float("not_in_the_program", 3);
    Material base(&lazy);
    base.set_vec4f("tint", 0, 1, 0, 1);
    std::unique_ptr<Material> copy = base.clone();
    copy->set_vec4f("tint", 1, 1, 0, 1);
    Material moved(GlTestContext::get().shader("tinted_linked.shader", source));
    ASSERT_TRUE(moved.shader->compiled);
    moved.set_vec4f("tint", 1, 0, 1, 1);
    moved.set_shader(&lazy);
    EXPECT_TRUE(lazy.compile_pending);
    EXPECT_EQ(lazy.program_name(), 0u) << "not linked before its first draw";

    static VertexBuffer quads[4];
    if (quads[0].vertices.empty())
        for (int i = 0; i < 4; ++i) add_quad(quads[i], i * 20.0f + 2, 2, i * 20.0f + 18, 18, 1, 1, 1, 1);
    Material* drawn[4] = {&own, &base, copy.get(), &moved};
    const Picture picture = render_scene(80, 20, [&] {
        for (int i = 0; i < 4; ++i) {
            set_current_material(drawn[i]);
            draw_at(quads[i], Matrix4{});
        }
        set_current_material(DefaultMaterial);
    });
    EXPECT_FALSE(lazy.compile_pending);
    EXPECT_TRUE(lazy.compiled);
    EXPECT_NE(lazy.program_name(), 0u);
    const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {255, 0, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(picture.at(i * 20 + 10, 10), expected[i]) << "material " << i;
        EXPECT_EQ(picture.at(i * 20 + 1, 10), kClearRgb) << "material " << i;
    }
    EXPECT_TRUE(own.pending.empty());
    bound_material = nullptr;
    bound_program_shader = nullptr;
}

// A program whose link waited fails at its first draw as it would have when made: one warning
// with the file's name, however often it is bound, and program 0 in use.
TEST(ShaderCompile, ADeferredCompileThatFailsWarnsOnceWithTheNameAtItsFirstDraw) {
    QUILL_REQUIRE_GL();
    WarningCapture warnings;
    Shader broken;
    broken.name = "late_two_mains.shader";
    broken.source = "#version 150\nvoid main() {}\nvoid vert() {}\n#if COMPILING_FRAGMENT_PROGRAM\nout vec4 c;\n"
                    "void frag() { c = vec4(1); }\n#endif\n";
    broken.defer_compile();
    Material m(&broken);
    m.set_float("anything", 1);
    EXPECT_TRUE(warnings.texts.empty()) << "nothing is compiled before the first draw";
    m.bind();
    bound_material = nullptr;
    m.bind();
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0].rfind("Error while compiling late_two_mains.shader\n", 0), 0u) << warnings.texts[0];
    EXPECT_FALSE(broken.built());
    EXPECT_EQ(broken.program_name(), 0u);
    GLint in_use = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &in_use);
    EXPECT_EQ(in_use, 0);
    EXPECT_TRUE(m.slots.empty());
    EXPECT_TRUE(m.pending.empty());
    bound_material = nullptr;
    bound_program_shader = nullptr;
}

}  // namespace
}  // namespace brennic
