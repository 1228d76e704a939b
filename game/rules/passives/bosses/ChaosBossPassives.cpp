/*
 * Turns a boss toward a fixed tile, draws its next form from lists of pieces, and brings a waiting
 * head into the fight once no tagged foe of the player's side is left alive. The orientation lock
 * is worked out again on init, move and spawn, and the drop-in borrows it to face from the start
 * cell before it acts. Form changes keep lists of used pieces between calls, and those lists both
 * prevent early repeats and help decide when passive pieces join in. The drop-in is checked at
 * upkeep but runs later, as a callback on the turn controller.
 */
#include "game/rules/passives/bosses/ChaosBossPassives.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void LockOrientationFaceTile::OnInit() {
    const RukObject* d = data ? data : &RukObject::shared_null;
    int32_t n = 0;
    if (d->is_container()) {
        for (const RukObject& first : *d) {
            n = first.get_int_or(0);
            break;
        }
    } else {
        n = d->get_int_or(0);
    }
    // One number serves both coordinates, so 4 means the tile (4, 4).
    tile = {n, n};
    OnMove();
}

void LockOrientationFaceTile::FaceFrom(iVec2D from) {
    if (!owner) return;
    // The old lock is lifted before the turn, and the facing that results becomes the new lock.
    owner->lock_orientation = {0, 0};
    owner->Face(owner->GetFacingTowardsFrom(from, tile), false, false);
    owner->lock_orientation = owner->facing;
}

void LockOrientationFaceTile::OnMove() {
    if (owner) FaceFrom(owner->position());
}

void LockOrientationFaceTile::OnSpawnIn() { OnMove(); }

void ChaosBossFormChangeGuide::OnInit() {
    const RukObject* d = data ? data : &RukObject::shared_null;
    for (const RukObject& e : d->child("active_pieces")) active_pieces.push_back(e.get_string_or(""));
    for (const RukObject& e : d->child("passive_pieces")) passive_pieces.push_back(e.get_string_or(""));
}

namespace {

// A piece not used yet, drawn evenly; empty when every piece has been used.
std::string unused_piece(const std::vector<std::string>& pieces, const std::vector<std::string>& used) {
    // Holds pointers into `pieces`, which must not change before the chosen text is copied out.
    std::vector<const std::string*> left;
    for (const std::string& p : pieces)
        if (std::find(used.begin(), used.end(), p) == used.end()) left.push_back(&p);
    // Leaves before the draw, which needs at least one candidate.
    if (left.empty()) return {};
    return *left[static_cast<size_t>(random_index(static_cast<int>(left.size()), thread_random))];
}

// Once every piece has been used the round starts again, all but the last one used, so that it
// does not come twice in a row.
void start_again_when_used_up(std::vector<std::string>& used, size_t pieces) {
    // With pieces A, B, C used in that order, only C stays marked, so the next draw is between A
    // and B.
    if (used.size() >= pieces && !used.empty()) used.erase(used.begin(), used.end() - 1);
}

}  // namespace

void ChaosBossFormChangeGuide::ChangeForm() {
    if (!owner) return;
    // Looked up on the first call that finds a live one, then kept for later calls.
    if (!form_changer)
        for (Component* c : owner->entity->components)
            if (c && c->has_type(FormChanger::kTypeId) && c->is_live() && !static_cast<Passive*>(c)->removed) {
                form_changer = static_cast<FormChanger*>(c);
                break;
            }
    if (!passive_phase) {
        // Written as a fraction or as a text such as "25%".
        const RukObject& given = (data ? data : &RukObject::shared_null)->child("passives_health_threshold");
        if (given.exists() && given.type != RukObject::Type::Number && !given.is_percent())
            Logger::warning("ChaosBossFormChangeGuide on " + owner->name +
                                ": its \"passives_health_threshold\" is neither a number nor a percent; 0.5 is used",
                            "data");
        const double threshold = given.get_percent_or(0.5);
        // Must run before the used list is trimmed below, or a full round would go unseen. With
        // three active pieces, the fourth call starts the phase; with 100 maximum health and a
        // threshold of 0.5, a call at 50 health or less starts it sooner. Nothing here ends the
        // phase again.
        passive_phase = used_active.size() >= active_pieces.size() ||
                        static_cast<double>(owner->health) <= threshold * static_cast<double>(owner->max_health);
    }
    start_again_when_used_up(used_active, active_pieces.size());
    start_again_when_used_up(used_passive, passive_pieces.size());
    const std::string active = unused_piece(active_pieces, used_active);
    std::string passive;
    if (passive_phase) {
        passive = unused_piece(passive_pieces, used_passive);
        used_passive.push_back(passive);
    }
    used_active.push_back(active);
    // The form's name is the active piece followed directly by the passive one; before the passive
    // phase it is the active piece alone.
    if (form_changer) form_changer->ChangeForm(active + passive, false);
}

void ChaosHeadDropIn::OnPreIdleUpkeep() {
    if (removed || !owner || !entity) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // A missing tag reads as the empty text, which nobody carries: the head drops in.
    const std::string tag = d.child("tag").get_string_or("");
    const auto player_side = static_cast<int16_t>(battlefield::Faction::StrToFaction("allies"));
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        const Character* c = all[i];
        // Sides are judged against the player's, not the owner's, so a tagged character allied
        // with the player does not hold the head back.
        if (c && !c->dead && !battlefield::Faction::AreAllied(c->faction, player_side) && c->has_tag(tag)) return;
    }
    TurnControl* control = entity->FindSceneComponent<TurnControl>();
    if (!control) return;
    // The callback runs later, when this passive may be gone, so it holds a handle and looks it up
    // again instead of keeping `this`.
    PooledHandle<Passive> self(this);
    control->QueueCallback([self]() {
        if (auto* p = static_cast<ChaosHeadDropIn*>(self.get())) p->DropIn();
    });
}

void ChaosHeadDropIn::DropIn() {
    if (removed || !owner) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // Has to come before the action is built, since that takes the owner's facing. It looks from
    // the start cell, where the head will land, not from where the owner is now.
    if (auto* lock = owner->GetComponent<LockOrientationFaceTile>(); lock && !lock->removed) lock->FaceFrom(owner->start_cell);
    const std::string name = d.child("ability").get_string_or("");
    if (Ability* a = owner->FindAbility(name, true)) {
        // The drop-in goes off now, never primed for a turn: the fight waits on it.
        TurnAction drop = TurnAction::use_ability(a, owner->start_cell, owner->facing, owner);
        drop.plain.extra = true;
        owner->DoAction(std::move(drop));
    }
    const std::string music = d.child("new_music").get_string_or("");
    // The music cue does not depend on the ability being found, only on a live campaign with a
    // view.
    if (director::QuilDirector* campaign = owner->director ? director::QuilDirector::live(*owner->director) : nullptr)
        if (director::DirectorView* view = campaign->view()) view->music_cue(*campaign, "battle:" + music);
}

}  // namespace brennic::passives
