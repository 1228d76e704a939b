// Explosions: one routine lays a diamond of damage around a cell, a spell particle on each cell of
// it and the damage when the particle calls back; the hit effects that explode where a hit lands,
// and the instant statuses that blow the character they land on up.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveTypes.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// `damage_id`: kSharedExplosionId shares one id among every explosion of the scene's step, so a
// character stands in any number of them and is struck once; -1 draws a fresh id; any other value
// is used as it is. The spared are marked as struck by that id before anything lands; `also_hit`
// takes the centre's hit besides the centre's occupants. The source's passives may enlarge the
// radius and reshape the hit before anything is laid. Every character is held by handle until its
// particle calls back; one gone by then is left out.
inline constexpr int64_t kSharedExplosionId = -2;
void TinkererExplosion(Character* source, Ability* ability, Passive* passive, iVec2D center, int damage,
                       Character* also_hit, std::span<Character* const> spared, battlefield::ElementList elements,
                       std::string animation, int knockback, int radius, int64_t damage_id);
// The same, sparing at most one character (null: nobody).
void TinkererExplosionWith(Character* source, Ability* ability, Passive* passive, iVec2D center, int damage,
                           Character* also_hit, Character* spared, battlefield::ElementList elements,
                           std::string animation, int knockback, int radius, int64_t damage_id);

// A fire explosion of the hit's amount (the stacks) where the hit lands, under the hit's own id.
template <bool Small> struct HitExplosionAt {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};
struct HitExplosion : HitExplosionAt<false> {};
struct SmallHitExplosion : HitExplosionAt<true> {};

// The owner's explosions reach `stacks` cells further; an ability of its that explodes covers one
// cell more.
class IncreaseExplosionSize
    : public DeriveComponentWithBoilerplate<IncreaseExplosionSize, Passive, class_id::IncreaseExplosionSize> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnTinkererExplosion(DamageInstance& damage, Ability* ability, std::string& animation, int& radius) override;
};
// The owner's explosions, and the hits of its abilities that explode, deal `stacks` more (heal
// `stacks` more when they heal).
class IncreaseExplosionDamage
    : public DeriveComponentWithBoilerplate<IncreaseExplosionDamage, Passive, class_id::IncreaseExplosionDamage> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnTinkererExplosion(DamageInstance& damage, Ability* ability, std::string& animation, int& radius) override;
};

// Explosions of the owner spare its allies: they lose their harm.
class SafeExplosions : public DeriveComponentWithBoilerplate<SafeExplosions, Passive, class_id::SafeExplosions> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};
// Explosions do the owner no harm, unless they ignore immunity.
class ExplosionImmunity : public DeriveComponentWithBoilerplate<ExplosionImmunity, Passive, class_id::ExplosionImmunity> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// The owner's explosions carry the data's statuses.
class AddStatusToExplosions
    : public DeriveComponentWithBoilerplate<AddStatusToExplosions, Passive, class_id::AddStatusToExplosions> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// The owner's explosions turn electric (a napalm one stays on fire as well), push nothing and may
// stun instead, the more likely the harder they would have pushed; the data may give their effects
// ("status_explosion_override", also the blast's animation when it is a single value) and its
// exploding abilities' look ("spell_graphics_override").
class EMP : public DeriveComponentWithBoilerplate<EMP, Passive, class_id::EMP> {
public:
    void OnInit() override { priority = 100; }
    void OnConstructDamage(DamageInstance& damage) override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnRefreshAbility(Ability* ability) override;
    void OnTinkererExplosion(DamageInstance& damage, Ability* ability, std::string& animation, int& radius) override;
};

// The instant statuses that set explosions off (the ExplodeCharacter family and the explosions of
// a hit that struck something).
std::span<const InstantEffect> explosion_effects();

}  // namespace brennic::passives
