// The game's front end: the base scene's set-up (GameBase), the title screen (MainMenu), the
// three save slots (SaveSelection), and the view the campaign director draws through: its
// transitions on the transition layer, the screens of its places, its console commands, and a
// notice wherever a place has no screen in this build, which leads back to the title.
//
// The entry points other screens use: open_main_menu, open_save_selection, begin_screen_transition,
// show_notice, and the prompts of Prompts.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/view/menus/Prompts.h"
#include "game/view/menus/Uses.h"
#include "game/view/pause/PauseHost.h"

namespace brennic {
class Animator;
class Director;
class EventListener;
class MenuPanel;
class Scene;
}  // namespace brennic
namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::menus {

// The text the title screen shows as its version, and how the game ends its main loop: both
// given by the application.
std::string& title_version_label();
std::function<void()>& quit_game();

// What the director's last load of the content found wrong, one sentence each, naming the file
// and entry: the log and the console have them as they are found; the title says how many there
// were and where they are listed, and the debug overlay lists them.
struct ContentProblems {
    std::vector<std::string> messages;
};
ContentProblems& content_problems(Director& director);
// "1 content problem: ..." or "N content problems: ...", saying where they are listed; empty
// when there is none.
std::string content_problems_notice(size_t count);
// The debug overlay's lines for the problems: a count, then the first kShownContentProblems,
// then how many more the log holds.
inline constexpr size_t kShownContentProblems = 12;
std::vector<std::string> content_problems_overlay(const ContentProblems& problems);

// Starts a transition of that name on the transition layer (the cue runs at the clip's
// "DoTransition"); without a layer the cue runs at once. False, and the cue is dropped, while
// another transition runs.
bool begin_screen_transition(Director& director, const std::string& name, std::function<void()> cue, double delay);
bool screen_transition_busy(Director& director);

// The scene "MainMenu" with the title screen; the scene "SaveSelectionScreen" with the slots.
void open_main_menu(Director& director);
void open_save_selection(Director& director);
// A message over everything with one button; the button (or the select control) closes it and
// runs `then`.
void show_notice(Director& director, std::u16string text, std::function<void()> then);

// The campaign director as the pause menu and the quit flow see it: whichever director is live
// on the engine director answers, so that a slot chosen later is the one the menu saves. With
// no live director, or one whose slot could not be opened, there is no save to read or write.
class CampaignPauseSide : public pause::PauseCampaign {
public:
    bool real_save() const override;
    bool launcher_home() const override;
    int64_t save_int_property(const std::string& key, int64_t default_value) override;
    void set_save_int_property(const std::string& key, int64_t value) override;
    int32_t savescum_location() const override;
    bool acted_since_save() const override;
    int32_t savescum_count() const override;
    void store_savescum_location() override;
    void save_adventure() override;
    void save_at_house() override;
    bool party_empty() const override;
    int32_t act() const override;
    bool house_boss_fight() const override;
    bool is_tutorial_run() const override;
    void abandon_run() override;
    void set_backup_minutes(int32_t minutes) override;

    Director* engine = nullptr;

private:
    QuilDirector* live() const;
    // The live director when its slot is open.
    QuilDirector* open() const;
};

// The view the game's campaign director draws through.
class GameDirectorView : public DirectorView {
public:
    bool transition_busy(QuilDirector& director) override;
    bool transition_on_screen(QuilDirector& director) override;
    bool begin_transition(QuilDirector& director, TransitionRequest request, std::function<void()> cue) override;
    Component* open_place(QuilDirector& director, Place place, Scene& scene, PlaceArgs args) override;
    void register_command(Component& owner, std::string name, int min_args,
                          std::function<void(std::vector<std::string>)> handler,
                          std::vector<std::string> completions) override;
    void print(std::string line) override;
    void show_console_lines(int32_t lines) override;
    void set_reverb(QuilDirector& director, const std::string& preset) override;
    void set_ambience(QuilDirector& director, const std::string& name) override;
    void music_cue(QuilDirector& director, const std::string& what) override;
    void campaign_refused(QuilDirector& director, const std::string& why) override;
    void finish_transition(QuilDirector& director) override;
    void create_guide(QuilDirector& director, Scene& tutorial) override;
    void dismiss_guide(QuilDirector& director) override;
    bool guide_in_sequence(QuilDirector& director) override;
    bool guide_tokens(QuilDirector& director, ByteStream& stream) override;
    bool live_map_record(QuilDirector& director, ByteStream& stream) override;
    void save_live_house(QuilDirector& director) override;
    bool map_boss_completed(QuilDirector& director) override;
    std::string map_music(QuilDirector& director) override;
    void map_returned(QuilDirector& director) override;
    void map_set_out(QuilDirector& director) override;
    bool map_at_final_boss(QuilDirector& director) override;
    bool guide_has_flag(QuilDirector& director, const std::string& flag) override;
    void guide_line(QuilDirector& director, const std::string& sequence, cats::CatData* subject, bool mark) override;
    bool show_unlock_popup(QuilDirector& director, Scene* calling, const std::string& prompt, const std::string& frame,
                           const std::string& item) override;
    void play_cutscene(QuilDirector& director, const std::string& name, director::CutscenePlay how,
                       std::function<void()> on_started, std::function<void()> on_end) override;

    Director* engine = nullptr;
};

// Set up once per start on the scene "Base": the loader's fade to black (first start only), the
// transition layer and its cursor, the game's controls, the placeholder campaign director, the
// first screen (the radio visualiser in radio mode, else the developer launcher, else the intro,
// whose end opens the title) and the program's developer commands.
class GameBase : public DeriveComponentWithBoilerplate<GameBase, Component, 84> {
public:
    void init();
    ~GameBase() override;
    // The M key mutes the game, and gives it back its usual volume.
    void update() override;
    // The program's developer commands, answered while this base scene lives.
    void RegisterConsoleCommands();

    GameDirectorView view;
    CampaignPauseSide pause_side;
};

class MainMenu : public DeriveComponentWithBoilerplate<MainMenu, Component, 1237> {
public:
    MainMenu();
    ~MainMenu() override;
    void init();
    void Play();
    void Settings();
    void Quit();
    void Meow();
    // The boards' captions in the language just chosen.
    void OnChangedLanguage();

    MenuPanel* panel = nullptr;

private:
    std::unique_ptr<EventListener> language_listener_;
};

class SaveSelection : public DeriveComponentWithBoilerplate<SaveSelection, Component, 1659> {
public:
    static constexpr int32_t kIdle = 0, kHovered = 1, kEmpty = 2, kChosen = 3;

    void init();
    void update() override;
    void EraseFile(int32_t slot);
    void ContinueFile(int32_t slot, bool new_game);

    std::array<std::string, 3> slot_files;
    std::array<SaveSlotSummary, 3> summaries;
    std::array<Animator*, 3> slot_animators{};
    std::array<cats::CatParts*, 3> slot_cats{};
    MenuPanel* panel = nullptr;
    bool chosen = false;
    int8_t hovered_slot = -1;
    // The save folder's user folder (empty: the file layer's).
    std::string user_folder;

    // What selecting a slot does: enter its campaign, begin a new one, or for a damaged slot
    // offer its backup.
    void choose(int32_t slot);

private:
    bool busy() const;
    // A used or damaged slot: its delete button works.
    bool erasable(int32_t slot) const;
    void show_slot_texts(int32_t slot);
    void offer_backup(int32_t slot);
    void restore_backup(int32_t slot, const std::string& backup);
    // The slot's summary read from its file again, and its cat, state and texts shown anew.
    void read_slot_again(int32_t slot);
};

}  // namespace brennic::menus
