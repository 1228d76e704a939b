// The swarms' effects on the characters in them (BattleModifiers.h).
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
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void ButterflySwarm::CharacterInAuraModifyBaseStats(Character* c) {
    // Luck rises by the stacks for characters on the players' side; others in the swarm get
    // nothing.
    if (c && allied_with_players(c->faction)) hold_add(c->stats[Character::kLck], stacks);
}

void FireflySwarm::CharacterInAuraModifyBaseStats(Character* c) {
    if (c && allied_with_players(c->faction)) hold_add(c->stats[Character::kLck], stacks);
}

void FlySwarm::CharacterInAuraEndTurn(Character* c) {
    const TurnControl* control = FindSceneComponent<TurnControl>();
    // Bites happen only at the end of the character's own turn, and a dead one is spared.
    if (!c || !control || control->current_character != c || c->dead) return;
    // Characters tagged as bugs are immune. They leave before the roll, so they use up no random
    // draw.
    if (std::find(c->tags.begin(), c->tags.end(), "bug") != c->tags.end()) return;
    const double roll = random_luck_roll(c->luck_bonus, thread_random);
    const double chance = data ? data->get_percent_or(0.5) : 0.5;
    // A low roll bites: at a chance of 0.5, a roll of 0.3 does and 0.5 does not. The roll takes
    // the character's luck bonus into account.
    if (!(chance > roll)) return;
    DamageInstance bite = MakeDamageInstance(0, nullptr, true);
    bite.type = damage_type::generic_physical;
    // Set after the instance is built with 0, so the bite goes out with an amount of exactly 1.
    bite.amount = 1;
    bite.id = DamageInstance::NextID();
    if (!bite.HasEffect("Bleed")) bite.AddEffect("Bleed", 1, 1.0, false);
    // Handed straight to the character instead of through the board, so others on the same cell
    // are not bitten.
    c->ReceiveDamage(bite);
    ShowTextPopup("COMBAT_POPUP_BUGBITE", c);
}

}  // namespace brennic::passives
