// What a button's tooltip asks for, by what the button carries (a text, a class, a mutation mark,
// an ability or passive definition, a stat of a cat), and the boxes of an item and of a cat's
// injuries. The boxes are read from the tooltip's requests of the frame, before it draws.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battleui;

namespace brennic {
namespace {

// A menu scene with its buttons' manager, the tooltip and the button tooltip; the content's
// classes, injuries, items and keywords, and their texts.
struct ButtonMenu {
    // The bare pointers below are filled from this director's scene, so none of them may be used
    // once the destructor has reset it.
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    ToolTip* tip = nullptr;
    ButtonManager* manager = nullptr;
    AbilityTooltip* explainer = nullptr;
    // The constructor registers this member's address as the ability definitions, so it has to
    // stay in place until the destructor clears that registration. The Cap item names Zap as its
    // ability, and Zap's Burn entry is what leads to the cap's keyword box.
    RukObject abilities = RukObject::load_from_text("Zap { meta { name T_ZAP desc T_ZAP_DESC } Burn 2 }");

    ButtonMenu() {
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->keyword_tooltips = RukObject::load_from_text(
            "Burn { name T_BURN tooltip T_BURN_DESC }\nCursed { name T_CURSED tooltip T_CURSED_DESC }");
        content::set_spawn_content(spawn);
        auto cats_content = std::make_shared<cats::CatContent>();
        // Dex is given as 0 to cover a stat change that is listed but has no sign. Plain has no
        // meta block at all, to cover a class without a name or description.
        cats_content->classes = RukObject::load_from_text(
            "Fighter { meta { name T_FIGHTER description T_FIGHTER_DESC } stat_mods { str 2 dex 0 int -1 } }\n"
            "Plain { }");
        // The ids are the indexes used in a cat's injury_counts. The fade entry has no id, so
        // although it changes str it must not turn up among the strength boxes.
        cats_content->injuries = RukObject::load_from_text(
            "str { id 0 text T_STRAIN stats { str -1 } }\n"
            "ear { id 7 text T_EAR stats { cha -1 } }\n"
            "both { id 8 text T_BOTH stats { str -1 lck -1 } }\n"
            "fade { text T_FADE stats { str -5 } }\n");
        cats_content->items = RukObject::load_from_text(
            "Cap { name T_CAP desc T_CAP_DESC ability Zap }\nHex { name T_HEX desc T_HEX_DESC cursed true }");
        // Odd has no name, so its box has to fall back to the general set bonus title.
        cats_content->item_setbonuses = RukObject::load_from_text("Hats { name T_HATS desc T_HATS_DESC }\nOdd { }");
        cats::set_cat_content(cats_content);
        abilities::set_ability_definitions(&abilities);
        // The first row holds the column headings. Keys such as T_EAR and T_CAP have no row, as no
        // check reads their text.
        CsvTable table = {{"key", "en"},
                          {"T_FIGHTER", "Fighter"},
                          {"T_FIGHTER_DESC", "Fights."},
                          {"T_ZAP", "Zap"},
                          {"T_ZAP_DESC", "Zaps."},
                          {"T_BURN", "Burn"},
                          {"T_BURN_DESC", "Burns."},
                          {"T_STRAIN", "Strained"},
                          {"T_BOTH", "Bruised"},
                          {"T_HATS", "Hat set"},
                          {"ITEM_WORN_TOOLTIP_HEADER", "Worn"},
                          {"ITEM_WORN_TOOLTIP", "Wearing thin."},
                          {"ITEM_WORN_TOOLTIP2", "Nearly gone."},
                          {"ITEM_BROKEN_TOOLTIP_HEADER", "Broken"},
                          {"ITEM_BROKEN_TOOLTIP", "It broke."}};
        strings_database().load_table(table, "tips.csv");
        strings_database().set_language("en");
        scene = director->CreateScene("Menu");
        manager = scene->AddComponent<ButtonManager>(scene->create_entity());
        tip = scene->AddComponent<ToolTip>(scene->create_entity());
        explainer = scene->AddComponent<AbilityTooltip>(scene->create_entity());
    }
    ~ButtonMenu() {
        // The scene goes first, while the content its components may look up is still registered.
        // The registrations are process-wide, so they are cleared here to keep them from reaching
        // the next test.
        director.reset();
        abilities::set_ability_definitions(nullptr);
        cats::set_cat_content(nullptr);
        content::set_spawn_content(nullptr);
        strings_database().clear();
    }
    // The data is kept as an untyped bare pointer, so the caller's object must outlive every hover
    // of the button, and kind must match its real type. Each call adds another button to the same
    // scene.
    Button* button(const std::u16string& title, const std::u16string& text, int32_t kind = 0, const void* data = nullptr) {
        auto* b = scene->AddComponent<Button>(scene->create_entity());
        b->label = title;
        b->description = text;
        b->tooltip_kind = kind;
        b->tooltip_data = data;
        return b;
    }
    // The frame's requests: the main box (its key empty when none was asked for) and the side
    // boxes by the part of their key after the main one's.
    struct Asked {
        std::string key;
        TooltipRequest main;
        std::map<std::string, TooltipRequest> side;
    };
    // Requests left from an earlier call are wiped first, so that the result holds only what this
    // one call asked for. The tooltip itself is never updated here, which leaves the requests
    // readable afterwards.
    Asked ask(const std::function<void()>& requests) {
        tip->main = {};
        tip->main_key.clear();
        tip->secondary.clear();
        requests();
        Asked out;
        if (tip->main.request.shown) {
            out.key = tip->main_key;
            out.main = tip->main.request;
        }
        // A side key is the main key, one separator and the box's own part. With the main key
        // "class_Fighter", 13 characters, the cut is at 14. A shown side box whose key is shorter
        // than that would make substr throw, and two boxes with the same remaining part would
        // leave only the later one.
        for (const ToolTip::Box& box : tip->secondary)
            if (box.request.shown) out.side[box.request.key.substr(out.key.size() + 1)] = box.request;
        return out;
    }
    // One update of the explainer is run by hand for the selected button, so a callback on that
    // button is expected to run once per hover.
    Asked hover(Button* b) {
        manager->set_selected(b);
        return ask([this] { explainer->update(); });
    }
};

std::string field_text(const TooltipRequest& s, const std::string& field) {
    auto it = s.texts.find(field);
    return it == s.texts.end() ? std::string("<none>") : wide_to_utf8(it->second);
}

TEST(ButtonTooltip, TheButtonsTextClassMarkDefinitionOrStatDecidesItsBoxes) {
    ButtonMenu m;
    const RukObject with_keywords = RukObject::load_from_text("Burn 3");
    const RukObject without_keywords = RukObject::load_from_text("range 2");
    cats::CatData cat;
    cat.injury_counts[0] = 2;
    cat.injury_counts[7] = 1;
    cat.injury_counts[8] = 1;
    int callbacks = 0;

    Button* plain = m.button(u"Swipe", u"Deal 2.");
    ButtonMenu::Asked a = m.hover(plain);
    // The button's id is part of the key, so two buttons with the same title still get different
    // keys.
    EXPECT_EQ(a.key, "spell" + std::to_string(plain->id) + "Swipe");
    EXPECT_EQ(a.main.clip, "InventoryTooltip");
    EXPECT_EQ(field_text(a.main, "itemname"), "Swipe");
    EXPECT_EQ(field_text(a.main, "desc"), "Deal 2.");
    EXPECT_TRUE(a.side.empty());

    // A class: its name, what it is for and its stat changes (no plus for 0), under its name.
    a = m.hover(m.button(u"Fighter", u"class_tooltip"));
    EXPECT_EQ(a.key, "class_Fighter");
    EXPECT_EQ(field_text(a.main, "itemname"), "Fighter");
    // Only the stats named in the class's table are listed: str 2 becomes +2, dex stays as a bare
    // 0 and int keeps its minus.
    EXPECT_EQ(field_text(a.main, "desc"), "Fights.\n+2 [img:str], 0 [img:dex], -1 [img:int]");
    a = m.hover(m.button(u"Plain", u"class_tooltip"));
    EXPECT_EQ(field_text(a.main, "itemname"), "???");
    EXPECT_EQ(field_text(a.main, "desc"), "???");

    // The screen asks for the mutation boxes itself; the button's callback still runs.
    Button* mutation = m.button(u"mutation_tooltip", u"x");
    mutation->tooltip_callback = [&callbacks] { ++callbacks; };
    a = m.hover(mutation);
    EXPECT_EQ(a.key, "");
    EXPECT_EQ(callbacks, 1);

    // An ability's keywords; without a text of its own, beside a box that draws nothing.
    Button* ability = m.button(u"Zap", u"Zaps.", AbilityTooltip::kAbility, &with_keywords);
    a = m.hover(ability);
    EXPECT_EQ(a.main.clip, "InventoryTooltip");
    // The count comes before the lookups because indexing the map adds an empty request for a
    // missing key.
    ASSERT_EQ(a.side.count("kw_tooltip_1"), 1u);
    EXPECT_EQ(field_text(a.side["kw_tooltip_1"], "itemname"), "Burn");
    EXPECT_DOUBLE_EQ(a.side["kw_tooltip_1"].show_delay, 0.5);
    Button* silent = m.button(u"Zap", u"", AbilityTooltip::kAbility, &with_keywords);
    a = m.hover(silent);
    // The silent button still needs a main key, since the keyword box's key is built on it.
    EXPECT_EQ(a.key, "empty" + std::to_string(silent->id) + "Zap");
    EXPECT_EQ(a.main.clip, "None");
    EXPECT_DOUBLE_EQ(a.main.margin_x, 100.0);
    EXPECT_FALSE(a.main.allow_below);
    EXPECT_EQ(a.side.count("kw_tooltip_1"), 1u);
    // With neither a text nor a keyword there is nothing to stand beside, so not even the empty
    // main box is asked for.
    a = m.hover(m.button(u"Zap", u"", AbilityTooltip::kPassive, &without_keywords));
    EXPECT_EQ(a.key, "");
    EXPECT_TRUE(a.side.empty());
    a = m.hover(m.button(u"Nothing", u""));
    EXPECT_EQ(a.key, "");

    // A stat: the cat's injuries that change it, each times its count.
    a = m.hover(m.button(u"Strength", u"Strong.", AbilityTooltip::kFirstStat, &cat));
    // Injuries 0 and 8 change str. Injury 7 changes only cha, so the cat having it adds no box.
    EXPECT_EQ(a.side.size(), 2u);
    EXPECT_EQ(field_text(a.side["injury_tooltip_0"], "itemname"), "Strained x2");
    EXPECT_EQ(a.side["injury_tooltip_0"].frames["status"], 199);
    // Two strains at str -1 each add up to -2. The expected wording comes from CatStats itself,
    // with str as the first of its seven values and luck as the last.
    EXPECT_EQ(field_text(a.side["injury_tooltip_0"], "desc"), wide_to_utf8(cats::CatStats{-2, 0, 0, 0, 0, 0, 0}.ToText(u", ")));
    EXPECT_EQ(field_text(a.side["injury_tooltip_8"], "itemname"), "Bruised x1");
    EXPECT_EQ(field_text(a.side["injury_tooltip_8"], "desc"), wide_to_utf8(cats::CatStats{-1, 0, 0, 0, 0, 0, -1}.ToText(u", ")));
    // Luck: only the injury that changes luck.
    a = m.hover(m.button(u"Luck", u"Lucky.", AbilityTooltip::kLastStat, &cat));
    EXPECT_EQ(a.side.size(), 1u);
    EXPECT_EQ(a.side.count("injury_tooltip_8"), 1u);
}

TEST(ItemTooltip, AnItemShowsItsSetBonusesItsWearAndTheKeywordsOfWhatItGives) {
    ButtonMenu m;
    struct Case {
        int32_t wear;
        const char* header;
        const char* text;
        int32_t frame;
    };
    // The wear values sit on both sides of each change: 2 still shows nothing, 3 and 4 share a
    // header but differ in text, and 5 is broken. The frame of 0 in the first two rows is not
    // checked.
    const Case cases[] = {
        {0, nullptr, nullptr, 0},
        {2, nullptr, nullptr, 0},
        {3, "Worn", "Wearing thin.", 159},
        {4, "Worn", "Nearly gone.", 159},
        {5, "Broken", "It broke.", 160},
    };
    for (const Case& c : cases) {
        items::Equipment cap("Cap");
        cap.storage_state = c.wear;
        ButtonMenu::Asked a = m.ask([&] { ShowItemTooltips(*m.tip, &cap, {"Hats", "Odd"}); });
        SCOPED_TRACE(c.wear);
        EXPECT_EQ(a.key, "item" + std::to_string(cap.id));
        EXPECT_EQ(a.main.clip, "InventoryTooltip");
        EXPECT_EQ(field_text(a.side["sb_Hats"], "itemname"), "Hat set");
        EXPECT_EQ(field_text(a.side["sb_Odd"], "itemname"), "Set Bonus!");
        if (c.header == nullptr) {
            // This has to be a count, because indexing the map would create the very entry that
            // must be absent.
            EXPECT_EQ(a.side.count("condition"), 0u);
        } else {
            EXPECT_EQ(field_text(a.side["condition"], "itemname"), c.header);
            EXPECT_EQ(field_text(a.side["condition"], "desc"), c.text);
            EXPECT_EQ(a.side["condition"].frames["status"], c.frame);
            EXPECT_EQ(a.side["condition"].clip, "KeywordTooltip");
        }
        // The keywords of the ability the cap gives.
        EXPECT_EQ(a.side["kw_tooltip_1"].clip, "KeywordTooltip");
        EXPECT_EQ(field_text(a.side["kw_tooltip_1"], "itemname"), "Burn");
    }
    // A cursed item explains its curse; no set bonus is named for it.
    items::Equipment hex("Hex");
    ButtonMenu::Asked a = m.ask([&] { ShowItemTooltips(*m.tip, &hex, {}); });
    // The size is checked before the indexing below, which could itself add an entry. A single box
    // also shows that a new item has no wear box.
    EXPECT_EQ(a.side.size(), 1u);
    EXPECT_EQ(a.side["kw_tooltip_1"].clip, "KeywordTooltip");
}

}  // namespace
}  // namespace brennic
