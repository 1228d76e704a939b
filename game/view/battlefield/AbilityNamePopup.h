// The banner with the name of an ability being cast or primed, and the battle's side of a cast's
// presentation: the banner, the screen darkener held while the spell plays, and laser beams.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/abilities/AbilityPresentation.h"
#include "game/view/battlefield/Uses.h"

namespace brennic::battlefield {

class AbilityNamePopup : public DeriveComponentWithBoilerplate<AbilityNamePopup, Component, 109> {
public:
    std::u16string name;

    // Run by Scene::AddComponent<AbilityNamePopup>(entity, name): shows the "AbilityNamePopup"
    // clip with the name in its "name" text, plays "AbilityBanner" and goes when the clip ends.
    void init(std::u16string shown_name);
};

// Makes the cast's banner and darkening in the caster's scene.
class BattleAbilityPresentation : public AbilityPresentation {
public:
    void show_name_popup(Character* caster, const std::u16string& name) override;
    void darken(Character* caster, double hold_time, const std::vector<Character*>& bright) override;
    void release_darkness(Character* caster) override;
    // A segment: the beam clip from the ray's start, cut to the piece's cell by its mask, with its
    // light on the cell; or the cap clip on the last cell. Each goes when its clip has played; a
    // clip no loaded file has is left out with a warning.
    void show_beam_piece(Character* caster, const BeamPiece& piece) override;
};

}  // namespace brennic::battlefield
