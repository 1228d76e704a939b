// SWF characters by exported class name across the loaded files (the file loaded last wins),
// with remembered misses, and the two lookups built on them: instantiating a symbol and finding
// a font.
#include "brennicswf/SWFTag.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/CoreComponents/PersistentParts.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "rendering/Material.h"

namespace brennic {

swf::SWFTag* ApplicationBase::find_symbol(const std::string& class_name) {
    auto [it, inserted] = symbol_cache.try_emplace(class_name, nullptr);
    if (!inserted)
        return it->second;
    for (auto file = swfs.rbegin(); file != swfs.rend(); ++file) {
        swf::Dictionary& dictionary = (*file)->dictionary;
        const auto found = dictionary.symbol_classes.find(class_name);
        if (found == dictionary.symbol_classes.end() || found->second <= 0)
            continue;
        if (swf::SWFTag* character = dictionary.get_character(static_cast<uint32_t>(found->second))) {
            it->second = character;
            break;
        }
    }
    return it->second;
}

swf::DisplayObject* instantiate_symbol(const std::string& class_name) {
    swf::SWFTag* character = application().find_symbol(class_name);
    return character != nullptr ? character->instantiate() : nullptr;
}

swf::DefineFont* find_font(const std::string& name) {
    ApplicationBase& app = application();
    const auto alias = app.font_aliases.find(name);
    swf::SWFTag* character = app.find_symbol(alias != app.font_aliases.end() ? alias->second : name);
    if (character == nullptr || !swf::is_font_code(character->code))
        return nullptr;
    return dynamic_cast<swf::DefineFont*>(character);
}

void ApplicationBase::install_swf_drawing() {
    swf::set_file_source(&swf::read_from_resources);
    swf::install_display_hooks();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    swf::TextServices& text = swf::text_services();
    text.find_symbol = [](const std::string& name) { return application().find_symbol(name); };
    text.find_font = [](const std::string& name) { return find_font(name); };
    text.measure_symbol = &swf::measure_inline_image;
    // Frame scripts switch a clip's shader by name; a name is a material of its own, made
    // without a shader of its own.
    swf::MaterialHooks& materials = swf::material_hooks();
    materials.default_material = [] { return DefaultMaterial; };
    materials.get_material = [](const std::string& name) { return application().get_material(name, ""); };
    install_widget_services();
    // Bound once here, before any scene exists: the table is shared by every director and only
    // read while they run.
    PersistentRandomizedParts::register_script_bindings();
    // The loaded files are the application's: the start-up, not the widgets, knows them.
    widget_hooks().instantiate_symbol = [](const std::string& name) { return instantiate_symbol(name); };
    // Particle definitions name their clips and materials; only the application knows which
    // exist, and a clip it lacks is swapped for the error clip when the definition is read.
    ParticleAssetLookup& particles = particle_asset_lookup();
    particles.has_symbol = [](const std::string& name) { return application().find_symbol(name) != nullptr; };
    particles.material = [](const std::string& name) { return application().get_material(name, ""); };
}

}  // namespace brennic
