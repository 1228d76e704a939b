// The battle's own texts (the floating numbers and words, the panel's name and figures) have
// their glyphs built when the battle's interface is set up, not in the step that first shows
// them.
#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/view/battleui/BattleHud.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "util/text/Strings.h"

using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// The art is loaded once a process: what earlier tests laid out is forgotten, so that the fonts
// start as a fresh game's do.
void forget_built_glyphs() {
    const auto forget = [](swf::DefineFont& f) {
        f.glyph_by_code.clear();
        f.glyph_by_index.clear();
        f.outlined_by_code.clear();
        f.all_glyphs.clear();
    };
    for (swf::SWF* file : drawn_meadow_art())
        for (swf::SWFTag* tag : file->dictionary.characters)
            if (auto* font = dynamic_cast<swf::DefineFont*>(tag)) forget(*font);
    if (swf::fallback_font != nullptr) forget(*swf::fallback_font);
}

size_t glyphs_built() {
    size_t n = 0;
    for (swf::SWF* file : drawn_meadow_art())
        for (swf::SWFTag* tag : file->dictionary.characters)
            if (auto* font = dynamic_cast<swf::DefineFont*>(tag)) n += font->all_glyphs.size();
    return n + (swf::fallback_font != nullptr ? swf::fallback_font->all_glyphs.size() : 0);
}

std::string popup_text(DamageNumber* n) {
    auto* r = n && n->entity ? n->entity->GetComponent<RendererIso>() : nullptr;
    auto* box = r ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("box")) : nullptr;
    return box ? wide_to_utf8(box->text) : std::string("<none>");
}

TEST(BattleTextGlyphs, TheNumbersWordsAndPanelOfATurnBuildNoGlyphOnceTheInterfaceIsUp) {
    ScopedWidgetServices services;
    art_shell::SymbolShell shell{drawn_meadow_art};
    AnimatorCharacterView view;
    forget_built_glyphs();
    DemoBattle b{drawn_meadow_options(shell, view)};
    attach_battle_interface(*b.scene);
    auto* menu = static_cast<StatusMenu*>(b.scene->first_of_type(StatusMenu::kTypeId));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->panel.get(), nullptr);
    Character* rat = nullptr;
    for (Character* c : b.characters())
        if (rat == nullptr && battlefield::Faction::AreEnemies(1, c->faction)) rat = c;
    ASSERT_NE(rat, nullptr);

    const size_t ready = glyphs_built();
    EXPECT_GT(ready, 0u) << "the interface's set-up built the glyphs";
    // The rat's turn: the panel shows its name and figures; it is hit, healed and missed.
    b.control->current_character = rat;
    menu->late_update();
    DamageNumber* hit = PopupAmount(*rat, -37, "health_damage");
    DamageNumber* heal = PopupAmount(*rat, 12, "health_gain");
    DamageNumber* word = PopupText(*rat, u"Missed!", "miss");
    EXPECT_EQ(popup_text(hit), "-37");
    EXPECT_EQ(popup_text(heal), "+12");
    EXPECT_EQ(popup_text(word), "Missed!");
    auto* name = dynamic_cast<swf::DynamicTextBox*>(menu->panel.get()->get_child_by_path("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, rat->shown_name);
    EXPECT_EQ(glyphs_built(), ready) << "no text of the turn built a glyph of its own";
}

}  // namespace
}  // namespace brennic::demo_battle
