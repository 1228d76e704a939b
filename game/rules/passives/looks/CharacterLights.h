// What goes about with its owner in the battle's look: a light that the battle's lighting sees on
// the owner's place, in the colours the data gives, an elite's particles around it, and the
// background's animation that the owner is drawn into. The light and the particles last as long as
// the owner has the passive, its death included.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Data: "color" (red, green, blue, each 1 when missing; one number for all three), "glow" (red,
// green, blue, alpha, the same way; no glow without it), "size" (the light's width in cells, 1).
class CharacterLightSource
    : public DeriveComponentWithBoilerplate<CharacterLightSource, Passive, class_id::CharacterLightSource> {
public:
    void OnInit() override;
    void on_enable() override;
    void on_disable() override;
    void OnRemove() override;

    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float glow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double size = 1.0;
    // The view's light (empty headless).
    ComponentHandle light;
};

// Data: the particle definition's name. Its particles come out around the owner while the owner
// stands and is drawn, and stop while it is down or hidden.
class EliteParticle : public DeriveComponentWithBoilerplate<EliteParticle, Passive, class_id::EliteParticle> {
public:
    void OnInit() override;
    void update() override;

    // The view's emitter (empty headless).
    ComponentHandle emitter;
};

// Data: how far below its place the owner is drawn, in world units (a number, 0; negative draws
// it higher). Of the offsets of one sign on a character the most extreme is drawn; of both signs,
// the one that updates last. The height controller it shares with them stays when it goes.
class YOffset : public DeriveComponentWithBoilerplate<YOffset, Passive, class_id::YOffset> {
public:
    void OnInit() override;
    void late_update() override;

    // The entity's height controller.
    ComponentHandle controller;
    double offset = 0.0;
};

// The owner casts no reflection: whatever reflects in the battle (water, wet ground) shows nothing
// of it. A character whose set-up comes later is left out of the reflections by that set-up.
class NoReflection : public DeriveComponentWithBoilerplate<NoReflection, Passive, class_id::NoReflection> {
public:
    void OnInit() override;
};

// The owner is drawn inside the battle background's own animation, in its placeholder's spot.
class InsertIntoBackgroundPlaceholder
    : public DeriveComponentWithBoilerplate<InsertIntoBackgroundPlaceholder, Passive, class_id::InsertIntoBackgroundPlaceholder> {
public:
    void OnInit() override;
};

}  // namespace brennic::passives
