// Creatures scripted by one passive each: a many-headed cat that grows heads when hurt and spends
// them on more actions, a wall that throws bloated corpses onto the field when struck, a shark that
// grows frenzied while its enemies bleed, a creature whose flatulence poisons and pushes its
// neighbours, a wisp that dodges one blow a turn, and a plant that drinks water, shrugs off grass
// and poison and burns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/ClassMembers.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The stacks are the heads earned (0 to 2): a real blow of another character adds one, and each
// basic attack spends one for a fresh move and act. The heads shown follow the stacks.
class MulticatHeads : public DeriveComponentWithBoilerplate<MulticatHeads, Passive, class_id::MulticatHeads> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void late_update() override;
    // The art shows min(heads shown + 1, 3) heads through the animation variant of that number.
    void show_heads();
    int32_t heads_shown = 0;
    std::string variant;
};

// A blow or physical spell from another object throws a "BloatyCorpse" onto a free cell.
class Wall : public DeriveComponentWithBoilerplate<Wall, Passive, class_id::Wall> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// The creature's art calls "buttpoof" at the moment of the puff: every cell around it, corners
// included, takes a poisoning push away from it, one hit for each occupant however many of those
// cells it covers.
class BumblefootButtFart
    : public DeriveComponentWithBoilerplate<BumblefootButtFart, Passive, class_id::BumblefootButtFart> {
public:
    void Puff();
};
// The live puffing passive of the character, for its art's call.
BumblefootButtFart* find_butt_fart(Character* c);

// The stacks are the dodges left: one at each turn beginning. A real blow is dodged; a preview
// shows it as harmless.
class WispDodge : public DeriveComponentWithBoilerplate<WispDodge, Passive, class_id::WispDodge>,
                  public OwnMembers<class_id::WispDodge> {
public:
    void OnTurnBegin() override { stacks = 1; }
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void late_update() override;
    // The owner's light as it was before the wisp first changed it: the diameter (below 0 until
    // saved) and the colour, which the picture side keeps here and goes back to.
    double& saved_light_size() { return std::get<0>(own_members); }
    std::array<float, 4>& saved_light_colour() { return std::get<1>(own_members); }
};

// Water heals it, grass harms it not at all, fire burns it more, poison never lands; it is grass.
class Plant : public DeriveComponentWithBoilerplate<Plant, Passive, class_id::Plant> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
    ElementList get_elements() override;
};

// For each bleeding enemy on the board, one more turn at the end of the round (one goes again as
// a bleeder stops or falls), taken frenzied: the bleeding are its first victims and it shows no
// choice. A new round forgets the turns of the last.
class SharkySmellsBlood : public DeriveComponentWithBoilerplate<SharkySmellsBlood, Passive, class_id::SharkySmellsBlood> {
public:
    void OnInit() override;
    void update() override;
    int TauntPriority(Character* other) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    bool saved_animate_choice = true;
    int32_t bleeding = 0;
    int32_t last_round = -100;
    std::vector<int32_t> granted;
};

}  // namespace brennic::passives
