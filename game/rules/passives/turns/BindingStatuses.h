// Statuses that hold a character in place until it breaks free: meat tentacles that hurt when
// torn (Bound), webs and vines a player's cat must attack its way out of while others struggle a
// little each turn (Webbed, Tangled), and a short circuit that leaves only the abilities that
// break it (ShortCircuit). A blow from one of the owner's own side frees it.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class Bound : public DeriveComponentWithBoilerplate<Bound, Status, class_id::Bound> {
public:
    void OnInit() override;
    void OnRemove() override;
    void late_update() override;
    void OnMove() override;
    void ModifyBaseStats() override;
    void ModifyDerivedStats() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;

    // The tentacles' animator; it outlives the status while it plays its break.
    ComponentHandle overlay;
};

template <class Self, int Id> class WebLike : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnTurnBegin() override;
    void OnMove() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList get_elements() override { return ElementList(Element::immobile); }
    void late_update() override;

    // The web's or vines' animator; it outlives the status while it plays its break.
    ComponentHandle overlay;
    // Laid before the owner had started, the overlay waits to be moved onto it.
    bool reposition = false;
};
class Webbed : public WebLike<Webbed, class_id::Webbed> {};
class Tangled : public WebLike<Tangled, class_id::Tangled> {};

class ShortCircuit : public DeriveComponentWithBoilerplate<ShortCircuit, Status, class_id::ShortCircuit> {
public:
    void OnInit() override;
    void OnTurnEnd() override;
    ElementList get_elements() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    void OverrideSpells(std::vector<std::string>& spells) override;
    void OnRefreshAbility(Ability* ability) override;
    void late_update() override;
};

}  // namespace brennic::passives
