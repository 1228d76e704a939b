// The panel of the character whose turn it is, in the meadow's battle: it follows the turn (not
// the pointer), fills its texts and bars with safe shares, takes the enemy's board for an enemy,
// counts a cat's mutations and birth defects, slides out between turns keeping its texts, and
// keeps its portrait drawable when the character leaves the board.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/MutationTooltips.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/characters/CharacterAnimator.h"
#include "rendering/Material.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/game/support/MarkupChunks.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

struct PanelMeadow {
    ScopedWidgetServices services;
    art_shell::SymbolShell shell{drawn_meadow_art};
    AnimatorCharacterView view;
    DemoBattle b{drawn_meadow_options(shell, view)};
    StatusMenu* menu = nullptr;
    Character* cat = nullptr;
    Character* rat = nullptr;

    PanelMeadow() {
        attach_battle_interface(*b.scene);
        menu = static_cast<StatusMenu*>(b.scene->first_of_type(StatusMenu::kTypeId));
        for (Character* c : b.characters()) {
            if (cat == nullptr && c->cat != nullptr && Faction::AreAllied(1, c->faction)) cat = c;
            if (rat == nullptr && Faction::AreEnemies(1, c->faction)) rat = c;
        }
    }
    Renderer& panel() { return *menu->panel.get(); }
    std::string text(const char* path) {
        auto* box = dynamic_cast<swf::DynamicTextBox*>(panel().get_child_by_path(path));
        return box ? wide_to_utf8(box->text) : std::string("<none>");
    }
    bool shown(const char* path) {
        swf::DisplayObject* o = panel().get_child_by_path(path);
        return o != nullptr && (o->display_flags & swf::kVisible) != 0;
    }
    double bar(const char* path) { return panel().get_child_by_path(path)->matrix.tx; }
    double x() { return panel().transform->position.x; }
    // One late update of the menu with this character's turn (none: between turns).
    void frame(Character* now) {
        b.control->current_character = now;
        menu->late_update();
    }
};

TEST(StatusPanel, ThePanelFollowsTheTurnAndTakesTheEnemysBoardForAnEnemy) {
    PanelMeadow m;
    ASSERT_NE(m.menu->panel.get(), nullptr);
    ASSERT_NE(m.cat, nullptr);
    ASSERT_NE(m.rat, nullptr);
    EXPECT_DOUBLE_EQ(m.x(), StatusMenu::kPanelHiddenX);
    m.cat->shield = 2;
    m.cat->divine_shield = 0;
    m.cat->access_to_player_inventory = false;
    m.cat->held_coins = 12;
    // The pointer rests on the rat; the panel shows the cat whose turn it is.
    m.menu->hover_character = m.rat;
    m.frame(m.cat);
    EXPECT_EQ(m.text("name"), wide_to_utf8(m.cat->shown_name));
    EXPECT_EQ(m.text("hp"), std::to_string(m.cat->health) + "/" + std::to_string(m.cat->max_health));
    EXPECT_EQ(m.text("coins"), "12");
    EXPECT_EQ(m.text("portrait_box.shield"), "2");
    EXPECT_TRUE(m.shown("portrait_box.shieldicn"));
    EXPECT_FALSE(m.shown("portrait_box.holyshieldicn"));
    EXPECT_EQ(m.panel().get_movieclip()->current_frame, 0);
    auto* class_icon = dynamic_cast<swf::MovieClip*>(m.panel().get_child_by_path("class_icon"));
    ASSERT_NE(class_icon, nullptr);
    m.cat->cat->class_name = "Hunter";
    m.frame(m.cat);
    EXPECT_EQ(class_icon->current_frame, class_icon->labelFrame("Hunter"));
    EXPECT_NE(m.menu->portrait_clone, nullptr) << "the cat's art is copied into the portrait";
    m.frame(m.rat);
    EXPECT_EQ(m.text("name"), wide_to_utf8(m.rat->shown_name));
    EXPECT_EQ(m.panel().get_movieclip()->current_frame, 1);
    EXPECT_EQ(class_icon->current_frame, class_icon->labelFrame("Enemy"));
    EXPECT_NE(class_icon->labelFrame("Enemy"), class_icon->labelFrame("Hunter"));
}

// A cat that draws on the player's inventory shows the party's coins, not what its own pockets
// hold; the battle keeps that purse while no campaign is live.
TEST(StatusPanel, ACatThatDrawsOnThePartysPurseShowsThePurse) {
    PanelMeadow m;
    ASSERT_NE(m.cat, nullptr);
    m.cat->held_coins = 20;
    m.cat->access_to_player_inventory = true;
    m.b.services.grant_party_coins(7);
    m.frame(m.cat);
    EXPECT_EQ(m.text("coins"), "7");
    m.cat->GainCoins(5);
    m.frame(m.cat);
    EXPECT_EQ(m.text("coins"), "12");
    EXPECT_EQ(m.cat->held_coins, 20) << "its pockets stay as they were";
}

// The icons text markup shows inline, from the demo's file of them.
swf::SWFTag* font_icon(const std::string& name) {
    swf::SWF& icons = art_shell::drawn_demo_swf("swfs/extras.swf");
    const auto found = icons.dictionary.symbol_classes.find(name);
    return found == icons.dictionary.symbol_classes.end() ? nullptr : icons.dictionary.get_character(uint32_t(found->second));
}

// A champion's name shows the crown it begins with, an elite's its star: the panel draws the
// image the name's markup names, then the name, never the markup's text.
TEST(StatusPanel, AChampionsNameShowsItsRanksImageBeforeTheName) {
    PanelMeadow m;
    ASSERT_NE(m.rat, nullptr);
    const swf::TextServices saved = swf::text_services();
    swf::text_services().find_symbol = &font_icon;
    swf::clear_inline_image_widths();
    const std::u16string plain = m.rat->shown_name;
    for (const auto& [elites, icon] : {std::pair{0, "FontIcon_champion"}, std::pair{2, "FontIcon_elite"}}) {
        SCOPED_TRACE(icon);
        m.rat->is_champion = true;
        m.rat->elite_buff_count = elites;
        m.rat->RefreshDisplayName();
        m.frame(m.rat);
        auto* box = dynamic_cast<swf::DynamicTextBox*>(m.panel().get_child_by_path("name"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->markup) << wide_to_utf8(box->text);
        const auto [images, words] = test::markup_chunks(*box);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NE(images[0]->symbol, nullptr) << "the demo's art has the image";
        EXPECT_EQ(images[0]->symbol, font_icon(icon));
        EXPECT_EQ(words.find(u'['), std::u16string::npos) << "no markup shows as text";
        EXPECT_NE(words.find(plain), std::u16string::npos) << wide_to_utf8(words);
    }
    swf::text_services() = saved;
}

// Between two turns the panel slides out in a quarter of a second, easing away (2t^3 - t^2),
// and keeps the last character's texts; asked again for the place it goes, the slide runs on.
TEST(StatusPanel, BetweenTurnsThePanelSlidesOutInAQuarterSecondKeepingItsTexts) {
    PanelMeadow m;
    m.b.director->dt = 1.0 / 64.0;
    for (int i = 0; i < 20; ++i) m.frame(m.cat);
    EXPECT_DOUBLE_EQ(m.x(), StatusMenu::kPanelShownX);
    const std::string name = m.text("name"), hp = m.text("hp");
    // The frame that finds no turn asks for the slide; each later one advances it. Three
    // quarters of the slide: 2(0.75)^3 - 0.75^2 = 0.28125 of the way.
    for (int i = 0; i < 13; ++i) m.frame(nullptr);
    EXPECT_NEAR(m.x(), -300.0 * 0.28125, 1e-6);
    for (int i = 0; i < 4; ++i) m.frame(nullptr);
    EXPECT_NEAR(m.x(), StatusMenu::kPanelHiddenX, 1e-6);
    EXPECT_EQ(m.text("name"), name);
    EXPECT_EQ(m.text("hp"), hp);
    // In again, easing in fast and a little past its place (2(t-1)^3 + (t-1)^2 + 1): a
    // quarter of the time 0.71875 of the way, three quarters 1.03125.
    for (int i = 0; i < 5; ++i) m.frame(m.rat);
    EXPECT_NEAR(m.x(), -300.0 * (1.0 - 0.71875), 1e-6);
    for (int i = 0; i < 8; ++i) m.frame(m.rat);
    EXPECT_NEAR(m.x(), -300.0 * (1.0 - 1.03125), 1e-6);
}

// The shares the bars show, made safe: no number is a full health bar but an empty mana bar, and
// a share is held between nothing and all.
TEST(StatusPanel, TheBarsShowSafeSharesOfHealthAndMana) {
    struct Case {
        int health, max_health, mana, max_mana;
        double hp_x, mana_x;
    } cases[] = {
        {10, 20, 3, 6, -100.0, -100.0},
        {0, 0, 0, 0, 0.0, -200.0},
        {30, 20, 9, 6, 0.0, 0.0},
        {-4, 20, -1, 6, -200.0, -200.0},
        {5, 0, 2, 0, 0.0, 0.0},
    };
    PanelMeadow m;
    for (const Case& c : cases) {
        m.cat->health = c.health;
        m.cat->max_health = c.max_health;
        m.cat->mana = c.mana;
        m.cat->max_mana = c.max_mana;
        m.frame(m.cat);
        SCOPED_TRACE(std::to_string(c.health) + "/" + std::to_string(c.max_health));
        EXPECT_NEAR(m.bar("hpbar.bar"), c.hp_x, 1e-4);
        EXPECT_NEAR(m.bar("manabar.bar"), c.mana_x, 1e-4);
        EXPECT_EQ(m.text("hp"), std::to_string(c.health) + "/" + std::to_string(c.max_health));
    }
}

void show_frame(cats::CatData& cat, cats::CatPartID part, int32_t frame) {
    for (cats::CatPartEntry& e : cat.visuals.parts)
        if (e.id == part) {
            e.frame = frame;
            e.placed = true;
        }
}

// A cat showing two mutations and a birth defect counts 2 and 1 with both arrows and its button
// can be hovered; a cat with neither has its mutations' area hidden and the button disabled.
TEST(StatusPanel, ACatsMutationsAndBirthDefectsAreCountedWithTheirArrows) {
    PanelMeadow m;
    ASSERT_NE(m.cat->cat, nullptr);
    cats::CatData& data = *m.cat->cat;
    ASSERT_NE(m.menu->mutation_button.get(), nullptr);
    m.frame(m.cat);
    if (data.GetVisibleMutationKeys().empty()) {
        EXPECT_FALSE(m.shown("mutations"));
        EXPECT_FALSE(m.shown("mut_bg"));
        EXPECT_EQ(m.menu->mutation_button.get()->state, kButtonDisabled);
    }
    const cats::CatVisuals saved = data.visuals;
    show_frame(data, cats::CatPartID::head, 8);
    show_frame(data, cats::CatPartID::tail, 7);
    show_frame(data, cats::CatPartID::body, 8);
    ASSERT_EQ(data.GetVisibleMutationKeys().size(), 3u);
    m.frame(m.cat);
    EXPECT_TRUE(m.shown("mutations"));
    EXPECT_TRUE(m.shown("mut_bg"));
    EXPECT_EQ(m.text("mutations.mutationcount"), "2");
    EXPECT_EQ(m.text("mutations.birthdefectcount"), "1");
    EXPECT_TRUE(m.shown("mutations.mutationarrow"));
    EXPECT_TRUE(m.shown("mutations.birthdefectarrow"));
    EXPECT_NE(m.menu->mutation_button.get()->state, kButtonDisabled);
    // Only the defect left: no count and no arrow for mutations.
    data.visuals = saved;
    show_frame(data, cats::CatPartID::body, 8);
    m.frame(m.cat);
    EXPECT_EQ(m.text("mutations.mutationcount"), "");
    EXPECT_FALSE(m.shown("mutations.mutationarrow"));
    EXPECT_TRUE(m.shown("mutations.birthdefectarrow"));
    data.visuals = saved;
    for (cats::CatPartEntry& e : data.visuals.parts) e.placed = false;
    data.visuals.texture = -1;
    m.frame(m.cat);
    EXPECT_FALSE(m.shown("mutations"));
    EXPECT_FALSE(m.shown("mut_bg"));
    EXPECT_EQ(m.menu->mutation_button.get()->state, kButtonDisabled);
    data.visuals = saved;
}

// Taking the portrait's character off the board (twice) makes the portrait's materials its own
// once; a report of nobody then changes nothing more.
TEST(StatusPanel, AFighterLeavingTheBoardLeavesThePortraitItsOwnMaterialsOnce) {
    PanelMeadow m;
    // Art drawn with a material of its own, as a cat's palette is.
    Material palette;
    auto* art = dynamic_cast<swf::DisplayObjectContainer*>(GetPortraitClip(*m.rat));
    ASSERT_NE(art, nullptr);
    Material* const before = art->material_override;
    art->material_override = &palette;
    m.frame(m.rat);
    auto* clone = dynamic_cast<swf::DisplayObjectContainer*>(m.menu->portrait_clone);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(m.menu->portrait_character.get(), m.rat);
    EXPECT_EQ(clone->material_override, &palette);
    m.rat->grid_object->RemoveFromGrid(true);
    EXPECT_TRUE(m.menu->portrait_detached);
    ASSERT_EQ(m.menu->portrait_materials.size(), 1u);
    const Material* own = m.menu->portrait_materials.front().get();
    EXPECT_EQ(clone->material_override, own);
    m.rat->grid_object->RemoveFromGrid(true);
    m.menu->report_character_imminent_deletion(nullptr);
    ASSERT_EQ(m.menu->portrait_materials.size(), 1u);
    EXPECT_EQ(m.menu->portrait_materials.front().get(), own);
    EXPECT_EQ(clone->material_override, own);
    art->material_override = before;
}


// Pointing at the panel's mutations (the pad's selection on their hot area) explains them: a box
// naming the cat, and one box a mutated part, a birth defect in its own clip and title; without
// the pointing, or for a cat without mutations, no box is asked for.
TEST(StatusPanel, PointingAtTheMutationsExplainsThemPartByPart) {
    PanelMeadow m;
    ToolTip* tip = ToolTip::of(*m.b.director);
    auto* manager = m.menu->FindSceneComponent<ButtonManager>();
    ASSERT_TRUE(tip && manager && m.cat->cat_parts && m.menu->mutation_button.get());
    cats::CatData& data = *m.cat->cat;
    const cats::CatVisuals saved = data.visuals;
    for (cats::CatPartEntry& e : data.visuals.parts) e.placed = false;
    data.visuals.texture = -1;
    show_frame(data, cats::CatPartID::head, 8);
    show_frame(data, cats::CatPartID::body, 8);
    const auto asked = [&](bool pointing) {
        tip->main = {};
        tip->main_key.clear();
        tip->secondary.clear();
        // The pad steers (navigation mode): its selection is what points.
        manager->mode = 1;
        manager->set_selected(pointing ? m.menu->mutation_button.get() : nullptr);
        m.frame(m.cat);
        std::map<std::string, TooltipRequest> boxes;
        if (tip->main.request.shown) boxes[""] = tip->main.request;
        for (const ToolTip::Box& box : tip->secondary)
            if (box.request.shown) boxes[box.request.key.substr(tip->main_key.size() + 1)] = box.request;
        return std::pair{tip->main_key, boxes};
    };
    EXPECT_TRUE(asked(false).second.empty());
    const auto [key, boxes] = asked(true);
    EXPECT_EQ(key, "mut_info" + std::to_string(m.cat->cat_parts->id));
    ASSERT_EQ(boxes.size(), 3u);
    const TooltipRequest& main = boxes.at("");
    EXPECT_EQ(main.clip, "InventoryTooltip");
    EXPECT_EQ(wide_to_utf8(main.texts.at("itemname")), wide_to_utf8(data.GetDisplayName(false)));
    EXPECT_EQ(wide_to_utf8(main.texts.at("desc")), wide_to_utf8(strings_database().get_text("HOUSE_CAT_INFO_HAS_MUTATIONS")));
    const TooltipRequest& head = boxes.at("mut_info1");
    EXPECT_EQ(head.clip, "MutationTooltip");
    EXPECT_EQ(wide_to_utf8(head.texts.at("itemname")), wide_to_utf8(strings_database().get_text("MUTATION_HEAD_NAME")));
    EXPECT_EQ(wide_to_utf8(head.texts.at("desc")), "+1[nbsp][img:int]");
    EXPECT_TRUE(head.has_owner);
    EXPECT_TRUE(head.on_create != nullptr);
    const TooltipRequest& body = boxes.at("mut_info0");
    EXPECT_EQ(body.clip, "BirthDefectTooltip");
    EXPECT_EQ(wide_to_utf8(body.texts.at("itemname")), wide_to_utf8(strings_database().get_text("MUTATION_BODY_NAME_BAD")));
    EXPECT_EQ(wide_to_utf8(body.texts.at("desc")), "-1[nbsp][img:con], -1[nbsp][img:spd]");
    // The cat without mutations: its button is disabled and nothing explains.
    for (cats::CatPartEntry& e : data.visuals.parts) e.placed = false;
    EXPECT_TRUE(asked(true).second.empty());
    data.visuals = saved;
}

// What a box lists of a mutation and the title it takes when the mutation names none.
TEST(MutationTooltips, EffectsAndDefaultTitles) {
    const struct {
        const char* entry;
        const char* effects;
    } effects[] = {
        {"shield 2 divine_shield true str 1", "+2 [img:shield], +1 [img:divineshield], +1[nbsp][img:str]"},
        {"shield x", "+1 [img:shield]"},
        {"dex -2", "-2[nbsp][img:dex]"},
        {"tag birth_defect", ""},
    };
    for (const auto& e : effects)
        EXPECT_EQ(wide_to_utf8(mutation_effects_text(RukObject::load_from_text(e.entry))), e.effects) << e.entry;
    const struct {
        cats::CatPartID part;
        bool defect;
        const char* key;
    } titles[] = {
        {cats::CatPartID::legs, true, "MUTATION_LEG_NAME_BAD"},
        {cats::CatPartID::ear2, false, "MUTATION_EAR_NAME"},
        {cats::CatPartID::texture, false, "MUTATION_FUR_NAME"},
        {cats::CatPartID::mouth, true, "MUTATION_MOUTH_NAME_BAD"},
        {cats::CatPartID::none, false, ""},
    };
    for (const auto& t : titles) EXPECT_EQ(mutation_title_key({t.part, 3}, t.defect), t.key) << t.key;
}

}  // namespace
}  // namespace brennic::demo_battle
