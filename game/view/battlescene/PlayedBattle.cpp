/*
 * Sets up a battle scene with its team and rules, and keeps a running record of the fight in a
 * text trace and a set of figures. Starting a battle installs fresh services on the director,
 * fills their team and adventure, and only then creates the scene whose level looks the cats up by
 * id. During play the turn hooks compare each character with what was last seen of it, so damage
 * and deaths are worked out from differences between looks, not reported by the blows themselves.
 * The trace, the board and the random state can be folded into one hash to compare two runs.
 */
#include "game/view/battlescene/PlayedBattle.h"

#include <memory>
#include <set>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/Context.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battlescene/VictoryScreen.h"
#include "util/core/Fnv1a.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlescene {

namespace {

// The director's services, one per director, made at its first battle.
struct PlayedBattleHolder {
    // Owned here, while set_battle_services is handed only the raw pointer, so a replacement has
    // to go through install_played_battle_services, which keeps both in step.
    std::unique_ptr<PlayedBattleServices> services;
    // The services of the battle before, whose characters point at its cats until its scene
    // is gone at the end of the update that set the next one up.
    std::unique_ptr<PlayedBattleServices> previous;
};

// The team size is the fallback when there are no settings or no "debug_teamsize" in them. Team
// types run from 0 to 3.
constexpr int32_t kDefaultTeamSize = 4, kLastTeamType = 3;

// Gives "(3,4)" for x 3 and y 4. The text becomes part of labels and trace lines, so changing it
// changes the battle's hash too.
std::string cell_text(iVec2D c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

}  // namespace

// Entries that are not objects are skipped without leaving a gap, since the id passed on is the
// number of cats taken so far: an object, a number and another object give cats 0 and 1.
void PlayedBattleServices::take_team(const RukObject& team) {
    std::vector<cats::CatData> cats;
    for (const RukObject& entry : team)
        if (entry.type == RukObject::Type::Object)
            cats.push_back(cats::cat_from_team_entry(entry, static_cast<int64_t>(cats.size())));
    take_cats(std::move(cats));
}

// Ids are renumbered to the index in `team_cats`, whatever they were before, because team_cat()
// uses the id as that index. The adventure's cats get only the matching id; the full records stay
// in `team_cats`.
void PlayedBattleServices::take_cats(std::vector<cats::CatData> cats) {
    team_cats = std::move(cats);
    adventure.cats.clear();
    for (size_t i = 0; i < team_cats.size(); ++i) {
        team_cats[i].id = static_cast<int64_t>(i);
        adventure.cats.emplace_back().id = team_cats[i].id;
    }
    // What the team wears comes with it: its items' battle-wide passives join every battle.
    std::vector<const cats::CatData*> party;
    // The pointers go into `team_cats` itself, so they are taken only after the vector has its
    // final contents.
    for (const cats::CatData& cat : team_cats) party.push_back(&cat);
    take_adventure_items(adventure, party, nullptr);
}

// The first call fixes the label for the rest of the battle and records the character's state at
// that moment; later calls return the same text however far it has moved. A fighter without a
// named cat first seen at x 3, y 4 stays "Rat(3,4)", say. Calling this therefore has a side
// effect: the character counts as known from then on.
std::string PlayedBattleServices::label(const Character& c) {
    if (auto it = labels_.find(c.id); it != labels_.end()) return it->second;
    std::string name;
    if (c.cat && !c.cat->name.empty()) {
        for (char16_t ch : c.cat->name) name += static_cast<char>(ch);
    } else {
        name = c.name + cell_text(c.position());
    }
    // Two characters first seen on one cell (one spawned where another fell) stay apart.
    for (int n = 2; seen_.count(name); ++n)
        if (!seen_.count(name + "#" + std::to_string(n))) name += "#" + std::to_string(n);
    labels_[c.id] = name;
    // The side is settled at first sight and not asked again, so a later change of side does not
    // move a death to the other count, and it is still known once the character itself is gone.
    seen_[name] = {c.health, c.dead, is_living_player_side(c) || c.is_player_cat};
    return name;
}

// The look at everyone's health comes before the "turn" line and names nobody as acting, so
// changes since the last look are traced ahead of this turn and credited to no one. Only then does
// `turn_of_` name the new actor.
void PlayedBattleServices::begin_turn(Character& c, TurnKind kind) {
    BattleServices::begin_turn(c, kind);
    if (const auto* control = c.FindSceneComponent<TurnControl>(); control && control->round != round_seen_) {
        // Every character of the battle is named where it stands when the first round begins.
        if (round_seen_ < 0)
            for (Character* o : scene_characters(c)) label(*o);
        round_seen_ = control->round;
        figures.rounds = control->round;
        trace.push_back("round " + std::to_string(control->round));
    }
    note_health(c, nullptr);
    trace.push_back("turn " + label(c));
    turn_of_ = c.id;
}

// The base class ends the turn first, so whatever that does to health is still credited to `c`. An
// id of 0 in `turn_of_` then stands for no turn under way.
void PlayedBattleServices::end_turn(Character& c) {
    BattleServices::end_turn(c);
    note_health(c, &c);
    turn_of_ = 0;
}

// Takes a last look when the battle is decided, perhaps in the middle of a turn. The actor is
// found again by id instead of through a kept pointer; if it has left the scene, or no turn is
// under way, the changes are noted without crediting anyone.
void PlayedBattleServices::note_decided(const Component& in_battle) {
    Character* acting = nullptr;
    for (Character* o : scene_characters(in_battle))
        if (o->id == turn_of_) acting = o;
    note_health(in_battle, acting);
}

void PlayedBattleServices::do_action(Character& c, const TurnAction& action, TurnControl& control) {
    // Written before the action is carried out, so in the trace the ability stands ahead of the
    // health changes and deaths it brings.
    if (action.kind() == TurnActionKind::UseAbility && action.plain.ability)
        trace.push_back(label(c) + " " + action.plain.ability->name + " " + cell_text(action.plain.target));
    BattleServices::do_action(c, action, control);
}

// Compares each character with its last recorded state, writes the differences to the trace and
// then updates the record. `acting` may be null, in which case deaths still count but no damage is
// credited.
void PlayedBattleServices::note_health(const Component& in_battle, Character* acting) {
    for (Character* o : scene_characters(in_battle)) {
        // Has to be read before label(), which makes the character known. One seen for the first
        // time has nothing to compare with, so it yields no health, death or revival line.
        const bool known = labels_.count(o->id) != 0;
        const std::string who = label(*o);
        Seen& s = seen_[who];
        if (known && s.health != o->health) {
            trace.push_back(who + " health " + std::to_string(s.health) + "->" + std::to_string(o->health));
            // A health still "not set" (a fighter seen before its set-up) is no hit taken.
            const bool both_real = s.health != Character::kNotSet && o->health != Character::kNotSet;
            // Healing and harm to oneself are left out, but hits on one's own side count. A fall
            // from 20 to 13 in another's turn adds 7 to that actor; several changes between two
            // looks show only as their net difference.
            if (acting && o != acting && both_real && o->health < s.health)
                figures.damage_dealt[label(*acting)] += s.health - o->health;
        }
        if (known && !s.dead && o->dead) {
            trace.push_back("dies " + who);
            ++(s.player_side ? figures.player_deaths : figures.enemy_deaths);
        }
        if (known && s.dead && !o->dead) trace.push_back("revives " + who);
        s.health = o->health;
        s.dead = o->dead;
    }
    // A fighter that leaves no corpse is taken off the board in the frame it falls, before any
    // look sees it dead: one seen alive that is gone fell since the last look, to the blow of
    // whoever acts now, for the health it had left.
    std::set<uint32_t> present;
    for (Character* o : scene_characters(in_battle)) present.insert(o->id);
    const std::string actor = acting ? label(*acting) : std::string();
    for (const auto& [id, who] : labels_) {
        Seen& s = seen_[who];
        // A fighter already recorded as dead is passed over, and a vanished one is marked dead
        // just below, so its death is counted once however many looks follow.
        if (s.dead || present.count(id)) continue;
        s.dead = true;
        trace.push_back("dies " + who);
        ++(s.player_side ? figures.player_deaths : figures.enemy_deaths);
        // One last seen with 7 health and gone in another's turn adds 7 to that actor's damage.
        // One that vanishes in its own turn credits nobody.
        if (acting && acting->id != id && s.health > 0 && s.health != Character::kNotSet)
            figures.damage_dealt[actor] += s.health;
        s.health = 0;
    }
}

// The message is kept in `refusals` as well as logged, so code holding the services can read why a
// battle was refused.
void PlayedBattleServices::refuse_battle(const std::string& message) {
    refusals.push_back(message);
    Logger::warning(message, "Level");
}

// The last look comes first, so the deciding blow and its deaths are in the figures and stand
// before "victory" in the trace. Both are filled in even when no screen is shown.
void PlayedBattleServices::show_victory(Level& level, const VictoryTextCapture& capture) {
    note_decided(level);
    figures.winner = BattleFigures::Winner::Player;
    trace.push_back("victory");
    if (show_screens) show_victory_screen(level, capture);
}

void PlayedBattleServices::show_defeat(Level& level) {
    note_decided(level);
    figures.winner = BattleFigures::Winner::Enemies;
    trace.push_back("defeat");
    if (!show_screens) return;
    // The campaign's transition brings its stinger; a developer scene without one shows the clip.
    if (served_director && director::QuilDirector::live(*served_director))
        BattleServices::show_defeat(level);
    else
        show_defeat_screen(level);
}

namespace {
// The kaiju's automatic play, which this build does not have, by its class id.
constexpr uint32_t kLevelAutoPlayKaijuTypeId = 1211;

// Won and lost battles leave by this same path. With a campaign, the battle scene is destroyed if
// it still exists and then the launcher or the main menu opens; without one, the developer's
// battle is fought again.
void leave_played_battle(Director& director) {
    // Automatic play ends its battles itself and starts the next.
    for (Scene* s : {director.GetLiveScene("Battle"), director.shared_scene})
        if (s && (s->first_of_type(LevelAutoPlay::kTypeId) || s->first_of_type(kLevelAutoPlayKaijuTypeId))) return;
    // The developer's battle, opened instead of the title, has no title to go back to.
    director::QuilDirector* campaign = director::QuilDirector::live(director);
    if (campaign == nullptr) {
        fight_developer_battle_again(director);
        return;
    }
    if (director.GetScene("Battle") != nullptr) director.DestroyScene("Battle");
    if (campaign->dev_launcher_home)
        campaign->OpenDeveloperLauncher();
    else
        campaign->OpenPlace(director::Place::MainMenu);
}
}  // namespace

void PlayedBattleServices::leave_won_battle(Level&, std::vector<Character*>, bool) {
    if (served_director) leave_played_battle(*served_director);
}

void PlayedBattleServices::leave_lost_battle(Level&) {
    if (served_director) leave_played_battle(*served_director);
}

// Null until install_played_battle_services has run for this director.
PlayedBattleServices* played_battle_services(Director& director) {
    return director.context.local<PlayedBattleHolder>().services.get();
}

// `services` must not be null. The order of the two moves matters: the outgoing services go to
// `previous` before the new ones take their place, which frees those of two battles ago. When a
// third battle is installed, the first one's services go and the second's stay.
PlayedBattleServices& install_played_battle_services(Director& director, std::unique_ptr<PlayedBattleServices> services) {
    auto& holder = director.context.local<PlayedBattleHolder>();
    holder.previous = std::move(holder.services);
    holder.services = std::move(services);
    holder.services->show_screens = !director.context.headless;
    set_battle_services(director, holder.services.get());
    return *holder.services;
}

// For a team of 4, ids 0 to 3 find a cat, and -1 or 4 gives null. The pointer goes into
// `team_cats`, so it does not outlast the next take_cats().
cats::CatData* PlayedBattleServices::team_cat(int64_t id) {
    return id >= 0 && static_cast<size_t>(id) < team_cats.size() ? &team_cats[static_cast<size_t>(id)] : nullptr;
}

TacticsTest* set_up_played_battle(Scene& scene, PlayedBattleServices& services, const std::string& level, bool autoplay,
                                  bool fast_mode, bool random_ai) {
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    // The lookup is shared by all characters and captures `services` by reference, so it is set
    // just for the building of the battle and cleared right after, before it could point at
    // services that are gone.
    Character::cat_lookup = [&services](Character&, int64_t id) { return services.team_cat(id); };
    TacticsTest* battle = scene.AddComponent<TacticsTest>(e, level, autoplay, fast_mode, random_ai);
    Character::cat_lookup = nullptr;
    return battle;
}

// Saved winning teams, when asked for and found, are returned as they are: `team_type`, `count`,
// mutations and level-ups apply only to a party made at random.
std::vector<cats::CatData> developer_party(director::QuilDirector* campaign, int32_t team_type, int32_t count) {
    std::vector<cats::CatData> party;
    if (campaign != nullptr && campaign->use_winning_teams) {
        if (campaign->cat_database != nullptr)
            for (int64_t id : campaign->save.LoadWinningTeams(*campaign->cat_database))
                if (const cats::CatData* cat = campaign->cat_database->GetCat(id)) party.push_back(*cat);
        if (!party.empty()) return party;
        if (campaign->debug_level_ups == 0) Logger::warning("no saved winning teams - win at least one run first!");
        // Switched off on the campaign itself, so later battles go straight to a random party
        // until something turns it on again.
        campaign->use_winning_teams = false;
    }
    const int32_t level_ups = campaign != nullptr ? campaign->debug_level_ups : 0;
    const int32_t mutation = campaign != nullptr ? campaign->debug_mutation : 0;
    if (team_type < 0 || team_type > kLastTeamType) team_type = 0;
    // Each cat is mutated as it is made, as the director's own developer team is.
    for (int32_t i = 0; i < count; ++i) {
        cats::CatData& cat = party.emplace_back();
        cat.Randomize(3, true);
        if (mutation != 0) cat.base_stats.mutate(mutation, 0, 3, 7, true);
    }
    // Pointers are collected only now that `party` has stopped growing, since adding a cat may
    // move the earlier ones.
    std::vector<cats::CatData*> team;
    for (cats::CatData& cat : party) team.push_back(&cat);
    // A cat that already has a class keeps it; only a "Colorless" one takes the class assigned.
    // The level-ups come afterwards, so they are rolled with the final class in place.
    for (auto& [cat, class_name] : director::AssignTeamClasses(team, team_type, thread_random))
        if (cat->class_name == "Colorless") cat->set_class(class_name, true);
    for (cats::CatData& cat : party)
        for (int32_t i = 0; i < level_ups; ++i) cat.LevelUpAtRandom();
    return party;
}

TacticsTest* start_played_battle(Director& director, const std::string& level, const std::string& team_file,
                                 bool autoplay, bool fast_mode, bool random_ai, const std::vector<std::string>* weathers,
                                 const BattleDifficulty* difficulty) {
    PlayedBattleServices& services = install_played_battle_services(director, std::make_unique<PlayedBattleServices>());
    director::QuilDirector* campaign = director::QuilDirector::live(director);
    if (campaign != nullptr && campaign->debug_launch) {
        Settings* settings = director.context.settings;
        const int32_t team_type = settings ? settings->get_int("debug_collarsindex", 0) : 0;
        const int32_t count = settings ? settings->get_int("debug_teamsize", kDefaultTeamSize) : kDefaultTeamSize;
        auto streams = director.use_streams();
        services.take_cats(developer_party(campaign, team_type, count));
    } else {
        content::ContentErrors errors;
        const RukObject& team = content::load_content_ruk(team_file, errors);
        for (const std::string& problem : errors.messages()) Logger::warning(problem, "content");
        // The team's cats come from the battle's own rules stream, as an adventure's would.
        auto streams = director.use_streams();
        // A file that yields no object leaves the team empty; its problems are logged and the
        // battle is still set up.
        if (team.exists() && team.type == RukObject::Type::Object) services.take_team(team);
    }
    // The chapter of the level's name brings the weathers and battle-wide modifiers of its battles.
    {
        // "levels/alley/easy/alley.lvl" becomes "alley.lvl", then "alley", and the definition
        // looked up is "alley.ruk". Cutting at the slash first keeps a dot in a folder's name from
        // being taken for the extension.
        const size_t slash = level.find_last_of('/');
        std::string chapter = slash == std::string::npos ? level : level.substr(slash + 1);
        if (const size_t dot = chapter.rfind('.'); dot != std::string::npos) chapter.resize(dot);
        auto streams = director.use_streams();
        take_chapter_battle_rules(services.adventure, content::spawn_content().map_definition(chapter + ".ruk"));
    }
    // The caller's weathers and difficulty are set after the chapter's rules so that they win over
    // them; a null pointer leaves what is there.
    if (weathers) services.adventure.weathers = *weathers;
    if (difficulty) services.adventure.difficulty = *difficulty;
    // The cats' records are found by their ids while the level brings them in.
    Scene* scene = director.CreateScene("Battle");
    return scene != nullptr ? set_up_played_battle(*scene, services, level, autoplay, fast_mode, random_ai) : nullptr;
}

// The values are matched by position, not by name, so a change in the order of BattleDifficulty's
// members has to be followed here.
BattleDifficulty battle_difficulty(const director::EnemyDifficulty& e) {
    return {e.elite_budget,      e.elite_chance_mini, e.elite_buffs,           e.rare_elite_buffs,       e.champ_budget,
            e.champ_chance_mini, e.boss_elite_buffs,  e.boss_health_multiplier, e.enemy_health_multiplier};
}

// Equal battles must give equal hashes, so the order of everything mixed in matters. Without a
// battle scene only the director's random state goes in. Since it calls label(), hashing also
// names characters not seen before, which makes them known to later looks.
uint64_t played_battle_hash(Director& director) {
    uint64_t h = kFnv1a64Offset;
    auto mix = [&h](uint64_t v) {
        // The eight bytes are taken from the lowest up by shifting, so the result does not depend
        // on the machine's byte order.
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * kFnv1a64Prime;
    };
    auto mix_text = [&mix](const std::string& s) {
        for (char ch : s) mix(static_cast<uint8_t>(ch));
        // The end mark keeps neighbouring texts apart: "ab" then "c" would otherwise mix the same
        // as "a" then "bc".
        mix(0xff);
    };
    Scene* battle = director.GetLiveScene("Battle");
    PlayedBattleServices* services = played_battle_services(director);
    const auto* control = battle ? static_cast<TurnControl*>(battle->first_of_type(TurnControl::kTypeId)) : nullptr;
    if (control && services) {
        for (Character* c : scene_characters(*control)) {
            mix_text(services->label(*c));
            // The dead all count as standing at (-1,-1), so where a corpse lies does not change
            // the hash.
            const iVec2D p = c->dead ? iVec2D{-1, -1} : c->position();
            for (int64_t v : {int64_t{p.x}, int64_t{p.y}, int64_t{c->health}, int64_t{c->max_health}, int64_t{c->mana},
                              int64_t{c->dead}, int64_t{c->facing.x}, int64_t{c->facing.y}, int64_t{c->initiative}})
                mix(static_cast<uint64_t>(v));
            c->for_each_passive([&](passives::Passive* s) {
                mix_text(s->type_name());
                mix(static_cast<uint64_t>(s->stacks));
            });
        }
        mix(static_cast<uint64_t>(control->round));
        // With the trace mixed in, two battles that reach the same board by different turns still
        // differ.
        for (const std::string& line : services->trace) mix_text(line);
    }
    if (const auto* grid = battle ? static_cast<TacticsGrid*>(battle->first_of_type(TacticsGrid::kTypeId)) : nullptr)
        for (int32_t y = 0; y < int32_t(grid->cells.height); ++y)
            for (int32_t x = 0; x < int32_t(grid->cells.width); ++x) {
                const TacticsTile* t = grid->tile_at({x, y}, TacticsLayer::Tiles);
                mix_text(t ? t->type_name() : "-");
            }
    // The generator's state tells apart battles that look alike but have drawn different numbers,
    // and so may part ways later.
    for (uint64_t w : {director.random.s0, director.random.s1, director.random.s2, director.random.s3}) mix(w);
    return h;
}

}  // namespace brennic::battlescene
