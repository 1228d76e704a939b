// Takes hold of a character next to the thrower and tosses it to the target cell. Who is taken
// follows a score (enemies before allies; passives may change it); the battle's displacement
// manager flies and lands it; on landing the thrown character, then the target cell, are hit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {
struct CombatAnimation;
}  // namespace brennic::characters

namespace brennic::abilities {

class ThrowAbility : public Ability {
public:
    ThrowAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    bool TargetIsValid(iVec2D target, iVec2D orientation) override;
    // The characters the throw would take hold of.
    std::vector<Character*> SecondaryTargets(iVec2D, iVec2D facing) override { return ThrowTargets(facing); }

    // The characters of the best score that a throw in `direction` could take, in cell order; a
    // character next to several of the owner's cells is listed once per cell.
    std::vector<Character*> ThrowTargets(iVec2D direction);

    // The held character, by handle: one destroyed before the toss reads as nobody.
    PooledHandle<Character> toss_target;
    std::string throw_animation;
    std::string grab_animation;

protected:
    // Whether a character next to the owner may be taken (the search has found it already).
    virtual bool may_take(const Character* candidate) const;
    // Whether "throw_consumed_character" makes the throw take what its owner has swallowed
    // instead of a neighbour.
    virtual bool throws_swallowed() const;
    // Picks the held character; the castpoint comes with it (`self_damage_now`: with its self damage).
    void grab(bool self_damage_now);
    // The flight's blocked behaviour by the bounce keys.
    int32_t blocked_behaviour() const;
    // Queues the throw step (aimed as the graphics keys say; without a queue `unqueued` runs in its
    // place), then the cast's end, which waits for every flight the throw started to land.
    void queue_throw_and_end(CombatAnimation& step, const RukObject& graphics, const std::function<void()>& unqueued);

private:
    void toss();
    void land(PooledHandle<Character> thrown, PooledHandle<Character> collided);
    // The landing damage of the key ("damage" or "blocked_damage"), at least 1 unless the data
    // asks for exactly 0.
    int32_t landing_damage(const char* key);
};

}  // namespace brennic::abilities

namespace brennic::abilities {

// The spinning throw: the held character is swung round the thrower, one eighth of a turn per
// castpoint, striking the cells of the area (always round the thrower) that the swing points at,
// and then flung to the target cell, where it and the cells it lands on are hit.
class KaijuSpinThrowAbility : public ThrowAbility {
public:
    KaijuSpinThrowAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    // The area always lies round the thrower, wherever the throw is aimed.
    std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;

    // The swings of a cast from "spin_steps", held to 0..kMaxSwings, and their turning sense.
    static constexpr int32_t kMaxSwings = 64;
    int32_t swings = 16;
    int32_t turn_step = 1;

protected:
    bool may_take(const Character* candidate) const override;
    // The spin always swings a neighbour.
    bool throws_swallowed() const override { return false; }

private:
    void spin();
    void fling(Character* t);
    void land_spun(PooledHandle<Character> thrown);
    bool flung_ = false;
};

}  // namespace brennic::abilities
