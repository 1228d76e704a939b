// Shader compilation: two stage copies of one text, fixed attribute locations, the uniform table.
#include "rendering/Shader.h"

#include <GL/glew.h>

#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

namespace brennic {

namespace {

// Turns one shader text into a linked GL program and a table of its active uniforms.
// Shader::compile has shader_stage_sources make a vertex and a fragment copy of the text, compiles
// both, fixes the attribute locations and links. It then asks GL for each active uniform and looks
// up that type's setter and byte size in kUniformTypes. The finished table goes to the materials
// registered with the shader, so it has to be filled before they are told. The setters
// instantiated here share one plain function signature, which lets a table entry hold the upload
// for its type as a pointer.
template <uint32_t Type>
void set_uniform_of_type(int location, const unsigned char* value) {
    gl().upload_uniform(Type, location, value);
}

struct UniformTypeRow {
    uint32_t gl_type;
    UniformTypeInfo info;
};

// Pairs a type's setter with the bytes one value takes: three floats are 3 x 4 = 12, a 2x4 matrix
// is 2 x 4 x 4 = 32. Samplers take 4, as GL sets them with one int, the texture unit.
template <uint32_t Type>
constexpr UniformTypeRow row(uint8_t size) {
    return {Type, {&set_uniform_of_type<Type>, size}};
}

// Every type a material can set; each upload passes a count of 1.
constexpr UniformTypeRow kUniformTypes[] = {
    row<GL_FLOAT>(4),
    row<GL_FLOAT_VEC2>(8),
    row<GL_FLOAT_VEC3>(12),
    row<GL_FLOAT_VEC4>(16),
    row<GL_INT>(4),
    row<GL_SAMPLER_1D>(4),
    row<GL_SAMPLER_2D>(4),
    row<GL_SAMPLER_3D>(4),
    row<GL_SAMPLER_2D_ARRAY>(4),
    row<GL_SAMPLER_BUFFER>(4),
    row<GL_SAMPLER_2D_MULTISAMPLE>(4),
    row<GL_INT_VEC2>(8),
    row<GL_INT_VEC3>(12),
    row<GL_INT_VEC4>(16),
    row<GL_UNSIGNED_INT>(4),
    row<GL_UNSIGNED_INT_VEC2>(8),
    row<GL_UNSIGNED_INT_VEC3>(12),
    row<GL_UNSIGNED_INT_VEC4>(16),
    row<GL_FLOAT_MAT4>(64),
    row<GL_FLOAT_MAT2x4>(32),
};

// Changes the first match alone and leaves the text as it is when there is none.
void replace_first(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

}  // namespace

// The fallback size of 64 equals the value array of a ShaderUniform, so no size returned here
// exceeds that storage.
UniformTypeInfo uniform_type_info(uint32_t gl_type) {
    for (const UniformTypeRow& r : kUniformTypes)
        if (r.gl_type == gl_type)
            return r.info;
    return {&SetUNKNOWN, 64};
}

void SetUNKNOWN(int /*location*/, const unsigned char* /*value*/) {
    Logger::warning("Attempting to set uniform with unknown type", "Shader");
}

ShaderStageSources shader_stage_sources(const std::string& source, bool matrices_as_attribs) {
    ShaderStageSources s{source, source};
    // The leading space keeps a name that merely ends in vert or frag from matching.
    replace_first(s.vertex, " vert()", " main()");
    replace_first(s.fragment, " frag()", " main()");
    // A line "#if COMPILING_VERTEX_PROGRAM" thus reads "#if 1" in the vertex copy and "#if 0" in
    // the fragment copy.
    replace_all(s.vertex, "COMPILING_VERTEX_PROGRAM", "1");
    replace_all(s.vertex, "COMPILING_FRAGMENT_PROGRAM", "0");
    replace_all(s.fragment, "COMPILING_VERTEX_PROGRAM", "0");
    replace_all(s.fragment, "COMPILING_FRAGMENT_PROGRAM", "1");
    const char* attribs = matrices_as_attribs ? "1" : "0";
    replace_all(s.vertex, "MATRICES_AS_ATTRIBS", attribs);
    replace_all(s.fragment, "MATRICES_AS_ATTRIBS", attribs);
    return s;
}

std::string get_shader_info_log(uint32_t shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    // GL's length counts the terminating null but the written count does not, so the resize below
    // drops it.
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    return log;
}

void Shader::compile() {
    // Unset before the work starts, so that built() does not compile again on every call after a
    // failure.
    compile_pending = false;
    vertex_shader = GlShaderObject::adopt(glCreateShader(GL_VERTEX_SHADER));
    fragment_shader = GlShaderObject::adopt(glCreateShader(GL_FRAGMENT_SHADER));
    program = GlProgram::adopt(glCreateProgram());
    const GLuint vs = vertex_shader.get();
    const GLuint fs = fragment_shader.get();
    const GLuint prog = program.get();

    // The two strings must outlive the glShaderSource calls, which read them through bare pointers
    // and copy them.
    const ShaderStageSources stages = shader_stage_sources(source, draw_path_features().base_instance);
    const char* vertex_text = stages.vertex.c_str();
    const char* fragment_text = stages.fragment.c_str();
    glShaderSource(vs, 1, &vertex_text, nullptr);
    glShaderSource(fs, 1, &fragment_text, nullptr);

    GLint vertex_ok = 0, fragment_ok = 0;
    glCompileShader(vs);
    glGetShaderiv(vs, GL_COMPILE_STATUS, &vertex_ok);
    if (std::string log = get_shader_info_log(vs); !log.empty())
        Logger::log(log);
    glCompileShader(fs);
    glGetShaderiv(fs, GL_COMPILE_STATUS, &fragment_ok);
    if (std::string log = get_shader_info_log(fs); !log.empty())
        Logger::log(log);

    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Locations bound here take effect at the link, so they have to come before it. A matrix
    // attribute uses one location per column: the gaps leave 3 to 6 for mvp and 7 and 8 for
    // color_xform.
    glBindAttribLocation(prog, 0, "position");
    glBindAttribLocation(prog, 1, "color");
    glBindAttribLocation(prog, 2, "texcoord");
    glBindAttribLocation(prog, 3, "mvp");
    glBindAttribLocation(prog, 7, "color_xform");
    glBindAttribLocation(prog, 9, "depth_bias");
    glLinkProgram(prog);
    GLint linked = 0, log_length = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &log_length);
    std::string program_log;
    if (log_length > 0) {
        program_log.resize(static_cast<size_t>(log_length));
        GLsizei written = 0;
        glGetProgramInfoLog(prog, log_length, &written, program_log.data());
        program_log.resize(static_cast<size_t>(written));
    }
    if (!program_log.empty())
        Logger::log(program_log);
    const bool failed = !vertex_ok || !fragment_ok || !linked;
    glDetachShader(prog, vs);
    glDetachShader(prog, fs);

    GLint active = 0;
    // After a failure the count stays 0 and the loop below adds nothing.
    if (!failed)
        glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i) {
        char buffer[255];
        GLsizei length = 0;
        GLint array_size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof buffer, &length, &array_size, &type, buffer);
        // The index is kept within 0 to 254, so the terminator stays inside the buffer whatever
        // length comes back.
        buffer[length < 0 ? 0 : (length > 254 ? 254 : length)] = '\0';
        ShaderUniform u;
        u.name = buffer;
        // GL gives -1 for an active uniform without a location of its own, such as a member of a
        // uniform block.
        u.location = glGetUniformLocation(prog, buffer);
        const UniformTypeInfo info = uniform_type_info(type);
        u.size = info.size;
        u.setter = info.setter;
        u.gl_type = type;
        uniforms.push_back(u);
    }
    compiled = true;

    if (failed) {
        Logger::warning("Error while compiling " + name + "\n" + program_log);
        vertex_shader.reset();
        fragment_shader.reset();
        program.reset();
        compiled = false;
    }
    // Done after a failure too, so materials that waited for a deferred compile are told either
    // way.
    for (Material* m : materials)
        m->take_uniform_table();
}

void Shader::report_unsupported_uniform(ShaderUniform& uniform) {
    std::string where = "shaders/" + name;
    if (!mod_folder.empty())
        where += " from the mod folder " + mod_folder;
    Logger::warning("Attempting to set uniform with unknown type: \"" + uniform.name + "\" in " + where, "Shader");
    // Never uploaded from now on: GL keeps the uniform's default value.
    uniform.location = -1;
}

}  // namespace brennic
