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

}  // namespace
}  // namespace brennic
