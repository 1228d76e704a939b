// The heat wave: it dries out heals, and the healing of a won battle, for those in it unless they
// drank or carry water (BattleModifiers.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void HeatWave::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "HeatWave", false);
}

void HeatWave::OnRemove() { emitter.clear(); }

bool HeatWave::spared(Character& c) { return c.drank_water || c.get_affecting_elements().has(Element::water); }

StatusIconInfo HeatWave::get_aura_icon_info(Character* c) {
    StatusIconInfo info;
    if (c && !spared(*c) && c->kind != characters::CharacterKind::object) {
        info.frame = 162;
        info.display_order = 11;
    }
    return info;
}

void HeatWave::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool) {
    if (!target || spared(*target) || damage.amount >= 0 || damage.elements.has(Element::water)) return;
    // A heal is cut, never turned into a blow.
    damage.amount = std::min(0, damage.amount + stacks);
}

void HeatWave::CharacterInAuraModifyDerivedStats(Character* c) {
    if (c && !spared(*c)) c->victory_heal = 0;
}

}  // namespace brennic::passives
