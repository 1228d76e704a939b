/*
 * Runs the action bar of a battle: one fixed set of buttons is built once, refilled for whichever
 * character acts, and slid in and out of view. The CombatMenuBar functions take a brain's requests
 * and pass them to the CombatMenu of its scene; show() turns the options into content records, and
 * content_index ties each button to its record. Each button gets a drawing callback that dresses
 * its card through DressAbilityCard, DressPassiveCard or DressItemCard, while update() derives
 * button states, labels and the tooltip from the same records. init() has to come before the first
 * show(), since the slots, their links and the index are made there. Abilities and passives are
 * held by bare pointer, so they must live for as long as the bar shows them.
 */
#include "game/view/battleui/CombatMenu.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/passives/Passive.h"
#include "game/view/app/QuilControls.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/battleui/TooltipBuilders.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battleui {

namespace {

// Null for a null card, for a plain drawing without children and for an unknown name alike, so
// calls can be nested and a card's art may lack any of its parts.
swf::DisplayObject* child_of(swf::DisplayObject* card, const char* name) {
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(card);
    return holder ? holder->getChildByName(name) : nullptr;
}

// Frames count from 0 here. The request is clamped: frame 4 of a three-frame clip shows frame 2,
// and a clip reporting no frames gives the range 0 to 0 rather than an inverted one, which
// std::clamp does not allow.
void show_frame(swf::DisplayObject* o, int32_t frame) {
    if (auto* clip = dynamic_cast<swf::MovieClip*>(o)) {
        clip->gotoFrame(std::clamp(frame, 0, std::max(0, clip->frameCount() - 1)));
        clip->setPlaying(false);
    }
}

// A label the clip lacks leaves it standing at its present frame, so a mark that may have gone
// since the last call has to be reset first, as the element spots are.
void stop_at(swf::DisplayObject* o, const std::string& label) {
    if (auto* clip = dynamic_cast<swf::MovieClip*>(o); clip && clip->hasLabel(label)) clip->gotoAndStopLabel(label);
}

// Anything that is not a dynamic text box, null included, is passed over.
void write(swf::DisplayObject* o, const std::u16string& text) {
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(o)) box->set_text(text, false, true);
}

// The material a container's drawing takes; null leaves it the one it inherits.
void set_material(swf::DisplayObject* o, Material* m) {
    if (auto* c = dynamic_cast<swf::DisplayObjectContainer*>(o)) c->material_override = m;
}

// The icons and marks keep their own colours on a card that wears its class's.
void set_plain(swf::DisplayObject* o) {
    // Without a default_material hook the drawing keeps whatever override it has.
    const auto& hooks = swf::material_hooks();
    if (o != nullptr && hooks.default_material != nullptr) set_material(o, hooks.default_material());
}

// Null without a director; handed to set_material, that clears the override and the card inherits
// its material.
Material* class_material(Director* director, const std::string& klass) {
    return director != nullptr ? cats::GetClassShader(*director, klass) : nullptr;
}

// A picture made from the strip `symbol` takes the place of the card's "icon" spot under a name of
// its own: a card dressed again (each frame, or for another passive or ability) dresses the clip
// it already has. Without the strip the spot itself is dressed.
void place_icon(swf::DisplayObject* card, const char* symbol, const std::string& label, const std::u16string& name) {
    if (swf::DisplayObject* own = child_of(card, "iconx")) {
        set_plain(own);
        DressIconFrame(own, label, name);
        return;
    }
    swf::DisplayObject* slot = child_of(card, "icon");
    if (slot == nullptr) return;
    set_plain(slot);
    const WidgetHooks& hooks = widget_hooks();
    swf::DisplayObject* made = hooks.instantiate_symbol ? hooks.instantiate_symbol(symbol) : nullptr;
    auto* shown = dynamic_cast<swf::MovieClip*>(made);
    // The hook may return something that is not a movie clip. That object is released here,
    // because nothing else would hold it, and the spot is dressed in its stead.
    if (shown == nullptr || slot->parent == nullptr) {
        if (made != nullptr) swf::DisplayObject::release(made);
        DressIconFrame(slot, label, name);
        return;
    }
    DressIconFrame(shown, label, name);
    // The swap goes through the spot's parent, which need not be the card's own pointer; that is
    // why a spot without a parent was turned away above.
    slot->parent->replaceChild(slot, shown);
    set_plain(shown);
    shown->name = "iconx";
}

// The battle's cards carry the abilities' pictures in their art; a card drawn in another screen's
// art has only a spot for it, which a clip of the pictures takes (and which a state change of the
// card may name as the spot again).
void dress_ability_icon(swf::DisplayObject* card, const std::string& label, const std::u16string& name) {
    // "unknown" is the frame DressIconFrame falls back to, so its presence tells a strip of
    // pictures from a bare spot.
    auto* art = dynamic_cast<swf::MovieClip*>(child_of(card, "icon"));
    if (art != nullptr && art->hasLabel("unknown")) {
        set_plain(art);
        DressIconFrame(art, label, name);
        return;
    }
    place_icon(card, "AbilityIcon", label, name);
}

// Ties an element to the frame label that shows it in one of a card's element spots.
struct ElementMark {
    Element element;
    const char* label;
};
// The order of this table decides which spot an element gets. An ability of holy and fire shows
// FIRE in element0 and HOLY in element1, whichever was added first.
constexpr ElementMark kElementMarks[] = {
    {Element::electric, "ELECTRIC"}, {Element::fire, "FIRE"},       {Element::ice, "ICE"},
    {Element::water, "WATER"},       {Element::grass, "GRASS"},     {Element::earth, "EARTH"},
    {Element::wind, "WIND"},         {Element::holy, "HOLY"},       {Element::shadow, "SHADOW"},
    {Element::explosion, "EXPLOSION"}, {Element::gravity, "GRAVITY"},
};

// A name's position here is also its index into buttons and content_index. init() fills the slots
// in this order, show() finds an option's slot by it and update() reads the name back from it.
const std::vector<std::string> kButtonNames{"bMove",   "bAttack", "bSpell0", "bSpell1", "bSpell2",   "bSpell3",
                                            "bBonusSpell", "bItem0", "bItem1", "bItem2", "bItem3",  "bItem4",
                                            "bEnd",    "bPassive0", "bPassive1", "bPassive2", "bPassive3",
                                            "bPassive4", "bPassive5", "bPassive6"};

// The rfind calls with position 0 test how the name begins. "bBonusSpell" does not begin with
// "bSpell", so it is named by itself; what falls through to the last line is the passives.
std::string sound_prefix(const std::string& name) {
    if (name == "bMove") return "Combat_MoveButton";
    if (name == "bAttack") return "Combat_AttackButton";
    if (name.rfind("bSpell", 0) == 0 || name == "bBonusSpell") return "Combat_SpellButton";
    if (name.rfind("bItem", 0) == 0) return "Combat_ItemButton";
    if (name == "bEnd") return "Combat_EndTurnButton";
    return "Combat_PassiveButton";
}

// The table holds pointers to members rather than to controls, so the one static copy serves
// whichever QuilControls is passed. The result points into q, which must outlive its use by the
// button. Names outside the table, such as "bItem2" or the passives, get null and so no hotkey.
Control* hotkey_of(app::QuilControls& q, const std::string& name) {
    static const std::map<std::string, Control app::QuilControls::*> kHotkeys{
        {"bMove", &app::QuilControls::hbasicmove},   {"bAttack", &app::QuilControls::hbasicattack},
        {"bSpell0", &app::QuilControls::hspell0},    {"bSpell1", &app::QuilControls::hspell1},
        {"bSpell2", &app::QuilControls::hspell2},    {"bSpell3", &app::QuilControls::hspell3},
        {"bBonusSpell", &app::QuilControls::hspell4}, {"bItem0", &app::QuilControls::hweapon},
        {"bItem1", &app::QuilControls::htrinket},    {"bEnd", &app::QuilControls::hendturn}};
    auto it = kHotkeys.find(name);
    return it == kHotkeys.end() ? nullptr : &(q.*(it->second));
}

// The null test has to stay first, since the rest is called on the ability. The three questions
// must all be answered yes.
bool ability_usable(Ability* a) { return a && a->CanCast(true) && a->MeetsCastConditions() && a->HasValidTargets(); }

// What an ability's card says in its tooltip, read again in every frame: the battle may change
// the numbers while the bar is up. An item's own ability speaks as the item; the basic attack
// and the walk stay themselves even when an item gives them.
void describe_ability(Button& b, Ability* a) {
    // The description is replaced for every ability, but the label only for one that comes from an
    // item; otherwise the label stays the text show() took from the option.
    b.description = a->GetDescription();
    if (a->IsBasicAttack(false) || a->IsBasicMove()) return;
    if (const items::Equipment* item = a->GetSourceItem()) {
        b.description = content::SpawnDatabase::ItemTooltip(*item);
        b.label = content::SpawnDatabase::ItemName(item);
    }
}

// A signed number, "+" before zero too.
std::u16string signed_text(int32_t v) { return utf8_to_wide((v < 0 ? "" : "+") + std::to_string(v)); }

}  // namespace

// The label "unknown" can be passed on purpose to get the fallback frame with the name written on
// it, as DressItemCard does. The text box is looked up after the jump, because a change of frame
// can rebuild the children of a clip.
void DressIconFrame(swf::DisplayObject* icon, const std::string& label, const std::u16string& name) {
    auto* clip = dynamic_cast<swf::MovieClip*>(icon);
    if (clip == nullptr) return;
    if (clip->hasLabel(label) && label != "unknown") {
        clip->gotoAndStopLabel(label);
        return;
    }
    clip->gotoAndStopLabel("unknown");
    write(child_of(clip, "label"), name);
}

// The icon is sought in the entry for the level, then in the definition itself, then the passive's
// name serves. For level 2, the child "2" is asked for "icon" first. If that icon exists but is
// not a string, the name is used at once and the definition's own icon is not tried.
std::string PassiveIconLabel(const PassiveLevel& passive) {
    const RukObject& definition = cats::passive_definition(passive.name);
    const RukObject& by_level = definition.child(std::to_string(passive.level));
    const RukObject& icon = (by_level.child("icon").exists() ? by_level : definition).child("icon");
    return icon.type == RukObject::Type::String ? icon.string_value : passive.name;
}

// Runs from 0 at t = 0 to 1 at t = 1, passing the goal on the way: t = 0.5 already gives 1, and
// the peak at t = 2/3 is 1 + 1/27. Over a slide of 300 units that is about 11 too far before it
// settles.
double ease_out_back(double t) {
    const double x = t - 1.0;
    return 2.0 * x * x * x + x * x + 1.0;
}

// The mirror of ease_out_back, 1 - ease_out_back(1 - t). It first backs away to -1/27 at t = 1/3,
// is at 0 again at t = 0.5 and then runs to 1.
double ease_in_back(double t) { return 2.0 * t * t * t - t * t; }

// The item's own icon in the card's "item" spot, once per build of the card's children: the icon
// takes the spot's place and the name "itemx", which a second call no longer finds.
bool show_item_icon(const Character* owner, const items::Equipment* item, swf::DisplayObject* card) {
    swf::DisplayObject* spot = child_of(card, "item");
    if (spot == nullptr) return false;
    // Without an owner, a director or a shell no icon can be built; the spot is still renamed
    // below, so the attempt is not repeated each time the card is drawn.
    Shell* shell = owner && owner->director ? owner->director->context.shell : nullptr;
    swf::DisplayObject* shown = item && shell ? cats::BuildItemIcon(*shell, item->name, item, spot) : nullptr;
    (shown ? shown : spot)->name = "itemx";
    // True just for the call that put an icon in place. Later calls return early with false until
    // the card's children are rebuilt and "item" is there again.
    return shown != nullptr;
}

// On the bar this runs each time the card is drawn, so it has to give the same card however often
// it is called. Parts that the art lacks are skipped by the helpers, which lets one routine dress
// cards of different screens.
void DressAbilityCard(Ability* a, swf::DisplayObject* card) {
    if (a == nullptr || card == nullptr) return;
    show_frame(child_of(card, "shell"), a->GetShellFrame());
    // The kind of the ability and of its damage.
    stop_at(child_of(card, "damage_icon"), a->GetDamageTypeText());
    // Marks are set to a plain material because the card's class material would otherwise be
    // inherited by them.
    stop_at(child_of(card, "type"), a->GetTypeIcon());
    set_plain(child_of(card, "damage_icon"));
    set_plain(child_of(card, "type"));
    const bool upgraded = a->level >= 2;
    set_visible(child_of(card, "up0"), upgraded);
    set_visible(child_of(card, "up1"), upgraded);
    write(child_of(card, "damage"), a->GetDamageString(false));
    write(child_of(card, "mana"), a->GetUsesText());
    // Written for every ability, not just the walk; whether it is seen depends on the card having
    // a "movement" box.
    write(child_of(card, "movement"), utf8_to_wide(std::to_string(a->target_info.max_range)));
    // An ability without data reads from the shared null object, so the class below comes out as
    // "Colorless".
    const RukObject& meta = a->data ? a->data->child("meta") : RukObject::shared_null;
    const RukObject& class_value = meta.child("class");
    const std::string klass = class_value.type == RukObject::Type::String ? class_value.string_value : "Colorless";
    // The walk wears its cat's class (the bar gives it that) and an item's ability looks as its
    // item: neither takes the ability's own class.
    if (!a->IsBasicMove() && a->source_item_id < 0) {
        // A card shown outside a battle stands for an ability of a stand-in for the cat.
        Component* holder = a->owner != nullptr ? static_cast<Component*>(a->owner) : static_cast<Component*>(a->virtual_owner);
        set_material(card, class_material(holder != nullptr ? holder->director : nullptr, klass));
    }
    set_visible(child_of(card, "classed_indicator"), klass != "Colorless" && klass != "None");
    // All three spots are emptied first, since the loop below touches just as many as there are
    // marks. An element lost since the last drawing would otherwise stay on the card.
    for (const char* e : {"element0", "element1", "element2"}) {
        stop_at(child_of(card, e), "NONE");
        set_plain(child_of(card, e));
    }
    // The elements of the splash and of the damage to oneself are merged into a local list. A main
    // hit of fire with a splash of fire and ice thus gives two marks, FIRE and ICE, and the
    // ability's own lists are left as they are.
    ElementList all = a->damage_instance.elements;
    for (const ElementList* more : {&a->splash_damage.elements, &a->self_damage.elements})
        for (const ElementMark& m : kElementMarks)
            if (more->has(m.element)) all.add(m.element);
    // Counts the spots taken so far. A mark beyond those the card has finds no child of that name
    // and is dropped by stop_at.
    int32_t n = 0;
    for (const ElementMark& m : kElementMarks)
        if (all.has(m.element)) {
            const std::string name = "element" + std::to_string(n++);
            stop_at(child_of(card, name.c_str()), m.label);
        }
    // Music is a tag and not an element, so it takes the next free spot after them: with two
    // elements that is element2.
    if (a->HasTag("musical")) {
        const std::string name = "element" + std::to_string(n);
        stop_at(child_of(card, name.c_str()), "MUSIC");
    }
    dress_ability_icon(card, a->GetIconName(), a->GetDisplayName());
    // The test for the "item" child also limits the work: once show_item_icon has renamed the
    // spot, the search through the equipment is skipped until the card's children are rebuilt.
    if (a->source_item_id >= 0 && child_of(card, "item") != nullptr) {
        const Character* owner = a->owner;
        const items::Equipment* worn = owner ? const_cast<Character*>(owner)->FindEquippedItem(a->source_item_id) : nullptr;
        show_item_icon(owner, worn, card);
        set_visible(child_of(card, "questbg"), false);
    }
}

// Needs no Passive object, just a name and level, so a card can be dressed for a passive nobody
// holds. The cat goes into the wording of the name, and the director is needed for the class
// material; without it the override is cleared.
void DressPassiveCard(PassiveLevel passive, swf::DisplayObject* card, const cats::CatData* cat, Director* director) {
    if (card == nullptr) return;
    const RukObject& definition = cats::passive_definition(passive.name);
    const RukObject& class_value = definition.child("class");
    const std::string klass = class_value.type == RukObject::Type::String ? class_value.string_value : "Colorless";
    set_material(card, class_material(director, klass));
    bool marks = passive.level > 1;
    // This class has a shell of its own and shows no upgrade marks at any level. The other branch
    // sets frame 0 explicitly, because the same clip may have been dressed for a Disorder passive
    // before.
    if (klass == "Disorder") {
        show_frame(child_of(card, "shell"), 1);
        marks = false;
    } else {
        show_frame(child_of(card, "shell"), 0);
    }
    set_visible(child_of(card, "classed_indicator"), klass != "Colorless" && klass != "None");
    set_visible(child_of(card, "up0"), marks);
    set_visible(child_of(card, "up1"), marks);
    // The art is shared with ability cards, so the parts a passive has no use for are blanked
    // rather than left at what the art or an earlier dressing put there.
    for (const char* e : {"element0", "element1", "element2"}) stop_at(child_of(card, e), "NONE");
    write(child_of(card, "damage"), u"");
    write(child_of(card, "mana"), u"");
    const std::string label = PassiveIconLabel(passive);
    // The card's own icon holds the abilities' pictures; a passive's are drawn in a clip of their
    // own, which takes the icon's place.
    place_icon(card, "PassiveIcon", label, content::SpawnDatabase::PassiveName(passive.name, passive.level, cat));
}

// Besides dressing the card it reports, through active_sets, the sets of this item that are in
// effect on the character. The list is emptied before the first early return, so a caller finds it
// empty when there is no character, cat, card or worn item.
void DressItemCard(int64_t item_id, Character* character, swf::DisplayObject* card, std::vector<std::string>& active_sets) {
    active_sets.clear();
    if (character == nullptr || character->cat == nullptr || card == nullptr) return;
    const items::Equipment* item = character->FindEquippedItem(item_id);
    if (item == nullptr) return;
    // The entry may be one name or a list of names; values in the list that are not strings are
    // passed over.
    const RukObject& set = cats::item_definition(item->name).child("set");
    std::vector<std::string> names;
    if (set.type == RukObject::Type::String) names.push_back(set.string_value);
    for (const RukObject& entry : set)
        if (entry.type == RukObject::Type::String) names.push_back(entry.string_value);
    // A set counts as active when the character has an effect recorded under its name. The name
    // "*" matches every named set: with effects under "A", "B" and an empty name, an item of set
    // "*" yields A and B.
    for (const std::string& s : names)
        for (const ItemEffectRecord& effect : character->item_effect_entries)
            if (!effect.set_name.empty() && (effect.set_name == s || s == "*")) active_sets.push_back(effect.set_name);
    // An item with an active set gets a shell of its own. The sets therefore have to be worked out
    // before this line.
    show_frame(child_of(card, "shell"), active_sets.empty() ? 3 : 4);
    set_visible(child_of(card, "questbg"), false);
    for (const char* e : {"element0", "element1", "element2"}) stop_at(child_of(card, e), "NONE");
    set_visible(child_of(card, "up0"), false);
    set_visible(child_of(card, "up1"), false);
    write(child_of(card, "damage"), u"");
    write(child_of(card, "mana"), u"");
    DressIconFrame(child_of(card, "icon"), "unknown", content::SpawnDatabase::ItemName(item));
    // The item's picture stands for it; its name stays for an item without one.
    if (show_item_icon(character, item, card)) {
        // Reached just when the icon has been put in place. The nested lookup copes with a card
        // that has no "icon" part.
        if (swf::DisplayObject* label = child_of(child_of(card, "icon"), "label")) set_visible(label, false);
    }
}

const std::vector<std::string>& CombatMenu::button_names() { return kButtonNames; }

namespace {

// The optional groups of slots that a set of options uses. layout_of fills it by position, so the
// order of the fields must match the order of its braces.
struct BarLayout {
    bool bonus = false;
    bool more_passives = false;
    bool more_spells = false;
};

// The bonus spell sets both bonus and more_spells, so a bonus without more spells cannot arise and
// layout_label need not provide for it. The first two passives and first two spells fit every
// layout and are not asked about.
BarLayout layout_of(const std::vector<std::string>& named) {
    const auto any = [&](std::initializer_list<const char*> names) {
        for (const std::string& n : named)
            for (const char* m : names)
                if (n == m) return true;
        return false;
    };
    return {any({"bBonusSpell"}), any({"bPassive2", "bPassive3", "bPassive4", "bPassive5", "bPassive6"}),
            any({"bSpell2", "bSpell3", "bBonusSpell"})};
}

}  // namespace

// Chooses the frame of the bar's clip that has room for the named buttons. "bMove" with "bSpell2"
// gives "default"; adding "bBonusSpell" gives "morespells", and adding "bPassive4" to those gives
// "moreboth". With no spell past "bSpell1" the answer is one of the two "lessspells" labels.
std::string CombatMenu::layout_label(const std::vector<std::string>& named) {
    const BarLayout l = layout_of(named);
    if (!l.more_spells) return l.more_passives ? "lessspells_morepassives" : "lessspells";
    if (!l.bonus) return l.more_passives ? "morepassives" : "default";
    return l.more_passives ? "moreboth" : "morespells";
}

// A running slide holds the address of slide_y, a member of this object, so it is dropped before
// the members go.
CombatMenu::~CombatMenu() { tweens.clear(); }

// Null both for an unknown name and for a button that no longer exists. The find keeps the lookup
// from adding entries to the map.
Button* CombatMenu::button(const std::string& name) const {
    auto it = buttons_by_name.find(name);
    return it == buttons_by_name.end() ? nullptr : it->second.get();
}

// Builds the board on layer 39 and the cards on 42, then the buttons, their links and the pad's
// navigation, and leaves the bar hidden. It returns early without a scene or a menu renderer, and
// the button lists then stay empty.
void CombatMenu::init() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr) return;
    const std::string background =
        director ? content::TilesetEntry(director->context, "combat_ui_background", "BarBackground") : "BarBackground";
    // The board has a renderer and entity of its own, apart from the cards, so that the cards can
    // move without it.
    background_renderer = own_scene->AddComponent<Renderer>(own_scene->create_entity(), background);
    if (background_renderer) background_renderer->set_layer(39);
    menu_renderer = own_scene->AddComponent<Renderer>(own_scene->create_entity(), std::string("CombatMenu"));
    if (menu_renderer == nullptr) return;
    menu_renderer->set_layer(42);
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    for (const std::string& name : kButtonNames) {
        swf::DisplayObject* clip = menu_renderer->get_child_by_path(name);
        Button* b = clip ? own_scene->AddComponent<Button>(own_scene->create_entity()) : nullptr;
        if (b) {
            b->init_with_clip(clip, nullptr, u"", menu_renderer);
            b->group = 99;
            b->style = sound_prefix(name);
            if (controls) b->hotkey = hotkey_of(*controls, name);
        }
        // A slot is added even when the clip or button is null. Skipping it would shift the later
        // indices away from kButtonNames.
        buttons.emplace_back(b);
        buttons_by_name[name] = PooledHandle<Button>(b);
    }
    // -1 marks a slot without content; content_of answers such a slot with default_content.
    content_index.assign(buttons.size(), -1);
    // Follows the loop because a link needs both of its buttons to exist.
    link_buttons();
    if (controls && controls->virtual_mouse) {
        ButtonManager* manager = FindSceneComponent<ButtonManager>();
        // The callback keeps handles, not pointers, as it is stored in the virtual mouse and may
        // be called when the menu is gone. It then returns null, and navigate() does the same for
        // a manager that is gone.
        controls->virtual_mouse->SetNavigationOverride(
            this, [menu = PooledHandle<CombatMenu>(this), manager = PooledHandle<ButtonManager>(manager)](int32_t direction, Button* from) -> Button* {
                CombatMenu* self = menu.get();
                return self ? self->navigate(direction, from, manager.get()) : nullptr;
            });
    }
    // Only the cards slide: the board under them is the place's own and stays where it is.
    slide_y = 300.0;
    // The value already equals the goal of the hide() below, so tween_to starts no slide, and its
    // sound is held back by the test for slide_y under 300.
    if (menu_renderer->transform) menu_renderer->transform->position.y = slide_y;
    shown = true;  // so that the first hide empties the buttons without a sound
    hide();
}

// Sets the links that do not depend on the layout. Those of the passives change with it and are
// set by link_passives on each show.
void CombatMenu::link_buttons() {
    const auto named = [this](const char* name) -> Button* {
        auto it = buttons_by_name.find(name);
        return it == buttons_by_name.end() ? nullptr : it->second.get();
    };
    const auto chain = [&](int32_t direction, std::initializer_list<const char*> names, bool ring) {
        std::vector<Button*> list;
        for (const char* n : names) list.push_back(named(n));
        // A ring of six names makes six links, the last one back to the first through the modulo;
        // an open chain of six would make five. A null button breaks the chain on both its sides
        // and is not bridged.
        for (size_t i = 0; i + 1 < list.size() + (ring ? 1 : 0); ++i) {
            Button* a = list[i];
            Button* b = list[(i + 1) % list.size()];
            if (a && b) a->set_neighbor(direction, b, true);
        }
    };
    // 4 is "next" around the whole bar; 0 runs right along each row; 3 goes down to the item row,
    // 1 up to the action row.
    chain(4, {"bMove", "bItem0", "bItem1", "bAttack", "bSpell0", "bSpell1", "bSpell2", "bSpell3", "bBonusSpell", "bItem2",
              "bItem3", "bItem4", "bEnd"},
          true);
    chain(0, {"bMove", "bItem0", "bItem1", "bItem2", "bItem3", "bItem4"}, true);
    chain(0, {"bAttack", "bSpell0", "bSpell1", "bSpell2", "bSpell3", "bBonusSpell", "bEnd"}, true);
    // These pairs are linked both ways: down from "bSpell0" leads to "bItem0", and up from there
    // leads back.
    for (const auto& [up, down] : std::initializer_list<std::pair<const char*, const char*>>{
             {"bAttack", "bMove"}, {"bSpell0", "bItem0"}, {"bSpell1", "bItem1"}, {"bEnd", "bItem4"}})
        if (Button* a = named(up); a && named(down)) a->set_neighbor(3, named(down), true);
    // One way, because "bItem1" already leads up to "bSpell1". Linking back would make the last of
    // these three spells replace it.
    for (const char* up : {"bSpell2", "bSpell3", "bBonusSpell"})
        if (Button* a = named(up); a && named("bItem1")) a->set_neighbor(3, named("bItem1"), false);
    // One way for the same reason: the down link of "bEnd" stays with "bItem4".
    for (const char* down : {"bItem2", "bItem3", "bItem4"})
        if (Button* a = named(down); a && named("bEnd")) a->set_neighbor(1, named("bEnd"), false);
}

// Has to run again on each show, since the passives stand in different places in each layout and
// the options decide the layout.
void CombatMenu::link_passives(const std::vector<std::string>& named) {
    // A digit names a passive card: "6" is "bPassive6".
    const auto at = [this](const char* name) { return button(name[1] == 0 ? std::string("bPassive") + name : std::string(name)); };
    // The four plain directions are cleared first, so no link of the previous layout survives on a
    // passive. Directions 4 and 5 lead out to "bEnd" and "bBonusSpell"; being one way, they leave
    // the ring of link_buttons whole.
    for (int32_t i = 0; i <= 6; ++i)
        if (Button* b = button("bPassive" + std::to_string(i))) {
            for (int32_t d = 0; d <= 3; ++d) b->set_neighbor(d, nullptr, false);
            b->set_neighbor(4, button("bEnd"), false);
            b->set_neighbor(5, button("bBonusSpell"), false);
        }
    struct Link {
        int32_t direction;
        const char* from;
        const char* to;
        bool both_ways;
    };
    // A link with either end missing is left out and the others still apply.
    const auto apply = [&](std::initializer_list<Link> links) {
        for (const Link& l : links)
            if (Button* a = at(l.from); a && at(l.to)) a->set_neighbor(l.direction, at(l.to), l.both_ways);
    };
    const BarLayout l = layout_of(named);
    // Each of the three tables threads the passives between "bBonusSpell" and "bEnd", replacing
    // the direct link of those two. In this one the upper row reads 6, 4, 2, 3 and the lower 5, 0,
    // 1; in the next they read 0, 5, 3, 4 and 6, 1, 2. The entries with false are ways out from
    // several cards to one target, which must keep its own way back.
    if (l.more_passives && l.more_spells)
        apply({{0, "bBonusSpell", "6", true}, {0, "6", "4", true}, {0, "4", "2", true}, {0, "2", "3", true},
               {0, "3", "bEnd", true}, {0, "5", "0", true}, {0, "0", "1", true}, {3, "4", "5", true}, {3, "2", "0", true},
               {3, "3", "1", true}, {3, "6", "bItem2", false}, {3, "5", "bItem2", false}, {3, "0", "bItem2", false},
               {3, "1", "bItem2", false}, {0, "1", "bEnd", false}, {2, "5", "bBonusSpell", false}});
    else if (l.more_passives)
        apply({{0, "bBonusSpell", "0", true}, {0, "0", "5", true}, {0, "5", "3", true}, {0, "3", "4", true},
               {0, "4", "bEnd", true}, {0, "6", "1", true}, {0, "1", "2", true}, {3, "5", "6", true}, {3, "3", "1", true},
               {3, "4", "2", true}, {3, "0", "bItem2", false}, {3, "6", "bItem2", false}, {3, "1", "bItem2", false},
               {3, "2", "bItem2", false}, {0, "2", "bEnd", false}, {2, "6", "0", false}});
    else
        apply({{0, "bBonusSpell", "0", true}, {0, "0", "1", true}, {0, "1", "bEnd", true}});
}

// Answers the virtual mouse with the button a press should lead to, or null where this bar has no
// special answer. With nothing selected, a press in a plain direction lands on the starting button
// itself rather than on its neighbour.
Button* CombatMenu::navigate(int32_t direction, Button* current, ButtonManager* manager) {
    if (manager == nullptr) return nullptr;
    Button* start = current;
    if (start == nullptr) {
        // While an ability is being cast its own card is the start; otherwise the walk, or the
        // basic attack when the walk cannot be selected.
        if (casting_ability != nullptr) {
            start = casting_button();
            if (start == nullptr) return nullptr;
        } else {
            // count() comes before the brackets because operator[] would add an empty entry for an
            // unknown name.
            Button* move = buttons_by_name.count("bMove") ? buttons_by_name["bMove"].get() : nullptr;
            Button* attack = buttons_by_name.count("bAttack") ? buttons_by_name["bAttack"].get() : nullptr;
            start = move && move->can_select(-1, false) ? move : attack;
        }
    }
    if (start == nullptr) return nullptr;
    if (direction == 1 || direction == 3) {
        // An empty slot in the way: the nearest usable button to the left of it.
        if (Button* next = start->neighbor(direction); next && !next->can_select(manager->group_filter, true))
            return manager->find_neighbor(2, next, true);
    } else if (direction == 4 || direction == 5) {
        return manager->find_neighbor(direction, start, false);
    }
    return current == nullptr ? start : nullptr;
}

// Starts a slide of *value to target lasting 0.25, or lets a running one go on. The address is
// kept by the tween, so value must outlive it.
void CombatMenu::tween_to(double* value, int32_t target, EasingFunction easing) {
    const double end = double(target);
    // A slide already on its way there goes on: the end of a turn hides the bar twice in a
    // moment, and a second start would stretch the slide and replay its dip.
    if (!tweens.empty() && sliding_value_ == value && slide_end_ == end) return;
    // Removed before the test for having arrived. If show() has begun a slide that has not moved
    // yet, slide_y is still 300; a hide() then cancels that slide here and needs none of its own.
    tweens.remove_target(value);
    if (*value == end) return;
    tweens.add(new TweenData<double>(value, *value, end, easing), 0.25);
    // Remembered for the test at the top, which trusts them just while tweens is not empty.
    sliding_value_ = value;
    slide_end_ = end;
}

// Goes from the button to its slot, and through content_index to its record. Null, a button
// foreign to the bar and an unfilled slot all yield default_content, so callers need no null test.
// The reference points into contents and is good until show() rebuilds it.
const CombatMenu::ButtonContent& CombatMenu::content_of(const Button* b) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == b && b != nullptr) {
            const int32_t k = content_index[i];
            return k >= 0 && size_t(k) < contents.size() ? contents[size_t(k)] : default_content;
        }
    return default_content;
}

// Refills the bar, whether it is hidden or already up. The frame change, the new clips, the reset
// of all buttons and the filling of the named ones depend on each other in that order. A refill
// while shown plays no sound and animates just the cards whose content changed.
void CombatMenu::show(std::vector<ActionBarOption> options, Character* who) {
    const bool was_shown = shown;
    if (!was_shown)
        if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event("CombatMenu_Show", 1.0, 1.0, 0.0);
    tween_to(&slide_y, 0, &ease_out_back);
    character = PooledHandle<Character>(who);
    shown = true;
    if (menu_renderer) menu_renderer->visible = true;
    if (background_renderer) background_renderer->visible = true;
    std::vector<std::string> named;
    for (const ActionBarOption& o : options) named.push_back(o.button);
    // The layout is chosen before anything touches the clips, since the change of frame replaces
    // them.
    if (menu_renderer) menu_renderer->gotoAndStopLabel(layout_label(named));
    link_passives(named);
    // The frame change rebuilt the bar's children.
    for (auto& [name, handle] : buttons_by_name)
        if (Button* b = handle.get(); b && menu_renderer)
            if (swf::DisplayObject* clip = menu_renderer->get_child_by_path(name)) b->clip = swf::DisplayObjectHandle(clip);
    std::vector<ButtonContent> kept;
    std::vector<bool> unfilled(buttons.size(), true);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Copied, not referenced, because contents is cleared further down while the old records
        // are still needed for comparison.
        kept.push_back(content_of(buttons[i].get()));
        Button* b = buttons[i].get();
        if (b == nullptr) continue;
        if (b->entity) b->entity->activate();
        b->state_labels = {"up", "over", "down", "selected", "missing", "enable"};
        // Drops the old callback, which may hold a pointer to an ability of the character who
        // acted before.
        b->on_prerender = nullptr;
        b->description.clear();
        b->display_only = 0;
        b->focusable_when_locked = 0;
        b->click_mode = 0;
        b->cooldown = 0.25;
        b->tooltip_kind = 0;
        b->tooltip_data = nullptr;
        b->tooltip_cats.clear();
        // A card wears a class only once it is dressed for an ability or a passive of one.
        set_material(b->live_clip(), nullptr);
    }
    // The walk, the turn's end and the bar's tint take the colours of the class of the cat whose
    // turn it is.
    {
        // No cat is treated as the class "Colorless".
        const std::string klass = who != nullptr && who->cat != nullptr ? who->cat->class_name : "Colorless";
        Material* colours = class_material(director, klass);
        for (const char* own : {"bEnd", "bMove"})
            if (Button* b = button(own)) set_material(b->live_clip(), colours);
        swf::DisplayObject* bg = menu_renderer ? menu_renderer->find_child("bg") : nullptr;
        set_material(bg, colours);
        stop_at(bg, klass);
    }
    contents.clear();
    content_index.assign(buttons.size(), -1);
    for (ActionBarOption& o : options) {
        const auto at = std::find(kButtonNames.begin(), kButtonNames.end(), o.button);
        // An option for a button the bar does not know is skipped, as is one whose button was not
        // created.
        if (at == kButtonNames.end()) continue;
        const size_t i = size_t(at - kButtonNames.begin());
        Button* b = buttons[i].get();
        if (b == nullptr) continue;
        unfilled[i] = false;
        ButtonContent c;
        // The later tests override the earlier ones: a passive wins over an ability. An item that
        // brings an ability is shown as that ability, and counts as an item just when it has none.
        if (o.ability) {
            c.kind = ContentAbility;
            c.ability = o.ability;
            c.key = o.ability->name;
        }
        if (o.passive) {
            c.kind = ContentPassive;
            c.passive = o.passive;
            // The level is part of the key, so a passive that rises from level 1 to 2 ("name|1" to
            // "name|2") counts as new content even though the record's address is the same.
            c.key = o.passive->entry ? o.passive->entry->name + "|" + std::to_string(o.passive->entry->level) : "";
        }
        if (o.item_id >= 0 && !o.ability) {
            c.kind = ContentItem;
            c.item_id = o.item_id;
        }
        const ButtonContent& old = kept[i];
        // Key and pointer are both compared. The pointer alone could match another object later
        // created at the same address, the key alone another ability of the same name.
        bool changed = !(old.kind != ContentEmpty && old.kind == c.kind && old.key == c.key &&
                         (c.kind != ContentAbility || old.ability == c.ability) &&
                         (c.kind != ContentPassive || old.passive == c.passive) &&
                         (c.kind != ContentItem || old.item_id == c.item_id));
        // This button has no content record of a kind, so the comparison above would call it
        // changed on every refill and replay its animation.
        if (o.button == "bEnd") changed = false;
        // On a bar just coming up the cards start in their normal state; on one already up, a
        // changed card goes through the enable state instead.
        if (!was_shown || changed) {
            if (swf::MovieClip* clip = b->live_movieclip()) {
                clip->restartAtLabel("missing");
                clip->gotoAndStopLabel("up");
            }
            b->state = was_shown ? kButtonEnable : kButtonUp;
        }
        // Set for filled slots alone, so that a card which cannot be used now looks different from
        // an empty slot, which is sent to "missing" below.
        b->state_labels[kButtonDisabled] = "disabled";
        if (swf::DisplayObject* clip = b->live_clip()) clip->display_flags |= swf::kVisible;
        b->label = o.text;
        b->refresh_label();
        b->on_click = o.on_click;
        // The pad still reaches a card that cannot be used now, to read its tooltip.
        b->focusable_when_locked = 1;
        contents.push_back(c);
        // The index is taken after the push, so it is the new record's own position.
        content_index[i] = int32_t(contents.size() - 1);
        if (c.kind == ContentAbility) {
            Ability* a = c.ability;
            describe_ability(*b, a);
            // The ability is captured as a bare pointer while the button is held by handle. The
            // callback is dropped by the next show() or by hide(), which calls it one last time,
            // so the ability must still exist then.
            b->on_prerender = [a, handle = PooledHandle<Button>(b)] {
                if (Button* self = handle.get()) DressAbilityCard(a, self->live_clip());
            };
            if (int32_t(a->target_info.target_mode) >= 3) b->click_mode = 1;
        } else if (c.kind == ContentPassive) {
            b->display_only = 1;
            // Name and level are copied out, so the callback does not rely on the passive's
            // record. Without an entry they are an empty name and level 1.
            const std::string pname = o.passive->entry ? o.passive->entry->name : "";
            const int32_t plevel = o.passive->entry ? o.passive->entry->level : 1;
            // Written for the cat that has the passive: its name, and the text for its class.
            const PooledHandle<Character> holder(o.passive->owner);
            b->on_prerender = [pname, plevel, holder, handle = PooledHandle<Button>(b)] {
                const Character* owner = holder.get();
                if (Button* self = handle.get()) DressPassiveCard({pname, plevel}, self->live_clip(), owner ? owner->cat : nullptr, self->director);
            };
            const cats::CatData* owner_cat = o.passive->owner ? o.passive->owner->cat : nullptr;
            // Read once per show, unlike an ability's description, which update() refreshes.
            b->description = content::SpawnDatabase::PassiveDescription(pname, plevel, owner_cat);
        } else if (c.kind == ContentItem) {
            b->display_only = 1;
            const int64_t item_id = c.item_id;
            // The callback keeps an index instead of a pointer, because contents still grows in
            // this loop and may move its records.
            const size_t record = contents.size() - 1;
            b->on_prerender = [this, item_id, record, handle = PooledHandle<Button>(b)] {
                Button* self = handle.get();
                if (self == nullptr) return;
                std::vector<std::string> sets;
                DressItemCard(item_id, character.get(), self->live_clip(), sets);
                // Guards against a list that has become shorter than when the index was taken.
                if (record >= contents.size()) return;
                // Drawing the card is what fills the list of set tooltips; refresh_tooltip reads
                // it from the same record. It is emptied first, so a set that is no longer active
                // disappears.
                std::vector<SecondaryTooltip>& out = contents[record].secondary;
                out.clear();
                for (const std::string& s : sets)
                    out.push_back({s, SetBonusTitle(s), content::SpawnDatabase::SetBonusDescription(s)});
            };
            if (const items::Equipment* item = who ? who->FindEquippedItem(item_id) : nullptr)
                b->description = content::SpawnDatabase::ItemTooltip(*item);
        }
    }
    // Runs after the options are placed, when it is known which slots nobody claimed.
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].get();
        if (b == nullptr || !unfilled[i]) continue;
        b->state = kButtonDisabled;
        if (swf::MovieClip* clip = b->live_movieclip()) clip->gotoAndStopLabel("missing");
    }
    if (focus_move_on_show) {
        app::QuilControls* q = FindComponentInAnyScene<app::QuilControls>();
        Button* walk = button("bMove");
        // The cursor is moved just while the pad drives it; a player with a mouse is left alone.
        if (q && q->mouse_override_active && q->virtual_mouse && walk) {
            // The cursor lands where the card will stand once the bar has slid in.
            Transform* row = menu_renderer ? menu_renderer->transform : nullptr;
            const double kept_height = row ? row->position.y : 0.0;
            // SelectButton is called while the row stands at height 0 for a moment, and the true
            // height is put back afterwards so that the slide goes on from where it was.
            if (row) row->position.y = 0.0;
            q->virtual_mouse->SelectButton(walk);
            if (row) row->position.y = kept_height;
        }
        // Cleared even if no cursor was moved, so one request serves one show.
        focus_move_on_show = false;
    }
    // Settles states, labels and tooltip at once, so the bar is not drawn first with the
    // provisional states set above.
    update();
}

// Puts the bar away and empties its buttons; calling it again is harmless to a slide already under
// way. The records in contents are kept, and the renderer stays visible so that the slide can be
// seen.
void CombatMenu::hide() {
    // No sound when the cards have not yet risen above their resting height.
    if (shown && !buttons.empty())
        if (auto* audio = GetOrAddComponent<AudioSource>(); audio && menu_renderer && slide_y < 300.0)
            audio->play_sound_event("CombatMenu_Hide", 1.0, 1.0, 0.0);
    tween_to(&slide_y, 300, &ease_in_back);
    // The pad's cursor holds on to the card it was put on; left so, it would ride that card
    // down as the bar slides away.
    if (app::QuilControls* q = FindComponentInAnyScene<app::QuilControls>(); q && q->virtual_mouse)
        q->virtual_mouse->selected_button = {};
    character = PooledHandle<Character>();
    shown = false;
    // What the brain told the bar about this turn is forgotten here, so a caller has to set it
    // again after the next show().
    end_turn_hint = false;
    idle_ability = nullptr;
    casting_ability = nullptr;
    for (auto& handle : buttons) {
        Button* b = handle.get();
        if (b == nullptr) continue;
        if (b->entity) b->entity->deactivate();
        b->state = kButtonDisabled;
        b->on_click = nullptr;
        b->label = u"x";
        // The card is dressed one last time before its callback is dropped, as it can still be
        // seen while it slides away.
        if (b->on_prerender) b->on_prerender();
        b->on_prerender = nullptr;
    }
}

bool CombatMenu::any_button_active() const {
    for (const auto& handle : buttons)
        if (const Button* b = handle.get(); b && (b->state == kButtonOver || b->state == kButtonDown)) return true;
    return false;
}

// Three passes give an order of rank across the whole bar: a pressed button, then the one under
// the mouse, then one in the over state. A single pass would let the earlier slot win instead. The
// middle pass also finds a disabled card, whose state cannot be over at the same time.
const Button* CombatMenu::focused_button() const {
    for (const auto& h : buttons)
        if (const Button* b = h.get(); b && b->state == kButtonDown) return b;
    for (const auto& h : buttons)
        if (Button* b = h.get(); b && b->entity && b->entity->active && b->contains_mouse()) return b;
    for (const auto& h : buttons)
        if (const Button* b = h.get(); b && b->state == kButtonOver) return b;
    return nullptr;
}

// The previewed ability stands in just when no button is focused. Focus on a passive, an item or
// the turn's end gives null, not the preview.
Ability* CombatMenu::focused_ability() const {
    if (!shown) return nullptr;
    const Button* found = focused_button();
    if (found == nullptr) return idle_ability;
    const ButtonContent& c = content_of(found);
    return c.kind == ContentAbility ? c.ability : nullptr;
}

const PassiveEntryRecord* CombatMenu::focused_passive() const {
    if (!shown) return nullptr;
    const Button* found = focused_button();
    if (found == nullptr) return nullptr;
    const ButtonContent& c = content_of(found);
    return c.kind == ContentPassive ? c.passive : nullptr;
}

// Finds the card by its content, so it does not matter which slot the ability was put in.
Button* CombatMenu::casting_button() const {
    if (casting_ability == nullptr) return nullptr;
    for (const auto& h : buttons)
        if (Button* b = h.get(); b && content_of(b).kind == ContentAbility && content_of(b).ability == casting_ability) return b;
    return nullptr;
}

// Runs each frame and once at the end of show(). The slide advances before its value is applied to
// the cards, and the states are set before each button's own late_update, which therefore works
// with this frame's labels.
void CombatMenu::update() {
    tweens.advance(scaled_dt());
    // A player who has picked up the mouse cancels the waiting move of the pad's cursor.
    if (focus_move_on_show)
        if (app::QuilControls* q = FindComponentInAnyScene<app::QuilControls>(); q && q->mouse_moved_this_loop()) focus_move_on_show = false;
    if (menu_renderer && menu_renderer->transform) menu_renderer->transform->position.y = slide_y;
    // The character may vanish while the bar is up. hide() clears shown, so the block below is
    // skipped in the same call.
    if (shown && character.get() == nullptr) hide();
    if (shown) {
        Character* who = character.get();
        for (size_t i = 0; i < buttons.size(); ++i) {
            Button* b = buttons[i].get();
            if (b == nullptr) continue;
            const ButtonContent& c = content_of(b);
            if (c.kind == ContentAbility) {
                if (ability_usable(c.ability)) {
                    // Just a disabled button is enabled. Setting the state each frame would wipe
                    // out over and down while the player is pointing or pressing.
                    if (b->state == kButtonDisabled) b->state = kButtonEnable;
                } else {
                    b->state = kButtonDisabled;
                }
                describe_ability(*b, c.ability);
                const bool casting = c.ability == casting_ability;
                // The card being cast looks the same whether idle, pointed at or pressed. The
                // labels are written every frame, so they return to normal once casting_ability
                // changes.
                b->state_labels[kButtonUp] = casting ? "casting" : "up";
                b->state_labels[kButtonOver] = casting ? "casting" : "over";
                b->state_labels[kButtonDown] = casting ? "casting" : "down";
                b->state_labels[kButtonDisabled] = "disabled";
            } else if (c.kind == ContentPassive) {
                bool usable = c.passive && c.passive->entry;
                // With no instances the entry alone makes the card usable. With some, one that is
                // neither removed nor inactive is enough: of two, one removed and one active, the
                // card stays lit.
                if (usable && !c.passive->passives.empty()) {
                    usable = false;
                    for (const auto& instance : c.passive->passives)
                        if (Passive* p = instance.get(); p && !p->removed && p->IsActive()) usable = true;
                }
                if (usable) {
                    if (b->state == kButtonDisabled) b->state = kButtonEnable;
                } else {
                    b->state = kButtonDisabled;
                }
            } else if (kButtonNames[i] == "bEnd") {
                // A locked end of turn or the setting to hide hints suppresses the highlight, and
                // the tooltip text follows the same decision.
                const bool hint = end_turn_hint && !end_turn_locked && !hide_end_turn_hint;
                b->state_labels[kButtonUp] = hint ? "hint" : "up";
                b->description = localized_text(hint ? "COMBAT_UI_ENDTURN_TOOLTIP_HIGHLIGHTED" : "COMBAT_UI_ENDTURN_TOOLTIP");
                if (end_turn_locked)
                    b->state = kButtonDisabled;
                else if (b->state == kButtonDisabled)
                    b->state = kButtonEnable;
                if (Renderer* r = menu_renderer; r && who) {
                    swf::DisplayObject* clip = b->live_clip();
                    write(child_of(clip, "hpregentext"), signed_text(who->health_regen));
                    write(child_of(clip, "manaregentext"), signed_text(who->mana_regen));
                    // The health part is hidden at zero regeneration, while the mana part depends
                    // on whether mana matters for the character, so "+0" can be seen there.
                    set_visible(child_of(clip, "hpregen"), who->health_regen != 0);
                    set_visible(child_of(clip, "manaregen"), who->mana_matters);
                    set_visible(child_of(clip, "manaregentext"), who->mana_matters);
                }
            }
            b->late_update();
        }
    }
    refresh_tooltip();
    if (menu_renderer) {
        // Decided again each frame, so it overrides the visibility set by show(). The board has
        // its own renderer and is not affected.
        const BattleSceneRecord* record = battle_scene_record(*this);
        menu_renderer->visible = !(record && record->nohud);
    }
}

// Repeats its request in every frame for the button pointed at, building it anew so that changed
// numbers show up. It does nothing when the button has no description.
void CombatMenu::refresh_tooltip() {
    ToolTip* tip = director ? ToolTip::of(*director) : nullptr;
    ButtonManager* manager = FindSceneComponent<ButtonManager>();
    if (tip == nullptr || manager == nullptr) return;
    // The pad's selection has precedence over the button under the mouse.
    Button* b = manager->selected_button();
    if (b == nullptr) b = manager->button_under_mouse(true, true);
    if (b == nullptr || b->description.empty() || b->description == u"mutation_tooltip") return;
    TooltipRequest request;
    request.clip = "InventoryTooltip";
    request.texts["itemname"] = b->label;
    request.texts["desc"] = b->description;
    request.show_delay = 0.25;
    request.reset_time = 0.5;
    request.anchor = 8;
    request.offset_y = 50;
    // The button's id makes the key, so moving to another card asks for a different tooltip.
    tip->Show("spell" + std::to_string(b->id), request);
    // The manager may name a button that is not the bar's; it gets default_content here.
    const ButtonContent& c = content_of(b);
    // The combat tutorial may wait for the player to have read a passive.
    if (c.kind == ContentPassive && tip->IsMainBoxVisible() && director != nullptr)
        director->DispatchEvent(dialogue::events::TutorialNotify, "hovered_passive");
    // The set bonuses gathered when the item's card was drawn, each under its own key.
    for (const SecondaryTooltip& s : c.secondary) {
        TooltipRequest more;
        more.texts["itemname"] = s.title;
        more.texts["desc"] = s.text;
        tip->ShowSecondary("secondary_" + s.key, more);
    }
    const Character* who = character.get();
    const cats::CatData* cat = who ? who->cat : nullptr;
    if (c.kind == ContentAbility && c.ability != nullptr) {
        // Keywords come from the definition under the ability's name, not from the ability object.
        ShowSecondaryKeywordTooltips(*tip, content::SpawnDatabase::GetKeywords(ability_definitions().child(c.ability->name)), cat,
                                     0.5);
    } else if (c.kind == ContentPassive && c.passive != nullptr && c.passive->entry != nullptr) {
        // A level with a description of its own names its own keywords.
        const RukObject& definition = cats::passive_definition(c.passive->entry->name);
        const RukObject& at_level = definition.child(std::to_string(c.passive->entry->level));
        ShowSecondaryKeywordTooltips(*tip, content::SpawnDatabase::GetKeywords(at_level.exists() ? at_level : definition), cat,
                                     0.5);
    }
}

// The click for the turn's end is wrapped, not replaced. The flag is raised before the original
// action runs, because that action may itself lead to the bar being shown again. hide() leaves the
// flag alone, so it lasts until the next show.
void CombatMenuBar::show(PlayerBrain& brain, std::vector<ActionBarOption> options) {
    CombatMenu* menu = brain.FindSceneComponent<CombatMenu>();
    if (menu == nullptr) return;
    // Ending the turn sends the gamepad's cursor to the walk when the bar next shows.
    for (ActionBarOption& o : options)
        if (o.button == "bEnd" && o.on_click) {
            // A handle, as the click may outlast the menu; the turn is then still ended.
            const PooledHandle<CombatMenu> bar(menu);
            o.on_click = [end = std::move(o.on_click), bar] {
                if (CombatMenu* m = bar.get()) m->focus_move_on_show = true;
                end();
            };
        }
    menu->show(std::move(options), brain.owner);
}

void CombatMenuBar::hide(PlayerBrain& brain) {
    if (CombatMenu* menu = brain.FindSceneComponent<CombatMenu>()) menu->hide();
}

// Sets just the wish for a hint; update() weighs it against a locked end of turn and the hide
// setting.
void CombatMenuBar::nothing_usable(PlayerBrain& brain, bool none) {
    if (CombatMenu* menu = brain.FindSceneComponent<CombatMenu>()) menu->end_turn_hint = none;
}

// The previewed ability is what focused_ability() returns while no button is focused.
void CombatMenuBar::set_previewed(PlayerBrain& brain, Ability* ability) {
    if (CombatMenu* menu = brain.FindSceneComponent<CombatMenu>()) menu->idle_ability = ability;
}

// Null ends the casting look. update() compares each card with this pointer, and navigate() starts
// from its card.
void CombatMenuBar::set_selected(PlayerBrain& brain, Ability* ability) {
    if (CombatMenu* menu = brain.FindSceneComponent<CombatMenu>()) menu->casting_ability = ability;
}

// The two roles differ: a preview passes on to the new ability, while a cast in progress is
// dropped instead of carried over.
void CombatMenuBar::ability_replaced(PlayerBrain& brain, Ability* old_ability, Ability* new_ability) {
    CombatMenu* menu = brain.FindSceneComponent<CombatMenu>();
    if (menu == nullptr) return;
    if (menu->idle_ability == old_ability) menu->idle_ability = new_ability;
    if (menu->casting_ability == old_ability) menu->casting_ability = nullptr;
}

}  // namespace brennic::battleui
