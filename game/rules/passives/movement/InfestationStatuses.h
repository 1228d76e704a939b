// Statuses that tie a character to the board in unusual ways. A character carrying an infestation
// bursts, when its corpse pops, into as many new characters as the status has stacks, thrown onto
// the free cells nearest its body, on the side of whoever infested it; a corpse that stays spawns
// nothing. A burrowed worm waits off the board under its last cell until somebody ends a move on
// it, then strikes there with the ability its data names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Spawns characters of its applier's kind (its champion form for a champion), on its applier's
// side; from an applier gone by the time it lands, "TinySpider"s that keep their own side.
class Infested : public DeriveComponentWithBoilerplate<Infested, Status, class_id::Infested> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnOwnCorpsePop() override;

    std::string spawn_name = "TinySpider";
    int32_t spawn_faction = -1;
};

// Spawns "TinySpider"s, one a stack, offered first to its applier's passives while the applier
// lives, on the applier's side at the time it landed.
class SpiderInfested : public DeriveComponentWithBoilerplate<SpiderInfested, Status, class_id::SpiderInfested> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnOwnCorpsePop() override;

    int32_t spawn_faction = -1;
};

// A side that the next spider infestation to land gives its spiders instead of its applier's;
// code sets it just before it applies one, and that landing puts it back to -1 (none).
inline int32_t spider_infested_faction_override = -1;

class DeathwormUnderground
    : public DeriveComponentWithBoilerplate<DeathwormUnderground, Status, class_id::DeathwormUnderground> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    void OnEndMove() override;
    // While hidden things are shown, the burrow is marked.
    void update() override;

    // A strike is queued and not yet carried out.
    bool triggered = false;
    // The worm's data names no strike it has; said once, not at every step on the burrow.
    bool missing_strike_reported = false;

private:
    std::vector<iVec2D> burrow_cells() const;
};

}  // namespace brennic::passives
