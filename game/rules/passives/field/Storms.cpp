// The rock storm and the fire storm that joins it (BattleModifiers.h).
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

namespace {

// Leaves an effect the instance already carries as it is, with its own stacks and chance, and adds
// it only when absent.
void add_effect_once(DamageInstance& d, const char* name, int32_t stacks, double chance) {
    if (!d.HasEffect(name)) d.AddEffect(name, stacks, chance, false);
}

}  // namespace

void Meteornado::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "Meteornado", true);
}

void Meteornado::OnRemove() { emitter.clear(); }

void Meteornado::OnRoundEndQueued() {
    DamageInstance storm = MakeDamageInstance(1, nullptr, true);
    storm.type = damage_type::generic_physical;
    add_effect_once(storm, "Bruise", 1, 0.33);
    // The flag comes from FireStorm::update, which sets it when both storms sit on the same
    // entity.
    if (burning) add_effect_once(storm, "Burn", 1, 1.0);
    const double rate = weather_data_rate(*this);
    // The look swells twentyfold until the hits land, then falls back. A data rate of 1.5 gives 30
    // and then 1.5 again.
    queue_round_end_storm(*this, emitter, 20.0 * rate, rate, storm);
}

void FireStorm::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "FireStorm", false);
}

ElementList FireStorm::get_elements() {
    ElementList e(Element::fire);
    // The second word starts at element 32, so bit 2 stands for 32 + 2 = 34.
    e.words[1] |= 1u << 2;  // element 34, which has no name of its own
    return e;
}

// The rock storm is looked up afresh on each update, so the link cannot outlast it. The search
// comes before the check of the look, which keeps linked current even when nothing is shown.
void FireStorm::update() {
    linked = nullptr;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->has_type(class_id::Meteornado)) {
                linked = static_cast<Meteornado*>(c);
                break;
            }
    if (!emitter.shown) return;
    if (linked) {
        // The look is set up again only when the clip has to change, that is when the rock storm
        // joins or leaves, and not on every update.
        if (emitter.clip != "Firenado") set_up_weather_look(*this, emitter, "Firenado", false);
        // Copied on each update, so the joined look swells and settles together with the rock
        // storm at the round's end.
        emitter.rate = linked->emitter.rate;
        linked->burning = true;
    } else {
        if (emitter.clip != "FireStorm") set_up_weather_look(*this, emitter, "FireStorm", false);
        emitter.rate = 1.0;
    }
}

void FireStorm::CharacterInAuraEndTurn(Character* in_aura) {
    DamageInstance fire = MakeDamageInstance(5, nullptr, true);
    fire.type = damage_type::spell;
    add_effect_once(fire, "Burn", 2, 1.0);
    fire.AddElement(Element::fire);
    fire.AddElement(Element::napalm);
    const iVec2D struck = strike_at_turn_end(*this, in_aura, fire, "MeteorFall");
    // A turn on which nothing fell leaves the earlier strike remembered.
    if (!(struck == kNoCell)) last_strike = struck;
}

}  // namespace brennic::passives
