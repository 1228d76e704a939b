// What every robot carries: metal, and immune to electricity, which instead energizes it for one
// bonus turn until the end of its next turn; sparks fly off it while it is energized. The AI's
// preview of zapping a robot counts the bonus turn as a buff to its own side, and never a second
// time in a round for the same robot.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class Robot : public DeriveComponentWithBoilerplate<Robot, Passive, class_id::Robot> {
public:
    void OnInit() override;
    void OnRemove() override;
    void late_update() override;
    StatusIconInfo get_icon_info() override;
    void OnTurnBegin() override;
    void OnTurnEnd() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList get_elements() override { return ElementList(Element::metal); }

    bool energized = false;
    bool energized_at_turn_start = false;
    // Who zapped it last this frame: the bonus turn it earns is linked to that one's limiter.
    PooledHandle<Character> last_electric_source;
    // The view's sparks, on while energized (empty headless).
    ComponentHandle emitter;
};

}  // namespace brennic::passives
