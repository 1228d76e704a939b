#include "game/rules/passives/defence/Eternal.h"

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/passives/triggers/DamageTriggers.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Some cell of the owner's footprint is off the board, or holds another solid occupant of the
// owner's layer, a character or not. Those of the owner's own team group share cells with it, as
// they do everywhere.
bool misplaced(Character& c, const battlefield::TacticsGrid& g) {
    const battlefield::TacticsObject* self = c.grid_object;
    for (iVec2D cell : self->occupied_tiles()) {
        if (!g.in_bounds(cell)) return true;
        for (const battlefield::TacticsObject* o : g.occupants(cell)) {
            if (!o || o == self || o->character == &c || !o->solid) continue;
            if (self->team_group != 0 && o->team_group == self->team_group) continue;
            if (battlefield::layers_match(o->layer, self->layer)) return true;
        }
    }
    return false;
}

}  // namespace

// It waits with its owner through death.
void Eternal::OnInit() { active_while_dead = true; }

void Eternal::OnDeath(Character*, const KillerList*) {
    if (owner) owner->death_injury = "no_injury";
}

void Eternal::late_update() {
    Passive::late_update();
    Character* c = owner;
    if (!c || removed || !c->dead || !c->grid_object || c->IsAnimationBusy()) return;
    battlefield::TacticsGrid* g = c->grid();
    if (!g || !g->in_bounds(c->position())) return;
    const RukObject& share = data->child("health_percent");
    const double part = share.exists() ? share.get_percent_or(1.0) : 1.0;
    c->Revive(static_cast<int32_t>(part * c->max_health));
    static const std::vector<std::string> kOwnKeys = {"stacks", "health_percent"};
    damage_trigger::apply(this, c, 1, &kOwnKeys);
    stacks -= 1;
    if (stacks <= 0) Remove();
    if (misplaced(*c, *g))
        if (DisplacementManager* d = c->FindSceneComponent<DisplacementManager>()) d->SettleCharacter(c, true);
}

}  // namespace brennic::passives
