// Cursor programs, textures, buffers and the quad.
#include "engine/Startup/CursorGl.h"

#include <GL/glew.h>

#include <vector>

#include "engine/Startup/CursorState.h"
#include "rendering/GlCapabilities.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// Builds the two cursor programs, uploads cursor images as textures and draws the cursor as a
// four-vertex strip. Programs and buffers are created on first demand: each draw call goes through
// its ensure function, then use() sets the shared uniforms and texture, then draw_quad() issues
// the draw. The basic path gets the mouse position as a uniform, while the latched path binds the
// sample ring, the index word and the latch word as storage buffers. CursorState's sampling writes
// into the ring and index word through the mapped pointers, so those writes must have ended before
// release() unmaps them.
constexpr GLsizeiptr kRingBytes = 0x20000;  // 16,384 samples of two int32

void replace_all_in_shader(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched
    // token is not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One stage of a one-file program: its entry function becomes main and the stage tokens turn
// into 1 or 0.
std::string stage_source(std::string text, bool vertex) {
    // The leading space is part of the match: "void vert()" becomes "void main()". Only the first
    // occurrence is renamed, and the other stage's entry stays behind as an ordinary function.
    const std::string entry = vertex ? " vert()" : " frag()";
    if (size_t at = text.find(entry); at != std::string::npos)
        text.replace(at, entry.size(), " main()");
    replace_all_in_shader(text, "COMPILING_VERTEX_PROGRAM", vertex ? "1" : "0");
    replace_all_in_shader(text, "COMPILING_FRAGMENT_PROGRAM", vertex ? "0" : "1");
    // Unlike the two stage tokens, this one depends on the driver and has the same value in both
    // stages.
    replace_all_in_shader(text, "MATRICES_AS_ATTRIBS", has_base_instance() ? "1" : "0");
    return text;
}

// The info log of a shader or of a program; empty when GL has none.
std::string info_log(GLuint name, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    // The vector is zero-filled and one byte longer than asked for, so the text ends in a null
    // even if GL writes nothing. The return converts it as a C string, which drops the padding.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (program)
        glGetProgramInfoLog(name, length, nullptr, text.data());
    else
        glGetShaderInfoLog(name, length, nullptr, text.data());
    return text.data();
}

// Clears ok on failure but never sets it, so one flag collects the result of both stages. The
// shader name is returned even when compiling failed, and the caller has to delete it.
GLuint compile_stage(GLenum kind, const std::string& source, bool& ok) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (const std::string log = info_log(shader, false); !log.empty())
        Logger::log(log);
    ok = ok && status == GL_TRUE;
    return shader;
}

}  // namespace

bool CursorGl::ensure_program(Program& p, const std::string& file) {
    if (p.tried)
        return p.name != 0;
    // Set before any step that can fail, so a missing or broken shader is reported once and not
    // reloaded every frame. Only release() clears it.
    p.tried = true;
    const std::string path = "shaders/" + file;
    auto resource = ResourceManager::get<TextWithIncludesResource>(path);
    if (!resource) {
        Logger::warning(path + " is missing: the cursor cannot be drawn by the game");
        return false;
    }
    bool ok = true;
    // Both stages are compiled even when the first one fails, so that both logs come out in one
    // run.
    const GLuint vertex = compile_stage(GL_VERTEX_SHADER, stage_source(resource->text, true), ok);
    const GLuint fragment = compile_stage(GL_FRAGMENT_SHADER, stage_source(resource->text, false), ok);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    const std::string log = info_log(program, true);
    if (!log.empty())
        Logger::log(log);
    // GL keeps a deleted shader alive while it is attached to a program; detaching first lets both
    // shaders go at once. The linked program no longer needs them.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // On failure p.name stays 0, which is what later calls return as false.
    if (!ok || linked != GL_TRUE) {
        glDeleteProgram(program);
        Logger::warning("Error while compiling " + file + "\n" + log);
        return false;
    }
    p.name = program;
    // A uniform the linker dropped yields -1, and GL silently ignores writes to that location.
    p.projection = glGetUniformLocation(program, "projection");
    p.mouse_coord = glGetUniformLocation(program, "mouse_coord");
    p.cursor_size = glGetUniformLocation(program, "cursor_size");
    p.cursor_hotspot = glGetUniformLocation(program, "cursor_hotspot");
    p.cursor_tex = glGetUniformLocation(program, "cursor_tex");
    // Shared by both programs and created with whichever links first. It never gets attributes,
    // but a core profile context refuses to draw without a bound vertex array.
    if (!vertex_array_)
        glGenVertexArrays(1, &vertex_array_);
    return true;
}

bool CursorGl::ensure_basic() { return ensure_program(basic_, "cursor_basic.shader"); }

bool CursorGl::ensure_latched() {
    if (!ensure_program(latched_, "cursor_latched.shader"))
        return false;
    // After the first attempt the ring pointer stands for the outcome: it is set only when both
    // mappings succeeded.
    if (buffers_tried_)
        return ring != nullptr;
    buffers_tried_ = true;
    // Persistent mapping lets the CPU write while the GPU uses the buffer, and coherent mapping
    // makes those writes visible without a flush, which matters because the sampling thread makes
    // no GL calls. The access bits used for mapping must also be present in the storage flags.
    const GLbitfield storage = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT | GL_CLIENT_STORAGE_BIT;
    const GLbitfield mapping = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    auto mapped_buffer = [&](GLuint& name, GLsizeiptr bytes) -> void* {
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferStorage(GL_ARRAY_BUFFER, bytes, nullptr, storage);
        void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, mapping);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return p;
    };
    void* ring_memory = mapped_buffer(ring_buffer_, kRingBytes);
    void* index_memory = mapped_buffer(index_buffer_, 4);
    glGenBuffers(1, &latch_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, latch_buffer_);
    // No flags: the CPU never maps or updates this word. It is reset with glClearBufferData, which
    // immutable storage permits.
    glBufferStorage(GL_ARRAY_BUFFER, 4, nullptr, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!ring_memory || !index_memory) {
        Logger::warning("The cursor's sample buffers could not be mapped");
        return false;
    }
    ring = static_cast<int32_t*>(ring_memory);
    latest_index = static_cast<uint32_t*>(index_memory);
    // 16,384 pairs make 32,768 values, exactly the 0x20000 bytes allocated. Until a first sample
    // arrives the index word points at entry 0, which holds 0, 0.
    for (uint32_t i = 0; i < kCursorRingSize * 2; ++i)
        ring[i] = 0;
    *latest_index = 0;
    return true;
}

// Returns 0 for an image without pixels. The caller owns the texture and hands it back through
// delete_texture.
uint32_t CursorGl::make_texture(const CursorImage& image) {
    if (image.pixels.empty())
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of four-byte pixels are always a multiple of 4 long, so this alignment reads them
    // without gaps whatever value was set before. The top row is uploaded first and therefore lies
    // at texture coordinate t = 0.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // The image is already at its drawn size and the quad sits on whole pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void CursorGl::delete_texture(uint32_t texture) {
    if (texture) {
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

// The program has to be current before the uniforms are set, since glUniform calls act on the
// bound program. Width and height must be positive because the projection divides by them; both
// draw functions check this.
void CursorGl::use(const Program& p, int32_t width, int32_t height, const CursorImage& image) {
    glViewport(0, 0, width, height);
    glUseProgram(p.name);
    // Window pixels (bottom-left origin) to clip space.
    const float projection[16] = {2.0f / float(width), 0, 0, 0, 0, 2.0f / float(height), 0, 0,
                                  0, 0, -1, 0, -1, -1, 0, 1};
    // The array is already in GL's column order, so the last four values are the translation. In a
    // window 800 wide, x = 400 gives 400 * 2 / 800 - 1 = 0, the centre.
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection);
    glUniform2i(p.cursor_size, image.width, image.height);
    glUniform2i(p.cursor_hotspot, image.hotspot_x, image.hotspot_y);
    glUniform1i(p.cursor_tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image.texture);
}

void CursorGl::draw_quad() {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Blending for colour that is not premultiplied by alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertex_array_);
    // No vertex data is supplied, so the vertex shader can tell the four corners apart only by
    // vertex number.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
}

void CursorGl::draw_basic(int32_t width, int32_t height, int32_t mouse_x, int32_t mouse_y, const CursorImage& image) {
    if (!ensure_basic() || width <= 0 || height <= 0)
        return;
    use(basic_, width, height, image);
    glUniform2i(basic_.mouse_coord, mouse_x, mouse_y);
    draw_quad();
}

void CursorGl::draw_latched(int32_t width, int32_t height, const CursorImage& image) {
    if (!ensure_latched() || width <= 0 || height <= 0)
        return;
    // 16,384 can never be a ring index, as those end at 16,383. The latch is reset before each
    // draw so that an index taken in an earlier frame is not used again.
    const GLuint empty = kCursorLatchEmpty;
    glBindBuffer(GL_ARRAY_BUFFER, latch_buffer_);
    // The clear is queued with the other GL commands and so takes effect before the draw that
    // follows it.
    glClearBufferData(GL_ARRAY_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &empty);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    use(latched_, width, height, image);
    // The array order sets the binding points: 0 ring, 1 newest index, 2 latch. The shader's
    // bindings have to agree.
    const GLuint buffers[3] = {ring_buffer_, index_buffer_, latch_buffer_};
    // GLEW leaves this function pointer null when the driver lacks multi-bind; the loop then makes
    // the same bindings one at a time.
    if (glBindBuffersBase) {
        glBindBuffersBase(GL_SHADER_STORAGE_BUFFER, 0, 3, buffers);
    } else {
        for (GLuint i = 0; i < 3; ++i)
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, i, buffers[i]);
    }
    draw_quad();
}

void CursorGl::release() {
    // The ring and index buffers are created together, so one name answers for both.
    if (ring_buffer_) {
        glBindBuffer(GL_ARRAY_BUFFER, ring_buffer_);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, index_buffer_);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ring = nullptr;
    latest_index = nullptr;
    const GLuint buffers[3] = {ring_buffer_, index_buffer_, latch_buffer_};
    // GL skips names that are 0, so this also holds when the latched mode was never set up.
    glDeleteBuffers(3, buffers);
    ring_buffer_ = index_buffer_ = latch_buffer_ = 0;
    buffers_tried_ = false;
    // Resetting the whole struct also clears the tried flag, so the programs can be compiled again
    // later.
    for (Program* p : {&basic_, &latched_}) {
        if (p->name)
            glDeleteProgram(p->name);
        *p = Program{};
    }
    if (vertex_array_)
        glDeleteVertexArrays(1, &vertex_array_);
    vertex_array_ = 0;
}

}  // namespace brennic
