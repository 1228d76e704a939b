/*
 * Gives the owner its lights, particles, height offset, missing reflection and place in the
 * background by asking the view through status_art_look or the entity's YOffsetController. Set-up
 * reads the data first and adds nothing to an owner whose entity is being destroyed. What it adds
 * is held by ComponentHandle and looked up again at each use, so later steps do nothing once the
 * handle comes back empty.
 */
#include "game/rules/passives/looks/CharacterLights.h"

#include <algorithm>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The first `n` channels of a colour from data: a list's elements in order, one number for all of
// them; an element that is missing or no number leaves the channel at 1.
void read_channels(const RukObject& value, float* out, int n) {
    // The channels start at 1, so a short list keeps the rest: [0.5, 0.2] read for three channels
    // gives 0.5, 0.2, 1.
    for (int i = 0; i < n; ++i) out[i] = 1.0f;
    if (value.type == RukObject::Type::Number) {
        for (int i = 0; i < n; ++i) out[i] = static_cast<float>(value.number_value);
        return;
    }
    if (!value.is_container()) return;
    for (int i = 0; i < n && i < value.child_count(); ++i) {
        const RukObject& e = value.item(i);
        if (e.type == RukObject::Type::Number) out[i] = static_cast<float>(e.number_value);
    }
}

}  // namespace

void CharacterLightSource::OnInit() {
    active_while_dead = true;
    const RukObject& d = data ? *data : RukObject::shared_null;
    read_channels(d.child("color"), colour, 3);
    colour[3] = 1.0f;
    // The test is needed because read_channels turns a missing value into ones, while no glow
    // means the zeros the field starts with.
    if (d.contains("glow")) read_channels(d.child("glow"), glow, 4);
    size = d.child("size").get_number_or(1.0);
    if (!owner || !owner->entity || owner->entity->being_destroyed) return;
    light = status_art_look(owner->director).add_light(*owner, colour, glow, size);
}

void CharacterLightSource::on_enable() {
    if (Component* l = light.get()) l->enable();
}

void CharacterLightSource::on_disable() {
    if (Component* l = light.get()) l->disable();
}

// The light is a component of its own, so it is destroyed here if the handle still finds it;
// clearing the handle then makes a later enable or disable do nothing.
void CharacterLightSource::OnRemove() {
    if (Component* l = light.get())
        if (l->scene) l->scene->destroy_component(l, true);
    light = {};
}

void EliteParticle::OnInit() {
    active_while_dead = true;
    const std::string name = data ? data->get_string_or("") : std::string();
    if (!owner || !owner->entity || owner->entity->being_destroyed) return;
    if (name.empty()) {
        Logger::warning("EliteParticle of " + owner->name + ": its data names no particles; nothing is shown", "content");
        return;
    }
    // The owner's size in cells, or 1 without a grid object, so a larger owner passes a larger
    // measure to the emitter.
    const double across = owner->grid_object ? owner->grid_object->size : 1.0;
    emitter = status_art_look(owner->director).add_particles(*owner, name, across, owner->uifloaters_offset, across);
}

// Compares with the emitter's own state, so enable and disable are called only on a change, not at
// each step.
void EliteParticle::update() {
    Component* e = emitter.get();
    if (!e || !owner) return;
    const bool shown = !owner->dead && status_art_look(owner->director).picture_shown(*owner);
    if (shown && !e->enabled) e->enable();
    if (!shown && e->enabled) e->disable();
}

void YOffset::OnInit() {
    offset = data ? data->get_number_or(0.0) : 0.0;
    if (!owner || !owner->entity || owner->entity->being_destroyed) return;
    // One controller serves the whole entity, and FloatingRockTrap steers the same one, so an
    // existing one is taken before a new one is added.
    auto* lift = owner->entity->GetComponent<characters::YOffsetController>();
    if (!lift && owner->entity->scene && !owner->entity->scene->shutting_down)
        lift = owner->entity->scene->AddComponent<characters::YOffsetController>(owner->entity);
    controller = ComponentHandle(lift);
}

void YOffset::late_update() {
    Passive::late_update();
    auto* lift = static_cast<characters::YOffsetController*>(controller.get());
    if (!lift) return;
    // Offsets of 0.5 and 0.2 leave 0.5 in whichever order they run. An offset of 0 writes nothing.
    if (offset > 0.0) lift->passive_offset = std::max(lift->passive_offset, offset);
    if (offset < 0.0) lift->passive_offset = std::min(lift->passive_offset, offset);
}

void NoReflection::OnInit() {
    if (owner && owner->entity && !owner->entity->being_destroyed) status_art_look(owner->director).leave_reflection(*owner);
}

void InsertIntoBackgroundPlaceholder::OnInit() {
    if (owner && owner->entity && !owner->entity->being_destroyed) status_art_look(owner->director).draw_in_background(*owner);
}

}  // namespace brennic::passives
