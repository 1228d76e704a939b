// Statuses that wait on their owner's corpse: one that reanimates it once its animations are over,
// and an infestation of allies that burst from it when it pops.
#pragma once

#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace corpse_detail {
// At the owner's death: its corpse pops at its next update, unless it cannot be destroyed, in
// which case the status goes (and nothing comes of it).
void pop_with_corpse(Status& s);
// The burst of a popping corpse: as many characters as the stacks, each named by `next_name`
// (which the spawner's passives may rename), thrown from the corpse onto the open cells nearest
// it and given turns by initiative. A faction other than -1 is theirs for good.
void burst(Status& s, const std::function<std::string()>& next_name, Character* spawner, int32_t faction);
}  // namespace corpse_detail

// Reanimates the dead owner (the "Reanimate" effect by the stacks and the data) once nothing is
// playing on its corpse; on a living owner it simply goes.
class AutoReanimate : public DeriveComponentWithBoilerplate<AutoReanimate, Status, class_id::AutoReanimate> {
public:
    void OnInit() override;
    void late_update() override;
    void OnPreIdleUpkeep() override { check(); }

private:
    void check();
};

// When the owner's corpse pops, its stacks' worth of characters of the data's "object" (a name, or
// a list to draw each from) burst out of it on the owner's side.
class AllyInfested : public DeriveComponentWithBoilerplate<AllyInfested, Status, class_id::AllyInfested> {
public:
    void OnInit() override;
    void OnDeath(Character*, const KillerList*) override { corpse_detail::pop_with_corpse(*this); }
    void OnOwnCorpsePop() override;
};

}  // namespace brennic::passives
