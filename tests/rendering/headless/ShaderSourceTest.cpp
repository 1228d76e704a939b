// The two stage texts made from one shader file, and the uniform type table.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "rendering/Shader.h"

namespace brennic {
namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ShaderSource, EachStageGetsItsOwnEntryAsMainAndItsTokens) {
    const std::string source =
        "#version 150\n#if COMPILING_VERTEX_PROGRAM\nvoid vert() {}\n#endif\n"
        "#if COMPILING_FRAGMENT_PROGRAM\nvoid frag() {}\n#endif\n// again: void vert()\n"
        "const int a = MATRICES_AS_ATTRIBS;\n";
    const ShaderStageSources s = shader_stage_sources(source, true);
    EXPECT_NE(s.vertex.find("#if 1\nvoid main() {}"), std::string::npos) << s.vertex;
    EXPECT_NE(s.vertex.find("#if 0\nvoid frag() {}"), std::string::npos);
    EXPECT_NE(s.vertex.find("// again: void vert()"), std::string::npos);  // only the first is renamed
    EXPECT_NE(s.fragment.find("#if 0\nvoid vert() {}"), std::string::npos) << s.fragment;
    EXPECT_NE(s.fragment.find("#if 1\nvoid main() {}"), std::string::npos);
    EXPECT_NE(s.vertex.find("a = 1;"), std::string::npos);
    EXPECT_NE(s.fragment.find("a = 1;"), std::string::npos);
    EXPECT_NE(shader_stage_sources(source, false).vertex.find("a = 0;"), std::string::npos);
}

TEST(ShaderSource, ReplacementsArePlainText) {
    // A main() beside vert(): the vertex copy has two, which the compiler will refuse.
    const ShaderStageSources two = shader_stage_sources("void main() {}\nvoid vert() {}\n", false);
    EXPECT_EQ(occurrences(two.vertex, " main()"), 2u);
    // An identifier that begins with a token loses that part.
    const ShaderStageSources s = shader_stage_sources("int COMPILING_VERTEX_PROGRAMX;", false);
    EXPECT_EQ(s.vertex, "int 1X;");
    EXPECT_EQ(s.fragment, "int 0X;");
    // No entry function: the copy is left as it is.
    EXPECT_EQ(shader_stage_sources("void vertex() {}", false).vertex, "void vertex() {}");
}

struct TypeCase {
    uint32_t type;
    uint8_t size;
    bool supported;
};

const TypeCase kTypes[] = {
    {GL_FLOAT, 4, true},          {GL_FLOAT_VEC2, 8, true},     {GL_FLOAT_VEC3, 12, true},
    {GL_FLOAT_VEC4, 16, true},    {GL_INT, 4, true},            {GL_SAMPLER_2D, 4, true},
    {GL_SAMPLER_2D_ARRAY, 4, true}, {GL_SAMPLER_BUFFER, 4, true}, {GL_SAMPLER_2D_MULTISAMPLE, 4, true},
    {GL_INT_VEC3, 12, true},      {GL_UNSIGNED_INT_VEC4, 16, true}, {GL_FLOAT_MAT4, 64, true},
    {GL_FLOAT_MAT2x4, 32, true},  {GL_FLOAT_MAT3, 64, false},   {GL_BOOL, 64, false},
    {GL_SAMPLER_CUBE, 64, false},
};

TEST(ShaderSource, UniformTypesHaveTheirSizeAndUnsupportedOnesTheUnknownSetter) {
    for (const TypeCase& c : kTypes) {
        const UniformTypeInfo info = uniform_type_info(c.type);
        EXPECT_EQ(info.size, c.size) << std::hex << c.type;
        EXPECT_EQ(info.setter == &SetUNKNOWN, !c.supported) << std::hex << c.type;
    }
}

}  // namespace
}  // namespace brennic
