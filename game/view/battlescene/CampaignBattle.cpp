#include "game/view/battlescene/CampaignBattle.h"

#include <algorithm>
#include <memory>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/TacticsTest.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlescene {

namespace {

AdventureCat adventure_cat(const cats::CatData& cat) {
    AdventureCat out;
    out.id = cat.id;
    const cats::CatStats stats = cat.GetStats();
    out.speed = stats.spd;
    out.luck = stats.lck;
    out.dead = cat.carried_state.dead;
    out.starts_as_corpse = cat.carried_state.spawn_dead;
    out.fights_to_skip = cat.carried_state.fights_to_skip;
    for (size_t i = 0; i < cat.abilities.passive_slots.size(); ++i) {
        out.slot_names[i] = cat.abilities.passive_slots[i].name;
        out.slot_levels[i] = cat.abilities.passive_slots[i].level;
    }
    for (const RukObject* entry : cat.collect_effect_entries("CopyPassiveSlot"))
        out.copy_passive_slots.push_back(entry->get_int_or(-1));
    return out;
}

bool holds(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

CampaignBattleServices::CampaignBattleServices(director::QuilDirector& campaign) : campaign_(&campaign) {}

cats::CatData* CampaignBattleServices::team_cat(int64_t id) {
    director::QuilDirector* d = campaign_.get();
    return d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(id) : nullptr;
}

void CampaignBattleServices::take_run() {
    director::QuilDirector* d = campaign_.get();
    if (d == nullptr) return;
    AdventureState& a = adventure;
    a.difficulty = battle_difficulty(d->GetEnemyDifficulty());
    a.act = d->act;
    a.chapter = d->chapter;
    a.node_type = d->node_kind >= director::kNodeBattle ? d->node_kind : director::kNodeBattle;
    a.house_defence = d->house_boss_fight;
    a.chapter_name = d->chapter_id;
    a.cats.clear();
    std::vector<const cats::CatData*> party;
    for (int64_t id : d->party)
        if (const cats::CatData* cat = team_cat(id)) {
            a.cats.push_back(adventure_cat(*cat));
            party.push_back(cat);
        }
    // A hostile recruit or an event's newcomer waits in the pending spawns for its battles.
    a.followers.clear();
    for (const director::PendingSpawn& s : d->pending_spawns)
        a.followers.push_back(FollowerRecord{s.name, s.health, s.battles_left, s.side, s.cat_id});
    // The run's companions (an event's or a shop's familiar, a creature captured in an earlier
    // fight) fight beside the party, each as the record of its index.
    a.familiars.clear();
    for (const director::Companion& c : d->companions)
        a.familiars.push_back(FamiliarRecord{.name = c.name, .health = c.health, .flags = static_cast<uint8_t>(c.flags),
                                             .elite_buffs = c.strings});
    // The run's next-fight effects lead the battle's modifiers, so that the fights they were used
    // in can be counted back on the run.
    a.battle_modifiers.clear();
    for (const director::NextFightEffect& e : d->next_fight_effects)
        a.battle_modifiers.push_back({.name = e.effect.name, .data = e.effect, .battles_left = e.fights});
    a.weathers = d->weathers;
    if (!d->chapter_id.empty())
        take_chapter_battle_modifiers(a, content::spawn_content().map_definition(d->chapter_id + ".ruk"));
    take_adventure_items(a, party, d->inventory != nullptr ? &d->inventory->items : nullptr);
}

void CampaignBattleServices::give_back_run() {
    director::QuilDirector* d = campaign_.get();
    if (d == nullptr) return;
    // A cat that joined in the fight (a captured one) comes along: into the party while it has
    // room, else the reserve.
    for (const std::vector<AdventureCat>* list : {&adventure.cats, &adventure.extra_cats})
        for (const AdventureCat& cat : *list) {
            if (cat.id < 0 || holds(d->party, cat.id) || holds(d->reserve, cat.id) || team_cat(cat.id) == nullptr) continue;
            (d->party.size() < 4 ? d->party : d->reserve).push_back(cat.id);
        }
    // A companion keeps the health (and the name of what it turned into) the fight left it; one
    // captured in the fight joins the run's companions.
    for (size_t i = 0; i < adventure.familiars.size(); ++i) {
        const FamiliarRecord& f = adventure.familiars[i];
        if (i < d->companions.size()) {
            d->companions[i].name = f.name;
            d->companions[i].health = f.health;
        } else {
            d->companions.push_back(director::Companion{.name = f.name, .health = f.health, .created = 1,
                                                        .flags = f.flags, .strings = f.elite_buffs});
        }
    }
    // A cat that sat this fight out has one fight fewer to skip.
    for (const std::vector<AdventureCat>* list : {&adventure.cats, &adventure.extra_cats})
        for (const AdventureCat& cat : *list)
            if (cats::CatData* record = team_cat(cat.id)) record->carried_state.fights_to_skip = cat.fights_to_skip;
    for (size_t i = 0; i < d->next_fight_effects.size() && i < adventure.battle_modifiers.size(); ++i)
        d->next_fight_effects[i].fights = adventure.battle_modifiers[i].battles_left;
    for (size_t i = 0; i < d->pending_spawns.size() && i < adventure.followers.size(); ++i)
        d->pending_spawns[i].battles_left = adventure.followers[i].battles_left;
    std::erase_if(d->pending_spawns, [](const director::PendingSpawn& s) { return s.battles_left <= 0; });
}

void CampaignBattleServices::show_victory(Level& level, const VictoryTextCapture& capture) {
    PlayedBattleServices::show_victory(level, capture);
    if (!show_screens) level.VictoryCallback();
}

void CampaignBattleServices::show_defeat(Level& level) {
    figures.winner = BattleFigures::Winner::Enemies;
    trace.push_back("defeat");
    // The campaign's transition covers the board; its cue ends the run.
    BattleServices::show_defeat(level);
}

void CampaignBattleServices::leave_won_battle(Level&, std::vector<Character*> candidates, bool house_defence) {
    director::QuilDirector* d = campaign_.get();
    if (d == nullptr) return;
    give_back_run();
    std::vector<cats::CatData*> may_level;
    for (Character* c : candidates)
        if (c != nullptr && c->cat != nullptr) may_level.push_back(c->cat);
    d->ReturnToMap(false, false);
    if (!house_defence) d->EnterLevelUp(may_level);
}

void CampaignBattleServices::finish_battle(Level&) {
    director::QuilDirector* d = campaign_.get();
    if (d == nullptr) return;
    give_back_run();
    d->ReturnToMap(false, false);
    // The battle that ends the game ends its chapter too; the party goes home only once the
    // ending has played.
    if (!d->house_boss_fight) d->CompleteChapterProgress();
}

void CampaignBattleServices::leave_lost_battle(Level& level) {
    give_back_run();
    // The level has marked its fallen cats: their records fall with them.
    for (const AdventureCat& cat : adventure.cats)
        if (cats::CatData* record = cat.dead ? team_cat(cat.id) : nullptr) record->carried_state.dead = true;
    BattleServices::leave_lost_battle(level);
}

TacticsTest* open_campaign_battle(director::QuilDirector& campaign, Scene& scene, const std::string& level,
                                  bool house_defence, std::string* refused) {
    if (campaign.director == nullptr || scene.shutting_down) return nullptr;
    const LevelLookup found = level.empty() ? LevelLookup{} : find_level_file(level);
    for (const std::string& line : found.lines) Logger::log(line, "Level");
    const std::string problem = found.path.empty() ? "no level file is named \"" + level + "\""
                                                   : Level::file_problem(Level::level_path_of(found.path));
    if (!problem.empty()) {
        Logger::warning("The battle of level \"" + level + "\" does not start: " + problem, "Level");
        if (refused != nullptr) *refused = "level \"" + level + "\": " + problem;
        return nullptr;
    }
    PlayedBattleServices& installed =
        install_played_battle_services(*campaign.director, std::make_unique<CampaignBattleServices>(campaign));
    auto& services = static_cast<CampaignBattleServices&>(installed);
    services.take_run();
    if (house_defence) services.adventure.house_defence = true;
    auto streams = campaign.director->use_streams();
    return set_up_played_battle(scene, services, found.path, false, false, false);
}

}  // namespace brennic::battlescene
