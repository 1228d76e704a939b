// A character's turn from its beginning to its end in a scripted round: the order of its hooks,
// regeneration and clamping, turn partners, corpses that cannot act, round upkeep and moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/CharacterView.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace {

using namespace brennic;
using namespace passive_test;

struct Round : Battle {
    AddLuck* own = nullptr;
    AddSpeed* aura = nullptr;
    AddLuck* global = nullptr;
    Round() {
        for (Character* c : {a, b}) {
            c->health = c->max_health = 20;
            c->grid_object->character = c;
        }
        own = add<AddLuck>(a, "own");
        aura = add<AddSpeed>(b, "aura");
        aura->SetAuraRange(1, false);
        global = add<AddLuck>(nullptr, "g");
        global->RegisterGlobal();
        take();
    }
    // The log lines of the given labels, in their order.
    std::vector<std::string> lines_of(const std::vector<std::string>& hook_log, std::initializer_list<const char*> labels) {
        std::vector<std::string> out;
        for (const std::string& l : hook_log)
            for (const char* label : labels)
                if (l.rfind(std::string(label) + ":", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST(Turns, ATurnsHooksRunInOrderAndItsEndRegeneratesAndClamps) {
    Round t;
    // Both ends of the turn recompute the stats; their hooks are not what this test follows.
    t.log.ignored.insert({"ModifyBaseStats", "ModifyDerivedStats", "CharacterInAuraModifyBaseStats",
                          "CharacterInAuraModifyDerivedStats"});
    // Derived values come from the base ones: regeneration 3, maximum mana 3 x 5 - 11 = 4, mana
    // regeneration 5 (intelligence) - 3 = 2, maximum health 0 + 4 x 5 = 20.
    t.a->health = 10;
    t.a->base_health_regen = 3;
    t.a->base_health = 0;
    t.a->mana = 9;
    t.a->base_mana = -11;
    t.a->base_mana_regen = -3;
    t.a->mana_matters = true;
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.lines_of(t.take(), {"own", "aura", "g"}),
              (std::vector<std::string>{"own:OnTurnBeginReset()", "own:OnTurnBeginQueued()", "own:OnTurnBegin()",
                                        "g:CharacterInAuraBeginTurnQueued(A)", "g:CharacterInAuraBeginTurn(A)",
                                        "aura:CharacterInAuraBeginTurnQueued(A)", "aura:CharacterInAuraBeginTurn(A)",
                                        "own:OnAnyCharacterBeginTurn(A)", "aura:OnAnyCharacterBeginTurn(A)",
                                        "g:OnAnyCharacterBeginTurn(A)"}));
    EXPECT_EQ(t.a->turns_taken, 1);
    EXPECT_EQ(t.a->turns_this_round, 1);

    t.a->EndTurn();
    const std::vector<std::string> end = t.lines_of(t.take(), {"own", "aura", "g"});
    ASSERT_GE(end.size(), 10u);
    const std::vector<std::string> head(end.begin(), end.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::string>{"own:OnTurnEndQueued()", "own:OnTurnEnd()", "own:OnTurnEndReset()",
                                              "g:CharacterInAuraEndTurnQueued(A)", "g:CharacterInAuraEndTurn(A)",
                                              "aura:CharacterInAuraEndTurnQueued(A)", "aura:CharacterInAuraEndTurn(A)",
                                              "own:OnAnyCharacterEndTurn(A)", "aura:OnAnyCharacterEndTurn(A)",
                                              "g:OnAnyCharacterEndTurn(A)"}));
    // Then the regeneration, a heal of 3 through the whole receiver.
    EXPECT_NE(std::find(end.begin() + 10, end.end(), "own:OnReceiveDamage(dmg-3,0)"), end.end());
    EXPECT_EQ(t.a->health, 13);
    // Mana regenerates, then is clamped to its maximum.
    EXPECT_EQ(t.a->mana, 4);
    EXPECT_EQ(t.a->settled_cell, t.a->grid_object->cell);
}

// Sets its owner's regeneration and overheal after the stats are recomputed, as a draining
// curse or a blessing would. (It borrows a class name and id of the class table, as the passive
// fixture's recorders do.)
class AddManaRegen : public DeriveComponentWithBoilerplate<AddManaRegen, Passive, 160> {
public:
    void ModifyDerivedStats() override {
        owner->health_regen = regen;
        owner->overheal_allowed = overheal;
    }
    int regen = 0;
    bool overheal = false;
};

TEST(Turns, RegenerationRespectsOverhealAndNegativeRegenerationCanKill) {
    struct Case {
        int health, regen;
        bool overheal;
        int expected;
        bool dead;
        bool acts_while_dead = false;
    };
    for (const Case& c : {Case{19, 3, false, 20, false}, Case{19, 3, true, 22, false}, Case{2, -3, false, 0, true},
                          Case{2, -3, false, 0, true, true}}) {
        Round t;
        t.a->health = c.health;
        t.a->can_act_while_dead = c.acts_while_dead;
        // The end of the turn recomputes the stats: maximum health 0 + 4 x 5 = 20, maximum mana
        // 3 x 5 - 10 = 5, mana regeneration 5 - 4 = 1; regeneration and overheal come from a
        // passive.
        t.a->base_health = 0;
        auto* drain = t.scene->AddComponent<AddManaRegen>(t.a->entity);
        drain->init(1, nullptr, true);
        drain->regen = c.regen;
        drain->overheal = c.overheal;
        t.a->mana = 0;
        t.a->base_mana = -10;
        t.a->base_mana_regen = -4;
        t.a->EndTurn();
        EXPECT_EQ(t.a->health, c.expected) << c.health << " + " << c.regen;
        EXPECT_EQ(t.a->dead, c.dead);
        // A character that died at the end of its turn gains no mana, unless it acts while dead.
        EXPECT_EQ(t.a->mana, c.dead && !c.acts_while_dead ? 0 : 1) << c.health << " + " << c.regen;
    }
}

TEST(Turns, APartnerBeginsAndEndsRightAfterTheCharacterWhileItLives) {
    Round t;
    t.a->turn_partner = PooledHandle<Character>(t.b);
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.a->turns_taken, 1);
    EXPECT_EQ(t.b->turns_taken, 1);
    t.b->dead = true;
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.b->turns_taken, 1);
}

TEST(Turns, APartnersOwnPartnerFollowsInTurnAndACircleOfPartnersEndsWhereItBegan) {
    Round t;
    Character* c = t.add_character("C", {3, 1}, 2);
    c->health = c->max_health = 20;
    c->grid_object->character = c;
    t.a->turn_partner = PooledHandle<Character>(t.b);
    t.b->turn_partner = PooledHandle<Character>(c);
    c->turn_partner = PooledHandle<Character>(t.a);
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.a->turns_taken, 1);
    EXPECT_EQ(t.b->turns_taken, 1);
    EXPECT_EQ(c->turns_taken, 1);
    t.a->EndTurn();
    EXPECT_EQ(c->settled_cell, (iVec2D{3, 1})) << "the partner's partner ended its turn too";
    // A dead link ends the chain there.
    t.b->dead = true;
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.a->turns_taken, 2);
    EXPECT_EQ(t.b->turns_taken, 1);
    EXPECT_EQ(c->turns_taken, 1);
}

TEST(Turns, ACorpseThatCannotActEndsItsTurnAtOnce) {
    Round t;
    t.a->dead = true;
    t.control->current_character = t.a;
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.control->current_character, nullptr);
}

TEST(Turns, RoundUpkeepGivesTurnlessCharactersTheirTurnHooksAndEveryoneTheRoundsEnd) {
    Round t;
    t.a->turn_order.takes_turns = false;
    t.a->turns_this_round = 2;
    t.a->RoundUpkeep();
    const std::vector<std::string> log = t.lines_of(t.take(), {"own"});
    EXPECT_EQ(log, (std::vector<std::string>{"own:OnTurnBeginReset()", "own:OnTurnBeginQueued()", "own:OnTurnBegin()",
                                             "own:OnTurnEndQueued()", "own:OnTurnEnd()", "own:OnTurnEndReset()",
                                             "own:OnRoundEndQueued()", "own:OnRoundEnd()"}));
    EXPECT_EQ(t.a->turns_this_round, 0);

    t.a->turn_order.takes_turns = true;
    t.a->RoundUpkeep();
    EXPECT_EQ(t.lines_of(t.take(), {"own"}), (std::vector<std::string>{"own:OnRoundEndQueued()", "own:OnRoundEnd()"}));

    // A corpse takes its turns while one of its abilities may be cast while dead: it gets its turn
    // hooks there, not a second time at the round's end.
    t.a->dead = true;
    t.own->active_while_dead = true;
    auto* rise = new Ability(t.a, "Rise");
    rise->cost_info.can_cast_while_dead = true;
    t.a->spells.push_back(rise);
    t.a->RoundUpkeep();
    EXPECT_EQ(t.lines_of(t.take(), {"own"}), (std::vector<std::string>{"own:OnRoundEndQueued()", "own:OnRoundEnd()"}));
    rise->cost_info.can_cast_while_dead = false;
    t.a->RoundUpkeep();
    EXPECT_EQ(t.lines_of(t.take(), {"own"}).size(), 8u) << "a corpse that cannot act gets them at the round's end";
}

TEST(Turns, AMoveEndsOncePerCell) {
    Round t;
    t.a->EndMove(true);
    t.a->EndMove(true);
    EXPECT_EQ(t.lines_of(t.take(), {"own"}), (std::vector<std::string>{"own:OnEndMove()"}));
    EXPECT_TRUE(t.a->resolve_overlaps_pending);
}

TEST(Facing, FacingResolvesLocksDiagonalsAndRotatedOffsets) {
    Round t;
    Character* c = t.a;
    c->facing = {0, 0};
    c->Face({2, 2}, true, false);
    EXPECT_EQ(c->facing, (iVec2D{1, 0}));
    c->Face({0, -3}, true, false);
    EXPECT_EQ(c->facing, (iVec2D{0, -1}));
    c->lock_orientation = {-1, 0};
    c->Face({0, 1}, true, false);
    EXPECT_EQ(c->facing, (iVec2D{-1, 0}));
    EXPECT_EQ(c->RotateOffsetByFacing({1, 0}, {0, 1}), (iVec2D{0, 1}));
    EXPECT_EQ(c->RotateOffsetByFacing({1, 0}, {-1, 0}), (iVec2D{-1, 0}));
    EXPECT_EQ(c->RotateOffsetByFacing({1, 0}, {0, -1}), (iVec2D{0, -1}));
}

}  // namespace

namespace {

using namespace brennic;

using test::TurningView;

TEST(Facing, TheArtShowsTheFrontOrBackViewMirroredByTheFacing) {
    struct Case {
        iVec2D dir;
        int art_flip, flip_state;
        bool four_way;
        const char* suffix;
        int sign;
    };
    const Case cases[] = {
        {{1, 0}, 1, 1, false, "B", 1},   {{0, 1}, 1, 1, false, "B", -1}, {{-1, 0}, 1, 1, false, "F", -1},
        {{0, -1}, 1, 1, false, "F", 1},  {{1, 0}, -1, 1, false, "B", -1}, {{1, 0}, 1, -1, false, "F", -1},
        {{1, 0}, 1, 1, true, "RB", 1},   {{0, 1}, 1, 1, true, "LB", 1},  {{-1, 0}, 1, 1, true, "LF", 1},
        {{0, -1}, 1, 1, true, "RF", 1},
    };
    for (const Case& k : cases) {
        Round t;
        Character* c = t.a;
        c->art_flip = k.art_flip;
        c->face_flip_state = k.flip_state;
        c->four_way_animations = k.four_way;
        c->Face(k.dir, true, false);
        EXPECT_EQ(c->facing, k.dir);
        EXPECT_EQ(c->facing_suffix, k.suffix) << k.dir.x << "," << k.dir.y << " four way " << k.four_way;
        EXPECT_EQ(c->art_facing_sign, k.sign) << k.dir.x << "," << k.dir.y << " flip " << k.art_flip << k.flip_state;
    }
}

TEST(Facing, AnAnimatedTurnWaitsForABusyAnimatorAndTurnsWhenItsAnimationEnds) {
    Round t;
    TurningView view;
    set_character_view(*t.director, &view);
    Character* c = t.a;
    c->started = true;
    c->use_turn_animations = true;
    c->facing = {1, 0};

    view.busy = true;
    c->Face({-1, 0}, false, false);
    EXPECT_EQ(c->facing, (iVec2D{1, 0}));
    EXPECT_TRUE(view.played.empty());

    view.busy = false;
    c->Face({0, 1}, false, false);
    EXPECT_EQ(view.played, std::vector<std::string>{"turnFlip"});
    EXPECT_EQ(c->facing, (iVec2D{1, 0})) << "the turn shows before the facing changes";
    view.finish();
    EXPECT_EQ(c->facing, (iVec2D{0, 1}));

    // Art without turn animations turns at once.
    view.has_turns = false;
    c->Face({0, -1}, false, false);
    EXPECT_EQ(c->facing, (iVec2D{0, -1}));
    set_character_view(*t.director, nullptr);

    // Headless, the turn is over as soon as it is asked for.
    c->Face({-1, 0}, false, false);
    EXPECT_EQ(c->facing, (iVec2D{-1, 0}));
}

TEST(Facing, ProjectilesLeaveFromTheSpawnOffsetTurnedByTheFacing) {
    Round t;
    Character* c = t.a;
    c->projectile_spawn_offset = {0.5, 0.75};
    c->display_scale = -2.0;
    c->facing = {0, 1};
    EXPECT_FALSE(c->HasProjectileOriginMarker());
    const Vec3D o = c->GetProjectileOrigin();
    EXPECT_DOUBLE_EQ(o.x, 0.0);
    EXPECT_DOUBLE_EQ(o.y, 1.5);
    EXPECT_DOUBLE_EQ(o.z, 1.0);
    c->display_position = {3.0, 0.0, 4.0};
    c->uifloaters_offset = 1.0;
    const Vec3D f = c->FloaterAnchorPosition();
    EXPECT_NEAR(f.y, 1.0, 0.001);
    EXPECT_LT(f.y, 1.0) << "nudged toward the camera";
}

}  // namespace
