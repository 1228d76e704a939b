// Instant statuses that play a character's own animations: an alternative idle, the dinosaur's legs
// stamping, a moon head cracking.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace animation_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// The idle animation becomes the data's, when the character's art has it.
void alternate_idle_animation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // Data that gives no text yields an empty name, which then has to pass the same art check as
    // any other.
    const std::string name = data.get_string_or("");
    // Tested before the alias is touched, so a character whose art lacks the animation keeps the
    // idle it has now.
    if (!characters::character_look(target->director).has_animation(*target, name)) return;
    target->SetAnimationAlias("idle", name);
}

// Every standing leg of the dinosaur, in its default form, plays the data's animation.
void dino_leg_animation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    // The target only supplies the director and the scene here. It need not be a leg itself, and
    // it is animated only if it passes the same tests as everyone else.
    characters::CharacterLook& look = characters::character_look(target->director);
    for (Character* c : battlefield::scene_characters(*target)) {
        // The order matters: the grid object and the grid are each checked before the bounds test
        // reads through them. A body that has been moved to a cell outside the grid counts as not
        // standing.
        if (c->dead || !c->grid_object || !c->grid() || !c->grid()->in_bounds(c->grid_object->cell)) continue;
        if (!c->has_tag("megadinoleg")) continue;
        // A tagged leg without a form changer is skipped too, since its form cannot be known.
        const FormChanger* form = c->entity->GetComponent<FormChanger>();
        if (!form || form->current_form != "Default") continue;
        look.play_once(*c, name, {});
    }
}

// The moon head cracks: its form's animations take the visual's suffix, and the first crack plays
// the hit's "crack" reaction.
void crack_moon_head(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    MoonHeadCrackedVisual* visual = nullptr;
    // Component slots can be null, hence the check before the type test. The search ends at the
    // first match, so a second visual on the same entity would stay untouched.
    for (Component* c : target->entity->components)
        if (c && c->has_type(MoonHeadCrackedVisual::kTypeId)) {
            visual = static_cast<MoonHeadCrackedVisual*>(c);
            break;
        }
    // The visual holds the cracked state, so without one neither the suffix nor the hit's reaction
    // changes.
    if (!visual) return;
    // Read before the flag is set below; taken afterwards it would be true each time and the first
    // crack would never get its reaction.
    const bool was_cracked = visual->cracked;
    visual->cracked = true;
    // Runs on repeated cracks as well, setting the same visual's suffix again; a visual without
    // data gives an empty suffix.
    if (FormChanger* form = target->entity->GetComponent<FormChanger>())
        form->SetAnimationSuffixTail(visual->data ? visual->data->get_string_or("") : std::string());
    // The status can arrive without a hit, and then there is no reaction to choose.
    if (!was_cracked && damage) damage->hit_animation_alt = "crack";
}

// A new row has to go in at its sorted place, as the check below compares neighbours:
// "AlternateIdleAnimation", "CrackMoonHead", "DinoLegAnimation".
constexpr InstantEffect kAnimationEffects[] = {
    {"AlternateIdleAnimation", &alternate_idle_animation},
    {"CrackMoonHead", &crack_moon_head},
    {"DinoLegAnimation", &dino_leg_animation},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kAnimationEffects); ++i) {
        // Strictly less, so a repeated name fails just as a misplaced one does.
        if (i > 0 && !(kAnimationEffects[i - 1].name < kAnimationEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kAnimationEffects[i].name);
        // The range test comes first because it guards the index into kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace animation_rows

// The span views a constexpr array at namespace scope, so it stays valid for the whole run and
// callers own nothing.
std::span<const InstantEffect> animation_effects() { return animation_rows::kAnimationEffects; }

}  // namespace brennic::passives
