// The demo's alley played by brains on both sides, headless: the enemies by the brains their
// definitions name, the cats by the generic brain a battle that plays itself gives them. It ends
// with a winner in a bounded number of rounds, the same seed plays the same turns twice and on 1,
// 2 and 8 workers, and deciding a turn changes nothing on the board.
#include <gtest/gtest.h>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// Everything a decision could disturb on the board: cells, health, mana, facing (unless left out),
// statuses, charges, tiles.
uint64_t board_hash(DemoBattle& b, bool with_facing = true) {
    uint64_t h = kFnv1a64Offset;
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((uint64_t(v) >> (8 * i)) & 0xff)) * kFnv1a64Prime;
    };
    for (Character* c : b.characters()) {
        const iVec2D p = c->position();
        for (int64_t v : {int64_t{p.x}, int64_t{p.y}, int64_t{c->health}, int64_t{c->max_health}, int64_t{c->mana},
                          int64_t{c->dead}, int64_t{with_facing ? c->facing.x : 0}, int64_t{with_facing ? c->facing.y : 0}, int64_t{c->initiative},
                          int64_t{c->shield}, int64_t{c->move_points}, int64_t{c->act_points}})
            mix(v);
        c->for_each_passive([&](Passive* s) {
            for (char ch : s->type_name()) mix(ch);
            mix(s->stacks);
        });
        for (Ability* a : c->get_abilities(true)) mix(a->charge_counter), mix(a->uses_this_fight);
    }
    for (int32_t y = 0; y < int32_t(b.grid->cells.height); ++y)
        for (int32_t x = 0; x < int32_t(b.grid->cells.width); ++x) mix(int64_t(b.grid->occupants({x, y}).size()));
    for (const std::string& t : b.ground())
        for (char ch : t) mix(ch);
    return h;
}

// A demo battle whose characters all think with their brains; what they decide goes to the trace.
struct BrainBattle {
    explicit BrainBattle(int workers, uint64_t seed = 20261217, bool autoplay = true, Options options = {}) {
        install_brains();
        if (autoplay) Character::auto_play_brain = "GenericBrain";
        options.seed = seed;
        options.workers = workers;
        battle = std::make_unique<DemoBattle>(options);
        Character::auto_play_brain.clear();
        DemoBattle& b = *battle;
        b.services.choose = [&b](Character& c) {
            TurnAction a = c.brain ? c.brain->Think() : TurnAction::end_turn();
            if (a.kind() == TurnActionKind::UseAbility)
                b.services.trace.push_back(b.label(c) + " " + a.plain.ability->name + " " +
                                           ScriptedServices::cell_text(a.plain.target));
            else if (a.kind() == TurnActionKind::EndTurn || a.kind() == TurnActionKind::BrainEndTurn)
                b.services.trace.push_back(b.label(c) + " ends its turn");
            return a;
        };
    }
    bool run() {
        DemoBattle& b = *battle;
        return b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit * 3);
    }
    std::unique_ptr<DemoBattle> battle;
};

TEST(AIBattle, BrainsOnBothSidesPlayTheAlleyToAWinnerInBoundedRounds) {
    BrainBattle run(1);
    DemoBattle& b = *run.battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    for (Character* c : b.characters()) ASSERT_NE(c->brain, nullptr) << b.label(*c);
    ASSERT_TRUE(run.run()) << "no winner after " << b.control->round << " rounds";
    EXPECT_LE(b.control->round, 40);
    EXPECT_NE(b.level->victory, b.level->defeat);
    // Both sides acted: casts other than walks were decided by cats and by enemies.
    int cat_casts = 0, enemy_casts = 0;
    for (const std::string& line : b.services.trace) {
        if (line.find(" ends its turn") != std::string::npos || line.starts_with("turn ")) continue;
        for (const char* cat : {"Bramble ", "Soot ", "Marigold ", "Pickle "})
            if (line.starts_with(cat) && line.find("health") == std::string::npos) ++cat_casts;
        for (const char* enemy : {"Pigeon(", "Crow(", "Raccoon("})
            if (line.starts_with(enemy) && line.find("health") == std::string::npos) ++enemy_casts;
    }
    EXPECT_GT(cat_casts, 0);
    EXPECT_GT(enemy_casts, 0);
    if (getenv("QUILL_SHOW_AI_TRACE"))
        for (const std::string& line : b.services.trace) printf("%s\n", line.c_str());
}

TEST(AIBattle, SameSeedSameTraceTwiceAndOnOneTwoAndEightWorkers) {
    std::vector<std::string> first;
    uint64_t first_hash = 0;
    for (int workers : {1, 1, 2, 8}) {
        BrainBattle run(workers);
        ASSERT_TRUE(run.run());
        run.battle->step(60);
        if (first.empty()) {
            first = run.battle->services.trace;
            first_hash = run.battle->state_hash(true);
            continue;
        }
        EXPECT_EQ(run.battle->services.trace, first) << workers << " workers";
        EXPECT_EQ(run.battle->state_hash(true), first_hash) << workers << " workers";
    }
    ASSERT_FALSE(first.empty());
}

// Every decision of the battle's first rounds leaves the board as it found it: the speculation's
// silent moves are undone and nothing is applied. Only an end of turn turns its character to face
// the best way.
TEST(AIBattle, DecidingATurnLeavesTheBoardAsItWas) {
    BrainBattle run(1);
    DemoBattle& b = *run.battle;
    int checked = 0;
    b.services.choose = [&](Character& c) {
        const uint64_t before = board_hash(b), before_without_facing = board_hash(b, false);
        TurnAction a = c.brain->Think();
        if (a.kind() == TurnActionKind::EndTurn)
            EXPECT_EQ(board_hash(b, false), before_without_facing) << b.label(c) << " changed the board by ending its turn";
        else
            EXPECT_EQ(board_hash(b), before) << b.label(c) << " changed the board by deciding";
        ++checked;
        return a;
    };
    b.run_until([&] { return b.control->round >= 3 || b.level->victory || b.level->defeat; }, kAlleyStepLimit);
    EXPECT_GT(checked, 10);
}

// In a drawn battle a decision is shown for a while before it is handed back. It keeps its
// character by handle and its ability by what the character still has: a decision whose ability
// was replaced meanwhile is dropped and made again, so the old ability is never handed back.
TEST(AIBattle, APresentedDecisionWhoseAbilityWentAwayIsMadeAgain) {
    BrainBattle run(0);
    DemoBattle& b = *run.battle;
    BattleSceneRecord drawn;
    set_battle_scene_record(*b.scene, &drawn);
    Character* decider = nullptr;
    b.services.choose = [&](Character& c) {
        TurnAction a = c.brain->Think();
        if (!decider && a.kind() == TurnActionKind::Undecided && c.brain->pending_action.kind() == TurnActionKind::UseAbility &&
            c.brain->pending_action.plain.ability == c.basic_move)
            decider = &c;
        return a;
    };
    ASSERT_TRUE(b.run_until([&] { return decider != nullptr; }, 2000));
    Ability* old = decider->basic_move;
    // The move is replaced by another of the same kind while the decision is shown.
    decider->basic_move = create_ability(decider, old->name, nullptr).release();
    TurnAction handed;
    b.services.choose = [&](Character& c) {
        TurnAction a = c.brain->Think();
        if (&c == decider && a.kind() != TurnActionKind::Undecided && handed.kind() == TurnActionKind::None) handed = a;
        return a;
    };
    b.run_until([&] { return handed.kind() != TurnActionKind::None; }, 600);
    set_battle_scene_record(*b.scene, nullptr);
    EXPECT_EQ(handed.kind(), TurnActionKind::UseAbility);
    EXPECT_NE(handed.plain.ability, old);
    EXPECT_EQ(handed.plain.ability, decider->basic_move);
    delete old;
}

// A player's turn played from a script headless: the player's brain waits while nothing is
// confirmed, refuses a target out of reach and waits again, then hands out the walk and the shot
// the script confirms, and the end of the turn.
struct ScriptedPlayer : PlayerInput {
    std::deque<TurnAction> confirmed;
    int asked = 0;
    TurnAction next_choice(PlayerBrain&) override {
        ++asked;
        // The first asks find nothing confirmed yet.
        if (asked <= 3 || confirmed.empty()) return TurnAction(TurnActionKind::Undecided);
        TurnAction a = confirmed.front();
        confirmed.pop_front();
        return a;
    }
};

TEST(PlayerBrain, APlayersTurnIsPlayedFromAScriptHeadless) {
    BrainBattle run(0, 20261217, false, Options{.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells});
    DemoBattle& b = *run.battle;
    Character* soot = b.find("Soot");
    ASSERT_TRUE(soot && soot->brain && soot->brain->has_type(PlayerBrain::kTypeId));
    Ability* shot = nullptr;
    for (Ability* a : soot->spells)
        if (a && a->name == "PinningShot") shot = a;
    ASSERT_TRUE(shot && soot->basic_move);
    ScriptedPlayer player;
    player.confirmed = {TurnAction::use_ability(shot, {11, 0}, {1, 0}),  // out of reach: refused
                        TurnAction::use_ability(soot->basic_move, {3, 2}, {0, 0}),
                        TurnAction::use_ability(shot, {7, 2}, {1, 0}), TurnAction(TurnActionKind::BrainEndTurn)};
    set_player_input(*b.director, &player);
    // Only Soot's turn is the script's; the other cats wait on their players for ever, so the
    // battle is run to the end of Soot's turn.
    bool soot_done = false;
    b.services.after_turn = [&] {
        b.note_changes();
        if (b.control->current_character == soot) soot_done = true;
    };
    ASSERT_TRUE(b.run_until([&] { return soot_done; }, 3000));
    set_player_input(*b.director, nullptr);
    const std::vector<std::string>& trace = b.services.trace;
    const auto at = [&](const std::string& line) { return std::find(trace.begin(), trace.end(), line); };
    ASSERT_NE(at("Soot DefaultMove (3,2)"), trace.end());
    ASSERT_NE(at("Soot PinningShot (7,2)"), trace.end());
    EXPECT_LT(at("Soot DefaultMove (3,2)"), at("Soot PinningShot (7,2)"));
    EXPECT_EQ(at("Soot PinningShot (11,0)"), trace.end()) << "a target out of reach was handed out";
    EXPECT_NE(at("Crow(7,2) health 14->11"), trace.end());
    EXPECT_TRUE(soot->position() == (iVec2D{3, 2}));
    EXPECT_TRUE(player.confirmed.empty());
}

// The campaign's save-scum check counts from the player's first committed action: a turn still
// undecided leaves the campaign unmarked.
TEST(PlayerBrain, TheFirstCommittedActionMarksTheCampaignAsActedSinceItsSave) {
    test::TempUserFolder folder;
    director::QuilDirector* campaign = nullptr;
    Options options{.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells};
    options.prepare = [&](Director& d) {
        director::set_saves_user_folder(d.context, folder.folder());
        use_demo_folder();
        content::ContentErrors errors;
        d.context.use_content(content::load_game_content(errors));
        auto work = d.use_streams();
        campaign = d.shared_scene->AddComponent<director::QuilDirector>(d.shared_scene->create_entity(),
                                                                       std::string("test00.sav"));
    };
    BrainBattle run(0, 20261217, false, options);
    DemoBattle& b = *run.battle;
    ASSERT_NE(campaign, nullptr);
    Character* soot = b.find("Soot");
    ASSERT_TRUE(soot && soot->basic_move);
    ScriptedPlayer player;
    player.confirmed = {TurnAction::use_ability(soot->basic_move, {3, 2}, {0, 0})};
    set_player_input(*b.director, &player);
    ASSERT_TRUE(b.run_until([&] { return player.asked >= 2; }, 3000));
    EXPECT_FALSE(campaign->acted_since_save) << "nothing was committed yet";
    ASSERT_TRUE(b.run_until([&] { return player.confirmed.empty() && campaign->acted_since_save; }, 3000));
    set_player_input(*b.director, nullptr);
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

// The meadow's rat king, thinking with its brain, calls its court: in the seeded battles that
// bring the king, it casts the call and one rat more joins the enemies.
TEST(AIBattle, TheRatKingsBrainCallsItsCourtInTheMeadow) {
    int kings = 0, calls = 0;
    for (uint64_t seed = 1; seed < 40 && kings < 4; ++seed) {
        Options options;
        options.level = "meadow";
        BrainBattle run(1, seed, true, options);
        DemoBattle& b = *run.battle;
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        bool king = false;
        size_t rats = 0;
        for (Character* c : b.characters()) {
            king = king || c->name == "RatKing";
            rats += c->name == "Rat";
        }
        if (!king) continue;
        ++kings;
        size_t most_rats = rats;
        b.run_until(
            [&] {
                size_t n = 0;
                for (Character* c : b.characters()) n += c->name == "Rat";
                most_rats = std::max(most_rats, n);
                return b.level->victory || b.level->defeat;
            },
            kAlleyStepLimit * 3);
        bool cast = false;
        for (const std::string& line : b.services.trace) cast = cast || line.find(" CallTheCourt ") != std::string::npos;
        if (!cast) continue;
        ++calls;
        EXPECT_GT(most_rats, rats) << "seed " << seed << ": the call brings a rat";
    }
    ASSERT_GT(kings, 0) << "no seed brought the rat king";
    EXPECT_GT(calls, 0) << "the king never called its court in " << kings << " battles";
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

// The developer's board's glutton, thinking with its brain, swallows a cat that comes beside it
// and squeezes it while it holds it, though its brain sees no one to hit on the board: in the
// seeded battles a cat is held off the board, and the squeeze is cast. The squeeze comes in few
// of the battles (the party often stuns the glutton or beats it first), so the seeds are played
// until one shows it.
TEST(AIBattle, TheGluttonsBrainSwallowsACatAndSqueezesItOnTheDevelopersBoard) {
    PassivesByName installed;
    int swallows = 0, squeezes = 0, held = 0;
    for (uint64_t seed = 1; seed <= 16 && squeezes == 0; ++seed) {
        Options options;
        options.level = "blank";
        BrainBattle run(1, seed, true, options);
        DemoBattle& b = *run.battle;
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        const PooledHandle<Character> eater(b.find("Glutton(5,7)"));
        ASSERT_TRUE(eater.valid()) << "the level places it";
        bool a_cat_inside = false;
        b.run_until(
            [&] {
                if (Character* g = eater.get())
                    for (Character* inside : passives::swallowed_characters(g))
                        a_cat_inside = a_cat_inside || (inside->cat && !inside->grid_object->is_on_grid());
                return b.level->victory || b.level->defeat;
            },
            kAlleyStepLimit * 3);
        for (const std::string& line : b.services.trace) {
            swallows += line.starts_with("Glutton(5,7) Swallow ");
            squeezes += line.starts_with("Glutton(5,7) Squeeze ");
        }
        held += a_cat_inside;
    }
    EXPECT_GT(swallows, 0) << "the glutton never swallowed";
    EXPECT_GT(held, 0) << "no cat was ever held off the board";
    EXPECT_GT(squeezes, 0) << "the glutton never squeezed what it held";
}

}  // namespace
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace {

// A lone cat beside the glutton is swallowed, and then no one of its side is left on the board:
// the glutton, its brace gone, must squeeze it to its end rather than stroll about with it (its
// own cells lie in the squeeze's area, but the squeeze never lands on them), so the battle is
// lost in a bounded number of rounds instead of running on for ever.
TEST(AIBattle, AGluttonHoldingTheLastCatSqueezesItAndTheBattleEnds) {
    PassivesByName installed;
    const RukObject team = RukObject::load_from_text("Bramble { class Fighter sex 0 spells [Slash Headbutt] }");
    int held_last = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Options options;
        options.level = "blank";
        options.team = &team;
        options.placed = {{"Bramble", {4, 7}}};
        BrainBattle run(1, seed, true, options);
        DemoBattle& b = *run.battle;
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        const PooledHandle<Character> eater(b.find("Glutton(5,7)"));
        ASSERT_TRUE(eater.valid()) << "the level places it";
        size_t swallowed_at = 0;
        const bool over = b.run_until(
            [&] {
                if (Character* g = eater.get())
                    for (Character* inside : passives::swallowed_characters(g))
                        if (swallowed_at == 0 && inside->cat) {
                            swallowed_at = b.services.trace.size();
                            // In a battle the other cats soon knock off the brace the swallow gave.
                            strip_passives_of_class(*g, "Brace");
                        }
                return b.level->victory || b.level->defeat;
            },
            kAlleyStepLimit * 3);
        if (swallowed_at == 0) continue;
        ++held_last;
        int squeezes = 0;
        for (size_t i = swallowed_at; i < b.services.trace.size(); ++i) squeezes += b.services.trace[i].starts_with("Glutton(5,7) Squeeze ");
        EXPECT_TRUE(over && b.level->defeat) << "seed " << seed << ": the battle with its last cat held never ended";
        EXPECT_GT(squeezes, 0) << "seed " << seed << ": the glutton never squeezed the cat it held";
    }
    EXPECT_GT(held_last, 0) << "the glutton never swallowed the lone cat";
}

}  // namespace
}  // namespace brennic::demo_battle
