// The game's content database: every table the rules read, loaded once from the data folders.
// The caller hands it to its director (Context::use_content), which freezes it; further
// directors playing the same content take the same pointer.
#pragma once

#include <memory>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/rules/content/ContentSource.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::content {

// Loads the cat content and the character definitions under the current data roots; each
// problem is added to errors naming its file and entry.
std::shared_ptr<ContentDatabase> load_game_content(ContentErrors& errors);

// Reads the event files again from disk and gives the director content with the new events; every
// other table stays as it was, shared. Refused with a warning while the director runs a battle
// (its scene "Battle" is live), whose passives, abilities and brains read definitions of the
// content they started with, and for a director that has no content. Returns whether it reloaded.
bool hot_reload_events(Director& director, ContentErrors& errors);

}  // namespace brennic::content
