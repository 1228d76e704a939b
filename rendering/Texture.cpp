// Texture objects, their binding cache and the decoding of image files.
#include "rendering/Texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/files/ImageStreamCheck.h"
#include "util/diagnostics/Logger.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// Textures are PNG files; the other decoders only widen what a damaged or hostile file can reach.
#define STBI_ONLY_PNG
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Decodes PNG data into pixels, gives them GL storage and keeps track of which texture is bound on
// each unit. A load passes the bytes through decode_checked, premultiplies colour where there is
// alpha, and uploads the result. New storage is made between begin_new_storage, which settles the
// GL name and binds it, and end_new_storage, which sets the default sampling and marks mipmaps as
// missing. Edits go through unit 0 and the shared binding cache, so a GL binding changed by other
// means has to be followed by clear_texture_binding_cache.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace brennic {

// -1 means unknown, which makes the next selection reach GL.
int32_t active_texture_unit = -1;
// The texture last bound on each unit through bind_on_unit, not owned. Units must lie in 0 to 15,
// as nothing checks the index.
std::array<Texture*, 16> bound_textures{};

void select_texture_unit(int32_t unit) {
    if (active_texture_unit != unit) {
        gl().active_texture(unit);
        active_texture_unit = unit;
    }
}

// Afterwards the next bind on any unit goes to GL instead of being skipped as already done.
void clear_texture_binding_cache() {
    bound_textures.fill(nullptr);
    active_texture_unit = -1;
}

// The codes are the file's own numbering, shared by create_empty and upload; an unknown one gives
// 0, which is no GL format.
uint32_t texture_internal_format(int32_t code) {
    switch (code) {
    case 0: return GL_RGB;
    case 1: return GL_RGBA;
    case 2: return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case 3: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case 4: return GL_RGBA16F;
    case 5: return GL_RGBA32F;
    default: return 0;
    }
}

namespace {

struct UploadFormat {
    GLenum format;
    GLenum type;
};

// Describes the pixels handed in, not the storage. The compressed codes 2 and 3 have no entry
// because upload sends them by another call.
UploadFormat upload_format(int32_t code) {
    switch (code) {
    case 0: return {GL_RGB, GL_UNSIGNED_BYTE};
    case 1: return {GL_RGBA, GL_UNSIGNED_BYTE};
    case 4: return {GL_RGB, GL_HALF_FLOAT};
    case 5: return {GL_RGBA, GL_FLOAT};
    default: return {0, 0};
    }
}

// trunc(c × (a × (1/255))) in double precision, as the images were always premultiplied.
uint8_t premultiply(uint8_t c, uint8_t a) {
    // With c = 200 and a = 128 this is 200 x 0.50196 = 100.39, stored as 100. The cast cuts off
    // and does not round.
    return static_cast<uint8_t>(static_cast<double>(c) * (static_cast<double>(a) * (1.0 / 255.0)));
}

// The decoder's pixels (wanted channels, or the file's own when 0) of a PNG file that passed the
// structure checks; null with the reason otherwise.
stbi_uc* decode_checked(const uint8_t* bytes, size_t size, int wanted, int& w, int& h, int& channels,
                        std::string* reason) {
    // Empty as long as no check has failed. The tests run from cheap to costly, and the size test
    // must precede the decoder, which takes the length as an int. The caller frees a non-null
    // result with stbi_image_free.
    std::string fault;
    if (!bytes || size == 0)
        fault = "the file is empty";
    else if (size > static_cast<size_t>(INT32_MAX))
        fault = "the file is larger than 2 GiB";
    else if (size < 8 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0)
        fault = "not a PNG file";
    else
        fault = png_structure_fault(bytes, size, kMaxImageSide);
    stbi_uc* decoded = nullptr;
    if (fault.empty()) {
        // The channels output receives the file's own count even when another count was asked for.
        decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, wanted);
        const char* why = decoded ? nullptr : stbi_failure_reason();
        if (!decoded)
            fault = why && *why ? why : "the decoder refused it";
    }
    // Also written on success, when it becomes the empty string.
    if (reason)
        *reason = fault;
    return decoded;
}

}  // namespace

// Keeps colour as the file has it, without the premultiplying that decode_texture_image does.
// Asking the decoder for 4 channels expands every kind of file to RGBA.
std::optional<DecodedImage> decode_png_rgba(const uint8_t* bytes, size_t size, std::string* reason) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = decode_checked(bytes, size, 4, w, h, channels, reason);
    if (!decoded)
        return std::nullopt;
    DecodedImage image{w, h, 4, {}};
    image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    return image;
}

// Produces 3 channels for a plain RGB file and 4 for all others. Grey is spread over red, green
// and blue, and a file with alpha gets its colour premultiplied.
std::optional<DecodedImage> decode_texture_image(const uint8_t* bytes, size_t size, std::string* reason) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = decode_checked(bytes, size, 0, w, h, channels, reason);
    if (!decoded)
        return std::nullopt;
    DecodedImage image;
    image.width = w;
    image.height = h;
    const size_t texels = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (channels == 3) {
        image.channels = 3;
        image.pixels.assign(decoded, decoded + texels * 3);
    } else {
        image.channels = 4;
        image.pixels.resize(texels * 4);
        uint8_t* out = image.pixels.data();
        for (size_t i = 0; i < texels; ++i, out += 4) {
            // The input advances by the file's channel count while the output advances by 4.
            const stbi_uc* in = decoded + i * static_cast<size_t>(channels);
            switch (channels) {
            case 1:
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
                break;
            case 2:
                out[0] = out[1] = out[2] = premultiply(in[0], in[1]);
                out[3] = in[1];
                break;
            default:
                out[0] = premultiply(in[0], in[3]);
                out[1] = premultiply(in[1], in[3]);
                out[2] = premultiply(in[2], in[3]);
                out[3] = in[3];
                break;
            }
        }
    }
    stbi_image_free(decoded);
    return image;
}

Texture::~Texture() { forget_bindings(); }

// One texture can be cached on several units, so all are searched. An entry left behind would make
// a later texture at the same address look already bound.
void Texture::forget_bindings() {
    for (Texture*& t : bound_textures)
        if (t == this)
            t = nullptr;
}

void Texture::new_name() {
    object_ = GlTexture::create();
    created = true;
}

// The cache compares objects, not GL names, so a fresh name on the same object would pass for
// bound; the rebind mark and the emptied entries force a real bind. The name is settled first,
// since the bind uses it. A request to keep the name counts only when there is one.
void Texture::begin_new_storage(bool keep_name) {
    rebind = true;
    forget_bindings();
    if (!keep_name || !created)
        new_name();
    bind_for_editing();
}

// GL's default minifying filter expects mipmaps, and a texture with level 0 alone would be
// incomplete under it. Unsetting mipmaps_ready lets generate_mipmaps work again on the new pixels.
void Texture::end_new_storage() {
    default_sampling();
    created = true;
    mipmaps_ready = false;
}

// Takes the place of whatever was cached on unit 0; the next bind of that texture there reaches GL
// again.
void Texture::bind_for_editing() { bind_on_unit(0); }

void Texture::bind_on_unit(int32_t unit) {
    // GL binds to the active unit, so the unit is selected before the cache is consulted.
    select_texture_unit(unit);
    Texture*& cached = bound_textures[static_cast<size_t>(unit)];
    if (cached != this || rebind) {
        gl().bind_texture(target, name());
        cached = this;
        rebind = false;
    }
}

// Acts on whatever texture is bound to this target on the active unit, so this one has to be bound
// beforehand.
void Texture::set_filter(bool linear) {
    const GLint f = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, f);
}

void Texture::default_sampling() {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Texture::generate_mipmaps() {
    // Skips the work until end_new_storage has unset the mark.
    if (mipmaps_ready)
        return;
    bind_for_editing();
    glGenerateMipmap(target);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    mipmaps_ready = true;
}

Texture2D::Texture2D() : Texture(GL_TEXTURE_2D) {}

void Texture2D::load(const std::string& path) {
    const std::string file = "textures/" + path;
    const auto resource = get_binary_resource(file);
    if (!resource) {
        Logger::log("Texture file not found: " + file);
        // Null bytes lead to the magenta square without a second message, as the missing file was
        // logged just above.
        load_from_memory(nullptr, 0, file);
        return;
    }
    load_from_memory(resource->data, static_cast<size_t>(resource->size), file);
}

void Texture2D::load_from_memory(const uint8_t* bytes, size_t size, const std::string& file_name) {
    begin_new_storage(false);
    std::string reason;
    std::optional<DecodedImage> image = decode_texture_image(bytes, size, &reason);
    if (!image) {
        // A file that is there but broken is the data's fault, and the magenta square alone
        // would not say which file to mend.
        if (bytes)
            Logger::warning("Texture file could not be decoded: " + file_name + " (" + reason + ")");
        // Opaque magenta: a missing picture shows where it is missing.
        image = DecodedImage{1, 1, 4, {255, 0, 255, 255}};
    }
    const GLenum format = image->channels == 3 ? GL_RGB : GL_RGBA;
    // Rows are packed without padding: an RGB row of 5 texels is 15 bytes, where GL's default
    // alignment of 4 would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, static_cast<GLint>(format), image->width, image->height, 0, format, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    width = image->width;
    height = image->height;
    end_new_storage();
}

// Reserves storage without pixels, so the contents are undefined until something is drawn or
// uploaded. The RGBA byte format in the call describes no data here.
void Texture2D::create_empty(int32_t w, int32_t h, int32_t code) {
    width = w;
    height = h;
    begin_new_storage(false);
    glTexImage2D(target, 0, static_cast<GLint>(texture_internal_format(code)), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    end_new_storage();
}

void Texture2D::upload(int32_t w, int32_t h, const void* pixels, int32_t code) {
    width = w;
    height = h;
    // Keeps an existing GL name, so whatever refers to the texture by that name sees the new
    // storage.
    begin_new_storage(true);
    const GLenum internal = texture_internal_format(code);
    if (code == 2 || code == 3) {
        // Compressed blocks of 4x4 texels: 8 bytes each for DXT1, 16 for DXT5.
        const GLsizei blocks = ((w + 3) / 4) * ((h + 3) / 4);
        // Sides are rounded up to whole blocks: 5x5 texels need 2 x 2 = 4 blocks, which is 32
        // bytes in DXT1 and 64 in DXT5.
        glCompressedTexImage2D(target, 0, internal, w, h, 0, blocks * (code == 2 ? 8 : 16), pixels);
    } else {
        const UploadFormat f = upload_format(code);
        glTexImage2D(target, 0, static_cast<GLint>(internal), w, h, 0, f.format, f.type, pixels);
    }
    end_new_storage();
}

Texture2DArray::Texture2DArray() : Texture(GL_TEXTURE_2D_ARRAY) {}

void Texture2DArray::create(int32_t w, int32_t h, int32_t layer_count, int32_t mips, bool compress) {
    width = w;
    height = h;
    layers = layer_count;
    mip_levels = mips;
    compressed = compress;
    has_alpha = true;
    begin_new_storage(false);
    internal_format = compress ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_RGBA;
    // mips is the highest level, not the number of levels: 3 makes levels 0 to 3, and a side of
    // 256 ends at 32. The layer count stays the same at each level. A side below 1 << mips would
    // shrink to 0.
    for (int32_t i = 0; i <= mips; ++i)
        glTexImage3D(target, i, static_cast<GLint>(internal_format), w >> i, h >> i, layers, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    end_new_storage();
    // Has to follow end_new_storage, whose default sampling would put the plain linear filter
    // back. Without the maximum level GL would expect a chain down to 1x1 and treat the shorter
    // one as incomplete.
    if (mips > 0) {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mips);
    }
}

void Texture2DArray::upload_region(int32_t w, int32_t h, const void* pixels, int32_t layer, int32_t x, int32_t y,
                                   int32_t level, bool compress) {
    bind_for_editing();
    if (compress) {
        const GLenum format = has_alpha ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        // Comes to one byte per texel with alpha and half a byte without: an 8x8 region is 64 or
        // 32 bytes. That matches the block sizes when both sides are multiples of 4.
        const GLsizei bytes = (has_alpha ? 4 : 3) * w * h / (has_alpha ? 4 : 6);
        glCompressedTexSubImage3D(target, level, x, y, layer, w, h, 1, format, bytes, pixels);
    } else {
        glTexSubImage3D(target, level, x, y, layer, w, h, 1, has_alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
}

BufferTexture::BufferTexture() : Texture(GL_TEXTURE_BUFFER) {}

BufferTexture::~BufferTexture() { buffer.reset(); }

void BufferTexture::create() {
    if (!created)
        new_name();
    // A second call stops here, so the buffer and its link to the texture are made once.
    if (buffer)
        return;
    buffer = GlBuffer::create();
    gl().bind_buffer(GL_TEXTURE_BUFFER, buffer.get());
    bind_for_editing();
    // Links the texture bound just above to the buffer object itself, so data put into the buffer
    // later is seen without linking again. Each texel is one 32-bit float.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, buffer.get());
}

}  // namespace brennic
