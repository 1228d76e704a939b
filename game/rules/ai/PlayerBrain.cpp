// The player's brain: it hands out the choices the player confirmed, checked once more against
// the board as it stands, and waits (kind 1) while nothing is confirmed.
#include "game/rules/director/QuilDirector.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"

#include <cctype>

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "game/rules/passives/PassiveMarks.h"

namespace brennic::ai {

namespace {

// The director's context hands out local data by type, so the input and the bar are wrapped in two
// types to keep them apart. The pointers are null until set and are not owned here.
struct InputSlot {
    PlayerInput* input = nullptr;
};

struct BarSlot {
    ActionBar* bar = nullptr;
};

// The number of an item's button by the item's kind.
int32_t item_button_number(int32_t kind) {
    // The number completes a "bItem" button name: an item of kind 2 gets "bItem3". Kinds outside 0
    // to 4 share number 5.
    switch (kind) {
        case 0: return 2;
        case 1: return 4;
        case 2: return 3;
        case 3: return 0;
        case 4: return 1;
        default: return 5;
    }
}

// Abilities of the remaining modes need no pointing: aim confirms them on its first pass, without
// a click. Callers use this test to tell the two sorts apart.
bool aimed_mode(const Ability* a) {
    const TargetMode m = a->target_info.target_mode;
    return m == TargetMode::tile || m == TargetMode::direction || m == TargetMode::direction8;
}

// The board may have changed between the player's click and the moment the action is handed out,
// so the ability, its ownership and its target are checked again. Tile and direction modes look
// for the planned target or facing among those allowed now; the other modes pass once the ability
// itself does.
bool still_valid(Character* c, const TurnAction& a) {
    Ability* ability = a.plain.ability;
    if (!ability || !ability->CanCast(true) || !ability->MeetsCastConditions()) return false;
    const std::vector<Ability*> own = c->get_abilities(true);
    if (std::find(own.begin(), own.end(), ability) == own.end()) return false;
    const TargetMode mode = ability->target_info.target_mode;
    if (mode == TargetMode::tile) {
        const std::vector<iVec2D> cells = ability->TargetTiles();
        return std::find(cells.begin(), cells.end(), a.plain.target) != cells.end();
    }
    if (mode == TargetMode::direction) {
        const std::vector<iVec2D> dirs = ability->TargetDirections(c->position());
        return std::find(dirs.begin(), dirs.end(), a.plain.facing) != dirs.end();
    }
    return true;
}

}  // namespace

PlayerInput* player_input(Director& d) { return d.context.local<InputSlot>().input; }

void set_player_input(Director& d, PlayerInput* input) { d.context.local<InputSlot>().input = input; }

ActionBar* action_bar(Director& d) { return d.context.local<BarSlot>().bar; }

void set_action_bar(Director& d, ActionBar* bar) { d.context.local<BarSlot>().bar = bar; }

// Drops the selection and the plan but leaves confirmed_action and active alone, which ResetChoice
// clears as well.
void PlayerBrain::ClearPlannedAction() {
    planned_action = TurnAction();
    if (owner) planned_action.plain.target = owner->position();
    selected_ability = nullptr;
    targeting_stage = 0;
}

// Starts the aiming at stage 1, with the character's own cell as the target until aim follows the
// pointer. A selection made earlier is simply replaced.
void PlayerBrain::SelectAbility(Ability* ability) {
    active = true;
    selected_ability = ability;
    planned_action = TurnAction::use_ability(ability, owner ? owner->position() : iVec2D{0, 0}, {0, 0});
    targeting_stage = 1;
    // An ability without aiming is confirmed by the next call of aim, so the input is told just of
    // those that wait for a target.
    if (PlayerInput* input = director ? player_input(*director) : nullptr; input && ability && aimed_mode(ability))
        input->ability_picked(*this, *ability);
    if (director) {
        battlefield::BattleTutorial& tutorial = battlefield::battle_tutorial(director->context);
        tutorial.player_choice(*this, "action_selected");
        tutorial.player_choice(*this, "ability_selected");
    }
}

void PlayerBrain::EndTurnClicked() {
    if (director) {
        battlefield::BattleTutorial& tutorial = battlefield::battle_tutorial(director->context);
        tutorial.player_choice(*this, "action_selected");
        tutorial.player_choice(*this, "end_turn");
        // The tutorial hears of the click first and may then refuse it. A refusal leaves the
        // selection and the plan as they were.
        if (!tutorial.may_end_turn(*this)) return;
    }
    // Without this the next ChooseAction would take the turn for a new decision, call ResetChoice
    // and lose the confirmed end of turn.
    active = true;
    ClearPlannedAction();
    confirmed_action = TurnAction(TurnActionKind::BrainEndTurn);
    if (ActionBar* shown = director ? action_bar(*director) : nullptr) shown->hide(*this);
}

// Picks the card the player most likely wants: the move if none was made this turn, then the
// attack, then a Tinkerer's weapon, then the move again if it can still be used. When none fits,
// nothing stays selected.
void PlayerBrain::AutoSelectBasicAction() {
    Settings* settings = director ? director->context.settings : nullptr;
    // Not on the tutorial's path (number 0), whose lessons have the player choose each card.
    if (!owner || !settings || !settings->get_bool("autoselect_basic_actions", false, false) ||
        battlefield::battle_services(*director).adventure.act == 0) {
        ClearPlannedAction();
        return;
    }
    Ability* move = owner->basic_move;
    Ability* attack = owner->basic_attack;
    Ability* weapon = owner->FindAbility("weapon", true);
    const bool tinkerer_attack = attack && (attack->name == "TinkererThrow" || attack->name == "TinkererCraft");
    const bool tinkerer = owner->cat && owner->cat->class_name == "Tinkerer";
    const bool move_usable = move && move->CanCast(true);
    if (move_usable && !moved_this_turn) return SelectAbility(move);
    // An attack that needs no aiming is left out, because selecting it would carry it out without
    // a click.
    if (attack && !tinkerer_attack && attack->CanCast(true) && aimed_mode(attack)) return SelectAbility(attack);
    if (weapon && (tinkerer || tinkerer_attack) && weapon->CanCast(true) && aimed_mode(weapon)) return SelectAbility(weapon);
    if (move_usable) return SelectAbility(move);
    ClearPlannedAction();
}

// Builds the whole bar anew, in the order abilities, passives, worn items without an ability, end
// of turn, and shows it. The argument is not used.
void PlayerBrain::RefreshButtons(bool) {
    if (!owner) return;
    // A character under another's control shows no bar of its own: the refresh goes to the
    // controller, if a player's brain runs it.
    if (Character* controller = owner->controller.get()) {
        if (controller->brain && controller->brain->has_type(PlayerBrain::kTypeId))
            static_cast<PlayerBrain*>(controller->brain)->RefreshButtons();
        return;
    }
    // Before OnBeginTurn and after the end of the turn was chosen the bar is left alone. The
    // return comes before bar_rebuilt is cleared, so a rebuild asked for in that time stays
    // pending.
    if (turn_ending || confirmed_action.kind() == TurnActionKind::BrainEndTurn || !turn_open) return;
    bar_rebuilt = false;
    owner->abilities_changed = false;
    bar.clear();
    std::vector<int64_t> shown_items;
    int32_t spell_buttons = 0, last_spell = -1;
    for (Ability* a : owner->get_abilities(true)) {
        ActionBarOption o;
        o.text = a->GetDisplayName();
        o.ability = a;
        o.on_click = [this, a] { SelectAbility(a); };
        const auto spell = std::find(owner->spells.begin(), owner->spells.end(), a);
        const int32_t index = spell == owner->spells.end() ? -1 : int32_t(spell - owner->spells.begin());
        if (a == owner->basic_move) {
            o.button = "bMove";
        } else if (a == owner->basic_attack) {
            o.button = "bAttack";
        } else if (a == owner->bonus_ability) {
            // The bonus ability takes the place after the last spell while fewer than four spells
            // have buttons: after spells 0 and 1 it becomes "bSpell2", and after four it becomes
            // "bBonusSpell". This counts the spells met so far, so it relies on get_abilities
            // listing them before the bonus ability.
            o.button = spell_buttons < 4 ? "bSpell" + std::to_string(last_spell + 1) : "bBonusSpell";
        } else if (index >= 0 && index <= 3) {
            o.button = "bSpell" + std::to_string(index);
            ++spell_buttons;
            last_spell = index;
        } else if (const items::Equipment* item = a->GetSourceItem()) {
            // Remembered so that the loop over the worn equipment below does not give the same
            // item a second button.
            shown_items.push_back(item->id);
            o.item_id = item->id;
            o.button = "bItem" + std::to_string(item_button_number(item->GetKind()));
        } else {
            // Reached by an ability that is none of the basic or bonus ones, has no spell index
            // from 0 to 3 and comes from no item.
            o.button = "ERROR";
        }
        bar.push_back(std::move(o));
    }
    int32_t passive_buttons = 0;
    for (const PassiveEntryRecord& entry : owner->passive_entries) {
        // Skipped entries do not raise passive_buttons, so the button numbers have no gaps.
        if (!entry.entry || entry.entry->name == "None") continue;
        ActionBarOption o;
        o.text = content::SpawnDatabase::PassiveName(entry.entry->name, entry.entry->level, entry.owner ? entry.owner->cat : nullptr);
        // Points into the owner's passive_entries, so the option is good until that vector changes
        // and the bar has to be rebuilt after that.
        o.passive = &entry;
        o.button = "bPassive" + std::to_string(passive_buttons++);
        bar.push_back(std::move(o));
    }
    if (owner->cat)
        for (const items::Equipment* item : cats::list_equipped_items(owner->cat->equipment)) {
            // What remains are worn items that gave no ability in the loop above. Their buttons
            // have a text and an id but no ability and no click.
            if (std::find(shown_items.begin(), shown_items.end(), item->id) != shown_items.end()) continue;
            ActionBarOption o;
            o.text = content::SpawnDatabase::ItemName(item);
            o.item_id = item->id;
            o.button = "bItem" + std::to_string(item_button_number(item->GetKind()));
            bar.push_back(std::move(o));
        }
    ActionBarOption end;
    end.text = localized_text("COMBAT_UI_ENDTURN");
    replace_bracketed_tokens(end.text, [](const std::u16string& token) {
        std::string key;
        // Cuts the first and last character, the brackets, off the token and looks up the rest as
        // a text of its own. The cast to char keeps keys intact as long as they are plain ASCII.
        for (char16_t ch : token.substr(1, token.size() >= 2 ? token.size() - 2 : 0)) key.push_back(static_cast<char>(ch));
        return localized_text(key);
    });
    end.button = "bEnd";
    end.on_click = [this] { EndTurnClicked(); };
    bar.push_back(std::move(end));
    if (ActionBar* shown = director ? action_bar(*director) : nullptr) shown->show(*this, bar);
}

// The word goes into sound event and cursor names. The order of the tests decides: a move that
// deals damage is still "Move", and a basic attack with a negative amount is "Heal".
std::string PlayerBrain::kind_word() const {
    const Ability* a = selected_ability;
    if (!a) return "";
    if (a->is_move) return "Move";
    if (a->damage_instance.amount < 0) return "Heal";
    if (a->IsBasicAttack(false)) return "Attack";
    if (a->IsBasicMove()) return "Move";
    return "Spell";
}

// Shows which cells the basic attack could reach from the aimed cell, for abilities that just
// bring the character there.
void PlayerBrain::preview_attack_after_move(Ability* a, iVec2D target) {
    Ability* attack = owner->basic_attack;
    PreviewOverlay* overlay = director ? preview_overlay(*director) : nullptr;
    if (!attack || !overlay || !owner->grid_object) return;
    // Besides the basic move, a move counts when its area has as many cells as the character's
    // footprint: a figure of four cells needs an area of four. A larger area means the move does
    // more than land there.
    const bool walk = a == owner->basic_move ||
                      (a->is_move && a->AreaTiles(target, planned_action.plain.facing).size() ==
                                         std::max<size_t>(owner->grid_object->footprint.size(), 1));
    if (!walk) return;
    // Where the attack would reach once the character stands on the aimed cell: it stands there
    // for a moment, silently, and comes back.
    const iVec2D home = owner->grid_object->cell;
    std::vector<iVec2D> cells;
    if (!(target == home)) {
        // preview_home holds the real cell while the figure is displaced, and {-5000, -5000}
        // stands for no displacement. It has to be reset once the figure is back.
        owner->preview_home = home;
        owner->grid_object->Move(target, true, false);
        owner->recompute_stats(attack, true);
        cells = attack->TargetTilesFrom(target);
        owner->grid_object->Move(home, true, false);
        owner->preview_home = {-5000, -5000};
        // The stats were worked out for the attack from the other cell. They are computed again
        // for the aimed ability, as aim had them before this preview.
        owner->recompute_stats(a, true);
    } else {
        cells = attack->TargetTilesFrom(target);
    }
    // An attack that reaches almost everywhere would cover the board with marks, so from 100 cells
    // on, with a range of at least 20, nothing is drawn.
    if (cells.size() >= 100 && attack->target_info.max_range >= 20) return;
    const std::string key = std::to_string(owner->entity ? owner->entity->serial : 0) + "ak" + ivec_to_string(target);
    AbilityPreview shown;
    for (iVec2D cell : cells) shown.pieces.push_back({key + "area", 3, "AreaIndicator", cell, 11});
    PreviewOutline outline;
    outline.cells = cells;
    outline.key = key;
    outline.colour = {0.7f, 0.3f, 0.3f, 0.7f};
    outline.default_colour = false;
    shown.outlines.push_back(std::move(outline));
    overlay->show(*this, shown);
}

// Compares squared distances, which give the same order without a root. On a tie the earlier cell
// wins, and an empty list gives {0, 0}, so the caller tests for that first.
iVec2D nearest_cell_to_point(const std::vector<iVec2D>& cells, Vec2D point) {
    iVec2D best{0, 0};
    double best_distance = 0.0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const double dx = cells[i].x - point.x, dy = cells[i].y - point.y;
        const double d = dx * dx + dy * dy;
        if (i == 0 || d < best_distance) {
            best = cells[i];
            best_distance = d;
        }
    }
    return best;
}

// Turns the pointer into the cell a cast should be aimed at. The result need not be a legal
// target; aim checks it against the same list afterwards.
iVec2D PlayerBrain::tile_under_pointer(Ability* a, const PlayerInput::Pointer& pointer,
                                       const std::vector<iVec2D>& targets) const {
    const bool own_footprint = a->target_info.aoe_mode == AOEMode::occupied_tiles;
    Vec2D offset{-a->target_info.mouse_offset.x, -a->target_info.mouse_offset.y};
    if (own_footprint) {
        const iVec2D extra = owner->footprint_extent();
        // Shifts the aim by half the figure's extent so that the pointer means its middle. With an
        // extent of 1 by 1, ground point (5.6, 3.2) becomes (5.1, 2.7) and so cell (5, 2).
        offset = {-extra.x / 2.0, -extra.y / 2.0};
    }
    const Vec2D aimed = pointer.ground() + offset;
    // Rounds down instead of cutting off the fraction, so that -0.3 falls in cell -1 and not in
    // cell 0.
    const iVec2D hovered{int32_t(std::floor(aimed.x)), int32_t(std::floor(aimed.y))};
    const auto is_target = [&](iVec2D c) { return std::find(targets.begin(), targets.end(), c) != targets.end(); };
    const bool no_offset = std::fabs(offset.x) < 0.001 && std::fabs(offset.y) < 0.001;
    if ((!own_footprint && no_offset) || is_target(hovered)) return hovered;
    // The pointer lies somewhere inside the area (or the caster's footprint) of the cast it means:
    // each target whose area would cover the cell under the pointer is a candidate.
    std::vector<iVec2D> offsets;
    if (own_footprint) {
        if (owner->grid_object) offsets = owner->grid_object->footprint;
    } else if (a->BuildAOEPattern()) {
        offsets = a->aoe_pattern;
    }
    std::vector<iVec2D> snapped;
    // Works backwards from the covered cell: with the pointer on (5, 5), an area offset of (1, 0)
    // belongs to a cast at (4, 5). Of the legal ones the nearest to the shifted pointer is taken.
    for (iVec2D o : offsets)
        if (const iVec2D c{pointer.cell.x - o.x, pointer.cell.y - o.y}; is_target(c)) snapped.push_back(c);
    return snapped.empty() ? hovered : nearest_cell_to_point(snapped, aimed);
}

// Runs once per step for the selected ability; update calls it with both the owner and the ability
// set. Stage 1 follows the pointer and keeps planned_action up to date, and stage 2 copies the
// plan to confirmed_action, where ChooseAction picks it up. A valid click raises the stage halfway
// through, so aiming and confirming happen in the same call.
void PlayerBrain::aim(const PlayerInput::Pointer& pointer) {
    Ability* a = selected_ability;
    const iVec2D at = owner->position();
    const TargetMode mode = a->target_info.target_mode;
    owner->recompute_stats(a, true);
    if (a != owner->basic_move)
        if (ActionBar* shown = director ? action_bar(*director) : nullptr) shown->set_previewed(*this, a);
    bool valid = false;
    iVec2D hovered = pointer.cell;
    PlayerInput* input = director ? player_input(*director) : nullptr;
    if (targeting_stage == 1) {
        if (input) input->pointer_focus(*this);
        if (mode == TargetMode::tile) {
            const std::vector<iVec2D> cells = a->TargetTiles();
            const iVec2D target = tile_under_pointer(a, pointer, cells);
            planned_action.plain.target = target;
            planned_action.plain.facing = owner->GetFacingTowards(target);
            // The cells that can be aimed at, for the interface's cursor this frame.
            if (TacticsGrid* grid = owner->grid()) grid->pickable_cells = cells;
            // Both conditions are needed, since tile_under_pointer also returns cells that are no
            // target.
            valid = pointer.on_grid && std::find(cells.begin(), cells.end(), target) != cells.end();
            hovered = target;
            if (valid && !owner->Priming()) owner->Face(planned_action.plain.facing, false, false);
        } else if (mode == TargetMode::direction || mode == TargetMode::direction8) {
            iVec2D d = owner->GetFacingTowards(hovered);
            if (mode == TargetMode::direction8) {
                const iVec2D e = owner->footprint_extent();
                // Doubled coordinates keep the middle of the figure a whole number. At (3, 3) with
                // an extent of 1 by 1 the middle is 7, 7 in half cells, so cell (5, 3) lies at (3,
                // -1) from it.
                d = dominant_direction({2 * hovered.x - (2 * at.x + e.x), 2 * hovered.y - (2 * at.y + e.y)});
            }
            // Comes before the check against TargetDirections, so that list is compared with the
            // direction of the cast and not with the side the pointer is on.
            if (a->target_info.reverse_target_direction) d = {-d.x, -d.y};
            planned_action.plain.target = at;
            planned_action.plain.facing = d;
            const std::vector<iVec2D> dirs = a->TargetDirections(at);
            std::vector<iVec2D> covered = a->DirectionalAreaTiles(at);
            // Set before the neighbouring cells are added below, so those cells can be aimed from
            // without being offered as pickable.
            if (TacticsGrid* grid = owner->grid()) grid->pickable_cells = covered;
            // An ability that shows its directions around the caster is aimed from any cell
            // beside it too.
            if (a->target_info.range_display_include_direction && owner->grid_object)
                if (const TacticsGrid* grid = owner->grid())
                    for (iVec2D c : owner->grid_object->neighbor_tiles(at, false))
                        if (grid->in_bounds(c)) covered.push_back(c);
            valid = pointer.on_grid && std::find(dirs.begin(), dirs.end(), d) != dirs.end() &&
                    std::find(covered.begin(), covered.end(), hovered) != covered.end();
            if (valid) owner->Face(d, false, false);
        } else {
            planned_action.plain.target = at;
            planned_action.plain.facing = owner->facing;
            valid = true;
            // Nothing to aim: the stage goes up at once and the block at the end of this method
            // confirms the cast without a click.
            targeting_stage = 2;
        }
        // An empty target may ask for a second click on the same cell and direction.
        bool empty = false;
        Settings* settings = director ? director->context.settings : nullptr;
        if (valid && !a->target_info.hint_can_target_empty && settings &&
            settings->get_bool("target_empty_requires_doubleclick", false, false)) {
            // Assumed empty until an occupant of the area fits what the ability's hints allow. The
            // caster itself does not count.
            empty = true;
            TacticsGrid* grid = owner->grid();
            for (iVec2D cell : a->AreaTiles(planned_action.plain.target, planned_action.plain.facing))
                if (grid && grid->in_bounds(cell))
                    for (const TacticsObject* o : grid->occupants(cell)) {
                        const Character* c = o->character;
                        if (!c || c == owner) continue;
                        if (o->layer == TacticsLayer::Pickups && a->target_info.hint_can_target_pickups) empty = false;
                        if (o->layer == TacticsLayer::Characters && (!c->inanimate || a->target_info.hint_can_target_inanimate) &&
                            (!c->is_static || a->target_info.hint_can_target_static))
                            empty = false;
                    }
        }
        if (targeting_stage == 1 && pointer.select_released) {
            const iVec2D cell = planned_action.plain.target, dir = planned_action.plain.facing;
            // The first click on an empty target just stores the cell and direction and starts
            // half a second, which update counts down. A second click on the same pair within that
            // time goes to the branch below and confirms.
            if (empty && (!(cell == click_memory_cell) || !(dir == click_memory_direction) || double_click_timer <= 0)) {
                click_memory_cell = cell;
                click_memory_direction = dir;
                double_click_timer = 0.5;
            } else if (valid && !pointer.over_bar) {
                targeting_stage = 2;
            }
        }
        if (input) input->cancel_taken(*this);
        // Read after the click, so a cancel released in the same step wins: the plan is cleared
        // and the return skips the confirmation.
        if (pointer.cancel_released) {
            // With the pad the cursor goes back to the card, which shows the range again.
            if (input && input->aim_cancelled(*this, *a) && !hover_preview_drawn) PreviewAbilityRange(a);
            ClearPlannedAction();
            if (input) input->let_go_chosen_button(*this);
            return;
        }
        std::string kind, state;
        // When a card under the pointer has already drawn its own range, the aimed ability draws
        // nothing over it. kind then stays empty, which also silences the hover sound below.
        if (!hover_preview_drawn) {
            PreviewAbilityRange(a);
            if (!valid) {
                state = "Invalid";
                if (input) input->cursor(*this, "invalid");
            } else {
                const iVec2D target = planned_action.plain.target, facing = planned_action.plain.facing;
                DrawAbilityAOE(a, target, facing, 19);
                // Whether somebody is in the area chooses the variants of both names: an attack on
                // a target gives the cursor "attack_hastargets" and the sound
                // "AbilityTargetTileHover_Attack_Valid".
                const bool targets = flash_area(a, target, facing);
                preview_attack_after_move(a, target);
                kind = kind_word();
                state = targets ? "Valid" : "Empty";
                std::string name = kind;
                for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (input) input->cursor(*this, targets ? name + "_hastargets" : name);
            }
        }
        // The sound belongs to a change of cell, so resting on one cell does not repeat it. The
        // cell is remembered even when no sound is played.
        if (pointer.on_grid && !(hovered == last_hover_cell)) {
            last_hover_cell = hovered;
            if (!kind.empty() && director)
                director->presentation().play_sound_event("AbilityTargetTileHover_" + kind + "_" + state, this);
        }
    }
    if (targeting_stage == 2) {
        if (input) input->pointer_focus(*this);
        confirmed_action = planned_action;
        const int64_t frame = steps_seen;
        // Stage 2 can last several steps until the choice is collected. With confirmations in
        // steps 100, 101 and 102 the sound plays at 100 alone, because each later step directly
        // follows the last one.
        if (director && frame > last_confirm_sound_frame + 1) director->presentation().play_sound_event("AbilityTargetConfirm_" + kind_word(), this);
        last_confirm_sound_frame = frame;
        if (!hover_preview_drawn) {
            PreviewAbilityRange(a);
            DrawAbilityAOE(a, planned_action.plain.target, planned_action.plain.facing, 19);
        }
    }
}

// Keeps each character in flashed_now once per step, even if several of its cells are hit. update
// relies on this when it compares the list with the previous one.
void PlayerBrain::flash(Character* c) {
    if (!c || std::find(flashed_now.begin(), flashed_now.end(), c) != flashed_now.end()) return;
    flashed_now.push_back(c);
    if (director) characters::character_view(*director).flash_as_target(*c);
}

// The result tells whether a character that is not inanimate stands in the area itself. Secondary
// targets flash too but do not change it, and the caster is left out when the area is its own
// footprint.
bool PlayerBrain::flash_area(Ability* a, iVec2D target, iVec2D direction) {
    bool any = false;
    TacticsGrid* grid = owner->grid();
    const bool occupied_tiles = a->target_info.aoe_mode == AOEMode::occupied_tiles;
    for (iVec2D cell : a->AreaTiles(target, direction)) {
        if (!grid || !grid->in_bounds(cell)) continue;
        for (Character* c : grid->characters_at(cell, TacticsLayer::Any)) {
            if (!c || c->inanimate || (occupied_tiles && c == owner)) continue;
            flash(c);
            any = true;
        }
    }
    for (Character* c : a->SecondaryTargets(target, direction)) flash(c);
    return any;
}

// Has to run before aim, which reads hover_preview_drawn to decide whether it may draw.
void PlayerBrain::hover_preview(const PlayerInput::Pointer& pointer) {
    Ability* a = pointer.bar_ability;
    if (!a || pointer.examine_held) return;
    PreviewAbilityRange(a);
    hover_preview_drawn = true;
    // A card chosen on the bar shows whom its cast from here, facing as the character faces, reaches.
    if (Ability* chosen = pointer.bar_chosen) {
        TacticsGrid* grid = owner->grid();
        for (iVec2D cell : chosen->AreaTiles(owner->position(), owner->facing))
            if (grid && grid->in_bounds(cell))
                for (Character* c : grid->characters_at(cell, TacticsLayer::Any))
                    if (c && !c->inanimate) flash(c);
        for (Character* c : chosen->SecondaryTargets(owner->position(), owner->facing)) flash(c);
    }
}

namespace {

// The characters' entity holds a component that the battle waits for before the next action.
bool waits_for_animation(const Character* c) {
    if (!c || !c->entity) return false;
    // A destroyed component may still be in the list, so it is passed over.
    for (const Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(PendingAnimationTag::kTypeId)) return true;
    return false;
}

}  // namespace

// Runs the player's side of a decision once per step: it drops a choice that no longer holds,
// refreshes the bar, reads the pointer and lets hover_preview and aim work on it. ChooseAction
// sets polled between these steps, and was_polled tells whether the battle has asked for a choice
// since the last one.
void PlayerBrain::update() {
    const bool was_polled = polled;
    polled = false;
    ++steps_seen;
    hover_preview_drawn = false;
    flashed_now.clear();
    if (!owner) return;
    const double dt = director ? director->dt : 1.0 / 60.0;
    double_click_timer -= dt;
    // Once the battle is decided a choice still open is thrown away, so it cannot be handed out
    // later.
    if (const Level* level = FindSceneComponent<Level>(); level && (level->victory || level->defeat)) {
        active = false;
        ResetChoice();
        return;
    }
    ActionBar* shown = director ? action_bar(*director) : nullptr;
    if (!active || (owner->combat_animation_queue && owner->combat_animation_queue->IsBusy()) ||
        waits_for_animation(owner)) {
        // item_effects_done also tells that a decision was under way in an earlier step, so the
        // selection on the bar is cleared once, when the decision is interrupted, and not in every
        // idle step.
        if (item_effects_done && shown) shown->set_selected(*this, nullptr);
        item_effects_done = false;
        return;
    }
    // The player's own decision plays at normal speed whatever the battle's speed.
    if (was_polled)
        if (TurnControl* control = FindSceneComponent<TurnControl>()) control->normal_speed_requested = true;
    // Done once when a decision opens, and again after each animation or idle spell, because the
    // branch above clears the flag.
    if (!item_effects_done) {
        owner->recompute_item_effects();
        item_effects_done = true;
    }
    // The selected ability can become unusable while the player is still aiming, for instance when
    // its cost can no longer be paid. The choice then starts over with a new bar and selection.
    if (selected_ability && (!selected_ability->CanCast(true) || !selected_ability->MeetsCastConditions())) {
        ResetChoice();
        RefreshButtons();
        AutoSelectBasicAction();
    }
    if (bar_rebuilt) RefreshButtons();
    // The bar's previewed card is the aimed one of the previous step until aiming marks it again:
    // it is let go before the pointer is read, so that it does not pass for a card under the pointer.
    if (shown) shown->set_previewed(*this, nullptr);
    PlayerInput* input = director ? player_input(*director) : nullptr;
    PlayerInput::Pointer pointer;
    if (!input || !input->pointer(*this, pointer)) return;
    // A card chosen on the bar takes over from the ability being aimed, so aim is not run for the
    // old one in this step.
    if (pointer.bar_chosen) ClearPlannedAction();
    if (shown) shown->set_selected(*this, selected_ability);
    const iVec2D facing_before = owner->facing;
    hover_preview(pointer);
    if (selected_ability && !pointer.examine_held) {
        aim(pointer);
    } else if (pointer.select_released && !pointer.over_bar && pointer.on_grid) {
        // A click on the grid with nothing selected turns the character towards that cell.
        owner->Face(owner->GetFacingTowards(pointer.cell), false, false);
    }
    // A preview made while nobody asks for the choice leaves no turn behind.
    if (!was_polled) owner->Face(facing_before, false, false);
    // The flash goes on pulsing over the same targets and starts over when they change.
    bool same = !flashed_now.empty() && flashed_now.size() == highlighted_targets.size();
    for (size_t i = 0; same && i < flashed_now.size(); ++i) {
        Character* c = flashed_now[i];
        same = std::any_of(highlighted_targets.begin(), highlighted_targets.end(),
                           [c](const PooledHandle<Character>& h) { return h.get() == c; });
    }
    if (!same && director) characters::character_view(*director).restart_target_flash();
    highlighted_targets.clear();
    for (Character* c : flashed_now) highlighted_targets.emplace_back(c);
}

// update returns early while animations play, so a rebuild asked for in that time is caught up
// here, if it is this character's turn.
void PlayerBrain::prerender() {
    if (!owner || !bar_rebuilt) return;
    if (const TurnControl* control = FindSceneComponent<TurnControl>(); control && control->current_character == owner) RefreshButtons();
}

// A confirmed action goes on with the new ability and is checked by still_valid before it is
// handed out. An ability still being aimed is deselected instead, since its targets were worked
// out for the old one.
void PlayerBrain::OnAbilityReplaced(Ability* old_ability, Ability* new_ability) {
    if (!old_ability) return;
    if (ActionBar* shown = director ? action_bar(*director) : nullptr) shown->ability_replaced(*this, old_ability, new_ability);
    if (confirmed_action.plain.ability == old_ability) confirmed_action.plain.ability = new_ability;
    for (ActionBarOption& o : bar)
        if (o.ability == old_ability) o.ability = new_ability;
    if (selected_ability == old_ability || planned_action.plain.ability == old_ability) ClearPlannedAction();
}

// Puts the brain back to no decision at all. With active false, the next ChooseAction builds the
// bar and selects a card again.
void PlayerBrain::ResetChoice() {
    turn_ending = false;
    active = false;
    confirmed_action = TurnAction();
    planned_action = TurnAction();
    selected_ability = nullptr;
    targeting_stage = 0;
    if (owner) planned_action.plain.target = owner->position();
}

void PlayerBrain::OnBeginTurn() {
    pending_action = TurnAction();
    planned_action = TurnAction();
    if (director) characters::character_view(*director).restart_target_flash();
    last_hover_cell = kNoCell;
    // From here until OnEndTurn RefreshButtons may show the bar.
    turn_open = true;
}

void PlayerBrain::OnEndTurn() {
    ResetChoice();
    // ResetChoice has cleared turn_ending by now, so it is turn_open that keeps the bar from
    // coming back before the next turn.
    if (ActionBar* shown = director ? action_bar(*director) : nullptr) shown->hide(*this);
    turn_open = false;
}

// Is asked again and again and answers Undecided until a choice is confirmed, then hands it out
// once and resets. The choice comes from aim, EndTurnClicked or the input's next_choice.
TurnAction PlayerBrain::ChooseAction() {
    if (ActionBar* shown = director && owner ? action_bar(*director) : nullptr) {
        bool usable = false;
        for (Ability* a : owner->get_abilities(true))
            if (a && a->CanCast(true)) usable = true;
        shown->nothing_usable(*this, !usable);
    }
    // Opens a new decision. The reset has to come first, because RefreshButtons does nothing while
    // an end of turn is still confirmed.
    if (!active) {
        ResetChoice();
        RefreshButtons();
        AutoSelectBasicAction();
    }
    // Set even when AutoSelectBasicAction selected nothing; otherwise the next call would open the
    // decision anew.
    active = true;
    polled = true;
    PlayerInput* input = director ? player_input(*director) : nullptr;
    if (input && confirmed_action.kind() == TurnActionKind::None) {
        TurnAction chosen = input->next_choice(*this);
        if (chosen.kind() != TurnActionKind::Undecided) confirmed_action = std::move(chosen);
    }
    const TurnActionKind kind = confirmed_action.kind();
    if (kind == TurnActionKind::None || kind == TurnActionKind::Undecided) return TurnAction(TurnActionKind::Undecided);
    // Copied before ResetChoice empties confirmed_action.
    TurnAction out = confirmed_action;
    // The board no longer allows the cast, so the player is given a new decision instead of a
    // wasted action. Other kinds of action carry no target and are not checked.
    if (kind == TurnActionKind::UseAbility && !still_valid(owner, out)) {
        ResetChoice();
        RefreshButtons();
        AutoSelectBasicAction();
        return TurnAction(TurnActionKind::Undecided);
    }
    ResetChoice();
    // Has to follow ResetChoice, which clears the flag. While it is set, RefreshButtons leaves the
    // bar alone.
    if (kind == TurnActionKind::EndTurn || kind == TurnActionKind::BrainEndTurn) turn_ending = true;
    // From the first committed action on, leaving the game now would be a save-scum.
    if (director != nullptr)
        if (director::QuilDirector* campaign = director::QuilDirector::live(*director)) campaign->acted_since_save = true;
    return out;
}

// Lets the rider decide for the mount: a rider with a player's brain gets the whole PlayerBrain
// choice, and any other rider leaves it to ChooseBestUsableAbility. The mount is looked for in the
// own scene first and then in the director's shared one, and without a rider the turn ends.
TurnAction MountBrain::ChooseAction() {
    const passives::Mount* mount = FindSceneComponent<passives::Mount>();
    if (!mount && director && director->shared_scene)
        mount = static_cast<const passives::Mount*>(director->shared_scene->first_of_type(passives::Mount::kTypeId));
    Character* rider = mount ? mount->rider.get() : nullptr;
    if (!rider) return TurnAction::end_turn();
    if (rider->brain && rider->brain->has_type(PlayerBrain::kTypeId)) {
        animate_choice = false;
        return PlayerBrain::ChooseAction();
    }
    animate_choice = true;
    return ChooseBestUsableAbility(nullptr, false);
}

// The character must not be null. Outside its own turn, or when another kind of brain runs it,
// nothing happens.
void refresh_buttons_if_its_turn(Character* c) {
    TurnControl* control = c->entity ? c->FindSceneComponent<TurnControl>() : nullptr;
    if (!control || control->current_character != c || !c->brain || !c->brain->has_type(PlayerBrain::kTypeId)) return;
    static_cast<PlayerBrain*>(c->brain)->RefreshButtons();
}

}  // namespace brennic::ai
