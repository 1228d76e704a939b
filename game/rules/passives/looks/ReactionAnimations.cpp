/*
 * Turns battle events and the owner's own state into clips, a sound loop and an area preview. The
 * event watchers tally deaths and damage in their hooks, then spend the tally and clear it at the
 * idle upkeep; the cheers can also spend theirs earlier, when a timer runs out. The others keep no
 * tally and read strength, health, life or the current cast afresh at each call. Clip names, tags
 * and thresholds come from the passive's data, whose order matters where thresholds are walked.
 */
#include "game/rules/passives/looks/ReactionAnimations.h"

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AbilityTypes.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Missing data and data that is not text both give an empty string, so callers need no test of
// their own.
std::string data_text(const Passive& p) { return p.data && abilities::is_text(*p.data) ? p.data->get_string_or("") : ""; }

bool stunned(const Character& c) { return c.has_flag(static_cast<int>(battlefield::Element::stunned)); }

// Without a queue there is no clip to wait for, so the callback runs before this returns. Callers
// must have set their state by then.
void queue_reaction(Character& c, const std::string& animation, std::function<void()> done) {
    if (c.combat_animation_queue)
        c.combat_animation_queue->QueueAnimation(animation, std::move(done));
    else if (done)
        done();
}

}  // namespace

// --- The attack that grows with strength -------------------------------------------------------

void ScalingAttackAnimation::ModifyDerivedStats() {
    if (!owner || !data) return;
    const RukObject& fallback = data->child("default");
    // With no text default, the animation already on the owner stays unless a threshold replaces
    // it.
    if (abilities::is_text(fallback)) owner->default_attack_animation = fallback.get_string_or("");
    const RukObject& thresholds = data->child("thresholds");
    for (int i = 0; i < thresholds.child_count(); ++i) {
        const RukObject& pair = thresholds.item(i);
        // The test is strict and the loop has no break, so a later match replaces an earlier one.
        // With [5, a] and [10, b], strength 10 gives a and 11 gives b; listed the other way round,
        // 11 would give a. Pairs therefore belong in rising order.
        if (owner->stats[Character::kStr] > pair.item(0).get_int()) owner->default_attack_animation = pair.item(1).get_string();
    }
}

// --- The clip that follows health ---------------------------------------------------------------

void HPAltStates::prerender() {
    if (!owner || !data || !owner->director) return;
    // Data without a clip to switch has nothing to show.
    const std::string clip = data->child("clipname").get_string_or("");
    if (clip.empty()) return;
    const RukObject& thresholds = data->child("thresholds");
    // The first entry not above the health wins, so entries belong in falling order. With [10, 0],
    // [5, 1], [0, 2] and health 7, the 10 is skipped and frame 1 is shown. Health below all
    // entries asks for no frame.
    for (int i = 0; i < thresholds.child_count(); ++i) {
        const RukObject& entry = thresholds.item(i);
        // A bare number instead of a pair serves as both the health limit and the frame.
        const bool pair = entry.type == RukObject::Type::Array;
        const int32_t health = pair ? entry.item(0).get_int() : entry.get_int();
        if (health > owner->health) continue;
        character_look(owner->director).show_child_frame(*owner, clip, pair ? entry.item(1).get_int() : health);
        return;
    }
}

// --- The mother's grief and pride --------------------------------------------------------------

void MamaCatAnimations::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (!owner || !dead) return;
    // The search is pinned to position 0, so the name must start with the word: "Kitten 2"
    // matches, "Big Kitten" does not.
    if (owner->IsAlly(dead, false) && dead->name.rfind("Kitten", 0) == 0) kitten_died = true;
    if (owner->IsEnemy(dead, false)) enemy_died = true;
}

void MamaCatAnimations::OnPreIdleUpkeep() {
    // Returning before the flags are cleared carries the reaction over to an upkeep without the
    // stun.
    if (!owner || stunned(*owner)) return;
    // Grief wins when both flags are set, and the pride is then dropped with it below.
    if (kitten_died || enemy_died) character_look(owner->director).play_once(*owner, kitten_died ? "fail" : "prouder", nullptr);
    kitten_died = enemy_died = false;
}

// --- The celebration of hurt enemies -----------------------------------------------------------

void FlushmasterCelebration::CharacterInAuraReceivedDamage(Character* damaged, DamageInstance& damage, bool speculative) {
    // Speculative damage has not really been dealt, so counting it would celebrate hits that never
    // land.
    if (speculative || !owner || !damaged || damage.amount <= 0 || !owner->IsEnemy(damaged, false)) return;
    damaged_enemies.insert(damaged->id);
    damage_total += damage.amount;
}

void FlushmasterCelebration::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (owner && dead && owner->IsEnemy(dead, false)) enemy_died = true;
}

void FlushmasterCelebration::OnPreIdleUpkeep() {
    if (!owner) return;
    // Two hurt enemies set the bar at 3 * 2 + 2 = 8, so a total of 8 stays quiet and 9 celebrates.
    // One enemy hit twice for 3 counts once: its bar is 5 and the total of 6 passes. A death needs
    // no damage at all.
    if (enemy_died || 3 * static_cast<int64_t>(damaged_enemies.size()) + 2 < damage_total) queue_reaction(*owner, data_text(*this), nullptr);
    // Cleared whether or not the clip played, so small damage does not add up from one upkeep to
    // the next.
    damage_total = 0;
    damaged_enemies.clear();
    enemy_died = false;
}

// --- The cheers for the warriors ---------------------------------------------------------------

void BungaCheers::OnInit() {
    RegisterGlobal();
    warrior_tag = data ? data->child("warrior_tag").get_string_or("") : "";
}

// An empty tag makes any character a warrior; a null one still fails.
bool BungaCheers::warrior(const Character* c) const { return c && (warrior_tag.empty() || c->has_tag(warrior_tag)); }

void BungaCheers::OnCharacterDies(Character* dead, Character* killer, const KillerList*) {
    // Events during a cheer are not counted, so a cheer does not set off another about the same
    // moments.
    if (cheering || !owner || !dead) return;
    if (owner->IsAlly(dead, false) && warrior(dead)) {
        ++ally_deaths;
        cheer_timer = 1.0;
    } else if (owner->IsEnemy(dead, false) && (warrior_tag.empty() || (killer && warrior(killer)))) {
        // With a tag set, the kill counts only if a warrior made it; with none, an enemy death
        // without a killer counts too.
        ++enemy_deaths;
        cheer_timer = 1.0;
    }
}

void BungaCheers::CharacterInAuraReceivedDamage(Character* damaged, DamageInstance& damage, bool speculative) {
    if (speculative || damage.amount <= 0 || cheering || !owner || !damaged) return;
    Character* source = damage.GetSourceCharacter();
    // Both branches need a source from the opposing side, so damage without a source or from one's
    // own side is left out. Each counted hit also restarts the timer, which lets a run of hits end
    // in one cheer.
    if (owner->IsAlly(damaged, false) && warrior(damaged) && source && owner->IsEnemy(source, false)) {
        ally_damage += damage.amount;
        cheer_timer = 1.0;
    } else if (owner->IsEnemy(damaged, false) && source && owner->IsAlly(source, false) && warrior(source)) {
        enemy_damage += damage.amount;
        cheer_timer = 1.0;
    }
}

void BungaCheers::late_update() {
    Passive::late_update();
    if (cheer_timer <= 0.0) return;
    // Two units a second: the cheer comes half a second after the last event counted.
    cheer_timer -= 2.0 * scaled_dt();
    if (cheer_timer < 0.0) Trigger();
}

void BungaCheers::OnPreIdleUpkeep() {
    // The order matters: Trigger may raise the flag, and lowering it afterwards lets counting
    // resume even if the clip's callback has not run.
    Trigger();
    cheering = false;
}

void BungaCheers::Trigger() {
    // Stops the countdown first, so a cheer made at the idle upkeep is not followed by a second
    // from the timer.
    cheer_timer = -1.0;
    if (!owner) return;
    bool warrior_alive = false;
    for (Character* c : battlefield::scene_characters(*owner))
        if (c && !c->dead && c->has_tag(warrior_tag)) warrior_alive = true;
    const auto* control = FindSceneComponent<battlefield::TurnControl>();
    const bool owners_turn = control && control->current_character == owner;
    const char* key = nullptr;
    // On the owner's own turn, or with no warrior left standing, no cheer is made, yet the tallies
    // are still cleared at the end.
    if (!owners_turn && warrior_alive) {
        // A lost ally outranks the rest, and an enemy death outranks damage. With no deaths, 5
        // dealt against 5 taken gives "enemy_damage", while 3 against 5 gives "ally_damage".
        if (ally_deaths > 0)
            key = "ally_dead";
        else if (enemy_deaths == 0 && enemy_damage > 0 && enemy_damage >= ally_damage)
            key = "enemy_damage";
        else if (enemy_deaths == 0 && ally_damage > 0)
            key = "ally_damage";
        else if (enemy_deaths > 0)
            key = "enemy_dead";
    }
    if (key && data) {
        // Must be set before queueing: without a queue the callback runs at once, and setting the
        // flag after it would leave it raised.
        cheering = true;
        // The clip may outlast this passive, so the callback holds a handle and tests it instead
        // of keeping a bare pointer.
        const PooledHandle<Passive> self(this);
        queue_reaction(*owner, data->child(key).get_string(), [self] {
            if (auto* p = static_cast<BungaCheers*>(self.get())) p->cheering = false;
        });
    }
    enemy_damage = ally_damage = enemy_deaths = ally_deaths = 0;
}

// --- The loop heard while alive ----------------------------------------------------------------

void LoopingSoundWhileAlive::update() {
    Passive::update();
    if (!owner || !director) return;
    const bool alive = !owner->dead;
    // A negative id means no loop is running, so a failed start is retried here even though the
    // life state has not changed.
    if (alive && (!was_alive || sound_id < 0)) {
        // A loop still playing from before a quick fall and rise is not doubled.
        stop();
        sound_id = director->presentation().start_sound_loop(data_text(*this), owner);
    } else if (!alive && was_alive) {
        stop();
    }
    was_alive = alive;
}

void LoopingSoundWhileAlive::on_disable() {
    // Resets the id as well, so if updates resume while the owner lives, the loop starts again.
    stop();
    Passive::on_disable();
}

void LoopingSoundWhileAlive::stop() {
    if (sound_id >= 0 && director) director->presentation().stop_sound_loop(owner, sound_id);
    sound_id = -1;
}

// --- The standing preview of an ability's area -------------------------------------------------

void DisplayDangerAOE::late_update() {
    Passive::late_update();
    if (!owner || !owner->brain || owner->dead || stunned(*owner)) return;
    Ability* ability = owner->FindAbility(data_text(*this), true);
    // The preview is left out while this very ability is being cast.
    if (!ability || ability == owner->casting) return;
    owner->brain->DrawAbilityAOE(ability, owner->position(), owner->facing, 20);
}

}  // namespace brennic::passives
