// What the campaign director asks of the screens around it: the transition that covers a change
// of place, the scene components of the places it opens, and the debug console. The game's view
// installs one for its director (set_director_view); a headless run has none, and then every
// transition reaches its cue at once, no place has a screen, and no command is registered.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/director/Uses.h"

namespace brennic {
class ByteStream;
class Component;
class Director;
class Entity;
class Scene;
struct Context;
}  // namespace brennic

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::director {

class QuilDirector;

// The transition a level-up's screen comes in behind, bought in a shop or earned in an event.
inline constexpr const char* kLevelUpTransition = "LevelUpInTransition";

// The places the director opens, each a scene of its own name holding one scene component.
enum class Place : int32_t {
    House,
    DeveloperLauncher,
    IntroSequence,
    ClassChooser,
    ActSelection,
    StorageItems,
    Map,
    Battle,
    Event,
    Shop,
    LevelUp,
    HouseBossSaveScum,
    MainMenu,
    SaveSelection,
    EndingSequence,
};

struct PlaceRow {
    Place place;
    std::string_view scene;      // the scene the director creates for it
    std::string_view component;  // the class of the scene component put into it
    int32_t class_id;
};

// One row per place, in the order of Place.
inline constexpr std::array<PlaceRow, 15> kPlaces{{
    {Place::House, "House", "HouseTest", 1101},
    {Place::DeveloperLauncher, "House", "HousePlaceholder", 1100},
    {Place::IntroSequence, "Cutscene", "BeaniesIntroSequence", 333},
    {Place::ClassChooser, "ClassChooser", "ClassChooser", 518},
    {Place::ActSelection, "ActSelection", "ActSelectionScreen", 123},
    {Place::StorageItems, "StorageItems", "InventoryScreen2", 1159},
    {Place::Map, "Map", "MapTest", 1260},
    {Place::Battle, "Battle", "TacticsTest", 1983},
    {Place::Event, "Event", "EventScene", 845},
    {Place::Shop, "Shop", "ShopScene", 1716},
    {Place::LevelUp, "LevelUp", "LevelUpScreen", 1213},
    {Place::HouseBossSaveScum, "Cutscene", "HouseBossSaveScumCutscene", 1090},
    {Place::MainMenu, "MainMenu", "MainMenu", 1237},
    {Place::SaveSelection, "SaveSelectionScreen", "SaveSelection", 1659},
    {Place::EndingSequence, "Cutscene", "BeaniesEndingSequence", 332},
}};

const PlaceRow& place_row(Place place);

// What a place is opened with: the house's night flag, a level, event or shop name, a map file,
// a class list, and the continuation a preparation screen runs when it closes.
struct PlaceArgs {
    bool flag = false;
    std::string name;
    std::vector<std::string> classes;
    std::function<void()> on_close;
};

// The set-up of the cutscene that shows the party during an embark or return transition.
struct CatAdventureCutsceneConfig {
    std::string quotes_key;
    std::string animation_state = "idle";
    std::string start_animation = "StartTurn";
    std::string voice;
    std::string face;
    std::string facing = "F";
    bool random_start_frame = true;
    bool hide_mouse = true;

    bool operator==(const CatAdventureCutsceneConfig&) const = default;
};

// A transition the director asks for: the clip's name (also the suffix of its two sound events),
// the delay before it shows, the stinger the music plays with it, and the cutscene shown on it.
struct TransitionRequest {
    std::string name;
    double delay = 0.0;
    std::string stinger;
    std::optional<CatAdventureCutsceneConfig> party_cutscene;
    // The boss the intro shows (a house boss, or a boss or miniboss node's cutscene); empty for
    // every other transition. The fallback stands in for a name the boss introductions lack.
    std::string boss_intro;
    std::string boss_intro_fallback = "error";
    // The map whose title card the transition shows ("data/maps/" and its name); empty for none.
    std::string chapter_map;
    // A sound event the director itself plays as the transition begins (the defeat's); empty for none.
    std::string sound_event;
};

// How a cutscene is played.
struct CutscenePlay {
    // Behind a fade to black (at once when a transition's switch asks for it; dropped while
    // another transition runs), else at once.
    bool use_transition = false;
    // The music playing goes on under a cutscene without a soundtrack of its own; else it fades.
    bool keep_music = false;
    // The movie shows cats ("cat1", "cat2" and so on): the campaign's cats of `cats`, in that
    // order, found as the cutscene starts (an id no longer in the campaign is left out).
    bool with_cat_art = false;
    std::vector<int64_t> cats;

    bool operator==(const CutscenePlay&) const = default;
};

class DirectorView {
public:
    virtual ~DirectorView() = default;

    // A transition is running: no other may start.
    virtual bool transition_busy(QuilDirector& director) = 0;
    // A transition's clip is still on the screen, its cue passed or not: what would open over it
    // (an unlock popup) waits until it has gone.
    virtual bool transition_on_screen(QuilDirector& director) { return transition_busy(director); }
    // Starts the transition; `cue` runs once, when it covers the screen. False (and `cue` is
    // dropped) when none could start.
    virtual bool begin_transition(QuilDirector& director, TransitionRequest request, std::function<void()> cue) = 0;
    // Puts the scene component of the place on a new entity of `scene`, set up with `args`; null
    // when this build has no screen for the place (the view then says so on screen and leads back
    // to the main menu) or the scene shuts down.
    virtual Component* open_place(QuilDirector& director, Place place, Scene& scene, PlaceArgs args) = 0;
    // The console: a command answered while `owner` lives, and a line of output.
    virtual void register_command(Component& owner, std::string name, int min_args,
                                  std::function<void(std::vector<std::string>)> handler,
                                  std::vector<std::string> completions) = 0;
    virtual void print(std::string line) = 0;
    // Lines the console shows at least (the reward reports ask for 19).
    virtual void show_console_lines(int32_t /*lines*/) {}
    // Ends the transition that runs, if any, its cue run now when it has not run yet.
    virtual void finish_transition(QuilDirector& /*director*/) {}
    // Plays the cutscene `name` above every scene as `how` asks; `on_started` runs right after it
    // is set up, `on_end` once it has ended. Headless nothing plays and neither runs.
    virtual void play_cutscene(QuilDirector& /*director*/, const std::string& /*name*/, CutscenePlay /*how*/,
                               std::function<void()> /*on_started*/, std::function<void()> /*on_end*/) {}
    // The reverb preset the music applies now.
    virtual void set_reverb(QuilDirector& /*director*/, const std::string& /*preset*/) {}
    // The ambience loop the run plays now ("none": silence), its file under "audio/ambience/".
    virtual void set_ambience(QuilDirector& /*director*/, const std::string& /*name*/) {}
    // A change of music the flows ask for ("house_boss:" and the boss's name for its intro).
    virtual void music_cue(QuilDirector& /*director*/, const std::string& /*what*/) {}
    // The slot could not be opened (`why` names the file and the reason): the view says so and
    // leads back to the main menu. Nothing of the slot is written.
    virtual void campaign_refused(QuilDirector& /*director*/, const std::string& /*why*/) {}
    // The campaign's tutorial guide, put on a new entity of the fresh scene "Tutorial".
    virtual void create_guide(QuilDirector& /*director*/, Scene& /*tutorial*/) {}
    // The tutorial ends: the guide stops talking and leaves the screen, and the map's and the
    // house's tutorial drivers go.
    virtual void dismiss_guide(QuilDirector& /*director*/) {}
    // The campaign's guide is in the middle of one of its sequences. Headless: never.
    virtual bool guide_in_sequence(QuilDirector& /*director*/) { return false; }
    // The guide's tokens (the player's progress through the tutorial): read from a reading
    // stream, written into a writing one. False when the campaign has no guide: its save's tokens
    // are then kept as they are.
    virtual bool guide_tokens(QuilDirector& /*director*/, ByteStream& /*stream*/) { return false; }
    // The run's map as its screen holds it now, as the record "chapter_map", written into a
    // writing stream. False when no screen holds a map: the director then keeps the record as it
    // was read.
    virtual bool live_map_record(QuilDirector& /*director*/, ByteStream& /*stream*/) { return false; }
    // The live house writes where its cats stand into the open save ("house_state"); nothing
    // without one, or while it passes a day (the night writes the record itself).
    virtual void save_live_house(QuilDirector& /*director*/) {}
    // Whether the run's map holds a boss node of this chapter that the party has finished.
    virtual bool map_boss_completed(QuilDirector& /*director*/) { return false; }
    // The "music" of the run's live map; empty without one.
    virtual std::string map_music(QuilDirector& /*director*/) { return {}; }
    // The party is back on the map after a node's content: the map books the node.
    virtual void map_returned(QuilDirector& /*director*/) {}
    // The run's map, made silent while the party prepared, is shown for play: its chapter's
    // music layer, ambience and reverb start, and the party is marked as come that far.
    virtual void map_set_out(QuilDirector& /*director*/) {}
    // Whether the run's live map stands on a node that ends the act ("is_final_boss"); false
    // without a map.
    virtual bool map_at_final_boss(QuilDirector& /*director*/) { return false; }
    // Whether the campaign's guide has the dialogue flag; starts one of its lines about a cat
    // (null: none), setting the line's flag as it starts when `mark`. Headless: no flag, no line.
    virtual bool guide_has_flag(QuilDirector& /*director*/, const std::string& /*flag*/) { return false; }
    virtual void guide_line(QuilDirector& /*director*/, const std::string& /*sequence*/, cats::CatData* /*subject*/,
                            bool /*mark*/) {}
    // An unlock popup: the text of the key `prompt` (its "{item}" the name of `item`, empty for
    // none) in the shell's frame `frame`, over the scene `calling`, which waits until the player
    // closes it. False when nothing could be shown (headless): the popup then keeps waiting.
    virtual bool show_unlock_popup(QuilDirector& /*director*/, Scene* /*calling*/, const std::string& /*prompt*/,
                                   const std::string& /*frame*/, const std::string& /*item*/) {
        return false;
    }
};

// The view of a director's campaign, or null (headless). Not owned; whoever sets it clears it
// before it goes away.
DirectorView* director_view(Context& context);
void set_director_view(Context& context, DirectorView* view);

// Where the saves folder of a director's campaigns lies: the user folder of the file layer
// unless set (tests, tools).
std::string saves_user_folder(Context& context);
void set_saves_user_folder(Context& context, std::string folder);

}  // namespace brennic::director
