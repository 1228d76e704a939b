// Loading the game's content database.
#include "game/rules/content/GameContent.h"

#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"

namespace brennic::content {

std::shared_ptr<ContentDatabase> load_game_content(ContentErrors& errors) {
    auto database = std::make_shared<ContentDatabase>();
    std::shared_ptr<CatContent> cats = CatContent::load(errors);
    database->put<SpawnContent>("spawn", SpawnContent::load(cats->items, errors));
    database->put<CatContent>("cats", std::move(cats));
    database->put<CharacterContent>("characters", CharacterContent::load(errors));
    database->put<TilesetContent>("tilesets", TilesetContent::load(errors));
    return database;
}

}  // namespace brennic::content
