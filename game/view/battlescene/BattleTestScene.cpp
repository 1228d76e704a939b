#include "game/view/battlescene/BattleTestScene.h"

#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battlescene/VictoryScreen.h"
#include "game/view/battleui/BattleHud.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlescene {

namespace {

constexpr const char* kDeveloperTeamFile = "data/team.ruk";

// Every side decides by its brains; a battle that cannot start stays empty with its reasons in the
// log. The player's side is the data's developer team, when it has one.
class DeveloperBattleServices : public BattleServices {
public:
    void refuse_battle(const std::string& message) override { Logger::warning(message, "Level"); }
    void show_victory(Level& level, const VictoryTextCapture& capture) override { show_victory_screen(level, capture); }

    // Each entry a cat: its class, sex, basic move and attack, spells and worn items.
    void take_team(const RukObject& team) {
        team_cats.clear();
        adventure.cats.clear();
        team_cats.reserve(size_t(team.child_count()));
        for (const RukObject& entry : team) {
            if (entry.type != RukObject::Type::Object) continue;
            const cats::CatData& cat =
                team_cats.emplace_back(cats::cat_from_team_entry(entry, static_cast<int64_t>(team_cats.size())));
            AdventureCat& a = adventure.cats.emplace_back();
            a.id = cat.id;
        }
    }

    // Outlive the battle's characters, which point at them.
    std::vector<cats::CatData> team_cats;
};

}  // namespace

TacticsTest* open_battle_test_scene(Director& director, const std::string& level) {
    static DeveloperBattleServices services;
    set_battle_services(director, &services);
    {
        content::ContentErrors errors;
        const RukObject& team = content::load_content_ruk(kDeveloperTeamFile, errors);
        for (const std::string& problem : errors.messages()) Logger::warning(problem, "content");
        // The team's cats come from the battle's own rules stream, as an adventure's would.
        auto streams = director.use_streams();
        if (team.exists() && team.type == RukObject::Type::Object) services.take_team(team);
    }
    // The cats' records are found by their ids while the level brings them in.
    Character::cat_lookup = [](Character&, int64_t id) -> cats::CatData* {
        return id >= 0 && static_cast<size_t>(id) < services.team_cats.size() ? &services.team_cats[static_cast<size_t>(id)] : nullptr;
    };
    // The player plays the team with the mouse through the battle's interface; with the setting
    // "autoplay" the battle plays that side itself.
    Settings* settings = director.context.settings;
    const bool autoplay = settings && settings->get_bool("autoplay", false, false);
    TacticsTest* battle = start_battle_scene(director, level.empty() ? std::string(kDefaultTestLevel) : level, autoplay);
    if (battle && !autoplay)
        if (Scene* scene = battle->owning_scene()) battleui::attach_battle_interface(*scene);
    Character::cat_lookup = nullptr;
    return battle;
}

}  // namespace brennic::battlescene
