// The mother boss on the ability board: tumors with a form changer and a tumor passive, captives
// held through the swallowing statuses, the mother's growth, passing waves and eating driven as
// the game drives them (its commands applied by name, the turn queue's callbacks run in order,
// the animation queues played out), and the chains that wither once the mother is gone.
#include <algorithm>
#include <map>
#include <set>

#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/FormChanger.h"
#include "game/rules/passives/MotherBossPassives.h"
#include "game/rules/passives/SwallowStatuses.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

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
                  "  target { min_range 0 max_range 0 max_aoe 0 knockback_mode zero } } "};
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

}  // namespace
}  // namespace bound_test
