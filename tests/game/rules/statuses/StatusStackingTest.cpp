// Stacks of a status by the rules of the status base: the stack operations, the apply function's
// stacking onto an existing instance, death, tick-down at the end of the owner's turn, and the
// refusal of a status that cannot land.
#include "tests/game/rules/passives/PassiveFixture.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"

#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace passive_test {
namespace {

using S = AddLeechesStatus;

struct StackCase {
    const char* what;
    int start;
    std::function<void(Battle&, S*)> op;
    int stacks_after;
    bool removed_after;
    std::vector<std::string> records;
    // The source after the operation: "A" (who applied it first), "B" or "null".
    const char* source_after;
};

const StackCase kStackCases[] = {
    {"SetStacks down keeps the source", 5, [](Battle& t, S* s) { s->SetStacks(3, t.b); }, 3, false, {"s:OnStacksRemoved(2)"}, "A"},
    {"SetStacks up takes the new source", 5, [](Battle& t, S* s) { s->SetStacks(7, t.b); }, 7, false, {"s:OnStacksAdded(2)"}, "B"},
    {"SetStacks to the same count does nothing", 5, [](Battle& t, S* s) { s->SetStacks(5, t.b); }, 5, false, {}, "A"},
    {"SetStacks to 0 removes", 5, [](Battle& t, S* s) { s->SetStacks(0, t.b); }, 0, true, {"s:OnStacksRemoved(5)", "s:OnRemove()"}, "A"},
    {"RemoveStacks takes at most what is left", 4, [](Battle&, S* s) { s->RemoveStacks(10); }, 0, true, {"s:OnStacksRemoved(4)", "s:OnRemove()"}, "A"},
    {"RemoveStacks below the count", 4, [](Battle&, S* s) { s->RemoveStacks(1); }, 3, false, {"s:OnStacksRemoved(1)"}, "A"},
    {"RemoveStacks leaves a negative count alone", -3, [](Battle&, S* s) { s->RemoveStacks(2); }, -3, false, {}, "A"},
    {"SubtractStacks has no floor", 3, [](Battle&, S* s) { s->SubtractStacks(5, true); }, -2, false, {"s:OnStacksRemoved(5)"}, "A"},
    {"SubtractStacks to 0 removes when asked", 3, [](Battle&, S* s) { s->SubtractStacks(3, true); }, 0, true, {"s:OnStacksRemoved(3)", "s:OnRemove()"}, "A"},
    {"SubtractStacks to 0 keeps it otherwise", 3, [](Battle&, S* s) { s->SubtractStacks(3, false); }, 0, false, {"s:OnStacksRemoved(3)"}, "A"},
    {"guarded tick waits for a turn begun with the status", 2, [](Battle&, S* s) { s->TickDown(true); }, 2, false, {}, "A"},
    {"guarded tick after the turn began", 1, [](Battle&, S* s) { s->turn_began = true; s->TickDown(true); }, 0, true, {"s:OnStacksRemoved(1)", "s:OnRemove()"}, "A"},
    {"plain tick", 2, [](Battle&, S* s) { s->TickDown(false); }, 1, false, {"s:OnStacksRemoved(1)"}, "A"},
    {"a tick leaves a negative count", -2, [](Battle&, S* s) { s->TickDown(false); }, -2, false, {}, "A"},
    {"owner's death clears it", 3, [](Battle&, S* s) { s->OnOwnerDeath(); }, 0, true, {"s:OnOwnerDeath()", "s:OnStacksRemoved(3)", "s:OnRemove()"}, "A"},
    {"a passive may keep statuses through death", 3,
     [](Battle& t, S* s) {
         t.a->keep_statuses_on_death = true;
         s->OnOwnerDeath();
     },
     3, false, {"s:OnOwnerDeath()"}, "A"},
    {"a status kept on death stays", 3,
     [](Battle&, S* s) {
         s->removed_on_death = false;
         s->OnOwnerDeath();
     },
     3, false, {"s:OnOwnerDeath()"}, "A"},
    {"applying again adds to the instance and takes the new source", 3,
     [](Battle& t, S* s) { EXPECT_EQ(apply_status_as<S>(t.a, 2, nullptr, t.b, nullptr, false, false), s); }, 5, false,
     {"s:OnStacksAdded(2)"}, "B"},
    {"stacking two billion onto two billion saturates instead of wrapping into a debuff", 2000000000,
     [](Battle& t, S* s) { EXPECT_EQ(apply_status_as<S>(t.a, 2000000000, nullptr, t.b, nullptr, false, false), s); },
     INT32_MAX, false, {"s:OnStacksAdded(147483647)"}, "B"},
    {"a count held at the top takes no more and hears nothing", INT32_MAX,
     [](Battle& t, S* s) { EXPECT_EQ(apply_status_as<S>(t.a, 5, nullptr, t.b, nullptr, false, false), s); }, INT32_MAX,
     false, {}, "B"},
    {"a huge negative amount saturates at the bottom", -2000000000,
     [](Battle& t, S* s) { EXPECT_EQ(apply_status_as<S>(t.a, -2000000000, nullptr, t.b, nullptr, false, false), s); },
     INT32_MIN, false, {"s:OnStacksAdded(-147483648)"}, "B"},
    {"SubtractStacks saturates too", -2000000000, [](Battle&, S* s) { s->SubtractStacks(2000000000, true); }, INT32_MIN,
     false, {"s:OnStacksRemoved(147483648)"}, "A"},
    {"applying a negative amount down to 0 removes", 3,
     [](Battle& t, S* s) { EXPECT_EQ(apply_status_as<S>(t.a, -3, nullptr, t.b, nullptr, false, false), s); }, 0, true,
     {"s:OnStacksAdded(-3)", "s:OnRemove()"}, "B"},
    {"a separate application leaves the instance alone", 3,
     [](Battle& t, S* s) {
         next_label = "other";
         Status* other = apply_status_as<S>(t.a, 2, nullptr, t.b, nullptr, true, false);
         ASSERT_NE(other, nullptr);
         EXPECT_NE(other, s);
         EXPECT_TRUE(other->separate);
         // Later amounts go to the first instance that was not applied as separate.
         EXPECT_EQ(apply_status_as<S>(t.a, 1, nullptr, t.b, nullptr, false, false), s);
     },
     4, false, {"other:OnInit()", "other:OnApplied()", "other:OnStacksAdded(2)", "s:OnStacksAdded(1)"}, "B"},
    {"a removed instance takes no more stacks: a new one does", 3,
     [](Battle& t, S* s) {
         s->Remove();
         next_label = "new";
         Status* fresh = apply_status_as<S>(t.a, 2, nullptr, t.b, nullptr, false, false);
         ASSERT_NE(fresh, nullptr);
         EXPECT_NE(fresh, s);
         EXPECT_EQ(fresh->stacks, 2);
     },
     3, true, {"s:OnRemove()", "new:OnInit()", "new:OnApplied()", "new:OnStacksAdded(2)"}, "A"},
};

TEST(StatusStacking, StackOperationsFollowTheRules) {
    for (const StackCase& c : kStackCases) {
        Battle t;
        next_label = "s";
        auto* s = static_cast<S*>(apply_status_as<S>(t.a, c.start, nullptr, t.a, nullptr, false, false));
        ASSERT_NE(s, nullptr) << c.what;
        ASSERT_EQ(s->stacks, c.start) << c.what;
        t.take();
        c.op(t, s);
        EXPECT_EQ(s->stacks, c.stacks_after) << c.what;
        EXPECT_EQ(s->removed, c.removed_after) << c.what;
        EXPECT_EQ(t.take(), c.records) << c.what;
        Character* source = s->get_source();
        EXPECT_EQ(source ? source->name : "null", c.source_after) << c.what;
    }
}

// Ticks down (guarded) at the end of its owner's turn.
class Stun : public RecordingStatus<DeriveComponentWithBoilerplate<Stun, Status, 1956>> {
public:
    void OnTurnEnd() override {
        RecordingStatus::OnTurnEnd();
        TickDown(true);
    }
};

struct ExpiryCase {
    const char* what;
    const char* data;
    // Applied between the owner's turn begin and end, rather than before its turn.
    bool during_turn;
    // Stacks after the end of each of the owner's turns; -1 once removed.
    std::vector<int> after_turns;
};

const ExpiryCase kExpiryCases[] = {
    {"applied before the turn", "", false, {1, -1}},
    {"applied during the turn", "", true, {2, 1, -1}},
    {"applied during the turn with tickdown_this_turn", "tickdown_this_turn true", true, {1, -1}},
    {"a count in the data wins", "stacks 3", false, {2, 1, -1}},
};

TEST(StatusStacking, ExpiresAtTheEndOfItsOwnersTurns) {
    for (const ExpiryCase& c : kExpiryCases) {
        Battle t;
        const RukObject data = RukObject::load_from_text(c.data);
        Stun* s = nullptr;
        auto apply = [&] { s = static_cast<Stun*>(apply_status_as<Stun>(t.a, 2, &data, t.b, nullptr, false, false)); };
        if (!c.during_turn) apply();
        for (size_t turn = 0; turn < c.after_turns.size(); ++turn) {
            run_turn_begin_hooks(t.a);
            if (c.during_turn && turn == 0) apply();
            ASSERT_NE(s, nullptr) << c.what;
            run_turn_end_hooks(t.a);
            EXPECT_EQ(s->removed ? -1 : s->stacks, c.after_turns[turn]) << c.what << ", turn " << turn + 1;
        }
    }
}

// Burns: carries the fire element.
class Burn : public RecordingStatus<DeriveComponentWithBoilerplate<Burn, Status, 425>> {
public:
    ElementList get_elements() override { return ElementList(Element::fire); }
};

// A status that its set-up refuses reaches its caller as nothing: no instance, no sound, no
// OnStacksAdded, and nothing left in the owner's list.
TEST(StatusStacking, RefusedStatusIsReportedAsNotApplied) {
    struct RefusalCase {
        const char* what;
        std::function<void(Character*)> prepare;
        bool lands;
    };
    const RefusalCase cases[] = {
        {"a living owner", [](Character*) {}, true},
        {"a dead owner", [](Character* c) { c->dead = true; }, false},
        {"a dead owner hit by corpse-affecting damage",
         [](Character* c) {
             c->dead = true;
             c->taking_corpse_hit = true;
         },
         true},
        {"an owner immune to fire", [](Character* c) { c->element_immunity = ElementList(Element::fire); }, false},
        {"an owner immune to something else", [](Character* c) { c->element_immunity = ElementList(Element::ice); }, true},
    };
    for (const RefusalCase& c : cases) {
        Battle t;
        c.prepare(t.a);
        next_label = "burn";
        Status* s = apply_status_as<Burn>(t.a, 2, nullptr, t.b, nullptr, false, false);
        const std::vector<std::string> log = t.take();
        if (c.lands) {
            ASSERT_NE(s, nullptr) << c.what;
            EXPECT_EQ(t.sounds.events, std::vector<std::string>{"StatusApply_Burn"}) << c.what;
            EXPECT_EQ(log.back(), "burn:OnStacksAdded(2)") << c.what;
            EXPECT_EQ(t.a->get_passives().size(), 1u) << c.what;
        } else {
            EXPECT_EQ(s, nullptr) << c.what;
            EXPECT_TRUE(t.sounds.events.empty()) << c.what;
            EXPECT_EQ(log, std::vector<std::string>{"burn:OnInit()"}) << c.what;
            EXPECT_TRUE(t.a->get_passives().empty()) << c.what;
            EXPECT_EQ(t.a->entity->GetComponent<Burn>(), nullptr) << c.what;
        }
    }
}

// The redirect hooks run before the status lands: "None" cancels it, a changed amount lands.
class AddStrength : public DeriveComponentWithBoilerplate<AddStrength, Passive, 203> {
public:
    void OnReceiveStatus(Character*, std::string& status_name, int& amount, const RukObject*, DamageInstance*) override {
        if (amount > 5) status_name = "None";
        amount *= 2;
    }
};

TEST(StatusStacking, RedirectHooksRescaleOrCancelBeforeTheStatusLands) {
    Battle t;
    t.scene->AddComponent<AddStrength>(t.a->entity)->init(1, nullptr, true);
    Status* s = apply_status_as<S>(t.a, 2, nullptr, t.b, nullptr, false, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stacks, 4);
    EXPECT_EQ(apply_status_as<S>(t.a, 6, nullptr, t.b, nullptr, false, true), nullptr);
    EXPECT_EQ(s->stacks, 4);
    // Without hooks the amount lands as given.
    EXPECT_EQ(apply_status_as<S>(t.a, 6, nullptr, t.b, nullptr, false, false), s);
    EXPECT_EQ(s->stacks, 10);
}

// An applier's filter that halves what it gives.
class AddDexterity : public DeriveComponentWithBoilerplate<AddDexterity, Passive, 140> {
public:
    void OnApplyStatus(Character*, std::string&, int& amount, const RukObject*, DamageInstance*) override { amount /= 2; }
};

// Applications skip the redirect walk while no passive of either side may filter; a filter that
// arrives, leaves, or sits on the applier alone is still asked from the next application on.
TEST(StatusStacking, AFilterIsAskedFromTheApplicationAfterItArrivesUntilItLeaves) {
    Battle t;
    using brennic::passives::Bleed;
    Status* s = apply_status_as<Bleed>(t.a, 2, nullptr, t.b, nullptr, false, true);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(t.a->may_filter_received_statuses()) << "a bleed asks nothing of what comes";
    EXPECT_FALSE(t.b->may_filter_applied_statuses());
    AddStrength* doubler = t.scene->AddComponent<AddStrength>(t.a->entity);
    doubler->init(1, nullptr, true);
    apply_status_as<Bleed>(t.a, 1, nullptr, t.b, nullptr, false, true);
    EXPECT_EQ(s->stacks, 4) << "doubled by the filter that just arrived";
    EXPECT_EQ(apply_status("Bleed", t.a, 6, nullptr, t.b, nullptr, false, true), nullptr) << "cancelled by name too";
    doubler->Remove();
    apply_status_as<Bleed>(t.a, 6, nullptr, t.b, nullptr, false, true);
    EXPECT_EQ(s->stacks, 10) << "lands as given once the filter is gone";
    t.scene->AddComponent<AddDexterity>(t.b->entity)->init(1, nullptr, true);
    apply_status_as<Bleed>(t.a, 6, nullptr, t.b, nullptr, false, true);
    EXPECT_EQ(s->stacks, 13) << "halved by the applier's filter";
}

}  // namespace
}  // namespace passive_test

namespace passive_test {
namespace {

// A status written into a character's data is set up by the factory from its ruk node: it keeps
// the node, takes its stacks from it, and plays its apply sound twice (once per overload).
TEST(StatusStacking, StatusFromDataKeepsItsData) {
    Battle t;
    const RukObject data = RukObject::load_from_text("stacks 4 stack_key \"bleeds\"");
    next_label = "s";
    S* s = t.scene->AddComponent<S>(t.a->entity);
    s->init(&data);
    EXPECT_EQ(s->data, &data);
    EXPECT_EQ(s->stacks, 4);
    EXPECT_EQ(s->GetStackKey("same_type"), "bleeds");
    EXPECT_EQ(t.take(), (std::vector<std::string>{"s:OnInit()", "s:OnApplied()", "s:OnStacksAdded(4)"}));
    EXPECT_EQ(t.sounds.events, (std::vector<std::string>{"StatusApply_AddLeechesStatus", "StatusApply_AddLeechesStatus"}));
}

// Damage a passive deals to its owner lands on the owner's cell; a passive's hit comes from its
// owner, a status's from the character that applied it.
TEST(StatusStacking, PassiveDamageLandsOnTheOwnersCellFromItsSource) {
    Battle t;
    Passive* passive = t.add<AddLuck>(t.a, "p");
    Status* status = apply_status_as<S>(t.a, 2, nullptr, t.b, nullptr, false, false);
    ASSERT_NE(status, nullptr);
    struct DamageCase {
        const char* what;
        Passive* from;
        TacticsObject* source;
    };
    const DamageCase cases[] = {
        {"a passive", passive, t.a->grid_object},
        {"a status", status, t.b->grid_object},
    };
    for (const DamageCase& k : cases) {
        const DamageInstance d = k.from->MakeDamageInstance(3, nullptr, true);
        EXPECT_EQ(d.target_cell, (iVec2D{1, 1})) << k.what;
        EXPECT_EQ(d.source, k.source) << k.what;
        EXPECT_EQ(d.passive, k.from) << k.what;
        EXPECT_EQ(d.type, damage_type::from_passive) << k.what;
        EXPECT_EQ(d.amount, 3) << k.what;
    }
}

}  // namespace
}  // namespace passive_test
