// The combat menu in the meadow's battle, shown by the player's brain for one cat of the team:
// what its cards show and say, which of them can be used, and where the pad's cursor goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/content/SpawnContent.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "tests/common/FakeInputDevices.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battleui;

namespace brennic::demo_battle {
namespace {

// The texts of the cases' own passives and of what they name.
const char* kBarTexts[][2] = {
    {"T_CALM", "{Catname}'s Calm"},
    {"T_CALM_DESC", "{Catname} keeps a cool head."},
    {"T_CALM_OTHER", "Keeps a cool head, for another class."},
    {"T_CORNERED", "Cornered"},
    {"T_CORNERED_DESC", "Fights harder when nearly down."},
    {"T_NIGHTWATCH", "Night Watch"},
    {"KEYWORD_WEAKNESS_NAME", "Weakness"},
    {"KEYWORD_BLEED_NAME", "Bleed"},
    {"ITEM_TOOLTIP_ADDITION_USES", "{amount} uses"},
    {"ITEM_TOOLTIP_ADDITION_USES_SINGULAR", "{amount} use"},
    {"ITEM_TOOLTIP_ADDITION_DURABILITY", "Lasts {amount} battles"},
    {"ITEM_TOOLTIP_ADDITION_DURABILITY_SINGULAR", "Lasts {amount} battle"},
};

// Passives the cases give their cat beside the demo's own: one that always works, one that works
// only at 0 health, one whose text differs for cats of other classes, and one whose levels name
// keywords of their own.
const char* kBarPassives = R"(
    Steadfast { name T_CORNERED desc T_CORNERED_DESC passives { StatsAtLowHealth { threshold 1000 } } }
    Cornered { name T_CORNERED desc T_CORNERED_DESC passives { StatsAtLowHealth { threshold 0 } } }
    Calm { name T_CALM desc T_CALM_DESC desc_multiclass T_CALM_OTHER }
    Hungry { name T_CORNERED desc T_CORNERED_DESC 1 { passives { TheHunger { statuses { Weakness 1 } } } }
             2 { passives { TheHunger { statuses { Bleed 1 } } } } }
)";

// The meadow's battle with the battle's interface. The player's brain plays the cat at `who` in
// the team (0 Bramble, 1 Soot, 2 Marigold, 3 Pickle), the script everyone else; `dress` changes
// that cat before the battle and `content` the cats' content.
struct MeadowBar {
    FakeInputDevices devices;
    ScopedWidgetServices services;
    test::PassivesByName passive_makers;
    art_shell::SymbolShell shell{drawn_meadow_art};
    characters::AnimatorCharacterView view;
    std::unique_ptr<DemoBattle> b;
    CombatMenu* menu = nullptr;
    characters::Character* cat = nullptr;
    ai::PlayerBrain* brain = nullptr;
    app::QuilControls* controls = nullptr;

    explicit MeadowBar(size_t who, std::function<void(CatData&)> dress = {},
                       std::function<void(CatContent&)> content = {}) {
        // The keywords' table comes with the demo's spawn content, which is read from its folder.
        const DemoContent& demo = demo_content();
        use_demo_folder();
        ContentErrors errors;
        set_spawn_content(SpawnContent::load(demo.cats->items, errors));
        CsvTable table = {{"key", "en"}};
        for (const auto& row : kBarTexts) table.push_back({row[0], row[1]});
        strings_database().load_table(table, "bar.csv");
        Options o = drawn_meadow_options(shell, view);
        o.dress_cat = [who, dress](CatData& c, size_t i) {
            if (i == who && dress) dress(c);
        };
        o.prepare = [first = o.prepare, content](Director& d) {
            first(d);
            auto own = std::make_shared<CatContent>(*demo_content().cats);
            for (const RukObject& p : RukObject::load_from_text(kBarPassives)) own->passive_definitions.insert(p.name, p);
            if (content) content(*own);
            set_cat_content(own);
        };
        b = std::make_unique<DemoBattle>(o);
        attach_battle_interface(*b->scene);
        menu = static_cast<CombatMenu*>(b->scene->first_of_type(CombatMenu::kTypeId));
        for (characters::Character* c : b->characters())
            if (c->cat == &b->cats[who]) cat = c;
        if (menu == nullptr || cat == nullptr) return;
        brain = b->scene->AddComponent<ai::PlayerBrain>(cat->entity);
        brain->owner = cat;
        cat->brain = brain;
        b->services.thinks = [this](const characters::Character& c) { return &c == cat; };
        controls = brain->FindComponentInAnyScene<app::QuilControls>();
    }
    ~MeadowBar() {
        b.reset();
        set_spawn_content(nullptr);
        strings_database().clear();
        strings_database().clear_static_replacements();
    }
    bool cats_choice() const {
        return b->control->current_character == cat && menu->shown && !cat->combat_animation_queue->IsBusy();
    }
    // Plays on until the bar is up for the cat and has slid in.
    bool reach_choice() {
        if (!b->run_until([this] { return cats_choice(); }, 3000)) return false;
        frames(30);
        return true;
    }
    // Frames as the running game draws them: the step, then the cards dressed as they are drawn
    // (the battle's other drawing needs a window).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            b->step(1);
            for (const auto& card : menu->buttons)
                if (Button* c = card.get()) c->prerender();
        }
    }
    Button* card(const std::string& name) const { return menu->button(name); }
    std::string name_of(const Button* c) const {
        for (const auto& [name, h] : menu->buttons_by_name)
            if (h.get() == c && c != nullptr) return name;
        return c ? "another button" : "none";
    }
    Button* card_of_passive(const std::string& passive, int32_t level = 1) const {
        for (const auto& h : menu->buttons)
            if (Button* c = h.get()) {
                const CombatMenu::ButtonContent& content = menu->content_of(c);
                if (content.kind == CombatMenu::ContentPassive && content.key == passive + "|" + std::to_string(level)) return c;
            }
        return nullptr;
    }
    // The pointer rests on the card's middle for a second.
    void hover(Button* c) {
        Vec2D p = c->center_position();
        if (Component* camera = c->live_camera()) p = camera_world_to_screen(camera, p);
        controls->warp_mouse(p.x, p.y);
        frames(60);
    }
    ToolTip* tip() const { return ToolTip::of(*b->director); }
};

std::string text_of(const TooltipRequest& r, const std::string& field) {
    auto it = r.texts.find(field);
    return it == r.texts.end() ? std::string("<none>") : wide_to_utf8(it->second);
}

// The titles of the side boxes beside the main box whose keys begin so after the main one's.
std::vector<std::string> side_titles(const ToolTip& tip, const std::string& kind) {
    std::vector<std::string> out;
    for (const ToolTip::Box& box : tip.secondary)
        if (box.request.key.rfind(tip.main_key + "|" + kind, 0) == 0) out.push_back(text_of(box.request, "itemname"));
    return out;
}

std::string box_text(swf::DisplayObject* clip, const char* name) {
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(clip);
    auto* box = holder ? dynamic_cast<swf::DynamicTextBox*>(holder->getChildByName(name)) : nullptr;
    return box ? wide_to_utf8(box->text) : std::string("<none>");
}

// The cost box of an ability's card tells what a use costs: an ordinary ability's mana, "0" for
// none, and for an ability that a worn item gives, the uses the item has left ("∞" when it never
// wears out). Pickle wears a glass shard, whose strike takes the place of its basic attack and
// costs a use, and a vial of holy water, whose blessing costs 1 mana.
TEST(CombatMenuCards, TheCostBoxShowsTheManaOrTheItemsUsesLeft) {
    struct Case {
        const char* what;
        int32_t shard_uses;  // -1: it never wears out
        std::vector<std::pair<const char*, const char*>> boxes;  // card, cost box
    };
    const std::vector<Case> cases{
        {"a shard with three uses left",
         3,
         {{"bMove", "0"}, {"bSpell0", "0"}, {"bSpell1", "1"}, {"bAttack", "3"}, {"bItem1", "1"}}},
        {"a shard that never wears out", -1, {{"bAttack", "\u221e"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeadowBar m(3, [&c](CatData& pickle) {
            items::Equipment shard("GlassShard");
            shard.id = 9100;
            shard.durability = c.shard_uses;
            pickle.equipment[items::Equipment::kWeapon] = shard;
            items::Equipment vial("HolyWaterVial");
            vial.id = 9101;
            pickle.equipment[items::Equipment::kTrinket] = vial;
        });
        ASSERT_TRUE(m.reach_choice());
        for (const auto& [name, cost] : c.boxes) {
            Button* card = m.card(name);
            ASSERT_NE(card, nullptr) << name;
            ASSERT_EQ(m.menu->content_of(card).kind, CombatMenu::ContentAbility) << name;
            EXPECT_EQ(box_text(card->live_clip(), "mana"), cost) << name << " (" << m.menu->content_of(card).key << ")";
        }
    }
}

// A passive's card can be used while one of its passives works: one that works only at 0 health
// is on its disabled frame while the cat is well, beside one that always works.
TEST(CombatMenuCards, APassivesCardIsDisabledWhileNoneOfItsPassivesWorks) {
    MeadowBar m(3, [](CatData& pickle) {
        pickle.abilities.passive_slots[0] = {"Steadfast", 1};
        pickle.abilities.passive_slots[1] = {"Cornered", 1};
    });
    ASSERT_TRUE(m.reach_choice());
    Button* working = m.card_of_passive("Steadfast");
    Button* idle = m.card_of_passive("Cornered");
    ASSERT_TRUE(working && idle);
    EXPECT_NE(working->state, kButtonDisabled);
    EXPECT_EQ(idle->state, kButtonDisabled);
    swf::MovieClip* clip = idle->live_movieclip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->currentLabel(), "disabled");
}

// Hovering a passive's card explains the keywords its passive names, in boxes beside its own: those
// of its level, when the level is described apart.
TEST(CombatMenuTooltips, AHoveredPassiveExplainsTheKeywordsOfItsLevel) {
    MeadowBar m(3, [](CatData& pickle) {
        pickle.abilities.passive_slots[0] = {"Hungry", 1};
        pickle.abilities.passive_slots[1] = {"Hungry", 2};
    });
    ASSERT_TRUE(m.reach_choice());
    for (const auto& [level, keyword] : {std::pair{1, "Weakness"}, std::pair{2, "Bleed"}}) {
        SCOPED_TRACE(level);
        Button* card = m.card_of_passive("Hungry", level);
        ASSERT_NE(card, nullptr);
        m.hover(card);
        ASSERT_TRUE(m.tip()->IsMainBoxVisible());
        EXPECT_EQ(m.tip()->main_key, "spell" + std::to_string(card->id));
        EXPECT_EQ(side_titles(*m.tip(), "kw_tooltip_"), std::vector<std::string>{keyword});
    }
}

// A tutorial may wait for the player to read a passive: the bar tells it once a passive's
// tooltip shows, and not for an ability's.
TEST(CombatMenuTooltips, ThePassivesShownTooltipTellsTheTutorial) {
    MeadowBar m(3);
    ASSERT_TRUE(m.reach_choice());
    std::vector<std::string> heard;
    EventListener listener(dialogue::events::TutorialNotify, m.menu, [&heard](const char* what) { heard.push_back(what); });
    m.hover(m.card("bSpell0"));
    ASSERT_TRUE(m.tip()->IsMainBoxVisible());
    EXPECT_TRUE(heard.empty());
    Button* passive = m.card("bPassive0");
    ASSERT_EQ(m.menu->content_of(passive).kind, CombatMenu::ContentPassive);
    m.hover(passive);
    ASSERT_TRUE(m.tip()->IsMainBoxVisible());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "hovered_passive");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "hovered_passive"), std::ptrdiff_t(heard.size()));
}

// With the pad, a card that cannot be used now is still reached, to read why: once the cat has no
// act left, a step towards its strike lands on the strike's card, and a step from one spell's card
// goes on to the next instead of back to the walk's.
TEST(CombatMenuGamepad, ThePadsCursorReachesTheCardsThatCannotBeUsedNow) {
    MeadowBar m(3);
    ASSERT_TRUE(m.reach_choice());
    m.cat->act_points = 0;
    m.frames(2);
    for (const char* name : {"bAttack", "bSpell0", "bSpell1"}) ASSERT_EQ(m.card(name)->state, kButtonDisabled) << name;
    ASSERT_NE(m.card("bMove")->state, kButtonDisabled);
    app::VirtualMouse* cursor = m.controls->virtual_mouse;
    ASSERT_NE(cursor, nullptr);
    struct Case {
        const char* from;
        Control app::QuilControls::*direction;
        const char* lands;
    };
    const Case cases[] = {
        {"bMove", &app::QuilControls::ndown, "bAttack"},
        {"bSpell0", &app::QuilControls::nright, "bSpell1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        cursor->SelectButton(m.card(c.from));
        Control& pressed = m.controls->*c.direction;
        for (double& v : pressed.previous) v = 0.0;
        for (double& v : pressed.current) v = 1.0;
        cursor->navigate();
        for (double& v : pressed.current) v = 0.0;
        EXPECT_EQ(m.name_of(cursor->selected_button.get()), c.lands);
    }
}

// An item's card explains the item sets it completes beside its tooltip, each titled by its set
// bonus's own name, else as a set bonus. Marigold's spectacles and collar make the demo's
// Nightwatch, which has no name of its own.
TEST(CombatMenuTooltips, AnItemsActiveSetIsTitledByItsBonussName) {
    struct Case {
        const char* what;
        const char* name_key;  // null: the set's entry has none
        const char* title;
    };
    const Case cases[] = {
        {"a set without a name", nullptr, "Set Bonus!"},
        {"a named set", "T_NIGHTWATCH", "Night Watch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeadowBar m(2, {}, [&c](CatContent& content) {
            if (c.name_key == nullptr) return;
            const RukObject named = RukObject::load_from_text(std::string("name ") + c.name_key);
            content.item_setbonuses.child_ref("Nightwatch").insert("name", named.child("name"));
        });
        ASSERT_TRUE(m.reach_choice());
        for (const char* name : {"bItem3", "bItem4"}) {
            SCOPED_TRACE(name);
            Button* card = m.card(name);
            ASSERT_EQ(m.menu->content_of(card).kind, CombatMenu::ContentItem);
            m.hover(card);
            ASSERT_TRUE(m.tip()->IsMainBoxVisible());
            EXPECT_EQ(side_titles(*m.tip(), "secondary_Nightwatch"), std::vector<std::string>{c.title});
        }
    }
}

// A passive's card and tooltip are written for the cat that has the passive: its name in the
// texts, and the text for a cat of the passive's own class (a passive of no class is every
// class's own), not the one for the others.
TEST(CombatMenuTooltips, APassivesCardAndTooltipAreWrittenForItsCat) {
    MeadowBar m(3, [](CatData& pickle) { pickle.abilities.passive_slots[0] = {"Calm", 1}; });
    ASSERT_TRUE(m.reach_choice());
    const std::string name = wide_to_utf8(m.b->cats[3].GetDisplayName(false));
    ASSERT_EQ(name, "Pickle");
    Button* card = m.card_of_passive("Calm");
    ASSERT_NE(card, nullptr);
    // The card shows the passive's name where it has no picture of its own.
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(card->live_clip());
    ASSERT_NE(holder, nullptr);
    swf::DisplayObject* icon = holder->getChildByName("iconx");
    EXPECT_EQ(box_text(icon ? icon : holder->getChildByName("icon"), "label"), "Pickle's Calm");
    m.hover(card);
    ASSERT_TRUE(m.tip()->IsMainBoxVisible());
    EXPECT_EQ(text_of(m.tip()->main.request, "itemname"), "Pickle's Calm");
    EXPECT_EQ(text_of(m.tip()->main.request, "desc"), "Pickle keeps a cool head.");
}

// Ending the turn on the end-of-turn card with the pad lets the cursor go: it stays where it was
// instead of riding the card down as the bar slides away.
TEST(CombatMenuGamepad, TheCursorStaysWhereItWasAsTheBarSlidesAway) {
    MeadowBar m(3);
    ASSERT_TRUE(m.reach_choice());
    app::VirtualMouse* cursor = m.controls->virtual_mouse;
    ASSERT_NE(cursor, nullptr);
    Button* end = m.card("bEnd");
    cursor->SelectButton(end);
    m.frames(1);
    ASSERT_EQ(cursor->selected_button.get(), end);
    const Vec2D at = m.controls->mouse_screen_position();
    ASSERT_TRUE(end->on_click);
    end->on_click();
    m.frames(30);
    ASSERT_FALSE(m.menu->shown);
    EXPECT_EQ(cursor->selected_button.get(), nullptr);
    const Vec2D now = m.controls->mouse_screen_position();
    EXPECT_NEAR(now.x, at.x, 0.5);
    EXPECT_NEAR(now.y, at.y, 0.5);
}

// The tooltip of an ability's card follows the battle as it goes, not only as the bar is filled:
// a use of Pickle's vial of holy water spent while its turn goes on shows at once in the
// blessing's tooltip.
TEST(CombatMenuTooltips, AnAbilitysTooltipFollowsTheBattleWhileTheBarIsUp) {
    MeadowBar m(3, [](CatData& pickle) {
        items::Equipment vial("HolyWaterVial");
        vial.id = 9101;
        vial.durability = 3;
        pickle.equipment[items::Equipment::kTrinket] = vial;
    });
    ASSERT_TRUE(m.reach_choice());
    Button* bless = m.card("bItem1");
    ASSERT_EQ(m.menu->content_of(bless).kind, CombatMenu::ContentAbility);
    m.hover(bless);
    ASSERT_TRUE(m.tip()->IsMainBoxVisible());
    EXPECT_EQ(text_of(m.tip()->main.request, "desc"), "ITEM_HOLY_WATER_VIAL_DESC\n3 uses");
    m.b->cats[3].equipment[items::Equipment::kTrinket].durability = 1;
    m.frames(2);
    EXPECT_EQ(text_of(m.tip()->main.request, "desc"), "ITEM_HOLY_WATER_VIAL_DESC\n1 use");
    EXPECT_EQ(text_of(m.tip()->main.request, "itemname"), "ITEM_HOLY_WATER_VIAL_NAME");
}

}  // namespace
}  // namespace brennic::demo_battle
