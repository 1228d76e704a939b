#include "game/rules/abilities/BoardExitAbilities.h"

#include <algorithm>

#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {

void GoOffMapAbility::OnTrigger() {
    const std::string animation = motion::key_text(def("graphics").child("animation"), "portout");
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this] {
        if (hit_counter == 0) {
            Castpoint(true, false);
            if (owner && owner->grid_object) owner->grid_object->Move(kOffMapCell, true, false);
        } else {
            motion::snap_display(owner);
        }
        ++hit_counter;
    });
    // Once at the clip's castpoint (the caster leaves the board), once at its end (the picture
    // follows without a slide).
    step.callback_count = 2;
    enqueue_owner_animation(owner, step);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

void ReturnToMapAbility::OnTrigger() {
    motion::queue_step_callback(owner, [this] { Arrive(); });
    enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(motion::key_text(def("graphics").child("animation"), "portin"),
                                                                    [this] { Land(); }));
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

void ReturnToMapAbility::Arrive() {
    if (!owner || !owner->grid_object) return;
    owner->grid_object->Move(current_action.plain.target, true, false);
    if (!def("graphics").child("dont_orient").get_bool_or(false)) {
        // Coming back from nowhere, the caster looks where its brain would have it look (its foes
        // mostly), not where it happened to face when it left.
        if (owner->brain) owner->brain->AutoOrient();
        if (target_info.prioritize_face_camera) {
            // Facing away from the camera turns to the side that shows the face.
            if (owner->facing == iVec2D{1, 0}) owner->Face({0, -1}, true, false);
            else if (owner->facing == iVec2D{0, 1}) owner->Face({-1, 0}, true, false);
        }
    }
    motion::snap_display(owner);
}

void ReturnToMapAbility::Land() {
    if (!owner || !owner->grid_object) return;
    TacticsObject* o = owner->grid_object;
    const iVec2D target = current_action.plain.target;
    // Off the board first, so the caster's passives see it arrive from nowhere.
    o->Move(kOffMapCell, true, false);
    o->Move(target, false, false);
    motion::snap_display(owner);
    land_hits(target);
    if (KnockbackManager* k = motion::knockback_of(owner)) k->ResolveKnockbacks();
    DisplacementManager* d = displacement_manager_of(owner);
    std::vector<Character*> under = motion::characters_under(owner, owner_cell());
    for (Character* x : under) {
        if (!d) break;
        bool flying = false;
        for (const std::vector<CombatAnimation>* list : {&d->active_steps, &d->incoming_steps})
            for (const CombatAnimation& s : *list) flying = flying || (s.owner.pointer == x && s.owner.valid());
        if (!flying) d->DisplaceCharacterTo(x, x->position(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
    }
    for (Character* x : under) motion::touch(owner, x);
    owner->EndMove(true);
}

}  // namespace brennic::abilities
