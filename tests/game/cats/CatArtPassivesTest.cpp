// The cat art asks the passives of the battle character it draws for how to change its looks
// when it rebuilds: a status that hides a worn item takes the item off the drawn cat, one that
// scales a part grows that part's container, and both are drawn away again when they go.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/looks/CatLookPassives.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::items;

namespace brennic {
namespace {

swf::SWF& cat_passive_art() { return art_shell::undrawn_demo_swf("swfs/cats.swf"); }

// A battle character drawn from a cat wearing a crown, in the demo's cat animation.
struct CrownedCat {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&cat_passive_art()}; }};
    Director director;
    Scene* scene = nullptr;
    CatData cat;
    Character* character = nullptr;
    CatParts* parts = nullptr;
    CrownedCat() {
        // The demo's worn items, for the crown's art frame.
        auto content = std::make_shared<CatContent>();
        std::ifstream items(std::string(QUILL_SOURCE_DIR) + "/demo/data/items/worn_items.ruk");
        content->items = RukObject::load_from_text(
            std::string(std::istreambuf_iterator<char>(items), std::istreambuf_iterator<char>()));
        set_cat_content(content);
        cat_passive_art();
        director.context.shell = &shell;
        // A redraw places the head's parts from the loaded head art, as the game does.
        install_cat_head_placements(&shell);
        install_character_look(director);
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        Entity* e = scene->create_entity();
        auto* renderer = scene->AddComponent<Renderer>(e, std::string("none"));
        renderer->set_display_object(shell.instantiate("FlatCat"));
        cat.equipment[Equipment::kHead] = Equipment("PaperCrown");
        character = scene->AddComponent<Character>(e);
        character->name = "Tabby";
        parts = scene->AddComponent<CatParts>(e, static_cast<const CatData*>(&cat), std::string(), false);
        character->cat_parts = parts;
    }
    ~CrownedCat() {
        director.destroy_all();
        set_character_look(director, nullptr);
        set_cat_head_placement_source({});
        set_cat_content(nullptr);
    }
    passives::Status* land(const char* status, const char* data_text) {
        data = RukObject::load_from_text(data_text).item(0);
        return passives::apply_status(status, character, 1, &data, character, nullptr, false, true);
    }
    // Whether the slot's container is drawn where the head assembly or a placeholder shows it.
    bool drawn(CatSlot s) const { return (parts->slots[s].container->display_flags & swf::kVisible) != 0; }
    // One frame of the art.
    void frame() {
        parts->prerender();
        parts->postrender();
    }
    RukObject data;
};

TEST(CatArtPassives, HidingTheHeadSlotTakesTheCrownOffTheDrawnCatUntilTheStatusGoes) {
    CrownedCat c;
    ASSERT_NE(c.parts, nullptr);
    c.frame();
    ASSERT_TRUE(c.drawn(kSlotHeadItem)) << "the crown is worn";
    passives::Status* hide = c.land("HideEquipment", "x head");
    ASSERT_NE(hide, nullptr);
    c.frame();
    EXPECT_FALSE(c.drawn(kSlotHeadItem));
    EXPECT_EQ(c.parts->visuals.entry(kPartHeadItem).frame, -2);
    for (CatSlot other : {kSlotBody, kSlotHead, kSlotTail}) EXPECT_TRUE(c.drawn(other)) << other;
    hide->Remove();
    c.frame();
    EXPECT_TRUE(c.drawn(kSlotHeadItem)) << "the crown is back";
    auto* crown = dynamic_cast<swf::MovieClip*>(c.parts->slots[kSlotHeadItem].clips[0].clip);
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->current_frame, 3) << "at its own frame";
}

TEST(CatArtPassives, AScaledPartGrowsItsContainerAndShrinksBackWhenTheStatusGoes) {
    CrownedCat c;
    ASSERT_NE(c.parts, nullptr);
    const swf::Matrix3x2 before = c.parts->slots[kSlotLeg1].container->matrix;
    passives::Status* grow = c.land("CatPartsSizeScaleStatus", "x { leg1 1.5 }");
    ASSERT_NE(grow, nullptr);
    c.frame();
    const swf::Matrix3x2& leg = c.parts->slots[kSlotLeg1].container->matrix;
    EXPECT_FLOAT_EQ(leg.a, 1.5f * before.a);
    EXPECT_FLOAT_EQ(leg.d, 1.5f * before.d);
    EXPECT_FLOAT_EQ(leg.ty, before.ty - 15) << "moved up its own axis to stay on the body";
    EXPECT_FLOAT_EQ(c.parts->slots[kSlotLeg2].container->matrix.a, before.a) << "the other leg is left alone";
    grow->Remove();
    c.frame();
    EXPECT_FLOAT_EQ(c.parts->slots[kSlotLeg1].container->matrix.a, before.a);
    EXPECT_FLOAT_EQ(c.parts->slots[kSlotLeg1].container->matrix.ty, before.ty);
}

// Items that carry look passives, beside the demo's own (whose crown carries a tint).
constexpr const char* kLookItemsText = R"(
ScowlMask { kind face frame 6 passives { SetDefaultFacePassive angry } }
StiltCharm { kind trinket frame 1 passives { CatPartsSizeScale { leg1 1.5 } } }
DyedCollar { kind neck frame 1 passives { OverridePalette 3 } }
)";

// The demo's items with the look items added, and passives attached by name the way the game
// attaches an item's passives.
void use_look_items() {
    auto content = std::make_shared<CatContent>();
    content->items = cat_content().items;
    content->items.shallow_merge(RukObject::load_from_text(kLookItemsText), nullptr);
    set_cat_content(content);
    characters::character_makers().passive_with_data = [](const std::string& name, Character* owner,
                                                          const RukObject& data, bool) {
        return passives::attach_cat_look_passive(name, owner, data);
    };
}

// The cat puts on an item in battle and takes it off again: the item's look passive reaches the
// character the way the game attaches item passives, and the drawn cat shows its look at once,
// with no other redraw asked for. Only the tint redraws the cat when it goes; the others' looks
// stay until something else redraws it.
TEST(CatArtPassives, ALookPassiveTakenOnInBattleShowsOnTheDrawnCatAtOnce) {
    struct Case {
        const char* item;
        int32_t slot;
        int32_t passive_class;
        std::function<bool(const CrownedCat&, float plain_leg_a)> shows;
        bool removal_redraws;
    };
    const Case cases[] = {
        {"PaperCrown", Equipment::kHead, class_id::TintItem,
         [](const CrownedCat& c, float) {
             const swf::ColorTransform& t = c.parts->slots[kSlotHeadItem].container->color_transform;
             return c.drawn(kSlotHeadItem) && t.mult[1] == 0.8f && t.mult[2] == 0.55f && t.add[0] == 0.05f;
         },
         true},
        {"ScowlMask", Equipment::kFace, class_id::SetDefaultFacePassive,
         [](const CrownedCat& c, float) { return c.parts->face_name == "angry"; }, false},
        {"StiltCharm", Equipment::kTrinket, class_id::CatPartsSizeScale,
         [](const CrownedCat& c, float plain_leg_a) {
             return c.parts->slots[kSlotLeg1].container->matrix.a == 1.5f * plain_leg_a;
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        CrownedCat c;
        ASSERT_NE(c.parts, nullptr);
        use_look_items();
        c.character->cat = &c.cat;
        // Bare of the crown, drawn plain.
        c.cat.equipment[Equipment::kHead] = Equipment();
        c.parts->refresh();
        c.frame();
        const float plain_leg_a = c.parts->slots[kSlotLeg1].container->matrix.a;
        ASSERT_FALSE(k.shows(c, plain_leg_a));

        c.cat.equipment[k.slot] = Equipment(k.item);
        c.character->refresh_passives();
        int attached = 0;
        c.character->for_each_passive([&](passives::Passive* p) { attached += p->type_id() == k.passive_class; });
        EXPECT_EQ(attached, 1);
        c.frame();
        EXPECT_TRUE(k.shows(c, plain_leg_a));

        c.cat.equipment[k.slot] = Equipment();
        c.character->refresh_passives();
        c.frame();
        EXPECT_EQ(k.shows(c, plain_leg_a), !k.removal_redraws);
    }
}

// A palette named by what the cat wears is the one its parts are drawn in from its next redraw;
// without the item the cat's own palette comes back.
TEST(CatArtPassives, APaletteTheCatWearsIsTheOneItsPartsAreDrawnIn) {
    CrownedCat c;
    ASSERT_NE(c.parts, nullptr);
    use_look_items();
    c.cat.visuals.palette = 2;
    c.cat.equipment[Equipment::kHead] = Equipment();
    c.parts->refresh();
    EXPECT_EQ(c.parts->visuals.palette_override, -1);
    c.cat.equipment[Equipment::kNeck] = Equipment("DyedCollar");
    c.parts->refresh();
    EXPECT_EQ(c.parts->visuals.palette_override, 3);
    c.cat.equipment[Equipment::kNeck] = Equipment();
    c.parts->refresh();
    EXPECT_EQ(c.parts->visuals.palette_override, -1);
    EXPECT_EQ(c.parts->visuals.palette, 2);
}

// In a battle the cat's look passives come with the character, before its drawn parts; a scene
// that shuts down ends its components latest first, so the parts go before the tint does. The
// tint's removal then draws nothing: the cat is on its way out.
TEST(CatArtPassives, ATintThatOutlivesItsCatsPartsAtTheSceneEndDrawsNothing) {
    CrownedCat c;
    ASSERT_NE(c.parts, nullptr);
    use_look_items();
    c.character->cat = &c.cat;
    c.cat.equipment[Equipment::kHead] = Equipment("PaperCrown");
    c.character->refresh_passives();
    int tints = 0;
    c.character->for_each_passive([&](passives::Passive* p) { tints += p->type_id() == class_id::TintItem; });
    ASSERT_EQ(tints, 1);
    // Drawn parts made after the tint, as the battle's look makes them.
    c.parts->destroy();
    c.parts = c.scene->AddComponent<CatParts>(c.character->entity, static_cast<const CatData*>(&c.cat), std::string(), false);
    c.character->cat_parts = c.parts;
    c.frame();
    // The scene goes with the director (the sanitizer sees any touch of the ended parts).
    c.director.destroy_all();
    characters::character_makers().passive_with_data = nullptr;
}

// The colours the drawn cat shows: those of every reference its placeholders hold, in walk order.
void collect_drawn_colours(const swf::DisplayObjectContainer* holder, std::vector<swf::ColorTransform>& out) {
    for (uint32_t i = 0; i < holder->children.size(); ++i) {
        const swf::DisplayObject* child = holder->children[i];
        if (child == nullptr) continue;
        if (typeid(*child) == typeid(swf::ReferenceRenderer)) out.push_back(child->color_transform);
        if (const auto* inner = dynamic_cast<const swf::DisplayObjectContainer*>(child)) collect_drawn_colours(inner, out);
    }
}

// A colour set taken by name through the battle's look of the character (as a creature's rules
// take one for a mood) is laid over every drawn part from the next frame on: "bloodthirsty" casts
// the parts red, "default" gives them back their own colours, and a name the shared table lacks
// changes nothing.
TEST(CatArtPassives, AColourSetTakenByNameColoursEveryDrawnPartUntilDefaultIsTakenAgain) {
    CrownedCat c;
    ASSERT_NE(c.parts, nullptr);
    // The flat cat shows its parts in no animation: a tail and a body placeholder to show them in.
    auto* root = dynamic_cast<swf::DisplayObjectContainer*>(c.parts->renderer->display);
    ASSERT_NE(root, nullptr);
    for (const char* part : {"tail", "body"}) {
        auto* placeholder = new swf::DisplayObjectContainer();
        placeholder->name = part;
        root->addChild(placeholder, true);
    }
    const auto drawn = [&c, root] {
        c.frame();
        std::vector<swf::ColorTransform> out;
        collect_drawn_colours(root, out);
        return out;
    };
    const std::vector<swf::ColorTransform> own = drawn();
    ASSERT_FALSE(own.empty());
    characters::CharacterLook& look = characters::character_look(&c.director);
    look.set_colour_set(*c.character, "bloodthirsty");
    const std::vector<swf::ColorTransform> frenzied = drawn();
    ASSERT_EQ(frenzied.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(frenzied[i].mult[1], own[i].mult[1]) << "less green";
        EXPECT_LT(frenzied[i].mult[2], own[i].mult[2]) << "less blue";
        EXPECT_GT(frenzied[i].add[0], own[i].add[0]) << "more red";
        EXPECT_EQ(frenzied[i].mult[3], own[i].mult[3]) << "as opaque";
    }
    EXPECT_TRUE(drawn() == frenzied) << "kept on the frames after";
    look.set_colour_set(*c.character, "no_such_set");
    EXPECT_TRUE(drawn() == frenzied);
    look.set_colour_set(*c.character, "default");
    EXPECT_TRUE(drawn() == own);
}

}  // namespace
}  // namespace brennic
