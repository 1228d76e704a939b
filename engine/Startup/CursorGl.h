// The GL side of the drawn cursor: the two cursor programs (from "shaders/cursor_basic.shader"
// and "shaders/cursor_latched.shader", in the engine's one-file vertex-and-fragment form), one
// texture per cursor image, the empty vertex array of the quad, and for the latched mode the
// sample ring, the newest-index word and the latch word as shader storage buffers. It keeps to
// itself so that the renderer's own shaders, materials and textures can take its place; it
// changes GL state behind any state cache (program, texture unit 0, vertex array, blend, depth
// and stencil switches, viewport) and leaves program 0 and vertex array 0 bound.
#pragma once
#include <cstdint>
#include <string>

namespace brennic {

struct CursorImage;

class CursorGl {
public:
    CursorGl() = default;
    CursorGl(const CursorGl&) = delete;
    CursorGl& operator=(const CursorGl&) = delete;

    // Each compiles on first use; false when the program cannot be made (reported once).
    bool ensure_basic();
    // The program and the three buffers, the ring and index word mapped for good.
    bool ensure_latched();

    uint32_t make_texture(const CursorImage& image);
    void delete_texture(uint32_t texture);

    // Window pixel size; the mouse in window pixels, bottom-left origin.
    void draw_basic(int32_t width, int32_t height, int32_t mouse_x, int32_t mouse_y, const CursorImage& image);
    void draw_latched(int32_t width, int32_t height, const CursorImage& image);

    // Deletes every object; the context must be current.
    void release();

    // The latched mode's mapped ring (pairs x, y) and newest index; null before ensure_latched.
    int32_t* ring = nullptr;
    uint32_t* latest_index = nullptr;

private:
    struct Program {
        uint32_t name = 0;
        bool tried = false;
        int32_t projection = -1, mouse_coord = -1, cursor_size = -1, cursor_hotspot = -1, cursor_tex = -1;
    };
    bool ensure_program(Program& p, const std::string& file);
    void use(const Program& p, int32_t width, int32_t height, const CursorImage& image);
    void draw_quad();

    Program basic_;
    Program latched_;
    uint32_t vertex_array_ = 0;
    uint32_t ring_buffer_ = 0;
    uint32_t index_buffer_ = 0;
    uint32_t latch_buffer_ = 0;
    bool buffers_tried_ = false;
};

}  // namespace brennic
