// The per-thread game the cat rules ask, and the plain-values game.
#include "game/rules/cats/CatGame.h"

#include <algorithm>

namespace brennic::cats {
namespace {
thread_local CatGame* t_game = nullptr;
}

CatGame* current_cat_game() { return t_game; }

void install_cat_game(CatGame* game) { t_game = game; }
void uninstall_cat_game(CatGame* game) {
    if (t_game == game) t_game = nullptr;
}

// The game replaced here is kept in outer_, so nested scopes unwind one by one; a null argument
// hides the current game until the scope ends.
ScopedCatGame::ScopedCatGame(CatGame* game) : outer_(t_game) { t_game = game; }
// Restores outer_ whatever t_game holds by now, so a game installed inside the scope does not
// outlast it.
ScopedCatGame::~ScopedCatGame() { t_game = outer_; }

// With duplicate keys the first pair wins, and a stored 0 is returned as 0, not as the fallback.
int64_t SimpleCatGame::GetIntProperty(const std::string& key, int64_t fallback) const {
    for (const auto& [k, v] : properties)
        if (k == key) return v;
    return fallback;
}

std::vector<std::string> SimpleCatGame::GetUnlockedClasses(bool include_colorless) const {
    std::vector<std::string> out;
    for (const std::string& c : unlocked)
        if (include_colorless || c != "Colorless") out.push_back(c);
    return out;
}

bool SimpleCatGame::HasGlobalTag(const std::string& tag) const {
    return std::find(global_tags.begin(), global_tags.end(), tag) != global_tags.end();
}

}  // namespace brennic::cats
