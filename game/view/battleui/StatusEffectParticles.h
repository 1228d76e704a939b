// The particles of a status that shows on its character while it lasts (burning, poison,
// bleeding, wetness, tar, the scrambled state, stealth): one emitter on the status's entity that
// runs while the status has stacks and the character is seen, faster with more stacks, and goes
// when the status does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battleui/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Entity;
class ParticleEmitter;
class Scene;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters
namespace brennic::passives {
class Status;
}  // namespace brennic::passives

namespace brennic::battleui {

class StatusEffectParticles : public DeriveComponentWithBoilerplate<StatusEffectParticles, Component, 1861> {
public:
    // Keeps the status and adds the emitter of the particle definition to the entity, its spawn
    // area the owner's footprint across and its floaters' height up.
    void init(Status* status, std::string particle);
    void update() override;
    void end() override;

    // The emission multiplier for a stack count: 1 at one stack, half more per stack, at most 10.
    static double multiplier_for(int32_t stacks);
    // The particle definition of a status class and whether it scales with the stacks; empty for
    // a status without particles.
    static std::string_view particle_of(std::string_view status, bool& scale_with_stacks);
    // Gives every status of the character that has particles its emitter, once.
    static void attach_to_statuses(Character& c);

    PooledHandle<Status> status;
    ParticleEmitter* emitter = nullptr;
    PooledHandle<ParticleEmitter> emitter_handle;
    bool scale_with_stacks = true;
};

}  // namespace brennic::battleui
