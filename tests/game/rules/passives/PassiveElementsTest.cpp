// A passive that carries elements acts with them on the ground as it takes effect: on the tiles
// under its owner when it is set up, on every tile of the board when it becomes battle-wide.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

std::string passive_elements_tile_at(test::BattleField& f, iVec2D c) {
    TacticsTile* t = f.grid->tile_at(c, TacticsLayer::Tiles);
    return t ? t->type_name() : std::string("(none)");
}

TEST(PassiveElements, AFieryPassiveLightsTheOilItTakesEffectOn) {
    struct Case {
        const char* how;
        bool battle_wide;
        // The oil under the character at (1, 0), and the oil apart from it at (3, 0).
        const char* under_owner;
        const char* elsewhere;
    };
    const Case cases[] = {
        {"set up on the character", false, "FireTile", "OilTile"},
        {"registered battle-wide", true, "FireTile", "FireTile"},
    };
    for (const Case& k : cases) {
        test::BattleField f(4, 1);
        f.tile("OilTile", {1, 0});
        f.tile("OilTile", {3, 0});
        Character* c = f.character({1, 0});
        f.step();
        ASSERT_EQ(passive_elements_tile_at(f, {1, 0}), "OilTile");
        if (k.battle_wide) {
            auto* weather = f.scene->AddComponent<Passive>(f.scene->create_entity());
            weather->contributed_elements.add(Element::fire);
            weather->RegisterGlobal();
        } else {
            auto* p = f.scene->AddComponent<Passive>(c->entity);
            p->contributed_elements.add(Element::fire);
            p->init(0, nullptr, true);
        }
        EXPECT_EQ(passive_elements_tile_at(f, {1, 0}), k.under_owner) << k.how;
        EXPECT_EQ(passive_elements_tile_at(f, {3, 0}), k.elsewhere) << k.how;
    }
}

}  // namespace
}  // namespace brennic
