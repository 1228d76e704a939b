// What a character only shows of the battle around it: an attack that looks stronger with its
// strength, a clip that follows its health, cheers and celebrations as its side hurts or loses
// others, and a standing preview of the area one of its abilities would strike. Nothing here
// changes a number or a turn; the reactions queue on the owner's animation queue like any other.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The owner's attack animation is the data's "default", then the name of the last of the
// "thresholds" pairs [strength, animation] its strength exceeds.
class ScalingAttackAnimation
    : public DeriveComponentWithBoilerplate<ScalingAttackAnimation, Passive, class_id::ScalingAttackAnimation> {
public:
    void ModifyDerivedStats() override;
};

// The owner's "clipname" clip shows the frame of the first "thresholds" pair [health, frame] at
// or below the owner's health.
class HPAltStates : public DeriveComponentWithBoilerplate<HPAltStates, Passive, class_id::HPAltStates> {
public:
    void prerender() override;
};

// The mother cat mourns a kitten of her side or is proud of a fallen enemy at the next idle
// moment she is not stunned.
class MamaCatAnimations : public DeriveComponentWithBoilerplate<MamaCatAnimations, Passive, class_id::MamaCatAnimations> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void OnPreIdleUpkeep() override;
    bool kitten_died = false;
    bool enemy_died = false;
};

// At the next idle moment after an enemy died, or after the enemies took more than three damage a
// damaged enemy plus two, the owner plays the data's animation.
class FlushmasterCelebration
    : public DeriveComponentWithBoilerplate<FlushmasterCelebration, Passive, class_id::FlushmasterCelebration> {
public:
    void OnInit() override { RegisterGlobal(); }
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void CharacterInAuraReceivedDamage(Character* damaged, DamageInstance& damage, bool speculative) override;
    void OnPreIdleUpkeep() override;
    int32_t damage_total = 0;
    // By component id: only their number counts.
    std::set<uint32_t> damaged_enemies;
    bool enemy_died = false;
};

// Half a second after its warriors (the characters of "warrior_tag") last hurt or lost someone,
// or at the next idle moment, the owner cheers: for a warrior lost, for damage dealt or taken, or
// for an enemy killed, each with the animation its key names.
class BungaCheers : public DeriveComponentWithBoilerplate<BungaCheers, Passive, class_id::BungaCheers> {
public:
    void OnInit() override;
    void late_update() override;
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void CharacterInAuraReceivedDamage(Character* damaged, DamageInstance& damage, bool speculative) override;
    void OnPreIdleUpkeep() override;
    void Trigger();

    double cheer_timer = -1.0;
    int32_t enemy_damage = 0;
    int32_t ally_damage = 0;
    int32_t enemy_deaths = 0;
    int32_t ally_deaths = 0;
    bool cheering = false;
    std::string warrior_tag;

private:
    bool warrior(const Character* c) const;
};

// The data's sound loops on the owner while it stands, stops when it is downed and starts again
// when it rises; a loop that would not start is tried again at the next step.
class LoopingSoundWhileAlive
    : public DeriveComponentWithBoilerplate<LoopingSoundWhileAlive, Passive, class_id::LoopingSoundWhileAlive> {
public:
    void OnInit() override { active_while_dead = true; }
    void update() override;
    void on_disable() override;

    bool was_alive = false;
    int32_t sound_id = -1;

private:
    void stop();
};

// While the owner stands able to act, the area of its ability the data names is shown around it,
// aimed the way it faces.
class DisplayDangerAOE : public DeriveComponentWithBoilerplate<DisplayDangerAOE, Passive, class_id::DisplayDangerAOE> {
public:
    void late_update() override;
};

}  // namespace brennic::passives
