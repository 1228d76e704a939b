#include "game/rules/passives/bosses/BossVisualRigs.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/forms/FormChanger.h"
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

}  // namespace brennic::passives
