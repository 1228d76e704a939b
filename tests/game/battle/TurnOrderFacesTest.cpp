// Fighters and their things are known by their pictures: each fighter's own art stands in its
// turn-order portrait's "cathead" (a cat's head in its own fur, a creature's portrait, at the
// frame its data names), and an item's card on the bar shows the item's own icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/text/Strings.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DemoDataNames.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

swf::MovieClip* face_of(TurnOrderPortrait& p) {
    return p.renderer ? dynamic_cast<swf::MovieClip*>(p.renderer->find_child("portrait")) : nullptr;
}

TEST(TurnOrderFaces, EveryPortraitShowsItsFightersOwnArtAndLetsItGoWithIt) {
    DrawnMeadowStrip drawn;
    DemoBattle& b = drawn.b;
    ASSERT_NE(b.level, nullptr);
    ASSERT_NE(drawn.menu, nullptr);
    TurnOrderUI* strip = drawn.strip;
    ASSERT_NE(strip, nullptr);
    Character* king = SpawnCharacter("RatKing", b.scene);
    ASSERT_NE(king, nullptr);
    if (king->grid_object) king->grid_object->Move({0, 0}, false, false);
    b.control->AddCharacter(king, TurnControl::SpawnIn::initiative, nullptr);
    b.step(240);
    ASSERT_GE(strip->portraits.size(), 11u) << "the round marker and the battle's ten fighters";
    // The cats' parts fill their pictures as they are drawn.
    for (Character* c : scene_characters(*b.level))
        if (c->cat_parts) c->cat_parts->prerender();
    b.step(1);

    // Frame of "portrait": the data's "portrait" less one (the cats 1, the rats 3, the king 4).
    const std::vector<std::pair<std::string, int32_t>> frames{{"PlayerCat", 0}, {"Rat", 2}, {"RatKing", 3}};
    int cats = 0, creatures = 0;
    for (TurnOrderPortrait* p : strip->portraits) {
        if (p->entry.kind == 8) continue;
        Character* c = p->entry.character.get();
        ASSERT_NE(c, nullptr);
        swf::MovieClip* face = face_of(*p);
        ASSERT_NE(face, nullptr) << c->name;
        for (const auto& [name, frame] : frames) {
            if (c->name == name) { EXPECT_EQ(face->current_frame, frame) << name; }
        }
        auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(face->findChild("cathead"));
        ASSERT_NE(spot, nullptr) << c->name;
        ASSERT_NE(p->head_view, nullptr) << c->name;
        EXPECT_EQ(p->head_view->parent, spot) << c->name << ": the art stands in the portrait's cathead";
        swf::DisplayObject* art = p->head_view->liveTarget();
        ASSERT_NE(art, nullptr) << c->name << ": the portrait shows nothing of its fighter";
        if (c->is_player_cat) {
            ++cats;
            // The head of the cat's own picture, drawn in the cat's fur.
            ASSERT_NE(c->cat_parts, nullptr);
            ASSERT_NE(c->cat_parts->renderer, nullptr);
            auto* body = dynamic_cast<swf::DisplayObjectContainer*>(c->cat_parts->renderer->display);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(art, body->findChild("head")) << "a cat shows its head";
            // ... which draws the cat's whole head, face and all (in its fur: the spot keeps its material).
            auto* head = dynamic_cast<swf::DisplayObjectContainer*>(art);
            ASSERT_NE(head, nullptr);
            auto* part = dynamic_cast<swf::ReferenceRenderer*>(head->first_child());
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->liveTarget(), c->cat_parts->slots[size_t(cats::kSlotHeadAssembly)].container);
            EXPECT_EQ(spot->material_override, head->material_override);
        } else {
            ++creatures;
            EXPECT_EQ(art, portrait_of(*c)) << c->name << ": a creature shows its own portrait";
            EXPECT_FLOAT_EQ(p->head_view->matrix.tx, 0.0f);
        }
    }
    EXPECT_EQ(cats, 4);
    // The meadow's three rats and its fourth (a rat or the king), its stray hound, its old mole, and
    // the king set beside them.
    EXPECT_EQ(creatures, 7);

    // A fighter that leaves the battle lets its portrait's art go at once; the portrait fades.
    TurnOrderPortrait* kings = nullptr;
    for (TurnOrderPortrait* p : strip->portraits)
        if (p->entry.character.get() == king) kings = p;
    ASSERT_NE(kings, nullptr);
    const PooledHandle<TurnOrderPortrait> watched(kings);
    king->destroy_entity();
    b.step(1);
    ASSERT_NE(watched.get(), nullptr);
    EXPECT_EQ(kings->slot, -1);
    EXPECT_EQ(kings->head_view->liveTarget(), nullptr);
    b.step(30);
    EXPECT_EQ(watched.get(), nullptr) << "the portrait of a fighter gone stays";
}

TEST(ItemCard, AnItemsCardShowsTheItemsOwnIconOnceInPlaceOfItsSpot) {
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, false);
    Options options;
    options.level = "meadow";
    options.workers = 0;
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    options.prepare = [&](Director& d) { d.context.shell = &shell; };
    DemoBattle b(options);
    ASSERT_NE(b.level, nullptr);
    // The team's cat with the eyepatch.
    Character* wearer = nullptr;
    const items::Equipment* patch = nullptr;
    for (Character* c : scene_characters(*b.level))
        if (c->cat)
            for (int slot : {0, 1, 2, 3, 4})
                if (c->cat->equipment[slot].name == "PirateEyepatch") wearer = c, patch = &c->cat->equipment[slot];
    ASSERT_NE(wearer, nullptr);
    auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
    ASSERT_NE(card, nullptr);
    card->gotoAndStop(0);
    std::vector<std::string> sets{"stale"};
    DressItemCard(patch->id, wearer, card, sets);
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(card->getChildByName("item"), nullptr) << "the spot is dressed";
    auto* icon = dynamic_cast<swf::MovieClip*>(card->getChildByName("itemx"));
    ASSERT_NE(icon, nullptr) << "the card shows no picture of its item";
    swf::DisplayObject* made = shell.instantiate(items::ItemIconClip("PirateEyepatch"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(icon->timeline, static_cast<swf::MovieClip*>(made)->timeline) << "the item's own icon";
    swf::DisplayObject::release(made);
    EXPECT_EQ(icon->current_frame, items::ItemArtFrame(*patch));
    // The name written on the stand-in icon gives way to the picture.
    auto* stand_in = dynamic_cast<swf::DisplayObjectContainer*>(card->getChildByName("icon"));
    ASSERT_NE(stand_in, nullptr);
    swf::DisplayObject* label = stand_in->getChildByName("label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->display_flags & swf::kVisible);
    // Dressed again every frame: still one icon.
    DressItemCard(patch->id, wearer, card, sets);
    int shown = 0;
    for (uint32_t i = 0; i < card->children.size(); ++i)
        if (swf::DisplayObject* child = card->children[i]; child && child->name && std::string(child->name) == "itemx") ++shown;
    EXPECT_EQ(shown, 1);
    // An item the cat does not wear changes nothing.
    auto* other = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
    ASSERT_NE(other, nullptr);
    other->gotoAndStop(0);
    DressItemCard(patch->id + 1000, wearer, other, sets);
    EXPECT_NE(other->getChildByName("item"), nullptr);
    swf::DisplayObject::release(card);
    swf::DisplayObject::release(other);
}


// Every ability card of the meadow's fighters shows the kind of its ability and of its damage by
// the badges' labels, and the elements of all three of its hits.
TEST(AbilityCard, TheBadgesShowTheKindOfTheAbilityAndOfItsDamage) {
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, false);
    Options options;
    options.level = "meadow";
    options.workers = 0;
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    options.prepare = [&](Director& d) { d.context.shell = &shell; };
    DemoBattle b(options);
    ASSERT_NE(b.level, nullptr);
    std::set<std::string> kinds, damages;
    for (Character* c : scene_characters(*b.level))
        for (Ability* a : c->get_abilities(true)) {
            SCOPED_TRACE(a->name);
            auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
            ASSERT_NE(card, nullptr);
            card->gotoAndStop(0);
            DressAbilityCard(a, card);
            auto* type = dynamic_cast<swf::MovieClip*>(card->getChildByName("type"));
            auto* damage = dynamic_cast<swf::MovieClip*>(card->getChildByName("damage_icon"));
            ASSERT_TRUE(type && damage);
            EXPECT_EQ(type->currentLabel(), a->GetTypeIcon());
            EXPECT_EQ(damage->currentLabel(), a->GetDamageTypeText());
            EXPECT_FALSE(type->playing() || damage->playing());
            kinds.insert(type->currentLabel());
            damages.insert(damage->currentLabel());
            swf::DisplayObject::release(card);
        }
    // The team and the rats walk, claw and heal: the badges differ between their cards.
    EXPECT_GE(kinds.size(), 2u);
    EXPECT_TRUE(kinds.count("movement")) << "the walk";
    // A passive's card has neither badge.
    {
        auto* passive = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
        ASSERT_NE(passive, nullptr);
        passive->gotoAndStop(0);
        DressPassiveCard({"Nimble", 1}, passive);
        auto* type = dynamic_cast<swf::MovieClip*>(passive->getChildByName("type"));
        auto* damage = dynamic_cast<swf::MovieClip*>(passive->getChildByName("damage_icon"));
        ASSERT_TRUE(type && damage);
        EXPECT_EQ(type->current_frame, 0);
        EXPECT_EQ(damage->current_frame, 0);
        swf::DisplayObject::release(passive);
    }
    // A hit of fire on the caster itself marks the card too.
    Character* someone = scene_characters(*b.level).front();
    Ability* walk = someone->basic_move;
    ASSERT_NE(walk, nullptr);
    walk->self_damage.elements.add(Element::fire);
    auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
    ASSERT_NE(card, nullptr);
    card->gotoAndStop(0);
    DressAbilityCard(walk, card);
    auto* mark = dynamic_cast<swf::MovieClip*>(card->getChildByName("element0"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->currentLabel(), "FIRE");
    swf::DisplayObject::release(card);
}

// Where a part of a card is drawn, in the card's space; a text box with the widest text it shows
// on a card of the demo.
swf::Rect drawn_at(swf::MovieClip* card, const char* name, const std::u16string& text) {
    swf::DisplayObject* part = card->getChildByName(name);
    auto* box = dynamic_cast<swf::DynamicTextBox*>(part);
    if (box == nullptr) return part != nullptr ? part->getBounds() : swf::Rect{};
    box->set_text(text, false, true);
    const swf::Rect t = box->visibleBounds();
    const swf::Matrix3x2& m = box->matrix;
    return swf::Rect{m.map_x(t.xmin, 0), m.map_x(t.xmax, 0), m.map_y(0, t.ymin), m.map_y(0, t.ymax)};
}

// The card's marks and numbers that a picture drawn over `picture` runs into.
std::vector<std::string> parts_covered_by(swf::MovieClip* card, const swf::Rect& picture) {
    std::vector<std::string> covered;
    for (const auto& [part, text] : {std::pair{"mana", u"12"}, std::pair{"damage", u"2x3"}, std::pair{"type", u""},
                                     std::pair{"damage_icon", u""}, std::pair{"element0", u""},
                                     std::pair{"classed_indicator", u""}}) {
        const swf::Rect r = drawn_at(card, part, text);
        const bool apart = picture.xmax <= r.xmin || r.xmax <= picture.xmin || picture.ymax <= r.ymin || r.ymax <= picture.ymin;
        if (!apart) covered.push_back(part);
    }
    return covered;
}

using demo_names::read_ruk;

// The demo's content installed as the cats' for the test's span.
struct DemoCatContent {
    const DemoContent& content = demo_content();
    DemoCatContent() { set_cat_content(content.cats); }
    ~DemoCatContent() { set_cat_content(nullptr); }
};

// Every text of the tree that names an entry of the definitions, wherever it stands.
void collect_named(const RukObject& definitions, const RukObject& tree, std::set<std::string>& names) {
    if (tree.type == RukObject::Type::String && definitions.child(tree.string_value).exists()) names.insert(tree.string_value);
    for (const RukObject& child : tree.children) collect_named(definitions, child, names);
}

// What a dressed card's icon shows: its label, whether the name is written in place of a picture,
// the symbols drawn, and the card's marks and numbers the picture runs into.
struct Shown {
    std::string label;
    bool name_written = false;
    std::set<uint16_t> pictures;
    std::vector<std::string> covered;
};

Shown shown_on(swf::MovieClip* card, const char* slot) {
    Shown out;
    auto* icon = dynamic_cast<swf::MovieClip*>(card->getChildByName(slot));
    if (icon == nullptr) return out;
    out.label = icon->currentLabel();
    for (uint32_t i = 0; i < icon->children.size(); ++i) {
        swf::DisplayObject* child = icon->children[i];
        if (child == nullptr || !child->drawn()) continue;
        if (child->name && std::string_view(child->name) == "label")
            out.name_written = true;
        else
            out.pictures.insert(child->character_id);
    }
    if (!out.name_written) out.covered = parts_covered_by(card, icon->getBounds());
    return out;
}

// Every ability a cat of the demo can carry shows a picture of its own on its card, never the
// stand-in with its name written on it: what the classes' pools hand out, the named pools, the
// teams the demo plays with, and what its items, mutations and passives give a cat. An ability of
// a higher level shows the picture of its base, and one whose picture the art lacks still shows
// its name. The picture stays clear of the card's cost, damage and badges.
TEST(AbilityCard, EveryAbilityTheDemosCatsCanCarryShowsAPictureOfItsOwn) {
    const DemoCatContent installed;
    const DemoContent& content = installed.content;
    ASSERT_TRUE(content.cats);
    const RukObject& definitions = content.cats->ability_definitions;
    std::set<std::string> names;
    const auto collect = [&](const RukObject& tree) { collect_named(definitions, tree, names); };
    for (const RukObject* tree : {&content.cats->classes, &content.cats->ability_pools, &content.cats->items,
                                  &content.cats->mutations, &content.cats->passive_definitions})
        collect(*tree);
    int32_t teams = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/data")) {
        const std::string file = entry.path().filename().string();
        if (file != "team.ruk" && !file.ends_with("_team.ruk")) continue;
        collect(read_ruk(entry.path()));
        ++teams;
    }
    EXPECT_GE(teams, 4) << "the demo's team and the three for automatic play";
    // One of each source: a class's walk, a tutorial cat's spit, a worn item's blow, a knack's hiss.
    for (const char* name : {"DefaultMove", "Spit", "NailStab", "CorneredHiss", "TinkerThrow"})
        EXPECT_TRUE(names.count(name)) << name;

    art_shell::DemoArtShell shell({"swfs/battleui.swf"}, false);
    Director director;
    Scene* scene = director.CreateScene("Cards");
    VirtualCharacter* holder = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    ASSERT_NE(holder, nullptr);
    auto show = [&](const RukObject& from, const std::string& name) {
        Shown out;
        std::unique_ptr<Ability> a = CreateVirtualAbility(*holder, from, name, false);
        EXPECT_NE(a, nullptr) << name;
        auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
        EXPECT_NE(card, nullptr);
        if (a == nullptr || card == nullptr) return out;
        card->gotoAndStop(0);
        DressAbilityCard(a.get(), card);
        out = shown_on(card, "icon");
        swf::DisplayObject::release(card);
        return out;
    };
    std::map<std::set<uint16_t>, std::string> owner_of;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Shown shown = show(definitions, name);
        EXPECT_EQ(shown.label, split_trailing_number(name, 0).name);
        EXPECT_NE(shown.label, "unknown");
        EXPECT_FALSE(shown.name_written);
        EXPECT_FALSE(shown.pictures.empty());
        EXPECT_TRUE(shown.covered.empty()) << "the picture runs into " << shown.covered.front();
        const auto [at, fresh] = owner_of.emplace(shown.pictures, name);
        EXPECT_TRUE(fresh) << "the same picture as " << at->second;
    }
    EXPECT_GE(names.size(), 40u);

    const Shown second = show(definitions, "Fireball2");
    EXPECT_EQ(second.label, "Fireball");
    EXPECT_EQ(second.pictures, show(definitions, "Fireball").pictures);
    const RukObject lacking = RukObject::load_from_text(
        "Lacking { class AOESpellAbility meta { ability_icon NoPictureDrawn } damage_instance { damage 1 } }");
    const Shown stand_in = show(lacking, "Lacking");
    EXPECT_EQ(stand_in.label, "unknown");
    EXPECT_TRUE(stand_in.name_written);
    director.destroy_all();
}

// Every passive a cat of the demo can carry shows a picture of its own on its card in the battle's
// panel, never the stand-in with its name written on it: what the classes' pools and the named
// pools hand out, the knacks a levelling cat learns, what the teams the demo plays with carry, what
// its items and mutations give, and what a bottle holds. A passive of a higher level keeps its
// picture, and one whose picture the art lacks still shows its name. The picture stays clear of
// the card's numbers.
TEST(PassiveCard, EveryPassiveTheDemosCatsCanCarryShowsAPictureOfItsOwn) {
    const DemoCatContent installed;
    const DemoContent& content = installed.content;
    ASSERT_TRUE(content.cats);
    const RukObject& definitions = content.cats->passive_definitions;
    std::set<std::string> names;
    const auto collect = [&](const RukObject& tree) { collect_named(definitions, tree, names); };
    for (const RukObject* tree : {&content.cats->classes, &content.cats->passive_pools, &content.cats->items,
                                  &content.cats->mutations})
        collect(*tree);
    // The demo's own cats: its teams, the tutorial's, the hand-made ones and the generated ones.
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/data")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ruk") continue;
        collect(read_ruk(entry.path()));
        ++files;
    }
    EXPECT_GE(files, 10);
    const RukObject knacks = read_ruk(std::string(QUILL_SOURCE_DIR) + "/demo/data/passives/knacks.ruk");
    for (const RukObject& knack : knacks.children) names.insert(knack.name);
    // One of each source: a class's pool, a named pool, a knack, a team's disorder, a taught one.
    for (const char* name : {"Sturdy", "Frail", "Cornered", "Superstitious", "Stubborn"}) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_GE(names.size(), 35u);
    // A bottled passive may hold any passive of the table, so a worn bottle brings in the rest.
    bool bottled = false;
    for (const RukObject& item : content.cats->items.children) bottled |= item.child("str_aux_is_copy_passive").get_bool_or(false);
    EXPECT_TRUE(bottled);
    if (bottled)
        for (const RukObject& passive : definitions.children) names.insert(passive.name);

    art_shell::DemoArtShell shell({"swfs/battleui.swf"}, false);
    // The game's symbol lookup, which the card makes its passive's picture with.
    widget_hooks().instantiate_symbol = [&shell](const std::string& symbol) { return shell.instantiate(symbol); };
    struct Unhook {
        ~Unhook() { widget_hooks().instantiate_symbol = nullptr; }
    } unhook;
    auto show = [&](const std::string& name, int32_t level) {
        Shown out;
        auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
        EXPECT_NE(card, nullptr);
        if (card == nullptr) return out;
        card->gotoAndStop(0);
        DressPassiveCard(PassiveLevel{name, level}, card);
        out = shown_on(card, "iconx");
        swf::DisplayObject::release(card);
        return out;
    };
    std::map<std::set<uint16_t>, std::string> owner_of;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Shown shown = show(name, 1);
        EXPECT_EQ(shown.label, name);
        EXPECT_FALSE(shown.name_written);
        EXPECT_FALSE(shown.pictures.empty());
        EXPECT_TRUE(shown.covered.empty()) << "the picture runs into " << shown.covered.front();
        const auto [at, fresh] = owner_of.emplace(shown.pictures, name);
        EXPECT_TRUE(fresh) << "the same picture as " << at->second;
    }
    EXPECT_GE(names.size(), 50u);

    const Shown second = show("WarmPresence", 2);
    EXPECT_EQ(second.label, "WarmPresence");
    EXPECT_EQ(second.pictures, show("WarmPresence", 1).pictures);
    const Shown stand_in = show("NoPictureDrawn", 1);
    EXPECT_EQ(stand_in.label, "unknown");
    EXPECT_TRUE(stand_in.name_written);

    // The card is dressed every frame: the picture made once stays, and no second one piles up.
    auto* card = dynamic_cast<swf::MovieClip*>(shell.instantiate("CardButton"));
    ASSERT_NE(card, nullptr);
    card->gotoAndStop(0);
    DressPassiveCard(PassiveLevel{"Lucky", 1}, card);
    swf::DisplayObject* first = card->getChildByName("iconx");
    const uint32_t children = card->children.size();
    DressPassiveCard(PassiveLevel{"Lucky", 1}, card);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(card->getChildByName("iconx"), first);
    EXPECT_EQ(card->getChildByName("icon"), nullptr);
    EXPECT_EQ(card->children.size(), children);
    // A card dressed for another passive (the cat selector's carousel) shows that passive's picture.
    DressPassiveCard(PassiveLevel{"Frail", 1}, card);
    EXPECT_EQ(shown_on(card, "iconx").label, "Frail");
    EXPECT_EQ(card->children.size(), children);
    swf::DisplayObject::release(card);
}

}  // namespace
}  // namespace brennic::demo_battle
