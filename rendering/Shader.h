// One GL program built from one file under "shaders/" that holds both stages. The file's
// " vert()" and " frag()" entry functions each become main() in their own copy of the text, and
// the tokens COMPILING_VERTEX_PROGRAM, COMPILING_FRAGMENT_PROGRAM and MATRICES_AS_ATTRIBS become
// 1 or 0, so the file keeps stage-only code apart with preprocessor tests. The program adds no
// text of its own: the file starts with its "#version" line.
// After linking, the program's active uniforms are read into a table; materials keep their
// values against it, and each entry's setter is how a value reaches GL. A program can wait for
// its first draw to be compiled and linked (defer_compile): on a software renderer a linked
// program holds its generated code, and a battle makes many for effects it may never show.
// Materials made with it meanwhile keep their values by name and take the table at the link.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rendering/GlObject.h"

namespace brennic {

class Material;

// Uploads one value of one GL type to a uniform location of the program in use.
using UniformSetter = void (*)(int location, const unsigned char* value);

struct ShaderUniform {
    std::string name;  // as GL reports it: arrays carry "[0]"
    int32_t location = -1;
    bool has_value = false;
    uint8_t size = 0;  // value bytes of the type; 64 for unsupported types
    unsigned char value[64] = {};
    UniformSetter setter = nullptr;
    int32_t last_material = -1;
    uint32_t gl_type = 0;
};

class Shader {
public:
    GlShaderObject vertex_shader;
    GlShaderObject fragment_shader;
    GlProgram program;
    std::string source;
    bool compiled = false;
    std::vector<ShaderUniform> uniforms;
    std::set<Material*> materials;
    // The file name below "shaders/", extension included ("default.shader").
    std::string name;
    // The mod folder the file (or a layer of it) came from; empty for the game's own data.
    std::string mod_folder;

    // Set while the compile and link wait for the program's first use.
    bool compile_pending = false;

    // Compiles and links now, and hands the uniform table to the materials made with it so far.
    void compile();
    void defer_compile() { compile_pending = true; }
    // Whether the program built, compiling and linking it first if that was deferred.
    bool built() {
        if (compile_pending)
            compile();
        return compiled;
    }
    uint32_t program_name() const { return program.get(); }

    // Says once per uniform that its type cannot be set, naming the file (and the mod folder
    // when a mod gave it), and marks the uniform so it is never uploaded.
    void report_unsupported_uniform(ShaderUniform& uniform);
};

// The stage texts that compile hands to GL.
struct ShaderStageSources {
    std::string vertex;
    std::string fragment;
};
ShaderStageSources shader_stage_sources(const std::string& source, bool matrices_as_attribs);

std::string get_shader_info_log(uint32_t shader);

// The setter of types the renderer cannot set.
void SetUNKNOWN(int location, const unsigned char* value);

struct UniformTypeInfo {
    UniformSetter setter;
    uint8_t size;
};
// The setter and value size of a GL uniform type (SetUNKNOWN and 64 for any other type).
UniformTypeInfo uniform_type_info(uint32_t gl_type);

}  // namespace brennic
