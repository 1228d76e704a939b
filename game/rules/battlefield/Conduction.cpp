// Conduction of electric hits through connected conductive tiles and characters.
#include <algorithm>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"

namespace brennic::battlefield {

namespace {
// The last of the one-byte region ids; 0 is "none" and 255 the stored "not visited" mark.
constexpr uint8_t kLastConductRegionId = 254;
}  // namespace

bool TacticsGrid::cell_conducts(iVec2D c, int32_t mode) const {
    for (const TacticsObject* o : occupants(c)) {
        if (!o->conductive) continue;
        const auto l = static_cast<uint8_t>(o->layer);
        if (mode == kConductTileMode && l <= 2) return true;
        if (mode == kConductCharacterMode && o->layer == TacticsLayer::Characters) return true;
        if (mode == 5) return true;
    }
    return false;
}

void TacticsGrid::refresh_conduct_regions() {
    sync_size();
    if (!regions_dirty || !pending_conducts.empty() || !speculative_conducts.empty()) return;
    region_count = 0;
    for (size_t i = 0; i < regions.cell_count(); ++i) regions.cells[i] = CellRegions{};
    for (uint32_t y = 0; y < regions.height; ++y)
        for (uint32_t x = 0; x < regions.width; ++x) {
            const iVec2D c{static_cast<int32_t>(x), static_cast<int32_t>(y)};
            if (regions.cells[regions.index_of(x, y)].tile_region == -1) flood_region(c, kConductTileMode);
            if (regions.cells[regions.index_of(x, y)].character_region == -1) flood_region(c, kConductCharacterMode);
        }
    regions_dirty = 0;
}

void TacticsGrid::flood_region(iVec2D start, int32_t mode) {
    auto entry = [&](iVec2D c, int32_t m) -> int8_t& {
        CellRegions& r = regions.cells[regions.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
        return m == kConductTileMode ? r.tile_region : r.character_region;
    };
    if (!cell_conducts(start, mode)) {
        entry(start, mode) = 0;
        return;
    }
    // Ids are one byte and 255 reads as "not visited" once stored: a board with more separate
    // bodies than ids leaves the rest without one (they conduct to nothing), rather than hand
    // out the mark, which would flood the same cells for ever, or wrap onto a body far away.
    if (region_count >= kLastConductRegionId) {
        entry(start, mode) = 0;
        return;
    }
    const auto region_id = static_cast<int8_t>(++region_count);
    region_queue.clear();
    region_queue.push_back({start, mode});
    while (!region_queue.empty()) {
        const RegionStep s = region_queue.front();
        region_queue.pop_front();
        if (!in_bounds(s.cell) || entry(s.cell, s.mode) != -1) continue;
        if (!cell_conducts(s.cell, s.mode)) {
            entry(s.cell, s.mode) = 0;
            continue;
        }
        entry(s.cell, s.mode) = region_id;
        for (iVec2D d : kNeighbourOrder) region_queue.push_back({s.cell + d, s.mode});
        for (const TacticsObject* o : occupants(s.cell)) {
            if (!o->character || (o->layer != TacticsLayer::Characters && o->layer != TacticsLayer::Any)) continue;
            const TacticsObject* co = o->character->grid_object;
            if (co && co->conductive && !co->flying)
                region_queue.push_back({s.cell, s.mode == kConductTileMode ? kConductCharacterMode : kConductTileMode});
            break;
        }
    }
}

std::vector<RegionCell> TacticsGrid::region_cells(uint8_t region) {
    refresh_conduct_regions();
    return cells_of_region(region);
}

std::vector<RegionCell> TacticsGrid::cells_of_region(uint8_t region) const {
    std::vector<RegionCell> out;
    if (region == 0) return out;
    for (uint32_t y = 0; y < regions.height; ++y)
        for (uint32_t x = 0; x < regions.width; ++x) {
            const CellRegions& r = regions.cells[regions.index_of(x, y)];
            const bool t = static_cast<uint8_t>(r.tile_region) == region;
            const bool ch = static_cast<uint8_t>(r.character_region) == region;
            if (t || ch)
                out.push_back({{static_cast<int32_t>(x), static_cast<int32_t>(y)}, t && ch ? 5 : (t ? kConductTileMode : kConductCharacterMode)});
        }
    return out;
}

namespace {

// Which occupants of a cell a conduct hits: tiles that do not fly where only the ground
// conducts, characters where only characters do, everyone where both do.
bool conduct_reaches(const TacticsObject* o, int32_t kind) {
    return kind == 5 || (kind == kConductTileMode && o->tile && !o->flying) ||
           (kind == kConductCharacterMode && o->character);
}

void queue_into(TacticsGrid& grid, std::vector<ConductRecord>& records, const DamageInstance& damage, iVec2D c,
                int32_t mode) {
    grid.refresh_conduct_regions();
    if (!grid.in_bounds(c)) return;
    const TacticsGrid::CellRegions& r = grid.regions.cells[grid.regions.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
    const auto region = static_cast<uint8_t>(mode == kConductTileMode ? r.tile_region : r.character_region);
    if (region == 0 || region == 255) return;
    for (const ConductRecord& rec : records)
        if (rec.region == region) return;
    records.push_back({region, damage});
}

}  // namespace

void TacticsGrid::QueueConduct(const DamageInstance& damage, iVec2D c, int32_t mode) {
    queue_into(*this, pending_conducts, damage, c, mode);
}

void TacticsGrid::QueueSpeculativeConduct(const DamageInstance& damage, iVec2D c, int32_t mode) {
    queue_into(*this, speculative_conducts, damage, c, mode);
}

DamageInstance TacticsGrid::conducted_copy(const DamageInstance& damage, iVec2D cell, bool aim) const {
    DamageInstance d = damage;
    d.elements.add(Element::conducted);
    d.target_cell = cell;
    d.direction = {0, 0};
    d.no_contact = true;
    d.RemoveEffect("VisualFXTile");
    // The ability's push for a hit on this cell, as if it had struck there, turned as it turns.
    if (aim && d.ability) {
        const Character* owner = d.ability->owner;
        d.direction = d.ability->ModifiedKnockbackDirection(owner ? owner->position() : iVec2D{0, 0}, damage.target_cell,
                                                            cell, owner ? owner->facing : iVec2D{1, 0});
    }
    return d;
}

void TacticsGrid::conduct_hit(const ConductRecord& record, RegionCell entry) {
    DamageInstance d = conducted_copy(record.damage, entry.cell);
    const CellOccupants copy = occupants(entry.cell);
    for (TacticsObject* o : copy)
        if (conduct_reaches(o, entry.kind)) o->ReceiveDamage(d, false);
}

void TacticsGrid::PopConducts() {
    // The records are moved out first: a conduct hit that lands at once (headless) may queue
    // nothing new (the damage carries the conducted element), but the lists must not change
    // under the loop either way.
    std::vector<ConductRecord> records = std::move(pending_conducts);
    pending_conducts.clear();
    const bool shutting_down = (entity && entity->scene && entity->scene->shutting_down);
    // Regions are read as they stood when the hits were queued.
    std::vector<std::vector<RegionCell>> cells_of;
    for (const ConductRecord& r : records) cells_of.push_back(cells_of_region(r.region));
    speculative_conducts.clear();
    if (shutting_down) return;
    for (size_t i = 0; i < records.size(); ++i)
        for (const RegionCell& entry : cells_of[i]) {
            const ConductRecord record = records[i];
            play_effect("WaterConduct", entry.cell, {0, 0}, [this, record, entry]() { conduct_hit(record, entry); });
        }
}

std::vector<SpeculativeDamageResult> TacticsGrid::PopSpeculativeConducts(bool option, bool discard) {
    std::vector<SpeculativeDamageResult> out;
    if (discard) {
        speculative_conducts.clear();
        return out;
    }
    // Regions stay frozen while records wait, so read every region before letting go of them.
    std::vector<std::pair<ConductRecord, std::vector<RegionCell>>> work;
    for (const ConductRecord& r : speculative_conducts) work.emplace_back(r, region_cells(r.region));
    speculative_conducts.clear();
    for (const auto& [r, cells_of_region] : work)
        for (const RegionCell& entry : cells_of_region) {
            DamageInstance d = conducted_copy(r.damage, entry.cell, option);
            const CellOccupants copy = occupants(entry.cell);
            for (TacticsObject* o : copy) {
                if (!conduct_reaches(o, entry.kind)) continue;
                std::vector<SpeculativeDamageResult> part = o->SpeculativeReceiveDamage(d, option, false);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
    return out;
}

}  // namespace brennic::battlefield
