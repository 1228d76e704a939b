// Thin owners of GL textures: 2-D images (files, render-target colour, run-time uploads), layered
// arrays with mip levels (plain or DXT5) and buffer textures. All kinds share one binding cache
// with the materials, so GL is asked to bind only what the cache says is not bound already.
// Image files are decoded to premultiplied alpha: grey and grey-with-alpha images are expanded
// to RGBA (the core context has no luminance formats). A missing or undecodable file becomes a
// 1x1 placeholder and a log line naming it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rendering/GlObject.h"

namespace brennic {

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t name() const { return object_.get(); }
    uint32_t target = 0;
    bool created = false;
    // Storage or data was replaced: every unit binds it again, whatever the cache says.
    bool rebind = false;
    bool mipmaps_ready = false;

    // Every cache entry naming this texture becomes empty.
    void forget_bindings();
    // Needs the texture bound on the active unit.
    void set_filter(bool linear);
    void generate_mipmaps();
    // Makes the texture current on unit 0 for editing.
    void bind_for_editing();
    // Binds on a unit through the caches (the unit becomes the active one when it is not).
    void bind_on_unit(int32_t unit);

protected:
    explicit Texture(uint32_t gl_target) : target(gl_target) {}
    void new_name();
    void default_sampling();
    // Around every (re)creation of the storage: the caches forget the texture, it gets a new
    // name (or keeps its own) and is bound on unit 0; afterwards the default sampling.
    void begin_new_storage(bool keep_name);
    void end_new_storage();
    GlTexture object_;
};

class Texture2D : public Texture {
public:
    Texture2D();
    int32_t width = 0;
    int32_t height = 0;

    // Reads "textures/" + path through the resource manager.
    void load(const std::string& path);
    // From bytes already read; file_name is for the log line.
    void load_from_memory(const uint8_t* bytes, size_t size, const std::string& file_name);
    void create_empty(int32_t w, int32_t h, int32_t code);
    void upload(int32_t w, int32_t h, const void* pixels, int32_t code);
};

class Texture2DArray : public Texture {
public:
    Texture2DArray();
    int32_t width = 0;
    int32_t height = 0;
    int32_t layers = 0;
    int32_t mip_levels = 0;  // the highest level index
    bool has_alpha = true;
    bool compressed = false;
    uint32_t internal_format = 0;

    void create(int32_t w, int32_t h, int32_t layer_count, int32_t mips, bool compress);
    void upload_region(int32_t w, int32_t h, const void* pixels, int32_t layer, int32_t x, int32_t y, int32_t level,
                       bool compress);
};

class BufferTexture : public Texture {
public:
    BufferTexture();
    ~BufferTexture() override;
    GlBuffer buffer;

    void create();
};

// The binding caches: the unit last selected (-1: none yet) and the texture last bound per unit.
extern int32_t active_texture_unit;
extern std::array<Texture*, 16> bound_textures;
// glActiveTexture only when the cache says another unit is active.
void select_texture_unit(int32_t unit);
// Forgets every binding (the frame start, and code that changed bindings behind the cache).
void clear_texture_binding_cache();

// The GL internal format of a texture format code: 0 RGB, 1 RGBA, 2 DXT1, 3 DXT5, 4 RGBA16F,
// 5 RGBA32F, any other 0.
uint32_t texture_internal_format(int32_t code);

// A decoded image file: 3 channels (RGB, as decoded) or 4 (RGBA, premultiplied).
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::vector<uint8_t> pixels;
};
// The largest side of an image file the program decodes.
inline constexpr uint32_t kMaxImageSide = 16384;
// Nothing when the bytes are not a PNG file the decoder reads; the reason then goes to reason.
std::optional<DecodedImage> decode_texture_image(const uint8_t* bytes, size_t size, std::string* reason = nullptr);
// A PNG file as straight (not premultiplied) RGBA, 4 channels, through the same checks: what
// the cursor images need.
std::optional<DecodedImage> decode_png_rgba(const uint8_t* bytes, size_t size, std::string* reason = nullptr);

}  // namespace brennic
