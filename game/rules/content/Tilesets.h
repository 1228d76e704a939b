// The tilesets ("data/tilesets.ruk"): each maps generic clip and object names to the ones a place
// draws them with, so one definition ("Pigeon", "debris") looks right in every place. The file's
// "default_tileset" names the tileset a director starts with; a director may choose another.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Context;
}  // namespace brennic

namespace brennic::content {

class TilesetContent {
public:
    // By tileset name; each tileset a table of generic name -> name to use.
    RukObject tilesets;
    // The text of "default_tileset" (a number or truth value by its text), else the first
    // tileset's name, else empty.
    std::string default_tileset;

    static std::shared_ptr<TilesetContent> load(ContentErrors& errors);
    // Reads the table of a tilesets file (already parsed).
    static std::shared_ptr<TilesetContent> from(const RukObject& root);
    // The tileset's text for `key`. Without one: the key itself when `fallback` is "auto", else
    // the fallback. Numbers and flags in a tileset are settings, not names, and do not count.
    std::string entry(std::string_view tileset, std::string_view key, std::string_view fallback) const;
};

// The tilesets of the running director's content; outside a director's work, or where its
// content has none, the process's default below. Never null: an empty content before any is set.
const TilesetContent& tileset_content();
void set_tileset_content(std::shared_ptr<const TilesetContent> content);

// The tileset a director's battles use: the one it chose, else the content's default.
std::string current_tileset(Context& context);
void set_current_tileset(Context& context, std::string name);

// The name to use for a generic one in the director's current tileset (see TilesetContent::entry).
std::string TilesetEntry(Context& context, std::string_view key, std::string_view fallback);

}  // namespace brennic::content
