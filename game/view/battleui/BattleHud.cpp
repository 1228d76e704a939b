/*
 * Draws the battle's interface and turns the player's pointer into choices for the brain.
 * TurnOrderUI matches the turn list to a strip of portraits, and StatusMenu finds the cell and
 * fighter under the pointer, then drives the status rows, panel, marks and tooltips from them. The
 * two share state across updates: the strip's hovered character feeds the menu's focus, and that
 * focus decides which portrait is raised. Marks on the board are requested anew from the overlay
 * in each pass, while status icons and portraits are entities matched to the data by id or frame
 * and left to fade out once unmatched. attach_battle_interface puts the pieces into a battle scene
 * and installs the input, bar and preview objects.
 */
#include "game/view/battleui/BattleHud.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "rendering/Material.h"
#include "game/view/app/VirtualMouse.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridRemovalReport.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/Passive.h"
#include "game/view/app/QuilControls.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/StatusBar.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/battleui/StatusEffectParticles.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/battleui/TooltipBuilders.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Presentation.h"
#include "util/ruk/RukObject.h"
#include "brennicswf/renderer/DisplayObject.h"

namespace brennic::battleui {

namespace {

constexpr double kScreenWidth = 1280.0;

TurnControl* control_of(const Component& c) { return c.FindSceneComponent<TurnControl>(); }

app::QuilControls* controls_of(const Component& c) { return c.FindComponentInAnyScene<app::QuilControls>(); }

bool allied_with_player(const Character& c) { return Faction::AreAllied(1, c.faction); }

// A character without a definition, or whose type is no string, counts as "normal".
std::string character_type(const Character& c) {
    const RukObject& t = c.definition ? c.definition->child("type") : RukObject::shared_null;
    return t.type == RukObject::Type::String ? t.string_value : "normal";
}

// Frames here count from 0. The number is clamped, so a frame past the end stops on the last one
// and a clip without frames is asked for frame 0.
void stop_at_frame(Renderer* r, int32_t frame) {
    if (swf::MovieClip* clip = r ? r->get_movieclip() : nullptr) {
        clip->gotoFrame(std::clamp(frame, 0, std::max(0, clip->frameCount() - 1)));
        clip->setPlaying(false);
    }
}

}  // namespace

// ---- turn order ----

std::pair<std::string, double> TurnOrderPortrait::kind_of(const TurnOrderEntry& e, int32_t round) {
    // Gives the symbol to create and its width before scaling. Kind 8 is the round marker: round 9
    // uses the 60 wide art, round 10 the 80 wide one that has room for two digits.
    if (e.kind == 8) return round < 10 ? std::pair<std::string, double>{"TurnOrderRoundEnd", 60.0}
                                       : std::pair<std::string, double>{"TurnOrderRoundEnd2", 80.0};
    const Character* c = e.character.get();
    // A fighter that is already gone gets the plain enemy portrait, so the caller has a valid
    // symbol and width.
    if (c == nullptr) return {"TurnOrderPortraitEnemy", 60.0};
    const std::string type = character_type(*c);
    const bool small = type == "small" || type == "object";
    // The side is tested before the kind of turn, so an ally's extra turn looks like its normal
    // one. An enemy's extra turn, in contrast, gets the bonus art whatever the enemy's type.
    if (allied_with_player(*c)) return small ? std::pair<std::string, double>{"TurnOrderPortraitSmallAlly", 40.0}
                                             : std::pair<std::string, double>{"TurnOrderPortraitAlly", 60.0};
    if (e.kind != 0) return {"TurnOrderPortraitBonus", 40.0};
    if (small) return {"TurnOrderPortraitSmallEnemy", 30.0};
    if (type == "boss") return {"TurnOrderPortraitBoss", 60.0};
    return {"TurnOrderPortraitEnemy", 60.0};
}

void TurnOrderPortrait::init(TurnOrderEntry e) {
    entry = std::move(e);
    ui = FindSceneComponent<TurnOrderUI>();
    // The marker keeps the round it was made in. While it fades out after the round has changed it
    // still shows its old number.
    if (entry.kind == 8)
        if (TurnControl* t = control_of(*this)) round = t->round;
    const auto [symbol, base] = kind_of(entry, round);
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) renderer = AddComponent<Renderer>(symbol);
    if (renderer) renderer->set_layer(40);
    transform = GetOrAddComponent<Transform>();
    // The portrait owns this reference; end() releases it.
    if (head_view == nullptr) head_view = new swf::ReferenceRenderer();
    refresh();
    if (renderer) renderer->stop();
    if (transform) {
        transform->scale = {kScale, kScale};
        // It starts at the screen's right edge and slides in. The previous position and scale are
        // set too, so that nothing is interpolated from wherever the transform stood before.
        transform->position = {kScreenWidth, kRestY, 0.0};
        transform->previous_position = transform->position;
        transform->previous_scale = transform->scale;
    }
    width = base * kScale;
}

// Runs in each update, because the fighter's face, tint and art can change while its portrait
// stands in the strip. The round marker needs its number alone.
void TurnOrderPortrait::refresh() {
    if (entry.kind == 8) {
        if (renderer)
            if (auto* text = dynamic_cast<swf::DynamicTextBox*>(renderer->find_child("roundnumber")))
                text->set_text_from_key(std::to_string(round), false, false);
        return;
    }
    if (head_view == nullptr) return;
    const Character* c = entry.character.get();
    // The target is the fighter's own display art, so the reference has to let go of it once the
    // fighter is destroyed.
    if (c == nullptr || c->destroyed) {
        head_view->setTarget(nullptr);
        return;
    }
    auto* face = renderer ? dynamic_cast<swf::MovieClip*>(renderer->find_child("portrait")) : nullptr;
    if (face == nullptr) return;
    face->gotoFrame(std::clamp(c->portrait_index, 0, std::max(0, face->frameCount() - 1)));
    face->setPlaying(false);
    // A tinted, frozen or hit-flashed fighter shows so in its portrait too.
    if (c->renderer && c->renderer->display) face->color_transform = c->renderer->display->color_transform;
    // Cleared before the spot and the art are looked up: a return below then leaves an empty
    // portrait rather than the previous art.
    head_view->setTarget(nullptr);
    auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(face->findChild("cathead"));
    if (spot == nullptr) return;
    // Added only when the spot has changed, as when the face's frame brings a different "cathead".
    if (head_view->parent != spot) spot->addChild(head_view, false);
    swf::DisplayObject* art = GetPortraitClip(*c);
    if (art == nullptr) return;
    // Art that has never been shown stands on no frame and would draw nothing, so it is put on its
    // first.
    if (auto* clip = dynamic_cast<swf::MovieClip*>(art); clip && clip->current_frame < 0) clip->gotoFrame(0);
    head_view->setTarget(art);
    // The fur's palette is the art's own material; the spot lends it to what it draws.
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(art);
    spot->material_override = holder && holder->material_override ? holder->material_override
                              : art == (c->renderer ? c->renderer->display : nullptr) ? c->renderer->material
                                                                                       : nullptr;
    // When the portrait shows the fighter's whole picture instead of separate portrait art, it is
    // shifted by -10 and 50 so that the wanted part falls into the frame.
    const bool whole_picture = c->renderer && art == c->renderer->display;
    head_view->matrix.tx = whole_picture ? -10.0f : 0.0f;
    head_view->matrix.ty = whole_picture ? 50.0f : 0.0f;
}

void TurnOrderPortrait::end() {
    // Leaves the clip it stands in (if that still lives) as it goes.
    if (head_view != nullptr) swf::DisplayObject::release(head_view);
    head_view = nullptr;
}

double TurnOrderPortrait::target_x() const {
    if (ui == nullptr) return kScreenWidth;
    double x = kScreenWidth;
    double previous_half = 0.0;
    for (int32_t i = int32_t(ui->portraits.size()) - 1; i >= slot && i >= 0; --i) {
        const double half = ui->portraits[size_t(i)]->width * 0.5 + 5.6;
        x -= previous_half + half;
        previous_half = half;
    }
    return x;
}

void TurnOrderPortrait::update() {
    const double dt = scaled_dt();
    tweens.advance(dt);
    // Slot -1 means the strip no longer lists this portrait. It fades over a quarter of a second
    // while growing to twice its size, then destroys its own entity.
    if (slot == -1) {
        fade += 4.0 * dt;
        if (renderer) renderer->alpha = std::max(0.0, 1.0 - fade);
        if (transform) transform->scale = {kScale * (1.0 + fade), kScale * (1.0 + fade)};
        if (fade > 1.0) {
            destroy_entity();
            return;
        }
        refresh();
    } else {
        const int32_t current = ui ? ui->current_slot : -1;
        // Frame 0 is the fighter whose turn it is, 1 those still to come, 2 those already done.
        stop_at_frame(renderer, slot == current ? 0 : slot > current ? 1 : 2);
        refresh();
        if (transform) {
            // Covers a share of the remaining way each step: at 60 updates a second that is a
            // third. The cap at 1 keeps a long step from overshooting the target.
            const double k = std::min(1.0, 20.0 * dt);
            transform->position.x = k * target_x() + (1.0 - k) * transform->position.x;
        }
        const Character* selected = ui ? ui->selected_character : nullptr;
        const bool now_raised = selected != nullptr && selected == entry.character.get();
        if (now_raised != raised || tweens.empty()) {
            if (now_raised != raised) {
                // The old tween is removed first, or two would write y at once. The new one starts
                // from the current y, so a portrait turned round halfway does not jump. Rising
                // takes 0.25 and sinking 0.1.
                tweens.remove_target(&y);
                tweens.add(new TweenData<double>(&y, y, now_raised ? kRaisedY : kRestY,
                                                 now_raised ? &ease_in_out_back : &ease_in_out_sine),
                           now_raised ? 0.25 : 0.1);
            }
            raised = now_raised;
        }
        if (transform) transform->position.y = y;
    }
    if (renderer) {
        const BattleSceneRecord* record = battle_scene_record(*this);
        renderer->visible = !(record && record->nohud);
    }
}

// Rebuilds the strip from the turn list. All portraits are first marked as unlisted; the round
// marker takes slot 0 and the living fighters take 1 and up, reusing the portrait with the same
// entry id where there is one. Portraits left at -1 drop out of the list and finish their fade on
// their own.
void TurnOrderUI::update() {
    TurnControl* control = control_of(*this);
    Scene* own_scene = owning_scene();
    if (control == nullptr || own_scene == nullptr) return;
    const StatusMenu* menu = FindSceneComponent<StatusMenu>();
    selected_character = menu ? menu->focus : nullptr;
    for (TurnOrderPortrait* p : portraits) p->slot = -1;
    const bool at_end = control->position == control->turns.end();
    // Past the last turn the current slot is larger than any real one, so all the portraits show
    // as done.
    if (at_end) current_slot = 2147483647;
    // While a combat message is up the place moves to slot 0, the round marker, unless the loop
    // below finds the entry of the running turn and sets its slot instead.
    if (own_scene->first_of_type(CombatMessagePopup::kTypeId) != nullptr) current_slot = 0;
    std::vector<TurnOrderPortrait*> list;
    // The id is made from the round: round 3 gives -13 and round 4 gives -14. A new round thus
    // finds no marker, makes a fresh one and lets the old one fade.
    const int64_t marker_id = -10 - control->round;
    const auto find = [&](int64_t fighter_id) -> TurnOrderPortrait* {
        for (TurnOrderPortrait* p : portraits)
            if (p->entry.id == fighter_id) return p;
        return nullptr;
    };
    const auto make = [&](TurnOrderEntry e) -> TurnOrderPortrait* {
        // A scene that is shutting down must get no new entities; the callers accept null and go
        // on without the portrait.
        if (own_scene->shutting_down) return nullptr;
        Entity* holder = own_scene->create_entity();
        auto* p = own_scene->AddComponent<TurnOrderPortrait>(holder);
        if (p) {
            p->ui = this;
            p->init(std::move(e));
        }
        return p;
    };
    if (TurnOrderPortrait* marker = find(marker_id)) {
        marker->slot = 0;
        list.push_back(marker);
    } else if (TurnOrderPortrait* made = make({8, {}, marker_id})) {
        made->slot = 0;
        list.push_back(made);
    }
    int32_t counter = 1;
    for (const TurnEntry& e : control->turns) {
        Character* c = e.character.get();
        if (c == nullptr || c->destroyed) continue;
        // The dead lose their place, except those that can still act while dead.
        if (c->dead && !c->CanActWhileDead()) continue;
        TurnOrderPortrait* p = find(e.id);
        if (p == nullptr) p = make({int32_t(e.kind), e.character, e.id});
        if (p == nullptr) continue;
        // The character and the fade are renewed on reused portraits too, so the entry follows the
        // turn list and an interrupted fade is undone.
        p->entry.character = e.character;
        p->slot = counter;
        p->fade = 0.0;
        list.push_back(p);
        if (!at_end && control->current_character != nullptr && control->position != control->turns.end() &&
            control->position->id == e.id)
            current_slot = counter;
        ++counter;
    }
    portraits = std::move(list);
    // The pointer over the strip points at that portrait's character.
    hover_character = nullptr;
    if (app::QuilControls* q = controls_of(*this)) {
        // The strip reaches 70 down from the top of the screen, or 84 under a raised portrait.
        // Where two portraits overlap the later one in the list wins.
        const Vec2D m = q->mouse_screen_position();
        for (TurnOrderPortrait* p : portraits)
            if (p->transform && std::abs(m.x - p->transform->position.x) < p->width / 2 &&
                m.y < (p->raised ? 84.0 : 70.0))
                hover_character = p->entry.character.get();
    }
    // With nothing focused on the board, pointing at a portrait raises it. StatusMenu::late_update
    // later reads hover_character as its own starting point.
    if (selected_character == nullptr) selected_character = hover_character;
    // The world x under the strip's first portrait: floaters right of it keep clear of the strip.
    if (BattleSceneRecord* record = battle_scene_record(*this)) {
        // Maps a screen x to the view's world range: an x of 320 is a quarter of 1280, so the edge
        // lies a quarter of the way from view_left to view_right. With no portraits it falls on
        // view_right.
        const double x = portraits.empty() ? kScreenWidth : portraits.front()->target_x();
        const double t = x / kScreenWidth;
        record->turn_order_edge = (1.0 - t) * record->view_left + t * record->view_right;
    }
}

// ---- status icons ----

std::vector<StatusIconInfo> gather_status_icons(Character& c, int32_t limit, bool inspected, bool collapse_elite_buffs) {
    // Builds a row in stages: the character's passives, then auras that reach it, then elite
    // buffs, with equal icons merged; after that it drops, sorts and hides. Hidden entries stay in
    // the result with their flag set, since refresh_status_row uses them to let existing icons go
    // without making new ones.
    std::vector<StatusIconInfo> out;
    const bool spiky = c.definition->child("visually_spiky").get_bool_or(false);
    const auto gather = [&](Passive* p, StatusIconInfo info) {
        if (p == nullptr || p->removed) return;
        // Display order 11 is one of the two orders hidden in rows that are not inspected, so this
        // icon is seen only on inspection.
        if (spiky && info.frame == 33) info.display_order = 11;
        if (info.frame < 0) return;
        // An icon without a merge group gets one from its passive's id, so it does not merge with
        // another passive's icon. Frame 0 is treated the same way even when a group was given.
        if (info.merge_group == -1 || info.frame == 0) info.merge_group = int32_t(p->id) + 10000;
        for (StatusIconInfo& have : out)
            if (same_status_icon(have, info)) {
                // Equal icons become one and their stacks add up: 2 and 3 show as 5. The first one
                // found keeps its place.
                have.stacks += info.stacks;
                return;
            }
        out.push_back(info);
    };
    c.for_each_passive([&](Passive* p) { gather(p, p->get_icon_info()); });
    c.for_each_affecting_aura([&](Passive* p) { gather(p, p->get_aura_icon_info(&c)); });
    // Elite buffs: one icon each; several collapse into one counted icon in every row but the
    // inspected one, which shows them singly.
    if (!c.dead && !c.elite_buffs.empty()) {
        const auto& frames = content::spawn_content().elite_buff_icon_frames;
        const bool collapsed = collapse_elite_buffs && c.elite_buffs.size() > 1;
        for (size_t i = 0; i < c.elite_buffs.size(); ++i) {
            const auto found = frames.find(c.elite_buffs[i]);
            StatusIconInfo buff;
            // A buff without a listed icon falls back to frame 0. Its group comes from its index,
            // which keeps several such buffs apart.
            buff.frame = found != frames.end() ? found->second : 0;
            // Order 1 hides the single buffs in rows that are not inspected, where the collapsed
            // icon below stands for them.
            buff.display_order = collapsed ? 1 : 0;
            buff.merge_group = 9900 + int32_t(i);
            if (buff.frame < 0 || std::any_of(out.begin(), out.end(), [&](const StatusIconInfo& e) { return same_status_icon(e, buff); }))
                continue;
            out.push_back(buff);
        }
        if (collapsed && !inspected) {
            StatusIconInfo all;
            all.frame = c.kind == CharacterKind::boss ? 627 : 527;
            all.display_order = 0;
            all.merge_group = 9800;
            // Counts the whole list of buffs, also those that were skipped above for want of a
            // picture.
            all.stacks = int32_t(c.elite_buffs.size());
            const auto have = std::find_if(out.begin(), out.end(), [&](const StatusIconInfo& e) { return same_status_icon(e, all); });
            if (have != out.end())
                have->stacks += all.stacks;
            else
                out.push_back(all);
        }
    }
    // Never shown, and counts that would not show.
    std::erase_if(out, dropped_from_status_lists);
    // A stable sort, so icons of equal order keep the order they were gathered in and do not swap
    // places between frames.
    std::stable_sort(out.begin(), out.end(),
                     [](const StatusIconInfo& a, const StatusIconInfo& b) { return a.display_order < b.display_order; });
    // The inspected character's row shows everything; the others show up to the limit, the last
    // place going to a "+N" icon that counts what is hidden.
    if (inspected || out.empty()) return out;
    int32_t visible = 0, over = 0;
    bool overflow = false;
    StatusIconInfo* last_visible = nullptr;
    for (StatusIconInfo& e : out) {
        // Entries of these two orders are hidden without being added to the count of the "+N"
        // icon. They can still cause it to appear when they come after the row is full.
        if (e.display_order == 1 || e.display_order == 11) {
            e.hidden = true;
            if (visible >= limit) overflow = true;
        } else if (visible >= limit) {
            e.hidden = true;
            overflow = true;
            ++over;
        } else if (e.hidden) {
            ++over;
        } else {
            ++visible;
            last_visible = &e;
        }
    }
    if (overflow) {
        // The last visible icon gives its place to the counter and is counted itself. With limit 4
        // and six plain icons, four fit and two are over; the fourth is then hidden too, leaving
        // three icons and a "+3" in four places. Exactly four icons fill the row without a
        // counter.
        if (last_visible != nullptr) {
            last_visible->hidden = true;
            ++over;
        }
        // A limit of 0 leaves the row empty, while -1 hides the icons but still adds the counter.
        if (limit != 0) {
            StatusIconInfo more;
            more.frame = 67;
            more.stacks = over;
            out.push_back(more);
        }
    }
    return out;
}

// Call it after refresh_status_row, which sets up the icons it works on. The timer belongs to this
// bar and runs while some character with icons is inspected; it starts again from 0 when that
// ends. Both directions of the fade take a quarter of a second. The value is kept in base_alpha as
// well, because the icon's own late_update multiplies it into its appearing and vanishing.
void fade_status_row(StatusBar& bar, const Character* inspected, bool inspected_has_icons, bool in_tactical_view, double dt) {
    const bool is_inspected = inspected != nullptr && inspected == bar.character;
    bar.hover_timer = inspected != nullptr && inspected_has_icons ? bar.hover_timer + dt : 0.0;
    const bool dims = !is_inspected && (bar.hover_timer > 1.0 || in_tactical_view);
    bar.fade = std::clamp(bar.fade + (dims ? -4.0 : 4.0) * dt, 0.0, 1.0);
    for (const PooledHandle<Component>& h : bar.icons)
        if (Component* s = h.get(); s && s->has_type(StatusIcon::kTypeId))
            if (RendererIso* r = static_cast<StatusIcon*>(s)->renderer) {
                static_cast<StatusIcon*>(s)->base_alpha = bar.fade;
                r->alpha = bar.fade;
                r->set_layer(is_inspected ? 41 : 35);
            }
}

// Matches the icons on screen to the list from gather_status_icons. Matched icons are updated,
// missing ones created, and the rest told to vanish, while those still vanishing keep their
// places. Then the row is sorted, centred and moved a step towards its targets. The handles are
// stored again at the end, so an icon destroyed in between simply resolves to null next time.
void refresh_status_row(StatusBar& bar) {
    Character* c = bar.character;
    Scene* scene = bar.owning_scene();
    if (c == nullptr || scene == nullptr) return;
    const BattleSceneRecord* record = battle_scene_record(bar);
    const Level* level = bar.FindSceneComponent<Level>();
    // Without the interface, or while a passive hides the HUD, the row is gone at once.
    if ((record && record->noui) || hud_hidden_by_a_passive(bar)) {
        for (const PooledHandle<Component>& h : bar.icons)
            if (Component* icon = h.get()) icon->destroy_entity();
        bar.icons.clear();
        return;
    }
    std::vector<StatusIconInfo> row;
    const content::SpawnDatabase* db = content::SpawnDatabase::of(bar);
    bar.scale = db != nullptr ? db->ui_statusbar_scale : 1.0;
    // A fallen fighter keeps the statuses that outlast its death in its row (its elite buffs go).
    if (!(record && record->nohud) && !(level && (level->victory || level->defeat))) {
        // A character's own limit of -1 means "use the database's", with 4 when there is no
        // database. Anything lower is raised to -1, the lowest limit that gather_status_icons is
        // given.
        int32_t limit = c->status_display_count_max != -1 ? c->status_display_count_max : (db != nullptr ? db->max_status_display : 4);
        limit = std::max(limit, -1);
        const StatusMenu* menu = bar.FindSceneComponent<StatusMenu>();
        // The focus read here is the one from the previous late_update, since StatusMenu refreshes
        // the rows before it looks for the new one.
        row = gather_status_icons(*c, limit, menu != nullptr && menu->focus == c, db == nullptr || db->collapse_multiple_elite_buffs);
    }
    // The row's icons, those still vanishing included: they keep their places until they are gone.
    // Icons the row let go last time finish on their own.
    std::vector<StatusIcon*> icons;
    for (const PooledHandle<Component>& h : bar.icons)
        if (Component* s = h.get(); s && s->has_type(StatusIcon::kTypeId) && static_cast<StatusIcon*>(s)->state != 4 &&
                                    !static_cast<StatusIcon*>(s)->detached)
            icons.push_back(static_cast<StatusIcon*>(s));
    // A fighter taken off the board takes no row with it: its icons vanish where they stand.
    if (is_off_board(c->grid_object)) {
        // With its character cleared, an icon no longer follows the fighter and plays its
        // vanishing at its last position.
        for (StatusIcon* icon : icons) {
            icon->character = PooledHandle<Character>();
            icon->vanish();
        }
        bar.icons.clear();
        for (StatusIcon* s : icons) bar.icons.emplace_back(s);
        return;
    }
    const auto vanishing = [](const StatusIcon* s) { return s->state == 3 || s->state == 4; };
    // An icon may serve one entry only. The flags also show at the end which icons no entry
    // claimed.
    std::vector<bool> matched(icons.size(), false);
    for (const StatusIconInfo& entry : row) {
        size_t at = icons.size();
        // An icon is the same if frame and merge group agree; stacks and order may differ and are
        // taken over below. One that is already vanishing is never revived, so a status that comes
        // back gets a new icon.
        for (size_t j = 0; j < icons.size(); ++j)
            if (!matched[j] && !vanishing(icons[j]) && icons[j]->info.frame == entry.frame &&
                icons[j]->info.merge_group == entry.merge_group) {
                at = j;
                break;
            }
        // A hidden entry lets its icon go and makes none.
        if (entry.hidden) {
            // Here at equal to icons.size() means that no icon was found. An existing one is
            // detached as well as sent off, so the next refresh leaves it out of the row.
            if (at != icons.size()) {
                matched[at] = true;
                icons[at]->vanish();
                icons[at]->detached = true;
            }
            continue;
        }
        if (at == icons.size()) {
            // No icons are made in a scene that is shutting down.
            if (scene->shutting_down) continue;
            StatusIcon* icon = scene->AddComponent<StatusIcon>(scene->create_entity());
            if (icon == nullptr) continue;
            icon->character = PooledHandle<Character>(c);
            icon->renderer = icon->AddComponent<RendererIso>(std::string("StatusIcon"));
            if (icon->renderer) {
                icon->renderer->set_layer(35);
                // Starts unseen, so it does not flash at full strength before its own late_update
                // sets its alpha.
                icon->renderer->alpha = 0.0;
            }
            // A new icon moves out from the middle of the row.
            icon->offset = status_icon_target(*c, 0.0, 1, bar.scale);
            icons.push_back(icon);
            // Kept the same length as icons, because both are read with the same index just below.
            matched.push_back(false);
        }
        matched[at] = true;
        icons[at]->info = entry;
        icons[at]->stale = false;
        icons[at]->base_scale = bar.scale;
    }
    // Runs for unclaimed icons in each refresh; vanish does not restart a fade that is already
    // running.
    for (size_t j = 0; j < icons.size(); ++j)
        if (!matched[j]) icons[j]->vanish();
    std::stable_sort(icons.begin(), icons.end(),
                     [](const StatusIcon* a, const StatusIcon* b) { return a->info.display_order < b->info.display_order; });
    // Whatever its order, the "+N" icon goes to the end. The partition is stable, so the sorted
    // order of the others remains.
    std::stable_partition(icons.begin(), icons.end(), [](const StatusIcon* s) { return s->info.frame != 67; });
    // The kept icons stand centred over the feet; a vanishing icon between them holds its place,
    // those before the first kept one do not push the row.
    size_t kept = 0, before = 0;
    // Take a vanishing icon followed by two kept ones: before is 1 and kept is 2, so the indices
    // become -1, 0 and 1. The kept pair is centred as a row of two, and the vanishing one stands
    // to its left.
    for (const StatusIcon* s : icons)
        if (!s->stale && !s->detached) ++kept;
        else if (kept == 0) ++before;
    const double shift = record ? status_row_shift(*c, icons.size(), bar.scale, record->view_left, record->view_right) : 0.0;
    // The share of the remaining way to cover in this step, held to at most 1 so that a long frame
    // lands on the target and not beyond it.
    const double k = std::clamp(20.0 * bar.scaled_dt(), 0.0, 1.0);
    for (size_t j = 0; j < icons.size(); ++j) {
        StatusIcon* icon = icons[j];
        const Vec3D target = status_icon_target(*c, double(j) - double(before), std::max<size_t>(kept, 1), bar.scale) + kScreenRight * shift;
        // An icon detached in this pass keeps its former target; its late_update glides it on
        // towards that after the row has let it go.
        if (!icon->detached) icon->target_offset = target;
        icon->offset = {icon->offset.x + (target.x - icon->offset.x) * k, icon->offset.y + (target.y - icon->offset.y) * k,
                        icon->offset.z + (target.z - icon->offset.z) * k};
    }
    bar.icons.clear();
    for (StatusIcon* s : icons) bar.icons.emplace_back(s);
}

// May be called repeatedly: the timer is reset only on the first call, so the fade runs to its
// end. A stale icon also stops updating its picture and count.
void StatusIcon::vanish() {
    stale = true;
    // The "+N" icon is never matched again: it leaves the row at once.
    if (info.frame == 67) detached = true;
    if (state != 3 && state != 4) {
        state = 3;
        timer = 0.0;
    }
}

// Runs the icon's states: 1 appears, 2 pulses, 3 vanishes, 4 is gone and 0 stands still. A state
// lasts a quarter of a second, as the timer gains 4 a second. Appearing and pulsing fall back to
// 0, while vanishing ends in destroying the entity.
void StatusIcon::late_update() {
    if (state == 4) return;
    if (renderer == nullptr) {
        destroy_entity();
        return;
    }
    const double dt = scaled_dt();
    // One whose character is gone stops following it and vanishes where it stands.
    Character* c = character.get();
    if (c == nullptr) vanish();
    timer += 4.0 * dt;
    const double k = std::clamp(timer, 0.0, 1.0);
    double alpha = base_alpha, size = base_scale;
    switch (state) {
        // Halfway through, k is 0.5: an appearing icon is half visible at 1.5 times its size, and
        // a vanishing one has the same values on its way out.
        case 1: alpha = k * base_alpha; size = (2.0 - k) * base_scale; break;
        case 2: size = (2.0 - k) * base_scale; break;
        case 3: alpha = (1.0 - k) * base_alpha; size = (1.0 + k) * base_scale; break;
        default: break;
    }
    renderer->alpha = alpha;
    if (Transform* t = renderer->transform) t->scale = {size, size};
    if (timer > 1.0) {
        if (state == 3) {
            state = 4;
            destroy_entity();
            return;
        }
        if (state == 1 || state == 2) state = 0;
    }
    // Without a character there are no feet to follow, so the icon keeps its last position while
    // it fades.
    if (c == nullptr) return;
    // A row icon is moved by refresh_status_row; a detached one is no longer in a row and has to
    // glide by itself.
    if (detached) {
        const double glide = std::clamp(20.0 * dt, 0.0, 1.0);
        offset = {offset.x + (target_offset.x - offset.x) * glide, offset.y + (target_offset.y - offset.y) * glide,
                  offset.z + (target_offset.z - offset.z) * glide};
    }
    if (Transform* t = renderer->transform) {
        const Vec3D feet = c->display_position;
        t->position = {feet.x + offset.x, feet.y + offset.y, feet.z + offset.z};
    }
    // A vanishing icon keeps its last frame and number, so it does not change while it fades.
    if (stale) return;
    // A character in disguise shows no statuses.
    renderer->visible = !c->disguised;
    const ShownStatusIcon shown = shown_status_icon(info);
    // A new count on a still or pulsing icon makes it pulse.
    if (shown.count != shown_stacks && state != 1 && state != 3) {
        state = 2;
        timer = 0.0;
    }
    // The art's frames count from 1; a frame past the art's end shows its last.
    stop_at_frame(renderer, shown.frame - 1);
    // Remembered even while the icon is still appearing, so a count that changed then does not set
    // off a pulse afterwards.
    shown_stacks = shown.count;
    if (auto* text = dynamic_cast<swf::DynamicTextBox*>(renderer->find_child("stacks")))
        text->set_text_from_key(shown.count_shows ? std::to_string(shown.count) + (info.show_percent ? "%" : "") : "", false, false);
}

double status_row_shift(const Character& c, size_t count, double scale, double view_left, double view_right) {
    if (!(view_right > view_left) || count == 0) return 0.0;
    const double half = (double(count) - 1.0) * kStatusIconSpacing / 2.0 * scale;
    const double middle = iso_project(c.display_position).x;
    const double margin = 0.15 * scale;
    const double left = middle - half - margin, right = middle + half + margin;
    if (left < view_left) return view_left - left;
    if (right > view_right) return view_right - right;
    return 0.0;
}

Vec3D status_icon_target(const Character& c, double index, size_t count, double scale) {
    // The row's height is the character's own (its art's "uifloaters_offset"), lowered where the
    // top of the view would cut it.
    const double h = c.ClampFloaterHeight(c.uifloaters_offset, c.display_position);
    // Centres the row on the feet: of three icons, index 0 stands one spacing to the left, 1 in
    // the middle and 2 one spacing to the right. The index may be negative or fractional, which
    // the refresh uses for icons before the first kept one.
    const double x = (kStatusIconSpacing * index - kStatusIconSpacing / 2.0 * (double(count) - 1.0)) * scale;
    return {kScreenRight.x * x, h, kScreenRight.z * x};
}

// ---- the turn marker ----

namespace {
// Toward the viewer of the battle's view, of length 1: a step along it draws one thing in front
// of another at the same place.
constexpr Vec3D kViewerDirection{-0.5976143046671968, 0.5345224838248487, -0.5976143046671968};
// Counts the markers in flight on this thread. A marker's counted flag records whether it is
// included, so late_update and end change the number once per flight.
thread_local int32_t travelling_indicators = 0;
}  // namespace

bool turn_indicator_travelling() { return travelling_indicators > 0; }

// A marker removed in mid-flight gives its count back; otherwise turn_indicator_travelling would
// stay true.
void CurrentTurnIndicator::end() {
    if (counted) --travelling_indicators;
    counted = false;
}

// Busy means flying to a living target or waiting behind a combat message. The cast is needed
// because the scene's lookup is not const.
bool CurrentTurnIndicator::IsBusy() const {
    if (progress > 0.0 && target.get() != nullptr) return true;
    const Scene* own_scene = owning_scene();
    return own_scene != nullptr && const_cast<Scene*>(own_scene)->first_of_type(CombatMessagePopup::kTypeId) != nullptr;
}

int32_t CurrentTurnIndicator::state_for(const Character& c) { return allied_with_player(c) ? kAlly : kEnemy; }

// Called at the start of each late_update and does its work once; if the renderer cannot be made
// it returns false and the next update tries again.
bool CurrentTurnIndicator::set_up() {
    if (renderer != nullptr) return true;
    renderer = GetComponent<RendererIso>();
    if (renderer == nullptr) renderer = AddComponent<RendererIso>(std::string("CurrentTurnHoverer"));
    if (renderer == nullptr) return false;
    renderer->set_layer(35);
    transform = GetOrAddComponent<Transform>();
    animator = GetOrAddComponent<Animator>();
    if (animator) {
        // One table for every marker: the three looks and the turns between them.
        if (!animator->use_state_table(kTypeId)) {
            AnimatorStateTable& table = *animator->state_table;
            table.set_state_animation(kDot, "dot");
            table.set_state_animation(kAlly, "ally");
            table.set_state_animation(kEnemy, "enemy");
            table.add_transition(kAlly, kDot, "ally2dot", 0);
            table.add_transition(kEnemy, kDot, "enemy2dot", 0);
            table.add_transition(kDot, kAlly, "dot2ally", 0);
            table.add_transition(kDot, kEnemy, "dot2enemy", 0);
        }
        animator->set_state(kDot);
        animator->sound_prefix = "CurrentTurnIndicator";
    }
    // The trail stays hidden until prerender has measured a movement.
    if (swf::DisplayObject* trail = renderer->find_child("trail")) trail->display_flags &= uint8_t(~swf::kVisible);
    return true;
}

// The marker hovers above the floater position, 0.37 higher when a row of status icons is in the
// way. Over a fighter shown as a tactical marker it comes down to 0.5.
Vec3D CurrentTurnIndicator::goal_over(Character& c) const {
    Vec3D g = c.VirtualUIFloaterPosition(false);
    if (c.status_bar && !c.status_bar->icons.empty()) g.y += 0.37;
    const StatusMenu* menu = FindSceneComponent<StatusMenu>();
    if (menu && menu->tactical_view_active && menu->in_tactical_view(c)) g.y = 0.5;
    return g;
}

// Follows the acting fighter. A change of fighter starts a flight with progress 1 that counts down
// to 0; after that the marker is set on its goal in each update.
void CurrentTurnIndicator::late_update() {
    // The destructor settles the count of flying markers on the way out, so the early return below
    // is covered like the normal end.
    struct Count {
        CurrentTurnIndicator& self;
        ~Count() {
            const bool flying = self.progress > 0.0 && self.target.get() != nullptr;
            if (flying != self.counted) travelling_indicators += flying ? 1 : -1;
            self.counted = flying;
        }
    } count{*this};
    if (!set_up()) return;
    TurnControl* control = control_of(*this);
    // The fighter the turn is on, or the one it is about to pass to.
    Character* next = nullptr;
    // A pending turn takes precedence, so the marker sets off before that turn becomes the current
    // one.
    if (control) next = control->pending.kind == TurnKind::None ? control->current_character : control->pending.character.get();
    Scene* own_scene = owning_scene();
    const bool message_up = own_scene && own_scene->first_of_type(CombatMessagePopup::kTypeId) != nullptr;
    // While a battle message is on screen a change of fighter waits; the marker stays put.
    if (next != target.get() && !message_up) {
        // Coming from nobody, there is no flight: progress is not raised and the marker stands
        // over its first fighter at once.
        if (target.get() != nullptr) {
            progress = 1.0;
            if (transform) start_position = transform->position;
            if (animator) animator->set_state(kDot);
        }
        if (next != nullptr && director)
            director->presentation().play_sound_event(
                state_for(*next) == kAlly ? "CurrentTurnIndicator_GoToAlly" : "CurrentTurnIndicator_GoToEnemy", this);
        target = PooledHandle<Character>(next);
    }
    Character* on = target.get();
    const StatusMenu* menu = FindSceneComponent<StatusMenu>();
    renderer->alpha = on && menu && menu->tactical_view_active && menu->in_tactical_view(*on) ? 0.5 : 1.0;
    if (on != nullptr) {
        const double dt = scaled_dt();
        if (progress > 0.0) {
            // A flight lasts a third of a second. In autoplay 33 a second are taken off instead of
            // 3, which makes it about 0.03 seconds.
            progress -= dt * 3.0;
            // An automatic battle does not wait a third of a second at every turn.
            if (const BattleSceneRecord* record = battle_scene_record(*this); record && record->autoplay) progress -= dt * 30.0;
            // The new side's look waits for the second half of the flight and for an idle
            // animator, so the change to the dot can play out first.
            if (animator && !animator->running.active && !animator->queued.active && !animator->has_pending_change() &&
                progress < 0.5)
                animator->set_state(state_for(*on));
            const Vec3D g = goal_over(*on);
            const double t = std::clamp(1.0 - progress, 0.0, 1.0);
            // Eases the flight at both ends: k is 1 at the start, 0.5 halfway and 0 on arrival.
            // The goal is worked out anew each time, so the marker also lands on a fighter that
            // moves meanwhile.
            const double k = (std::cos(t * 3.14159265358979323846) + 1.0) * 0.5;
            if (transform) transform->position = start_position * k + g * (1.0 - k);
            travelling = 1.0;
        } else {
            if (transform) transform->position = goal_over(*on);
            travelling = 0.0;
        }
        // Drawn just in front of the fighter it stands over; behind it, and plain, while the
        // fighter lets a primed ability go. Arrived, it takes the fighter's side's look only once
        // the fighter's own animations have played, so it stays plain through what the last
        // action still shows.
        if (on->releasing_primed && on->casting != nullptr) {
            renderer->depth_offset = kViewerDirection * -0.001;
            renderer->set_layer(25);
            if (animator) animator->set_state(0);
        } else {
            renderer->depth_offset = kViewerDirection * 0.001;
            renderer->set_layer(35);
            if (animator && progress <= 0.0 && !(on->combat_animation_queue && on->combat_animation_queue->IsBusy()))
                animator->set_state(state_for(*on));
        }
    }
    const BattleSceneRecord* record = battle_scene_record(*this);
    const Level* level = FindSceneComponent<Level>();
    renderer->visible = on != nullptr && !on->dead && !(record && record->nohud);
    renderer->render_enabled = !(record && record->noui) && !(level && (level->victory || level->defeat));
}

// Works on the interpolated position, the one about to be drawn, so the trail matches the movement
// seen on screen and not the steps of the update.
void CurrentTurnIndicator::prerender() {
    if (renderer == nullptr || transform == nullptr || director == nullptr) return;
    const std::array<double, 6> now = transform->interpolated(director->interpolation);
    const Vec3D p{now[0], now[1], now[2]};
    const Vec2D s = iso_project(p) - iso_project(previous_position);
    if (swf::DisplayObject* trail = renderer->find_child("trail")) {
        // The picture plane's y grows upward, the clip's downward.
        trail->setRotation(float(-std::atan2(s.y, s.x) * 180.0 / 3.14159265358979323846));
        const double dt = scaled_dt();
        // Stretch follows speed, not distance: 0.1 covered in 0.02 seconds gives 0.1 * 0.07 / 0.02
        // = 0.35. A time step of 0 gives no stretch instead of a division by zero.
        const double stretch = dt > 0.0 ? std::hypot(s.x, s.y) * travelling * 0.07 / dt : 0.0;
        // Brings scale_y up to date from the matrix before it is read back in the next line; just
        // the length of the trail is meant to change.
        trail->decomposeMatrix();
        trail->setScale(float(stretch), trail->scale_y);
        const bool moved = std::abs(s.x) >= 0.001 || std::abs(s.y) >= 0.001;
        if (moved && travelling != 0.0) trail->display_flags |= swf::kVisible;
        else trail->display_flags &= uint8_t(~swf::kVisible);
    }
    // Stored even without a trail, so the next difference covers a single frame.
    previous_position = p;
}

// ---- pointer ----

bool pointer_parked(const Component& in_battle) {
    return in_battle.director != nullptr && battlefield::battle_tutorial(in_battle.director->context).pointer_parked(in_battle);
}

bool cell_under_mouse(const Component& in_battle, iVec2D& cell) {
    Vec2D point;
    return cell_under_mouse(in_battle, cell, point);
}

// False means no cell is pointed at. Without a camera or grid, or with a parked pointer, cell and
// point are left untouched; outside the board they are written all the same, so callers must look
// at the result before using the cell.
bool cell_under_mouse(const Component& in_battle, iVec2D& cell, Vec2D& point) {
    Scene* scene = in_battle.owning_scene();
    Camera* camera = scene ? Camera::find_main(scene) : nullptr;
    const TacticsGrid* grid = in_battle.FindSceneComponent<TacticsGrid>();
    if (camera == nullptr || grid == nullptr) return false;
    if (pointer_parked(in_battle)) return false;
    const Vec3D ground = iso_ground_point(camera->mouse_position());
    point = {ground.x, ground.z};
    // Floor, not a plain cast: a ground x of -0.3 gives cell -1, which is off the board, where a
    // cast would give cell 0.
    cell = {int32_t(std::floor(ground.x)), int32_t(std::floor(ground.z))};
    return grid->in_bounds(cell);
}

// Marks the cells one ability could hit from where the character stands now. Nothing is marked for
// an ability that cannot be cast, and target modes not handled below mark nothing either.
void mark_ability_reach(Character& c, Ability& a, ThreatFlags& flags) {
    const auto mark = [&](iVec2D p) {
        // Cells off the board are dropped. The flags lie row by row: on a board 10 wide, cell (3,
        // 2) is entry 23.
        if (p.x >= 0 && p.y >= 0 && p.x < flags.width && p.y < flags.height) flags.cells[size_t(p.x) + size_t(flags.width) * size_t(p.y)] = 1;
    };
    const iVec2D at = c.position();
    const std::vector<iVec2D> targets = a.TargetTilesFrom(at);
    if (!a.CanCast(false)) return;
    const TargetMode mode = a.target_info.target_mode;
    if (mode == TargetMode::tile) {
        iVec2D extent{0, 0};
        if (c.grid_object) extent = c.grid_object->footprint_max - c.grid_object->footprint_min;
        for (iVec2D t : targets) {
            // Measures from the middle of the footprint, doubled to stay in whole numbers. With an
            // extent of (1, 1), a target one cell along x gives 2 * 1 - 1 = 1 and 0 - 1 = -1.
            iVec2D delta{2 * (t.x - at.x) - extent.x, 2 * (t.y - at.y) - extent.y};
            if (a.target_info.allow_any_orientation) delta = {0, 0};
            std::vector<iVec2D> directions;
            const int32_t ax = std::abs(delta.x), ay = std::abs(delta.y);
            // No offset means no preferred side, so all four directions are tried. Abilities free
            // in their orientation are sent here by the zeroed delta.
            if (delta.x == 0 && delta.y == 0) {
                directions = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            } else {
                // The longer axis gives the direction. On a tie, such as (1, -1), both tests pass
                // and the areas of both directions are marked.
                if (ax >= ay) directions.push_back({delta.x > 0 ? 1 : -1, 0});
                if (ay >= ax) directions.push_back({0, delta.y > 0 ? 1 : -1});
            }
            for (iVec2D d : directions)
                for (iVec2D hit : a.AreaTiles(t, d)) mark(hit);
        }
    } else if (mode == TargetMode::direction || mode == TargetMode::none) {
        for (iVec2D offered : a.TargetDirections(at)) {
            // A locked orientation replaces the offered one, whichever direction the ability
            // offers.
            const iVec2D d = c.lock_orientation == iVec2D{0, 0} ? offered : c.lock_orientation;
            for (iVec2D hit : a.AreaTiles(at, d)) mark(hit);
        }
    }
}

std::vector<iVec2D> compute_threat_area(Character& c, const std::vector<iVec2D>& from_cells,
                                        const std::vector<Ability*>& abilities) {
    // Tries out every cell for real: the character is moved there, pays a move point, has its
    // stats worked out again and is asked what it could hit. Without abilities or without a place
    // on the grid there is no threat.
    if (abilities.empty() || c.grid_object == nullptr) return {};
    // The flags cover the whole board, whatever its size.
    const TacticsGrid* grid = c.grid_object->grid ? c.grid_object->grid : c.FindSceneComponent<TacticsGrid>();
    ThreatFlags flags;
    flags.width = grid ? int32_t(grid->cells.width) : 10;
    flags.height = grid ? int32_t(grid->cells.height) : 10;
    flags.cells.assign(size_t(flags.width) * size_t(flags.height), 0);
    for (iVec2D p : from_cells) {
        const iVec2D home = c.grid_object->cell;
        // Position, move point, move count and stats must all be put back below before the next
        // cell. A return or a skip between the two halves would leave the character displaced.
        c.grid_object->Move(p, true, false);
        --c.move_points;
        ++c.ability_state.moves_this_turn;
        c.recompute_stats(nullptr, true);
        // Iterating over a copy keeps the loop valid should the caller's list change while an
        // ability is being asked.
        const std::vector<Ability*> copy = abilities;
        for (Ability* a : copy)
            if (a != nullptr) mark_ability_reach(c, *a, flags);
        ++c.move_points;
        --c.ability_state.moves_this_turn;
        c.grid_object->Move(home, true, false);
        c.recompute_stats(nullptr, true);
    }
    // Reading the flags back row by row gives each cell once, however many abilities or positions
    // reach it.
    std::vector<iVec2D> cells;
    for (int32_t y = 0; y < flags.height; ++y)
        for (int32_t x = 0; x < flags.width; ++x)
            if (flags.cells[size_t(x) + size_t(flags.width) * size_t(y)]) cells.push_back({x, y});
    return cells;
}

// Creates the menu's panel, pips and hot area, each on its own entity except the hot area's
// button, which joins the panel's. The turn marker is added before the return for undrawn battles,
// so they have one as well.
void StatusMenu::init() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr) return;
    // A battle without a renderer draws no panel and no pips.
    const bool drawn = !own_scene->shutting_down && FindSceneComponent<RenderCore>() != nullptr;
    if (drawn)
        if (auto* r = own_scene->AddComponent<Renderer>(own_scene->create_entity(), std::string("StatusMenu"))) {
            r->set_layer(42);
            // Out of view until a turn begins.
            if (r->transform) r->transform->position.x = r->transform->previous_position.x = kPanelShownX + kPanelHiddenX;
            panel = PooledHandle<Renderer>(r);
        }
    if (portrait_reference == nullptr) portrait_reference = new swf::ReferenceRenderer();
    if (!FindSceneComponent<CurrentTurnIndicator>()) own_scene->AddComponent<CurrentTurnIndicator>(own_scene->create_entity());
    if (!drawn) return;
    if (auto* r = own_scene->AddComponent<RendererIso>(own_scene->create_entity(), std::string("GroundMouseCursorPip"))) {
        r->set_layer(18);
        ground_pip = PooledHandle<RendererIso>(r);
    }
    if (auto* r = own_scene->AddComponent<RendererIso>(own_scene->create_entity(), std::string("MouseCursorPip3D"))) {
        r->tag |= 1;
        pip_3d = PooledHandle<RendererIso>(r);
    }
    if (Renderer* r = panel.get()) {
        // The mutations' hot area explains them while the pointer rests on it.
        // Only a panel that some camera draws can be pointed at.
        swf::DisplayObject* hot = r->get_child_by_path("mutation_tt");
        if (hot != nullptr && !find_cameras_for_layer(this, r->layer).empty())
            if (auto* b = own_scene->AddComponent<Button>(r->entity)) {
                b->init_with_clip(hot, nullptr, u"mutation_tooltip", r);
                // Disabled, so it cannot be pressed. AbilityTooltip also looks for buttons that
                // cannot be pressed and so still finds it.
                b->state = kButtonDisabled;
                mutation_button = PooledHandle<Button>(b);
            }
        mutations_clip = r->get_child_by_path("mutations");
        mutations_background = r->get_child_by_path("mut_bg");
        for (swf::DisplayObject* o : {mutations_clip, mutations_background})
            if (o) o->display_flags &= uint8_t(~swf::kVisible);
    }
    if (director != nullptr) PrepareBattleTextGlyphs(*director, panel.get());
}

void StatusMenu::enable_pips(bool on) {
    for (RendererIso* pip : {ground_pip.get(), pip_3d.get()})
        if (pip) pip->render_enabled = on;
}

// Keeps the two pips under the pointer. Current and previous position are set alike, so the pips
// are not interpolated and do not trail behind.
void StatusMenu::unlocked_update() {
    Scene* own_scene = owning_scene();
    Camera* camera = own_scene ? Camera::find_main(own_scene) : nullptr;
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    if (camera == nullptr) return;
    const Vec3D ground = iso_ground_point(camera->mouse_position());
    const auto put = [](RendererIso* r, Vec3D at) {
        if (r == nullptr || r->transform == nullptr) return;
        r->transform->position = at;
        r->transform->previous_position = at;
    };
    put(ground_pip.get(), {ground.x, 0.0, ground.z});
    // The pip stands at the point of the hovered cell nearest the viewer: the cell's middle, or
    // the picture of a character on it that stands nearer.
    Vec2D best{hovered_cell.x + 0.5, hovered_cell.y + 0.5};
    if (grid)
        for (Character* c : grid->characters_at(hovered_cell, TacticsLayer::Any))
            if (c->renderer && c->renderer->transform) {
                const Vec3D p = c->renderer->transform->position;
                // A smaller sum of x and z lies nearer to the viewer, so the nearest of the
                // characters on the cell wins if it is nearer than the cell's middle.
                if (best.x + best.y > p.x + p.z) best = {p.x, p.z};
            }
    put(pip_3d.get(), {best.x - 0.25, 0.0, best.y - 0.25});
    const iVec2D cell{int32_t(std::floor(ground.x)), int32_t(std::floor(ground.z))};
    // This only switches the pips off, as soon as the pointer leaves the board; draw_hover_cursor
    // switches them on again.
    if (grid == nullptr || !grid->in_bounds(cell)) enable_pips(false);
}

// Looks in order of precedence: a character on the cell's character layer, then whatever stands
// there on other layers, then the portrait pointed at in the strip, and last the pictures on
// screen. A disguised find does not end the search, and a final test turns a disguised or ignored
// result into null.
Character* StatusMenu::character_under_pointer(bool cell_inside, iVec2D cell, const Vec2D* picture) const {
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    Character* c = nullptr;
    if (cell_inside && grid) {
        c = grid->character_at(cell, TacticsLayer::Characters);
        if (c == nullptr || c->disguised) c = grid->character_at(cell, TacticsLayer::Any);
    }
    if (c == nullptr || c->disguised) c = hover_character;
    // A fighter's picture rises over the cells behind it: the pointer on it shows the fighter.
    if (c == nullptr && picture != nullptr) {
        // Where several pictures lie under the pointer, the one nearest to the viewer is taken.
        double nearest = std::numeric_limits<double>::infinity();
        for (Character* other : scene_characters(*this)) {
            if (other->disguised || other->ignore_mouseover || other->off_grid() || !picture_under_point(*other, *picture)) continue;
            // The viewer looks along +x and +z: the smaller their sum, the further in front.
            const double depth = other->display_position.x + other->display_position.z;
            if (depth < nearest) {
                nearest = depth;
                c = other;
            }
        }
    }
    if (c && (c->disguised || c->ignore_mouseover)) c = nullptr;
    return c;
}

// Tests a rectangle on the picture plane from the feet up to the floater anchor. Its half width is
// about 0.447 for a size of 1 and 0.894 for a size of 2; smaller sizes count as 1. An anchor that
// is not above the feet makes the rectangle empty.
bool StatusMenu::picture_under_point(const Character& c, Vec2D point) {
    if (c.renderer == nullptr || !c.renderer->visible || c.grid_object == nullptr) return false;
    const Vec2D feet = iso_project(c.display_position);
    const double top = iso_project(c.FloaterAnchorPosition()).y;
    // A cell's corners lie 2 / sqrt(5) of the plane either side of its middle.
    const double half = 0.5 * std::max(1.0, c.grid_object->size) * 2.0 / std::sqrt(5.0);
    return top > feet.y && std::abs(point.x - feet.x) <= half && point.y >= feet.y && point.y <= top;
}

void StatusMenu::highlight(Character* c, bool noui) {
    // The outline layer is taken off the previous character first, so no more than the current one
    // keeps it. If the character is the same, it is put back right below.
    if (Character* was = highlighted.get(); was && was->renderer) std::erase(was->renderer->extra_layers, kOutlineLayer);
    if (c && !noui && c->renderer) {
        std::vector<int32_t>& layers = c->renderer->extra_layers;
        if (std::find(layers.begin(), layers.end(), kOutlineLayer) == layers.end()) layers.push_back(kOutlineLayer);
    }
    // Remembered even when no outline was added; removing an absent layer next time does nothing.
    highlighted = PooledHandle<Character>(c);
}

void StatusMenu::draw_hover_cursor(ImmediateModeGameUI& overlay, iVec2D cell, bool on_list, bool noui) {
    overlay.DrawCellMark("target", 3, "TargetCursorExtraVisible", cell, {0, 0, 0, 0}, 4, {1, 1, 1});
    Vec3D at{cell.x + 0.5, 0.0, cell.y + 0.5};
    double size = 1.0;
    bool over_target = false;
    // Over a fighter the frame takes the object's position and size instead of the cell's, so it
    // encloses one that covers several cells.
    if (focus && focus->grid_object) {
        const TacticsObject& o = *focus->grid_object;
        at = {o.cell.x + o.display_offset.x, o.display_offset.y, o.cell.y + o.display_offset.z};
        size = o.size;
        over_target = on_list && !focus->is_static && (o.layer == TacticsLayer::Characters || o.layer == TacticsLayer::Any);
    }
    // The frame's back half behind the focus, its front half before it: the same place on screen.
    const auto mark_drawn = [](ImmediateModeGameUI::Mark& m) {
        if (RendererIso* r = m.renderer.get()) r->tag |= 1;
    };
    const Vec3D half = kViewerDirection * 0.5;
    if (auto* m = overlay.DrawMark(0, "cturn_aura", "CursorBack", at - half, {0, 0, 0, 0}, -1, {size, size, size}, true))
        m->callback = mark_drawn;
    if (auto* m = overlay.DrawMark(0, "cturn_aura", "CursorFront", at + half, {0, 0, 0, 0}, -1, {size, size, size}, true))
        m->callback = mark_drawn;
    enable_pips(true);
    if (app::QuilControls* q = controls_of(*this); q && q->virtual_mouse) {
        // A virtual mouse moves at half speed over a fighter that can be picked, which makes it
        // easier to stop there. The normal speeds return as soon as the pointer is elsewhere on
        // the board.
        q->virtual_mouse->speed_x = over_target ? 0.5 : 1.0;
        q->virtual_mouse->speed_y = over_target ? 0.25 : 0.5;
    }
    if (RendererIso* pip = pip_3d.get()) {
        // Over a character the pip hides where a nearer character stands in front of it.
        Shell* shell = director ? director->context.shell : nullptr;
        pip->set_layer(focus ? 27 : 25);
        pip->material = focus && shell ? shell->material("clipped_cursor", "default_full_clipped.shader") : nullptr;
    }
    hovered_cell = cell;
    // The drawn frame takes the pointer's place, so the mouse cursor is hidden while the interface
    // is shown.
    if (!noui && Cursor::instance()) TempHideMouseCursor();
}

void StatusMenu::draw_examine_areas(ImmediateModeGameUI& overlay, Character& c) {
    request_cursor("examine", 0);
    Ability* walk = nullptr;
    std::vector<Ability*> threats;
    // A brain names its own moves and attacks. Without one, a character that takes turns falls
    // back on its basic move and basic attack; others have neither and get no outlines.
    if (c.brain) {
        walk = c.brain->GetMoveAbility();
        threats = c.brain->GetAttackAbilities();
    } else if (c.TakesTurnsNow()) {
        walk = c.basic_move;
        if (c.basic_attack) threats.push_back(c.basic_attack);
    }
    // A character that cannot walk threatens from its own cell alone, and just the threat is
    // drawn, since the reach is drawn for walkers only.
    const std::vector<iVec2D> reach = walk ? walk->TargetTiles() : std::vector<iVec2D>{c.position()};
    const std::vector<iVec2D> threat = compute_threat_area(c, reach, threats);
    const std::string status_key = std::to_string(c.id);
    if (!threat.empty()) {
        overlay.DrawAreaCells(threat, "ha" + status_key, {0, 0, 0, 0}, 10);
        overlay.DrawQuarterOutlines(threat, "ha" + status_key, {1.0f, 0.0f, 0.0f, 0.15f});
    }
    if (walk) {
        overlay.DrawAreaCells(reach, "hr" + status_key, {0, 0, 0, 0}, 9);
        overlay.DrawQuarterOutlines(reach, "hr" + status_key, {0.0f, 0.0f, 0.0f, 0.15f});
    }
}

std::string tactical_view_state(const Character& c) {
    if (c.dead) return "dead";
    // A shield that keeps its bearer alive at no health counts as health left, as its pose does.
    const int64_t h = int64_t{c.health} + (c.shields_keep_alive ? c.shield : 0);
    // Weak is tested before half, so a high threshold wins. Doubling the health avoids rounding:
    // of 10 health, 6 is "living" because 12 > 10, while 5 is "half".
    if (h <= c.weak_threshold) return "weak";
    return 2 * h > c.max_health ? "living" : "half";
}

bool StatusMenu::in_tactical_view(const Character& c) const {
    return std::any_of(tactical.begin(), tactical.end(), [&c](const PooledHandle<Character>& h) { return h.get() == &c; });
}

// While the control is held, lays a marker over each character on the board and dims its picture.
// It must also run in passes where the view is off, because those light the pictures again; that
// is why late_update calls it after the battle has ended too.
void StatusMenu::update_tactical_view(ImmediateModeGameUI& overlay) {
    app::QuilControls* q = controls_of(*this);
    const Level* level = FindSceneComponent<Level>();
    const bool held = q && q->tacticalview.was_down() && !(level && (level->victory || level->defeat));
    std::vector<PooledHandle<Character>> now;
    if (held) {
        tactical_view_active = true;
        for (Character* c : scene_characters(*this)) {
            if (c->destroyed || c->grid_object == nullptr || c->off_grid()) continue;
            const std::string label = c->GetStatusFrameName();
            if (label.empty()) continue;
            now.emplace_back(c);
            const iVec2D cell = c->position();
            const Vec3D at = c->grid_object->display_position(cell);
            // The art is mirrored for two of the facings, so one picture serves a pair of
            // directions.
            const double mirror = c->facing == iVec2D{0, 1} || c->facing == iVec2D{-1, 0} ? -1.0 : 1.0;
            const std::string state = tactical_view_state(*c);
            auto* m = overlay.DrawMark(8, "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")tv",
                                       "TacticalViewMarker", at, {0, 0, 0, 0}, -1, {1, 1, 1}, false);
            if (m == nullptr) continue;
            m->callback = [label, state, mirror](ImmediateModeGameUI::Mark& mark) {
                RendererIso* r = mark.renderer.get();
                if (r == nullptr) return;
                if (swf::MovieClip* clip = r->get_movieclip(); clip && clip->hasLabel(label)) clip->gotoAndStopLabel(label);
                // Set from the absolute value, so running the callback again does not flip the
                // marker back.
                if (r->transform) r->transform->scale.x = mirror * std::abs(r->transform->scale.x);
                if (auto* child = dynamic_cast<swf::MovieClip*>(r->find_child("state")))
                    child->gotoAndStopLabel(child->hasLabel(state) ? state : "living");
            };
        }
        // The character under the pointer is drawn as itself.
        std::vector<Character*> shown_as_itself;
        if (hover_character != nullptr && !hover_character->disguised)
            shown_as_itself.push_back(hover_character);
        else if (const TacticsGrid* grid = FindSceneComponent<TacticsGrid>(); grid && on_grid)
            shown_as_itself = grid->characters_at(hovered_cell, TacticsLayer::Any);
        std::erase_if(now, [&](const PooledHandle<Character>& h) {
            return std::find(shown_as_itself.begin(), shown_as_itself.end(), h.get()) != shown_as_itself.end();
        });
    } else {
        tactical_view_active = false;
    }
    // The pictures of the characters under their markers dim, and light again after.
    for (const PooledHandle<Character>& h : tactical)
        if (Character* c = h.get(); c && c->renderer && std::none_of(now.begin(), now.end(), [c](auto& n) { return n.get() == c; }))
            c->renderer->alpha = 1.0;
    // Dimmed again in each pass, after the characters that left the list have been lit, so nobody
    // in the new list is reset.
    for (const PooledHandle<Character>& h : now)
        if (Character* c = h.get(); c && c->renderer) c->renderer->alpha = 0.25;
    // The list is what in_tactical_view reads, which the status rows and the turn marker use to
    // dim themselves.
    tactical = std::move(now);
}

namespace {

void set_box_number(ImmediateModeGameUI::Mark& mark, const std::string& text) {
    if (RendererIso* r = mark.renderer.get())
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box"))) box->set_text_from_key(text, false, false);
}

}  // namespace

// Draws heart, shield and bubble side by side above the character, or the corpse counter of a dead
// one. Nothing is drawn for inanimate characters or while a passive hides the HUD.
void show_floating_icons(ImmediateModeGameUI& overlay, Character& c) {
    const bool health_hidden = hud_hidden_by_a_passive(c);
    if (c.inanimate || health_hidden) return;
    // The share of health left; a scratch shows at once, the bar never looks full while hurt.
    double w = c.max_health != 0 ? double(c.health) / double(c.max_health) : 1.0;
    if (std::isnan(w)) w = 1.0;
    w = std::clamp(w, 0.0, 1.0);
    // Full health keeps the full bar; below that it is shortened by a tenth. 9 of 10 health gives
    // 0.9 * 0.9 = 0.81, so the first scratch is clearly visible.
    if (w < 1.0) w *= 0.9;
    const Vec3D a = c.FloaterAnchorPosition();
    double y = a.y + 0.3;
    // The number of icons in the row. A wide heart next to other icons counts for 0.3 more.
    double n = 1.0 + (c.shield > 0 ? 1.0 : 0.0) + (c.divine_shield > 0 ? 1.0 : 0.0);
    const bool big = c.max_health >= 100 || c.health >= 100;
    if (big && n > 1.1) n += 0.3;
    const std::string id = std::to_string(c.id);
    // A small step towards the viewer puts the shield in front of the heart, and twice that puts
    // the bubble in front of both.
    const Vec3D nudge = kViewerDirection * 0.001;
    if (c.dead) {
        y -= 0.3;
        static const int32_t corpse_counter = class_id_of("CorpseCounter");
        Passive* counter = nullptr;
        c.for_each_passive([&](Passive* p) {
            if (counter == nullptr && p->has_type(corpse_counter)) counter = p;
        });
        if (counter == nullptr) return;
        if (auto* m = overlay.DrawMarkAt("targetch" + id, "FloatCorpse", {a.x, y, a.z}, {0, 0, 0, 0}, {1, 1, 1})) {
            // A corpse with more than 1 corpse health shows the counter's stacks; otherwise the
            // box stays empty.
            const std::string count = c.corpse_health > 1 ? std::to_string(counter->stacks) : std::string();
            m->callback = [count](ImmediateModeGameUI::Mark& mark) { set_box_number(mark, count); };
        }
        return;
    }
    // Moving right on screen adds to x and takes the same from z. Three icons start at -0.3, so
    // they stand at -0.3, 0 and 0.3, centred on the character.
    double da = (n - 1.0) * -0.15, db = (n - 1.0) * 0.15;
    if (auto* m = overlay.DrawMarkAt("targethp" + id, big ? "FloatHeart_Boss" : "FloatHeart", {a.x + da, y, a.z + db},
                                     {0, 0, 0, 0}, {1, 1, 1})) {
        const std::string health = std::to_string(c.health);
        m->callback = [health, w](ImmediateModeGameUI::Mark& mark) {
            set_box_number(mark, health);
            if (RendererIso* r = mark.renderer.get())
                if (swf::DisplayObject* bar = r->find_child("bar")) {
                    bar->decomposeMatrix();
                    bar->setScale(bar->scale_x, float(w));
                }
        };
    }
    if (big) da += 0.09, db -= 0.09;
    if (c.shield > 0) {
        da += 0.3, db -= 0.3;
        if (auto* m = overlay.DrawMarkAt("targetsh" + id, "FloatShield", Vec3D{a.x + da, y, a.z + db} + nudge, {0, 0, 0, 0},
                                         {1, 1, 1})) {
            const std::string shield = std::to_string(c.shield);
            m->callback = [shield](ImmediateModeGameUI::Mark& mark) { set_box_number(mark, shield); };
        }
    }
    if (c.divine_shield > 0)
        if (auto* m = overlay.DrawMarkAt("targetds" + id, "FloatBubble", Vec3D{a.x + da + 0.3, y, a.z + db - 0.3} + nudge * 2.0,
                                         {0, 0, 0, 0}, {1, 1, 1})) {
            const std::string charges = std::to_string(c.divine_shield);
            m->callback = [charges](ImmediateModeGameUI::Mark& mark) { set_box_number(mark, charges); };
        }
}

// The menu's main pass, and its order matters: status rows first, then the cell and focus under
// the pointer, then what depends on the focus, namely outline, panel, row fading, marks and
// tooltips. The tactical view comes last, so it sees the new hover and cell.
void StatusMenu::late_update() {
    // Every fighter carries its row of status icons, those that entered the battle later too.
    for (Character* c : scene_characters(*this))
        if (c->entity && !c->entity->being_destroyed) {
            // An existing bar is looked up before a new one is added, so a fighter ends up with
            // one.
            if (c->status_bar == nullptr) c->status_bar = c->GetComponent<StatusBar>();
            if (c->status_bar == nullptr) c->status_bar = c->AddComponent<StatusBar>();
            if (c->status_bar) refresh_status_row(*c->status_bar);
            StatusEffectParticles::attach_to_statuses(*c);
        }
    ImmediateModeGameUI* overlay = FindSceneComponent<ImmediateModeGameUI>();
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    const TurnOrderUI* strip = FindSceneComponent<TurnOrderUI>();
    const CombatMenu* menu = FindSceneComponent<CombatMenu>();
    const BattleSceneRecord* record = battle_scene_record(*this);
    const Level* level = FindSceneComponent<Level>();
    const bool nohud = record && record->nohud;
    const bool noui = record && record->noui;
    // Without the HUD the interface is silent too: its set stays out until something loads it again.
    if (nohud)
        if (AudioCore* core = FindComponentInAnyScene<AudioCore>())
            if (std::find(core->active_sets.begin(), core->active_sets.end(), "UISFX") != core->active_sets.end())
                core->DeactivateSoundEffectSet("UISFX");
    // A battle won or lost shows none of the pointer's marks.
    if (level && (level->victory || level->defeat)) {
        enable_pips(false);
        if (overlay) update_tactical_view(*overlay);
        return;
    }
    panel_tweens.advance(scaled_dt());
    if (Renderer* r = panel.get()) r->visible = !nohud;
    // The cell under the pointer, unless the pointer is over the bar.
    iVec2D cell{-1, -1};
    const bool over_bar = menu && menu->any_button_active();
    on_grid = cell_under_mouse(*this, cell) && !over_bar;
    Camera* camera = owning_scene() ? Camera::find_main(owning_scene()) : nullptr;
    const Vec2D pointer_point = camera ? camera->mouse_position() : Vec2D{};
    // Starts from the portrait pointed at in the strip; character_under_pointer uses it when the
    // cell holds nobody to show.
    hover_character = strip ? strip->hover_character : nullptr;
    // An ability taken from the acting player's character leaves its bar.
    if (TurnControl* control = control_of(*this); control && control->current_character) {
        Character* now = control->current_character;
        if (now->abilities_changed && now->brain && now->brain->has_type(PlayerBrain::kTypeId))
            static_cast<PlayerBrain*>(now->brain)->RefreshButtons();
    }
    // The point for the picture test is withheld while the pointer is over the bar or parked, so
    // fighters behind the bar are not picked by accident.
    focus = character_under_pointer(on_grid, cell, camera && !over_bar && !pointer_parked(*this) ? &pointer_point : nullptr);
    highlight(focus, noui);
    // Off the board the last cell is kept, so hovered_cell has to be read together with on_grid.
    if (on_grid) hovered_cell = cell;
    // The panel follows the turn, never the pointer.
    {
        TurnControl* control = control_of(*this);
        Character* now = control ? control->current_character : nullptr;
        // Filled before it slides, so the panel comes in with the new fighter's contents. A
        // destroyed fighter is not read, and the panel keeps what it showed.
        if (now != nullptr && !now->destroyed) fill_panel(*now, hud_hidden_by_a_passive(*this));
        slide_panel(now != nullptr ? kPanelShownX : kPanelShownX + kPanelHiddenX);
    }
    // The rows of the others dim once a character has been inspected for a second, and under the
    // tactical view; the inspected character's row stays lit, over the others.
    {
        const bool inspected_has_icons = focus && focus->status_bar && !focus->status_bar->icons.empty();
        for (Character* c : scene_characters(*this))
            if (c->status_bar) fade_status_row(*c->status_bar, focus, inspected_has_icons, in_tactical_view(*c), scaled_dt());
    }
    ToolTip* tip = director ? ToolTip::of(*director) : nullptr;
    if (overlay) {
        // Under the fighter whose turn it is, while the battle waits for its choice: not while
        // animations, messages or the marker's flight hold the turn, nor under a brain that
        // decides unseen.
        if (TurnControl* control = control_of(*this); control && control->current_character) {
            Character* now = control->current_character;
            Brain* brain = now->brain;
            if (!control->IsBusy() && (brain == nullptr || brain->animate_choice || brain->has_type(PlayerBrain::kTypeId)) &&
                now->grid_object)
                for (iVec2D c : now->grid_object->occupied_tiles())
                    overlay->DrawCellMark("target", 6, "TargetCursor", c, {0, 0, 0, 0}, 1, {1, 1, 1});
        }
        if (on_grid) {
            const bool on_list =
                grid && std::find(grid->pickable_cells.begin(), grid->pickable_cells.end(), cell) != grid->pickable_cells.end();
            draw_hover_cursor(*overlay, cell, on_list, noui);
        } else {
            enable_pips(false);
        }
    }
    // Without the HUD, or without the interface, no tooltip and no pips.
    if (nohud || noui) enable_pips(false);
    if (tip) tip->render_hidden = nohud || noui;
    app::QuilControls* q = controls_of(*this);
    const bool examine = q && q->examine.was_down();
    if (examine) request_cursor("question", 0);
    if (overlay && focus) {
        show_floating_icons(*overlay, *focus);
        // The examined areas need a living focus, while the floating icons also handle the dead.
        if (!focus->dead && examine) draw_examine_areas(*overlay, *focus);
    }
    if (tip) show_inspection_tooltips(*this, *tip, focus, on_grid, hovered_cell);
    if (overlay) update_tactical_view(*overlay);
}

// ---- the brain's input and previews ----

TurnAction BattlePointerInput::next_choice(PlayerBrain&) { return TurnAction(TurnActionKind::Undecided); }

// Reports where the pointer is and which controls were let go; the brain decides what that means.
// Without controls it returns false and leaves out unwritten. An off-board pointer still has a
// point, and on_grid tells whether the cell may be used.
bool BattlePointerInput::pointer(PlayerBrain& brain, Pointer& out) {
    app::QuilControls* q = controls_of(brain);
    if (q == nullptr) return false;
    const CombatMenu* menu = brain.FindSceneComponent<CombatMenu>();
    out.over_bar = menu && menu->any_button_active();
    out.on_grid = cell_under_mouse(brain, out.cell, out.point);
    out.has_point = true;
    out.select_released = q->select.just_released();
    out.cancel_released = q->cancel.just_released();
    out.examine_held = q->examine.is_down();
    out.bar_ability = menu ? menu->focused_ability() : nullptr;
    if (const ButtonManager* buttons = brain.FindSceneComponent<ButtonManager>(); buttons && menu)
        if (const Button* chosen = buttons->selected_button()) {
            const CombatMenu::ButtonContent& content = menu->content_of(chosen);
            // Only a selected button that holds an ability counts as chosen; other contents of the
            // bar leave the field as it was.
            if (content.kind == CombatMenu::ContentAbility) out.bar_chosen = content.ability;
        }
    return true;
}

void BattlePointerInput::cursor(PlayerBrain&, const std::string& name) { request_cursor(name, 0); }

// On a gamepad, picking an ability moves the pointer to the caster's cell so that aiming starts
// there. With a mouse, or with the caster off the board, the pointer stays where it is.
void BattlePointerInput::ability_picked(PlayerBrain& brain, Ability&) {
    app::QuilControls* q = controls_of(brain);
    Character* c = brain.owner;
    if (q == nullptr || c == nullptr || !q->IsGamepadMode()) return;
    const TacticsGrid* grid = c->grid();
    if (grid == nullptr || c->off_grid() || !grid->in_bounds(c->position())) return;
    Scene* scene = brain.owning_scene();
    Camera* camera = scene ? Camera::find_main(scene) : nullptr;
    if (camera == nullptr) return;
    const Vec2D p = camera->world_to_screen(iso_project(c->cell_display_position(c->position())));
    if (q->vmouse_controls) q->vmouse_controls->warp_mouse(p.x, p.y);
    q->warp_mouse(p.x, p.y);
    // The virtual mouse lets go of the bar button it had selected, since the pointer now stands on
    // the board.
    if (q->virtual_mouse) q->virtual_mouse->selected_button = {};
    TempHideMouseCursor();
}

// The counterpart of ability_picked: on a gamepad the selection goes back to the button of the
// cancelled ability. True means that gamepad handling applied, even if no button for the ability
// was found.
bool BattlePointerInput::aim_cancelled(PlayerBrain& brain, Ability& ability) {
    app::QuilControls* q = controls_of(brain);
    if (q == nullptr || q->virtual_mouse == nullptr || !q->IsGamepadMode()) return false;
    const CombatMenu* menu = brain.FindSceneComponent<CombatMenu>();
    if (menu != nullptr)
        for (const auto& h : menu->buttons)
            if (Button* b = h.get(); b && menu->content_of(b).kind == CombatMenu::ContentAbility && menu->content_of(b).ability == &ability) {
                q->virtual_mouse->SelectButton(b);
                break;
            }
    return true;
}

void BattlePointerInput::let_go_chosen_button(PlayerBrain& brain) {
    if (ButtonManager* buttons = brain.FindSceneComponent<ButtonManager>()) buttons->set_selected(nullptr);
}

void BattlePointerInput::pointer_focus(PlayerBrain& brain) {
    if (ButtonManager* buttons = brain.FindSceneComponent<ButtonManager>()) buttons->mouse_only = 1;
}

// Records that this press has been used up, for the pause code that shares the flag.
void BattlePointerInput::cancel_taken(PlayerBrain&) { pause::cancel_consumed = true; }

void BattlePreviewOverlay::show(const Component& from, const AbilityPreview& preview) {
    ImmediateModeGameUI* overlay = from.FindSceneComponent<ImmediateModeGameUI>();
    if (overlay == nullptr) return;
    for (const PreviewPiece& piece : preview.pieces) {
        Vec3D scale{1, 1, 1};
        const Vec3D at{piece.cell.x + piece.offset.x, piece.offset.y, piece.cell.y + piece.offset.z};
        auto* m = overlay->DrawMark(piece.layer, piece.key, piece.clip, at, {0, 0, 0, 0}, piece.frame, scale, true);
        // Pieces with no turn and no stretch need no callback. The values are copied into it
        // because the piece belongs to the caller's preview, which may be gone when the mark runs
        // it.
        if (m && (piece.rotation != 0.0 || piece.stretch != 1.0)) {
            const double rotation = piece.rotation, stretch = piece.stretch;
            m->callback = [rotation, stretch](ImmediateModeGameUI::Mark& mark) {
                RendererIso* r = mark.renderer.get();
                if (r == nullptr) return;
                if (swf::DisplayObject* rotater = r->find_child("rotater")) rotater->setRotation(float(rotation));
                if (swf::DisplayObject* scaler = r->get_child_by_path("rotater.scaler")) scaler->setScale(float(stretch), 1.0f);
            };
        }
    }
    for (const PreviewOutline& outline : preview.outlines)
        overlay->DrawQuarterOutlines(outline.cells, outline.key,
                                     outline.default_colour ? std::array<float, 4>{1, 1, 1, 1} : outline.colour);
}

namespace {
// These three objects live until the program ends, so the pointers handed to a director stay valid
// across battles. They are shared by all battles.
BattlePointerInput& the_pointer() {
    static BattlePointerInput input;
    return input;
}
CombatMenuBar& the_bar() {
    static CombatMenuBar bar;
    return bar;
}
BattlePreviewOverlay& the_overlay() {
    static BattlePreviewOverlay overlay;
    return overlay;
}
}  // namespace

namespace {
// Kept in the director's context, so each director has its own setting, off until it is set.
struct InterfacedBattles {
    bool on = false;
};
}  // namespace

void set_battles_have_interface(Director& director, bool on) { director.context.local<InterfacedBattles>().on = on; }

bool battles_have_interface(Director& director) { return director.context.local<InterfacedBattles>().on; }

// May be called more than once for a scene: a component is added only where it is missing. The
// tooltip is looked for through the director, the others in the battle's own scene. Without a
// director nothing is attached.
void attach_battle_interface(Scene& battle) {
    Director* director = battle.director;
    if (director == nullptr) return;
    if (!ToolTip::of(*director)) battle.AddComponent<ToolTip>(battle.create_entity());
    if (!battle.first_of_type(ImmediateModeGameUI::kTypeId)) battle.AddComponent<ImmediateModeGameUI>(battle.create_entity());
    // The battle-wide strikes mark the cells they will hit with the interface's marks.
    passives::draw_area_indicator = [](Component& from, const std::vector<iVec2D>& cells, const std::string& key) {
        if (auto* ui = from.FindSceneComponent<ImmediateModeGameUI>()) ui->DrawAreaIndicator(cells, key);
    };
    // A character leaving the board leaves the panel's portrait of it drawable.
    battlefield::grid_removal_report = [](TacticsObject& object, Character* c) {
        if (auto* menu = object.FindComponentInAnyScene<StatusMenu>()) menu->report_character_imminent_deletion(c);
    };
    if (!battle.first_of_type(ButtonManager::kTypeId)) battle.AddComponent<ButtonManager>(battle.create_entity());
    if (!battle.first_of_type(CombatMenu::kTypeId)) battle.AddComponent<CombatMenu>(battle.create_entity());
    if (!battle.first_of_type(TurnOrderUI::kTypeId)) battle.AddComponent<TurnOrderUI>(battle.create_entity());
    if (!battle.first_of_type(StatusMenu::kTypeId)) battle.AddComponent<StatusMenu>(battle.create_entity());
    // An input already installed (a script) keeps deciding; the bar and the marks still show.
    if (player_input(*director) == nullptr) set_player_input(*director, &the_pointer());
    set_action_bar(*director, &the_bar());
    set_preview_overlay(*director, &the_overlay());
}


}  // namespace brennic::battleui

namespace brennic::battleui {

// Gives the popup its clip, text and deleter. Repeated calls reuse an existing renderer and
// deleter. A popup without an entity or scene, or one already being destroyed, is left alone. An
// empty text keeps whatever the art has in its box.
void show_combat_message(CombatMessagePopup& popup) {
    Entity* holder = popup.entity;
    if (holder == nullptr || holder->being_destroyed || popup.owning_scene() == nullptr) return;
    Renderer* r = holder->GetComponent<Renderer>();
    if (r == nullptr) r = popup.AddComponent<Renderer>(popup.linkage);
    if (r == nullptr) return;
    r->set_layer(42);
    if (!popup.text.empty())
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box"))) box->set_text(popup.text, true, false);
    if (!holder->GetComponent<AnimationDeleter>()) popup.AddComponent<AnimationDeleter>();
}

// A message counts as playing while its entity lives and has both parts that show_combat_message
// adds, so one that was never shown does not hold up those who wait for it.
bool combat_message_playing(const CombatMessagePopup& popup) {
    const Entity* holder = popup.entity;
    return holder != nullptr && !holder->being_destroyed && holder->GetComponent<AnimationDeleter>() != nullptr &&
           holder->GetComponent<Renderer>() != nullptr;
}

}  // namespace brennic::battleui
