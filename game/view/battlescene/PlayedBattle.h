// A battle of a level played from data: the player's side is the team of a team file, every side
// decides by its brains (or the player by the combat menu), and what happens is written down: a
// trace of plain lines (rounds, turns, casts, health, deaths) and the figures of the battle (who
// won, rounds, deaths, damage each character dealt). The developer's battle, automatic battle
// play and the tests that compare a drawn battle with a headless one all play through it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/view/battlescene/Uses.h"

namespace brennic {
class Director;
class RukObject;
class Scene;
}  // namespace brennic
namespace brennic::director {
struct EnemyDifficulty;
class QuilDirector;
}  // namespace brennic::director

namespace brennic::battlescene {

class TacticsTest;

// The figures of one battle. Damage dealt is what the other characters lost in the turns of the
// character named (a hit of a trap or a burn between turns is nobody's).
struct BattleFigures {
    enum class Winner : int32_t { None = 0, Player = 1, Enemies = 2 };
    Winner winner = Winner::None;
    int32_t rounds = 0;
    int32_t player_deaths = 0;
    int32_t enemy_deaths = 0;
    std::map<std::string, int64_t> damage_dealt;
};

class PlayedBattleServices : public BattleServices {
public:
    // Each entry of the team file a cat: its class, sex, basic move and attack, spells and items.
    void take_team(const RukObject& team);
    // The cats as the team, numbered by their place in it.
    void take_cats(std::vector<cats::CatData> cats);

    void begin_turn(Character& c, TurnKind kind) override;
    void end_turn(Character& c) override;
    void do_action(Character& c, const TurnAction& action, TurnControl& control) override;
    void refuse_battle(const std::string& message) override;
    void show_victory(Level& level, const VictoryTextCapture& capture) override;
    void show_defeat(Level& level) override;
    // A played battle is no adventure's: once its end screen covers the board the player goes
    // back where the battle was started from, the developer launcher or the title.
    void leave_won_battle(Level& level, std::vector<Character*> candidates, bool house_defence) override;
    void leave_lost_battle(Level& level) override;

    // A cat by its name; any other character by its definition name and the cell it stood on
    // when first seen.
    std::string label(const Character& c);
    // The record of the team's cat of that id, which the battle's character of it fights as.
    virtual cats::CatData* team_cat(int64_t id);

    // Outlive the battle's characters, which point at them.
    std::vector<cats::CatData> team_cats;
    std::vector<std::string> trace;
    std::vector<std::string> refusals;
    BattleFigures figures;
    // The victory screen is shown in a drawn battle.
    bool show_screens = true;
    // The last look, once the battle is decided: the blow that decided it fell in a turn that
    // does not end.
    void note_decided(const Component& in_battle);

private:
    // Health and deaths since the last note, the losses credited to `acting` when named.
    void note_health(const Component& in_battle, Character* acting);

    struct Seen {
        int32_t health = 0;
        bool dead = false;
        bool player_side = false;
    };
    // By the characters' component serials, which no two characters of one director share.
    std::map<uint32_t, std::string> labels_;
    std::map<std::string, Seen> seen_;
    int32_t round_seen_ = -1;
    // The character whose turn runs (its serial; 0 between turns).
    uint32_t turn_of_ = 0;
};

// The services of the director's battles while they play; null before any.
PlayedBattleServices* played_battle_services(Director& director);
// Makes `services` the director's (the ones before are kept until the next set-up, as the battle
// they served may still be going away) and installs them.
PlayedBattleServices& install_played_battle_services(Director& director, std::unique_ptr<PlayedBattleServices> services);
// Builds the battle of `level` on `scene` while the cats' records are found through the services.
TacticsTest* set_up_played_battle(Scene& scene, PlayedBattleServices& services, const std::string& level, bool autoplay,
                                  bool fast_mode, bool random_ai);

// The party of a developer start: a team the save kept from a won run when the campaign asks for
// one and has one, else `count` new cats given the classes of the team type (0 to 3; any other
// number gives 0) with their kits, their stats mutated by `debug_mutation` and each levelled up
// `debug_level_ups` times (neither without a campaign). From the thread's rules stream.
std::vector<cats::CatData> developer_party(director::QuilDirector* campaign, int32_t team_type, int32_t count);

// Sets the director up to play a battle of `level` with the team of `team_file` (with the
// campaign's developer flag set, a developer party from the settings "debug_collarsindex" and
// "debug_teamsize" instead): its services (the director's until another set-up; the last ones
// are kept until the next, as the battle they served may still be going away), the cats'
// records found by their ids while the level brings them in, then the battle scene with its
// flags. Null when the scene cannot be made.
// `weathers`, when given, are the battle's weathers instead of its chapter's; `difficulty`, when
// given, how strong its enemies are (as a run's fight on that node is), else as the level has them.
TacticsTest* start_played_battle(Director& director, const std::string& level, const std::string& team_file,
                                 bool autoplay, bool fast_mode, bool random_ai = false,
                                 const std::vector<std::string>* weathers = nullptr,
                                 const BattleDifficulty* difficulty = nullptr);

// The run's enemy difficulty as a battle reads it.
BattleDifficulty battle_difficulty(const director::EnemyDifficulty& e);

// Everything the rules decided, in a fixed order, as one number: the characters (labels, cells,
// health, mana, deaths, statuses), the ground tiles, the rounds and the rules stream. The visual
// stream is left out: a drawn battle draws its looks from it.
uint64_t played_battle_hash(Director& director);

}  // namespace brennic::battlescene
