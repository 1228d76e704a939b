// The foundry's die as the battle draws it: its art's child "dice" shows the face the rules hold,
// and a blow that hurts it plays its tumble, whose frame scripts start the roll and, where the die
// lands, show the face the blow rolled.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "game/view/cats/OwnedMaterial.h"
#include "game/view/characters/CharacterAnimator.h"
#include "rendering/Material.h"
#include "tests/rendering/support/MaterialValues.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// The foundry drawn in the demo's art, a few steps in.
struct DrawnFoundry {
    PassivesByName by_name;
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    AnimatorCharacterView view;
    DemoBattle b{foundry_options()};
    DrawnFoundry() { b.step(5); }
    Options foundry_options() {
        Options options = drawn_meadow_options(shell, view);
        options.level = "foundry";
        return options;
    }
};

TEST(DieArt, ABlowTumblesTheFoundrysDieOntoTheFaceItRolledAndItsArtShowsIt) {
    DrawnFoundry drawn;
    DemoBattle& b = drawn.b;
    Character* die_character = nullptr;
    Character* cat = nullptr;
    for (Character* c : b.characters()) {
        if (c->name == "Die") die_character = c;
        if (c->cat && !cat) cat = c;
    }
    ASSERT_NE(die_character, nullptr) << "the foundry has its die";
    ASSERT_NE(cat, nullptr);
    auto* die = die_character->GetComponent<passives::DiceBehavior>();
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->dice_size, 6);
    Renderer* r = die_character->entity->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    const auto shown = [&]() -> int32_t {
        auto* faces = dynamic_cast<swf::MovieClip*>(r->find_child("dice"));
        return faces ? faces->current_frame : -1;
    };
    {
        auto* faces = dynamic_cast<swf::MovieClip*>(r->find_child("dice"));
        ASSERT_NE(faces, nullptr) << "the die's art has its faces";
        EXPECT_EQ(faces->frameCount(), 6);
    }
    b.scene->run_phase(kPrerender);
    EXPECT_EQ(shown(), die->face());

    std::set<int32_t> seen{shown()};
    for (int blow = 0; blow < 6; ++blow) {
        SCOPED_TRACE(blow);
        const int32_t before = die->face();
        DamageInstance hit = sure_blow_from(cat, 1);
        die_character->ReceiveDamage(hit);
        const int32_t rolled = die->next_face;
        ASSERT_GE(rolled, 0) << "the blow rolled the next face";
        ASSERT_LT(rolled, 6);
        b.scene->run_phase(kPrerender);
        EXPECT_EQ(die->face(), before) << "the old face shows until the die lands";
        bool rolling_seen = false;
        const bool landed = b.run_until(
            [&] {
                rolling_seen = rolling_seen || die->rolling;
                return rolling_seen && !die->rolling && die->next_face < 0;
            },
            600);
        ASSERT_TRUE(rolling_seen) << "the tumble's first frame starts the roll";
        ASSERT_TRUE(landed) << "the tumble never landed";
        EXPECT_EQ(die->face(), rolled) << "it lands on the face the blow rolled";
        b.scene->run_phase(kPrerender);
        EXPECT_EQ(shown(), rolled);
        // The tumble plays out before the next blow; the idle's own faces show the face too.
        ASSERT_TRUE(b.run_until([&] { return !character_look(b.director.get()).one_shot_busy(*die_character); }, 600));
        b.scene->run_phase(kPrerender);
        EXPECT_EQ(shown(), rolled);
        auto* now = dynamic_cast<swf::MovieClip*>(r->find_child("dice"));
        ASSERT_NE(now, nullptr);
        EXPECT_FALSE(now->playing());
        seen.insert(shown());
    }
    EXPECT_GT(seen.size(), 1u) << "the face shown changed";
    set_character_view(*b.director, nullptr);
}

int32_t palette_of(const Material& m) { return test::int_uniform_of(m, "palette"); }

// A dicer's art (given here to the foundry's crow) is drawn in a copy of the "paletted" material
// of its own, at the row its data gives the face its forehead shows (no face: the first).
TEST(DieArt, ADicersArtIsDrawnInItsOwnPaletteMaterialAtItsFacesRow) {
    DrawnFoundry drawn;
    DemoBattle& b = drawn.b;
    Character* dicer = nullptr;
    for (Character* c : b.characters())
        if (c->name == "Crow") dicer = c;
    ASSERT_NE(dicer, nullptr);
    RukObject rows = RukObject::load_from_text("v [3 5 6]").child("v");
    auto* art = static_cast<passives::DicerArt*>(passives::attach_passive_of_class("DicerArt", dicer, rows, false));
    ASSERT_NE(art, nullptr);
    b.step(2);
    b.scene->run_phase(kPrerender);
    auto* own = dicer->entity->GetComponent<cats::OwnedMaterial>();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->material, nullptr);
    EXPECT_EQ(palette_of(*own->material), 3);
    Renderer* r = dicer->entity->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    auto* picture = dynamic_cast<swf::DisplayObjectContainer*>(r->display);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->material_override, own->material) << "its picture is drawn in it";
    EXPECT_EQ(art->shown_face, 0) << "no die, no face";
    set_character_view(*b.director, nullptr);
}

}  // namespace
}  // namespace brennic::demo_battle
