// The bitmap atlas's GL half: the layered texture, the slot table as a float buffer texture, the
// upload of placed slots at the start of every flush, and the binding to fill materials.
// Every GL call here runs on the render thread; the atlas lock keeps the generator and the
// parsing threads away from the slots while their pixels are copied.
#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/util/SwfLog.h"
#include "rendering/DrawCommandList.h"
#include "rendering/GlBackend.h"
#include "rendering/Material.h"
#include "rendering/Texture.h"

namespace brennic::swf {

namespace {

struct AtlasTextures {
    std::unique_ptr<Texture2DArray> texture;
    std::unique_ptr<BufferTexture> info_texture;
    size_t info_capacity = 0; // floats the table's buffer holds
    int32_t side = 0;         // of the texture's layers once real layers exist
    bool callback_registered = false;
};

AtlasTextures& atlas_textures() {
    // Never destroyed: GL objects must not be deleted after the context is gone at exit.
    static AtlasTextures* t = new AtlasTextures();
    return *t;
}

// `compressed`: the slot's pixels are DXT5 blocks; the texture holds them as they are unless it
// is a plain one, which gets the colours they decode to.
void upload_slot(Texture2DArray& texture, const BitmapSlot& s, int32_t mip_levels, bool compressed) {
    const int32_t x0 = s.rect[0], x1 = s.rect[1], y0 = s.rect[2], y1 = s.rect[3];
    const uint32_t* at = s.pixels;
    std::vector<uint32_t> decoded;
    for (int32_t i = 0; i <= mip_levels; ++i) {
        const int32_t w = (x1 - x0) >> i, h = (y1 - y0) >> i;
        const size_t units = static_cast<size_t>(w) * static_cast<size_t>(h);
        if (compressed && !texture.compressed) {
            decoded.assign(units, 0u);
            decode_dxt5(reinterpret_cast<const uint8_t*>(at), w, h, reinterpret_cast<uint8_t*>(decoded.data()));
            texture.upload_region(w, h, decoded.data(), s.layer, x0 >> i, y0 >> i, i, false);
        } else {
            texture.upload_region(w, h, at, s.layer, x0 >> i, y0 >> i, i, compressed);
        }
        at += compressed ? units / 4 : units;
    }
}

} // namespace

void BitmapFillAtlas::init_textures() {
    AtlasTextures& t = atlas_textures();
    // Until a bitmap is placed, a one-texel layer: the sampler has something valid to read,
    // and the real layers are made at the first need with the size the settings gave.
    if (!t.texture) {
        t.texture = std::make_unique<Texture2DArray>();
        t.texture->create(1, 1, 1, 0, false);
    }
    if (!t.info_texture) {
        t.info_texture = std::make_unique<BufferTexture>();
        t.info_texture->create();
        t.info_capacity = 1;
        gl().bind_buffer(GL_TEXTURE_BUFFER, t.info_texture->buffer.get());
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(t.info_capacity * sizeof(float)), nullptr,
                     GL_STATIC_DRAW);
        gl().bind_buffer(GL_TEXTURE_BUFFER, 0);
    }
    if (!t.callback_registered) {
        t.callback_registered = true;
        draw_list().pre_flush_callbacks.push_back([this] { LoadNeededTextures(); });
    }
}

void BitmapFillAtlas::LoadNeededTextures() {
    AtlasTextures& t = atlas_textures();
    if (!t.texture || !t.info_texture)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const std::vector<int32_t> fresh = place_needed();
    bool table_changed = !fresh.empty() || table_dirty;
    int32_t side = t.side;
    if (layer_count > 0) {
        // The texture grows with what is placed: one layer only as large as its rectangles
        // need, then whole layers (at least the minimum count, so that a few more layers do
        // not each make the texture again).
        const int32_t layers_wanted = layer_count > 1 ? std::max(layer_count, min_layers) : layer_count;
        side = std::min(width, height);
        if (layer_count == 1)
            side = std::min(std::max(texture_side(), t.side), side);
        Texture2DArray& tex = *t.texture;
        const bool texture_compressed = compressed && !upload_decoded;
        if (tex.width == side && tex.height == side && tex.layers == layers_wanted && tex.has_alpha &&
            tex.mip_levels == mip_levels && tex.compressed == texture_compressed) {
            for (int32_t s : fresh) {
                BitmapSlot& slot = this->slot(s);
                if (slot.placed && !slot.uploaded) {
                    upload_slot(tex, slot, mip_levels, compressed);
                    slot.uploaded = true;
                }
            }
        } else {
            tex.create(side, side, layers_wanted, mip_levels, texture_compressed);
            t.side = side;
            log_info("auto", "Resizing Bitmap Atlas (" + std::to_string(layer_count) + " layers)");
            const uint32_t n = slot_count();
            for (uint32_t s = 0; s < n; ++s) {
                BitmapSlot& slot = this->slot(static_cast<int32_t>(s));
                if (slot.placed && slot.pixels != nullptr) {
                    upload_slot(tex, slot, mip_levels, compressed);
                    slot.uploaded = true;
                }
            }
            table_changed = true;
        }
    }
    if (!table_changed)
        return;
    table_dirty = false;
    const std::vector<BitmapSlotInfo> table = shader_table(side);
    const size_t floats = table.size() * 5;
    if (floats == 0)
        return;
    gl().bind_buffer(GL_TEXTURE_BUFFER, t.info_texture->buffer.get());
    if (floats <= t.info_capacity) {
        glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), table.data());
    } else {
        t.info_capacity = floats;
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), table.data(),
                     GL_STATIC_DRAW);
    }
    gl().bind_buffer(GL_TEXTURE_BUFFER, 0);
}

void BitmapFillAtlas::bind_textures(Material& material) {
    AtlasTextures& t = atlas_textures();
    if (!t.texture || !t.info_texture)
        init_textures();
    material.set_texture("bitmap_atlas", t.texture.get(), 1);
    material.set_texture("bitmap_atlas_info", t.info_texture.get(), 2);
    material.set_float("mip_max", static_cast<float>(mip_levels));
}

void BitmapFillAtlas::release_textures() {
    AtlasTextures& t = atlas_textures();
    t.texture.reset();
    t.info_texture.reset();
    t.info_capacity = 0;
    t.side = 0;
    // The new context's texture starts empty: every slot is uploaded again when next drawn.
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint32_t n = slot_count();
    for (uint32_t s = 0; s < n; ++s)
        slot(static_cast<int32_t>(s)).uploaded = false;
    table_dirty = true;
}

} // namespace brennic::swf
