/*
 * Hands out a material per class name, cloned from a shared one on first request and owned by the
 * director context's store. Ordinary classes get their palette written once, when the clone is
 * made; the Jester's clone has its textures bound again on each request. A null result is never
 * stored, so a request that failed for want of a shell or shared material is tried afresh next
 * time.
 */
#include "game/view/cats/ClassShaders.h"

#include <map>
#include <memory>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "rendering/Material.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// Owns the clones. The map holds pointers, so a material already handed out keeps its address
// while more classes are added.
struct ClassMaterials {
    std::map<std::string, std::unique_ptr<Material>, std::less<>> by_class;
    // One rainbow material for every request: the callers never release what they are given.
    std::unique_ptr<Material> jester;
};

}  // namespace

int32_t class_interface_palette(const RukObject& class_definition) {
    const RukObject& graphics = class_definition.child("graphics");
    // The order of the keys is their precedence, and a value that is not a number is passed over:
    // with text under "hud_palette" and 12 under "palette" the result is 12.
    for (const char* key : {"hud_palette", "palette"}) {
        const RukObject& value = graphics.child(key);
        if (value.type == RukObject::Type::Number) return static_cast<int32_t>(value.int_value);
    }
    return 8;
}

Material* GetClassShader(Director& director, const std::string& class_name) {
    if (class_name == "None") return nullptr;
    Shell* shell = director.context.shell;
    if (shell == nullptr) return nullptr;
    ClassMaterials& materials = director.context.local<ClassMaterials>();
    if (class_name == "Jester") {
        if (!materials.jester) {
            Material* shared = shell->material("jester_ui", "jester_ui_rainbow.shader");
            if (shared == nullptr) return nullptr;
            materials.jester = shared->clone();
        }
        Material& m = *materials.jester;
        set_current_material(&m);
        swf::bitmap_fill_atlas().bind_textures(m);
        swf::bind_gradient_texture(m);
        return &m;
    }
    if (auto it = materials.by_class.find(class_name); it != materials.by_class.end()) return it->second.get();
    // Named with its shader: the cats ask for the same shared material, and whoever asks first
    // makes it.
    Material* shared = shell->material("paletted", "paletted.shader");
    if (shared == nullptr) return nullptr;
    std::unique_ptr<Material> own = shared->clone();
    // The palette goes on the clone; written to the shared material it would recolour everything
    // else that draws with it, and each class would overwrite the one before.
    own->set_integer("palette", class_interface_palette(cat_content().class_definition(class_name)));
    return materials.by_class.emplace(class_name, std::move(own)).first->second.get();
}

}  // namespace brennic::cats
