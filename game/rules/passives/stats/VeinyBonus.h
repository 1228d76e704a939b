// Strength drawn from bleeding.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Every stack of bleeding on the owner is a point of strength, and a bleed's own tick on it
// hurts a third as much.
class VeinyBonus : public DeriveComponentWithBoilerplate<VeinyBonus, Passive, class_id::VeinyBonus> {
public:
    void ModifyBaseStats() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_icon_info() override;
    int bleeding() const;
};

}  // namespace brennic::passives
