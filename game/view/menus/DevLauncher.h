// The developer launcher: the menu the developer's start ("dev_mode") opens in the scene "House"
// instead of the title. Its clip's named children are its controls: four selectors (the debug
// team's size and type, the difficulty, the cutscene) and two toggles kept in the settings, and
// buttons that start a part of the game directly: an adventure on a chapter's map, a developer
// battle, a test scene, the real title screen. A control whose child the clip lacks is left out;
// an entry that cannot start says so on a notice and the launcher stays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class MenuPanel;
}  // namespace brennic
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director
namespace brennic::house {
class House;
class HouseInventory;
}  // namespace brennic::house

namespace brennic::menus {

class HousePlaceholder : public DeriveComponentWithBoilerplate<HousePlaceholder, Component, 1100> {
public:
    static constexpr std::array<const char*, 4> kCollarNames{"Basic", "All", "Random", "Freedom"};
    // The level the developer battles start on until another is chosen, the folder of the levels
    // to choose from and the folder of the cutscenes.
    static constexpr const char* kCombatDebugLevel = "blank";
    static constexpr const char* kCombatLevelFolder = "levels";
    static constexpr const char* kCutsceneFolder = "swfs/cutscenes";

    // Builds the menu; called once by its creator.
    void init();
    // With the setting "auto_fuzz_test" on, hands over to endless automatic play of every level
    // at its first step.
    void update() override;

    // The selector arrows: -1 or +1, each wrapping its own way.
    void StepTeamSize(int32_t delta);
    void StepCollar(int32_t delta);
    void StepDifficulty(int32_t delta);
    void StepCutscene(int32_t delta);
    void StepCombatLevel(int32_t delta);
    // The level of the developer battles: the one the selector shows (kept in the setting
    // "debug_combatlevel"), "blank" at first.
    std::string combat_level() const;
    // An adventure straight onto the chapter's map `map_file` (a name in "data/maps") with a new
    // party of the launcher's team size and type: as far on as its `stage` of the chapter (1 to 4:
    // level-ups, items and gold) and its `chapter` of the act (0 to 2: more items, stat
    // mutations). The save's progression flags are wiped first unless "debug_testmapunlocks" is
    // on. A map the data lacks leaves the launcher standing with a notice naming it.
    void StartAdventureOnMap(const std::string& map_file, int32_t stage, int32_t chapter);
    static constexpr int32_t kMaxAdventureItems = 16;
    // A developer battle on the chosen level with a developer party of the launcher's team
    // size and type, each cat levelled up `level_ups` times, or a team the save kept from a won
    // run (`winning_team`). The director's difficulties of the three acts take the launcher's,
    // its act becomes 1.
    void StartCombatDebug(int32_t level_ups = 0, bool winning_team = false);
    // A house boss attacking the house: a party of four times levelled cats, or a team the save
    // kept, on the boss's own level (its reload keys keep to it) under the boss's theme. A level
    // the data lacks leaves the launcher standing with a notice. The battle's backdrop shows the
    // boss's `number` (0 to 8) whatever the save has beaten.
    void StartHouseBossBattle(int32_t number, const std::string& level, const std::string& music);
    // The entries that leave the launcher for a test scene of their own.
    void OpenTestScene(const std::string& entry);
    // The real title screen: the application starts again without the launcher.
    void OpenTitleScreen();
    // The adventure on the developer's road of events, with the world-event debugger in a scene
    // of its own that chooses them.
    void OpenEventDebugger();
    // The cutscene of the selector; as it starts, the campaign's adventure party is made anew
    // (the launcher's team size and type) and stands in the movie's cat places. The launcher
    // stays behind it.
    void OpenCutsceneViewer();

    // The test save every fresh start of the launcher throws away first.
    static constexpr const char* kTestSave = "housetest01.sav";
    // The campaign slot `file` ("campaign01.sav" ...), opened as the title's slots open theirs.
    void LoadCampaignSlot(const std::string& file);
    // Asks first; on yes the slot's file goes (a missing one is no error) and the launcher stays.
    void EraseCampaign(const std::string& file);
    void DeleteSaveFile(const std::string& file);
    // A new game on a fresh test save, from its opening.
    void StartTutorial();
    // A fresh test save with a house ready to play in: the first run done, gold and strays due.
    void StartHouseTest();
    // The house test's pieces, drawn from the furniture catalogue.
    static constexpr int32_t kTestFurniturePieces = 21;
    static constexpr int32_t kTestFurnitureDraws = 100;
    static void add_test_furniture(house::HouseInventory& inventory);
    // The strays due today arrive in the open house at once, as a new day's would, and are kept.
    static void launcher_strays_of_the_day(director::QuilDirector& campaign, house::House& home);
    // The adventure on the alley through the class chooser; in demo mode on a fresh test save.
    void GoOnAdventure();
    // The large shop of the demo with 20 gold to spend.
    void OpenShopTest();
    // The current campaign lets go of its file (its save closed, its backup finished) and goes;
    // the test save and its journal are removed; a new campaign opens the fresh one. Null when
    // none can be made.
    director::QuilDirector* FreshTestDirector();

    int32_t team_size = 4;
    int32_t collar_index = 0;
    std::vector<std::string> cutscenes;
    int32_t cutscene_index = 0;
    std::vector<std::string> combat_levels;
    int32_t combat_level_index = 0;
    int32_t difficulty = 0;
    bool demo_mode = false;
    MenuPanel* panel = nullptr;

private:
    void show_values();
    void leave();
};

// The cutscene names of the listing: without the folder's prefix and the ".swf" extension.
std::vector<std::string> cutscene_names(const std::vector<std::string>& files);
// The level names of the listing of the levels folder: without its prefix and the ".lvl" extension.
std::vector<std::string> combat_level_names(const std::vector<std::string>& files);

}  // namespace brennic::menus
