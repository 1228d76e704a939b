// The campaign's battles: a run's battle at a map node, or the house's defence, fought by the
// party of the campaign's cat database with what the run carries (its items, weathers, pending
// spawns, difficulty and the kind of node), and ended back with the campaign director: a won
// battle returns to the map and offers the level-ups, a lost one ends the run.
#pragma once

#include <string>

#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/Uses.h"

namespace brennic {
class Scene;
}  // namespace brennic
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::battlescene {

class TacticsTest;

class CampaignBattleServices : public PlayedBattleServices {
public:
    explicit CampaignBattleServices(director::QuilDirector& campaign);

    // The party's records are the cat database's own: what the battle does to them stays.
    cats::CatData* team_cat(int64_t id) override;
    // A battle nobody watches has no end screen to wait for: it is left as soon as it is decided.
    void show_victory(Level& level, const VictoryTextCapture& capture) override;
    void show_defeat(Level& level) override;
    void leave_won_battle(Level& level, std::vector<Character*> candidates, bool house_defence) override;
    void finish_battle(Level& level) override;
    void leave_lost_battle(Level& level) override;

    // The run's state as the battle reads it.
    void take_run();

private:
    // What the battle changed of the run: cats that joined, the fights its cats and its
    // next-fight effects have left, the spawns' battles left.
    void give_back_run();
    PooledHandle<director::QuilDirector> campaign_;
};

// The battle of `level` (found across the level folders) on the scene the director made for it;
// `house_defence` for the house's boss. Null when the scene shuts down, or, with `refused` saying
// why (the level and what is wrong with it), when no battle can be fought on the level.
TacticsTest* open_campaign_battle(director::QuilDirector& campaign, Scene& scene, const std::string& level,
                                  bool house_defence, std::string* refused = nullptr);

}  // namespace brennic::battlescene
