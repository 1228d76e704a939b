// Passives that hand the owner's status list to its side, or a heal to itself, when something
// happens: its turn ends, it kills, it gains coins, it dies; a killer of its side is rewarded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace ally_status {
// Every character of the owner's scene that is its ally, the owner itself left out unless
// `with_owner`; `on_grid_only` leaves out those off the board.
std::vector<Character*> allies_of(const Passive* p, bool with_owner, bool on_grid_only);
// The status list to each of them, with the owner as source.
void hand_out(Passive* p, const std::vector<Character*>& to, int multiplier, const std::vector<std::string>* skipped);
}  // namespace ally_status

// At the owner's turn end, every ally on the board ("exclude_self" false: the owner too).
class StatusAlliesEachTurn : public DeriveComponentWithBoilerplate<StatusAlliesEachTurn, Passive, class_id::StatusAlliesEachTurn> {
public:
    void OnTurnEndQueued() override;
};

// When the owner kills, every other ally.
class StatusAlliesOnKill : public DeriveComponentWithBoilerplate<StatusAlliesOnKill, Passive, class_id::StatusAlliesOnKill> {
public:
    void OnKill(Character* victim) override;
};

// When the owner gains coins, every other ally; "scaled": every stack times the coins.
class StatusAlliesOnGainCoins
    : public DeriveComponentWithBoilerplate<StatusAlliesOnGainCoins, Passive, class_id::StatusAlliesOnGainCoins> {
public:
    void OnGainCoins(int amount) override;
};

// When the owner dies, every other ally; at most "triggers_limit" times when that is above 0.
class StatusAlliesOnDeath : public DeriveComponentWithBoilerplate<StatusAlliesOnDeath, Passive, class_id::StatusAlliesOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
    bool IsActive() override;
    int32_t triggers = 0;

private:
    int32_t limit() const;
};

// When the owner dies, every other allied cat gets "AllStatsUp" by the stacks.
class BoostAllyStatsOnDeath
    : public DeriveComponentWithBoilerplate<BoostAllyStatsOnDeath, Passive, class_id::BoostAllyStatsOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// When anyone dies, the killer when it is an allied player cat, else the first such cat among the
// killers.
class StatusAnyCatAllyWhoKills
    : public DeriveComponentWithBoilerplate<StatusAnyCatAllyWhoKills, Passive, class_id::StatusAnyCatAllyWhoKills> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// A kill heals the owner: "N%" of its maximum health rounded up, else the stacks.
class KillsHeal : public DeriveComponentWithBoilerplate<KillsHeal, Passive, class_id::KillsHeal> {
public:
    void OnKill(Character* victim) override;
};

// As the owner dies, every other ally takes the statuses (the "statuses" key, else the data less
// "max") once for each of the owner's cat's luck injuries, at most "max" times, a frame later.
class StatusAlliesScaledByCursedOnDeath
    : public DeriveComponentWithBoilerplate<StatusAlliesScaledByCursedOnDeath, Passive, class_id::StatusAlliesScaledByCursedOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

}  // namespace brennic::passives
