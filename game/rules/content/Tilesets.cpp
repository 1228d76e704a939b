// Loading the tilesets and answering which name a place uses for a generic one.
#include "game/rules/content/Tilesets.h"

#include <mutex>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/RunningContent.h"
#include "game/rules/content/NameChecks.h"
#include "util/diagnostics/Logger.h"

namespace brennic::content {
namespace {

RunningContent<TilesetContent>& running_tileset_content() {
    static RunningContent<TilesetContent> content("default tileset content");
    return content;
}

// What a director chose; empty until it chooses.
struct ChosenTileset {
    std::string name;
};

}  // namespace

std::shared_ptr<TilesetContent> TilesetContent::from(const RukObject& root) {
    auto t = std::make_shared<TilesetContent>();
    t->tilesets = root;
    // As every text the game reads from its data: a number or a truth value names by its text.
    const RukObject& chosen = root.child("default_tileset");
    if (chosen.type == RukObject::Type::String || chosen.type == RukObject::Type::Number ||
        chosen.type == RukObject::Type::Bool) {
        t->default_tileset = chosen.get_string_or("");
    } else {
        for (const RukObject& child : root.children) {
            if (child.name == "default_tileset") continue;
            t->default_tileset = child.name;
            break;
        }
    }
    return t;
}

std::shared_ptr<TilesetContent> TilesetContent::load(ContentErrors& errors) {
    const RukObject& root = load_content_ruk("data/tilesets.ruk", errors);
    if (!root.exists()) return std::make_shared<TilesetContent>();
    const ContentSource source = content_source_of("data/tilesets.ruk");
    if (root.type != RukObject::Type::Object) {
        errors.add_file_left_out(source, "is not a table of tilesets; the file is left out");
        return std::make_shared<TilesetContent>();
    }
    // A tileset that is not a table would silently draw everything plain: name it.
    RukObject kept;
    kept.type = RukObject::Type::Object;
    for (const RukObject& child : root.children) {
        if (child.name == "default_tileset" || child.type == RukObject::Type::Object)
            kept.children.push_back(child);
        else
            errors.add(source, child.name, "is not a tileset (a table of names); it is left out");
    }
    kept.reindex();
    // A battle makes a tileset's decorative objects by name, where a typo is only warned of by
    // its bare word, once for each object it would have made.
    NameChecks names(errors);
    for (const RukObject& tileset : kept.children)
        names.combat_object_list(tileset.child("global_objects"), [] { return "data/tilesets.ruk"; },
                                 [&] { return tileset.name + ".global_objects"; });
    auto t = from(kept);
    if (root.child("default_tileset").exists() && !kept.child(t->default_tileset).is_container()) {
        errors.add(source, "default_tileset", "names no tileset of the file");
    }
    return t;
}

std::string TilesetContent::entry(std::string_view tileset, std::string_view key,
                                  std::string_view fallback) const {
    const RukObject& value = tilesets.child(tileset).child(key);
    if (value.type == RukObject::Type::String) return value.get_string();
    return std::string(fallback == "auto" ? key : fallback);
}

const TilesetContent& tileset_content() { return running_tileset_content().get(); }

void set_tileset_content(std::shared_ptr<const TilesetContent> content) { running_tileset_content().install(std::move(content)); }

// The director's own content's tilesets, else those the running work reads.
const TilesetContent& tilesets_of(const Context& context) {
    if (context.content)
        if (const TilesetContent* own = context.content->get<TilesetContent>()) return *own;
    return tileset_content();
}

std::string current_tileset(Context& context) {
    const std::string& chosen = context.local<ChosenTileset>().name;
    return chosen.empty() ? tilesets_of(context).default_tileset : chosen;
}

void set_current_tileset(Context& context, std::string name) {
    std::string& chosen = context.local<ChosenTileset>().name;
    // A place without its tileset still plays, but its battles lose the place's lighting and
    // objects: said each time the game moves there, not at every battle.
    if (!name.empty() && name != chosen && !tilesets_of(context).tilesets.child(name).is_container())
        Logger::warning("data/tilesets.ruk: no tileset \"" + name +
                            "\"; the battles there are drawn without the place's lighting and objects",
                        "content");
    chosen = std::move(name);
}

std::string TilesetEntry(Context& context, std::string_view key, std::string_view fallback) {
    return tilesets_of(context).entry(current_tileset(context), key, fallback);
}

}  // namespace brennic::content
