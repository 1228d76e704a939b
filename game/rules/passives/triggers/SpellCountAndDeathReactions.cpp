/*
 * Turns spell casts, deaths and electric hits into statuses or elemental effects. The status-list
 * passives share apply_statuses, which picks the list out of the data, while the charge and
 * conjuring passives call apply_status directly. Where an effect reaches many objects, as in
 * DeathChill and ConjureCastSpellsForAllies, the targets are gathered first and acted on
 * afterwards.
 */
#include "game/rules/passives/triggers/SpellCountAndDeathReactions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace spell_count_rules {

// The "statuses" child when the data has one, else the whole data with the named keys skipped.
void apply_statuses(Passive& p, Character* target, std::vector<std::string> skipped) {
    if (!p.data || !target) return;
    if (p.data->contains("statuses")) {
        // No keys are skipped here, because settings such as "stacks" sit beside the "statuses"
        // child and not inside it.
        p.ApplyStatusList(&p.data->child("statuses"), target, nullptr, 1, p.owner, 0);
        return;
    }
    p.ApplyStatusList(p.data, target, &skipped, 1, p.owner, 0);
}

}  // namespace spell_count_rules

template <class Self, int32_t Id, bool EachTurn>
void StatusEveryXSpellCastsLike<Self, Id, EachTurn>::OnCastAbility(Ability* ability) {
    // A cast a passive or status triggered is not one of the owner's own spells.
    if (!this->owner || !ability || !ability->IsSpell() || ability->current_action.plain.extra) return;
    // The count rises only after the filters above, so other abilities never advance it. With 3
    // stacks the first two spells stop here at 1 and 2, and the third resets the count and applies
    // the list; with 1 stack or fewer every spell does.
    if (++spells < this->stacks) return;
    spells = 0;
    spell_count_rules::apply_statuses(*this, this->owner, {"stacks"});
}

template class StatusEveryXSpellCastsLike<StatusEveryXSpellCasts, class_id::StatusEveryXSpellCasts, false>;
template class StatusEveryXSpellCastsLike<StatusEveryXSpellCastsEachTurn, class_id::StatusEveryXSpellCastsEachTurn, true>;

void StatusEnemiesOnDeath::OnDeath(Character*, const KillerList*) {
    if (!owner) return;
    for (Character* c : battlefield::scene_characters(*owner))
        if (owner->IsEnemy(c)) spell_count_rules::apply_statuses(*this, c, {});
}

void DeathChill::OnDeath(Character*, const KillerList*) {
    TacticsGrid* g = grid();
    if (!owner || !g) return;
    const ElementList ice(Element::ice);
    // One object can occupy several cells, so the list keeps each object once; without that a
    // large one would be chilled once per cell. Gathering first also means the grid is no longer
    // being walked when the elements change what stands on it.
    std::vector<TacticsObject*> occupants;
    for (int32_t y = 0; y < int32_t(g->height); ++y)
        for (int32_t x = 0; x < int32_t(g->width); ++x)
            for (TacticsObject* o : g->occupants({x, y}))
                if (std::find(occupants.begin(), occupants.end(), o) == occupants.end()) occupants.push_back(o);
    for (TacticsObject* o : occupants) {
        if (!o || !o->entity) continue;
        // Tiles and characters take the element through different calls, and an object that is
        // both gets both.
        if (TacticsTile* t = o->entity->GetComponent<TacticsTile>()) t->ApplyElements(ice);
        if (o->character) o->character->OnElementInfluence(ice);
    }
}

void LightningAspectCharge::OnDealtDamageReport(Character*, const DamageReport& report) {
    const DamageInstance* hit = report.damage;
    // Only an amount of exactly 0 is refused, so a negative one can still charge through its
    // healing.
    if (!owner || !hit || !hit->elements.has(Element::electric) || hit->amount == 0) return;
    const int done[] = {report.health_damage, report.shield_damage, report.divine_shield_damage, report.healing};
    int sum = 0;
    bool any = false;
    for (int n : done) {
        any = any || n > 0;
        sum += n;
    }
    if (!any) return;
    // With no stacks a working hit is worth 1. Otherwise the four results are added: 3 health and
    // 2 shield damage give 5 charges. Negative results count in the sum too, so 2 and -3 give -1
    // and the next check stops there.
    const int charges = stacks == 0 ? 1 : sum;
    if (charges <= 0) return;
    apply_status("Charge", owner, charges, nullptr, owner, nullptr, false, true);
}

void ConjureCastSpellsForAllies::OnCastAbility(Ability* ability) {
    Character* o = owner;
    if (removed || !o || !ability || ability->current_action.plain.extra) return;
    // An ability with a parent is judged by the parent's slot. The cast to unsigned folds two
    // bounds into one test: slots 0 to 4 pass, while -1 becomes 4294967295 and fails.
    const bool from_spell_slot = ability->parent_ability ? ability->parent_ability->IsInSpellSlot()
                                                         : static_cast<uint32_t>(ability->GetSlotInfo().slot) <= 4u;
    if (!from_spell_slot) return;
    if (std::find(ability->tags.begin(), ability->tags.end(), "contextual") != ability->tags.end()) return;
    std::string name = ability->definition_name();
    if (stacks == 2) name = cats::cat_content().NextLevelAbilityName(name, true);
    // The name goes in as a value, never as ruk text to parse, so no name can reshape the data.
    RukObject conjured;
    conjured.type = RukObject::Type::String;
    conjured.name = "ConjureBonusAbility";
    conjured.string_value = name;
    // The allies are copied out before any status is applied, so the scene's component list is not
    // being walked while the statuses do their work.
    std::vector<Character*> allies;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (Character* c = all[i]; c && c != o && c->IsPlayerCatWithData() && o->IsAlly(c)) allies.push_back(c);
    // The status reads its data as it arrives and keeps only the name.
    for (Character* c : allies) apply_status("ConjureBonusAbility", c, 1, &conjured, o, nullptr, false, true);
}

}  // namespace brennic::passives
