// The status panel of the character whose turn it is: the board of its side and class, its name,
// health, mana and coins, its shields, its portrait and its mutations. It slides in from the left
// as a turn begins and out while nobody has the turn, keeping the last character's values.
#include <algorithm>
#include <cmath>
#include <map>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/DisplayFlags.h"
#include "game/view/battleui/MutationTooltips.h"
#include "game/view/battleui/TooltipBuilders.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/characters/CharacterAnimator.h"
#include "rendering/Material.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"
#include "engine/CoreComponents/RendererIso.h"

namespace brennic::battleui {

namespace {

// The faction of the player's side.
constexpr int16_t kPanelAllies = 1;

// Eases in fast and settles: 2(t-1)^3 + (t-1)^2 + 1.
double ease_panel_in(double t) {
    const double u = t - 1.0;
    return 2.0 * u * u * u + u * u + 1.0;
}
// Lingers and leaves fast: 2t^3 - t^2.
double ease_panel_out(double t) { return 2.0 * t * t * t - t * t; }

std::u16string panel_decimal(int64_t n) { return utf8_to_wide(std::to_string(n)); }

void panel_set_text(swf::DisplayObject* o, const std::u16string& text) {
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(o)) box->set_text(text, false, false);
}

// Through the texts' lookup, so that a text which is a key shows its translation.
void panel_set_localised(swf::DisplayObject* o, const std::string& text) {
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(o)) box->set_text_from_key(text, true, false);
}

void panel_set_material(swf::DisplayObject* o, Material* m) {
    if (auto* c = dynamic_cast<swf::DisplayObjectContainer*>(o)) c->material_override = m;
}

void panel_enter_first_frame(swf::DisplayObject* o) {
    if (auto* clip = dynamic_cast<swf::MovieClip*>(o); clip != nullptr && clip->current_frame < 0) clip->gotoFrame(0);
}

// The frame label of the class icon: a cat's class, else the character's kind.
std::string panel_class_label(const Character& c) {
    if (c.cat != nullptr) return c.cat->class_name;
    const std::string type = c.definition ? c.definition->child("type").get_string_or("normal") : "normal";
    if (type == "boss") return "Boss";
    if (type == "object") return "Object";
    if (type == "cat") return "Cat";
    return "Enemy";
}

// Every container of a subtree, the root first.
template <class F>
void panel_each_container(swf::DisplayObject* o, const F& f) {
    auto* c = dynamic_cast<swf::DisplayObjectContainer*>(o);
    if (c == nullptr) return;
    f(*c);
    for (uint32_t i = 0; i < c->children.size(); ++i) panel_each_container(c->children[i], f);
}

}  // namespace

double StatusMenu::health_fraction(double health, double max_health) {
    const double h = health / max_health;
    if (std::isnan(h)) return 1.0;
    return std::clamp(h, 0.0, 1.0);
}

double StatusMenu::mana_fraction(double mana, double max_mana) {
    const double m = mana / max_mana;
    if (std::isnan(m)) return 0.0;
    return std::clamp(m, 0.0, 1.0);
}

void StatusMenu::slide_panel(double to) {
    Renderer* r = panel.get();
    if (r == nullptr || r->transform == nullptr) return;
    // Asked again for where it already goes, the slide runs on.
    if (panel_target == to) return;
    panel_target = to;
    double* x = &r->transform->position.x;
    panel_tweens.remove_target(x);
    panel_tweens.tween(x, to, kPanelSlideSeconds, to == kPanelShownX ? &ease_panel_in : &ease_panel_out);
}

void StatusMenu::fill_panel(Character& c, bool health_hidden) {
    Renderer* r = panel.get();
    if (r == nullptr) return;
    r->render_enabled = true;
    if (swf::MovieClip* board = r->get_movieclip()) {
        board->gotoFrame(Faction::AreEnemies(kPanelAllies, c.faction) ? 1 : 0);
        board->setPlaying(false);
    }
    if (auto* icon = dynamic_cast<swf::MovieClip*>(r->get_child_by_path("class_icon"))) {
        icon->gotoLabel(panel_class_label(c));
        icon->setPlaying(false);
    }
    show_part(r->get_child_by_path("portrait_box"), true);
    panel_set_localised(r->get_child_by_path("hp"), std::to_string(c.health) + "/" + std::to_string(c.max_health));
    if (swf::DisplayObject* mana = r->get_child_by_path("mana"))
        panel_set_localised(mana, std::to_string(std::max(0, c.mana)) + "/" + std::to_string(std::max(0, c.max_mana)));
    // A champion's or elite's name begins with the image of its rank.
    if (auto* name = dynamic_cast<swf::DynamicTextBox*>(r->get_child_by_path("name"))) name->set_text(c.shown_name, false, true);
    if (swf::DisplayObject* coins = r->get_child_by_path("coins")) {
        panel_set_text(coins, panel_decimal(battlefield::coins_of(c)));
    }
    // The numbers stand on their icons: without a shield neither shows.
    swf::DisplayObject* shield = r->get_child_by_path("portrait_box.shield");
    swf::DisplayObject* shield_icon = r->get_child_by_path("portrait_box.shieldicn");
    swf::DisplayObject* holy_icon = r->get_child_by_path("portrait_box.holyshieldicn");
    panel_set_text(shield, panel_decimal(c.shield));
    panel_set_text(r->get_child_by_path("portrait_box.holyshieldicn.box"), panel_decimal(c.divine_shield));
    const bool show_shields = !health_hidden;
    show_part(shield_icon, show_shields && c.shield > 0);
    show_part(shield, show_shields && c.shield > 0);
    show_part(holy_icon, show_shields && c.divine_shield > 0);
    const double h = health_hidden ? 1.0 : health_fraction(c.health, c.max_health);
    const double mana_share = c.mana == Character::kNotSet ? 0.0 : mana_fraction(c.mana, c.max_mana);
    if (health_hidden) panel_set_text(r->get_child_by_path("hp"), u"???");
    if (swf::DisplayObject* bar = r->get_child_by_path("hpbar.bar")) bar->matrix.tx = float((1.0 - h) * -200.0);
    if (swf::DisplayObject* bar = r->get_child_by_path("manabar.bar")) bar->matrix.tx = float(-200.0 * (1.0 - mana_share));
    fill_portrait(c);
    fill_mutations(c);
    show_part(mutations_background, part_shown(mutations_clip));
    // The board and the mutations' tab take the colours of a cat's class.
    Material* class_material = c.cat != nullptr && director != nullptr ? cats::GetClassShader(*director, c.cat->class_name) : nullptr;
    panel_set_material(r->get_child_by_path("bg"), class_material);
    panel_set_material(mutations_background, class_material);
}

void StatusMenu::fill_portrait(Character& c) {
    Renderer* r = panel.get();
    auto* face = r ? dynamic_cast<swf::MovieClip*>(r->get_child_by_path("portrait")) : nullptr;
    if (face == nullptr || portrait_reference == nullptr) return;
    face->gotoFrame(std::clamp(c.portrait_index, 0, std::max(0, face->frameCount() - 1)));
    face->setPlaying(false);
    // A tinted, frozen or hit-flashed fighter shows so in its portrait too.
    if (c.renderer && c.renderer->display) face->color_transform = c.renderer->display->color_transform;
    auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(face->findChild("cathead"));
    if (spot == nullptr) return;
    if (portrait_reference->parent != spot) spot->addChild(portrait_reference, false);
    swf::DisplayObject* art = GetPortraitClip(c);
    if (art == nullptr) return;
    Character* was = portrait_character.get();
    if (was == &c && !was->destroyed && portrait_version == c.portrait_version && portrait_clone != nullptr) return;
    // A copy of its own, so that the portrait outlives the character's art.
    portrait_reference->setTarget(nullptr);
    if (portrait_clone != nullptr) swf::DisplayObject::release(portrait_clone);
    panel_enter_first_frame(art);
    portrait_clone = art->clone();
    portrait_reference->setTarget(portrait_clone);
    portrait_detached = false;
    // The fur's palette is the art's own material; the spot lends it to what it draws.
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(art);
    const bool whole_picture = c.renderer && art == c.renderer->display;
    spot->material_override = holder && holder->material_override ? holder->material_override
                              : whole_picture                      ? c.renderer->material
                                                                   : nullptr;
    portrait_reference->matrix.tx = whole_picture ? -10.0f : -1.4f;
    portrait_reference->matrix.ty = whole_picture ? 50.0f : 1.85f;
    portrait_character = PooledHandle<Character>(&c);
    portrait_version = c.portrait_version;
}

void StatusMenu::fill_mutations(Character& c) {
    show_part(mutations_clip, false);
    Button* button = mutation_button.get();
    if (c.cat == nullptr || c.cat_parts == nullptr || !c.started) return;
    int32_t mutations = 0, defects = 0;
    for (const cats::MutationKey& key : c.cat->GetVisibleMutationKeys()) {
        const RukObject& entry = cats::cat_content().GetMutation(key);
        if (entry.child("tag").get_string_or("none") == "birth_defect")
            ++defects;
        else
            ++mutations;
    }
    // Pointing at the mutations' hot area explains them, part by part (a cat without any still
    // answers with nothing).
    ShowCatMutationTooltipsWhenPointedAt(*this, *c.cat_parts);
    if (mutations == 0 && defects == 0) {
        if (button) button->state = kButtonDisabled;
        return;
    }
    auto* row = dynamic_cast<swf::DisplayObjectContainer*>(mutations_clip);
    show_part(mutations_clip, true);
    if (row != nullptr) {
        panel_set_text(row->getChildByPath("mutationcount"), mutations > 0 ? panel_decimal(mutations) : std::u16string());
        panel_set_text(row->getChildByPath("birthdefectcount"), defects > 0 ? panel_decimal(defects) : std::u16string());
        show_part(row->getChildByPath("mutationarrow"), mutations > 0);
        show_part(row->getChildByPath("birthdefectarrow"), defects > 0);
    }
    if (button && button->state == kButtonDisabled) button->enable(false);
}

void StatusMenu::end() {
    panel_tweens.clear();
    if (portrait_reference != nullptr) swf::DisplayObject::release(portrait_reference);
    portrait_reference = nullptr;
    if (portrait_clone != nullptr) swf::DisplayObject::release(portrait_clone);
    portrait_clone = nullptr;
    portrait_materials.clear();
}

void StatusMenu::report_character_imminent_deletion(Character* c) {
    Character* shown = portrait_character.get();
    const bool shown_live = shown != nullptr && !shown->destroyed;
    if (c != nullptr ? !(shown == c && shown_live && !c->destroyed) : shown_live) return;
    if (portrait_detached) return;
    portrait_materials.clear();
    if (portrait_clone != nullptr) {
        // Each material met once gets one private copy, shared by all that drew with it.
        std::map<Material*, Material*> copies;
        const auto own = [&](Material*& m) {
            if (m == nullptr || m->standard) return;
            auto found = copies.find(m);
            if (found == copies.end()) {
                portrait_materials.push_back(m->clone());
                found = copies.emplace(m, portrait_materials.back().get()).first;
            }
            m = found->second;
        };
        panel_each_container(portrait_clone, [&](swf::DisplayObjectContainer& o) { own(o.material_override); });
        // The palette the portrait's spot lends its art is the character's too.
        if (auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(portrait_reference ? portrait_reference->parent : nullptr))
            own(spot->material_override);
    }
    portrait_detached = true;
}

}  // namespace brennic::battleui
