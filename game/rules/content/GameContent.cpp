// Loading the game's content database.
#include "game/rules/content/GameContent.h"

#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/events/WorldEventRecord.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"

namespace brennic::content {

// Returns a database whatever problems were found; the caller learns of them only through errors.
std::shared_ptr<ContentDatabase> load_game_content(ContentErrors& errors) {
    auto database = std::make_shared<ContentDatabase>();
    // The cats come first because the spawn content is loaded against their item table, and the
    // pointer is moved into the database only after that use.
    std::shared_ptr<CatContent> cats = CatContent::load(errors);
    database->put<SpawnContent>("spawn", SpawnContent::load(cats->items, errors));
    database->put<CatContent>("cats", std::move(cats));
    database->put<CharacterContent>("characters", CharacterContent::load(errors));
    database->put<TilesetContent>("tilesets", TilesetContent::load(errors));
    return database;
}

bool hot_reload_events(Director& director, ContentErrors& errors) {
    if (director.GetLiveScene("Battle")) {
        Logger::warning("The events are not reloaded during a battle: the battle reads the content it started with. "
                        "Reload them once it has ended.",
                        "content");
        return false;
    }
    const std::shared_ptr<const ContentDatabase>& current = director.context.content;
    const SpawnContent* spawn = current ? current->get<SpawnContent>() : nullptr;
    if (!spawn) {
        Logger::warning("The events are not reloaded: this director has no content loaded.", "content");
        return false;
    }
    // Read from disk again, not from the cache of the first load. A file that no longer parses is
    // dropped, so that the merge below reads it again, names it and leaves it out.
    for (const std::string& path : list_resource_files("data/events", ".ruk", true)) {
        // This message is dropped on purpose: the merge below reads a broken file again and
        // records it in errors.
        std::string named_below;
        get_ruk_collecting(path, named_below, true);
    }
    WorkTable events;
    merge_content_folder("data/events", "Event", events, errors);
    events::check_event_table(events, errors);
    // A copy of the current spawn content in which only the events and their origins are replaced.
    // The object that other holders of the old content read is not touched.
    auto reloaded = std::make_shared<SpawnContent>(*spawn);
    reloaded->event_files = events.origins;
    reloaded->events = std::move(events.table);
    // The content in use is const and may be shared with other directors, so the new table goes
    // into a copy of the database.
    std::shared_ptr<ContentDatabase> database = current->thawed_copy();
    database->put<SpawnContent>("spawn", std::move(reloaded));
    // Comes last, since current refers to the director's own content pointer and spawn points into
    // that content; neither may be used after the switch.
    director.context.use_content(std::move(database));
    return true;
}

}  // namespace brennic::content
