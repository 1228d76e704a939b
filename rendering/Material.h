// A shader with values for its uniforms and up to 16 textures on numbered units. Values are set
// by uniform name at any time and reach GL only when the material is bound, and then only those
// that differ from what the program already holds (the cache is per program, across materials).
// Every draw is recorded with the material current at that moment; a material must outlive
// the draws recorded with it. While its shader's link waits for the first draw the values wait
// by name, and those the linked program has become its slots.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/memory/FlatHashMap.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Shader;
class Texture;
struct ShaderUniform;

struct UniformSlot {
    ShaderUniform* uniform = nullptr;
    unsigned char value[64] = {};
    bool dirty = true;
};

// A value set before the shader's uniform table was read.
struct PendingUniform {
    std::string name;
    unsigned char value[64] = {};
};

struct TextureUnit {
    int32_t unit = 0;
    Texture* texture = nullptr;
};

class Material {
public:
    explicit Material(Shader* shader = nullptr);
    ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Only the three standard materials; the draw list may merge draws of two of them.
    bool standard = false;
    // Read by the display list: each object on its own path while this material is current.
    bool unbatched = false;
    // A container drawing with this material leaves the silhouette pass: its art keeps its
    // own colours where the rest of the layer is a flat silhouette.
    bool no_silhouette = false;
    int32_t id = 0;
    int32_t mvp_slot = -1;
    int32_t color_xform_slot = -1;
    int32_t depth_bias_slot = -1;
    Shader* shader = nullptr;
    std::vector<UniformSlot> slots;
    std::array<TextureUnit, 16> texture_units;
    FlatHashMap<std::string, int32_t> names;
    std::vector<PendingUniform> pending;
    bool uniforms_dirty = true;
    bool textures_dirty = true;

    void set_shader(Shader* new_shader);
    // The shader has just linked: its uniform table becomes the slots, with the values waiting.
    void take_uniform_table();
    std::unique_ptr<Material> clone() const;
    void bind();

    // Names the shader lacks are ignored.
    void set_uniform_bytes(std::string_view name, const void* bytes, size_t size);
    void set_int(std::string_view name, int32_t v) { set_uniform_bytes(name, &v, 4); }
    void set_integer(std::string_view name, int32_t v) { set_int(name, v); }
    void set_float(std::string_view name, float v) { set_uniform_bytes(name, &v, 4); }
    void set_vec2f(std::string_view name, float x, float y);
    void set_ivec2(std::string_view name, int32_t x, int32_t y);
    void set_vec2(std::string_view name, Vec2D v);
    void set_vec3(std::string_view name, Vec3D v);
    void set_vec4f(std::string_view name, float x, float y, float z, float w);
    void set_mat4(std::string_view name, const float* m) { set_uniform_bytes(name, m, 64); }
    // Puts the texture on the unit (0-15) and the unit number into the sampler uniform.
    void set_texture(std::string_view name, Texture* texture, int32_t unit);

    // Writes a slot's value directly (the draw list's per-draw values); -1 is ignored.
    void write_slot(int32_t slot, const void* bytes, size_t size);

private:
    void keep_until_linked(std::string_view name, const void* bytes, size_t size);
    // Slots for the shader's table (none while its link waits), keeping the values of `old`
    // and of `pending` whose names it has; while the link waits every value waits by name.
    void build_slots(std::vector<UniformSlot> old);
};

// The material following draws use, the one last bound, and the shader whose program is in use.
extern Material* current_material;
extern Material* bound_material;
extern Shader* bound_program_shader;
extern int32_t program_switch_count;

// The standard materials, made by the graphics set-up; null until then.
extern Material* DefaultMaterial;
extern Material* DefaultGradientMaterial;
extern Material* DefaultFullMaterial;

// Sets current_material and the material of the pending GL state.
void set_current_material(Material* material);

}  // namespace brennic
