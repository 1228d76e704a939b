/*
 * Puts the boss's head on an entity of its own and moves it in a straight line to a cell, slowing
 * as it nears, over one second of scaled time.
 */
#include "game/view/characters/GuillotinaHead.h"

#include <algorithm>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"

namespace brennic {

void GuillotinaHeadBounce::init(Vec3D to) {
    transform = GetOrAddComponent<Transform>();
    target = to;
    start = transform ? transform->position : Vec3D{};
    progress = 0.0;
}

void GuillotinaHeadBounce::update() {
    if (!transform) return;
    progress = std::clamp(progress + scaled_dt(), 0.0, 1.0);
    // The start's share of the blend: at progress 0.5 it is 0.25, so the head is already three
    // quarters of the way; at 1 it is 0 and the head stays on the target.
    const double e = (1.0 - progress) * (1.0 - progress);
    transform->position = Vec3D{e * start.x + (1.0 - e) * target.x, e * start.y + (1.0 - e) * target.y,
                                e * start.z + (1.0 - e) * target.z};
}

void spawn_flying_head(characters::Character& boss, iVec2D cell) {
    Scene* scene = boss.entity ? boss.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    Entity* e = scene->create_entity();
    auto* head = scene->AddComponent<RendererIso>(e, std::string("Guillotina1"));
    if (!head) return;
    const auto* animator = boss.entity->GetComponent<Animator>();
    if (swf::MovieClip* clip = head->get_movieclip())
        clip->gotoAndStopLabel("deathhead" + (animator ? animator->default_state : std::string()));
    // Must come before the bounce's init, which takes the transform's current position as its
    // start.
    if (Transform* t = e->GetComponent<Transform>()) t->position = t->previous_position = boss.display_position;
    if (head->layer != 25) head->set_layer(25);
    for (int32_t layer : {21, 2, 22}) head->extra_layers.push_back(layer);
    // Aims at the cell's middle on the ground, the cell's y becoming z: (3, 4) gives (3.5, 0,
    // 4.5).
    if (auto* bounce = scene->AddComponent<GuillotinaHeadBounce>(e))
        bounce->init(Vec3D{cell.x + 0.5, 0.0, cell.y + 0.5});
}

}  // namespace brennic
