/*
 * Shows the party's cats as figures on a turning ring and writes the front cat's details into a
 * screen panel. init builds one entity per cat and fills several lists that share one index; step
 * and SelectCat move an unwrapped index, and update then eases the ring's angle toward it, refills
 * the panel when the shown cat changes, places the figures and handles petting. The petting step
 * must follow the placing, because placing asks each figure for its idle pose and would undo the
 * petting pose. The second half fills a cat info panel from a cat's data and works on whatever
 * panel it is given, skipping many children that panel lacks.
 */
#include "game/view/menus/CatSelector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/MutationTooltips.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/menus/CatPetting.h"
#include "game/view/battleui/CombatMenu.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::menus {

namespace {
constexpr int32_t kFigureLayer = 25, kShadowLayer = 10;
// How fast the carousel eases toward its target: the share of the way it turns per second.
constexpr double kTurnRate = 20.0;
}  // namespace

// Brings an index of either sign into 0 .. count - 1. The added count is needed because C++
// remainders keep the sign of the dividend: for -7 of 3, -7 % 3 is -1, and (3 - 1) % 3 gives 2. An
// empty list gives 0, so a caller must still check for emptiness before indexing.
int32_t CatSelector::wrap(int32_t i, int32_t count) { return count <= 0 ? 0 : (count + i % count) % count; }

double CatSelector::ring_spacing(size_t n) {
    // Two cats stand on a ring of three places, so that a step on from the second turns the ring
    // on through the empty place rather than back.
    return n == 2 ? 120.0 : 360.0 / static_cast<double>(std::max<size_t>(n, 1));
}

// The angle in degrees that brings the cat at this unwrapped index to the front; it is negative
// because cat k stands at angle + k * spacing.
double CatSelector::ring_target(int32_t at, size_t n) {
    // With two cats each full round skips the empty third place: indices 0, 1, 2, 3 become steps
    // 0, 1, 3, 4, so index 2 aims at -360 and cat 0 is in front again. The floor keeps this right
    // below zero too: index -1 becomes step -2, angle 240, and cat 1 at 240 + 120 = 360 is in
    // front.
    const double steps = n == 2 ? static_cast<double>(at) + std::floor(static_cast<double>(at) / 2.0) : static_cast<double>(at);
    return -ring_spacing(n) * steps;
}

double CatSelector::place_spacing() const { return ring_spacing(cats.size()); }

double CatSelector::target_angle() const { return ring_target(index, cats.size()); }

// Builds the figures and shows first_cat, where -1 stands for the first cat of the party. The
// order inside matters: the lists must be complete before the index is looked up, and the index
// and angle must be set before the closing update.
void CatSelector::init(int64_t first_cat) {
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) {
        // A screen that forgot its panel shows no cats rather than no game.
        Logger::warning("a cat selector on an entity without a renderer shows no cats", "CatSelector");
        return;
    }
    panel = GetOrAddComponent<MenuPanel>();
    director::QuilDirector* campaign = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    // The panel keeps these callbacks and can outlast the selector, so they hold a handle instead
    // of this; a click after the selector is gone then does nothing.
    const PooledHandle<CatSelector> self(this);
    if (panel != nullptr) {
        if (Button* left = panel->register_button("left", u"", [self] {
                if (CatSelector* s = self.get()) s->step(-1);
            })) {
            left->style = "CatSelector_Left";
            if (controls != nullptr) left->hotkey = &controls->nbackward;
        }
        if (Button* right = panel->register_button("right", u"", [self] {
                if (CatSelector* s = self.get()) s->step(1);
            })) {
            right->style = "CatSelector_Right";
            if (controls != nullptr) right->hotkey = &controls->nforward;
        }
    }
    Scene* own_scene = owning_scene();
    // Art without the figure's clips shows the cats without them (or without shadows).
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    const bool figure_art = shell != nullptr && shell->has_symbol("CatTest");
    const bool shadow_art = shell != nullptr && shell->has_symbol("DefaultShadow");
    if (!figure_art) Logger::warning("the art has no clip \"CatTest\": the cat selector shows no cats", "CatSelector");
    if (figure_art && campaign != nullptr && campaign->cat_database != nullptr && own_scene != nullptr)
        for (int64_t party_cat : campaign->party) {
            // A party id without cat data is skipped before anything is pushed, so indices count
            // the cats shown here and not the places in the party.
            cats::CatData* cat = campaign->cat_database->GetCat(party_cat);
            Entity* e = cat != nullptr ? own_scene->create_entity() : nullptr;
            if (e == nullptr) continue;
            auto* figure = own_scene->AddComponent<Renderer>(e, std::string("CatTest"));
            if (figure != nullptr) figure->set_layer(kFigureLayer);
            auto* parts = own_scene->AddComponent<cats::CatParts>(e, cat, std::string(), false);
            // The clip's scripts make the cat speak.
            if (swf::DisplayObjectContainer* art = figure != nullptr ? figure->get_container() : nullptr) {
                // The script binding lives with the clip, so it too reaches the cat's parts
                // through a handle and stays silent once they are gone.
                const PooledHandle<cats::CatParts> voice(parts);
                art->ensureBindings().bind_function("PlayVoice", [voice](std::string name) {
                    if (cats::CatParts* p = voice.get()) p->play_voice(name, false, 1.0, 1.0);
                });
            }
            if (auto* shadow = shadow_art ? own_scene->AddComponent<Renderer>(e, std::string("DefaultShadow")) : nullptr) {
                if (swf::MovieClip* clip = shadow->get_movieclip()) clip->setPlaying(false);
                shadow->set_layer(kShadowLayer);
            }
            Animator* animator = own_scene->AddComponent<Animator>(e);
            if (animator != nullptr) {
                // When the shared state table can't be used, the two states this screen needs are
                // set up by hand: idle, the petting pose, and a turn in each direction between
                // them.
                if (!animator->use_state_table(kStateTable) && animator->state_table) {
                    animator->state_table->set_state_animation(0, "idle");
                    animator->state_table->set_state_animation(kPettedState, "beingPet");
                    animator->state_table->add_transition(0, kPettedState, "ClassToNeutral", 0);
                    animator->state_table->add_transition(kPettedState, 0, "ClassFromNeutral", 0);
                }
                animator->default_state = "F";
                animator->start();
                alias_class_animations(*animator, cat->class_name);
                animator->set_state(0, "_DEFAULT");
            }
            Transform* t = figure != nullptr ? figure->GetComponent<Transform>() : nullptr;
            if (t == nullptr) t = own_scene->AddComponent<Transform>(e);
            // These lists are read with one common index, so each cat must add exactly one entry
            // to each of them. Missing parts, renderers or animators are pushed as null rather
            // than left out, which is why later code checks the entries before use.
            cats.push_back(t);
            figure_handles.emplace_back(t);
            pet_meters.push_back(0.0);
            figures.push_back(parts);
            bodies.push_back(figure);
            animators.push_back(animator);
            cat_ids.push_back(party_cat);
        }
    if (first_cat == -1 && !cat_ids.empty()) first_cat = cat_ids.front();
    const auto at = std::find(cat_ids.begin(), cat_ids.end(), first_cat);
    // An id that is not among the figures gives index -1, which wraps to the last cat: with three
    // cats, place 2. With no cats the index is -1 as well.
    index = at == cat_ids.end() ? -1 : static_cast<int32_t>(at - cat_ids.begin());
    // From the evenly spaced place of the shown cat, even for two cats: the first update eases to
    // the two cats' own places.
    angle = cats.empty() ? 0.0 : -360.0 / static_cast<double>(cats.size()) * index;
    cat_id = cat_ids.empty() ? 0 : cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
    // Places and shades the figures and fills the panel at once, instead of leaving them at their
    // starting values until the next frame.
    update();
}

void CatSelector::end() {
    // A world event drops its selector while its screen stays: the figures would stand on over
    // the next steps.
    for (const PooledHandle<Transform>& handle : figure_handles)
        if (Transform* t = handle.get()) t->destroy_entity();
    // The raw pointers in the other lists belonged to the entities just destroyed, so they have to
    // go in the same call. cat_ids stays, which lets cat_id go on following the index; placing and
    // petting stop at the empty cats list.
    figure_handles.clear();
    pet_meters.clear();
    cats.clear();
    figures.clear();
    bodies.clear();
    animators.clear();
}

// The index is deliberately left unwrapped so that the ring keeps turning the same way. With three
// cats, a step on from index 2 gives 3 and a target of -360; wrapped to 0, the ring would spin
// back through two places. The panel follows in the next update, which sees the changed cat_id.
void CatSelector::step(int32_t by) {
    index += by;
    if (!cat_ids.empty()) cat_id = cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
}

void CatSelector::fill_panel() {
    director::QuilDirector* campaign = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    cats::CatData* cat = campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(cat_id) : nullptr;
    // Marked as filled even when the cat can't be found, so that update doesn't try again each
    // frame. It also keeps update from repeating a fill that SelectCat has just made.
    filled_cat = cat_id;
    if (cat != nullptr && panel != nullptr) FillCatInfoPanel(cat, panel, CatInfoFlags{.name_with_gender = true}, {});
}

// Turns the ring to a given cat; an unknown id changes nothing. The panel is refilled even when
// that cat is already shown, so this also serves to bring its numbers up to date.
void CatSelector::SelectCat(int64_t chosen_id) {
    const auto at = std::find(cat_ids.begin(), cat_ids.end(), chosen_id);
    if (at == cat_ids.end()) return;
    const int32_t n = static_cast<int32_t>(cat_ids.size());
    const int32_t wanted = static_cast<int32_t>(at - cat_ids.begin());
    // The nearer way round from where the carousel stands.
    int32_t delta = wrap(wanted - wrap(index, n), n);
    if (delta > n / 2) delta -= n;
    index += delta;
    cat_id = chosen_id;
    fill_panel();
}

void CatSelector::RefreshCats() {
    for (size_t k = 0; k < figures.size(); ++k) {
        if (figures[k] != nullptr) figures[k]->refresh();
        // A cat given another class since shows that class's poses.
        if (k < animators.size() && animators[k] != nullptr && figures[k] != nullptr && figures[k]->cat != nullptr) {
            // The old names are cleared first, since adding the new class's names would leave
            // behind those that only the old class had.
            animators[k]->aliases.clear();
            alias_class_animations(*animators[k], figures[k]->cat->class_name);
        }
    }
}

Animator* CatSelector::GetShownAnimator() const {
    if (animators.empty()) return nullptr;
    return animators[static_cast<size_t>(wrap(index, static_cast<int32_t>(animators.size())))];
}

void CatSelector::update() {
    const double c = scaled_dt() * kTurnRate;
    // Moves a share of the remaining way each frame, so the turn starts fast and ends softly. At
    // 60 frames a second the share is 20 / 60, a third: from 0 toward -120 the angle goes to -40,
    // then to about -66.7.
    angle = (1.0 - c) * angle + c * target_angle();
    if (!cat_ids.empty()) cat_id = cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
    // Filling the panel creates and destroys a helper entity and rewrites many children, so it
    // happens on a change of cat and not each frame.
    if (cat_id != filled_cat && !cat_ids.empty()) fill_panel();
    place_figures();
    // Only the shown cat may start to sing.
    const size_t front = cats.empty() ? 0 : static_cast<size_t>(wrap(index, static_cast<int32_t>(cats.size())));
    for (size_t k = 0; k < cats.size(); ++k)
        if (auto* singer = cats[k] != nullptr ? cats[k]->GetOrAddComponent<cats::SingingController>() : nullptr)
            singer->active = k == front;
    pet_front_cat();
}

// One frame of the pointer over the front cat: hovering explains its mutations, holding select
// strokes it. Meters are kept per figure, while the angry flag and the stroke's clock are single
// and serve whichever cat is in front.
void CatSelector::pet_front_cat() {
    if (cats.empty() || panel == nullptr) return;
    const size_t front = static_cast<size_t>(wrap(index, static_cast<int32_t>(cats.size())));
    // Idle is the request unless the stroke further down replaces it, so letting go or moving the
    // pointer away ends the petting pose without a separate step.
    for (Animator* a : animators)
        if (a != nullptr) a->set_state(0, "_DEFAULT");
    // Nothing strokes or explains the cat while another part of the screen has the tooltip.
    battleui::ToolTip* tip = director != nullptr ? battleui::ToolTip::of(*director) : nullptr;
    Camera* camera = owning_scene() != nullptr ? Camera::find_main(owning_scene()) : nullptr;
    auto* controls = FindComponentInAnyScene<app::QuilControls>();
    bool over = false;
    if (tip != nullptr && !tip->main.request.shown && camera != nullptr && controls != nullptr) {
        // The bounds are left, right, far edge and near edge. The pointer is tested against a
        // fixed box around the front place, 200 wide and 150 high, not against the moving figure:
        // with the middle at 300 and the near edge at 400, it covers x 200 .. 400 and y 275 ..
        // 425.
        const std::array<double, 4> b = panel->child_world_bounds("cats");
        const double cx = (b[0] + b[1]) / 2.0;
        const Vec2D m = camera->mouse_position();
        over = m.x >= cx - 100.0 && m.x <= cx + 100.0 && m.y >= b[3] - 125.0 && m.y <= b[3] + 25.0;
    }
    const double dt = scaled_dt();
    // The order of the branches matters: over can be true only if the tooltip and the controls
    // exist, so the two later branches use them without checking again.
    if (!over) {
        pet_time = 0.0;
    } else if (!controls->select.was_down()) {
        if (figures[front] != nullptr) battleui::ShowCatMutationTooltips(*tip, *figures[front]);
        pet_time = 0.0;
    } else {
        // This frame's release is added before the meters fall below. Rapid clicks from a calm
        // start therefore leave the meter just under 10 after the fifth, and the sixth makes the
        // cat angry.
        stroke_cat(pet_meters[front], angry, pet_time, controls->select.just_released(), dt, animators[front], figures[front]);
    }
    // Cats behind the front one calm down as well, so a clicked cat that is turned away has a
    // lower meter when it comes back. They get a throwaway flag, since the shared one must follow
    // the front cat's meter alone.
    for (size_t k = 0; k < pet_meters.size(); ++k) {
        bool calm_flag = false;
        const bool calm = cool_down(pet_meters[k], k == front ? angry : calm_flag, dt);
        // Only an angry face is put back; a happy face or another one is left as it is.
        if (calm && figures[k] != nullptr && figures[k]->face_name == "angry") figures[k]->set_face("default");
        // Runs for each figure and after the pose requests above, so that a cat turned away from
        // the front in the middle of its turn into the petting pose goes back too.
        if (k < animators.size() && animators[k] != nullptr) turn_back_unfinished_pose(*animators[k]);
    }
}

// Puts each figure on the ring from the current angle, so it has to run after update has eased
// that angle. Position, scale, depth and shade come from the angle as it is now, the pose from the
// angle the ring is heading for.
void CatSelector::place_figures() {
    if (panel == nullptr || cats.empty()) return;
    // The ring lies across the whole area: its front on the near edge, its back on the far one.
    const std::array<double, 4> b = panel->child_world_bounds("cats");
    const double cx = (b[0] + b[1]) / 2.0, half_width = (b[1] - b[0]) / 2.0;
    for (size_t k = 0; k < cats.size(); ++k) {
        Transform* t = cats[k];
        if (t == nullptr) continue;
        const double a = (angle + place_spacing() * static_cast<double>(k)) * std::numbers::pi / 180.0;
        const double cos_a = std::cos(a);
        // 1 in front, 0 at the back of the ring.
        const double front = (1.0 + cos_a) / 2.0;
        const cats::CatParts* parts = k < figures.size() ? figures[k] : nullptr;
        const double size = parts != nullptr && parts->cat != nullptr ? parts->cat->GetSizeScale(false) : 1.0;
        // A figure is 1.5 times its own size in front and half its size at the back. With three
        // cats and the ring at rest, the second stands at 120 degrees: cosine -0.5, front 0.25,
        // scale 0.375 + 0.375 = 0.75 of its size, shade 0.725, so 27.5 % of its colour remains.
        const double scale = (1.5 * front + 0.5 * (1.0 - front)) * size;
        t->position = {cx + std::sin(a) * half_width, front * b[3] + (1.0 - front) * b[2], 0.0};
        t->scale = {scale, scale};
        // The front figure draws over those behind it.
        t->depth = 1.0 - 2.0 * front;
        // Darker the further back: unlit in front, 55 % at the sides, 90 % at the back.
        const double shade = cos_a >= 0.0 ? 0.55 * (1.0 - cos_a) : 0.9 * (1.0 - (cos_a + 1.0)) + 0.55 * (cos_a + 1.0);
        if (swf::DisplayObject* body = k < bodies.size() && bodies[k] != nullptr ? bodies[k]->display : nullptr)
            for (int i = 0; i < 3; ++i) {
                body->color_transform.mult[i] = static_cast<float>(1.0 - shade);
                body->color_transform.add[i] = 0.0f;
            }
        // Where the figure will stand once the ring has turned says which way it faces: from the
        // front half of the ring it shows its face, from the back half its back, and it looks
        // toward the middle from either side.
        if (Animator* poses = k < animators.size() ? animators[k] : nullptr) {
            // The target angle is used so that a figure picks its side once, when the step is
            // made, instead of flipping half way through the turn.
            const double e = -(target_angle() + place_spacing() * static_cast<double>(k)) * std::numbers::pi / 180.0;
            // The small margins absorb rounding. A cat exactly at the side, such as the second of
            // four at 90 degrees, has a cosine near zero and still shows its face, and the front
            // cat, whose sine is near zero, keeps direction 1.
            poses->default_state = std::cos(e) > -0.01 ? "F" : "B";
            poses->set_state(0, "_DEFAULT");
            poses->requested.direction = std::sin(e) >= 0.01 ? -1 : 1;
        }
    }
}

// --- The cat info panel ---------------------------------------------------------------------------

namespace {

std::u16string localized(const std::string& key) { return strings_database().do_replacements(strings_database().lookup(key, true)); }

void set_markup(MenuPanel& panel, const std::string& name, const std::string& text) {
    if (Renderer* r = panel.live_renderer()) set_display_text(r->find_child(name), utf8_to_wide(text), false, true);
}

// A slot card with nothing in it: disabled, no tooltip.
void reset_card(Button& b) {
    // Each card passes through here before it is filled, so a slot that is empty for this cat
    // doesn't keep the last cat's text, tooltip or per-frame dressing. The disabled label is
    // switched as well, because a disabled button would otherwise show its ordinary disabled look.
    if (swf::MovieClip* clip = b.live_movieclip(); clip != nullptr && clip->hasLabel("missing")) clip->restartAtLabel("missing");
    b.tooltip_data = nullptr;
    b.tooltip_kind = 0;
    b.tooltip_cats.clear();
    b.description.clear();
    b.state_labels[kButtonDisabled] = "missing";
    b.state = kButtonDisabled;
    b.on_prerender = {};
}

// Turns a reset card into a live one. The data pointer is stored in the button and not copied, so
// it must point at something that outlives the panel's use of it, such as a content definition.
void show_card(Button& b, std::u16string title, std::u16string text, int32_t kind, const RukObject* data, cats::CatData* cat) {
    if (swf::MovieClip* clip = b.live_movieclip(); clip != nullptr && clip->hasLabel("up")) clip->gotoAndStopLabel("up");
    b.label = std::move(title);
    b.description = std::move(text);
    b.enable(false);
    b.state_labels[kButtonDisabled] = "disabled";
    b.tooltip_kind = kind;
    b.tooltip_data = data;
    b.tooltip_cats = {cat};
    b.refresh_label();
}

// An ability's card: its numbers read as the cat's, its tooltip the ability's definition.
void dress_ability(Button& b, characters::VirtualCharacter& holder, const std::string& name, cats::CatData* cat) {
    const RukObject& abilities = cats::cat_content().ability_definitions;
    // The ability exists only to work out its texts and dress the card, and dies at the end of
    // this function; that is why the tooltip gets the definition from the content instead. If none
    // can be made, the card stays as reset_card left it.
    std::unique_ptr<Ability> ability = characters::CreateVirtualAbility(holder, abilities, name, false);
    if (ability == nullptr) return;
    show_card(b, ability->GetDisplayName(), ability->GetDescription(), battleui::AbilityTooltip::kAbility,
              &abilities.child(name), cat);
    // A pressed spell card stays lit as under the pointer: it only explains itself.
    b.state_labels[kButtonDown] = "over";
    // Comes after show_card, which moves the clip to another frame; dressing done before that
    // could be lost with the frame's old children.
    battleui::DressAbilityCard(ability.get(), b.live_clip());
}

// Fills a passive's card. The tooltip uses the definition's entry for this level if there is one,
// otherwise the whole definition.
void dress_passive(Button& b, const std::string& name, int32_t level, cats::CatData* cat) {
    const RukObject& whole = cats::passive_definition(name);
    const RukObject& at_level = whole.child(std::to_string(level));
    show_card(b, content::SpawnDatabase::PassiveName(name, level, cat), content::SpawnDatabase::PassiveDescription(name, level, cat),
              battleui::AbilityTooltip::kPassive, at_level.exists() ? &at_level : &whole, cat);
    // The card's frame changes with its button state, which builds its children again.
    b.on_prerender = [name, level, handle = PooledHandle<Button>(&b)] {
        if (Button* live = handle.get()) battleui::DressPassiveCard(battleui::PassiveLevel{name, level}, live->live_clip(), nullptr, live->director);
    };
    battleui::DressPassiveCard(battleui::PassiveLevel{name, level}, b.live_clip(), nullptr, b.director);
}

std::string base_colour(int32_t base) {
    if (base <= 3) return "880066";
    if (base == 4) return "660000";
    if (base == 5) return "000000";
    if (base == 6) return "006600";
    return "668800";
}

}  // namespace

std::string colored_text(const std::string& text, const std::string& colour) { return "[c:" + colour + "]" + text + "[/c]"; }

// Writes the total alone or, once base stats are unlocked, the total with its make-up: total 8 on
// base 6 reads 8 (6+2), and total 4 on base 5 reads 4 (5-1). The plus sign is added by hand, while
// the minus comes with the number; no difference reads +0.
std::string format_stat_value(int32_t total, int32_t base, bool unlocked) {
    if (!unlocked) return std::to_string(total);
    const int32_t d = total - base;
    const std::string difference = d >= 0 ? "+" + colored_text(std::to_string(d), "000000") : colored_text(std::to_string(d), "000000");
    return std::to_string(total) + " (" + colored_text(std::to_string(base), base_colour(base)) + difference + ")";
}

void CatSelector::FillCatInfoPanel(cats::CatData* cat, MenuPanel* panel, CatInfoFlags flags, std::vector<AbilityChooserEntry> extra) {
    if (cat == nullptr || panel == nullptr) return;
    Scene* scene = panel->owning_scene();
    director::QuilDirector* campaign = panel->director != nullptr ? director::QuilDirector::live(*panel->director) : nullptr;
    const bool unlocked = campaign != nullptr && campaign->open_error.empty() && campaign->save.GetBoolProperty("catinfo_unlock_basestats");
    // Ability texts need a character to be worked out for, so a helper entity stands in for the
    // cat during this call. Without a scene, or while it shuts down, there is none: ability cards
    // then stay empty, but passives and all the rest are still filled.
    characters::VirtualCharacter* holder = scene != nullptr && !scene->shutting_down
                                               ? scene->AddComponent<characters::VirtualCharacter>(scene->create_entity())
                                               : nullptr;
    if (holder != nullptr) holder->init(cat);
    auto card = [&](const std::string& child) -> Button* {
        if (!panel->has_child(child)) return nullptr;
        Button* b = panel->get_button(child, true);
        if (b != nullptr) reset_card(*b);
        return b;
    };
    for (int i = 0; i < cats::CatAbilitySlots::kSpellCount; ++i)
        if (Button* b = card("spell" + std::to_string(i)); b != nullptr && holder != nullptr) {
            const std::string& name = cat->abilities.spells[static_cast<size_t>(i)];
            if (name != "None") dress_ability(*b, *holder, name, cat);
        }
    if (Button* b = card("attack"); b != nullptr && holder != nullptr) dress_ability(*b, *holder, cat->GetBasicAttack(), cat);
    for (size_t t = 0; t < cat->abilities.passive_slots.size(); ++t)
        if (Button* b = card("passive" + std::to_string(t))) {
            const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[t];
            if (slot.name != "None") dress_passive(*b, slot.name, slot.level, cat);
        }
    for (const AbilityChooserEntry& entry : extra)
        if (Button* b = card(entry.button)) {
            if (entry.is_ability) {
                if (holder != nullptr) dress_ability(*b, *holder, entry.name, cat);
            } else {
                dress_passive(*b, entry.name, entry.level, cat);
            }
        }
    const CatStats stats = cat->GetStats({}, flags.stat_passives);
    if (flags.name_with_gender) {
        static constexpr const char16_t* kGenders[] = {u"[img:male]", u"[img:female]", u"[img:neutral]"};
        panel->set_wtext("catname", cat->GetDisplayName(true) + u" " + kGenders[std::clamp(cat->gender, 0, 2)]);
    } else {
        panel->set_wtext("catname", cat->GetDisplayName(false));
    }
    panel->set_text("level", std::to_string(cat->level));
    std::u16string age = localized("HOUSE_CAT_INFO_AGE");
    // The placeholder is five characters long, hence the 5, and its first occurrence alone is
    // replaced. A text without it is shown unchanged.
    if (const size_t at = age.find(u"{age}"); at != std::u16string::npos) age.replace(at, 5, utf8_to_wide(std::to_string(cat->GetAgeInDays())));
    panel->set_wtext("age", age);
    const int32_t max_health = cat->GetMaxHealth();
    // Health is shown no higher than the maximum: 12 carried with a maximum of 10 reads 10/10. A
    // dead cat shows the word instead of numbers.
    const std::string health = cat->carried_state.dead ? "dead"
                                                       : std::to_string(std::min(max_health, cat->carried_state.health)) + "/" + std::to_string(max_health);
    // These three tables follow the index order of CatStats; a change in that order has to be made
    // here and in kTipOrder too.
    static constexpr const char* kCodes[] = {"str", "dex", "con", "int", "spd", "cha", "lck"};
    static constexpr const char* kTexts[] = {"strength", "dexterity", "constitution", "intelligence", "speed", "charisma", "luck"};
    static constexpr const char* kShort[] = {"STR", "DEX", "CON", "INT", "SPD", "CHA", "LCK"};
    std::string lines = "HP: " + health;
    for (int i = 0; i < CatStats::kCount; ++i) lines += std::string("\n") + kShort[i] + ": " + std::to_string(stats[i]);
    panel->set_text("stats", lines);
    panel->set_text("hp", health);
    for (int i = 0; i < CatStats::kCount; ++i)
        if (panel->has_child(kTexts[i])) set_markup(*panel, kTexts[i], format_stat_value(stats[i], cat->base_stats[i], unlocked));
    if (panel->has_child("class_icon")) panel->gotoAndStopLabel("class_icon", cat->class_name);
    for (int i = 0; i < CatStats::kCount; ++i) {
        const std::string fancy = std::string(kCodes[i]) + "fancy";
        if (!panel->has_child(fancy)) continue;
        const int32_t total = stats[i], base = cat->base_stats[i];
        // The frame is chosen before the texts are set, because changing a clip's frame can build
        // its children again and drop what was written to them.
        panel->gotoAndStop(fancy, unlocked ? 0 : 1);
        panel->set_text(fancy + ".total", std::to_string(total));
        panel->set_text(fancy + ".base", std::to_string(base));
        panel->set_text(fancy + ".bonus", format_signed_int(total - base, true, false));
        // The backgrounds are limited to frames 0 .. 10 while the texts keep the true number: a
        // total of 13 reads 13 on frame 10.
        panel->gotoAndStop(fancy + ".total_bg", std::clamp(total, 0, 10));
        panel->gotoAndStop(fancy + ".base_bg", std::clamp(base, 0, 10));
    }
    // The tooltips go in their own order: charisma before speed.
    static constexpr int kTipOrder[] = {0, 1, 2, 3, 5, 4, 6};
    static constexpr const char* kTipKeys[] = {"STR", "DEX", "CON", "INT", "CHA", "SPD", "LCK"};
    // Here k counts in tooltip order, and kTipOrder turns it into the stat's index: k = 4 gives
    // index 5, the button cha_tt, the key HOUSE_CAT_INFO_CHA and the kind 2004. The button keeps
    // the cat's pointer, so the cat has to live as long as the panel shows it.
    for (int k = 0; k < CatStats::kCount; ++k) {
        const std::string button = std::string(kCodes[kTipOrder[k]]) + "_tt";
        if (!panel->has_child(button)) continue;
        const std::string key = std::string("HOUSE_CAT_INFO_") + kTipKeys[k];
        panel->set_button_label(button, localized(key + "_DESC"), localized(key + "_NAME"));
        if (Button* b = panel->get_button(button, false)) {
            b->tooltip_kind = 2000 + k;
            b->tooltip_data = cat;
        }
    }
    if (panel->has_child("class_tt")) panel->set_button_label("class_tt", u"class_tooltip", utf8_to_wide(cat->class_name));
    for (int k = 0; k < CatStats::kCount; ++k) {
        const std::string icon = std::string(kCodes[kTipOrder[k]]) + "_icon";
        if (panel->has_child(icon)) panel->gotoAndStop(icon, cat->permanent_stats[kTipOrder[k]] != 0 ? 1 : 0);
    }
    int32_t mutations = 0, defects = 0;
    // The conditional picks which of the two counters goes up. A mutation without a tag, or a null
    // entry, counts as an ordinary mutation.
    for (const RukObject* m : cat->GetMutations()) (m != nullptr && m->child("tag").get_string_or("") == "birth_defect" ? defects : mutations) += 1;
    if (mutations + defects == 0) {
        panel->hide_button("mutations");
    } else {
        panel->show_button("mutations");
        panel->set_text("mutationcount", mutations > 0 ? std::to_string(mutations) : "");
        panel->set_text("birthdefectcount", defects > 0 ? std::to_string(defects) : "");
        panel->set_button_visible("mutationarrow", mutations > 0);
        panel->set_button_visible("birthdefectarrow", defects > 0);
    }
    // Both limits belong to the middle: with 0.3 and 0.7, a value of exactly 0.3 or 0.7 is mid.
    auto level_of = [](double v, double low, double high) { return v < low ? "low" : (v > high ? "high" : "mid"); };
    if (panel->has_child("sexuality")) {
        const double s = cat->personality.sexuality;
        // Without the flag one fixed frame is set whatever the value, so the icon neither gives
        // the value away nor keeps the last cat's frame.
        panel->gotoAndStopLabel("sexuality", flags.sexuality ? (s < 0.1 ? "straight" : (s > 0.9 ? "gay" : "bi")) : "straight");
    }
    // Sets one trait's icon and tooltip together. A trait that may not be shown loses its tooltip
    // text too, or hovering would still tell it.
    auto trait = [&](const char* child, const char* tooltip, bool shown, const std::string& level, const std::string& key) {
        if (!panel->has_child(child)) return;
        panel->set_button_visible(child, shown);
        if (shown) panel->gotoAndStopLabel(child, level);
        if (panel->has_child(tooltip)) panel->set_button_label(tooltip, shown ? localized(key) : u"", u"");
    };
    const std::string aggression = level_of(cat->personality.aggression, 0.3, 0.7);
    const std::string libido = level_of(cat->personality.libido, 0.3, 0.7);
    const double inbred = cat->inbreeding;
    // Tested from the top down with strict limits, so 0.6 is high and takes the text key ending in
    // 3, while exactly 0.25 is still low and exactly 0.1 is not.
    const std::string inbred_level = inbred > 0.8 ? "max" : inbred > 0.5 ? "high" : inbred > 0.25 ? "mid" : inbred > 0.1 ? "low" : "not";
    static constexpr std::pair<const char*, const char*> kInbredKeys[] = {{"not", "0"}, {"low", "1"}, {"mid", "2"}, {"high", "3"}, {"max", "4"}};
    std::string inbred_key;
    for (const auto& [name, n] : kInbredKeys)
        if (inbred_level == name) inbred_key = std::string("HOUSE_CAT_INFO_INBRED") + n;
    auto upper = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    // The level's name is part of the text key: an aggression of 0.8 is high and reads
    // HOUSE_CAT_INFO_HIGHAGGRO. Libido has no flag of its own and follows the one for sexuality.
    trait("aggression", "aggression_tt", flags.aggression, aggression, "HOUSE_CAT_INFO_" + upper(aggression) + "AGGRO");
    trait("libido", "libido_tt", flags.sexuality, libido, "HOUSE_CAT_INFO_" + upper(libido) + "LIBIDO");
    trait("inbred", "inbred_tt", flags.inbreeding, inbred_level, inbred_key);
    cats::CatDatabase* database = campaign != nullptr ? campaign->cat_database : nullptr;
    for (auto [child, tooltip, other, key] :
         {std::tuple{"lover", "lover_tt", cat->personality.lover_id, "HOUSE_CAT_INFO_LOVER"},
          std::tuple{"hater", "hater_tt", cat->personality.hater_id, "HOUSE_CAT_INFO_RIVAL"}}) {
        // Hidden relationships, no database and an id without a cat all end as null here, and each
        // of them hides the icon and empties the tooltip.
        const cats::CatData* known = flags.relationships && database != nullptr ? database->GetCat(other) : nullptr;
        if (panel->has_child(child)) panel->set_button_visible(child, known != nullptr);
        // Has to come before localized, which fills the replacements into the text; it is done
        // anew for each of the two cats so that each tooltip speaks of its own.
        if (known != nullptr) cats::set_cat_text_replacements(*known, "");
        if (panel->has_child(tooltip)) panel->set_button_label(tooltip, known != nullptr ? localized(key) : u"", u"");
    }
    if (panel->has_child("old")) panel->set_button_visible("old", cat->old_age_stage >= 2);
    if (panel->has_child("mutation_tt")) {
        panel->set_button_label("mutation_tt", u"mutation_tooltip", u"mutation_tooltip");
        if (Button* b = panel->get_button("mutation_tt", false)) {
            if (mutations + defects > 0)
                b->enable(true);
            else
                b->state = kButtonDisabled;
        }
    }
    // The helper entity goes last, since the cards above are worked out through it. A return added
    // between its creation and this line would leave one more entity in the scene with each fill.
    if (holder != nullptr) holder->destroy_entity();
}

}  // namespace brennic::menus
