#include "game/rules/passives/bosses/BossVisualRigs.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

template <class Rig> Rig* find_rig(const Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->type_id() == Rig::kTypeId && !static_cast<Passive*>(k)->removed) return static_cast<Rig*>(k);
    return nullptr;
}

// The owner's form changer, looked up until there is one, then kept.
FormChanger* owners_form_changer(const Passive& p, FormChanger*& kept) {
    if (kept || !p.owner || !p.owner->entity) return kept;
    for (Component* c : p.owner->entity->components)
        if (c && !c->destroyed && c->has_type(FormChanger::kTypeId) && !static_cast<Passive*>(c)->removed) {
            kept = static_cast<FormChanger*>(c);
            break;
        }
    return kept;
}

// The last entry of the list of texts that occurs in the name ("XXX" when none does).
std::string last_piece_in(const RukObject& pieces, const std::string& name) {
    std::string label = "XXX";
    for (int i = 0; i < pieces.child_count(); ++i) {
        const std::string piece = pieces.item(i).get_string_or("");
        if (name.find(piece) != std::string::npos) label = piece;
    }
    return label;
}

}  // namespace

SpewerAltGraphics* find_spewer_graphics(const Character* c) { return find_rig<SpewerAltGraphics>(c); }
TVBotScreen* find_tv_bot_screen(const Character* c) { return find_rig<TVBotScreen>(c); }
ChaosBossPieces* find_chaos_boss_pieces(const Character* c) { return find_rig<ChaosBossPieces>(c); }
GuillotinaDeathHead* find_death_head(const Character* c) { return find_rig<GuillotinaDeathHead>(c); }
AlienBeastEyeStalks* find_eye_stalks(const Character* c) { return find_rig<AlienBeastEyeStalks>(c); }
FinalBossPupils* find_pupils(const Character* c) { return find_rig<FinalBossPupils>(c); }

// --- The beast's danger zones -------------------------------------------------------------------

void AlienBeastDangerZones::OnCastAbility(Ability* ability) {
    if (!owner || !data || !ability) return;
    for (int i = 0; i < data->child_count(); ++i)
        if (owner->FindAbility(data->item(i).get_string_or(""), true) == ability) cast_this_turn = true;
}

std::vector<std::vector<iVec2D>> AlienBeastDangerZones::zones() {
    std::vector<std::vector<iVec2D>> out;
    if (cast_this_turn || !owner || !data || owner->casting || !entity) return out;
    auto* control = entity->FindSceneComponent<TurnControl>();
    if (!control) return out;
    // The beast's next place in the turn list, from the turn now running on.
    const TurnEntry* next = nullptr;
    for (auto it = control->position; it != control->turns.end(); ++it)
        if (it->character.get() == owner) {
            next = &*it;
            break;
        }
    if (!next || next->kind != TurnKind::Main) return out;
    const iVec2D at = owner->position();
    for (int i = 0; i < data->child_count(); ++i) {
        Ability* a = owner->FindAbility(data->item(i).get_string_or(""), true);
        if (!a) continue;
        a->RefreshIfStale();
        const int32_t aux = a->cost_info.requires_exact_character_aux;
        if (aux != -1 && aux != owner->ability_state.aux_counter) continue;
        std::vector<iVec2D> cells;
        if (a->target_info.prioritize_dont_change_direction) {
            cells = a->AreaCells(at, owner->facing);
        } else {
            std::set<std::pair<int32_t, int32_t>> seen;
            for (iVec2D target : a->target_cells())
                for (iVec2D cell : a->AreaCells(target, owner->GetFacingTowards(target)))
                    if (seen.insert({cell.x, cell.y}).second) cells.push_back(cell);
        }
        out.push_back(std::move(cells));
    }
    return out;
}

void AlienBeastDangerZones::late_update() {
    Passive::late_update();
    if (!director) return;
    ai::PreviewOverlay* overlay = ai::preview_overlay(*director);
    if (!overlay) return;
    const std::vector<std::vector<iVec2D>> shown = zones();
    if (shown.empty()) return;
    ai::AbilityPreview preview;
    for (const std::vector<iVec2D>& cells : shown) {
        ai::PreviewOutline outline;
        outline.cells = cells;
        outline.key = std::to_string(id) + "ABDZ";
        preview.outlines.push_back(std::move(outline));
    }
    overlay->show(*this, preview);
}

// --- The eye stalks ----------------------------------------------------------------------------

void AlienBeastEyeStalks::late_update() {
    Passive::late_update();
    if (owner) shut_from = stacks - owner->ability_state.aux_counter;
}

// --- The art that follows the form -------------------------------------------------------------

void SpewerAltGraphics::prerender() {
    FormChanger* forms = owners_form_changer(*this, form_changer);
    if (!forms || !data) return;
    // A form the data does not list keeps the art where it is (a mod's form, or one given by a
    // status such as a mount's).
    const RukObject& listed = data->child(forms->current_form);
    if (listed.type == RukObject::Type::Number) frame = listed.get_int();
}

void TVBotScreen::prerender() {
    FormChanger* forms = owners_form_changer(*this, form_changer);
    int32_t shown = 0;
    if (forms && data)
        for (const RukObject& entry : *data)
            if (entry.name == forms->current_form) shown = entry.get_int_or(1) - 1;
    frame = shown;
}

void ChaosBossPieces::prerender() {
    FormChanger* forms = owners_form_changer(*this, form_changer);
    if (!forms || !data) return;
    active_label = last_piece_in(data->child("active_pieces"), forms->current_form);
    passive_label = last_piece_in(data->child("passive_pieces"), forms->current_form);
}

// --- The flying head ---------------------------------------------------------------------------

std::optional<iVec2D> GuillotinaDeathHead::SpawnHead() {
    // A death animation may call for the head more than once.
    if (head_spawned || !owner || !owner->grid_object) return std::nullopt;
    TacticsGrid* grid = owner->grid();
    if (!grid) return std::nullopt;
    head_spawned = true;
    const iVec2D cell = grid->closest_open_tile(owner->grid_object->occupied_tiles(owner->grid_object->cell), 0,
                                                TacticsLayer::Any, false);
    if (!grid->in_bounds(cell)) return std::nullopt;
    return cell;
}

// --- The mirrored twin --------------------------------------------------------------------------

void GeminiTwin::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void GeminiTwin::late_update() {
    Passive::late_update();
    if (owner && director) character_look(director).follow_twin(*owner, twin);
}

// --- The final boss's pupils ------------------------------------------------------------------

namespace {

// A number of the rig's data; one missing or not a number is warned of, naming the rig's owner,
// and read as 0, so a mod's eyes with a typo stare ahead instead of ending the battle.
double rig_number(const Passive& p, const RukObject& value, const std::string& key) {
    if (value.type == RukObject::Type::Number) return value.get_number_or(0.0);
    Logger::warning(p.type_name() + " on " + (p.owner ? p.owner->name : std::string("nobody")) + ": \"" + key +
                        "\" is not a number; 0 is used",
                    "data");
    return 0.0;
}

Vec3D rig_point(const Passive& p, const RukObject& data, const std::string& key) {
    const RukObject& list = data.child(key);
    if (list.type != RukObject::Type::Array || list.child_count() != 3) {
        Logger::warning(p.type_name() + " on " + (p.owner ? p.owner->name : std::string("nobody")) + ": \"" + key +
                            "\" is not a list of three numbers; 0 0 0 is used",
                        "data");
        return {};
    }
    return {rig_number(p, list.item(0), key), rig_number(p, list.item(1), key), rig_number(p, list.item(2), key)};
}

Vec3D plus(Vec3D a, Vec3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// 2^(-dt / h): how much of the old value a step of dt keeps under half-life h.
double kept_after(double dt, double h) { return h > 0.0 ? std::exp2(-dt / h) : 0.0; }

}  // namespace

void FinalBossPupils::OnInit() {
    Passive::OnInit();
    if (!data) return;
    radius = rig_number(*this, data->child("radius"), "radius");
    virtual_head_position = rig_point(*this, *data, "virtual_head_position");
    look_at_offset = rig_point(*this, *data, "look_at_offset");
    center_factor = 0.0;
    teleport_tracking_halflife = data->child("teleport_tracking_halflife").get_number_or(0.25);
    reset_center_because_of_animation_halflife = data->child("reset_center_because_of_animation_halflife").get_number_or(0.1);
    reset_center_because_no_target_halflife = data->child("reset_center_because_no_target_halflife").get_number_or(0.5);
    tracking_acquisition_halflife = data->child("tracking_acquisition_halflife").get_number_or(0.5);
}

void FinalBossPupils::prerender() {
    std::erase_if(clips, [](const PooledHandle<swf::DisplayObject>& h) { return !h.valid(); });
    if (!owner || !entity || !director) return;
    const bool paused = entity->scene && entity->scene->paused;
    const double dt = paused ? 0.0 : entity->time_scale * time_scale * director->dt;

    if (auto* control = entity->FindSceneComponent<TurnControl>(); control && control->current_character) {
        Character* current = control->current_character;
        TacticsGrid* grid = owner->grid();
        const bool on_board = grid && grid->in_bounds(current->position());
        // Its own side's turns and those of whoever stands off the board draw no look.
        tracked = owner->IsAlly(current) || !on_board ? PooledHandle<Character>() : PooledHandle<Character>(current);
    }

    double goal = 1.0;
    double goal_halflife = reset_center_because_no_target_halflife;
    if (const Character* target = tracked.get()) {
        // Where the rules put the character's picture: the view draws it there.
        const Vec3D drawn = target->display_position;
        const Vec3D seen = plus(drawn, look_at_offset);
        const double dx = seen.x - tracked_point.x, dy = seen.y - tracked_point.y, dz = seen.z - tracked_point.z;
        // A jump of more than a unit is followed slowly at first, so the eyes glide after it.
        if (dx * dx + dy * dy + dz * dz > 1.0) teleport_factor = 1.0;
        teleport_factor = std::max(0.0, teleport_factor - dt);
        const double h = teleport_factor * teleport_tracking_halflife + (1.0 - teleport_factor) * 0.01;
        const double v = kept_after(dt, h);
        tracked_point = {tracked_point.x * v + seen.x * (1.0 - v), tracked_point.y * v + seen.y * (1.0 - v),
                         tracked_point.z * v + seen.z * (1.0 - v)};
        goal = 0.0;
        goal_halflife = tracking_acquisition_halflife;
    }
    // The boss's own animations look straight ahead; the point keeps following meanwhile.
    if (character_look(director).one_shot_busy(*owner)) {
        goal = 1.0;
        goal_halflife = reset_center_because_of_animation_halflife;
    }
    const double f = kept_after(dt, goal_halflife);
    center_factor = goal * (1.0 - f) + center_factor * f;
}

Vec3D FinalBossPupils::look_from(Vec3D eye) const {
    const double dx = tracked_point.x - eye.x, dy = tracked_point.y - eye.y, dz = tracked_point.z - eye.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length == 0.0) return {};
    const double k = radius * (1.0 - center_factor) / length;
    return {dx * k, dy * k, dz * k};
}

}  // namespace brennic::passives
