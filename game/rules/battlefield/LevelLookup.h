// Finding a level file by its name: a chapter's levels stand in group folders below "levels/"
// ("levels/alley/easy/alley.lvl"), and a name without a folder still finds its file.
#pragma once

#include <string>
#include <vector>

#include "game/rules/battlefield/Uses.h"

namespace brennic::battlefield {

// What a level name finds: "levels/<name>.lvl" when that file exists; else the first of the level
// files whose path ends in "/<name>.lvl" (a whole file name, so "xalley" answers no "alley"), with
// a line for each when several do. `path` is empty when none matches.
struct LevelLookup {
    std::string path;
    std::vector<std::string> lines;
};
LevelLookup find_level_file(const std::string& name);

}  // namespace brennic::battlefield
