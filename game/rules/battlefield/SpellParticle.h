// One clip of spell art played at a cell or a point (an explosion, a splash, a strike) that
// usually carries the moment of a hit. Its hit, its delay and the turn it holds are rules; the
// view draws the clip it names and calls finish at the clip's "castpoint". Without a view (or
// for the clip "none") nothing draws it, so the hit lands as soon as the art would show, and the
// headless battle takes the same turns as the drawn one, only sooner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Material;
class RukObject;
class Scene;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

class SpellParticle : public DeriveComponentWithBoilerplate<SpellParticle, DetatchedCombatEffect, 1801> {
public:
    // What is left of a delay counted down in steps that still counts as spent.
    static constexpr double kSpentDelay = 1e-9;
    // Whether the loaded art has a clip of that name; the view installs it. Unset, only the
    // plain clip name is ever chosen.
    static inline std::function<bool(std::string_view)> symbol_exists;

    void init(std::string clip, int32_t palette, Vec3D point, double delay, const RukObject& params,
              std::function<void(int64_t)> on_complete);
    void init(std::string clip, int32_t palette, iVec2D cell, double delay, const RukObject& params,
              std::function<void(int64_t)> on_complete);
    void update() override;
    void end() override;
    bool lets_turn_proceed() override;
    // Its work is over once its hit has landed.
    bool done_with_owner(TacticsObject*) override { return !on_complete; }
    // The art shows: its sound plays, and without a view to draw it the hit lands at once.
    void spawn();

    // The clip variant that faces a direction ("F" front, "B" back) and the mirror factor.
    static std::string clip_for_direction(const std::string& clip, iVec2D direction, double& mirror);

    PooledHandle<Character> character;
    std::string clip;
    std::string sound_name;
    std::string alt_frame_label;
    std::string particle_material;
    int32_t palette = -1;
    // What the view draws the art with: a shared material by name, or a private palette copy
    // held in `owned_material` and let go at end.
    Material* material = nullptr;
    std::shared_ptr<Material> owned_material;
    double delay = 0.0;
    uint8_t darken_screen = 0;
    uint8_t darken_shadows = 1;
    uint8_t keep_cell_bright = 0;
    // The cell whose characters stay bright while the spell darkens the screen.
    iVec2D bright_cell{-5000, -5000};
    uint8_t unlit = 0;
    uint8_t spawned = 0;
    // Where the art stands (x, height, y), nudged a thousandth toward the viewer.
    Vec3D position{0, 0, 0};
    double mirror_x = 1.0;
};

// Null when the particle is already gone: no scene, or its hit landed during set-up.
SpellParticle* SpawnSpellParticle(Scene* scene, std::string clip, iVec2D cell, iVec2D direction,
                                  std::function<void(int64_t)> on_complete, double delay);
SpellParticle* SpawnSpellParticleAtPoint(Scene* scene, std::string clip, Vec3D point, iVec2D direction,
                                         std::function<void(int64_t)> on_complete, double delay, int32_t palette);

}  // namespace brennic::battlefield
