/*
 * Changes the ground tiles under and around a passive's owner, and turns what a character stands
 * on into health, strength or softer hits. The growers write tiles at the start or end of a turn
 * or on a move; count_flowers reads them back as one number, which the two auras multiply by their
 * stacks. That number is worked out afresh at each call, so stats, damage and icons follow the
 * tiles as they are at that moment.
 */
#include "game/rules/passives/enemies/FlowerPassives.h"

#include <algorithm>
#include <cstdlib>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/damage/DamageModifiers.h"

namespace brennic::passives {

namespace {

// The first tile of the ground layer in the cell, or null.
TacticsTile* ground_tile(TacticsGrid* g, iVec2D cell) { return g ? g->tile_at(cell, TacticsLayer::Tiles) : nullptr; }

void add_once(std::vector<iVec2D>& cells, iVec2D c) {
    if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
}

// The cells within `r` steps (Manhattan) of the nearest cell of the footprint.
std::vector<iVec2D> cells_around(const std::vector<iVec2D>& footprint, int r) {
    // Walks the footprint's bounding box grown by r and keeps a cell once it is near enough to one
    // footprint cell; the break stops it being listed again for a second. One cell with r = 1
    // gives 5 cells, with r = 2 it gives 13.
    std::vector<iVec2D> out;
    if (footprint.empty()) return out;
    iVec2D lo = footprint.front(), hi = footprint.front();
    for (iVec2D c : footprint) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    for (int y = lo.y - r; y <= hi.y + r; ++y)
        for (int x = lo.x - r; x <= hi.x + r; ++x)
            for (iVec2D f : footprint)
                if (std::abs(f.x - x) + std::abs(f.y - y) <= r) {
                    out.push_back({x, y});
                    break;
                }
    return out;
}

StatusIconInfo flower_icon(int32_t frame, int32_t negative_frame, int32_t order, int32_t number) {
    StatusIconInfo icon;
    if (number == 0) return icon;
    icon.frame = frame;
    icon.negative_frame = negative_frame;
    icon.display_order = order;
    icon.number_threshold = 2;
    icon.stacks = number;
    return icon;
}

}  // namespace

int count_flowers(Character* c) {
    if (!c || c->kind == CharacterKind::object || c->inanimate || c->dead) return 0;
    int n = 0;
    // Summed over the whole footprint: a character on one flower and one tall flower counts 2 + 3
    // = 5.
    for (TacticsTile* t : c->get_standing_tiles())
        if (t) n += t->flowers;
    return n;
}

template <class Derived, int32_t Id, bool AtBegin>
void FlowersOnTurn<Derived, Id, AtBegin>::grow() {
    TacticsGrid* g = this->grid();
    Character* o = this->owner;
    if (!o || !o->grid_object || !g) return;
    const std::vector<iVec2D> under = o->grid_object->occupied_tiles();
    // Neighbours of a larger footprint overlap it and each other, hence add_once below: a cell
    // listed twice would have its tiles replaced twice.
    std::vector<iVec2D> cells = under;
    if (this->stacks == 4)
        for (iVec2D c : under)
            for (iVec2D step : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) add_once(cells, c + step);
    // Gathered first: a replacement changes what the cell holds.
    std::vector<TacticsTile*> tiles;
    for (iVec2D c : cells)
        for (TacticsTile* t : g->tiles_at(c, TacticsLayer::Tiles))
            if (t && t->object && !t->object->removed) tiles.push_back(t);
    for (TacticsTile* t : tiles) {
        // At 2 stacks a tall flower matches no branch and stays as it is; stacks of 0 or less
        // change nothing.
        if (this->stacks == 1)
            t->OnElements(ElementList(Element::bloom));
        else if (this->stacks == 2 && !t->is_a(class_id::TallFlowerTile))
            t->ReplaceWithClass(class_id::FlowerTile, false);
        else if (this->stacks >= 3)
            t->ReplaceWithClass(class_id::TallFlowerTile, false);
    }
}
// The body of grow() is in this file, so each class built on it needs its own instantiation here
// to link elsewhere.
template class FlowersOnTurn<FlowersOnBeginTurn, class_id::FlowersOnBeginTurn, true>;
template class FlowersOnTurn<FlowersOnEndTurn, class_id::FlowersOnEndTurn, false>;

void StackingFlowerTrail::OnMove() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    const int n = CombinedStackCount("");
    if (n == 0) return;
    const std::vector<iVec2D> under = owner->grid_object->occupied_tiles();
    // One stack covers just the footprint, 2 reach one step beyond it, and 3 or more two steps,
    // where the min caps it.
    const std::vector<iVec2D> cells = n >= 2 ? cells_around(under, std::min(n - 1, 2)) : under;
    for (iVec2D c : cells) {
        // A step's replacement may end this passive's say: each cell asks again.
        if (!enabled || removed || (owner->dead && !active_while_dead)) return;
        TacticsTile* t = ground_tile(g, c);
        if (!t) continue;
        if (t->is_a(class_id::TallGrassTile))
            t->ReplaceWithClass(class_id::TallFlowerTile, false);
        else if (!t->is_a(class_id::TallFlowerTile))
            t->ReplaceWithClass(class_id::FlowerTile, false);
    }
}

void GrassTileHealing::OnMove() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    for (iVec2D c : owner->grid_object->occupied_tiles()) {
        TacticsTile* t = ground_tile(g, c);
        // Heals once per cell, not once per step: on two grass cells, 3 stacks give two heals of
        // 3.
        if (t && t->elements.has(Element::grass) && stacks != 0) owner->GainHealth(stacks, nullptr, false, false, false, false);
    }
}

void FlowerPowerAuraStrength::OnInit() {
    RegisterGlobal();
    aura_affects_owner = true;
}

void FlowerPowerAuraStrength::CharacterInAuraModifyBaseStats(Character* in_aura) {
    if (in_aura) in_aura->stats[Character::kStr] += stacks * count_flowers(in_aura);
}

StatusIconInfo FlowerPowerAuraStrength::get_aura_icon_info(Character* in_aura) {
    return flower_icon(35, 44, 7, stacks * count_flowers(in_aura));
}

void FlowerPowerAuraBrace::OnInit() {
    RegisterGlobal();
    aura_affects_owner = true;
}

void FlowerPowerAuraBrace::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (!target || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    if (!owner || !owner->IsAlly(target)) return;
    // Hits already below 1 leave here, or the floor of 1 further down would raise them. With 1
    // stack and a tall flower underfoot, a hit of 5 becomes 2 and a hit of 2 becomes 1.
    if (damage.amount < 1) return;
    damage.amount = std::max(damage.amount - stacks * count_flowers(target), 1);
}

StatusIconInfo FlowerPowerAuraBrace::get_aura_icon_info(Character* in_aura) {
    return flower_icon(28, -1, 2, stacks * count_flowers(in_aura));
}

}  // namespace brennic::passives
