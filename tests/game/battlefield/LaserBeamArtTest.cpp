// The demo's laser drawn: every cell of a beam shows the beam's clip from the ray's start, cut to
// that cell by a mask standing on it, the last cell shows the cap, and all of it goes once the
// clips have played.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/abilities/AbilityPresentation.h"
#include "game/view/battlefield/AbilityNamePopup.h"
#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace laser_beam_art_test {
namespace {

using namespace brennic;

struct Drawn {
    std::string clip;
    Vec3D at;
    std::string mask_clip;
    Vec3D mask_at;
    int32_t mask_layer = -1;
};

// The live beam pieces of the scene by their position along the ray (the mask's cell, or the
// cap's cell for the cap).
std::map<int32_t, Drawn> beam_pieces(const Component& in_scene) {
    std::map<int32_t, Drawn> out;
    ComponentListRef<RendererIso> all = in_scene.GetSceneComponents<RendererIso>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        RendererIso* r = all[i];
        if (!r || r->destroyed || !r->transform || r->layer != 25) continue;
        Drawn d{r->clip_name, r->transform->position, "", {}, -1};
        if (auto* masked = dynamic_cast<MaskedRendererIso*>(r)) {
            const Renderer* mask = masked->mask.get();
            if (!mask || !mask->transform) continue;
            d.mask_clip = mask->clip_name;
            d.mask_at = mask->transform->position;
            d.mask_layer = mask->layer;
            out[int32_t(d.mask_at.x)] = d;
        } else if (r->clip_name.rfind("LaserCap", 0) == 0) {
            out[int32_t(d.at.x)] = d;
        }
    }
    return out;
}

TEST(LaserBeamArt, EveryCellOfTheDemosBeamIsCutFromTheBeamByItsMaskAndTheLastIsTheCap) {
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/combat.swf")}; });
    // The demo's "Beam", as its data draws it.
    ability_test::AbilityBattle b(
        "A { class LaserAbility damage_instance { damage 3 } target { target_mode direction min_aoe 1 max_aoe 20 } "
        "graphics { animation cast beam_clip LaserBeam beam_cap LaserCap } }");
    b.director->context.shell = &shell;
    b.scene->AddComponent<RenderCore>(b.scene->create_entity(), 48);
    Character* caster = b.add_character("Caster", {2, 5}, 1);
    Character* foe = b.add_character("Foe", {5, 5}, 2);
    BattleAbilityPresentation view;
    AbilityPresentation* before = set_ability_presentation(&view);
    caster->DoAction(TurnAction::use_ability(b.give(caster, "A"), {2, 5}, {1, 0}, caster));
    b.settle();
    set_ability_presentation(before);
    EXPECT_EQ(foe->health, 7);

    // The ray runs from the caster's cell (2, 5) to the foe's (5, 5): three segments and the cap.
    const std::map<int32_t, Drawn> pieces = beam_pieces(*b.grid);
    ASSERT_EQ(pieces.size(), 4u);
    for (int32_t x = 2; x <= 4; ++x) {
        const Drawn& d = pieces.at(x);
        EXPECT_EQ(d.clip, "LaserBeamB") << x;
        EXPECT_EQ(d.at, (Vec3D{2.5, 0.0, 5.5})) << x << ": every segment draws the beam from the ray's start";
        EXPECT_EQ(d.mask_clip, x == 2 ? "SpearMaskCenterB" : "SpearMaskExtentB") << x;
        EXPECT_EQ(d.mask_at, (Vec3D{x + 0.5, 0.0, 5.5})) << x;
        EXPECT_EQ(d.mask_layer, 29) << x;
    }
    EXPECT_EQ(pieces.at(5).clip, "LaserCapB");
    EXPECT_EQ(pieces.at(5).at, (Vec3D{5.5, 0.0, 5.5}));

    // Played, the beam goes, masks and all.
    FixedStepper(*b.director).step(120);
    EXPECT_TRUE(beam_pieces(*b.grid).empty());
    size_t masks_left = 0;
    ComponentListRef<RendererIso> all = b.grid->GetSceneComponents<RendererIso>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed && all[i]->clip_name.rfind("SpearMask", 0) == 0) ++masks_left;
    EXPECT_EQ(masks_left, 0u);
}

}  // namespace
}  // namespace laser_beam_art_test
