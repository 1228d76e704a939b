// What the glyph thief's and the spirit bomb's tests share: a hit carrying a status, the projectiles in flight.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/passives/bosses/SpiritBombCharges.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/ruk/RukError.h"

namespace glyph_thief_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
namespace damage_type = characters::damage_type;

// A hit of `from` on the target that carries one status by name, as a cast's hit carries its effects.
inline void hit_carrying(BoundBattle& b, Character* target, Character* from, const char* status, int stacks = 1,
                  const std::string& data = "") {
    DamageInstance d;
    d.amount = 0;
    d.type = damage_type::spell;
    d.source = from->grid_object;
    d.id = DamageInstance::NextID();
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(status), stacks, 1.0, &b.keep(data)});
    target->ReceiveDamage(d);
}

}  // namespace glyph_thief_test
