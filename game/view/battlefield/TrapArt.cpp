#include "game/view/battlefield/TrapArt.h"

#include <algorithm>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/Trap.h"

namespace brennic::battlefield {

namespace {

constexpr int32_t kTrapUnarmed = 0;
constexpr int32_t kTrapArmed = 1;

// Clips are made by the director's shell into a scene that draws; a headless battle or the AI's
// speculation draws no trap.
Shell* trap_art_shell(const Trap& t) {
    Scene* scene = t.entity ? t.entity->scene : nullptr;
    if (!scene || scene->shutting_down || t.entity->being_destroyed || !t.director || !t.director->context.shell)
        return nullptr;
    if (!scene->first_of_type(RenderCore::kTypeId)) return nullptr;
    return t.director->context.shell;
}

// Where the trap lies and how much of it shows: on its cell at the rules' opacity, sorted behind
// whoever stands on it until it has fired and in front of them after (the jaws close over the
// leg), and gone once the rules took it off the board.
void follow_trap(RendererIso& r, const PooledHandle<Trap>& who) {
    const Trap* t = who.get();
    const TacticsObject* o = t ? t->object : nullptr;
    if (!o || o->removed) {
        if (!o || !o->keep_display) r.visible = false;
        return;
    }
    if (t->fired) r.depth_offset = {-0.005, 0.0, -0.005};
    r.alpha = std::clamp(t->opacity, 0.0, 1.0);
    Transform* transform = r.transform;
    if (!transform || !o->grid || !o->grid->in_bounds(o->cell)) return;
    const Vec3D at = o->display_position(o->cell);
    if (at.x != transform->position.x || at.y != transform->position.y || at.z != transform->position.z) {
        transform->position = at;
        transform->previous_position = at;
    }
}

RendererIso* make_trap_art(Trap& trap) {
    if (RendererIso* made = trap.GetComponent<RendererIso>()) return made;
    Shell* shell = trap_art_shell(trap);
    // A mod's trap whose clip no loaded file has lies unseen, as a tile without its art does.
    if (!shell || trap.graphic.empty() || !shell->has_symbol(trap.graphic)) return nullptr;
    Scene* scene = trap.entity->scene;
    auto* r = scene->AddComponent<RendererIso>(trap.entity, trap.graphic);
    if (!r) return nullptr;
    r->set_layer(kTrapLayer);
    r->depth_offset = {0.02, 0.0, 0.02};
    if (Animator* a = trap.GetOrAddComponent<Animator>()) {
        a->set_target(nullptr);
        // One table for every trap of a type.
        if (!a->use_state_table(trap.type_id()) && a->state_table) {
            a->state_table->set_state_animation(kTrapUnarmed, "unarmed");
            a->state_table->set_state_animation(kTrapArmed, "armed");
        }
        a->set_state(kTrapArmed);
    }
    const PooledHandle<Trap> who(&trap);
    if (swf::MovieClip* mc = r->get_movieclip())
        mc->ensureBindings().bind_function("castpoint", [who] {
            if (Trap* t = who.get()) t->castpoint();
        });
    r->frame_callback = [r, who] { follow_trap(*r, who); };
    follow_trap(*r, who);
    return r;
}

}  // namespace

void play_trap_animation(Trap& trap, std::string_view animation) {
    RendererIso* r = make_trap_art(trap);
    Animator* a = r ? trap.GetComponent<Animator>() : nullptr;
    if (!a) return;
    const std::string name(animation);
    if (name != "trigger") {
        a->play(name);
        return;
    }
    // The sprung trap is spent once its clip has played: nothing of it shows from then on, while
    // the rules take it off the board at their next step.
    const PooledHandle<RendererIso> art(r);
    a->play(name, [art] {
        if (RendererIso* shown = art.get()) shown->visible = false;
    });
}

bool trap_animating(const Trap& trap) {
    const Animator* a = trap.entity ? trap.entity->GetComponent<Animator>() : nullptr;
    if (!a) return false;
    if (!trap.triggered) return a->running.active || a->queued.active;
    return (a->running.active && a->running.animation == "trigger") || (a->queued.active && a->queued.animation == "trigger");
}

}  // namespace brennic::battlefield
