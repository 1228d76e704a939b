// The demo's own battle, played from demo/: the demo's cat and character content, its team of four
// cats (data/team.ruk) and one of its levels, set up through the level and played through the
// turn controller by a script of turn actions instead of brains. What happens is written down as
// a trace of plain lines (turns, actions, hits, deaths, tile changes), and the whole state can be
// hashed, so that runs with other workers, in other processes or drawn can be compared.
//
// The rules tests, the drawn test and the bench share it; it needs only the rules library.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/passives/PassivesByName.h"
#include "resource_manager/LevelFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Fnv1a.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::content;
using namespace brennic::items;
using namespace brennic::passives;

namespace brennic {

// Hears every death of the battle once it is registered on the grid as a battle-wide passive;
// the debug class of the component table is the one passive no content makes.
class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, 692> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList*) override {
        if (on_death) on_death(dead, killer);
    }
    std::function<void(Character*, Character*)> on_death;
};

namespace demo_battle {

// The demo's content, read once from demo/ (the file cache is left empty as it was found).
struct DemoContent {
    std::shared_ptr<const CatContent> cats;
    std::shared_ptr<const CharacterContent> characters;
    std::shared_ptr<const TilesetContent> tilesets;
    RukObject team;
    std::vector<std::string> errors;
};

inline void use_demo_folder() {
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
}

inline const DemoContent& demo_content() {
    static const DemoContent loaded = [] {
        DemoContent c;
        use_demo_folder();
        ContentErrors errors;
        c.cats = CatContent::load(errors);
        c.characters = CharacterContent::load(errors);
        c.tilesets = TilesetContent::load(errors);
        c.errors = errors.messages();
        if (auto team = ResourceManager::get<RukResource>("data/team.ruk")) c.team = team->object;
        ResourceManager::clear();
        reset_file_cache();
        return c;
    }();
    return loaded;
}

// One step of a scripted turn.
struct Step {
    // Hunt: the actor's basic attack on the nearest foe it can reach, walking towards it first
    // when it is out of reach (the script's way of playing on once the written turns are over).
    enum Kind { Cast, Walk, Hunt };
    Kind kind = Cast;
    // Cast: the ability's definition name (the actor's basic attack, move or one of its spells).
    std::string ability;
    // Cast: the label of the character aimed at (its cell when the action is taken); empty aims
    // at `cell`. Walk: unused.
    std::string target;
    iVec2D cell{0, 0};
};
inline Step cast(std::string ability, std::string target) { return {Step::Cast, std::move(ability), std::move(target), {0, 0}}; }
inline Step cast_at(std::string ability, iVec2D cell) { return {Step::Cast, std::move(ability), "", cell}; }
inline Step walk(iVec2D cell) { return {Step::Walk, "", "", cell}; }
inline Step hunt() { return {Step::Hunt, "", "", {0, 0}}; }

// Each actor's turns in order; a turn with no steps waits, and past the end of its list an actor
// hunts.
using Script = std::map<std::string, std::vector<std::vector<Step>>>;

// The services of the scripted battle: turns, actions and deaths go to the trace, the actors'
// choices come from the script, and their actions are the characters' own.
class ScriptedServices : public BattleServices {
public:
    std::function<std::string(const Character&)> label_of;
    std::function<void()> after_turn;
    Script script;
    std::vector<std::string> trace;
    std::vector<std::string> refusals;
    int victories = 0, defeats = 0;

    void begin_turn(Character& c, TurnKind kind) override {
        BattleServices::begin_turn(c, kind);
        const std::string who = label_of(c);
        trace.push_back("turn " + who);
        auto it = script.find(who);
        steps.clear();
        thinking = false;
        if (it != script.end() && turn_index[who] < it->second.size()) {
            const auto& plan = it->second[turn_index[who]];
            steps.assign(plan.begin(), plan.end());
        } else if (thinks && thinks(c) && c.brain) {
            thinking = true;
        } else {
            steps.assign(1, hunt());
        }
        ++turn_index[who];
    }
    void end_turn(Character& c) override {
        BattleServices::end_turn(c);
        if (after_turn) after_turn();
    }
    // When set, every choice comes from it (the characters' brains) and the script is not read.
    std::function<TurnAction(Character&)> choose;
    // When set, a character it holds true of plays the turns past its written ones with its own
    // brain instead of hunting.
    std::function<bool(const Character&)> thinks;

    TurnAction get_choice(Character& c) override {
        if (choose) return choose(c);
        // A status that takes the turn over comes before the script, as it comes before a brain.
        TurnAction taken;
        c.for_each_passive([&taken](Passive* p) {
            if (taken.kind() == TurnActionKind::None) taken = p->OnRequestAction();
        });
        if (taken.kind() != TurnActionKind::None) {
            trace.push_back(label_of(c) + (taken.kind() == TurnActionKind::EndTurn ? " loses its turn" : " is made to act"));
            steps.clear();
            return taken;
        }
        if (thinking) return c.brain->Think();
        while (!steps.empty()) {
            const Step s = steps.front();
            steps.pop_front();
            TurnAction a = action_of(c, s);
            if (a.kind() != TurnActionKind::None) return a;
        }
        trace.push_back(label_of(c) + " waits");
        return TurnAction(TurnActionKind::BrainEndTurn);
    }
    // Hears every action as it is carried out, when set.
    std::function<void(Character&, const TurnAction&)> before_action;
    void do_action(Character& c, const TurnAction& action, TurnControl& control) override {
        if (before_action) before_action(c, action);
        if (action.kind() == TurnActionKind::UseAbility)
            c.DoAction(action);
        else
            BattleServices::do_action(c, action, control);
    }
    void refuse_battle(const std::string& message) override { refusals.push_back(message); }
    void show_victory(Level& level, const VictoryTextCapture& capture) override {
        ++victories;
        if (on_victory) on_victory(level, capture);
    }
    void roll_combat_reward(double luck, int32_t& coins, int32_t& food, std::vector<std::string>& items) override {
        if (roll)
            roll(luck, coins, food, items);
        else
            BattleServices::roll_combat_reward(luck, coins, food, items);
    }
    // The reward of a won battle, when set.
    std::function<void(double, int32_t&, int32_t&, std::vector<std::string>&)> roll;
    // A drawn run shows the victory screen here.
    std::function<void(Level&, const VictoryTextCapture&)> on_victory;
    void show_defeat(Level&) override { ++defeats; }
    // What followed the end screen: the level-up candidates of each won battle left, and the
    // count of lost ones.
    std::vector<std::vector<Character*>> left_won;
    int left_lost = 0;
    void leave_won_battle(Level&, std::vector<Character*> candidates, bool) override { left_won.push_back(std::move(candidates)); }
    void leave_lost_battle(Level&) override { ++left_lost; }

    // Every living character of the battle by its label.
    std::function<Character*(const std::string&)> find;

private:
    // The current turn is its character's brain's.
    bool thinking = false;
    Ability* ability_named(Character& c, const std::string& name) {
        for (Ability* a : {c.basic_move, c.basic_attack, c.bonus_ability})
            if (a && a->name == name) return a;
        for (Ability* a : c.spells)
            if (a && a->name == name) return a;
        return nullptr;
    }

    static int distance(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

    // The nearest living foe (the first in the battle's order among equals), or null. What lies
    // on the board for the taking sides with everyone and is no one's foe.
    Character* nearest_foe(Character& c) {
        Character* best = nullptr;
        for (Character* o : scene_characters(c))
            if (!o->dead && o->faction != c.faction && c.IsEnemy(o) && o->grid_object && !o->grid_object->removed &&
                (!best || distance(o->position(), c.position()) < distance(best->position(), c.position())))
                best = o;
        return best;
    }

    TurnAction hunt_action(Character& c) {
        Character* foe = nearest_foe(c);
        Ability* attack = c.basic_attack;
        if (!foe || !attack) return TurnAction();
        const std::string who = label_of(c);
        const iVec2D at = foe->position();
        if (attack->CastRefusal(false).empty()) {
            const std::vector<iVec2D> tiles = attack->TargetTiles();
            if (std::find(tiles.begin(), tiles.end(), at) != tiles.end()) {
                trace.push_back(who + " " + attack->name + " " + label_of(*foe));
                return use(c, attack, at);
            }
        }
        Ability* move = c.basic_move;
        if (!move || !move->CastRefusal(false).empty()) return TurnAction();
        // The reachable cell nearest the foe; the first in the move's own order among equals.
        const std::vector<iVec2D> cells = move->TargetTiles();
        const iVec2D* best = nullptr;
        for (const iVec2D& cell : cells)
            if (!best || distance(cell, at) < distance(*best, at)) best = &cell;
        if (!best || distance(*best, at) >= distance(c.position(), at)) return TurnAction();
        trace.push_back(who + " walks to " + cell_text(*best));
        steps.push_front(hunt());
        return use(c, move, *best);
    }

    TurnAction use(Character& c, Ability* a, iVec2D at) {
        return TurnAction::use_ability(a, at, c.GetFacingTowards(at), &c);
    }

    TurnAction action_of(Character& c, const Step& s) {
        const std::string who = label_of(c);
        if (s.kind == Step::Hunt) return hunt_action(c);
        // A walk is a cast of the walker's basic move.
        const bool walking = s.kind == Step::Walk;
        Ability* a = walking ? c.basic_move : ability_named(c, s.ability);
        const std::string what = walking ? std::string("walk") : s.ability;
        iVec2D at = s.cell;
        if (!s.target.empty()) {
            Character* t = find ? find(s.target) : nullptr;
            if (!t) {
                trace.push_back(who + " cannot find " + s.target);
                return TurnAction();
            }
            at = t->position();
        }
        const std::string refusal = a ? a->CastRefusal(false) : "no such ability";
        if (!refusal.empty()) {
            trace.push_back(who + " cannot " + what + ": " + refusal);
            return TurnAction();
        }
        const std::vector<iVec2D> tiles = a->TargetTiles();
        if (std::find(tiles.begin(), tiles.end(), at) == tiles.end()) {
            trace.push_back(who + " cannot " + what + " to " + cell_text(at));
            return TurnAction();
        }
        trace.push_back(who + " " + (walking ? "walks to" : s.ability) + " " + (s.target.empty() ? cell_text(at) : s.target));
        return use(c, a, at);
    }

public:
    static std::string cell_text(iVec2D c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

private:
    std::deque<Step> steps;
    std::map<std::string, size_t> turn_index;
};

// What a battle run is set up with.
struct Options {
    std::string level = "alley";
    // The cats in the team file's form; null: the demo's team (data/team.ruk).
    const RukObject* team = nullptr;
    // Called on each cat of the team once it is made, with its place in the team.
    std::function<void(CatData&, size_t)> dress_cat;
    uint64_t seed = 20261217;
    // 0 leaves the scene's task pool without threads.
    int workers = 1;
    // Labels of characters whose equal initiatives fall in this order, first acts first, in every
    // round; the others keep the tie-breaks they drew. Scripts worked out by hand name theirs.
    std::vector<std::string> tie_order;
    // Cells the named characters stand on before the battle starts, in place of the ones the
    // level's draws gave them. Scripts worked out by hand name theirs.
    std::vector<std::pair<std::string, iVec2D>> placed;
    // Called once the director is seeded, before the battle is set up: a drawn run installs its
    // view here.
    std::function<void(Director&)> prepare;
    // Called once the battle scene is made, before anything is placed on it.
    std::function<void(Scene&)> prepare_scene;
    // Builds the battle on the scene in place of the plain set-up below (the grid, the turn
    // controller, the managers and the level): a drawn run's battle scene. The battle then finds
    // them in the scene.
    std::function<void(Scene&, const std::string& level)> build_scene;
};

// The demo's battle on one level: the director, the battle scene with its grid, turn controller,
// knockback and displacement managers, the four cats of the team and the level's enemies.
class DemoBattle {
public:
    explicit DemoBattle(const Options& options, Script script = {}) : options_tie_order_(options.tie_order), options_placed_(options.placed) {
        const DemoContent& content = demo_content();
        set_cat_content(content.cats);
        set_character_content(content.characters);
        set_tileset_content(content.tilesets);
        // Characters made from definitions get their abilities from the ability definitions.
        saved_makers_ = character_makers();
        character_makers().ability = [](Character* owner, const std::string& name) -> Ability* {
            return create_ability(owner, name, nullptr).release();
        };
        director->seed_random(options.seed);
        if (options.prepare) options.prepare(*director);
        services.script = std::move(script);
        services.label_of = [this](const Character& c) { return label(c); };
        services.find = [this](const std::string& name) { return find(name); };
        services.after_turn = [this] { note_changes(); };
        set_battle_services(*director, &services);
        {
            // The team is made from the battle's own rules stream, as the adventure would.
            auto streams = director->use_streams();
            make_team(options.team != nullptr ? *options.team : content.team);
            if (options.dress_cat)
                for (size_t i = 0; i < cats.size(); ++i) options.dress_cat(cats[i], i);
        }
        Character::cat_lookup = [this](Character&, int64_t id) -> CatData* {
            return id >= 0 && static_cast<size_t>(id) < cats.size() ? &cats[static_cast<size_t>(id)] : nullptr;
        };
        scene = director->CreateScene("Battle");
        if (options.workers > 0) scene->task_pool.start_workers(options.workers);
        if (options.prepare_scene) options.prepare_scene(*scene);
        if (options.build_scene) {
            use_demo_folder();
            options.build_scene(*scene, options.level);
            grid = static_cast<TacticsGrid*>(scene->first_of_type(TacticsGrid::kTypeId));
            control = static_cast<TurnControl*>(scene->first_of_type(TurnControl::kTypeId));
            level = static_cast<Level*>(scene->first_of_type(Level::kTypeId));
            watch_deaths(grid ? grid->entity : scene->create_entity());
            finish_set_up();
            return;
        }
        Entity* field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        use_demo_folder();
        // The board takes the level's size (the alley is 12 x 8); the rules follow the grid's own.
        Level::size_grid_to(*grid, options.level);
        control = scene->AddComponent<TurnControl>(field);
        scene->AddComponent<KnockbackManager>(field);
        scene->AddComponent<DisplacementManager>(field);
        watch_deaths(field);
        level = scene->AddComponent<Level>(scene->create_entity(), options.level);
        finish_set_up();
    }
    ~DemoBattle() {
        set_battle_services(*director, nullptr);
        director.reset();
        character_makers() = saved_makers_;
        set_tileset_content(nullptr);
        set_character_content(nullptr);
        set_cat_content(nullptr);
        ResourceManager::clear();
        reset_file_cache();
    }
    DemoBattle(const DemoBattle&) = delete;
    DemoBattle& operator=(const DemoBattle&) = delete;

    void step(int64_t n = 1) {
        for (int64_t i = 0; i < n; ++i) {
            if (frames_per_second > 0.0) {
                // The shell's order: the fixed step, then the frames its time holds, each an
                // unlocked update of the frame's own length.
                director->update();
                frame_clock_ += 1.0 / 60.0;
                const double frame = 1.0 / frames_per_second;
                while (frame_clock_ >= frame) {
                    director->unlocked_update(frame);
                    frame_clock_ -= frame;
                }
            } else {
                FixedStepper(*director).step(1);
            }
            finish_casts();
        }
    }
    // A screen drawing at this rate: between fixed steps the unlocked updates follow its frames
    // (0: one unlocked update of a fixed step's length each step, as FixedStepper does).
    double frames_per_second = 0.0;
    // A character whose cast has played through is done with it, so the turn controller moves on.
    // (The characters' own update does this once it finishes casts itself; then this finds none.)
    void finish_casts() {
        for (Character* c : characters()) {
            if (!c->casting) continue;
            if (c->casting->casting && c->casting->cast_done) c->casting->on_complete();
            if (!c->casting->casting) c->casting = nullptr;
        }
    }
    // Steps until `done` holds or `limit` steps have run; false when the limit was reached.
    bool run_until(const std::function<bool()>& done, int64_t limit) {
        for (int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
            ++steps_run;
        }
        return done();
    }

    std::vector<Character*> characters() const { return scene_characters(*control); }

    // A cat by its name; an enemy by its definition name and the cell it started on, "Crow(7,2)".
    std::string label(const Character& c) {
        auto it = labels_.find(c.id);
        if (it != labels_.end()) return it->second;
        std::string name = c.name;
        if (c.cat && !c.cat->name.empty()) {
            name.clear();
            for (char16_t ch : c.cat->name) name += static_cast<char>(ch);
        } else {
            name += ScriptedServices::cell_text(c.position());
        }
        labels_[c.id] = name;
        return name;
    }
    Character* find(const std::string& name) {
        for (Character* c : characters())
            if (!c->dead && label(*c) == name) return c;
        return nullptr;
    }

    // The ground tile class of each cell, row by row.
    std::vector<std::string> ground() const {
        std::vector<std::string> out;
        for (int32_t y = 0; y < int32_t(grid->cells.height); ++y)
            for (int32_t x = 0; x < int32_t(grid->cells.width); ++x) {
                const TacticsTile* t = grid->tile_at({x, y}, TacticsLayer::Tiles);
                out.push_back(t ? t->type_name() : "-");
            }
        return out;
    }

    // Writes to the trace what changed since the last note: health (and new deaths were written
    // by the watch as they happened), characters that arrived, and the ground tiles.
    void note_changes() {
        std::vector<Character*> all = characters();
        for (Character* c : all) {
            const std::string who = label(*c);
            Seen& s = seen_[c->id];
            const std::string cell = ScriptedServices::cell_text(c->position());
            if (s.known && (s.health != c->health))
                services.trace.push_back(who + " health " + std::to_string(s.health) + "->" + std::to_string(c->health));
            if (s.known && s.dead && !c->dead) services.trace.push_back("revives " + who + " at " + cell);
            if (!s.known && changes_noted_ > 0)
                services.trace.push_back("arrives " + who + " at " + cell + " health " + std::to_string(c->health));
            s = {true, c->health, c->dead};
        }
        const std::vector<std::string> now = ground();
        if (!ground_.empty())
            for (size_t i = 0; i < now.size() && i < ground_.size(); ++i)
                if (now[i] != ground_[i])
                    services.trace.push_back("tile " +
                                             ScriptedServices::cell_text({int32_t(i % grid->cells.width), int32_t(i / grid->cells.width)}) +
                                             " " + ground_[i] + "->" + now[i]);
        ground_ = now;
        ++changes_noted_;
    }

    // Everything the rules decided, in a fixed order: characters (cells, health, statuses),
    // tiles, the turn controller, the trace and the director's streams.
    // A drawn run draws its looks from the visual stream; without_looks leaves that stream out.
    uint64_t state_hash(bool without_looks = false) {
        uint64_t h = kFnv1a64Offset;
        auto mix = [&h](uint64_t v) {
            for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * kFnv1a64Prime;
        };
        auto mix_text = [&mix](const std::string& s) {
            for (char ch : s) mix(static_cast<uint8_t>(ch));
            mix(0xff);
        };
        for (Character* c : characters()) {
            mix_text(label(*c));
            const iVec2D p = c->dead ? iVec2D{-1, -1} : c->position();
            for (int64_t v : {int64_t{p.x}, int64_t{p.y}, int64_t{c->health}, int64_t{c->max_health}, int64_t{c->mana},
                              int64_t{c->dead}, int64_t{c->facing.x}, int64_t{c->facing.y}, int64_t{c->initiative},
                              int64_t{c->tiebreak}})
                mix(static_cast<uint64_t>(v));
            c->for_each_passive([&](Passive* s) {
                mix_text(s->type_name());
                mix(static_cast<uint64_t>(s->stacks));
            });
        }
        for (const std::string& t : ground()) mix_text(t);
        mix(static_cast<uint64_t>(control->round));
        mix(static_cast<uint64_t>(control->decision_count));
        mix(static_cast<uint64_t>(level->current_wave));
        for (const std::string& line : services.trace) mix_text(line);
        for (uint64_t w : {director->random.s0, director->random.s1, director->random.s2, director->random.s3}) mix(w);
        if (!without_looks)
            for (uint64_t w : {director->visual_random.s0, director->visual_random.s1, director->visual_random.s2,
                               director->visual_random.s3})
                mix(w);
        return h;
    }

    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    TurnControl* control = nullptr;
    Level* level = nullptr;
    DebugWTF* watch = nullptr;
    ScriptedServices services;
    // The team's records (ids 0 to 3); they outlive the battle's characters that point at them.
    std::vector<CatData> cats;
    // Deaths heard, by character id.
    std::map<uint32_t, int> deaths;
    int64_t steps_run = 0;

private:
    // Every death goes to the trace through a battle-wide passive of the grid.
    void watch_deaths(Entity* on) {
        watch = scene->AddComponent<DebugWTF>(on);
        watch->init(1, nullptr, true);
        watch->on_death = [this](Character* dead, Character* killer) {
            const std::string line = "dies " + label(*dead) + (killer ? " by " + label(*killer) : std::string());
            services.trace.push_back(line);
            ++deaths[dead->id];
        };
        if (grid) grid->register_global_passive(watch);
    }
    void finish_set_up() {
        Character::cat_lookup = nullptr;
        for (Character* c : characters()) label(*c);
        std::vector<std::pair<Character*, iVec2D>> moves;
        for (const auto& [who, cell] : options_placed_)
            if (Character* c = find(who)) moves.emplace_back(c, cell);
        for (const auto& [c, cell] : moves) c->grid_object->Move(cell, true, true);
        // Above every drawn tie-break, so still unique in the battle.
        int32_t key = 16777215 + static_cast<int32_t>(options_tie_order_.size());
        for (const std::string& who : options_tie_order_)
            if (Character* c = find(who)) {
                control->tiebreaks.erase(c->tiebreak);
                c->tiebreak = key--;
                control->tiebreaks.insert(c->tiebreak);
            }
        // The characters take their full health when they start, in the first step.
        step();
        note_changes();
        changes_noted_ = 0;
        services.trace.clear();
    }

    struct Seen {
        bool known = false;
        int32_t health = 0;
        bool dead = false;
    };

    void make_team(const RukObject& team) {
        cats.reserve(team.child_count());
        for (const RukObject& entry : team) {
            const CatData& cat = cats.emplace_back(cat_from_team_entry(entry, static_cast<int64_t>(cats.size())));
            AdventureCat& a = services.adventure.cats.emplace_back();
            a.id = cat.id;
        }
    }

    double frame_clock_ = 0.0;
    std::vector<std::string> options_tie_order_;
    std::vector<std::pair<std::string, iVec2D>> options_placed_;
    std::map<uint32_t, std::string> labels_;
    std::map<uint32_t, Seen> seen_;
    std::vector<std::string> ground_;
    int changes_noted_ = 0;
    CharacterMakers saved_makers_;
};

// Nobody acts of their own accord: every turn ends at once unless `plan` (read at each choice, so
// a test may set it at any time) gives its character an action for it.
inline void choose_by_plan(DemoBattle& b, const std::function<TurnAction(Character&)>& plan) {
    b.services.choose = [&plan](Character& c) {
        if (plan) {
            TurnAction a = plan(c);
            if (a.kind() != TurnActionKind::None) return a;
        }
        return TurnAction(TurnActionKind::BrainEndTurn);
    };
}

// The alley's battle: two written rounds (in the rounds that follow the enemies hunt), played
// until the second wave is beaten.
// The order of the alley's equal initiatives that its scripts were worked out for: the pigeons
// before Soot (the one of (6,3) first), Pickle before Bramble, the raccoon before Marigold.
inline const std::vector<std::string> kAlleyTieOrder = {"Pigeon(6,3)", "Pigeon(8,6)", "Soot", "Pickle", "Bramble", "Raccoon(7,4)", "Marigold"};

// Where the alley's and the rooftop's team stand in the battles their scripts were worked out for.
inline const std::vector<std::pair<std::string, iVec2D>> kAlleyTeamCells = {
    {"Marigold", {1, 2}}, {"Bramble", {2, 3}}, {"Pickle", {2, 5}}, {"Soot", {1, 4}}};
inline const std::vector<std::pair<std::string, iVec2D>> kRooftopTeamCells = {
    {"Marigold", {1, 3}}, {"Bramble", {2, 4}}, {"Pickle", {2, 6}}, {"Soot", {1, 5}}};

inline Script alley_script() {
    return {
        {"Pigeon(6,3)", {{walk({4, 4}), cast("DiveBomb", "Soot")}}},
        {"Soot", {{walk({3, 2}), cast("Volley", "Crow(7,2)")}, {cast("BasicShot", "Raccoon(7,4)"), cast("BasicShot", "Crow(7,2)")}}},
        {"Pickle",
         {{walk({3, 4}), cast("BasicMelee", "Pigeon(6,3)")}, {walk({5, 5}), cast("Scratch", "Raccoon(7,4)"), cast("Scratch", "Pigeon(6,3)")}}},
        {"Bramble",
         {{walk({4, 3}), cast("Slash", "Pigeon(6,3)")}, {walk({4, 4}), cast("Slash", "Raccoon(7,4)"), cast("Slash", "Pigeon(6,3)")}}},
        {"Raccoon(7,4)", {{walk({5, 4}), cast("TrashToss", "Bramble")}}},
        {"Marigold", {{cast_at("Fireball", {5, 2})}, {walk({2, 3}), cast("Mend", "Bramble")}}},
    };
}
// The alley as its script plays it, with the brains a battle that plays itself gives the cats, so
// that a forced use or a random cast has a brain to aim it. Soot stands within a shot of the pigeon.
inline std::unique_ptr<DemoBattle> alley_with_brains() {
    ai::install_brains();
    Character::auto_play_brain = "GenericBrain";
    const std::vector<std::pair<std::string, iVec2D>> placed = {
        {"Marigold", {1, 2}}, {"Bramble", {2, 3}}, {"Pickle", {2, 5}}, {"Soot", {4, 3}}};
    auto b = std::make_unique<DemoBattle>(Options{.tie_order = kAlleyTieOrder, .placed = placed}, alley_script());
    Character::auto_play_brain.clear();
    return b;
}
// A scripted battle that its brains play on from round `from_round`, as automatic play plays a
// battle (the cats with the brain it gives them); before that, whoever has no written turn hunts.
// The demo's enemies outlast cats that only hunt, and a brain picks better blows than a hunt.
inline std::unique_ptr<DemoBattle> battle_thought_on(const Options& options, Script script, int32_t from_round = 3) {
    ai::install_brains();
    Character::auto_play_brain = "GenericBrain";
    auto b = std::make_unique<DemoBattle>(options, std::move(script));
    Character::auto_play_brain.clear();
    TurnControl* control = b->control;
    b->services.thinks = [control, from_round](const Character&) { return control->round >= from_round; };
    return b;
}
// Where Soot stands when the alley begins, and so where it falls in the revival's battle.
inline constexpr iVec2D kSootFallsAt{1, 4};
// Soot with 3 health left: the pigeon's dive (5 damage) is the end of it.
inline void weaken_soot(DemoBattle& b) {
    if (Character* soot = b.find("Soot")) soot->health = 3;
    b.note_changes();
    b.services.trace.clear();
}

// The alley with a revival: Soot, weakened before the battle (see weaken_soot), falls to the
// pigeon's dive, Marigold brings it back where it fell, and from the next round on Soot fights
// again while the others finish the pigeon and Marigold mends Bramble; the turns after the
// written ones are hunts (or, in battle_thought_on, the brains'), to the end of the battle.
inline Script revival_script(const std::string& raising_spell = "Rekindle") {
    return {
        {"Pigeon(6,3)", {{walk({4, 4}), cast("DiveBomb", "Soot")}}},
        {"Pickle", {{walk({3, 4}), cast("BasicMelee", "Pigeon(6,3)")}, {cast("Scratch", "Pigeon(6,3)")}}},
        {"Bramble", {{walk({4, 3}), cast("Slash", "Pigeon(6,3)")}, {cast("Slash", "Pigeon(6,3)")}}},
        {"Marigold", {{cast_at(raising_spell, kSootFallsAt)}, {walk({2, 2}), cast("Mend", "Bramble")}}},
        {"Soot", {{walk({2, 3}), cast("BasicShot", "Crow(7,2)")}}},
    };
}

// More fixed steps than the alley's battle takes to its end.
inline constexpr int64_t kAlleyStepLimit = 20000;

// Grows the battle to `total` characters with pigeons and crows of the enemy side on the open
// cells nearest the right edge; they take their turns from the next round on.
inline void add_crowd(DemoBattle& b, size_t total) {
    BattleServices& services = b.services;
    for (size_t i = 0; b.characters().size() < total; ++i) {
        auto streams = b.director->use_streams();
        Character* c = services.create_character(b.scene->create_entity(), i % 2 ? "Crow" : "Pigeon", false, true);
        if (!c || !c->grid_object) return;
        const iVec2D want{int32_t(b.grid->cells.width) - 1 - int32_t(i % 3), int32_t(i % b.grid->cells.height)};
        const iVec2D open = b.grid->closest_open_tile({want}, c->grid_object, false);
        if (!b.grid->in_bounds(open)) return;
        c->grid_object->Move(open, true, true);
    }
}

using test::PassivesByName;

// A character of the demo's data made as the running game makes one, on the open cell nearest
// `near`.
inline Character* spawn_near(DemoBattle& b, const char* name, iVec2D near) {
    Character* c = nullptr;
    {
        auto streams = b.director->use_streams();
        c = b.services.create_character(b.scene->create_entity(), name, false, true);
    }
    if (c && c->grid_object) c->grid_object->Move(b.grid->closest_open_tile({near}, c->grid_object, false), true, true);
    return c;
}

// The last of the four cells beside `c` (west, north, south, east) that is on the board and
// holds no character; {-1, -1} when none is.
inline iVec2D free_cell_beside(const TacticsGrid& grid, const Character& c) {
    iVec2D beside{-1, -1};
    for (iVec2D d : {iVec2D{-1, 0}, iVec2D{0, -1}, iVec2D{0, 1}, iVec2D{1, 0}}) {
        const iVec2D cell = c.position() + d;
        if (grid.in_bounds(cell) && !grid.has_character_at(cell, TacticsLayer::Characters)) beside = cell;
    }
    return beside;
}

// A physical blow from a fighter that cannot miss and goes through armour: what a test deals
// when only the hit's reaction matters, not the ability that would have made it.
inline DamageInstance sure_blow_from(Character* from, int32_t amount) {
    DamageInstance d;
    d.amount = amount;
    d.type = damage_type::physical;
    d.cant_miss = true;
    d.piercing = true;
    d.source = from ? from->grid_object : nullptr;
    d.id = DamageInstance::NextID();
    return d;
}

// Takes every passive of that class off the character: the same battle without it shows what it
// did.
inline void strip_passives_of_class(Character& c, const std::string& class_name) {
    c.for_each_passive([&](Passive* p) {
        if (p->type_name() == class_name) p->Remove();
    });
}

// Every turn of everyone in the battle a wait, but those the caller writes.
inline Script all_wait(DemoBattle& b, int turns = 12) {
    Script script;
    for (Character* c : b.characters()) script[b.label(*c)] = std::vector<std::vector<Step>>(static_cast<size_t>(turns));
    return script;
}

}  // namespace demo_battle
}  // namespace brennic
