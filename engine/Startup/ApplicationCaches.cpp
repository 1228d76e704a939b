// The application's shader, texture and material caches: created on the first request, kept for
// the life of the process.
#include "engine/Startup/ApplicationBase.h"
#include "rendering/Material.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

// The last mod folder that holds the file or a patch of it; empty when only the game's own
// data does. Messages about the file then say which mod to look at.
std::string mod_folder_providing(const std::string& path) {
    const std::vector<std::string> mods = resource_layers().mod_folders_holding(path);
    return mods.empty() ? std::string() : mods.back();
}

}  // namespace

Shader* ApplicationBase::get_shader(const std::string& name) {
    std::unique_ptr<Shader>& slot = shader_cache[name];
    if (slot)
        return slot.get();
    slot = std::make_unique<Shader>();
    Shader& shader = *slot;
    shader.name = name;
    const std::string path = "shaders/" + name;
    shader.mod_folder = mod_folder_providing(path);
    const auto text = ResourceManager::get<TextWithIncludesResource>(path);
    if (!text) {
        // The shader stays uncompiled: materials with it select program 0 and draw nothing.
        Logger::warning("Shader file not found: " + path);
        return slot.get();
    }
    shader.source = text->text;
    // Linked when first drawn: many programs are made for effects a screen may never show.
    shader.defer_compile();
    return slot.get();
}

Texture2D* ApplicationBase::get_texture(const std::string& path) {
    std::unique_ptr<Texture2D>& slot = texture_cache[path];
    if (!slot) {
        slot = std::make_unique<Texture2D>();
        slot->load(path);
    }
    return slot.get();
}

Material* ApplicationBase::get_material(const std::string& name, const std::string& shader_name) {
    std::unique_ptr<Material>& slot = material_cache[name];
    if (!slot)
        slot = std::make_unique<Material>(shader_name.empty() ? nullptr : get_shader(shader_name));
    return slot.get();
}

}  // namespace brennic
