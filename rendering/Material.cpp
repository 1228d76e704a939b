// Materials: uniform slots against the shader's table, and the bind with its per-program cache.
#include "rendering/Material.h"

#include <algorithm>
#include <cstring>

#include "rendering/GLState.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Keeps uniform values and textures per material and sends them to OpenGL on bind, leaving out
// values the program already holds. A material has one slot for each entry of its shader's uniform
// table, found by name or by index; while the shader's link is pending, values wait by name and
// build_slots later moves them into slots. The last value uploaded is stored in the shader's
// uniform entry, which all materials of that shader share. The globals here track the current and
// bound material and the program in use, so binds have to go through Material::bind to keep them
// true.
Material* current_material = nullptr;
Material* bound_material = nullptr;
Shader* bound_program_shader = nullptr;
int32_t program_switch_count = 0;
Material* DefaultMaterial = nullptr;
Material* DefaultGradientMaterial = nullptr;
Material* DefaultFullMaterial = nullptr;

namespace {
// Ids are only compared for equality with a uniform's last material; wrapping after four
// billion materials is harmless, so the counter is unsigned and cast.
uint32_t g_next_material_id = 1;
}  // namespace

Material::Material(Shader* s) : id(static_cast<int32_t>(g_next_material_id++)) {
    if (s)
        set_shader(s);
    for (int32_t i = 0; i < 16; ++i)
        texture_units[static_cast<size_t>(i)] = {i, nullptr};
}

Material::~Material() {
    if (shader)
        shader->materials.erase(this);
    // A later material may be given this address: a stale bound pointer would then skip its
    // program switch, and a stale current one would be recorded into draws.
    if (bound_material == this)
        bound_material = nullptr;
    if (current_material == this)
        set_current_material(DefaultMaterial == this ? nullptr : DefaultMaterial);
    // The pending state can name this material even when it was not the current one, so it is
    // checked separately.
    if (pending_gl_state.material == this)
        pending_gl_state.material = current_material;
}

// Keeps the shader's set of materials in step with the pointer. The old slots still point into the
// previous shader's uniform table and build_slots reads names through them, so that table must
// still exist during this call.
void Material::set_shader(Shader* new_shader) {
    if (shader)
        shader->materials.erase(this);
    shader = new_shader;
    if (shader)
        shader->materials.insert(this);
    build_slots(std::move(slots));
}

void Material::take_uniform_table() {
    build_slots(std::move(slots));
}

void Material::build_slots(std::vector<UniformSlot> old) {
    slots.clear();
    names.clear();
    const bool waiting = shader && shader->compile_pending;
    if (shader && !waiting) {
        slots.reserve(shader->uniforms.size());
        for (size_t i = 0; i < shader->uniforms.size(); ++i) {
            UniformSlot slot;
            // Points into the shader's own vector, so that vector must not reallocate while slots
            // refer to it.
            slot.uniform = &shader->uniforms[i];
            slots.push_back(slot);
            names[shader->uniforms[i].name] = static_cast<int32_t>(i);
        }
    }
    // Carries values over by name, since the same uniform may have another index in the new table.
    // A name the new shader lacks loses its value, unless the link is pending and it cannot be
    // known yet.
    for (const UniformSlot& o : old) {
        if (!o.uniform)
            continue;
        if (waiting) {
            PendingUniform& p = pending.emplace_back();
            p.name = o.uniform->name;
            std::memcpy(p.value, o.value, sizeof p.value);
            continue;
        }
        auto it = names.find(o.uniform->name);
        if (it != names.end())
            std::memcpy(slots[static_cast<size_t>(it->second)].value, o.value, sizeof o.value);
    }
    if (!waiting) {
        // Waiting values are applied after those of the old slots, so they win where both have the
        // same name.
        for (const PendingUniform& p : pending) {
            auto it = names.find(p.name);
            if (it != names.end())
                std::memcpy(slots[static_cast<size_t>(it->second)].value, p.value, sizeof p.value);
        }
        pending.clear();
        pending.shrink_to_fit();
    }
    auto slot_of = [this](const char* n) {
        auto it = names.find(n);
        return it == names.end() ? -1 : it->second;
    };
    // Looked up once here so that per-draw writes can use an index through write_slot; -1 means
    // the shader has no such uniform.
    mvp_slot = slot_of("mvp");
    color_xform_slot = slot_of("color_xform");
    depth_bias_slot = slot_of("depth_bias");
}

std::unique_ptr<Material> Material::clone() const {
    // Built without a shader and then registered by hand: set_shader would make new slots, while
    // here the slots are copied with their values. Indices and uniform pointers stay valid because
    // both materials use the same shader. The copy has its own id, so the upload cache tells the
    // two apart.
    auto copy = std::make_unique<Material>(nullptr);
    copy->shader = shader;
    if (shader)
        shader->materials.insert(copy.get());
    copy->unbatched = unbatched;
    copy->mvp_slot = mvp_slot;
    copy->color_xform_slot = color_xform_slot;
    copy->depth_bias_slot = depth_bias_slot;
    copy->slots = slots;
    copy->texture_units = texture_units;
    copy->names = names;
    copy->pending = pending;
    return copy;
}

void Material::set_uniform_bytes(std::string_view name, const void* bytes, size_t size) {
    auto it = names.find(name);
    if (it == names.end()) {
        if (shader && shader->compile_pending)
            keep_until_linked(name, bytes, size);
        return;
    }
    UniformSlot& slot = slots[static_cast<size_t>(it->second)];
    // At most the slot's 64 bytes are taken. A shorter value leaves the rest of the slot as it
    // was: set_float changes only the first 4 bytes.
    std::memcpy(slot.value, bytes, size > sizeof slot.value ? sizeof slot.value : size);
    slot.dirty = true;
    uniforms_dirty = true;
}

// Keeps one entry per name, so setting a uniform twice before the link leaves only the later
// value.
void Material::keep_until_linked(std::string_view name, const void* bytes, size_t size) {
    auto same = [name](const PendingUniform& p) { return p.name == name; };
    auto it = std::find_if(pending.begin(), pending.end(), same);
    if (it == pending.end()) {
        pending.emplace_back().name = name;
        // Adding an element can move the vector's storage, so the iterator is taken afresh.
        it = pending.end() - 1;
    }
    PendingUniform& p = *it;
    std::memcpy(p.value, bytes, size > sizeof p.value ? sizeof p.value : size);
    uniforms_dirty = true;
}

void Material::write_slot(int32_t slot_index, const void* bytes, size_t size) {
    if (slot_index < 0 || static_cast<size_t>(slot_index) >= slots.size())
        return;
    UniformSlot& slot = slots[static_cast<size_t>(slot_index)];
    std::memcpy(slot.value, bytes, size > sizeof slot.value ? sizeof slot.value : size);
    slot.dirty = true;
    uniforms_dirty = true;
}

void Material::set_vec2f(std::string_view name, float x, float y) {
    const float v[2] = {x, y};
    set_uniform_bytes(name, v, sizeof v);
}

void Material::set_ivec2(std::string_view name, int32_t x, int32_t y) {
    const int32_t v[2] = {x, y};
    set_uniform_bytes(name, v, sizeof v);
}

void Material::set_vec2(std::string_view name, Vec2D v) {
    set_vec2f(name, static_cast<float>(v.x), static_cast<float>(v.y));
}

void Material::set_vec3(std::string_view name, Vec3D v) {
    const float f[3] = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    set_uniform_bytes(name, f, sizeof f);
}

void Material::set_vec4f(std::string_view name, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    set_uniform_bytes(name, v, sizeof v);
}

void Material::set_texture(std::string_view name, Texture* texture, int32_t unit) {
    if (!log_assert(unit >= 0 && unit < 16, "texture unit out of range: " + std::to_string(unit)))
        return;
    textures_dirty = true;
    texture_units[static_cast<size_t>(unit)].texture = texture;
    set_int(name, unit);
}

void Material::bind() {
    // The draw list links a waiting program as its first draw is recorded; one bound otherwise
    // first (a callback's own pass, a direct bind) is compiled here, every material of it then
    // given its slots.
    if (shader && shader->compile_pending)
        shader->compile();
    bool just_bound = false;
    if (bound_material != this) {
        // A null shader always goes through use_program(0), because a null bound_program_shader is
        // also the starting value and does not prove that program 0 is in use.
        if (shader != bound_program_shader || !shader) {
            gl().use_program(shader ? shader->program_name() : 0);
            ++program_switch_count;
            bound_program_shader = shader;
        }
        bound_material = this;
        current_material = this;
        uniforms_dirty = true;
        textures_dirty = true;
        just_bound = true;
    }
    // Runs even if this material was already bound, so values changed since the last bind still
    // reach the program.
    for (UniformSlot& slot : slots) {
        ShaderUniform* u = slot.uniform;
        if (!u || u->location == -1)
            continue;
        bool upload = false;
        if (!u->has_value) {
            upload = true;
        } else if (slot.dirty || u->last_material != id) {
            // The bytes are compared only if this material changed the value or another one used
            // the uniform last. Say materials 5 and 6 both hold 0.5: binding 5 uploads it, binding
            // 6 finds equal bytes and only records itself as last, and binding 6 again skips even
            // the comparison.
            if (std::memcmp(slot.value, u->value, u->size) != 0) {
                upload = true;
            } else {
                u->last_material = id;
                slot.dirty = false;
            }
        }
        if (!upload)
            continue;
        if (u->setter == &SetUNKNOWN) {
            shader->report_unsupported_uniform(*u);
            continue;
        }
        u->setter(u->location, slot.value);
        // The cached copy must follow every upload, or later comparisons would skip values the
        // program does not hold.
        std::memcpy(u->value, slot.value, u->size);
        u->has_value = true;
        u->last_material = id;
        slot.dirty = false;
    }
    uniforms_dirty = false;
    if (just_bound || textures_dirty) {
        // Units without a texture are passed over, so whatever was bound there before stays bound.
        for (const TextureUnit& t : texture_units)
            if (t.texture)
                t.texture->bind_on_unit(t.unit);
        textures_dirty = false;
    }
}

void set_current_material(Material* material) {
    current_material = material;
    pending_gl_state.material = material;
}

}  // namespace brennic
