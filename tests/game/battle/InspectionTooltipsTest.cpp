// What the battle's tooltips ask for: the side boxes of keywords and abilities, the small box of
// each status a character carries (which of its texts it takes), and the box of a character by
// its kind and side. The boxes are read from the tooltip's requests of the frame, before it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/statuses/Status.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/characters/StatusBar.h"
#include "game/view/cats/CatParts.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/view/battleui/StatusEffectParticles.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/battleui/TooltipBuilders.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/game/support/MarkupChunks.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

// A board with two characters, A (allies) and B (enemies), the tooltip, a keyword table and texts.
struct Inspection {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/battleui.swf")}; }};
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    ToolTip* tip = nullptr;
    Character* a = nullptr;
    Character* b = nullptr;
    RukObject abilities = RukObject::load_from_text("Zap { meta { name T_ZAP desc T_ZAP_DESC } }");

    explicit Inspection(const char* keywords, std::vector<std::vector<std::string>> texts = {}) {
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->keyword_tooltips = RukObject::load_from_text(keywords);
        spawn->elite_buff_icon_frames["Tough"] = 40;
        spawn->elite_buff_icon_frames["Quick"] = 41;
        content::set_spawn_content(spawn);
        abilities::set_ability_definitions(&abilities);
        CsvTable table = {{"key", "en"}};
        for (auto& row : texts) table.push_back(row);
        strings_database().load_table(table, "tips.csv");
        strings_database().set_language("en");
        director->context.shell = &shell;
        director->seed_random(3);
        scene = director->CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        Entity* field = scene->create_entity();
        auto* grid = scene->AddComponent<TacticsGrid>(field);
        grid->width = 6;
        grid->height = 4;
        scene->AddComponent<TurnControl>(field);
        tip = scene->AddComponent<ToolTip>(scene->create_entity());
        a = add("A", {1, 1}, 1);
        b = add("B", {2, 1}, 2);
    }
    ~Inspection() {
        director.reset();
        abilities::set_ability_definitions(nullptr);
        content::set_spawn_content(nullptr);
        strings_database().clear();
    }
    Character* add(const std::string& name, iVec2D cell, int faction) {
        Entity* e = scene->create_entity();
        auto* object = scene->AddComponent<TacticsObject>(e);
        object->cell = cell;
        auto* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->shown_name = utf8_to_wide(name);
        c->grid_object = object;
        c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(faction);
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        // Set up by hand above, as a fighter that has stood on the board since the battle began:
        // one still entering would hold every turn.
        c->started = true;
        return c;
    }
    // The side boxes asked for under a main box in one frame, by key.
    std::map<std::string, TooltipRequest> side_boxes(const std::function<void()>& ask) {
        tip->secondary.clear();
        tip->Show("main", TooltipRequest{});
        ask();
        std::map<std::string, TooltipRequest> out;
        for (const ToolTip::Box& box : tip->secondary)
            if (box.request.shown) out[box.request.key.substr(std::string("main|").size())] = box.request;
        return out;
    }
};

std::string text(const TooltipRequest& s, const std::string& field) {
    auto it = s.texts.find(field);
    return it == s.texts.end() ? std::string("<none>") : wide_to_utf8(it->second);
}

TEST(KeywordTooltips, OneBoxPerAbilityAndKeywordFollowingAliasesSignsAndNoneTexts) {
    Inspection t(
        "Hurt { alias Sting } Sting { alias Sore } Sore { name T_SORE tooltip T_SORE_DESC icon_frame 5 }\n"
        "Cold { name T_COLD name_stacks_neg T_WARM tooltip T_COLD_DESC tooltip_stackless T_COLD_ANY }\n"
        "Quiet { name T_Q tooltip NoNe }\n"
        "Plain { name T_PLAIN tooltip T_PLAIN_DESC }\n"
        "Burn { name T_BURN tooltip T_BURN_DESC }\n"
        "Ring1 { alias Ring2 } Ring2 { alias Ring1 name T_RING tooltip T_RING_DESC }\n",
        {{"T_ZAP", "Zap"}, {"T_ZAP_DESC", "Zaps."}, {"T_SORE", "Sore"}, {"T_SORE_DESC", "Hurts."},
         {"T_COLD", "Cold"}, {"T_WARM", "Warm"}, {"T_COLD_ANY", "Any cold."}, {"T_PLAIN", "Plain"},
         {"T_PLAIN_DESC", "Plainly."}, {"T_BURN", "Burn"}, {"T_BURN_DESC", "Burns."}, {"T_RING", "Ring"},
         {"T_RING_DESC", "Rings."}});
    const std::vector<content::KeywordEntry> entries = {
        {"Hurt", 2, false}, {"Sting", 1, false}, {"Quiet", 1, false}, {"Cold", 1, false}, {"Cold", -1, false},
        {"Zap", 0, true},   {"Plain", 1, false}, {"Burn", 3, false},  {"Zap", 0, true},   {"Ring1", 1, false}};
    const auto boxes = t.side_boxes([&] { ShowSecondaryKeywordTooltips(*t.tip, entries, nullptr, 0.5); });
    struct Want {
        const char* key;
        const char* clip;
        const char* title;
        const char* desc;
        int32_t frame;
    };
    // The ability first; the two names of one keyword give one box; "none" takes no number; the
    // negative entry titles its second box by its own field; no icon and no icon_frame is 999.
    const Want wants[] = {
        {"kw_tooltip_1", "AuxAbilityTooltip", "Zap", "Zaps.", -2},
        {"kw_tooltip_2", "KeywordTooltip", "Sore", "Hurts.", 4},
        {"kw_tooltip_3", "KeywordTooltip", "Cold", "Any cold.", 999},
        {"kw_tooltip_4", "KeywordTooltip", "Warm", "Any cold.", 999},
        {"kw_tooltip_5", "KeywordTooltip", "Plain", "Plainly.", 999},
        {"kw_tooltip_6", "KeywordTooltip", "Burn", "Burns.", 2},
        {"kw_tooltip_7", "KeywordTooltip", "Ring", "Rings.", 999},
    };
    ASSERT_EQ(boxes.size(), std::size(wants));
    for (const Want& w : wants) {
        SCOPED_TRACE(w.key);
        ASSERT_TRUE(boxes.count(w.key));
        const TooltipRequest& s = boxes.at(w.key);
        EXPECT_EQ(s.clip, w.clip);
        EXPECT_EQ(text(s, "itemname"), w.title);
        EXPECT_EQ(text(s, "desc"), w.desc);
        EXPECT_DOUBLE_EQ(s.show_delay, 0.5);
        if (w.frame != -2) { EXPECT_EQ(s.frames.at("status"), w.frame); }
    }
    EXPECT_TRUE(bool(boxes.at("kw_tooltip_1").on_create));
}

TEST(StatusTooltips, EachStatusTakesTheTextItsStacksAndApplierCallForAndAliasesAndElitesAreFollowed) {
    Inspection t(
        "Burn { name T_BURN tooltip T_BURN_DESC tooltip_stacks_singular T_BURN_ONE tooltip_stacks_pos T_BURN_POS }\n"
        "Weakness { alias Weak2 } Weak2 { name T_WEAK tooltip T_WEAK_DESC tooltip_reference_applier T_WEAK_BY\n"
        "  name_reference_applier T_WEAK_BY_NAME }\n"
        "Fear { name T_FEAR tooltip None }\n"
        "EliteBuff_Tough { alias EB2 } EB2 { alias EB3 } EB3 { name T_EB tooltip T_EB_DESC }\n",
        {{"T_BURN", "Burn"}, {"T_BURN_DESC", "Burns."}, {"T_BURN_ONE", "Burns once."}, {"T_BURN_POS", "Burns {stacks} times."},
         {"T_WEAK", "Weak"}, {"T_WEAK_DESC", "Weaker."}, {"T_WEAK_BY", "Weakened by {applier}."}, {"T_WEAK_BY_NAME", "Weakened"},
         {"T_FEAR", "Fear"}, {"T_EB", "Tough"}, {"T_EB_DESC", "Tougher."}});
    ASSERT_NE(apply_status("Burn", t.b, 1, nullptr, nullptr, nullptr, false, false), nullptr);
    ASSERT_NE(apply_status("Weakness", t.b, 2, nullptr, t.a, nullptr, false, false), nullptr);
    ASSERT_NE(apply_status("Fear", t.b, 1, nullptr, nullptr, nullptr, false, false), nullptr);
    t.b->elite_buffs = {"Tough"};
    const auto find = [](const std::map<std::string, TooltipRequest>& boxes, const std::string& start) -> const TooltipRequest* {
        for (const auto& [key, request] : boxes)
            if (key.rfind(start, 0) == 0) return &request;
        return nullptr;
    };
    auto boxes = t.side_boxes([&] { do_status_tooltips(*t.b, *t.tip); });
    // Burn, Weakness and the elite buff; Fear's description is "None".
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_TRUE(boxes.count("status_tooltip_EB30"));
    EXPECT_EQ(text(boxes.at("status_tooltip_EB30"), "itemname"), "Tough");
    EXPECT_EQ(boxes.at("status_tooltip_EB30").frames.at("status"), 39);
    const TooltipRequest* burn = find(boxes, "status_tooltip_Burn");
    ASSERT_NE(burn, nullptr);
    EXPECT_EQ(burn->clip, "StatusTooltip");
    // One stack: the positive text comes after the singular one and wins.
    EXPECT_EQ(text(*burn, "desc"), "Burns 1 times.");
    const TooltipRequest* weak = find(boxes, "status_tooltip_Weak2");
    ASSERT_NE(weak, nullptr);
    EXPECT_EQ(text(*weak, "itemname"), "Weakened");
    EXPECT_EQ(text(*weak, "desc"), "Weakened by A.");
    EXPECT_EQ(text(*weak, "stacks"), "2");
    // Once the applier is gone the plain texts come back.
    t.a->destroy_entity();
    t.tip->main.request.shown = false;
    t.tip->secondary.clear();
    FixedStepper(*t.director).step(1);
    boxes = t.side_boxes([&] { do_status_tooltips(*t.b, *t.tip); });
    weak = find(boxes, "status_tooltip_Weak2");
    ASSERT_NE(weak, nullptr);
    EXPECT_EQ(text(*weak, "itemname"), "Weak");
    EXPECT_EQ(text(*weak, "desc"), "Weaker.");
}

TEST(CharacterTooltip, TheBoxFollowsTheCharactersKindSideAndWeightAndShowsItsStats) {
    Inspection t("", {{"T_DESC", "A {SpawnedBy} thing."}, {"NO_CHARACTER_NAME", "nobody's"}});
    struct Case {
        const char* type;
        const char* faction;
        bool mana;
        const char* clip;
        int32_t icon;
    };
    const Case cases[] = {
        {"cat", "allies", true, "CharacterTooltip", 0},
        {"small", "enemies", false, "LightweightCharacterTooltip_Enemy", 1},
        {"boss", "enemies", true, "CharacterTooltip_Enemy", 2},
        {"normal", "allies", false, "LightweightCharacterTooltip", 3},
        {"normal", "birds", false, "LightweightCharacterTooltip_Neutral", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.faction);
        RukObject data = RukObject::load_from_text(std::string("type ") + c.type);
        Character* who = t.add("Who", {4, 2}, Faction::StrToFaction(c.faction));
        who->definition = &data;
        who->mana_matters = c.mana;
        who->stats = {1, 2, 3, 4, 5, 6, 7};
        who->health = 4;
        who->max_health = 9;
        who->tooltip = "T_DESC";
        const TooltipRequest request = character_tooltip(*who);
        EXPECT_EQ(request.clip, c.clip);
        EXPECT_EQ(request.frames.at("allyicon"), c.icon);
        EXPECT_EQ(text(request, "strength"), "1");
        EXPECT_EQ(text(request, "speed"), "5");
        EXPECT_EQ(text(request, "charisma"), "6");
        EXPECT_EQ(text(request, "hp"), "4/9");
        EXPECT_EQ(text(request, "desc"), "A nobody's thing.");
        EXPECT_DOUBLE_EQ(request.show_delay, 1.0);
        who->definition = &RukObject::shared_null;
        who->destroy_entity();
    }
    // An object that takes no turns shows only its name and description.
    RukObject crate = RukObject::load_from_text("type object");
    t.b->definition = &crate;
    t.b->inanimate = true;
    EXPECT_EQ(character_tooltip(*t.b).clip, "ObjectTooltip");
    t.b->definition = &RukObject::shared_null;
}

TEST(CharacterTooltip, APartnersNameFillsItsPlaceAndAnAlliedCatsBoxGoesWithItsCat) {
    Inspection t("", {{"T_PAIR", "Fights beside {buddyname}."}});
    t.b->tooltip = "T_PAIR";
    t.b->shown_name = u"Moss";
    auto* buddy = t.scene->AddComponent<passives::Buddy>(t.a->entity);
    ASSERT_NE(buddy, nullptr);
    buddy->buddy = PooledHandle<Character>(t.b);
    t.a->tooltip = "T_PAIR";
    EXPECT_EQ(text(character_tooltip(*t.a), "desc"), "Fights beside Moss.");
    // A cat of the player's: the box belongs to its cat parts; a thing it made belongs to the cat.
    RukObject data = RukObject::load_from_text("type cat");
    cats::CatData cat;
    t.a->definition = &data;
    t.a->is_player_cat = true;
    t.a->cat = &cat;
    auto* parts = t.scene->AddComponent<cats::CatParts>(t.a->entity);
    ASSERT_NE(parts, nullptr);
    t.a->cat_parts = parts;
    const TooltipRequest own = character_tooltip(*t.a);
    EXPECT_TRUE(own.has_owner);
    EXPECT_EQ(own.owner.get(), parts);
    Character* made = t.add("Made", {3, 2}, 1);
    made->definition = &data;
    made->spawner = PooledHandle<Character>(t.a);
    const TooltipRequest theirs = character_tooltip(*made);
    EXPECT_TRUE(theirs.has_owner);
    EXPECT_EQ(theirs.owner.get(), t.a);
    // An enemy's box belongs to nobody.
    made->faction = 2;
    EXPECT_FALSE(character_tooltip(*made).has_owner);
    t.a->cat_parts = nullptr;
    t.a->cat = nullptr;
    t.a->definition = &RukObject::shared_null;
    made->definition = &RukObject::shared_null;
}

// The player's box size: every box is drawn at it and measured at it, held on screen by its
// scaled size, and the side boxes stand beside it by its scaled width.
TEST(TooltipScale, TheSettingSizesTheBoxesAndTheirPlacesFollowIt) {
    double unscaled_width = 0.0;
    for (const double scale : {1.0, 1.5}) {
        Inspection t("");
        SettingsFile settings;
        settings.save_enabled = false;
        settings.values["ui_tooltip_scale"] = std::to_string(scale);
        t.director->context.settings = &settings;
        TooltipRequest main;
        main.clip = "ObjectTooltip";
        // Asked for at the right edge of the screen, the middle of its bottom at the point.
        main.anchor = 8;
        main.anchor_x = 1270.0;
        main.anchor_y = 700.0;
        main.texts["desc"] = u"A patch of tall grass.";
        TooltipRequest side = main;
        t.tip->Show("main", main);
        t.tip->ShowSecondary("side", side);
        t.tip->late_update();
        Renderer* box = t.tip->main.renderer.get();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->transform, nullptr);
        EXPECT_DOUBLE_EQ(box->transform->scale.x, scale);
        EXPECT_DOUBLE_EQ(box->transform->scale.y, scale);
        const TipRect at = t.tip->main.bounds(*t.tip);
        if (scale == 1.0) unscaled_width = at[1] - at[0];
        EXPECT_NEAR(at[1] - at[0], unscaled_width * scale, 1e-3) << scale;
        EXPECT_GT(unscaled_width, 300.0);
        // Pushed back inside the screen by the whole clip.
        EXPECT_LE(at[1], 1280.0 + 1e-3) << scale;
        EXPECT_GT(at[1], 1270.0) << scale;
        ASSERT_EQ(t.tip->secondary.size(), 1u);
        Renderer* beside = t.tip->secondary[0].renderer.get();
        ASSERT_NE(beside, nullptr);
        EXPECT_DOUBLE_EQ(beside->transform->scale.x, scale);
        // No room on the right, none under it: the side box stands left of the main one, its top
        // level with the main box's.
        const TipRect side_at = t.tip->secondary[0].bounds(*t.tip);
        EXPECT_NEAR(side_at[1], at[0], 1e-3) << scale;
        EXPECT_NEAR(side_at[2], at[2], 1e-3) << scale;
        t.director->context.settings = nullptr;
    }
}

// Side boxes stand in columns as tall as the screen, beside the main box: on its right when there
// is room, else one column under it when it allows that and the column fits there, else to the
// left of everything placed; a column that would leave the screen's foot is lifted.
TEST(TooltipColumns, SideBoxesGoRightUnderOrLeftOfTheMainBoxInColumnsAsTallAsTheScreen) {
    struct Case {
        double anchor_x, anchor_y;
        bool allow_below;
        int boxes;
        const char* place;
        // Where the boxes that the first column cannot hold go.
        const char* rest;
    };
    const Case cases[] = {{300.0, 300.0, true, 2, "right", ""},     {1270.0, 200.0, true, 2, "below", ""},
                          {1270.0, 200.0, false, 2, "left", ""},    {1270.0, 700.0, true, 2, "left", ""},
                          {1270.0, 200.0, false, 7, "left", "left"}, {1270.0, 200.0, true, 7, "left", "below"}};
    for (const Case& c : cases) {
        Inspection t("");
        TooltipRequest main;
        main.clip = "ObjectTooltip";
        main.anchor = 8;
        main.anchor_x = c.anchor_x;
        main.anchor_y = c.anchor_y;
        main.allow_below = c.allow_below;
        t.tip->Show("main", main);
        TooltipRequest side;
        side.clip = "ObjectTooltip";
        for (int i = 0; i < c.boxes; ++i) t.tip->ShowSecondary("s" + std::to_string(i), side);
        t.tip->late_update();
        ASSERT_NE(t.tip->main.renderer.get(), nullptr);
        ASSERT_EQ(t.tip->secondary.size(), size_t(c.boxes));
        const std::string what = std::string(c.place) + " " + std::to_string(c.anchor_y) + " " + std::to_string(c.boxes);
        const TipRect m = t.tip->main.bounds(*t.tip);
        std::vector<TipRect> at;
        for (ToolTip::Box& b : t.tip->secondary) at.push_back(b.bounds(*t.tip));
        const double h = at[0][3] - at[0][2];
        ASSERT_GT(h, 50.0) << what;
        // As many as the screen's height holds stand in the first column, one under the other.
        const size_t per_column = std::min(size_t(c.boxes), size_t(720.0 / h));
        for (size_t i = 1; i < per_column; ++i) {
            EXPECT_NEAR(at[i][0], at[0][0], 1e-3) << what << " box " << i;
            EXPECT_NEAR(at[i][2], at[i - 1][3], 1e-3) << what << " box " << i;
        }
        const std::string place = c.place;
        if (place == "right") {
            EXPECT_NEAR(at[0][0], m[1], 1e-3) << what;
            EXPECT_NEAR(at[0][2], m[2], 1e-3) << what;
        } else if (place == "below") {
            EXPECT_NEAR(at[0][0], m[0], 1e-3) << what;
            EXPECT_NEAR(at[0][2], m[3], 1e-3) << what;
        } else {
            EXPECT_NEAR(at[0][1], m[0], 1e-3) << what;
        }
        // Never below the screen's foot: a column that would be is lifted until it meets it.
        EXPECT_LE(at[per_column - 1][3], 720.0 + 1e-3) << what;
        if (m[2] + per_column * h > 720.0) {
            EXPECT_NEAR(at[per_column - 1][3], 720.0, 1e-3) << what;
        } else if (place != "below") {
            EXPECT_NEAR(at[0][2], m[2], 1e-3) << what;
        }
        // The rest start a column of their own: under the main box when no column went there
        // yet, else left of everything placed so far.
        ASSERT_EQ(per_column < size_t(c.boxes), std::string(c.rest) != "") << what;
        if (std::string(c.rest) == "left") {
            double leftmost = m[0];
            for (size_t i = 0; i < per_column; ++i) leftmost = std::min(leftmost, at[i][0]);
            EXPECT_NEAR(at[per_column][1], leftmost, 1e-3) << what;
        } else if (std::string(c.rest) == "below") {
            EXPECT_NEAR(at[per_column][0], m[0], 1e-3) << what;
            EXPECT_NEAR(at[per_column][2], m[3], 1e-3) << what;
        }
    }
}

// The back of a box is the board that fits its text: a longer description takes a taller board
// (an earlier frame of "autoscale_bg"), whose foot lies below the text; the box grows downward,
// its top staying with the title, and the main box's foot stays at the point it was asked for.
TEST(TooltipBack, TheBoardFitsTheTextAndTheBoxGrowsDownwardFromItsTitle) {
    struct Case {
        int lines;
    };
    const Case cases[] = {{0}, {2}, {6}, {12}, {30}};
    int last_frame = 1 << 20;
    double last_height = 0.0;
    for (const Case& c : cases) {
        Inspection t("");
        TooltipRequest main;
        main.clip = "ObjectTooltip";
        main.anchor = 8;
        main.anchor_x = 640.0;
        main.anchor_y = 700.0;
        main.texts["itemname"] = u"Tall grass";
        std::u16string desc;
        for (int i = 0; i < c.lines; ++i) desc += (i ? u"\n" : u"") + std::u16string(u"Line ") + utf8_to_wide(std::to_string(i));
        main.texts["desc"] = desc;
        t.tip->Show("main", main);
        t.tip->late_update();
        Renderer* box = t.tip->main.renderer.get();
        ASSERT_NE(box, nullptr);
        auto* back = dynamic_cast<swf::MovieClip*>(box->get_child_by_path("autoscale_bg"));
        ASSERT_NE(back, nullptr);
        auto* text_box = dynamic_cast<swf::DynamicTextBox*>(box->find_child("desc"));
        ASSERT_NE(text_box, nullptr);
        const TipRect at = t.tip->main.bounds(*t.tip);
        const double height = at[3] - at[2];
        if (c.lines <= 6) {
            // Each board holds its text: the text's foot lies inside the back.
            const swf::Rect text = text_box->visibleBounds();
            EXPECT_LT(box->transform->position.y + text.ymax, at[3]) << c.lines;
            EXPECT_GT(box->transform->position.y + text.ymin, at[2]) << c.lines;
        }
        EXPECT_LE(back->current_frame, last_frame) << c.lines << " lines";
        EXPECT_GE(height, last_height) << c.lines << " lines";
        if (c.lines == 0) { EXPECT_EQ(back->current_frame, back->frameCount() - 1) << "the shortest board for a title alone"; }
        if (c.lines == 6) { EXPECT_GT(height, last_height + 30.0) << "a taller board for more text"; }
        if (c.lines == 30) { EXPECT_EQ(back->current_frame, 0) << "the tallest board for the longest text"; }
        // The foot of the box on the point (at size one the anchor is exact), unless the text
        // runs past the tallest board: the whole clip is then held on screen.
        if (c.lines <= 12) {
            EXPECT_NEAR(at[3], 700.0, 1e-3) << c.lines;
        } else {
            EXPECT_LT(at[3], 700.0) << c.lines;
            EXPECT_GE(at[2], 0.0) << c.lines;
        }
        EXPECT_NEAR((at[0] + at[1]) / 2.0, 640.0, 1e-3) << c.lines;
        // The margins that mark each board's text are never drawn.
        auto* container = dynamic_cast<swf::DisplayObjectContainer*>(back);
        ASSERT_NE(container, nullptr);
        if (swf::DisplayObject* margin = container->findChild("margin")) { EXPECT_FALSE(margin->drawn()); }
        last_frame = back->current_frame;
        last_height = height;
    }
    // Measured once for the clip, each frame's threshold falling with the frame.
    const std::vector<double>& thresholds = ToolTip::background_thresholds().at("ObjectTooltip");
    EXPECT_GT(thresholds.size(), 3u);
    EXPECT_TRUE(std::is_sorted(thresholds.rbegin(), thresholds.rend()));
}

// A box asked for with "None" draws nothing: its margins alone make the rectangle beside which the
// side boxes stand.
TEST(TooltipColumns, ABoxOfNothingIsItsMarginsAroundThePoint) {
    Inspection t("");
    TooltipRequest none;
    none.clip = "None";
    none.margin_x = 100.0;
    none.anchor_x = 400.0;
    none.anchor_y = 300.0;
    t.tip->Show("empty", none);
    TooltipRequest side;
    side.clip = "ObjectTooltip";
    t.tip->ShowSecondary("kw", side);
    t.tip->late_update();
    const TipRect m = t.tip->main.bounds(*t.tip);
    EXPECT_NEAR(m[0], 300.0, 1e-3);
    EXPECT_NEAR(m[1], 500.0, 1e-3);
    ASSERT_EQ(t.tip->secondary.size(), 1u);
    const TipRect side_at = t.tip->secondary[0].bounds(*t.tip);
    EXPECT_NEAR(side_at[0], 500.0, 1e-3);
    EXPECT_NEAR(side_at[2], 300.0, 1e-3);
}

// A champion's name in its box shows the crown (an elite's the star) its markup names, then the
// name, never the markup's text.
TEST(CharacterTooltip, AChampionsNameShowsItsRanksImageNotItsMarkup) {
    const swf::TextServices saved = swf::text_services();
    swf::text_services().find_symbol = [](const std::string& name) -> swf::SWFTag* {
        swf::SWF& icons = art_shell::drawn_demo_swf("swfs/extras.swf");
        const auto found = icons.dictionary.symbol_classes.find(name);
        return found == icons.dictionary.symbol_classes.end() ? nullptr : icons.dictionary.get_character(uint32_t(found->second));
    };
    swf::clear_inline_image_widths();
    for (const auto& [elites, icon] : {std::pair{0, "FontIcon_champion"}, std::pair{2, "FontIcon_elite"}}) {
        SCOPED_TRACE(icon);
        Inspection t("", {{"T_RAT", "Rat"}});
        RukObject data = RukObject::load_from_text("type normal");
        Character* rat = t.b;
        rat->definition = &data;
        rat->max_health = rat->health = 9;
        rat->display_name = "T_RAT";
        rat->is_champion = true;
        rat->elite_buff_count = elites;
        rat->RefreshDisplayName();
        show_inspection_tooltips(*t.tip, *t.tip, rat, true, rat->position());
        ASSERT_TRUE(t.tip->main.request.shown);
        t.tip->main.request.show_delay = 0.0;
        t.tip->late_update();
        ASSERT_NE(t.tip->main.renderer.get(), nullptr);
        auto* box = dynamic_cast<swf::DynamicTextBox*>(t.tip->main.renderer.get()->find_child("itemname"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->markup) << wide_to_utf8(box->text);
        const auto [images, words] = test::markup_chunks(*box);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->symbol, swf::text_services().find_symbol(icon));
        EXPECT_NE(images[0]->symbol, nullptr) << "the demo's art has the image";
        EXPECT_EQ(words.find(u'['), std::u16string::npos) << "no markup shows as text: " << wide_to_utf8(words);
        EXPECT_NE(words.find(u"Rat"), std::u16string::npos) << wide_to_utf8(words);
        rat->definition = &RukObject::shared_null;
    }
    swf::text_services() = saved;
}

// The box of a character under the pointer opens beside its cell and the character standing
// there, on the side with more room, never over them, and stays on the screen.
TEST(CharacterTooltip, TheBoxOpensBesideTheAimedCellAndItsCharacterNeverOverThem) {
    int on_the_right = 0, on_the_left = 0;
    for (const iVec2D cell : {iVec2D{0, 3}, iVec2D{0, 0}, iVec2D{5, 0}, iVec2D{5, 3}, iVec2D{2, 1}}) {
        SCOPED_TRACE("cell " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        Inspection t("", {{"T_DESC", "A thing."}});
        Camera* camera = t.scene->AddComponent<Camera>(t.scene->create_entity());
        camera->set_main();
        RukObject data = RukObject::load_from_text("type normal");
        Character* who = t.add("Who", cell, 2);
        who->definition = &data;
        who->tooltip = "T_DESC";
        who->max_health = who->health = 9;
        show_inspection_tooltips(*t.tip, *t.tip, who, true, cell);
        ASSERT_TRUE(t.tip->main.request.shown);
        t.tip->main.request.show_delay = 0.0;
        t.tip->late_update();
        ASSERT_NE(t.tip->main.renderer.get(), nullptr);
        const TipRect box = t.tip->main.bounds(*t.tip);
        // The cell's four corners and the point above the character where its icons float.
        std::vector<Vec2D> marks;
        for (double dx : {0.0, 1.0})
            for (double dz : {0.0, 1.0}) marks.push_back(camera->world_to_screen(iso_project({cell.x + dx, 0.0, cell.y + dz})));
        marks.push_back(camera->world_to_screen(iso_project(who->FloaterAnchorPosition())));
        double left = 1e9, right = -1e9;
        for (const Vec2D& m : marks) {
            left = std::min(left, m.x);
            right = std::max(right, m.x);
        }
        const std::string where = "box " + std::to_string(box[0]) + ".." + std::to_string(box[1]) + ", cell " +
                                  std::to_string(left) + ".." + std::to_string(right);
        // On the side of the screen with more room.
        if (left + right < 1280.0) {
            EXPECT_GT(box[0], right) << where;
            ++on_the_right;
        } else {
            EXPECT_LT(box[1], left) << where;
            ++on_the_left;
        }
        EXPECT_GE(box[0], 0.0);
        EXPECT_LE(box[1], 1280.0);
        EXPECT_GE(box[2], 0.0);
        EXPECT_LE(box[3], 720.0);
        who->definition = &RukObject::shared_null;
    }
    EXPECT_GT(on_the_right, 0);
    EXPECT_GT(on_the_left, 0);
}

// Over a cell where no character stands, the tile's box alone opens beside the cell, on the side
// with more room, never over it.
TEST(CharacterTooltip, ATilesBoxAloneOpensBesideTheAimedCellNeverOverIt) {
    int on_the_right = 0, on_the_left = 0;
    for (const iVec2D cell : {iVec2D{0, 3}, iVec2D{0, 0}, iVec2D{5, 0}, iVec2D{5, 3}, iVec2D{3, 2}}) {
        SCOPED_TRACE("cell " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        Inspection t("", {{"T_GRASS", "Grass"}, {"T_GRASS_DESC", "Soft underfoot."}});
        Camera* camera = t.scene->AddComponent<Camera>(t.scene->create_entity());
        camera->set_main();
        auto* grass = t.scene->AddComponent<TacticsTile>(t.scene->create_entity());
        grass->init("");
        grass->object->grid = t.tip->FindSceneComponent<TacticsGrid>();
        grass->name_key = "T_GRASS";
        grass->desc_key = "T_GRASS_DESC";
        grass->object->Move(cell, true, false);
        show_inspection_tooltips(*t.tip, *t.tip, nullptr, true, cell);
        ASSERT_TRUE(t.tip->main.request.shown);
        EXPECT_EQ(t.tip->main.request.clip, "ObjectTooltip");
        EXPECT_TRUE(t.tip->secondary.empty()) << "the tile's box is the only one";
        t.tip->main.request.show_delay = 0.0;
        t.tip->late_update();
        ASSERT_NE(t.tip->main.renderer.get(), nullptr);
        const TipRect box = t.tip->main.bounds(*t.tip);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (double dx : {0.0, 1.0})
            for (double dz : {0.0, 1.0}) {
                const Vec2D m = camera->world_to_screen(iso_project({cell.x + dx, 0.0, cell.y + dz}));
                left = std::min(left, m.x);
                right = std::max(right, m.x);
                top = std::min(top, m.y);
                bottom = std::max(bottom, m.y);
            }
        const std::string where = "box " + std::to_string(box[0]) + ".." + std::to_string(box[1]) + " x " +
                                  std::to_string(box[2]) + ".." + std::to_string(box[3]) + ", cell " +
                                  std::to_string(left) + ".." + std::to_string(right);
        if (left + right < 1280.0) {
            EXPECT_GT(box[0], right) << where;
            ++on_the_right;
        } else {
            EXPECT_LT(box[1], left) << where;
            ++on_the_left;
        }
        // Level with the cell, and on the screen.
        EXPECT_LT(box[2], bottom) << where;
        EXPECT_GT(box[3], top) << where;
        EXPECT_GE(box[0], 0.0);
        EXPECT_LE(box[1], 1280.0);
        EXPECT_GE(box[2], 0.0);
        EXPECT_LE(box[3], 720.0);
    }
    EXPECT_GT(on_the_right, 0);
    EXPECT_GT(on_the_left, 0);
}

// The side boxes beside a character's box (its statuses', keywords', its tile's) keep clear of
// the cell and the character as the main box does: beside the main box where it opened right of
// the cell, beyond the cell where it opened left of it, and, with no room there, under the main
// box or left of everything; a column that would leave the screen there comes back on it, still
// clear of the cell, and a few boxes find a place that covers none of the main box.
TEST(CharacterTooltip, TheSideBoxesNeverStandOverTheAimedCellOrItsCharacter) {
    struct Case {
        iVec2D cell;
        int boxes;
    };
    const Case cases[] = {{{0, 3}, 1},  {{0, 3}, 6},  {{5, 0}, 1}, {{5, 3}, 1}, {{5, 3}, 3},
                          {{5, 3}, 6},  {{3, 2}, 2},  {{5, 3}, 12}, {{5, 0}, 12}, {{0, 3}, 12}};
    int left_of_cell = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell.x) + "," + std::to_string(c.cell.y) + ", " + std::to_string(c.boxes) +
                     " side boxes");
        Inspection t("", {{"T_DESC", "A thing."}, {"T_SIDE", "Line one\nLine two\nLine three"}});
        Camera* camera = t.scene->AddComponent<Camera>(t.scene->create_entity());
        camera->set_main();
        RukObject data = RukObject::load_from_text("type normal");
        Character* who = t.add("Who", c.cell, 2);
        who->definition = &data;
        who->tooltip = "T_DESC";
        who->max_health = who->health = 9;
        for (int frame = 0; frame < 3; ++frame) {
            show_inspection_tooltips(*t.tip, *t.tip, who, true, c.cell);
            t.tip->main.request.show_delay = 0.0;
            for (int k = 0; k < c.boxes; ++k) {
                TooltipRequest side;
                side.clip = "ObjectTooltip";
                side.texts["itemname"] = u"Side";
                side.texts["desc"] = u"Line one\nLine two\nLine three\nLine four";
                t.tip->ShowSecondary("side" + std::to_string(k), side);
            }
            t.tip->late_update();
        }
        ASSERT_EQ(t.tip->secondary.size(), size_t(c.boxes));
        std::vector<Vec2D> marks;
        for (double dx : {0.0, 1.0})
            for (double dz : {0.0, 1.0}) marks.push_back(camera->world_to_screen(iso_project({c.cell.x + dx, 0.0, c.cell.y + dz})));
        marks.push_back(camera->world_to_screen(iso_project(who->FloaterAnchorPosition())));
        TipRect cell{1e9, -1e9, 0, 0};
        for (const Vec2D& m : marks) cell = {std::min(cell[0], m.x), std::max(cell[1], m.x), 0, 0};
        const TipRect main = t.tip->main.bounds(*t.tip);
        if (main[1] < cell[0]) ++left_of_cell;
        for (ToolTip::Box& box : t.tip->secondary) {
            ASSERT_NE(box.renderer.get(), nullptr) << box.request.key;
            const TipRect r = box.bounds(*t.tip);
            // Wholly left or right of the cell and what stands on it: the columns stand side by
            // side, and one under the main box stands in the main box's own stretch.
            EXPECT_TRUE(r[1] <= cell[0] + 1e-6 || r[0] >= cell[1] - 1e-6)
                << box.request.key << " at " << r[0] << ".." << r[1] << ", the cell at " << cell[0] << ".." << cell[1];
            // A few boxes find room without covering the main box.
            if (c.boxes <= 3) {
                EXPECT_TRUE(r[1] <= main[0] + 1e-6 || r[0] >= main[1] - 1e-6 || r[3] <= main[2] + 1e-6 || r[2] >= main[3] - 1e-6)
                    << box.request.key << " at " << r[0] << ".." << r[1] << " x " << r[2] << ".." << r[3];
            }
            // And wholly on the screen, however many columns the boxes make.
            EXPECT_GE(r[0], -1e-6) << box.request.key;
            EXPECT_LE(r[1], 1280.0 + 1e-6) << box.request.key;
            EXPECT_GE(r[2], -1e-6) << box.request.key;
            EXPECT_LE(r[3], 720.0 + 1e-6) << box.request.key;
        }
        who->definition = &RukObject::shared_null;
    }
    EXPECT_GE(left_of_cell, 3) << "the cases where the main box opened left of the cell";
}

TEST(TacticalView, AMarkersStateFollowsTheHealthLeft) {
    Inspection t("");
    struct Case {
        int32_t health, max, weak;
        bool dead;
        const char* state;
        int32_t shield = 0;
        bool shield_keeps_alive = false;
    };
    // A shield counts only where it keeps its bearer alive at no health.
    const Case cases[] = {{12, 12, 4, false, "living"}, {7, 12, 4, false, "living"}, {6, 12, 4, false, "half"},
                          {5, 12, 4, false, "half"},    {4, 12, 4, false, "weak"},   {0, 12, 4, true, "dead"},
                          {9, 9, 9, false, "weak"},     {4, 12, 4, false, "half", 2, true},
                          {4, 12, 4, false, "weak", 2, false}};
    for (const Case& c : cases) {
        t.b->health = c.health;
        t.b->max_health = c.max;
        t.b->weak_threshold = c.weak;
        t.b->dead = c.dead;
        t.b->shield = c.shield;
        t.b->shields_keep_alive = c.shield_keeps_alive;
        EXPECT_EQ(tactical_view_state(*t.b), c.state) << c.health << "/" << c.max << " shield " << c.shield;
    }
    t.b->dead = false;
    t.b->shield = 0;
    t.b->shields_keep_alive = false;
}

TEST(CurrentTurnMarker, TheTurnWaitsWhileTheMarkerFliesToTheNextFighter) {
    Inspection t("");
    CombatEffectPresentation view;
    t.director->set_presentation(&view);
    auto* control = static_cast<TurnControl*>(t.scene->first_of_type(TurnControl::kTypeId));
    ASSERT_NE(control, nullptr);
    control->start_delay = -1.0;
    ASSERT_FALSE(control->IsBusy());
    auto* marker = t.scene->AddComponent<CurrentTurnIndicator>(t.scene->create_entity());
    // The first turn's fighter gets the marker at once.
    control->current_character = t.b;
    marker->late_update();
    EXPECT_FALSE(marker->IsBusy());
    control->current_character = t.a;
    marker->late_update();
    EXPECT_TRUE(marker->IsBusy());
    EXPECT_TRUE(control->IsBusy()) << "the marker has just set off";
    for (int i = 0; i < 60 && marker->IsBusy(); ++i) marker->late_update();
    EXPECT_FALSE(marker->IsBusy());
    EXPECT_FALSE(control->IsBusy()) << "arrived, the turn goes on";
    // A marker gone while flying holds nothing.
    control->current_character = t.b;
    marker->late_update();
    EXPECT_TRUE(control->IsBusy());
    marker->destroy_entity();
    t.scene->destroy_component(marker, true);
    EXPECT_FALSE(turn_indicator_travelling());
    t.director->set_presentation(nullptr);
}

// While the fighter whose turn it is lets a primed ability go, the marker drops behind it, onto
// the layer under the characters, in its plain look; afterwards it stands in front again.
TEST(CurrentTurnMarker, WhileAPrimedAbilityGoesOffTheMarkerStandsBehindItsFighterInItsPlainLook) {
    Inspection t("");
    CombatEffectPresentation view;
    t.director->set_presentation(&view);
    auto* control = static_cast<TurnControl*>(t.scene->first_of_type(TurnControl::kTypeId));
    ASSERT_NE(control, nullptr);
    control->start_delay = -1.0;
    auto* marker = t.scene->AddComponent<CurrentTurnIndicator>(t.scene->create_entity());
    ASSERT_NE(marker, nullptr);
    control->current_character = t.a;
    for (int i = 0; i < 60; ++i) marker->late_update();
    Ability primed(t.a, "Zap");
    const struct {
        bool casting, releasing;
        int32_t layer;
        bool behind;
    } cases[] = {{false, false, 35, false}, {true, false, 35, false}, {true, true, 25, true}, {false, true, 35, false}};
    for (const auto& c : cases) {
        t.a->casting = c.casting ? &primed : nullptr;
        t.a->releasing_primed = c.releasing;
        marker->late_update();
        EXPECT_EQ(marker->renderer->layer, c.layer) << c.casting << c.releasing;
        // The viewer looks along (1, -1, 1) of the board: toward it is down x and z.
        const double toward_viewer = -(marker->renderer->depth_offset.x + marker->renderer->depth_offset.z);
        EXPECT_EQ(toward_viewer < 0.0, c.behind) << c.casting << c.releasing;
        ASSERT_NE(marker->animator, nullptr);
        if (c.behind) { EXPECT_EQ(marker->animator->requested.state, 0) << "its plain look"; }
    }
    t.a->casting = nullptr;
    t.a->releasing_primed = false;
    t.director->set_presentation(nullptr);
}

// Arrived over its fighter, the marker takes the fighter's side's look only once the fighter's
// own animations have played: after a primed ability went off (the plain look), it stays plain
// while the cast still plays out, and turns when the fighter's queue is done.
TEST(CurrentTurnMarker, ArrivedTheMarkerTakesItsFightersLookOnlyOnceTheFightersAnimationsHavePlayed) {
    Inspection t("");
    CombatEffectPresentation view;
    t.director->set_presentation(&view);
    auto* control = static_cast<TurnControl*>(t.scene->first_of_type(TurnControl::kTypeId));
    ASSERT_NE(control, nullptr);
    control->start_delay = -1.0;
    auto* marker = t.scene->AddComponent<CurrentTurnIndicator>(t.scene->create_entity());
    ASSERT_NE(marker, nullptr);
    control->current_character = t.a;
    for (int i = 0; i < 60; ++i) marker->late_update();
    ASSERT_NE(marker->animator, nullptr);
    ASSERT_EQ(marker->animator->requested.state, CurrentTurnIndicator::kAlly);
    Ability primed(t.a, "Zap");
    const struct {
        const char* what;
        bool releasing, busy;
        int32_t look;
    } steps[] = {
        {"the primed ability goes off", true, true, CurrentTurnIndicator::kDot},
        {"its cast still plays", false, true, CurrentTurnIndicator::kDot},
        {"the fighter's queue is done", false, false, CurrentTurnIndicator::kAlly},
        {"a later animation of the fighter's keeps the look", false, true, CurrentTurnIndicator::kAlly},
    };
    for (const auto& s : steps) {
        t.a->casting = s.releasing ? &primed : nullptr;
        t.a->releasing_primed = s.releasing;
        if (s.busy && !t.a->combat_animation_queue->IsBusy()) t.a->combat_animation_queue->QueueDelay(10.0, {});
        if (!s.busy) t.a->combat_animation_queue->CancelQueued(true);
        ASSERT_EQ(t.a->combat_animation_queue->IsBusy(), s.busy) << s.what;
        marker->late_update();
        EXPECT_EQ(marker->animator->requested.state, s.look) << s.what;
    }
    t.a->casting = nullptr;
    t.a->releasing_primed = false;
    t.director->set_presentation(nullptr);
}

TEST(CurrentTurnMarker, TheMarkerEasesToTheNextFighterTakingItsLookHalfwayWithATrailOnlyInFlight) {
    Inspection t("");
    CombatEffectPresentation view;
    t.director->set_presentation(&view);
    auto* control = static_cast<TurnControl*>(t.scene->first_of_type(TurnControl::kTypeId));
    ASSERT_NE(control, nullptr);
    auto* marker = t.scene->AddComponent<CurrentTurnIndicator>(t.scene->create_entity());
    const auto frame = [&] {
        marker->late_update();
        marker->prerender();
    };
    // The look asked of the animator (it shows it at the next frame).
    const auto look = [&] { return marker->animator ? marker->animator->requested.state : -1; };
    const auto trail_shown = [&] {
        swf::DisplayObject* trail = marker->renderer ? marker->renderer->find_child("trail") : nullptr;
        return trail != nullptr && (trail->display_flags & swf::kVisible) != 0;
    };
    // Three cells apart.
    t.a->display_position = {1.5, 0.0, 1.5};
    t.b->display_position = {4.5, 0.0, 1.5};
    // On the enemy B (faction 2), placed at once.
    control->current_character = t.b;
    frame();
    ASSERT_NE(marker->transform, nullptr);
    const Vec3D over_b = t.b->VirtualUIFloaterPosition(false);
    const Vec3D over_a = t.a->VirtualUIFloaterPosition(false);
    EXPECT_NEAR(marker->transform->position.x, over_b.x, 1e-9);
    EXPECT_EQ(look(), CurrentTurnIndicator::kEnemy);
    EXPECT_FALSE(trail_shown());
    frame();
    // The turn passes to the ally A: the marker sets off as the neutral dot.
    control->current_character = t.a;
    frame();
    EXPECT_EQ(look(), CurrentTurnIndicator::kDot);
    EXPECT_TRUE(trail_shown()) << "the marker moves: its trail shows";
    int frames = 1;
    for (; marker->progress > 0.0 && frames < 100; ++frames) {
        frame();
        const double p = marker->progress;
        // Along the straight way there, eased by (1 + cos(pi t)) / 2.
        const double tt = std::clamp(1.0 - p, 0.0, 1.0);
        const double k = (std::cos(tt * M_PI) + 1.0) * 0.5;
        if (p > 0.0) {
            EXPECT_NEAR(marker->transform->position.x, over_b.x * k + over_a.x * (1.0 - k), 1e-9) << p;
            EXPECT_NEAR(marker->transform->position.y, over_b.y * k + over_a.y * (1.0 - k), 1e-9) << p;
        }
        EXPECT_EQ(look(), p >= 0.5 ? CurrentTurnIndicator::kDot : CurrentTurnIndicator::kAlly) << p;
    }
    // A third of a second at 60 steps a second.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    EXPECT_NEAR(marker->transform->position.x, over_a.x, 1e-9);
    frame();
    EXPECT_EQ(marker->travelling, 0.0);
    EXPECT_FALSE(trail_shown()) << "arrived, the trail is gone";
    // An automatic battle flies eleven times as fast.
    BattleSceneRecord record;
    record.autoplay = true;
    set_battle_scene_record(*t.scene, &record);
    control->current_character = t.b;
    frame();
    int quick = 1;
    for (; marker->IsBusy() && quick < 100; ++quick) frame();
    EXPECT_EQ(quick, 2);
    set_battle_scene_record(*t.scene, nullptr);
    t.director->set_presentation(nullptr);
}

TEST(FloatingIcons, TheHeartShieldBubbleAndCorpseStandBesideEachOtherOverTheFighterWithTheirNumbers) {
    struct IconPiece {
        std::string clip;
        double dx, dz;     // from the floater anchor, before the nudge toward the viewer
        int nudges;        // how many depth nudges toward the viewer
        std::u16string box;
    };
    struct Case {
        const char* what;
        int32_t health, max_health, shield, divine;
        bool dead;
        int32_t corpse_health, corpse_count;  // count 0: no corpse counter
        bool inanimate;
        double bar;                           // -1: no heart
        double dy;                            // over the anchor
        std::vector<IconPiece> pieces;
    };
    const double hurt = 11.0 / 12.0 * 0.9;
    const std::vector<Case> cases{
        {"unhurt", 12, 12, 0, 0, false, 3, 0, false, 1.0, 0.3, {{"FloatHeart", 0, 0, 0, u"12"}}},
        {"scratched: any hurt shows", 11, 12, 0, 0, false, 3, 0, false, hurt, 0.3, {{"FloatHeart", 0, 0, 0, u"11"}}},
        {"shielded", 5, 10, 2, 0, false, 3, 0, false, 0.45, 0.3,
         {{"FloatHeart", -0.15, 0.15, 0, u"5"}, {"FloatShield", 0.15, -0.15, 1, u"2"}}},
        {"a boss with shield and bubble", 150, 150, 3, 2, false, 3, 0, false, 1.0, 0.3,
         {{"FloatHeart_Boss", -0.345, 0.345, 0, u"150"}, {"FloatShield", 0.045, -0.045, 1, u"3"}, {"FloatBubble", 0.345, -0.345, 2, u"2"}}},
        {"a corpse that rises once more", 0, 12, 0, 0, true, 1, 1, false, -1, 0.0, {{"FloatCorpse", 0, 0, 0, u""}}},
        {"a corpse with three to go", 0, 12, 0, 0, true, 3, 3, false, -1, 0.0, {{"FloatCorpse", 0, 0, 0, u"3"}}},
        {"a corpse that stays", 0, 12, 0, 0, true, 3, 0, false, -1, 0.0, {}},
        {"a barrel", 8, 8, 0, 0, false, 3, 0, true, -1, 0.0, {}},
    };
    const Vec3D nudge{-0.5976143046671968 * 0.001, 0.5345224838248487 * 0.001, -0.5976143046671968 * 0.001};
    for (const Case& c : cases) {
        Inspection t("");
        auto* overlay = t.scene->AddComponent<ImmediateModeGameUI>(t.scene->create_entity());
        ASSERT_NE(overlay, nullptr);
        Character& f = *t.b;
        f.display_position = {2.5, 0.0, 1.5};
        f.uifloaters_offset = 1.2;
        f.health = c.health;
        f.max_health = c.max_health;
        f.shield = c.shield;
        f.divine_shield = c.divine;
        f.dead = c.dead;
        f.corpse_health = c.corpse_health;
        f.inanimate = c.inanimate;
        if (c.corpse_count > 0) {
            Passive* counter = apply_status("CorpseCounter", &f, c.corpse_count, nullptr, nullptr, nullptr, false, false);
            ASSERT_NE(counter, nullptr) << c.what;
            counter->stacks = c.corpse_count;
        }
        overlay->early_update();
        show_floating_icons(*overlay, f);
        overlay->late_update();
        const Vec3D a = f.FloaterAnchorPosition();
        std::map<std::string, const ImmediateModeGameUI::Mark*> by_clip;
        for (const auto& [id, m] : overlay->marks) by_clip[m.clip] = &m;
        EXPECT_EQ(by_clip.size(), c.pieces.size()) << c.what;
        for (const IconPiece& p : c.pieces) {
            ASSERT_TRUE(by_clip.count(p.clip)) << c.what << ": no " << p.clip;
            const ImmediateModeGameUI::Mark& m = *by_clip[p.clip];
            EXPECT_EQ(m.layer_kind, 2) << c.what;
            EXPECT_NEAR(m.position.x, a.x + p.dx + nudge.x * p.nudges, 1e-9) << c.what << " " << p.clip;
            EXPECT_NEAR(m.position.y, a.y + c.dy + nudge.y * p.nudges, 1e-9) << c.what << " " << p.clip;
            EXPECT_NEAR(m.position.z, a.z + p.dz + nudge.z * p.nudges, 1e-9) << c.what << " " << p.clip;
            RendererIso* r = m.renderer.get();
            ASSERT_NE(r, nullptr) << c.what;
            auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box"));
            ASSERT_NE(box, nullptr) << c.what << " " << p.clip;
            EXPECT_EQ(box->text, p.box) << c.what << " " << p.clip;
            if (p.clip.starts_with("FloatHeart")) {
                swf::DisplayObject* bar = r->find_child("bar");
                ASSERT_NE(bar, nullptr);
                bar->decomposeMatrix();
                EXPECT_NEAR(bar->scale_y, c.bar, 1e-6) << c.what;
            }
        }
    }
}

TEST(ActingCursor, TheCursorUnderTheActingFighterShowsOnlyWhileTheBattleWaitsForItsChoice) {
    Inspection t("");
    auto* control = static_cast<TurnControl*>(t.scene->first_of_type(TurnControl::kTypeId));
    ASSERT_NE(control, nullptr);
    auto* overlay = t.scene->AddComponent<ImmediateModeGameUI>(t.scene->create_entity());
    auto* menu = t.scene->AddComponent<StatusMenu>(t.scene->create_entity());
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(menu, nullptr);
    control->current_character = t.a;
    const auto cursors = [&] {
        overlay->early_update();
        menu->late_update();
        std::vector<iVec2D> cells;
        for (const ImmediateModeGameUI::Mark& m : overlay->requests)
            if (m.clip == "TargetCursor") {
                EXPECT_EQ(m.id.rfind("target", 0), 0u);
                EXPECT_EQ(m.layer_kind, 6);
                EXPECT_EQ(m.frame, 1);
                cells.push_back({int32_t(m.position.x), int32_t(m.position.z)});
            }
        return cells;
    };
    control->start_delay = -1.0;
    const std::vector<iVec2D> expected{{1, 1}};
    EXPECT_EQ(cursors(), expected) << "waiting for the fighter's choice";
    control->start_delay = 0.5;
    EXPECT_TRUE(cursors().empty()) << "the battle is busy";
    control->start_delay = -1.0;
    t.b->started = false;
    EXPECT_TRUE(cursors().empty()) << "a fighter still entering the board";
    t.b->started = true;
    // A brain that decides without showing its choice gets none.
    auto* brain = t.scene->AddComponent<Brain>(t.a->entity);
    ASSERT_NE(brain, nullptr);
    t.a->brain = brain;
    brain->animate_choice = false;
    EXPECT_TRUE(cursors().empty()) << "an unseen choice";
    brain->animate_choice = true;
    EXPECT_EQ(cursors(), expected);
    t.a->brain = nullptr;
}

// A fallen fighter's statuses that outlast its death stay in its row; only the battle's end
// empties every row.
TEST(StatusRow, AFallenFightersLastingStatusesStayInItsRow) {
    Inspection t("");
    ASSERT_NE(apply_status("Burn", t.b, 2, nullptr, nullptr, nullptr, false, false), nullptr);
    auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
    ASSERT_NE(bar, nullptr);
    t.b->dead = true;
    refresh_status_row(*bar);
    EXPECT_EQ(bar->icons.size(), 1u) << "the row of a fallen fighter is emptied";
    t.b->dead = false;
}

TEST(StatusRowFade, OtherRowsDimAfterASecondOfInspectingAndUnderTheTacticalView) {
    Inspection t("");
    ASSERT_NE(apply_status("Burn", t.b, 2, nullptr, nullptr, nullptr, false, false), nullptr);
    auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
    ASSERT_NE(bar, nullptr);
    refresh_status_row(*bar);
    ASSERT_EQ(bar->icons.size(), 1u);
    auto* icon = static_cast<StatusIcon*>(bar->icons[0].get());
    const double dt = 0.05;
    const auto run = [&](const Character* inspected, bool tactical, int frames) {
        for (int i = 0; i < frames; ++i) fade_status_row(*bar, inspected, true, tactical, dt);
    };
    // Inspecting another character: lit for a second, then gone within a quarter second.
    run(t.a, false, 19);
    EXPECT_DOUBLE_EQ(bar->fade, 1.0);
    run(t.a, false, 7);
    EXPECT_DOUBLE_EQ(bar->fade, 0.0);
    EXPECT_DOUBLE_EQ(icon->renderer->alpha, 0.0);
    // Nobody inspected: the timer starts again and the row comes back.
    run(nullptr, false, 6);
    EXPECT_DOUBLE_EQ(bar->hover_timer, 0.0);
    EXPECT_DOUBLE_EQ(bar->fade, 1.0);
    // Its own row, inspected, stays lit however long, and is drawn over the others.
    run(t.b, false, 40);
    EXPECT_DOUBLE_EQ(bar->fade, 1.0);
    EXPECT_EQ(icon->renderer->layer, 41);
    // The tactical view dims it at once, but not while it is the one inspected.
    run(nullptr, true, 6);
    EXPECT_DOUBLE_EQ(bar->fade, 0.0);
    EXPECT_EQ(icon->renderer->layer, 35);
    run(t.b, true, 6);
    EXPECT_DOUBLE_EQ(bar->fade, 1.0);
}

// An icon grows in as it appears, pulses when its count changes, and grows out as it fades when
// its status ends, each in a quarter of a second; then its entity is gone.
TEST(StatusIconAnimation, IconsAppearPulseAndVanishInAQuarterSecond) {
    Inspection t("");
    Status* burn = apply_status("Burn", t.b, 2, nullptr, nullptr, nullptr, false, false);
    ASSERT_NE(burn, nullptr);
    auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
    ASSERT_NE(bar, nullptr);
    const double dt = t.director->dt;
    ASSERT_GT(dt, 0.0);
    const int quarter = int(std::lround(0.25 / dt));
    refresh_status_row(*bar);
    ASSERT_EQ(bar->icons.size(), 1u);
    PooledHandle<StatusIcon> icon(static_cast<StatusIcon*>(bar->icons[0].get()));
    RendererIso* r = icon.get()->renderer;
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->alpha, 0.0) << "a new icon starts unseen";
    const auto frame = [&] {
        refresh_status_row(*bar);
        if (StatusIcon* i = icon.get()) i->late_update();
    };
    frame();
    EXPECT_GT(r->transform->scale.x, 1.9);
    EXPECT_LT(r->alpha, 0.1);
    for (int i = 1; i < quarter / 2; ++i) frame();
    EXPECT_NEAR(r->alpha, 0.5, 0.1);
    EXPECT_NEAR(r->transform->scale.x, 1.5, 0.1);
    for (int i = 0; i < quarter; ++i) frame();
    EXPECT_EQ(icon.get()->state, 0);
    EXPECT_DOUBLE_EQ(r->alpha, 1.0);
    EXPECT_DOUBLE_EQ(r->transform->scale.x, 1.0);
    // A new count: twice the size, back in a quarter second, alpha untouched.
    burn->stacks = 3;
    frame();
    frame();
    EXPECT_EQ(icon.get()->state, 2);
    EXPECT_GT(r->transform->scale.x, 1.8);
    EXPECT_DOUBLE_EQ(r->alpha, 1.0);
    for (int i = 0; i < quarter + 1; ++i) frame();
    EXPECT_EQ(icon.get()->state, 0);
    EXPECT_DOUBLE_EQ(r->transform->scale.x, 1.0);
    // The status ends: the icon vanishes in its place in the row, then its entity goes.
    burn->Remove();
    frame();
    ASSERT_EQ(bar->icons.size(), 1u);
    EXPECT_TRUE(icon.get() && icon.get()->stale);
    ASSERT_NE(icon.get(), nullptr) << "it is still vanishing";
    EXPECT_EQ(icon.get()->state, 3);
    for (int i = 1; i < quarter / 2; ++i) frame();
    EXPECT_NEAR(r->alpha, 0.5, 0.1);
    EXPECT_NEAR(r->transform->scale.x, 1.5, 0.1);
    for (int i = 0; i < quarter; ++i) frame();
    EXPECT_EQ(icon.get(), nullptr) << "gone after a quarter second";
    frame();
    EXPECT_TRUE(bar->icons.empty()) << "and out of the row";
}

// A status that ends in the middle of a row leaves its icon vanishing in its place between the
// others, which take the places of a row of their own count and close up once it is gone; one
// that ends at the row's start or end holds no place.
TEST(StatusIconAnimation, AVanishingIconHoldsItsPlaceInTheRowUntilItIsGone) {
    const struct {
        size_t ending;  // its place in the row
        // The remaining icons' places while it vanishes, in steps of the spacing from the feet.
        double first, second;
    } cases[] = {
        {1, -0.5, 1.5},  // the middle one: the row is centred on the two kept, the gap stays
        {0, -0.5, 0.5},  // the first one: the others are centred as if it were gone
        {2, -0.5, 0.5},  // the last one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        Inspection t("");
        std::map<std::string, Status*> statuses;
        for (const char* name : {"Burn", "Poison", "Bleed"}) {
            statuses[name] = apply_status(name, t.b, 2, nullptr, nullptr, nullptr, false, false);
            ASSERT_NE(statuses[name], nullptr) << name;
        }
        auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
        ASSERT_NE(bar, nullptr);
        const auto frame = [&] {
            refresh_status_row(*bar);
            for (const PooledHandle<Component>& h : std::vector<PooledHandle<Component>>(bar->icons))
                if (auto* i = static_cast<StatusIcon*>(h.get())) i->late_update();
        };
        for (int i = 0; i < 60; ++i) frame();
        ASSERT_EQ(bar->icons.size(), 3u);
        std::vector<PooledHandle<StatusIcon>> row;
        for (const PooledHandle<Component>& h : bar->icons) row.emplace_back(static_cast<StatusIcon*>(h.get()));
        const size_t ending = c.ending;
        Status* ends = nullptr;
        for (const auto& [name, status] : statuses)
            if (status->get_icon_info().frame == row[ending].get()->info.frame) ends = status;
        ASSERT_NE(ends, nullptr);
        ends->Remove();
        // Along the screen's right from the feet, in steps of the spacing.
        const auto place = [&](const StatusIcon& icon) {
            const Vec3D o = icon.target_offset;
            return (o.x * kScreenRight.x + o.z * kScreenRight.z) / (kScreenRight.x * kScreenRight.x + kScreenRight.z * kScreenRight.z) /
                   kStatusIconSpacing / bar->scale;
        };
        std::vector<StatusIcon*> others;
        for (size_t j = 0; j < 3; ++j)
            if (j != ending) others.push_back(row[j].get());
        for (int i = 0; i < 8; ++i) frame();
        ASSERT_NE(row[ending].get(), nullptr) << "still vanishing";
        EXPECT_EQ(row[ending].get()->state, 3);
        EXPECT_NEAR(place(*others[0]), c.first, 1e-9);
        EXPECT_NEAR(place(*others[1]), c.second, 1e-9);
        // The vanishing icon follows its character where its place is.
        const Vec3D at = row[ending].get()->renderer->transform->position;
        const Vec3D want = t.b->display_position + row[ending].get()->offset;
        EXPECT_NEAR(at.x, want.x, 1e-9);
        EXPECT_NEAR(at.z, want.z, 1e-9);
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_EQ(row[ending].get(), nullptr);
        ASSERT_EQ(bar->icons.size(), 2u);
        EXPECT_NEAR(place(*others[0]), -0.5, 1e-9);
        EXPECT_NEAR(place(*others[1]), 0.5, 1e-9);
    }
}

// A row holds as many icons as the fighter's limit allows, the last place going to a "+N" icon
// that counts the hidden ones; an icon whose status becomes hidden leaves the row at once and
// finishes vanishing on its own, gliding to the last place the row gave it.
TEST(StatusRowLimit, IconsPastTheLimitLeaveTheRowAndAPlusIconCountsThem) {
    const struct {
        int32_t limit;
        size_t shown;       // status icons left in the row
        int32_t plus;       // the "+N" icon's count, 0 for none
    } cases[] = {{4, 4, 0}, {3, 2, 2}, {2, 1, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Inspection t("");
        for (const char* name : {"Burn", "Poison", "Bleed", "Blind"})
            ASSERT_NE(apply_status(name, t.b, 2, nullptr, nullptr, nullptr, false, false), nullptr) << name;
        auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
        ASSERT_NE(bar, nullptr);
        const auto frame = [&] {
            refresh_status_row(*bar);
            for (const PooledHandle<Component>& h : std::vector<PooledHandle<Component>>(bar->icons))
                if (auto* i = static_cast<StatusIcon*>(h.get())) i->late_update();
        };
        t.b->status_display_count_max = 4;
        for (int i = 0; i < 30; ++i) frame();
        ASSERT_EQ(bar->icons.size(), 4u);
        std::vector<PooledHandle<StatusIcon>> before;
        for (const PooledHandle<Component>& h : bar->icons) before.emplace_back(static_cast<StatusIcon*>(h.get()));
        t.b->status_display_count_max = c.limit;
        frame();
        // The icons past the visible ones are let go at once.
        for (size_t j = c.shown; j < before.size(); ++j) {
            StatusIcon* gone = before[j].get();
            ASSERT_NE(gone, nullptr) << j;
            EXPECT_TRUE(gone->detached) << j;
            EXPECT_EQ(gone->state, 3) << j;
        }
        frame();
        size_t statuses = 0;
        int32_t plus = 0;
        for (const PooledHandle<Component>& h : bar->icons) {
            auto* icon = static_cast<StatusIcon*>(h.get());
            ASSERT_NE(icon, nullptr);
            EXPECT_FALSE(icon->detached) << "a let-go icon is no longer the row's";
            if (icon->info.frame == 67)
                plus = icon->info.stacks;
            else
                ++statuses;
        }
        EXPECT_EQ(statuses, c.shown);
        EXPECT_EQ(plus, c.plus);
        // The "+N" icon stands last.
        if (c.plus > 0) { EXPECT_EQ(static_cast<StatusIcon*>(bar->icons.back().get())->info.frame, 67); }
        // A let-go icon glides to where the row last put it while it fades.
        for (size_t j = c.shown; j < before.size(); ++j)
            if (StatusIcon* gone = before[j].get()) {
                for (int i = 0; i < 5; ++i) gone->late_update();
                if ((gone = before[j].get()) == nullptr) continue;
                const Vec3D d = gone->offset - gone->target_offset;
                EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.05) << j;
            }
        // Off the row, the scene still runs them until they are gone.
        for (int i = 0; i < 30; ++i) {
            frame();
            for (size_t j = c.shown; j < before.size(); ++j)
                if (StatusIcon* gone = before[j].get()) gone->late_update();
        }
        for (size_t j = c.shown; j < before.size(); ++j) EXPECT_EQ(before[j].get(), nullptr) << "gone after its quarter second";
    }
}

// A fighter taken off the board takes no row: its icons lose it and vanish where they stand, and
// none is made for its statuses while it is away.
TEST(StatusRowLimit, AFighterTakenOffTheBoardLeavesItsIconsVanishingWhereTheyStand) {
    Inspection t("");
    for (const char* name : {"Burn", "Poison"})
        ASSERT_NE(apply_status(name, t.b, 2, nullptr, nullptr, nullptr, false, false), nullptr) << name;
    auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
    ASSERT_NE(bar, nullptr);
    const auto frame = [&] {
        refresh_status_row(*bar);
        for (const PooledHandle<Component>& h : std::vector<PooledHandle<Component>>(bar->icons))
            if (auto* i = static_cast<StatusIcon*>(h.get())) i->late_update();
    };
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_EQ(bar->icons.size(), 2u);
    std::vector<PooledHandle<StatusIcon>> row;
    std::vector<Vec3D> stood;
    for (const PooledHandle<Component>& h : bar->icons) {
        row.emplace_back(static_cast<StatusIcon*>(h.get()));
        stood.push_back(row.back().get()->renderer->transform->position);
    }
    t.b->grid_object->removed = true;
    // The fighter's picture moves on; its old icons do not follow it.
    t.b->display_position = t.b->display_position + Vec3D{3.0, 0.0, 0.0};
    frame();
    for (size_t j = 0; j < row.size(); ++j) {
        StatusIcon* icon = row[j].get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->character.get(), nullptr);
        EXPECT_EQ(icon->state, 3);
        EXPECT_NEAR(icon->renderer->transform->position.x, stood[j].x, 1e-9);
    }
    for (int i = 0; i < 30; ++i) frame();
    for (const PooledHandle<StatusIcon>& h : row) EXPECT_EQ(h.get(), nullptr);
    EXPECT_TRUE(bar->icons.empty()) << "no icon for a fighter off the board";
}

// A captured familiar's mark shows in its row only while it fights for the player's side: an enemy
// caught in this battle stays hostile and shows none; one fighting for the allies shows it.
TEST(StatusRowSources, TheCapturedFamiliarMarkShowsOnlyOnThePlayersSide) {
    Inspection t("");
    Character* friendly = t.add("Wisp", {3, 1}, 1);
    const int32_t mark = get_status_icon("CapturedFamiliarIcon", false).frame;
    ASSERT_GE(mark, 0);
    const auto frames = [](Character* c) {
        std::vector<int32_t> out;
        for (const StatusIconInfo& i : gather_status_icons(*c, 8)) out.push_back(i.frame);
        return out;
    };
    t.b->Capture();
    friendly->Capture();
    ASSERT_TRUE(t.b->HasStatus("CapturedFamiliarIcon"));
    ASSERT_TRUE(friendly->HasStatus("CapturedFamiliarIcon"));
    EXPECT_EQ(frames(t.b), std::vector<int32_t>{}) << "a hostile catch";
    EXPECT_EQ(frames(friendly), std::vector<int32_t>{mark}) << "a familiar of the allies";
}

// A row shows the icons of the auras that reach its fighter and of its elite buffs beside its
// statuses; several elite buffs are one icon counting them, except in the inspected fighter's row
// or with the collapse setting off.
TEST(StatusRowSources, AurasAndEliteBuffsShowBesideTheStatuses) {
    Inspection t("");
    Character* c = t.add("C", {3, 1}, 1);
    ASSERT_NE(apply_status("Burn", c, 2, nullptr, nullptr, nullptr, false, false), nullptr);
    {
        auto streams = t.director->use_streams();
        const RukObject two = RukObject::load_from_text("x 2");
        ASSERT_NE(attach_passive_of_class("GlobalFamiliarMoveBoost", t.a, two.child("x"), false), nullptr);
    }
    const int32_t burn = get_status_icon("Burn", false).frame;
    const auto shown = [](const std::vector<StatusIconInfo>& row) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const StatusIconInfo& i : row)
            if (!i.hidden) out.emplace_back(i.frame, i.stacks);
        return out;
    };
    using Row = std::vector<std::pair<int32_t, int32_t>>;
    // The aura's icon (frame 39, its two stacks) comes after the burn by its group.
    EXPECT_EQ(shown(gather_status_icons(*c, 4)), (Row{{burn, 2}, {39, 2}}));
    const struct {
        const char* what;
        std::vector<std::string> buffs;
        bool boss, inspected, collapse;
        Row elites;  // the elite icons, which stand first
    } cases[] = {
        {"one buff", {"Tough"}, false, false, true, {{40, 0}}},
        {"two collapse", {"Tough", "Quick"}, false, false, true, {{527, 2}}},
        {"a boss's two", {"Tough", "Quick"}, true, false, true, {{627, 2}}},
        {"inspected", {"Tough", "Quick"}, false, true, true, {{40, 0}, {41, 0}}},
        {"setting off", {"Tough", "Quick"}, false, false, false, {{40, 0}, {41, 0}}},
        {"no icon entry", {"Unknown"}, false, false, true, {{0, 0}}},
    };
    for (const auto& k : cases) {
        c->elite_buffs = k.buffs;
        c->kind = k.boss ? CharacterKind::boss : CharacterKind::normal;
        Row want = k.elites;
        want.insert(want.end(), {{burn, 2}, {39, 2}});
        EXPECT_EQ(shown(gather_status_icons(*c, 8, k.inspected, k.collapse)), want) << k.what;
    }
    // The running row makes an icon for the aura.
    c->elite_buffs.clear();
    auto* bar = t.scene->AddComponent<StatusBar>(c->entity);
    ASSERT_NE(bar, nullptr);
    refresh_status_row(*bar);
    std::vector<int32_t> frames;
    for (const PooledHandle<Component>& h : bar->icons)
        if (auto* icon = static_cast<StatusIcon*>(h.get())) frames.push_back(icon->info.frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{burn, 39}));
}

// The auras that move stats or lend dodges show their icon in the rows of the fighters they reach:
// a lowering aura its stacks as a negative number, the dodge aura its chance as a percentage and
// only on the owner's side; never on an inanimate thing.
TEST(StatusRowSources, StatAndDodgeAurasShowTheirIconOnTheFightersTheyReach) {
    // frame, frame2, style, layout, value, percent sign
    using Shown = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, bool>;
    const Shown none{-1, -1, 6, 2, 0, false};
    const struct {
        const char* aura;
        const char* data;
        Shown ally, enemy;
    } cases[] = {
        {"AllyDodgeChanceAura", "x { range global chance 0.25 }", {108, -1, 6, 2, 25, true}, none},
        {"AllyDodgeChanceAura", "x { range global }", {108, -1, 6, 2, 50, true}, none},
        {"StrDownAura", "x { range global stacks 3 }", {35, 44, 7, 2, -3, false}, {35, 44, 7, 2, -3, false}},
        {"DexDownAura", "x { range global stacks 2 }", {36, 45, 7, 2, -2, false}, {36, 45, 7, 2, -2, false}},
        {"SpdDownAura", "x { range global stacks 4 }", {39, 48, 7, 2, -4, false}, {39, 48, 7, 2, -4, false}},
        {"DepressionAura", "x { range global stacks 2 }", {42, 51, 6, 2, -2, false}, {42, 51, 6, 2, -2, false}},
        {"AllStatsAura", "x { range global stacks 3 }", {42, 51, 6, 2, 3, false}, {42, 51, 6, 2, 3, false}},
    };
    for (const auto& k : cases) {
        Inspection t("");
        Character* ally = t.add("C", {3, 1}, 1);
        Character* rock = t.add("R", {4, 1}, 1);
        rock->inanimate = true;
        const RukObject data = RukObject::load_from_text(k.data);
        {
            auto streams = t.director->use_streams();
            ASSERT_NE(attach_passive_of_class(k.aura, t.a, data.child("x"), false), nullptr) << k.aura;
        }
        // The one icon a fighter with nothing else on it shows, or the empty record.
        const auto icon_of = [](Character* c) {
            const std::vector<StatusIconInfo> row = gather_status_icons(*c, 8);
            EXPECT_LE(row.size(), 1u);
            if (row.empty()) return Shown{-1, -1, 6, 2, 0, false};
            const StatusIconInfo& i = row.front();
            return Shown{i.frame, i.negative_frame, i.display_order, i.number_threshold, i.stacks, i.show_percent};
        };
        EXPECT_EQ(icon_of(ally), k.ally) << k.aura << " on an ally";
        EXPECT_EQ(icon_of(t.b), k.enemy) << k.aura << " on an enemy";
        EXPECT_EQ(icon_of(rock), none) << k.aura << " on an inanimate ally";
    }
}

// The passives that count the enemies beside their holder show the icon of the status they stand
// for, the stacks for each such cell; with nobody beside it, none.
TEST(StatusRowSources, TheNeighbouringEnemiesCountOnTheirPassivesIcons) {
    Inspection t("");
    Character* c = t.add("C", {3, 1}, 1);
    // On the board's cells, so that the counting finds who stands beside whom.
    auto* board = t.a->FindSceneComponent<TacticsGrid>();
    ASSERT_NE(board, nullptr);
    board->resize(6, 4);
    const auto place = [&](Character* x, iVec2D at) {
        x->grid_object->init();
        x->grid_object->set_footprint("1x1");
        x->grid_object->grid = board;
        x->grid_object->character = x;
        x->grid_object->Move(at, true, true);
    };
    for (Character* x : {t.a, t.b, c}) place(x, x->grid_object->cell);
    {
        auto streams = t.director->use_streams();
        const RukObject two = RukObject::load_from_text("x 2");
        ASSERT_NE(attach_passive_of_class("StrengthForEachNeighboringEnemy", c, two.child("x"), false), nullptr);
        ASSERT_NE(attach_passive_of_class("BraceForEachNeighboringEnemy", c, two.child("x"), false), nullptr);
    }
    const int32_t strength = get_status_icon("StrengthUp", false).frame;
    const int32_t brace = get_status_icon("Brace", false).frame;
    const auto shown = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const StatusIconInfo& i : gather_status_icons(*c, 8))
            if (!i.hidden && (i.frame == strength || i.frame == brace)) out.emplace_back(i.frame, i.stacks);
        std::sort(out.begin(), out.end());
        return out;
    };
    using Row = std::vector<std::pair<int32_t, int32_t>>;
    Row both = {{strength, 2}, {brace, 2}};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(shown(), both) << "B stands beside it";
    Character* d = t.add("D", {3, 2}, 2);
    place(d, {3, 2});
    Row two = {{strength, 4}, {brace, 4}};
    std::sort(two.begin(), two.end());
    EXPECT_EQ(shown(), two) << "two enemies beside it";
    t.b->grid_object->Move({5, 3}, true, true);
    d->grid_object->Move({0, 3}, true, true);
    EXPECT_EQ(shown(), Row{}) << "nobody beside it";
}

// A negative count on an icon with a negative frame shows that frame and the count's size, and
// shows the number only when that size reaches the threshold; without a negative frame the signed
// count shows. A frame past the art's end shows the art's last frame.
TEST(StatusIconSign, TheNegativeFrameShowsTheCountsSizeUnderTheThreshold) {
    const int32_t burn = get_status_icon("Burn", false).frame;
    const struct {
        const char* status;
        int32_t stacks;
        int32_t frame;  // of the art, from 1
        const char* count;
        int32_t box_frame;  // of the status box's icon, from 0
    } cases[] = {
        {"StrengthUp", -3, 44, "3", 43}, {"StrengthUp", -1, 44, "", 43}, {"StrengthUp", 3, 35, "3", 34},
        {"StrengthUp", 1, 35, "", 34},   {"Burn", -1, burn, "-1", burn - 1}, {"Blur", 2, 108, "2%", 107},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.stacks));
        Inspection t("StrengthUp { name T_SU tooltip T_SU_DESC } Burn { name T_B tooltip T_B_DESC } Blur { name T_BL tooltip T_BL_DESC }",
                     {{"T_SU", "Up"}, {"T_SU_DESC", "Stronger."}, {"T_B", "Burn"}, {"T_B_DESC", "Burns."}, {"T_BL", "Blur"}, {"T_BL_DESC", "Blurred."}});
        Status* s = apply_status(k.status, t.b, 1, nullptr, nullptr, nullptr, false, false);
        ASSERT_NE(s, nullptr);
        s->stacks = k.stacks;
        auto* bar = t.scene->AddComponent<StatusBar>(t.b->entity);
        ASSERT_NE(bar, nullptr);
        refresh_status_row(*bar);
        ASSERT_EQ(bar->icons.size(), 1u);
        auto* icon = static_cast<StatusIcon*>(bar->icons[0].get());
        icon->late_update();
        swf::MovieClip* clip = icon->renderer->get_movieclip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->current_frame, k.frame - 1);
        auto* count = dynamic_cast<swf::DynamicTextBox*>(icon->renderer->find_child("stacks"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(wide_to_utf8(count->text), k.count);
        // The status's own box follows the same rule.
        const auto boxes = t.side_boxes([&] { do_status_tooltips(*t.b, *t.tip); });
        ASSERT_EQ(boxes.size(), 1u);
        const TooltipRequest& box = boxes.begin()->second;
        EXPECT_EQ(text(box, "stacks"), k.count);
        EXPECT_EQ(box.frames.at("status"), k.box_frame);
    }
}

TEST(StatusParticles, TheRateFollowsTheStacksUpToTenTimes) {
    const std::pair<int32_t, double> cases[] = {{1, 1.0}, {2, 1.5}, {3, 2.0}, {19, 10.0}, {40, 10.0}, {0, 1.0}, {-3, 1.0}};
    for (const auto& [stacks, rate] : cases) EXPECT_DOUBLE_EQ(StatusEffectParticles::multiplier_for(stacks), rate) << stacks;
    bool scale = true;
    EXPECT_EQ(StatusEffectParticles::particle_of("Burn", scale), "PassiveFire");
    EXPECT_TRUE(scale);
    EXPECT_EQ(StatusEffectParticles::particle_of("Stealth", scale), "PassiveStealth");
    EXPECT_FALSE(scale);
    EXPECT_EQ(StatusEffectParticles::particle_of("Fear", scale), "");
}

TEST(StatusParticles, AStatusKeepsOneEmitterThatStopsWhileUnseenOrEmptyAndGoesWithIt) {
    Inspection t("");
    t.b->renderer = t.scene->AddComponent<RendererIso>(t.b->entity, std::string("StatusIcon"));
    Status* burn = apply_status("Burn", t.b, 3, nullptr, nullptr, nullptr, false, false);
    ASSERT_NE(burn, nullptr);
    ASSERT_NE(apply_status("Fear", t.b, 1, nullptr, nullptr, nullptr, false, false), nullptr);
    const auto particles = [&] {
        std::vector<StatusEffectParticles*> out;
        for (StatusEffectParticles* p : t.b->entity->GetComponents<StatusEffectParticles>())
            if (!p->destroyed) out.push_back(p);
        return out;
    };
    StatusEffectParticles::attach_to_statuses(*t.b);
    StatusEffectParticles::attach_to_statuses(*t.b);
    ASSERT_EQ(particles().size(), 1u) << "one emitter for the burn, none for fear";
    StatusEffectParticles* p = particles()[0];
    ASSERT_NE(p->emitter, nullptr);
    EXPECT_EQ(p->emitter->name, "PassiveFire");
    p->update();
    EXPECT_DOUBLE_EQ(p->emitter->rate_multiplier, 2.0);
    t.b->renderer->visible = false;
    p->update();
    EXPECT_DOUBLE_EQ(p->emitter->rate_multiplier, 0.0);
    t.b->renderer->visible = true;
    burn->stacks = 0;
    p->update();
    EXPECT_DOUBLE_EQ(p->emitter->rate_multiplier, 0.0);
    EXPECT_EQ(particles().size(), 1u) << "an empty status keeps its emitter";
    const PooledHandle<ParticleEmitter> emitter(p->emitter);
    burn->Remove();
    p->update();
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(emitter.get(), nullptr);
}

TEST(StatusParticles, EveryStealthDriftsItsMistFromTheStatusRowsFrame) {
    struct Case {
        const char* status;
        std::vector<std::string> emitters;
    };
    const Case cases[] = {
        {"Stealth", {"PassiveStealth"}},
        {"StealthUntilBasicAttack", {"PassiveStealth"}},
        {"Fear", {}},
    };
    for (const Case& k : cases) {
        Inspection t("");
        auto* menu = t.scene->AddComponent<StatusMenu>(t.scene->create_entity());
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(apply_status(k.status, t.b, 1, nullptr, nullptr, nullptr, false, false), nullptr) << k.status;
        menu->late_update();
        menu->late_update();
        std::vector<std::string> emitters;
        for (StatusEffectParticles* p : t.b->entity->GetComponents<StatusEffectParticles>())
            if (!p->destroyed && p->emitter) emitters.push_back(p->emitter->name);
        EXPECT_EQ(emitters, k.emitters) << k.status;
    }
}

}  // namespace
}  // namespace brennic

// The threat of a character of the demo's alley battle, tried on cells away from where it stands.
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

TEST(ThreatArea, TheCharacterIsTriedOnEachCellAndPutBackAsItWas) {
    DemoBattle b(Options{});
    Character* cat = nullptr;
    for (Character* c : b.characters())
        if (c->IsPlayerCatWithData() && c->basic_attack != nullptr && c->basic_attack->target_info.max_range == 1) cat = c;
    ASSERT_NE(cat, nullptr);
    const iVec2D home = cat->position();
    const int32_t walked = cat->ability_state.moves_this_turn;
    EXPECT_TRUE(compute_threat_area(*cat, {home}, {}).empty());
    // A free cell three steps away along a row, inside the flag grid.
    iVec2D away{-1, -1};
    for (int32_t dx : {3, -3})
        if (iVec2D p{home.x + dx, home.y}; p.x >= 1 && p.x <= 8 && b.grid->in_bounds(p) &&
                                           !b.grid->has_character_at(p, TacticsLayer::Characters))
            away = p;
    ASSERT_NE(away.x, -1);
    // Without an action left the swipe cannot be used, and it threatens nothing.
    ASSERT_EQ(cat->act_points, 0);
    EXPECT_TRUE(compute_threat_area(*cat, {away}, {cat->basic_attack}).empty());
    cat->act_points = 1;
    cat->move_points = 2;
    const int32_t moves = cat->move_points;
    const std::vector<iVec2D> cells = compute_threat_area(*cat, {away}, {cat->basic_attack});
    EXPECT_EQ(cat->position(), home);
    EXPECT_EQ(cat->move_points, moves);
    EXPECT_EQ(cat->ability_state.moves_this_turn, walked);
    // Row by row, on the board; the swipe reaches around the tried cell, not around home.
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end(), [](iVec2D a, iVec2D c) { return a.y != c.y ? a.y < c.y : a.x < c.x; }));
    for (iVec2D c : cells) EXPECT_TRUE(b.grid->in_bounds(c)) << c.x << "," << c.y;
    const auto has = [&](iVec2D c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    EXPECT_TRUE(has({away.x + 1, away.y}) || has({away.x - 1, away.y}) || has({away.x, away.y + 1}));
    for (iVec2D c : cells) EXPECT_LE(std::abs(c.x - away.x) + std::abs(c.y - away.y), 2) << c.x << "," << c.y;
}

// The alley is 12 cells wide: a cat tried on its far columns threatens cells there too, and
// nothing off the board.
TEST(ThreatArea, TheWholeBoardIsCoveredPastTheTenthColumn) {
    DemoBattle b(Options{});
    ASSERT_GT(b.grid->cells.width, 10u);
    Character* cat = nullptr;
    for (Character* c : b.characters())
        if (c->IsPlayerCatWithData() && c->basic_attack != nullptr && c->basic_attack->target_info.max_range == 1) cat = c;
    ASSERT_NE(cat, nullptr);
    const int32_t right = int32_t(b.grid->cells.width) - 1;
    std::vector<iVec2D> from;
    for (int32_t y = 0; y < int32_t(b.grid->cells.height); ++y)
        if (iVec2D p{right, y}; !b.grid->has_character_at(p, TacticsLayer::Characters)) from.push_back(p);
    ASSERT_FALSE(from.empty());
    cat->act_points = 1;
    cat->move_points = 2;
    const std::vector<iVec2D> cells = compute_threat_area(*cat, from, {cat->basic_attack});
    ASSERT_FALSE(cells.empty());
    for (iVec2D c : cells) EXPECT_TRUE(b.grid->in_bounds(c)) << c.x << "," << c.y;
    // The swipe reaches around the right edge, past column 9.
    for (iVec2D c : cells) EXPECT_GE(c.x, right - 2) << c.x << "," << c.y;
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](iVec2D c) { return c.x >= 10; }));
}

}  // namespace
}  // namespace brennic::demo_battle

#include "engine/CoreComponents/Renderer.h"
#include "game/view/app/QuilControls.h"
#include "tests/common/FakeInputDevices.h"
#include "rendering/ImmediateMode.h"

namespace brennic::battleui {
namespace {

// A box asked for again under the same key keeps its clip playing; asked for under another key
// with the same clip, the same renderer starts its clip over from the first frame (its children
// made anew) and gets its texts again.
TEST(TooltipRebuild, AnotherKeyStartsTheSameClipOverAndTheSameKeyKeepsItRunning) {
    Inspection t("");
    TooltipRequest request;
    request.clip = "KeywordTooltip";
    request.texts["desc"] = u"Wet";
    int made = 0;
    request.on_create = [&made](Renderer&) { ++made; };
    const auto title = [&]() -> swf::DisplayObject* {
        Renderer* r = t.tip->main.renderer.get();
        return r ? r->find_child("desc") : nullptr;
    };
    const struct {
        const char* key;
        bool started_over;
    } steps[] = {{"kw_Wet", false}, {"kw_Wet", false}, {"kw_Burning", true}, {"kw_Burning", false}};
    Renderer* renderer = nullptr;
    swf::DisplayObject* before = nullptr;
    int made_before = 0;
    for (const auto& s : steps) {
        t.tip->Show(s.key, request);
        t.tip->late_update();
        ASSERT_NE(t.tip->main.renderer.get(), nullptr) << s.key;
        if (renderer != nullptr) { EXPECT_EQ(t.tip->main.renderer.get(), renderer) << "the same clip keeps its renderer"; }
        renderer = t.tip->main.renderer.get();
        swf::DisplayObject* now = title();
        ASSERT_NE(now, nullptr) << s.key;
        if (before != nullptr) {
            EXPECT_EQ(now != before, s.started_over) << s.key;
            EXPECT_EQ(made - made_before, s.started_over ? 1 : 0) << s.key;
        }
        auto* box = dynamic_cast<swf::DynamicTextBox*>(now);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, u"Wet") << "the texts are put in again";
        before = now;
        made_before = made;
    }
}

// A box whose owner is destroyed is not drawn from the prerender of the frame it went in, before
// the next late update looks at it.
TEST(TooltipOwner, ABoxWhoseOwnerWentIsHiddenBeforeItIsDrawn) {
    Inspection t("");
    Entity* holder = t.scene->create_entity();
    auto* owner = t.scene->AddComponent<Transform>(holder);
    ASSERT_NE(owner, nullptr);
    for (const bool go : {false, true}) {
        TooltipRequest request;
        request.clip = "KeywordTooltip";
        request.owner = ComponentHandle(owner);
        request.has_owner = true;
        t.tip->Show("owned", request);
        TooltipRequest side;
        side.clip = "KeywordTooltip";
        side.owner = ComponentHandle(owner);
        side.has_owner = true;
        t.tip->ShowSecondary("side", side);
        t.tip->late_update();
        ASSERT_TRUE(t.tip->IsMainBoxVisible());
        ASSERT_EQ(t.tip->secondary.size(), 1u);
        if (go) {
            t.scene->destroy_component(owner, true);
            t.scene->cleanup();
        }
        t.tip->prerender();
        EXPECT_EQ(t.tip->IsMainBoxVisible(), !go);
        Renderer* side_renderer = t.tip->secondary[0].renderer.get();
        ASSERT_NE(side_renderer, nullptr);
        EXPECT_EQ(side_renderer->visible, !go);
    }
}

// The debug outlines: the cursor's area at the pointer in green, four wide; then, while the main
// box shows, each box's bounds in red.
TEST(TooltipDebugDraw, TheCursorsAreaIsOutlinedInGreenAndEachShownBoxInRed) {
    Inspection t("");
    struct Strip {
        std::array<float, 4> colour;
        float width;
        std::vector<Vec2D> points;
    };
    static std::vector<Strip>* drawn = nullptr;
    std::vector<Strip> strips;
    drawn = &strips;
    ImmediateSink sink;
    sink.begin = [](int32_t, const float colour[4], float width) {
        drawn->push_back({{colour[0], colour[1], colour[2], colour[3]}, width, {}});
    };
    sink.vertex = [](float x, float y) { drawn->back().points.push_back({x, y}); };
    sink.end = [] {};
    const ImmediateSink saved = set_immediate_sink(sink);
    const auto rect_of = [](const Strip& s) {
        TipRect r{1e9, -1e9, 1e9, -1e9};
        for (Vec2D p : s.points) r = {std::min(r[0], p.x), std::max(r[1], p.x), std::min(r[2], p.y), std::max(r[3], p.y)};
        return r;
    };
    for (const bool shown : {false, true}) {
        strips.clear();
        if (shown) {
            TooltipRequest request;
            request.clip = "KeywordTooltip";
            request.anchor_x = 300.0;
            request.anchor_y = 200.0;
            t.tip->Show("main", request);
            TooltipRequest side;
            side.clip = "KeywordTooltip";
            t.tip->ShowSecondary("side", side);
        }
        t.tip->late_update();
        t.tip->debug_draw();
        ASSERT_EQ(strips.size(), shown ? 3u : 1u);
        EXPECT_EQ(strips[0].colour, (std::array<float, 4>{0, 1, 0, 1}));
        EXPECT_EQ(strips[0].width, 4.0f);
        ASSERT_EQ(strips[0].points.size(), 5u) << "round the four corners and back";
        if (!shown) continue;
        ASSERT_EQ(t.tip->secondary.size(), 1u);
        const TipRect boxes[] = {t.tip->main.bounds(*t.tip), t.tip->secondary[0].bounds(*t.tip)};
        for (int i = 0; i < 2; ++i) {
            const Strip& s = strips[size_t(i + 1)];
            EXPECT_EQ(s.colour, (std::array<float, 4>{1, 0, 0, 1}));
            ASSERT_EQ(s.points.size(), 5u);
            const TipRect r = rect_of(s);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[size_t(k)], boxes[i][size_t(k)], 1e-3) << i << " " << k;
        }
    }
    set_immediate_sink(saved);
    drawn = nullptr;
}

// A pointer resting over a shown box asks the game's controls to hide the idle cursor for that
// step (the controls then hide it once the mouse is still); a pointer beside the box, or a box
// not shown, asks nothing, and the next step without the ask shows the cursor again.
TEST(TooltipIdleCursor, APointerOverAShownBoxAsksForTheIdleCursorToHide) {
    // A window of the virtual screen's size, for the mouse to be put in.
    FakeInputDevices devices;
    Inspection t("");
    auto* q = t.tip->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->vmouse_controls, nullptr);
    q->warp_mouse(400.0, 300.0);
    ASSERT_NEAR(q->mouse_screen_position().x, 400.0, 0.5);
    const struct {
        const char* what;
        bool asked;
        double x, y;  // where the box's middle goes
        bool hidden;
    } rows[] = {
        {"over the box", true, 400.0, 300.0, true},
        {"the box elsewhere", true, 900.0, 300.0, false},
        {"no box", false, 400.0, 300.0, false},
        {"over the box again", true, 410.0, 310.0, true},
    };
    for (const auto& r : rows) {
        if (r.asked) {
            TooltipRequest request;
            request.clip = "KeywordTooltip";
            request.anchor = 5;
            request.anchor_x = r.x;
            request.anchor_y = r.y;
            t.tip->Show("main", request);
        }
        t.tip->late_update();
        EXPECT_EQ(t.tip->cursor_over_box, r.hidden) << r.what;
        EXPECT_EQ(q->hide_cursor_request, r.hidden) << r.what;
        q->update();
        EXPECT_EQ(q->vmouse_controls->cursor_mode, r.hidden ? 3 : 2) << r.what;
        EXPECT_FALSE(q->hide_cursor_request) << "asked for one step at a time";
    }
}

}  // namespace
}  // namespace brennic::battleui
