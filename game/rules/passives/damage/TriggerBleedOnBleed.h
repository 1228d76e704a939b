// Every bleed of a target ticking at once.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Whoever the owner makes bleed has every bleed of theirs tick a moment later, once per frame
// however many bleeds landed.
class TriggerBleedOnBleed : public DeriveComponentWithBoilerplate<TriggerBleedOnBleed, Passive, class_id::TriggerBleedOnBleed> {
public:
    void OnApplyStatus(Character* target, std::string& status_name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
    void late_update() override;
    std::vector<PooledHandle<Character>> targets;
};

}  // namespace brennic::passives
