#include "game/rules/passives/spawns/CorpseCounter.h"

#include <algorithm>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

namespace {

// The hits a corpse counts: the blows of a character, and every heal.
bool counts(const DamageInstance& d) {
    return d.amount < 0 || (d.source && d.source->character && status_rules::is_blow(d.type));
}

} // namespace

void CorpseCounter::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* corpse = owner;
    if (!corpse) return;
    // Rolled once: the hit's own landing later finds it rolled.
    damage.RollAccuracy();
    // Only a body that has begun to fall is a corpse: the later hits of the blow that felled it
    // land on a body still standing and take none of its count.
    if (!corpse->dead || !corpse->death_animation_started) return;
    if (damage.missed && !damage.cant_miss) return;
    if (counts(damage)) {
        if (speculative) {
            // The preview sees the blow or the heal without the count moving.
            if (damage.amount > 0) {
                if (!damage.HasEffect("GenericDebuff")) damage.AddEffect("GenericDebuff", 1, 1.0, false);
                if (stacks <= 1) damage.knockback = 0;
            } else if (damage.amount < 0 && !damage.HasEffect("GenericBuff")) {
                damage.AddEffect("GenericBuff", 1, 1.0, false);
            }
        } else if (damage.amount > 0) {
            stacks -= 1;
            PlayTick("");
            corpse->for_each_passive([](Passive* p) { p->OnCorpseHit(); });
            damage.force_play_hit_animation = true;
            if ((damage.knockback != 0 && !(damage.direction == iVec2D{0, 0})) ||
                damage.type == damage_type::knockblock)
                corpse->knock_hit_counted = true;
        } else if (damage.amount < 0) {
            stacks += 1;
            if (corpse->corpse_health <= 1 && stacks > corpse->corpse_health) stacks = corpse->corpse_health;
        }
        // Only a heal that may revive goes on to the corpse itself.
        if (!(damage.can_revive && damage.amount < 0 && !corpse->unrevivable)) damage.amount = 0;
    }
    if (removed) damage.amount = 0;
    if (stacks > 0 || removed || speculative) return;
    if (!corpse->dead) corpse->Die(true, nullptr, false);
    if (!corpse->indestructible_corpse) {
        corpse->OnCorpsePop(false);
        if (corpse->corpse_popped && corpse->grid_object && !corpse->grid_object->removed)
            corpse->grid_object->RemoveFromGrid(!corpse->keep_corpse_offset);
    }
    stacks = 0;
}

} // namespace brennic::passives
