// What a grid occupant tells its character's passives: a move that runs hooks reaches the
// character's own passives and then every aura that reaches it; every hit that reaches the
// occupant, a repeated one too, may be vetoed by them; and an occupant taken off the board leaves
// the turn order.
#include "tests/game/rules/passives/PassiveFixture.h"

#include <algorithm>

#include "game/rules/battlefield/TurnOrder.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace passive_test {
namespace {

// Vetoes every hit while `block` is set; records what it hears like the other recorders.
class FullBlockEverything : public Recording<DeriveComponentWithBoilerplate<FullBlockEverything, Passive, 990>> {
public:
    void OnObjectReceiveDamage(DamageInstance& damage, bool speculative, bool& handled) override {
        Recording::OnObjectReceiveDamage(damage, speculative, handled);
        if (block) handled = true;
    }
    bool block = false;
};

// The battle's occupants with their characters bound, as the scene's start of them would.
void place_occupants(Battle& t) {
    for (Character* c : {t.a, t.b}) c->grid_object->character = c;
    t.a->grid_object->Move({1, 1}, true, true);
    t.b->grid_object->Move({2, 1}, true, true);
}

std::vector<std::string> lines_with(const std::vector<std::string>& lines, std::initializer_list<std::string_view> hooks) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (std::string_view h : hooks)
            if (l.find(std::string(":") + std::string(h) + "(") != std::string::npos) out.push_back(l);
    return out;
}

TEST(OccupantHooks, AMoveThatRunsHooksTellsTheOwnersPassivesThenTheAurasThatReachIt) {
    struct Case {
        const char* what;
        iVec2D to;
        bool silent;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a move to another cell", {2, 2}, false, {"a_pass:OnMove()", "g:CharacterInAuraMove(A)", "b_aura:CharacterInAuraMove(A)"}},
        {"a silent move", {2, 2}, true, {}},
        {"a move onto its own cell", {1, 1}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Battle t;
        place_occupants(t);
        t.add<AddLuck>(t.a, "a_pass");
        t.add<AddSpeed>(t.b, "b_aura")->SetAuraRange(1, false);
        t.add<AddLuck>(nullptr, "g")->RegisterGlobal();
        t.take();
        t.a->grid_object->Move(k.to, k.silent, true);
        EXPECT_EQ(lines_with(t.take(), {"OnMove", "CharacterInAuraMove"}), k.heard);
        EXPECT_EQ(t.a->grid_object->cell, k.to);
    }
}

// An aura lies around its owner wherever the owner moves, silently or not: B's aura of range 1
// reaches A beside it, and no longer once B has moved three cells away.
TEST(OccupantHooks, AnAuraGoesWithItsOwner) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "with hooks");
        Battle t;
        place_occupants(t);
        Passive* aura = t.add<AddSpeed>(t.b, "b_aura");
        aura->SetAuraRange(1, false);
        auto holds = [&t, aura](iVec2D c) {
            const std::vector<Passive*>& list = t.grid->auras_at(c);
            return std::find(list.begin(), list.end(), aura) != list.end();
        };
        ASSERT_TRUE(holds({1, 1}));
        ASSERT_EQ(t.a->get_affecting_auras(), (std::vector<Passive*>{aura}));
        t.b->grid_object->Move({5, 1}, silent, true);
        for (iVec2D c : {iVec2D{1, 1}, iVec2D{2, 1}, iVec2D{2, 2}}) EXPECT_FALSE(holds(c)) << c.x << "," << c.y;
        for (iVec2D c : {iVec2D{4, 1}, iVec2D{5, 0}, iVec2D{5, 1}, iVec2D{5, 2}}) EXPECT_TRUE(holds(c)) << c.x << "," << c.y;
        EXPECT_TRUE(t.a->get_affecting_auras().empty());
    }
}

TEST(OccupantHooks, TheCharactersPassivesHearEveryHitAndMayVetoIt) {
    Battle t;
    place_occupants(t);
    t.a->health = t.a->max_health = 10;
    auto* veto = t.add<FullBlockEverything>(t.a, "veto");
    t.take();
    DamageInstance hit;
    hit.id = 41;
    hit.amount = 3;
    hit.layer = static_cast<uint8_t>(TacticsLayer::Any);

    veto->block = true;
    EXPECT_FALSE(t.a->grid_object->ReceiveDamage(hit, false));
    EXPECT_TRUE(t.a->grid_object->received_damage_ids.empty()) << "a vetoed hit may come again";
    EXPECT_EQ(t.a->health, 10);
    EXPECT_EQ(lines_with(t.take(), {"OnObjectReceiveDamage"}), (std::vector<std::string>{"veto:OnObjectReceiveDamage(dmg3,0,0)"}));
    EXPECT_TRUE(t.a->grid_object->SpeculativeReceiveDamage(hit, false, true).empty());
    EXPECT_EQ(lines_with(t.take(), {"OnObjectReceiveDamage"}), (std::vector<std::string>{"veto:OnObjectReceiveDamage(dmg3,1,0)"}));

    veto->block = false;
    EXPECT_TRUE(t.a->grid_object->ReceiveDamage(hit, false));
    EXPECT_EQ(t.a->grid_object->received_damage_ids.size(), 1u);
    EXPECT_EQ(t.a->health, 7);
    // The same hit again is refused, and the passives hear it already refused.
    EXPECT_FALSE(t.a->grid_object->ReceiveDamage(hit, false));
    EXPECT_EQ(lines_with(t.take(), {"OnObjectReceiveDamage"}),
              (std::vector<std::string>{"veto:OnObjectReceiveDamage(dmg3,0,0)", "veto:OnObjectReceiveDamage(dmg3,0,1)"}));
}

TEST(OccupantHooks, ACharacterTakenOffTheBoardLeavesTheTurnOrder) {
    Battle t;
    place_occupants(t);
    TurnOrderBuilder builder(t.control->next_entry_id);
    for (Character* c : {t.a, t.b, t.a}) t.control->turns.push_back(builder.make(TurnKind::Main, c));
    t.control->position = t.control->turns.begin();
    t.control->current_character = t.a;

    t.a->grid_object->RemoveFromGrid(true);
    EXPECT_EQ(t.control->current_character, nullptr) << "its running turn ended";
    std::vector<const Character*> left;
    for (const TurnEntry& e : t.control->turns) left.push_back(e.character.get());
    EXPECT_EQ(left, (std::vector<const Character*>{nullptr, t.b})) << "a placeholder keeps the place of the removed turn";
}

}  // namespace
}  // namespace passive_test
