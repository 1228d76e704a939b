// The sleep that a demon holds (TurnBlockingStatuses.h).
#include <cstdlib>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/turns/TurnBlockingStatuses.h"

namespace brennic::passives {

namespace {

// The demon stands farther than this from the sleeper (in steps along the grid).
constexpr int32_t kDemonDistance = 4;

// A demon counts as gone when its handle is empty, or when it is off the board by any of these
// signs, even if it never died.
bool demon_gone(const PooledHandle<Character>& demon) {
    Character* d = demon.get();
    if (!d || !d->grid_object || d->grid_object->removed) return true;
    battlefield::TacticsGrid* g = d->grid();
    return !g || !g->in_bounds(d->position());
}

}  // namespace

void SleepParalysis::OnInit() {
    priority = -999;
    if (!owner) return;
    characters::character_look(owner->director).play_once(*owner, "sleepStart", nullptr);
    // The other passives hear of the sleep before a demon is sought, so they are told even when
    // none can be placed and the sleep ends at once.
    owner->for_each_passive([](Passive* p) {
        if (!p->removed) p->OnFallAsleep();
    });
    battlefield::TacticsGrid* g = grid();
    const iVec2D at = owner->position();
    // Free tiles more than 4 steps away: from (2,2), (5,3) is 3+1=4 and too near, while (5,4) is 5
    // and fits.
    const iVec2D cell = g ? g->random_tile_where([&](iVec2D c) {
        return !g->has_character_at(c, battlefield::TacticsLayer::Characters) &&
               std::abs(c.x - at.x) + std::abs(c.y - at.y) > kDemonDistance;
    })
                          : battlefield::kNotFound;
    Character* made = g && g->in_bounds(cell) ? characters::SpawnCharacterOnCell(owner, nullptr, "SleepParalysisDemon", cell) : nullptr;
    if (!made) {
        Remove();
        return;
    }
    demon = PooledHandle<Character>(made);
}

void SleepParalysis::OnTurnBeginQueued() {
    ShowTextPopup("COMBAT_POPUP_SLEEPING");
    PlayTick("");
}

void SleepParalysis::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (removed) return;
    // When the dead character is unknown, the sleep ends only if the demon's handle is already
    // empty.
    if (dead ? dead == demon.get() : !demon.get()) Remove();
}

void SleepParalysis::late_update() {
    if (removed || !owner) return;
    // Catches a demon that left without a reported death; otherwise the sleeping pose is set again
    // at each late update.
    if (demon_gone(demon)) {
        Remove();
        return;
    }
    owner->SetAnimationState(3);
}

void SleepParalysis::OnRemove() {
    if (!owner) return;
    characters::character_look(owner->director).play_once(*owner, "sleepEnd", nullptr);
    if (!owner->dead) ShowTextPopup("COMBAT_POPUP_WAKEUP");
    if (Character* d = demon.get())
        if (!d->dead) d->Die(true, nullptr, false);
    demon = {};
}

}  // namespace brennic::passives
