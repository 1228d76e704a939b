// The passive base's services: aura shapes and who they reach, stacking by key, casts queued on
// the owner's behalf, and what survives a passive that goes away.
#include "tests/game/rules/passives/PassiveFixture.h"

#include "game/rules/ai/TargetSearch.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace passive_test {
namespace {

struct AuraCase {
    int radius;
    bool square;
    std::vector<iVec2D> offsets;
};

TEST(PassiveServices, AuraRangeIsADiamondOrASquareRowByRow) {
    const AuraCase cases[] = {
        {0, false, {{0, 0}}},
        {1, false, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}},
        {1, true, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {2, false, {{0, -2}, {-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}}},
    };
    for (const AuraCase& c : cases) {
        Battle t;
        AddLuck* aura = t.add<AddLuck>(t.a, "aura");
        aura->SetAuraRange(c.radius, c.square);
        ASSERT_EQ(aura->aura_offsets.size(), c.offsets.size()) << c.radius << c.square;
        for (size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_TRUE(aura->aura_offsets[i] == c.offsets[i]) << c.radius << c.square << " offset " << i;
        // Registered on the cells around A at (1, 1) that lie inside the 6 x 4 grid.
        for (iVec2D cell : aura->aura_cells) {
            const bool listed = t.grid->in_bounds(cell) &&
                                std::find(t.grid->auras_at(cell).begin(), t.grid->auras_at(cell).end(), aura) !=
                                    t.grid->auras_at(cell).end();
            EXPECT_EQ(listed, t.grid->in_bounds(cell)) << fmt(cell);
        }
        aura->ClearAuraTiles();
        for (uint32_t y = 0; y < t.grid->height; ++y)
            for (uint32_t x = 0; x < t.grid->width; ++x)
                EXPECT_TRUE(t.grid->auras_at({int(x), int(y)}).empty());
    }
}

// Who an aura reaches: its rules against owner, allies, enemies and tags; of two auras of one
// class that do not stack, the weaker stays.
TEST(PassiveServices, AurasReachWhomTheirRulesAllow) {
    Battle t;
    Character* ally = t.add_character("C", {1, 2}, 1);
    AddSpeed* aura = t.add<AddSpeed>(t.a, "aura");
    aura->SetAuraRange(1, false);
    auto reached = [&](Character* c) {
        const std::vector<Passive*>& list = c->get_affecting_auras();
        return std::find(list.begin(), list.end(), aura) != list.end();
    };
    EXPECT_FALSE(reached(t.a)) << "not its owner by default";
    EXPECT_TRUE(reached(t.b));
    EXPECT_TRUE(reached(ally));
    aura->aura_affects_owner = true;
    aura->aura_affects_enemies = false;
    aura->SetAuraRange(1, false);  // any change of the registration refreshes the readers
    EXPECT_TRUE(reached(t.a));
    EXPECT_FALSE(reached(t.b));
    EXPECT_TRUE(reached(ally));
    aura->aura_required_tag = "bug";
    aura->SetAuraRange(1, false);
    EXPECT_FALSE(reached(ally));
    ally->tags.push_back("bug");
    aura->SetAuraRange(1, false);
    EXPECT_TRUE(reached(ally));

    // A second, stronger aura of the class that does not stack: the weaker one stays.
    AddSpeed* strong = t.add<AddSpeed>(t.b, "strong", 0, 4);
    strong->aura_stacks = false;
    strong->SetAuraRange(2, true);
    const std::vector<Passive*>& on_ally = ally->get_affecting_auras();
    EXPECT_EQ(std::count(on_ally.begin(), on_ally.end(), aura), 1);
    EXPECT_EQ(std::count(on_ally.begin(), on_ally.end(), strong), 0);
}

TEST(PassiveServices, PassivesSharingAStackKeyActOnceWithTheirSum) {
    Battle t;
    const RukObject keyed = RukObject::load_from_text("stack_key \"fangs\"");
    AddLuck* first = t.add<AddLuck>(t.a, "first", 0, 2);
    AddLuck* second = t.add<AddLuck>(t.a, "second", 0, 3);
    AddSpeed* other_class = t.add<AddSpeed>(t.a, "other", 0, 5);
    EXPECT_EQ(first->GetStackKey("same_type"), "AddLuck");
    EXPECT_EQ(first->CombinedStackCount("same_type"), 5);
    EXPECT_EQ(second->CombinedStackCount("same_type"), 0);
    EXPECT_EQ(other_class->CombinedStackCount("same_type"), 5);
    // A key in the data overrides the class name: now the two classes share it.
    other_class->data = &keyed;
    second->data = &keyed;
    EXPECT_EQ(first->CombinedStackCount("same_type"), 2);
    EXPECT_EQ(second->CombinedStackCount("same_type"), 8);
    EXPECT_EQ(other_class->CombinedStackCount("same_type"), 0);
    // No key: every passive counts alone.
    EXPECT_TRUE(first->IsFirstWithStackKey(""));
    EXPECT_TRUE(second->IsFirstWithStackKey(""));
}

// An ability that counts its casts.
class Zap : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override { casts.push_back(current_action.plain.target); }
    std::vector<iVec2D> casts;
};

struct CastBattle : Battle {
    Zap* zap = nullptr;
    AddLuck* p = nullptr;
    CastBattle() {
        auto made = std::make_unique<Zap>(a, "Zap");
        zap = made.get();
        a->abilities.push_back(std::move(made));
        p = add<AddLuck>(a, "p");
        take();
    }
    // Carries out the turn controller's queue, front first, as it would one action per step.
    int drain() {
        int ran = 0;
        while (!control->actions.empty()) {
            TurnAction action = std::move(control->actions.front());
            control->actions.pop_front();
            ++ran;
            if (action.kind() == TurnActionKind::Callback)
                action.callback();
            else if (Character* c = action.plain.source.get())
                c->DoAction(std::move(action));
        }
        return ran;
    }
};

// Asked to cast once, a passive casts once, whichever of the queued casts it uses.
TEST(PassiveServices, QueuedCastsAskedForOnceCastOnce) {
    struct OnceCase {
        const char* what;
        std::function<void(CastBattle&, bool once)> queue;
        iVec2D target;
    };
    const OnceCase cases[] = {
        {"targeted", [](CastBattle& t, bool once) { t.p->QueueCastTargetedAbility("Zap", t.b, once, false); }, {2, 1}},
        {"untargeted", [](CastBattle& t, bool once) { t.p->QueueCastNoTargetAbility("Zap", once, false); }, {1, 1}},
        {"untargeted through the animation queue",
         [](CastBattle& t, bool once) {
             t.p->QueueCastNoTargetAbility("Zap", once, true);
             t.a->combat_animation_queue->advance(0.0);
         },
         {1, 1}},
    };
    for (const OnceCase& c : cases) {
        for (bool once : {true, false}) {
            CastBattle t;
            for (int i = 0; i < 3; ++i) {
                c.queue(t, once);
                t.drain();
            }
            ASSERT_FALSE(t.zap->casts.empty()) << c.what;
            EXPECT_TRUE(t.zap->casts.front() == c.target) << c.what << ": cast at " << fmt(t.zap->casts.front());
            EXPECT_EQ(t.zap->casts.size(), once ? 1u : 3u) << c.what << (once ? " once" : " each time");
            EXPECT_TRUE(t.zap->current_action.plain.extra) << c.what << ": a cast on the owner's behalf does not use up its turn";
        }
    }
}

// A cast waits while another of the same passive is pending; a stunned owner skips it and the
// passive stays blocked until the owner's idle upkeep, which lets it cast again.
TEST(PassiveServices, QueuedCastsWaitForEachOtherAndAStunnedOwnerBlocksThem) {
    CastBattle t;
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    t.p->QueueCastTargetedAbility("Zap", t.b, false, false);
    EXPECT_EQ(t.control->actions.size(), 1u);
    t.drain();
    EXPECT_EQ(t.zap->casts.size(), 1u);

    t.a->flags.set(21);
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    t.drain();
    EXPECT_EQ(t.zap->casts.size(), 1u);
    EXPECT_TRUE(t.p->cast_running);
    t.a->flags.reset(21);
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    EXPECT_TRUE(t.control->actions.empty()) << "blocked until the owner's idle upkeep";
    t.a->idle_upkeep();
    EXPECT_FALSE(t.p->cast_running);
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    t.drain();
    EXPECT_EQ(t.zap->casts.size(), 2u);

    // "even_if_stunned" in the passive's data lets the cast through.
    const RukObject even = RukObject::load_from_text("even_if_stunned true");
    t.p->data = &even;
    t.a->flags.set(21);
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    t.drain();
    EXPECT_EQ(t.zap->casts.size(), 3u);
}

// A closure queued by a passive does nothing once the passive is gone; a fight-wide passive that
// is destroyed leaves the grid's list.
TEST(PassiveServices, NothingRunsOnAPassiveThatIsGone) {
    CastBattle t;
    t.p->QueueCastNoTargetAbility("Zap", false, false);
    t.scene->destroy_component(t.p, true);
    t.scene->cleanup();
    EXPECT_EQ(t.drain(), 1);
    EXPECT_TRUE(t.zap->casts.empty());

    AddLuck* weather = t.add<AddLuck>(nullptr, "weather");
    weather->RegisterGlobal();
    weather->SetAuraRange(1, false);
    ASSERT_EQ(t.grid->global_passives.size(), 1u);
    t.scene->destroy_component(weather, true);
    EXPECT_TRUE(t.grid->global_passives.empty());
    t.scene->cleanup();
    EXPECT_TRUE(t.a->get_affecting_auras().empty());
}

TEST(PassiveServices, ActionsAndCellsHitTheOwnersFootprint) {
    CastBattle t;
    t.a->grid_object->set_footprint_2x2();  // (1, 1) to (2, 2)
    TurnAction at_corner;
    at_corner.plain.kind = TurnActionKind::UseAbility;
    at_corner.plain.ability = t.zap;
    at_corner.plain.target = {2, 2};
    EXPECT_TRUE(t.p->ActionHitsOwner(at_corner));
    at_corner.plain.target = {3, 2};
    EXPECT_FALSE(t.p->ActionHitsOwner(at_corner));
    at_corner.plain.kind = TurnActionKind::Callback;
    at_corner.plain.target = {2, 2};
    EXPECT_FALSE(t.p->ActionHitsOwner(at_corner)) << "only casts hit";
    EXPECT_TRUE(t.p->CellsHitCharacter({{5, 3}, {1, 2}}));
    EXPECT_FALSE(t.p->CellsHitCharacter({{1, 2}}, t.b));

    // Aiming: the first candidate cell whose area covers the target.
    t.zap->target_info.max_range = 2;
    TurnAction aimed = find_action_hitting_target(nullptr, t.zap, t.b);
    EXPECT_EQ(aimed.kind(), TurnActionKind::UseAbility);
    EXPECT_TRUE(aimed.plain.target == t.b->position());
}

}  // namespace
}  // namespace passive_test

namespace passive_test {
namespace {

TEST(PassiveServices, TicksSoundAsTheirClassUnlessTold) {
    Battle t;
    AddLuck* p = t.add<AddLuck>(t.a, "p");
    p->PlayTick("");
    p->PlayTick("Sizzle");
    EXPECT_EQ(t.sounds.events, (std::vector<std::string>{"Tick_AddLuck", "Sizzle"}));
}

}  // namespace
}  // namespace passive_test
