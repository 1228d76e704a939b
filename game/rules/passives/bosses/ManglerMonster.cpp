/*
 * Drives a monster that strikes along a direction it holds and picks a new open one at random
 * after each finished ability. The instant effects at the end steer it from outside: one makes the
 * target strike through Attack, the other turns the applier's partner through TurnAtRandom. The
 * shared state is direction, which the strike, the drawn area and the next turn all read; {0, 0}
 * means that no way was open.
 */
#include "game/rules/passives/bosses/ManglerMonster.h"

#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"

namespace brennic::passives {

namespace {

std::string data_text(const RukObject* data) { return data ? data->get_string_or("") : std::string(); }

bool stunned_or_immobile(const Character& c) {
    return c.has_flag(static_cast<int>(Element::immobile)) || c.has_flag(static_cast<int>(Element::stunned));
}

}  // namespace

void ManglerMonsterPassive::start() {
    direction = {-1, 0};
    if (owner) owner->Face(direction, false, false);
}

void ManglerMonsterPassive::late_update() {
    // Checked every frame: nothing is drawn for a dead, casting or boxed-in owner, or while no
    // drawing callback is set.
    if (!owner || owner->dead || owner->casting || direction == iVec2D{0, 0} || !draw_area_indicator) return;
    Ability* attack = owner->FindAbility(data_text(data), true);
    if (!attack) return;
    const std::vector<iVec2D> cells = attack->AreaCells(owner->position(), direction);
    if (!cells.empty()) draw_area_indicator(*this, cells, std::to_string(id) + "mmp" + ivec_to_string(direction));
}

void ManglerMonsterPassive::OnAbilityComplete(Ability*, int repeat_pending) {
    // With repeats still to come the direction must hold, so only the last completion turns the
    // monster.
    if (repeat_pending) return;
    // Never straight back the way it came, unless that is the only way open.
    TurnAtRandom({-direction.x, -direction.y});
}

std::vector<iVec2D> ManglerMonsterPassive::OpenDirections() const {
    std::vector<iVec2D> open;
    TacticsGrid* board = grid();
    if (!owner || !board) return open;
    // The extent is the offset of the last cell, hence the <= in the loops: an extent of {1, 1}
    // tests 2 by 2 cells.
    const iVec2D extent = owner->footprint_extent();
    for (const iVec2D dir : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
        const iVec2D at = owner->position() + dir;
        bool clear = true;
        for (int32_t dy = 0; clear && dy <= extent.y; ++dy)
            for (int32_t dx = 0; clear && dx <= extent.x; ++dx) {
                const iVec2D cell = at + iVec2D{dx, dy};
                if (!board->in_bounds(cell)) {
                    clear = false;
                    break;
                }
                // Only static characters close a way; one that can be moved leaves it open.
                for (Character* c : board->characters_at(cell, TacticsLayer::Any))
                    if (c && c->is_static) clear = false;
            }
        if (clear) open.push_back(dir);
    }
    return open;
}

void ManglerMonsterPassive::TurnAtRandom(iVec2D drop) {
    std::vector<iVec2D> open = OpenDirections();
    // Dropping needs a second choice, so the list never becomes empty here. With {1, 0} and {-1,
    // 0} open, dropping {-1, 0} leaves {1, 0}; in a dead end with only {-1, 0} open, it is kept. A
    // drop of {0, 0} matches no entry and removes nothing.
    if (open.size() > 1) std::erase(open, drop);
    direction = open.empty() ? iVec2D{0, 0}
                             : open[static_cast<size_t>(random_index(static_cast<int>(open.size()), thread_random))];
    // When boxed in, the direction becomes {0, 0} but the owner keeps its last facing.
    if (owner && !open.empty()) owner->Face(direction, false, false);
}

void ManglerMonsterPassive::Attack() {
    if (!owner) return;
    Ability* attack = owner->FindAbility(data_text(data), true);
    // Returning here leaves the direction as it was.
    if (!attack || !attack->CanUse(false) || stunned_or_immobile(*owner)) return;
    // Its walk is its script, not a decision: the strike goes off now, never primed for a turn.
    TurnAction strike = TurnAction::use_ability(attack, owner->position(), direction, owner);
    strike.plain.extra = true;
    owner->DoAction(std::move(strike));
}

namespace {

// Does nothing to a target without the passive.
void mangler_attack(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (ManglerMonsterPassive* mangler = target->GetComponent<ManglerMonsterPassive>()) mangler->Attack();
}

// Turns the applier's partner, the Mangler; with true as data it may keep the way it goes.
void mangler_shuffle(DamageInstance*, Character*, Character* source, int, const RukObject& data) {
    Buddy* partner = source ? source->GetComponent<Buddy>() : nullptr;
    Character* buddy = partner ? partner->buddy.get() : nullptr;
    ManglerMonsterPassive* mangler = buddy ? buddy->GetComponent<ManglerMonsterPassive>() : nullptr;
    if (!mangler) return;
    // No data is the common command and means "turn"; data that is neither says so and turns too.
    const bool may_keep =
        mangler->OpenDirections().size() > 1 && data.exists() && data.get_bool();
    // Passing the current direction forces a change if another way is open: heading {1, 0} with
    // {1, 0} and {0, 1} open, it must take {0, 1}.
    mangler->TurnAtRandom(may_keep ? iVec2D{0, 0} : mangler->direction);
}

constexpr InstantEffect kManglerEffects[] = {
    {"ManglerAttack", &mangler_attack},
    {"ManglerShuffle", &mangler_shuffle},
};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const InstantEffect> mangler_effects() { return kManglerEffects; }

}  // namespace brennic::passives
