// The mother boss on the ability board: tumors with a form changer and a tumor passive, captives
// held through the swallowing statuses, the mother's growth, passing waves and eating driven as
// the game drives them (its commands applied by name, the turn queue's callbacks run in order,
// the animation queues played out), and the chains that wither once the mother is gone.
#include <algorithm>
#include <map>
#include <set>

#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/bosses/MotherBossPassives.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

using ability_test::Cells;
using ability_test::text;
using brennic::test::WarningCapture;

// Open and Holding take part in passing; Budding grows.
const char* kTumorForms = "{ initial_form Open Open { } Holding { } Budding { } }";
const char* kTumorData =
    "{ considered_forms [Open Holding] pass_ani pass receive_ani receive grow_ability Bud "
    "  Cat { statuses { Consumed 1 } formchange Holding } NonCat { statuses { Consumed 1 } formchange Holding } }";
const char* kMotherData = "{ tumor_object NewTumor eat_damage { damage 5 type physical } }";

// What the characters were asked to play, and whom a clip was asked to hold.
class Watch : public CharacterView, public CharacterLook {
public:
    bool play(Character& c, const std::string& name, std::function<void()>) override {
        played.push_back(c.name + ":" + name);
        return true;
    }
    void show_in_placeholder(Character& holder, Character* target, std::function<void(bool)>, bool, bool) override {
        if (target) held.push_back(holder.name + " holds " + target->name);
    }
    void play_spawn_in(Character& c, const std::string& name, bool) override { spawned_in[c.name] = name; }
    bool played_any(const std::string& who_what) const {
        return std::find(played.begin(), played.end(), who_what) != played.end();
    }
    std::vector<std::string> played, held;
    std::map<std::string, std::string> spawned_in;
};

struct Nest {
    BoundBattle b{"Bud { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 } "
                  "  target { min_range 0 max_range 0 max_aoe 0 knockback_mode zero } } "
                  "Brood { class AOESpellAbility cost { act_points 0 } "
                  "  damage_instance { type status_spell damage 0 effects { TriggerMotherGrow { stacks 2 } "
                  "                                                        TriggerMotherConsume { stacks 1 } } } "
                  "  target { min_range 0 max_range 0 min_aoe 0 max_aoe 0 knockback_mode zero } } "};
    Watch watch;
    Character* mother = nullptr;
    MotherGrowController* controller = nullptr;

    explicit Nest(iVec2D mother_at = {1, 1}, const char* mother_data = kMotherData) {
        set_character_view(*b.director, &watch);
        set_character_look(*b.director, &watch);
        mother = b.cat("Mother", mother_at, 2);
        controller = dynamic_cast<MotherGrowController*>(b.attach("MotherGrowController", mother, mother_data));
        EXPECT_NE(controller, nullptr);
    }
    ~Nest() {
        set_character_view(*b.director, nullptr);
        set_character_look(*b.director, nullptr);
    }

    Character* tumor(const std::string& name, iVec2D cell, const char* form = "Open") {
        Character* t = b.cat(name, cell, 2);
        b.attach("FormChanger", t, kTumorForms);
        b.attach("MotherTumorPassive", t, kTumorData);
        if (std::string(form) != "Open") form_changer_of(t)->ChangeForm(form, false);
        return t;
    }
    static MotherTumorPassive* passive(Character* t) { return t->entity->GetComponent<MotherTumorPassive>(); }
    static std::string form(Character* t) { return form_changer_of(t)->current_form; }

    // A captive of the tumor, taken as its data takes one.
    Character* captive(const std::string& name, Character* holder, bool cat = false) {
        Character* v = b.cat(name, {9, 9}, 1);
        if (cat) {
            v->cat = &kitten;
            v->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
        }
        b.apply("Consumed", v, 1, "", holder);
        return v;
    }
    static Character* holder_of(Character* victim) {
        for (Passive* p : victim->get_passives())
            if (p->has_type(Consumed::kTypeId) && !p->removed) return static_cast<Status*>(p)->get_source();
        return nullptr;
    }

    // Plays the queued animations, then the turn queue's actions one by one, each played out,
    // until both are idle; answers how many actions ran.
    int run_queues() {
        int ran = 0;
        b.settle();
        while (!b.control->actions.empty() && ran < 50) {
            TurnAction next = b.control->actions.front();
            b.control->actions.pop_front();
            b.control->ExecuteAction(std::move(next));
            ++ran;
            b.settle();
        }
        return ran;
    }
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        ComponentListRef<Character> all = b.grid->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && all[i]->name == name) out.push_back(all[i]);
        return out;
    }
    std::set<iVec2D> cells_of(const std::string& name) {
        std::set<iVec2D> out;
        for (Character* c : named(name)) out.insert(c->position());
        return out;
    }

    cats::CatData kitten;
    int parts = 0;
};

// What a tumor may do by its form, its captive and a stun: a tumor outside the forms it passes in
// grows instead, and a stunned one does nothing at all.
TEST(MotherTumor, ItsFormCaptiveAndStunDecideWhatItMayDo) {
    struct Row {
        const char* form;  // "" : no form changer
        bool holds;
        bool stunned;
        bool pass_in_form, pass_any_form, receive, grow;
    };
    const Row rows[] = {
        {"Open", false, false, false, false, true, false},  {"Holding", true, false, true, true, false, false},
        {"Budding", false, false, false, false, false, true}, {"Budding", true, false, false, true, false, true},
        {"Open", true, true, false, false, false, false},   {"Budding", false, true, false, false, false, false},
        {"", false, false, false, false, false, false},     {"", true, false, false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.form) + (r.holds ? " holding" : "") + (r.stunned ? " stunned" : ""));
        Nest n;
        Character* t = nullptr;
        if (*r.form) {
            t = n.tumor("T", {5, 5}, r.form);
        } else {
            t = n.b.cat("T", {5, 5}, 2);
            n.b.attach("MotherTumorPassive", t, kTumorData);
        }
        if (r.holds) n.captive("V", t);
        if (r.stunned) n.b.apply("Stun", t, 1);
        MotherTumorPassive* p = Nest::passive(t);
        EXPECT_EQ(p->CanPass(true), r.pass_in_form);
        EXPECT_EQ(p->CanPass(false), r.pass_any_form);
        EXPECT_EQ(p->CanReceive(), r.receive);
        EXPECT_EQ(p->CanGrow(), r.grow);
    }
}

// A pass plays the passer's animation toward the receiver and the receiver's from the passer (a
// cat captive's with "Cat"); once played, the receiver holds the captive, takes its holding form,
// and the captive never touched the board on the way.
TEST(MotherTumor, APassPlaysBothSidesAnimationsAndHandsTheCaptiveOver) {
    struct Row {
        iVec2D direction;
        bool cat;
        const char* passer_plays;
        const char* receiver_plays;
    };
    const Row rows[] = {
        {{0, -1}, true, "pass:passRF", "take:receiveLBCat"},
        {{0, -1}, false, "pass:passRF", "take:receiveLB"},
        {{1, 0}, false, "pass:passRB", "take:receiveLF"},
        {{-1, 0}, true, "pass:passLF", "take:receiveRBCat"},
        {{0, 1}, false, "pass:passLB", "take:receiveRF"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.passer_plays) + " " + r.receiver_plays);
        Nest n;
        Character* passer = n.tumor("pass", {5, 5});
        Character* receiver = n.tumor("take", iVec2D{5, 5} + r.direction);
        Character* v = n.captive("V", passer, r.cat);
        n.b.settle();
        n.watch.held.clear();
        Nest::passive(passer)->Pass(r.direction);
        EXPECT_EQ(n.watch.held, r.cat ? std::vector<std::string>{} : std::vector<std::string>{"take holds V"});
        n.b.settle();
        EXPECT_TRUE(n.watch.played_any(r.passer_plays));
        EXPECT_TRUE(n.watch.played_any(r.receiver_plays));
        EXPECT_EQ(Nest::holder_of(v), receiver);
        EXPECT_EQ(Nest::passive(receiver)->victim(), v);
        EXPECT_EQ(Nest::passive(passer)->victim(), nullptr);
        EXPECT_EQ(Nest::form(receiver), "Holding");
        EXPECT_EQ(v->position(), battlefield::kOffMapCell) << "still held off the board";
    }
}

// A pass whose receiver is missing, busy, growing or stunned, or from a stunned passer, does
// nothing: no animation, and the captive stays where it is.
TEST(MotherTumor, APassWithNobodyToTakeItDoesNothing) {
    enum class Case { NoReceiver, Busy, Growing, StunnedReceiver, StunnedPasser };
    for (Case c : {Case::NoReceiver, Case::Busy, Case::Growing, Case::StunnedReceiver, Case::StunnedPasser}) {
        SCOPED_TRACE(static_cast<int>(c));
        Nest n;
        Character* passer = n.tumor("pass", {5, 5});
        Character* v = n.captive("V", passer);
        if (c != Case::NoReceiver) {
            Character* r = n.tumor("take", {6, 5}, c == Case::Growing ? "Budding" : "Open");
            if (c == Case::Busy) n.captive("W", r);
            if (c == Case::StunnedReceiver) n.b.apply("Stun", r, 1);
        }
        if (c == Case::StunnedPasser) n.b.apply("Stun", passer, 1);
        n.b.settle();
        n.watch.played.clear();
        Nest::passive(passer)->Pass({1, 0});
        n.b.settle();
        EXPECT_TRUE(n.watch.played.empty());
        EXPECT_EQ(Nest::holder_of(v), passer);
    }
}

// The debug command, applied by name through a hit, passes to a neighbour that can take the
// captive; with none it does nothing, and a character that is no tumor is warned of by name.
TEST(MotherTumor, TheForcePassCommandByNameThroughAHitPassesToAnOpenNeighbour) {
    auto hit_with = [](Character* target, Character* from, const char* effect) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = 0;
        d.id = DamageInstance::NextID();
        d.AddEffect(effect, 1, 1.0, false);
        target->ReceiveDamage(d);
    };
    for (bool open_neighbour : {true, false}) {
        SCOPED_TRACE(open_neighbour);
        Nest n;
        Character* passer = n.tumor("pass", {5, 5});
        n.tumor("grows", {4, 5}, "Budding");
        Character* busy = n.tumor("busy", {5, 4});
        n.captive("W", busy);
        Character* open = open_neighbour ? n.tumor("open", {5, 6}) : nullptr;
        Character* v = n.captive("V", passer);
        Character* cat = n.b.cat("Cat", {0, 9}, 1);
        hit_with(passer, cat, "MotherTumorDebugForcePass");
        n.b.settle();
        EXPECT_EQ(Nest::holder_of(v), open_neighbour ? open : passer);
    }
    WarningCapture warnings;
    Nest n;
    Character* cat = n.b.cat("Stray", {0, 9}, 1);
    hit_with(cat, n.mother, "MotherTumorDebugForcePass");
    EXPECT_EQ(warnings.count_containing("MotherTumorDebugForcePass on Stray"), 1u);
}

// A tumor that appears on a cell takes whoever stands there: a cat or anyone else by its own
// entry, the others shown in its clip; on an empty cell it plays its "Nothing" entry only.
TEST(MotherTumorSpawnInCapture, ATumorThatAppearsOnSomeoneCapturesIt) {
    const char* capture =
        "{ Nothing { animation grow_empty formchange Open } "
        "  Cat { statuses { Consumed 1 } animation grab_cat formchange Holding } "
        "  NonCat { statuses { Consumed 1 } animation grab formchange Holding } }";
    enum class Under { Nobody, Cat, Other };
    struct Row {
        Under under;
        const char* animation;
        const char* form;
        bool shown_in_clip;
    };
    for (const Row& r : {Row{Under::Nobody, "grow_empty", "Open", false}, Row{Under::Cat, "grab_cat", "Holding", false},
                         Row{Under::Other, "grab", "Holding", true}}) {
        SCOPED_TRACE(r.animation);
        Nest n;
        Character* victim = nullptr;
        if (r.under != Under::Nobody) {
            victim = n.b.cat("V", {5, 5}, 1);
            if (r.under == Under::Cat) {
                victim->cat = &n.kitten;
                victim->cat_parts = reinterpret_cast<cats::CatParts*>(&n.parts);
            }
        }
        n.b.frame();
        Character* t = n.b.cat("T", {5, 5}, 2);
        n.b.attach("FormChanger", t, kTumorForms);
        form_changer_of(t)->ChangeForm("Budding", false);
        n.b.attach("MotherTumorPassive", t, kTumorData);
        n.b.attach("MotherTumorSpawnInCapture", t, capture);
        n.b.frame();
        EXPECT_EQ(n.watch.spawned_in["T"], r.animation);
        EXPECT_EQ(Nest::form(t), r.form);
        if (victim) {
            EXPECT_EQ(Nest::holder_of(victim), t);
            EXPECT_EQ(victim->position(), battlefield::kOffMapCell);
        }
        EXPECT_EQ(!n.watch.held.empty(), r.shown_in_clip);
        EXPECT_EQ(t->status_stacks("Consumed"), 0) << "the tumor itself is never taken";
    }
}

// --- The mother ---------------------------------------------------------------------------

const TumorCell& cell_of(const MotherGrowController& m, iVec2D c) {
    return m.cells[static_cast<size_t>(c.y) * static_cast<size_t>(m.width) + static_cast<size_t>(c.x)];
}

// A growth of none still reads the board, casts the growing tumors' abilities and starts the
// passing waves; a growth of more spawns tumors on free cells beside the network only.
TEST(MotherGrowController, AGrowthOfNoneStillReadsTheBoardCastsAndStartsThePasses) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        Nest n({4, 4});
        Character* growing = n.tumor("grows", {4, 5}, "Budding");
        Character* open = n.tumor("open", {5, 4});
        n.b.cat("Cat", {4, 8}, 1);
        n.b.apply("TriggerMotherGrow", n.mother, count);
        EXPECT_EQ(n.controller->width, 10);
        EXPECT_EQ(n.controller->cells.size(), 100u);
        EXPECT_EQ(cell_of(*n.controller, {4, 5}).distance_to_mother, 1);
        // A new tumor pushes back the cells around it, the enemy's two cells away among them.
        EXPECT_EQ(cell_of(*n.controller, {4, 8}).distance_to_enemy, count == 0 ? 0 : 2);
        EXPECT_TRUE(Nest::passive(growing)->cast_pending) << "the growing tumor casts its grow ability";
        EXPECT_FALSE(Nest::passive(open)->cast_pending);
        ASSERT_EQ(n.b.control->actions.size(), 1u) << "the first passing wave always queues the next";
        EXPECT_EQ(n.b.control->actions.front().kind(), TurnActionKind::Callback);
        EXPECT_EQ(n.named("NewTumor").size(), static_cast<size_t>(count));
        for (iVec2D at : n.cells_of("NewTumor")) {
            SCOPED_TRACE(text({at}));
            EXPECT_TRUE(cell_of(*n.controller, at).next_to_network);
            EXPECT_TRUE(cell_of(*n.controller, at).free);
        }
    }
}

// Two cells as near to the enemy: one beside a growing tumor is grown first, whatever the draw;
// beside tumors that do not grow, either may come first. A cell under a fixed character or under
// one tagged "themother" is never grown on, however near the enemy.
TEST(MotherGrowController, NearCellsBesideAGrowingTumorComeFirstAndBlockedCellsNever) {
    struct Row {
        const char* left_form;
        const char* blocker;  // "static", "themother", or "" (the cell below the mother stays open)
        std::set<iVec2D> seen;
    };
    const Row rows[] = {
        {"Budding", "static", {{3, 1}}},
        {"Budding", "themother", {{3, 1}}},
        {"Open", "static", {{3, 1}, {5, 1}}},
        {"Open", "", {{4, 1}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.left_form) + " " + r.blocker);
        std::set<iVec2D> seen;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            Nest n({4, 0});
            n.b.director->seed_random(seed);
            n.tumor("left", {3, 0}, r.left_form);
            n.tumor("right", {5, 0});
            n.b.cat("Cat", {4, 4}, 1);
            if (*r.blocker) {
                Character* rock = n.b.cat("Rock", {4, 1}, 0);
                if (std::string(r.blocker) == "static")
                    rock->is_static = true;
                else
                    rock->tags.push_back("themother");
            }
            n.b.apply("TriggerMotherGrow", n.mother, 1);
            for (iVec2D at : n.cells_of("NewTumor")) seen.insert(at);
        }
        EXPECT_EQ(seen, r.seen) << text(Cells(seen.begin(), seen.end()));
    }
}

// Each new tumor pushes the cells around it back by 4 less their distance from it, so that the
// next one grows elsewhere: the cell that was as near as the first falls from 2 to 5, behind a
// cell at 3 farther along the network.
TEST(MotherGrowController, ANewTumorPushesTheCellsAroundItBehindTheOthers) {
    Nest n({4, 2});
    for (int x : {3, 5, 6, 7, 8}) n.tumor("t" + std::to_string(x), {x, 2});
    n.b.cat("E1", {3, 5}, 1);
    n.b.cat("E2", {4, 5}, 1);
    n.b.cat("E3", {8, 6}, 1);
    n.b.apply("TriggerMotherGrow", n.mother, 2);
    const std::set<iVec2D> grown = n.cells_of("NewTumor");
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_TRUE(grown.count({8, 3})) << text(Cells(grown.begin(), grown.end()));
    const iVec2D first = grown.count({4, 3}) ? iVec2D{4, 3} : iVec2D{3, 3};
    const iVec2D twin = first == iVec2D{4, 3} ? iVec2D{3, 3} : iVec2D{4, 3};
    EXPECT_TRUE(grown.count(first));
    EXPECT_EQ(cell_of(*n.controller, twin).distance_to_enemy, 5) << "2, pushed back by 3";
    EXPECT_EQ(cell_of(*n.controller, first).distance_to_enemy, 2 + 4);
    EXPECT_EQ(cell_of(*n.controller, {8, 3}).distance_to_enemy, 3) << "out of reach of the push";
    EXPECT_EQ(cell_of(*n.controller, {4, 2}).distance_to_enemy, TumorCell::kFar) << "the mother's cell is not free";
}

// Captives queued along a chain move up one cell each within one growth, the front one first and
// each behind it once the cell ahead has emptied; the waves stop with the first that passes nothing.
TEST(MotherGrowController, CaptivesAlongAChainEachMoveOneCellTowardTheMother) {
    Nest n({1, 1});
    Character* t1 = n.tumor("t1", {2, 1});
    Character* t2 = n.tumor("t2", {3, 1}, "Holding");
    Character* t3 = n.tumor("t3", {4, 1}, "Holding");
    Character* t4 = n.tumor("t4", {5, 1}, "Holding");
    Character* v2 = n.captive("v2", t2, true);
    Character* v3 = n.captive("v3", t3);
    Character* v4 = n.captive("v4", t4);
    n.b.settle();
    n.b.apply("TriggerMotherGrow", n.mother, 0);
    // The first wave runs with the growth; after it, two more pass and the fourth passes nothing.
    EXPECT_EQ(n.run_queues(), 3);
    EXPECT_EQ(Nest::holder_of(v2), t1);
    EXPECT_EQ(Nest::holder_of(v3), t2);
    EXPECT_EQ(Nest::holder_of(v4), t3);
    EXPECT_EQ(Nest::passive(t4)->victim(), nullptr);
    for (Character* v : {v2, v3, v4}) EXPECT_EQ(v->position(), battlefield::kOffMapCell);
    // The one beside the mother waits to be eaten, and the line behind it waits too.
    n.b.apply("TriggerMotherGrow", n.mother, 0);
    EXPECT_EQ(n.run_queues(), 1);
    EXPECT_EQ(Nest::holder_of(v3), t2);
    EXPECT_EQ(Nest::holder_of(v4), t3);
    // Once it is eaten, the next growth moves the line up again.
    n.b.apply("TriggerMotherConsume", n.mother, 1);
    n.b.settle();
    EXPECT_EQ(Nest::holder_of(v2), nullptr);
    n.b.apply("TriggerMotherGrow", n.mother, 0);
    EXPECT_EQ(n.run_queues(), 2);
    EXPECT_EQ(Nest::holder_of(v3), t1);
    EXPECT_EQ(Nest::holder_of(v4), t2);
}

// Eating: the tumors beside the mother that hold a captive toss it over, the mother plays its
// eating and hurts each with its eat damage; with nobody held beside it nothing plays or hurts.
TEST(MotherGrowController, TheMotherEatsWhatTheTumorsBesideItToss) {
    enum class Case { HeldBeside, HeldFarther, Nobody, StunnedBeside };
    for (Case c : {Case::HeldBeside, Case::HeldFarther, Case::Nobody, Case::StunnedBeside}) {
        SCOPED_TRACE(static_cast<int>(c));
        Nest n({1, 1});
        Character* beside = n.tumor("beside", {2, 1}, "Holding");
        Character* farther = n.tumor("farther", {3, 1}, "Holding");
        Character* v = nullptr;
        if (c != Case::Nobody) v = n.captive("V", c == Case::HeldFarther ? farther : beside, true);
        if (c == Case::StunnedBeside) n.b.apply("Stun", beside, 1);
        n.b.settle();
        n.watch.played.clear();
        n.b.apply("TriggerMotherConsume", n.mother, 1);
        n.b.settle();
        const bool eaten = c == Case::HeldBeside;
        EXPECT_EQ(n.watch.played_any("Mother:consumeCat"), eaten);
        EXPECT_EQ(n.watch.played_any("beside:toss"), eaten);
        EXPECT_EQ(n.controller->tossed_victims.size(), eaten ? 1u : 0u);
        if (!v) continue;
        EXPECT_EQ(v->health, eaten ? 15 : 20);
        if (eaten) {
            EXPECT_EQ(Nest::holder_of(v), nullptr);
            EXPECT_EQ(v->position(), (iVec2D{2, 1})) << "it lands on the board where the tumor stood";
        } else {
            EXPECT_NE(Nest::holder_of(v), nullptr);
        }
    }
}

// Killing the mother kills the tumors beside it; each corpse that pops kills the tumors beside it
// that no other chain holds to a living mother, until none is left; another mother's chain lives.
TEST(MotherGrowController, TheNetworkWithersFromADeadMotherAlongItsChains) {
    Nest n({1, 1});
    Character* t1 = n.tumor("t1", {2, 1});
    Character* t2 = n.tumor("t2", {3, 1});
    Character* t3 = n.tumor("t3", {3, 2});
    Character* t4 = n.tumor("t4", {1, 2});
    Character* other = n.b.cat("Other", {6, 6}, 2);
    n.b.attach("MotherGrowController", other, kMotherData);
    Character* held = n.tumor("held", {5, 6});
    Character* linked = n.tumor("linked", {4, 6});
    Character* cat = n.b.cat("Cat", {8, 8}, 1);
    n.b.hit(n.mother, 100, cat);
    ASSERT_TRUE(n.mother->dead);
    EXPECT_TRUE(t1->dead);
    EXPECT_TRUE(t4->dead);
    EXPECT_FALSE(t2->dead) << "not beside the mother: it waits for the pop of its neighbour";
    EXPECT_EQ(t1->Killer(), nullptr) << "nobody is credited with a withered tumor";
    t1->PopCorpse(true);
    EXPECT_TRUE(t2->dead);
    EXPECT_FALSE(t3->dead);
    t2->PopCorpse(true);
    EXPECT_TRUE(t3->dead);
    EXPECT_FALSE(held->dead);
    EXPECT_FALSE(linked->dead);
}

// A tumor that moves away checks the tumors it left: the one behind it, with no other chain,
// withers; one still linked through another tumor lives.
TEST(MotherGrowController, ATumorThatMovesAwayCutsTheChainBehindIt) {
    // t1 - t2 - t3 along the top row, and t1 - t4 - t5 - t6 - t3 around below it.
    Nest n({1, 1});
    n.tumor("t1", {2, 1});
    Character* t2 = n.tumor("t2", {3, 1});
    Character* t3 = n.tumor("t3", {4, 1});
    Character* t4 = n.tumor("t4", {2, 2});
    Character* t5 = n.tumor("t5", {3, 2});
    Character* t6 = n.tumor("t6", {4, 2});
    t2->grid_object->Move({7, 7}, false, false);
    EXPECT_FALSE(t3->dead) << "linked through the row below";
    EXPECT_FALSE(t2->dead) << "it checks those it left, not itself";
    t5->grid_object->Move({7, 8}, false, false);
    EXPECT_TRUE(t6->dead);
    EXPECT_FALSE(t4->dead);
    EXPECT_FALSE(t3->dead) << "not beside where t5 stood";
    t6->PopCorpse(true);
    EXPECT_TRUE(t3->dead);
}

// Data that names no tumor, no grow ability or no eat damage is warned of by name and skips that
// step; a command on a character without the mother's controller is warned of and does nothing.
TEST(MotherGrowController, MissingDataIsWarnedOfByNameAndSkipped) {
    WarningCapture warnings;
    {
        Nest n({1, 1}, "{ }");
        Character* growing = n.b.cat("Bare", {2, 1}, 2);
        n.b.attach("FormChanger", growing, kTumorForms);
        n.b.attach("MotherTumorPassive", growing, "{ considered_forms [Holding] }");
        Character* beside = n.tumor("beside", {1, 2}, "Holding");
        Character* v = n.captive("V", beside);
        n.b.apply("TriggerMotherGrow", n.mother, 2);
        EXPECT_TRUE(n.named("NewTumor").empty());
        EXPECT_EQ(warnings.count_containing("MotherGrowController of Mother: its data has no text under \"tumor_object\""), 1u);
        EXPECT_EQ(warnings.count_containing("MotherTumorPassive of Bare: its data has no text under \"grow_ability\""), 1u);
        n.run_queues();
        n.b.apply("TriggerMotherConsume", n.mother, 1);
        n.b.settle();
        EXPECT_EQ(warnings.count_containing("of Mother: its data has no \"eat_damage\""), 1u);
        EXPECT_EQ(v->health, 20);
    }
    Nest n;
    Character* stray = n.b.cat("Stray", {5, 5}, 1);
    n.b.apply("TriggerMotherGrow", stray, 1);
    n.b.apply("TriggerMotherConsume", stray, 1);
    EXPECT_EQ(warnings.count_containing("TriggerMotherGrow on Stray: it carries no MotherGrowController"), 1u);
    EXPECT_EQ(warnings.count_containing("TriggerMotherConsume on Stray: it carries no MotherGrowController"), 1u);
    EXPECT_TRUE(n.named("NewTumor").empty());
}

// A command queued for later finds the controller gone: the queued wave is skipped.
TEST(MotherGrowController, AWaveQueuedForAMotherThatIsGoneIsSkipped) {
    Nest n({1, 1});
    Character* t1 = n.tumor("t1", {2, 1});
    Character* t2 = n.tumor("t2", {3, 1}, "Holding");
    Character* v = n.captive("v", t2);
    n.b.apply("TriggerMotherGrow", n.mother, 0);
    ASSERT_FALSE(n.b.control->actions.empty());
    n.b.scene->destroy_component(n.controller, true);
    n.b.scene->start_pending();
    n.run_queues();
    EXPECT_EQ(Nest::holder_of(v), t1) << "the first wave had passed already";
    EXPECT_TRUE(n.b.control->actions.empty());
}

// The boss's data gives the commands to its own abilities: a cast on itself grows tumors and
// eats, the hit carrying the commands by name.
TEST(MotherGrowController, TheMothersOwnCastCarriesItsCommandsByName) {
    Nest n({1, 1});
    Ability* brood = n.b.give(n.mother, "Brood");
    Character* beside = n.tumor("beside", {2, 1}, "Holding");
    Character* v = n.captive("V", beside, true);
    n.b.cat("Cat", {1, 6}, 1);
    n.b.settle();
    n.b.cast(n.mother, brood, n.mother->position());
    n.run_queues();
    const std::set<iVec2D> grown = n.cells_of("NewTumor");
    EXPECT_EQ(grown.size(), 2u);
    EXPECT_TRUE(grown.count({1, 2})) << "the first grows toward the cat";
    EXPECT_TRUE(n.watch.played_any("Mother:consumeCat"));
    EXPECT_EQ(v->health, 15);
}

}  // namespace
}  // namespace bound_test
